#pragma once

#include "dataset/DataSource.h"
#include "ui/GridTypes.h"

#include <QFont>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class QAction;
class QHeaderView;
class QTreeView;

namespace erp::ui {

class BandedHeader;
class GridDelegate;
class GridDetailLevel;
class GridModel;
class GridTreeView;
class TextWidths;

// A banded table over a data source. Rows are read from the dataset as they are painted; the
// focused row and the dataset's cursor follow each other (clicking a row moves the cursor, a
// cursor moved by code focuses its row). Editing a cell puts the dataset in edit mode and
// writes the field; leaving the row posts it, and a post that fails keeps the user on the row.
// A plain table is a grid with one band whose header is hidden.
//
// A grid may have one detail level: the records of a second data source whose detail key
// equals the master row's key are shown, under an expanded master row, by a view that takes its
// columns and look from the level's view (addChildLevel).
class GridView : public QWidget {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);
    ~GridView() override;

    void setDataSource(dataset::DataSource* source);
    dataset::DataSource* dataSource() const { return source_; }
    dataset::Dataset* dataset() const;

    // Bands and columns.
    void setBands(std::vector<GridBand> bands);
    int bandCount() const { return int(config_.bands.size()); }
    const GridBand& band(int index) const { return config_.bands.at(size_t(index)); }
    // The band's columns are stretched or shrunk to fill the width (none below its minimum).
    void setBandWidth(int band, int width);
    int bandWidth(int band) const; // as laid out
    void setColumns(std::vector<GridColumn> columns);
    int columnCount() const { return int(config_.columns.size()); }
    const GridColumn& column(int index) const { return config_.columns.at(size_t(index)); }
    int findColumn(const QString& name) const; // -1 when there is none
    void setColumnVisible(int column, bool visible);
    void setColumnVisible(const QString& name, bool visible) { setColumnVisible(findColumn(name), visible); }
    void setColumnCaption(int column, const QString& caption);
    void setColumnCaption(const QString& name, const QString& caption) {
        setColumnCaption(findColumn(name), caption);
    }
    void setColumnReadOnly(int column, bool readOnly);
    void setColumnReadOnly(const QString& name, bool readOnly) {
        setColumnReadOnly(findColumn(name), readOnly);
    }
    bool isColumnReadOnly(const QString& name) const;
    void setColumnWidth(int column, int width);
    int columnWidth(int column) const; // as laid out

    // Look and behaviour.
    void setOptions(const GridOptions& options);
    const GridOptions& options() const { return config_.options; }
    void setEditing(bool editing);
    bool isEditingAllowed() const { return config_.options.editing; }
    void setEvenRowColor(const QColor& color);
    void setOddRowColor(const QColor& color);
    QColor evenRowColor() const { return config_.evenRowColor; }
    QColor oddRowColor() const { return config_.oddRowColor; }
    void setCustomDrawCell(CustomDrawCell hook);
    const GridConfig& config() const { return config_; }

    // Many changes at once: nothing is refreshed or repainted until the last endUpdate.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return updateDepth_ > 0; }
    // While locked (the dataset is being loaded) the grid shows only loadingText().
    void setLocked(bool locked);
    bool isLocked() const { return locked_; }
    static QString loadingText();

    // Fits every visible column to its caption and contents, within its minimum width and its
    // best-fit maximum; bands then take the width of their columns.
    void bestFit();

    // Rows and cells. Records are the dataset's record indexes (0-based); -1 is none.
    int rowCount() const;
    int recordAt(int row) const;
    int focusedRecord() const;
    // The selected rows' records in the order shown (multiSelect); the focused record alone when
    // no row is selected or the grid selects one row only.
    std::vector<int> selectedRecords() const;
    void setFocusedRecord(int record);
    int focusedColumn() const;
    void setFocusedColumn(int column);
    QVariant value(int record, int column) const;
    QString displayText(int record, int column) const;
    QString displayText(int record, const QString& columnName) const {
        return displayText(record, findColumn(columnName));
    }
    bool isCellEditable(int record, int column) const;
    // The cell's rectangle in the viewport; empty when it is not laid out.
    QRect cellRect(int record, int column) const;

    // Cell editing.
    bool isEditorOpen() const;
    bool openEditor(); // on the focused cell, when it can be edited
    // Writes the open editor's value into the field (the row is not posted); false on error.
    bool postEditor();
    // Closes the open editor and puts back the value the cell had when it opened.
    void cancelEditor();

    // Master-detail. The returned view is the level's pattern: configure it like any grid
    // (columns, options, custom draw); every expanded row shows a copy of it.
    GridView* addChildLevel(dataset::DataSource* detail, const QString& masterKeyField,
                            const QString& detailKeyField);
    GridView* childLevel() const;
    void setChildLevelVisible(bool visible);
    bool isChildLevelVisible() const;
    std::vector<int> childRecords(int record) const;
    bool hasChildren(int record) const;
    bool isExpanded(int record) const;
    void setExpanded(int record, bool expanded);
    void expandAll(); // during an update (or while locked): when the grid is refreshed
    void collapseAll();
    GridView* childView(int record) const; // the expanded row's view, made when first needed
    GridView* masterView() const { return master_; }

    // Writes the rows shown to a spreadsheet the user picks (GridExport.h); what the context
    // menu and Ctrl+E run.
    void exportToSpreadsheet();

    QTreeView* treeView() const;
    QWidget* viewport() const;
    QHeaderView* header() const;
    QSize sizeHint() const override;

signals:
    void dblClick();
    void titleClicked(int column);
    void buttonClicked(int column);                        // the search button of a button editor
    void editValueChanged(int column);                     // an edit of the cell ended with a new value
    void editTextRefused(int column, const QString& text); // see GridColumn::refusedTextToForm
    void focusedRecordChanged(int record);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class GridDelegate;
    friend class GridTreeView;

    // Data.
    void connectSource();
    void onDataChanged();
    void onRecordChanged();
    void onScrolled();
    void onStateChanged();
    void reload();
    void refreshIfDirty();
    bool rebuildAutoColumns();
    void syncToCursor();
    void onCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    bool rowSelected(const QModelIndex& index) const;

    // Layout (GridViewLayout.cpp).
    enum class ConfigChange { Look, Layout, Columns }; // repaint / widths and visibility / everything
    void configChanged(ConfigChange change);
    void applyColumnSettings();
    void layoutColumns();
    void onSectionResized(int section, int oldSize, int newSize);
    int indicatorWidth() const;
    int expanderWidth() const;
    int rowHeight() const;
    int childCount(int record) const;
    int preferredHeight() const;
    int contentWidth() const;
    // What a column's caption and its values (the first rows of a large result) need, in pixels.
    // `cells` measures in the cells' font and keeps what it measured for the other columns.
    int neededWidth(int column, TextWidths& cells) const;
    void measureNeededWidths();

    // Editing (GridViewEditing.cpp).
    void editorOpened(QWidget* editor);
    void editorClosed(QWidget* editor);
    void writeLive(const QModelIndex& index, const QVariant& value, QWidget* editor);
    void commitCell(const QModelIndex& index, const QVariant& value, QWidget* editor);
    void revertCell(QWidget* editor);
    bool flushEdits();
    void scheduleFlush();
    void queueButtonClick(int column);
    void discardEditor();
    void reportLater(std::exception_ptr error);

    // Master-detail (GridViewDetails.cpp).
    void onDetailDataChanged();
    void onExpanded(const QModelIndex& index);
    void onCollapsed(const QModelIndex& index);
    GridView* createChildView(int record);
    void scheduleChildViews();
    void placeVisibleChildViews();
    GridView* placeChildView(int record);
    void positionChildView(int record, GridView& view);
    void positionChildViews(); // over their detail rows, after the tree moved its rows
    static void unwireChildView(GridView& view);
    void releaseChildView(GridView* view);
    void expandRecords(const std::vector<int>& records);
    void dropChildViews();         // they wait, hidden, for the next reading's rows
    void releaseSpareChildViews(); // those no row took
    void refreshChildViews();
    void becomeChildView(GridView* master);
    void showDetailRecords(const std::vector<int>& records);
    int detailRowHeight(int masterRow) const;

    // Export (GridViewExport.cpp).
    void buildExportAction();

    GridConfig config_;
    QPointer<dataset::DataSource> source_;
    GridModel* model_;
    GridTreeView* tree_;
    BandedHeader* header_;
    GridDelegate* delegate_;

    int updateDepth_ = 0;
    bool dirty_ = false;
    bool locked_ = false;
    bool syncing_ = false;   // the focus follows the cursor: nothing to move back
    bool reverting_ = false; // the focus returns to a row it could not leave
    bool layingOut_ = false;
    std::vector<int> neededWidths_; // per column: the content width of a column never cut, or 0
    mutable QFont rowHeightFont_;   // the font rowHeight_ was measured in
    mutable int rowHeight_ = -1;
    int lastColumn_ = 0;

    QPointer<QWidget> editor_;
    std::vector<int> pendingChanges_;
    std::vector<std::pair<int, QString>> pendingRefusals_; // column, text the field refused
    std::exception_ptr pendingError_;
    bool flushQueued_ = false;
    bool hookFailed_ = false; // a failing custom draw is reported once per load
    QAction* exportAction_ = nullptr;

    std::unique_ptr<GridDetailLevel> detail_;
    // The open rows that came into sight: their views, children of the tree's viewport.
    std::map<int, QPointer<GridView>> childViews_;
    std::vector<QPointer<GridView>> spareChildViews_; // dropped by a reload, to show other rows
    bool childViewsScheduled_ = false;
    mutable std::vector<int> childCounts_;            // per record: its detail records, -1 not asked yet
    bool expandingMany_ = false;                      // expandRecords is opening rows
    bool expandAllPending_ = false;                   // expandAll asked for during an update
    std::vector<QPersistentModelIndex> pendingSpans_; // rows it opened, to span once laid out
    std::set<int> openRecords_;  // rows opened by the user or by code; kept while the masters stay
    GridView* master_ = nullptr; // set on a level's pattern and on the views of expanded rows
    bool childView_ = false;     // shows one master row's detail records
};

} // namespace erp::ui
