/*
 * Turns the rows of a grid into typed cells for the CSV and workbook writers. The constructor
 * fixes the exported columns, their formats, the band runs and the plain colours once; readRow
 * then finds the record behind a row and builds one cell per column from the grid's text, its
 * value and the draw hook. Writers pair cells with columns by position, so both lists must keep
 * the same order.
 */
#include "ui/GridExportSource.h"

#include "dataset/Dataset.h"
#include "dataset/Value.h"
#include "ui/ExportFormats.h"
#include "ui/GridView.h"

#include <QTreeView>
#include <cmath>

namespace erp::ui {

namespace {

const QString kDateFormat = QStringLiteral("dd/mm/yyyy");
const QString kDateTimeFormat = QStringLiteral("dd/mm/yyyy hh:mm:ss");

// The picture the grid formats a column with: the column's own, else its field's.
QString picture(const GridView& grid, const GridColumn& column) {
    if (!column.displayFormat.isEmpty())
        return column.displayFormat;
    const dataset::Dataset* data = grid.dataset();
    const dataset::Field* field = data && !column.field.isEmpty() ? data->findField(column.field) : nullptr;
    return field ? field->displayFormat() : QString();
}

// Whatever a hook does to the painter is undone after it, also when it throws.
class PainterState {
public:
    // One painter serves the whole export, so a pen or clip left behind by one hook call would
    // reach the next cell.
    explicit PainterState(QPainter& painter) : painter_(painter) { painter_.save(); }
    ~PainterState() { painter_.restore(); }
    PainterState(const PainterState&) = delete;
    PainterState& operator=(const PainterState&) = delete;

private:
    QPainter& painter_;
};

// Goes by the stored type: a text that merely looks like a date stays text. A QDate converts to
// midnight, which readCell takes as having no time.
bool isDateValue(const QVariant& value) {
    const int id = value.metaType().id();
    return (id == QMetaType::QDateTime || id == QMetaType::QDate) && value.toDateTime().isValid();
}

} // namespace

GridExportSource::GridExportSource(GridView& grid)
    : grid_(grid), scratch_(1, 1, QImage::Format_ARGB32_Premultiplied), painter_(&scratch_) {
    const QPalette palette = grid.treeView()->palette();
    baseColor_ = palette.color(QPalette::Base);
    textColor_ = palette.color(QPalette::Text);

    // Exported positions differ from grid indexes once a column is hidden: with column 1 of 0 to 3
    // hidden, positions 0, 1, 2 have gridColumn 0, 2, 3.
    for (int c = 0; c < grid.columnCount(); ++c) {
        const GridColumn& def = grid.column(c);
        if (!def.visible)
            continue;
        ExportColumn column;
        column.gridColumn = c;
        column.caption = def.caption;
        column.width = grid.columnWidth(c);
        column.picture = picture(grid, def);
        if (isDatePicture(column.picture))
            column.dateFormat = spreadsheetDateFormat(column.picture);
        else if (!column.picture.isEmpty())
            column.numberFormat = spreadsheetNumberFormat(column.picture);
        column.alignment = def.alignment;
        column.headerAlignment = def.headerAlignment;
        column.headerColor = def.headerColor;
        columns_.push_back(column);
    }

    const GridOptions& options = grid.options();
    if (!options.headerVisible || !options.bandHeaderVisible || grid.bandCount() == 0)
        return;
    // Runs are counted over exported columns, so a hidden column does not split its band. Bands 0,
    // 0, 1, 0 give the spans 0 to 1, 2 to 2 and 3 to 3; columns without a band get a span with an
    // empty caption.
    for (int i = 0; i < int(columns_.size()); ++i) {
        const int band = grid.column(columns_[size_t(i)].gridColumn).band;
        if (!bands_.empty() && i > 0 && grid.column(columns_[size_t(i - 1)].gridColumn).band == band) {
            bands_.back().last = i;
            continue;
        }
        const QString caption = band >= 0 && band < grid.bandCount() ? grid.band(band).caption : QString();
        bands_.push_back({caption, i, i});
    }
}

int GridExportSource::rowCount() const {
    return grid_.rowCount();
}

void GridExportSource::readRow(int row, std::vector<ExportCell>& cells) {
    cells.clear();
    const int record = grid_.recordAt(row);
    for (const ExportColumn& column : columns_)
        cells.push_back(readCell(row, record, column));
}

ExportCell GridExportSource::readCell(int row, int record, const ExportColumn& column) {
    const GridConfig& config = grid_.config();
    const QColor& rowColor = row % 2 == 1 ? config.oddRowColor : config.evenRowColor;
    // The hook starts from this colour and its result is compared with it below, so a cell gets a
    // fill of its own only where the hook changed it. Row 0 takes the even colour.
    const QColor plainBackground = rowColor.isValid() ? rowColor : baseColor_;
    const QString shown = grid_.displayText(record, column.gridColumn);

    CellDrawInfo info;
    info.view = &grid_;
    info.column = column.gridColumn;
    info.gridColumn = &grid_.column(column.gridColumn);
    info.record = record;
    info.row = row;
    info.background = plainBackground;
    info.textColor = textColor_;
    info.rect = QRect(0, 0, column.width, 1);
    info.text = shown;
    info.painter = &painter_;
    if (config.customDrawCell) {
        PainterState state(painter_);
        config.customDrawCell(info);
    }

    ExportCell cell;
    cell.text = info.text;
    if (info.background != plainBackground)
        cell.background = info.background;
    if (info.textColor != textColor_)
        cell.foreground = info.textColor;

    const QVariant value = grid_.value(record, column.gridColumn);
    if (info.text != shown) {
        // The hook shows a text of its own: the file shows the same.
        cell.kind = info.text.isEmpty() ? ExportCellKind::Blank : ExportCellKind::Text;
    } else if (dataset::isNull(value)) {
        // A null is blank in the file, whatever text the grid shows for it.
        cell.kind = ExportCellKind::Blank;
    } else if (dataset::isNumber(value) && std::isfinite(value.toDouble())) {
        // NaN and the infinities do not get here: a sheet has no such numbers, so they end up as
        // text.
        cell.kind = ExportCellKind::Number;
        cell.number = value.toDouble();
        cell.format = column.numberFormat;
    } else if (isDateValue(value) && value.toDateTime().date().year() >= 1900) {
        // Spreadsheets count days from 1900; anything earlier stays the text the grid shows.
        cell.kind = ExportCellKind::Date;
        cell.date = value.toDateTime();
        // Without a date picture the value decides: one at 00:00 gets the date only, one at 08:15
        // the time as well.
        if (!column.dateFormat.isEmpty())
            cell.format = column.dateFormat;
        else
            cell.format = cell.date.time() == QTime(0, 0) ? kDateFormat : kDateTimeFormat;
    } else {
        cell.kind = cell.text.isEmpty() ? ExportCellKind::Blank : ExportCellKind::Text;
    }
    return cell;
}

} // namespace erp::ui
