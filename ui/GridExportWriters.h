#pragma once

#include <QString>
#include <functional>

namespace erp::ui {

class GridExportSource;

// Told the number of rows written so far every few hundred rows; returning false cancels.
using ExportProgress = std::function<bool(int rowsWritten)>;

// Both writers fill a temporary file beside `path` and move it there once complete. They return
// false when the export was cancelled, and throw when it failed; in both cases nothing new is
// left on disk.

// A workbook of one sheet: the band captions merged over their columns, the column captions
// (frozen, with an auto-filter), then the rows as typed cells with the grid's formats and colours.
bool writeXlsx(GridExportSource& source, const QString& path, const ExportProgress& progress);

// UTF-8 with a byte-order mark, ';' between fields, the column captions on the first line,
// numbers with a decimal comma and no grouping, dates and texts as the grid shows them.
bool writeCsv(GridExportSource& source, const QString& path, const ExportProgress& progress);

// How often the writers report progress.
inline constexpr int kExportProgressStep = 256;

} // namespace erp::ui
