#pragma once

#include "ui/GridExportWriters.h"

#include <QString>

namespace erp::ui {

class GridView;

enum class ExportFormat { Xlsx, Csv };

// The product's texts for the export.
QString exportActionText();    // the context-menu entry
QString exportDialogCaption(); // the save dialog's and the progress dialog's title
QString xlsxFilter();          // the save dialog's choices, in this order
QString csvFilter();
QString exportOverwriteQuestion(const QString& path);
// Lists of at least this many rows show a progress dialog that can cancel the export.
inline constexpr int kExportProgressDialogRows = 1000;

// Writes the rows the grid shows, in its order, with its visible columns, to `path`. Returns
// false when `progress` cancelled; throws when the file cannot be written. Either way a file
// is either complete or not there (an older one at `path` stays as it was).
bool writeGridExport(GridView& grid, const QString& path, ExportFormat format,
                     const ExportProgress& progress = {});

// The user's action: asks where to save (the dialog opens in the folder chosen last while the
// library is loaded), confirms replacing an existing file, shows the progress of a long list
// and writes. Errors are thrown for the caller's guard to show.
void exportGrid(GridView& grid);

} // namespace erp::ui
