#pragma once

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QString>
#include <vector>

namespace erp::ui {

class GridView;

// What a cell holds once it leaves the grid: a number or a date keeps its type, anything else
// is the text the grid shows.
enum class ExportCellKind { Blank, Number, Date, Text };

struct ExportCell {
    ExportCellKind kind = ExportCellKind::Blank;
    double number = 0;
    QDateTime date;
    QString text;      // the grid's display text, whatever the kind
    QString format;    // the sheet's number or date format; empty: the sheet's general one
    QColor background; // invalid: no fill of its own (the grid's plain row colours are left out)
    QColor foreground; // invalid: the default text colour
};

struct ExportColumn {
    int gridColumn = -1;
    QString caption;
    int width = 0;        // in pixels, as laid out on the screen
    QString picture;      // the grid's display picture for the column; empty when none
    QString numberFormat; // the sheet's format for its numbers; empty: the general one
    QString dateFormat;   // the sheet's format for its dates; empty: by the value's time
    Qt::Alignment alignment;
    Qt::Alignment headerAlignment;
    QColor headerColor; // invalid: the usual header
};

// A band caption over the run of consecutive exported columns [first, last] that belong to it.
struct ExportBandSpan {
    QString caption;
    int first = 0;
    int last = 0;
};

// The rows a grid shows, in its order, with its visible columns and bands, read for an export.
// Each cell goes through the grid's own custom-draw hook, exactly as when it is painted on an
// unselected row, so a cell highlighted on the screen keeps its colours in the file.
class GridExportSource {
public:
    explicit GridExportSource(GridView& grid);

    const std::vector<ExportColumn>& columns() const { return columns_; }
    // Empty when the grid shows no band row.
    const std::vector<ExportBandSpan>& bands() const { return bands_; }
    int rowCount() const;
    // The cells of a row, one per exported column. Throws what the custom-draw hook throws.
    void readRow(int row, std::vector<ExportCell>& cells);

private:
    ExportCell readCell(int row, int record, const ExportColumn& column);

    GridView& grid_;
    std::vector<ExportColumn> columns_;
    std::vector<ExportBandSpan> bands_;
    QColor baseColor_;
    QColor textColor_;
    QImage scratch_; // hooks that paint the cell themselves get a painter that draws nowhere
    QPainter painter_;
};

} // namespace erp::ui
