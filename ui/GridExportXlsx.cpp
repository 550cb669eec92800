// The spreadsheet form of an export, written with libxlsxwriter.
#include "ui/GridExportSource.h"

#include "dataset/ErrorKinds.h"
#include "ui/GridExportWriters.h"
#include "ui/PendingFile.h"

#include <QDir>
#include <QFile>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <xlsxwriter.h>

namespace erp::ui {

namespace {

constexpr int kMaxTextLength = 32767; // the most a spreadsheet cell holds
const QColor kHeaderFill(0xF0, 0xF0, 0xF0);

struct WorkbookFree {
    void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};
using Workbook = std::unique_ptr<lxw_workbook, WorkbookFree>;

[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw dataset::FileError::notWritten(path, reason);
}

// The library reports failures as return codes; left unchecked, a refused cell would just be
// absent from the sheet.
void check(lxw_error error, const QString& path) {
    if (error != LXW_NO_ERROR)
        fail(path, QString::fromUtf8(lxw_strerror(error)));
}

// Drops the alpha byte, which the library's colours do not have: 0xFFF0F0F0 becomes 0xF0F0F0.
lxw_color_t rgb(const QColor& color) {
    return lxw_color_t(color.rgb() & 0xFFFFFF);
}

// Right wins when both flags are set; anything else, such as no horizontal flag at all, comes out
// as left.
uint8_t horizontal(Qt::Alignment alignment) {
    if (alignment & Qt::AlignRight)
        return LXW_ALIGN_RIGHT;
    if (alignment & Qt::AlignHCenter)
        return LXW_ALIGN_CENTER;
    return LXW_ALIGN_LEFT;
}

// A workbook holds each distinct format once; cells ask for theirs by what makes it up.
class CellFormats {
public:
    explicit CellFormats(lxw_workbook* workbook) : workbook_(workbook) {}

    // Creates a format on the first request for its key and returns the same one after that;
    // without the map, 100,000 styled cells would add 100,000 formats. The workbook owns them, so
    // the pointers are good only until it is closed or freed.
    lxw_format* get(const QString& numberFormat, const QColor& fill, const QColor& text,
                    Qt::Alignment alignment) {
        // In the key, -1 means no colour, which keeps it apart from black, 0. The alignment is
        // stored as the library's value, so flags with the same outcome share a format.
        const Key key{numberFormat, fill.isValid() ? qint64(rgb(fill)) : -1,
                      text.isValid() ? qint64(rgb(text)) : -1, horizontal(alignment)};
        auto found = formats_.find(key);
        if (found != formats_.end())
            return found->second;
        lxw_format* format = workbook_add_format(workbook_);
        if (!numberFormat.isEmpty())
            format_set_num_format(format, numberFormat.toUtf8().constData());
        if (fill.isValid()) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, rgb(fill));
        }
        if (text.isValid())
            format_set_font_color(format, rgb(text));
        format_set_align(format, horizontal(alignment));
        formats_.emplace(key, format);
        return format;
    }

private:
    using Key = std::tuple<QString, qint64, qint64, uint8_t>;
    lxw_workbook* workbook_;
    std::map<Key, lxw_format*> formats_;
};

lxw_format* headerFormat(lxw_workbook* workbook, const QColor& fill, Qt::Alignment alignment) {
    lxw_format* format = workbook_add_format(workbook);
    format_set_bold(format);
    format_set_border(format, LXW_BORDER_THIN);
    format_set_pattern(format, LXW_PATTERN_SOLID);
    format_set_bg_color(format, rgb(fill.isValid() ? fill : kHeaderFill));
    format_set_align(format, horizontal(alignment));
    // Horizontal and vertical alignment are separate properties, so this second call keeps the
    // first.
    format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
    return format;
}

// Milliseconds become the fraction of the seconds: 15 s and 250 ms give 15.25.
lxw_datetime sheetDate(const QDateTime& value) {
    const QDate date = value.date();
    const QTime time = value.time();
    return lxw_datetime{date.year(), date.month(),  date.day(),
                        time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
}

} // namespace

bool writeXlsx(GridExportSource& source, const QString& path, const ExportProgress& progress) {
    const std::vector<ExportColumn>& columns = source.columns();
    const int rows = source.rowCount();
    // Sheet rows count from 0. With bands, row 0 holds them, row 1 the captions and the data
    // starts at row 2; without bands, captions are at 0 and data at 1.
    const lxw_row_t captionRow = source.bands().empty() ? 0 : 1;
    const lxw_row_t firstDataRow = captionRow + 1;
    // Checked before anything is created, so an oversized list fails at once and not after a long
    // read. LXW_ROW_MAX is 1,048,576, which leaves 1,048,575 data rows, or 1,048,574 below a band
    // row.
    if (lxw_row_t(rows) > LXW_ROW_MAX - firstDataRow)
        throw std::runtime_error(QStringLiteral("A lista tem %1 linhas; uma planilha comporta no máximo %2.")
                                     .arg(rows)
                                     .arg(LXW_ROW_MAX - firstDataRow)
                                     .toStdString());

    PendingFile file(path);
    Workbook workbook(workbook_new(QFile::encodeName(file.temporaryPath()).constData()));
    if (!workbook)
        fail(path, QStringLiteral("sem memória para a planilha"));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), "Planilha1");
    CellFormats formats(workbook.get());

    for (const ExportBandSpan& band : source.bands()) {
        lxw_format* format = headerFormat(workbook.get(), {}, Qt::AlignHCenter);
        const QByteArray caption = band.caption.toUtf8();
        // The library refuses to merge a single cell, so a band over one column is written as an
        // ordinary cell.
        if (band.first == band.last)
            check(worksheet_write_string(sheet, 0, lxw_col_t(band.first), caption.constData(), format), path);
        else
            check(worksheet_merge_range(sheet, 0, lxw_col_t(band.first), 0, lxw_col_t(band.last),
                                        caption.constData(), format),
                  path);
    }
    for (size_t c = 0; c < columns.size(); ++c) {
        const ExportColumn& column = columns[c];
        lxw_format* format = headerFormat(workbook.get(), column.headerColor, column.headerAlignment);
        check(worksheet_write_string(sheet, captionRow, lxw_col_t(c), column.caption.toUtf8().constData(),
                                     format),
              path);
        check(worksheet_set_column_pixels(sheet, lxw_col_t(c), lxw_col_t(c), uint32_t(qMax(0, column.width)),
                                          nullptr),
              path);
    }

    std::vector<ExportCell> cells;
    for (int row = 0; row < rows; ++row) {
        // Up to workbook_close the rows are only held in memory, so a cancel here just frees the
        // workbook.
        if (row % kExportProgressStep == 0 && progress && !progress(row))
            return false;
        source.readRow(row, cells);
        const lxw_row_t sheetRow = firstDataRow + lxw_row_t(row);
        for (size_t c = 0; c < cells.size(); ++c) {
            const ExportCell& cell = cells[c];
            const bool coloured = cell.background.isValid() || cell.foreground.isValid();
            // A blank without colours needs no cell; a coloured one is written so that its fill
            // appears.
            if (cell.kind == ExportCellKind::Blank && !coloured)
                continue;
            lxw_format* format =
                formats.get(cell.format, cell.background, cell.foreground, columns[c].alignment);
            const auto column = lxw_col_t(c);
            switch (cell.kind) {
            case ExportCellKind::Blank:
                check(worksheet_write_blank(sheet, sheetRow, column, format), path);
                break;
            case ExportCellKind::Number:
                check(worksheet_write_number(sheet, sheetRow, column, cell.number, format), path);
                break;
            case ExportCellKind::Date: {
                lxw_datetime date = sheetDate(cell.date);
                check(worksheet_write_datetime(sheet, sheetRow, column, &date, format), path);
                break;
            }
            // A longer text is cut, since the library would refuse it and check would then fail
            // the whole export over one cell.
            case ExportCellKind::Text:
                check(worksheet_write_string(sheet, sheetRow, column,
                                             cell.text.left(kMaxTextLength).toUtf8().constData(), format),
                      path);
                break;
            }
        }
    }
    // The last point where the export can be cancelled, as workbook_close runs to its end without
    // asking.
    if (progress && !progress(rows))
        return false;

    // Also guards columns.size() - 1 below, which would wrap around for an empty list.
    if (!columns.empty()) {
        worksheet_freeze_panes(sheet, firstDataRow, 0);
        // With a band row and three data rows the filter spans rows 1 to 2 + 3 - 1 = 4; with no
        // data it covers the captions alone.
        const lxw_row_t lastRow = rows > 0 ? firstDataRow + lxw_row_t(rows) - 1 : captionRow;
        check(worksheet_autofilter(sheet, captionRow, 0, lastRow, lxw_col_t(columns.size() - 1)), path);
    }
    // workbook_close frees the workbook even when it fails, so the pointer gives up ownership
    // first; otherwise it would be freed twice. The commit follows only once the file is complete.
    check(workbook_close(workbook.release()), path);
    file.commit();
    return true;
}

} // namespace erp::ui
