#pragma once

#include "dataset/FieldType.h"

#include <QLocale>
#include <QString>
#include <QVariant>

namespace erp::ui {

// The product speaks Brazilian Portuguese whatever the machine's settings are.
QLocale brazilianLocale();

// "dd/MM/yyyy"; an invalid date gives an empty text.
QString formatDate(const QDate& date);
QString formatDateTime(const QDateTime& value);

// Turns a date picture of the ERP ("dd/mm/yyyy hh:nn:ss", m = month, n = minute) into a
// QDateTime format ("dd/MM/yyyy hh:mm:ss").
QString qtDateFormat(const QString& picture);

// The text a grid cell or a data-aware control shows for a stored value: numbers through the
// number picture, dates through the date picture, otherwise the data layer's plain text.
QString displayText(const QVariant& value, dataset::FieldType type, const QString& picture);

} // namespace erp::ui
