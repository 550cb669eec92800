#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace erp::dataset {

// Values travel as QVariant; a null value is an invalid or null variant.
inline bool isNull(const QVariant& value) { return !value.isValid() || value.isNull(); }

// Whether a value holds a number, whatever its C++ type.
bool isNumber(const QVariant& value);

// The shortest text that reads back as the same double, without exponent or trailing
// zeros, with the pt-BR decimal comma: 1.0 -> "1", 2.5 -> "2,5".
QString numberToText(double value);

// The characters of a text as sizes count them: code points, so an accented letter or an emoji
// is one character, as the database counts it.
qsizetype characterCount(const QString& text);

// The inverse of numberToText: optional blanks, an optional sign, digits and at most one
// decimal comma. Anything else (including the empty text) gives no value.
std::optional<double> textToNumber(const QString& text);

// Dates are stored as "YYYY-MM-DD HH:MM:SS" text; these convert both ways. A text that is
// not exactly in that form gives an invalid QDateTime.
QString dateTimeToStorageText(const QDateTime& value);
QDateTime storageTextToDateTime(const char* text, int length);
QDateTime storageTextToDateTime(const QString& text);
bool looksLikeStorageDateTime(const char* text, int length);

// The text a value shows when no display format applies: numbers as numberToText, dates as
// "dd/MM/yyyy" (with " HH:mm:ss" when the time is not midnight), null as empty.
QString valueToText(const QVariant& value);

// Formats a number with a picture such as "###,###,##0.00" or ",0.000;-,0.000": '0' is a
// digit always shown, '#' a digit shown when significant, ',' asks for thousands grouping,
// '.' places the decimal point; an optional second section after ';' is used for negative
// values. The output uses pt-BR separators (thousands '.', decimals ','). The value is rounded
// half away from zero on its decimal digits, as the database and the ERP round: 12,5 -> "13" and
// 0,125 -> "0,13" with no and with two decimals. Every number the product shows goes through here.
QString formatNumber(double value, const QString& picture);

// Equality of two stored values as the layer sees them: nulls are equal to each other and to
// nothing else; numbers compare by value whatever their C++ type.
bool sameValue(const QVariant& a, const QVariant& b);

} // namespace erp::dataset
