#include "ui/GridExport.h"

#include "ui/Formats.h"
#include "ui/GridExportSource.h"
#include "ui/GridView.h"
#include "ui/MessageService.h"
#include "ui/SaveFileDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QStandardPaths>
#include <memory>

namespace erp::ui {

namespace {

// Where the save dialog opens: the folder of the last export while the library is loaded.
QString& lastFolder() {
    static QString folder;
    return folder;
}

QString startFolder() {
    if (!lastFolder().isEmpty())
        return lastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

// The window's title names the list; characters no file system takes are left out.
QString suggestedBaseName(const GridView& grid) {
    QString name = grid.window()->windowTitle();
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    name.removeIf([](QChar c) { return forbidden.contains(c) || c.category() == QChar::Other_Control; });
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("Lista") : name;
}

QString suffixOf(ExportFormat format) {
    return format == ExportFormat::Csv ? QStringLiteral("csv") : QStringLiteral("xlsx");
}

// A name typed with one of the two suffixes decides the format; otherwise the chosen type does,
// and its suffix is added.
std::pair<QString, ExportFormat> resolveChoice(const SaveFileChoice& choice) {
    const QString suffix = QFileInfo(choice.path).suffix().toLower();
    if (suffix == QLatin1String("xlsx"))
        return {choice.path, ExportFormat::Xlsx};
    if (suffix == QLatin1String("csv"))
        return {choice.path, ExportFormat::Csv};
    const ExportFormat format = choice.filter == 1 ? ExportFormat::Csv : ExportFormat::Xlsx;
    return {choice.path + QLatin1Char('.') + suffixOf(format), format};
}

} // namespace

QString exportActionText() {
    return QStringLiteral("Exportar para Excel...");
}

QString exportDialogCaption() {
    return QStringLiteral("Exportar para Excel");
}

QString xlsxFilter() {
    return QStringLiteral("Pasta de Trabalho do Excel (*.xlsx)");
}

QString csvFilter() {
    return QStringLiteral("CSV (separado por ponto e vírgula) (*.csv)");
}

QString exportOverwriteQuestion(const QString& path) {
    return QStringLiteral("O arquivo \"%1\" já existe. Deseja substituí-lo?")
        .arg(QDir::toNativeSeparators(path));
}

bool writeGridExport(GridView& grid, const QString& path, ExportFormat format,
                     const ExportProgress& progress) {
    GridExportSource source(grid);
    return format == ExportFormat::Csv ? writeCsv(source, path, progress) : writeXlsx(source, path, progress);
}

void exportGrid(GridView& grid) {
    // A locked grid is being loaded: its rows are not the dataset's yet.
    if (grid.isLocked())
        return;
    SaveFileRequest request;
    request.caption = exportDialogCaption();
    request.folder = startFolder();
    request.fileName = suggestedBaseName(grid) + QStringLiteral(".xlsx");
    request.filters = QStringList{xlsxFilter(), csvFilter()};
    const std::optional<SaveFileChoice> choice = SaveFileDialog::ask(request);
    if (!choice || choice->path.isEmpty())
        return;
    const auto [path, format] = resolveChoice(*choice);
    lastFolder() = QFileInfo(path).absolutePath();
    if (QFileInfo::exists(path) && !MessageService::confirm(exportOverwriteQuestion(path)))
        return;

    const int rows = grid.rowCount();
    std::unique_ptr<QProgressDialog> dialog;
    ExportProgress progress;
    if (rows >= kExportProgressDialogRows) {
        dialog = std::make_unique<QProgressDialog>(
            QStringLiteral("Exportando %1 linhas...").arg(brazilianLocale().toString(rows)),
            QStringLiteral("Cancelar"), 0, rows, grid.window());
        dialog->setWindowTitle(exportDialogCaption());
        dialog->setMinimumWidth(320); // room for the title
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(0);
        dialog->setAutoReset(false);
        progress = [&dialog, rows](int written) {
            dialog->setValue(written); // lets the dialog take the user's click on "Cancelar"
            if (written < rows || dialog->wasCanceled())
                return !dialog->wasCanceled();
            // Every row is read; packing the file cannot be interrupted.
            dialog->setLabelText(QStringLiteral("Gravando o arquivo..."));
            dialog->setCancelButton(nullptr);
            dialog->repaint(); // at once: packing keeps the event loop busy
            return true;
        };
    }
    writeGridExport(grid, path, format, progress);
}

} // namespace erp::ui
