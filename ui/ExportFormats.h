#pragma once

#include <QString>

namespace erp::ui {

// How the grid's display pictures and texts become a spreadsheet's formats and a CSV file's
// fields. Pure functions: the writers of both formats and their tests share them.

// A number picture of the ERP ("###,###,##0.00", ",0.000;-,0.000") as a spreadsheet number
// format ("#,##0.00", "#,##0.000;-#,##0.000"). The file's format is always written with '.'
// and ','; the spreadsheet program shows it with the reader's separators. Literal text is
// quoted, so that a '%' stays a character and does not scale the value.
QString spreadsheetNumberFormat(const QString& picture);

// Whether a display picture is meant for dates (it names a day, a year or an hour).
bool isDatePicture(const QString& picture);

// A date picture of the ERP ("dd/mm/yyyy hh:nn:ss", n = minute) as a spreadsheet date format
// ("dd/mm/yyyy hh:mm:ss", where the spreadsheet tells minutes from months by position).
QString spreadsheetDateFormat(const QString& picture);

// A number as a CSV field for tools that read text: decimal comma, no thousands grouping, the
// decimals the picture asks for (the shortest exact form when there is no picture).
QString csvNumber(double value, const QString& picture);

// A text as a CSV field: quoted when it holds the separator, a quote or a line break, with
// its quotes doubled. A text that a spreadsheet program would take for a formula (it starts
// with '=', '+', '-', '@', a tab or a carriage return) gets a leading apostrophe first: the
// list shows what suppliers typed, and opening it must not run anything.
QString csvText(const QString& text);

// Quotes a field when it must be; used for numbers and dates, which need no formula guard.
QString csvQuoted(const QString& field);

} // namespace erp::ui
