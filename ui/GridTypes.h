#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QPainter;

namespace erp::ui {

class GridView;

enum class EditorKind {
    Text,   // a line edit
    Memo,   // long text painted on one line; edited in a pop-up memo
    Button, // a line edit with a search button (GridView::buttonClicked)
    Date,   // a date edit with a calendar
};

// One column of a grid, declared as data. Widths are the designed ones; a band with a width of
// its own stretches or shrinks its columns to fill it. Forms declare their columns as tables:
//     GridColumn("view_ItensOCQUANTIDADE", "Qtde", "QUANTIDADE").right().format(",0.000;-,0.000")
struct GridColumn {
    GridColumn() = default;
    GridColumn(QString name, QString caption, QString field, int band = 0, int width = 0)
        : name(std::move(name)), caption(std::move(caption)), field(std::move(field)), band(band),
          width(width) {}

    QString name; // object name, the way forms find the column
    QString caption;
    QString field; // empty for a column bound to no field
    int band = 0;
    int width = 0; // 0: the default width
    int minWidth = 0;
    int bestFitMaxWidth = 0; // 0: best fit has no upper bound
    bool visible = true;
    bool customizable = true; // false: kept out of the user's column customisation
    bool sizable = true;
    // Never narrower than its caption and the values it holds need, so a band that has to shrink
    // takes the room from the other columns (a name, say) instead of cutting a figure.
    bool keepsContentWidth = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment headerAlignment = Qt::AlignCenter;
    QString displayFormat; // number picture ("###,##0.00") or date picture ("dd/mm/yyyy")
    EditorKind editor = EditorKind::Text;
    bool editable = true;  // false: never edited, whatever the grid allows
    bool readOnly = false; // switched at run time; a read-only memo still opens to be read
    QColor headerColor;    // invalid: the header's usual look
    QString buttonHint;    // tooltip of a button editor's search button
    int popupWidth = 0;    // width of a memo's pop-up; 0: as wide as the cell
    // Text the field cannot take (a word typed in a number) goes to GridView::editTextRefused
    // for the form to judge, instead of the error dialog.
    bool refusedTextToForm = false;

    GridColumn& minimum(int pixels) {
        minWidth = pixels;
        return *this;
    }
    GridColumn& bestFitAtMost(int pixels) {
        bestFitMaxWidth = pixels;
        return *this;
    }
    // Hidden and kept out of customisation: a column that code reads but users never see.
    GridColumn& hidden() {
        visible = false;
        customizable = false;
        return *this;
    }
    GridColumn& fixedWidth() {
        sizable = false;
        return *this;
    }
    GridColumn& neverCut() {
        keepsContentWidth = true;
        return *this;
    }
    GridColumn& right() {
        alignment = Qt::AlignRight | Qt::AlignVCenter;
        return *this;
    }
    GridColumn& centred() {
        alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        return *this;
    }
    GridColumn& headerAt(Qt::Alignment where) {
        headerAlignment = where;
        return *this;
    }
    GridColumn& format(QString picture) {
        displayFormat = std::move(picture);
        return *this;
    }
    GridColumn& editedWith(EditorKind kind) {
        editor = kind;
        return *this;
    }
    GridColumn& notEditable() {
        editable = false;
        return *this;
    }
    GridColumn& startReadOnly() {
        readOnly = true;
        return *this;
    }
    GridColumn& headerColored(QColor color) {
        headerColor = std::move(color);
        return *this;
    }
    GridColumn& hint(QString text) {
        buttonHint = std::move(text);
        return *this;
    }
    GridColumn& popup(int pixels) {
        popupWidth = pixels;
        return *this;
    }
    GridColumn& refusedTextGoesToForm() {
        refusedTextToForm = true;
        return *this;
    }
};

struct GridBand {
    QString caption;
    int width = 0; // 0: as wide as its columns
};

struct GridOptions {
    bool editing = false; // data editing of the whole view
    bool rowIndicator = false;
    bool wholeRowSelection = false;
    bool keepSelection = false; // the focused row stays highlighted without the focus
    // Enter goes on to the next cell; Enter that ends an edit goes on to the next cell that can
    // be edited, so typing a value and Enter lands where the next value goes.
    bool enterMovesToNextCell = true;
    // Tab walks the cells, leaving the grid after the last one; off, Tab and Shift+Tab go to the
    // next and previous control, and the arrows move inside.
    bool tabMovesBetweenCells = true;
    // The column the cursor goes to when the keyboard (Tab, Shift+Tab, an accelerator) brings the
    // focus into the grid; empty: the cursor stays where it was.
    QString keyboardEntryColumn;
    bool bandHeaderVisible = true;
    bool headerVisible = true;
    bool autoWidth = false;   // columns stretched to the grid's width
    bool autoColumns = false; // one column per field of the dataset, rebuilt at every open
    bool exportable = true;   // "Exportar para Excel..." in the context menu and on Ctrl+E
    // Several whole rows may be selected: Ctrl and Shift with the mouse, Shift with the arrows,
    // Ctrl+A. The focused row stays the dataset's current one.
    bool multiSelect = false;
};

// What the custom-draw hook receives for each data cell. The hook may change the colours
// (the grid then fills the rectangle and draws the text with them) or paint the cell itself
// with `painter` and set `done`, after which the grid draws nothing more for the cell.
struct CellDrawInfo {
    GridView* view = nullptr;
    int column = -1; // index in the view's columns
    const GridColumn* gridColumn = nullptr;
    int record = -1;       // index in the dataset
    int row = -1;          // position in the view (even / odd)
    bool selected = false; // the row is the selected one
    bool focused = false;  // this is the focused cell
    QColor background;
    QColor textColor;
    QRect rect;
    QString text; // the display text the grid will draw
    QPainter* painter = nullptr;
    bool done = false;
};

using CustomDrawCell = std::function<void(CellDrawInfo&)>;

// Everything that makes up a view's look and columns; a detail level's rows are drawn by views
// that copy their level's configuration.
struct GridConfig {
    std::vector<GridBand> bands;
    std::vector<GridColumn> columns;
    GridOptions options;
    QColor evenRowColor;
    QColor oddRowColor;
    CustomDrawCell customDrawCell;
};

} // namespace erp::ui
