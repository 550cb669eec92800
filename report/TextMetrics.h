#pragma once

#include "report/ReportModel.h"

#include <QFont>
#include <QStringList>

namespace erp::report {

// Qt's font for a report font: "Arial" is printed with Liberation Sans, which has the same
// metrics and may be embedded; hinting is off so widths scale exactly with the size.
QFont qtFont(const Font& font);

// Measures in millimetres, as the text will print at any resolution.
double textWidthMm(const Font& font, const QString& text);
double lineHeightMm(const Font& font);
// From a line's top to its baseline.
double ascentMm(const Font& font);

// The longest beginning of `text` that fits in `widthMm` (a text is cut at its box's edge).
QString cutToWidth(const Font& font, const QString& text, double widthMm);

// `text` broken into lines no wider than `widthMm`, at blanks where it can be, inside a word
// only when the word alone is wider than the box; line breaks and empty lines are kept.
QStringList wrapToWidth(const Font& font, const QString& text, double widthMm);

} // namespace erp::report
