#include "ui/Formats.h"

#include "dataset/Value.h"

namespace erp::ui {

QLocale brazilianLocale() {
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

QString formatDate(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString formatDateTime(const QDateTime& value) {
    return value.isValid() ? value.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

QString qtDateFormat(const QString& picture) {
    QString format;
    format.reserve(picture.size());
    for (const QChar c : picture) {
        if (c == u'm')
            format.append(u'M');
        else if (c == u'n')
            format.append(u'm');
        else
            format.append(c);
    }
    return format;
}

namespace {

bool isDateValue(const QVariant& value) {
    const int id = value.metaType().id();
    return id == QMetaType::QDateTime || id == QMetaType::QDate;
}

} // namespace

QString displayText(const QVariant& value, dataset::FieldType type, const QString& picture) {
    if (dataset::isNull(value))
        return {};
    if (!picture.isEmpty()) {
        if (dataset::isNumber(value) || (dataset::isNumericType(type) && value.canConvert<double>())) {
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (ok)
                return dataset::formatNumber(number, picture);
        }
        if (isDateValue(value))
            return value.toDateTime().toString(qtDateFormat(picture));
    }
    return dataset::valueToText(value);
}

} // namespace erp::ui
