// The text form of an export: what tools that read CSV expect from a Brazilian spreadsheet.
#include "ui/ExportFormats.h"

#include "dataset/ErrorKinds.h"
#include "ui/GridExportSource.h"
#include "ui/GridExportWriters.h"
#include "ui/PendingFile.h"

#include <QDir>
#include <QFile>

namespace erp::ui {

namespace {

// Without the mark, Excel tends to read the file in the system's code page and garbles accented
// letters.
const QByteArray kByteOrderMark("\xEF\xBB\xBF");
const QByteArray kLineEnd("\r\n");

[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw dataset::FileError::notWritten(path, reason);
}

QString field(const ExportCell& cell, const ExportColumn& column) {
    switch (cell.kind) {
    case ExportCellKind::Blank:
        return {};
    case ExportCellKind::Number:
        // The picture is used only where a sheet number format was made from it, so a number in a
        // column with a date picture is written without one.
        return csvQuoted(csvNumber(cell.number, column.numberFormat.isEmpty() ? QString() : column.picture));
    case ExportCellKind::Date:
        return csvQuoted(cell.text);
    case ExportCellKind::Text:
        return csvText(cell.text);
    }
    return {};
}

} // namespace

bool writeCsv(GridExportSource& source, const QString& path, const ExportProgress& progress) {
    // Declared before the file so that it is destroyed after it: on a cancel or a throw the file
    // is closed first.
    PendingFile pending(path);
    QFile file(pending.temporaryPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(path, file.errorString());
    auto write = [&](const QByteArray& bytes) {
        if (file.write(bytes) != bytes.size())
            fail(path, file.errorString());
    };

    const std::vector<ExportColumn>& columns = source.columns();
    QStringList fields;
    for (const ExportColumn& column : columns)
        fields.append(csvText(column.caption));
    write(kByteOrderMark + fields.join(QLatin1Char(';')).toUtf8() + kLineEnd);

    std::vector<ExportCell> cells;
    QByteArray chunk;
    const int rows = source.rowCount();
    for (int row = 0; row < rows; ++row) {
        // Lines are gathered and written 256 at a time. At row 0 the chunk is still empty; a list
        // of 600 rows reports 0, 256, 512 and, after the last chunk, 600.
        if (row % kExportProgressStep == 0) {
            write(chunk);
            chunk.clear();
            if (progress && !progress(row))
                return false;
        }
        source.readRow(row, cells);
        fields.clear();
        for (size_t c = 0; c < cells.size(); ++c)
            fields.append(field(cells[c], columns[c]));
        chunk += fields.join(QLatin1Char(';')).toUtf8() + kLineEnd;
    }
    write(chunk);
    if (progress && !progress(rows))
        return false;
    if (!file.flush())
        fail(path, file.errorString());
    // Closing can fail as well, so the error is read once more before the commit puts the file at
    // its final path.
    file.close();
    if (file.error() != QFileDevice::NoError)
        fail(path, file.errorString());
    pending.commit();
    return true;
}

} // namespace erp::ui
