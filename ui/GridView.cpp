/*
 * Keeps a tree view and a dataset in step in both directions: signals of the data source reload
 * rows, refresh one or move the cursor, and a row chosen in the tree moves the dataset. Records
 * count from 0 here, while the dataset's recNo counts from 1. During beginUpdate or a lock,
 * changes mostly just set dirty_, and one full reload makes up for them later. syncing_ marks
 * moves that follow the dataset, so they are not sent back to it, and reverting_ marks the return
 * to a row that could not be left.
 */
#include "ui/GridView.h"

#include "ui/BandedHeader.h"
#include "ui/EventGuard.h"
#include "ui/GridDelegate.h"
#include "ui/GridDetailLevel.h"
#include "ui/GridModel.h"
#include "ui/GridTreeView.h"

#include <QApplication>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace erp::ui {

GridView::GridView(QWidget* parent)
    : QWidget(parent), model_(new GridModel(config_, this)), tree_(new GridTreeView(*this)),
      header_(new BandedHeader(config_, tree_)), delegate_(new GridDelegate(*this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree_);
    tree_->setHeader(header_);
    tree_->setModel(model_);
    tree_->setItemDelegate(delegate_);
    tree_->setUniformRowHeights(true);
    // Focus given to the grid lands on the tree, whose key handling and focus tests depend on
    // having it.
    setFocusProxy(tree_);
    model_->setDetailCheck([this](int record) { return hasChildren(record); });
    connect(header_, &QHeaderView::sectionResized, this, &GridView::onSectionResized);
    // Section 0 is the indicator column and has no title to click; a click on section 3 is
    // reported as grid column 2.
    connect(header_, &QHeaderView::sectionClicked, this, [this](int section) {
        if (section > 0)
            emit titleClicked(section - 1);
    });
    connect(header_, &BandedHeader::columnVisibilityRequested, this,
            [this](int column, bool visible) { setColumnVisible(column, visible); });
    connect(tree_, &QTreeView::expanded, this, &GridView::onExpanded);
    connect(tree_, &QTreeView::collapsed, this, &GridView::onCollapsed);
    buildExportAction();
    connect(tree_->verticalScrollBar(), &QScrollBar::valueChanged, this, &GridView::scheduleChildViews);
    configChanged(ConfigChange::Columns);
}

GridView::~GridView() {
    // The views of expanded rows go with the tree; they must stop listening first.
    dropChildViews();
    releaseSpareChildViews();
    // The source may outlive the grid, and its signals must not reach these slots while the tree
    // is being torn down.
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    // The tree, its header and its delegate read config_, which is gone before QWidget's own
    // destructor deletes the children.
    delete tree_;
}

dataset::Dataset* GridView::dataset() const {
    return source_ ? source_->dataset() : nullptr;
}

// Setting the same source again does nothing, not even a reload. A null source is allowed: the
// reload then hands the model a null dataset.
void GridView::setDataSource(dataset::DataSource* source) {
    if (source_ == source)
        return;
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    // Open rows are kept as positions in the dataset, so those of the old source would open
    // unrelated rows in the new one.
    openRecords_.clear();
    connectSource();
    reload();
}

void GridView::connectSource() {
    if (!source_)
        return;
    // A detail row's view shows a fixed set of records; its master rebuilds it when the detail
    // data change as a whole.
    if (!childView_)
        connect(source_, &dataset::DataSource::dataChanged, this, &GridView::onDataChanged);
    connect(source_, &dataset::DataSource::recordChanged, this, &GridView::onRecordChanged);
    connect(source_, &dataset::DataSource::scrolled, this, &GridView::onScrolled);
    connect(source_, &dataset::DataSource::stateChanged, this, &GridView::onStateChanged);
}

void GridView::onDataChanged() {
    openRecords_.clear(); // other masters: nothing stays open
    // A dataset that is gone is let go of at once, even while locked: the model must not keep it.
    if ((isUpdating() || locked_) && dataset()) {
        // endUpdate or the unlocking does the reload that is put off here.
        dirty_ = true;
        return;
    }
    reload();
}

void GridView::onRecordChanged() {
    childCounts_.clear(); // the row's key may have changed
    dataset::Dataset* data = dataset();
    if (!data || isUpdating() || locked_) {
        dirty_ = true;
        return;
    }
    // Refreshes the dataset's current record alone: recNo 5 is record 4.
    model_->refreshRecord(data->recNo() - 1);
}

void GridView::onScrolled() {
    if (isUpdating() || locked_) {
        dirty_ = true;
        return;
    }
    syncToCursor();
}

void GridView::onStateChanged() {
    dataset::Dataset* data = dataset();
    // A post or cancel from elsewhere ends the cell's edit: its text is no longer the row's.
    if (editor_ && (!data || !data->isEditing()))
        discardEditor();
    // The row mark changes between arrow and pencil with the dataset's state, so it has to be
    // drawn again.
    if (!isUpdating() && !locked_)
        tree_->viewport()->update();
}

// The order matters. The editor goes while its cell still exists, the model gets its dataset and
// the columns are rebuilt before it reloads its rows and field positions, and the cursor is placed
// last, when rows and columns are final.
void GridView::reload() {
    dirty_ = false;
    hookFailed_ = false;
    discardEditor();
    model_->setDataset(dataset());
    const bool newColumns = config_.options.autoColumns && rebuildAutoColumns();
    if (detail_)
        detail_->regroup();
    childCounts_.clear();
    dropChildViews();
    // Taken before the model reloads, because a reset drops the current index. It is put back into
    // lastColumn_ just before syncToCursor, since the steps between may move the cursor and
    // overwrite that field.
    const int column = tree_->currentIndex().isValid() ? tree_->currentIndex().column() : lastColumn_;
    model_->reload();
    // Rows open before the columns are set: setting them lays the tree out, which would lay out
    // the closed rows first and the open ones again after.
    const std::set<int> open = openRecords_;
    expandRecords(std::vector<int>(open.begin(), open.end()));
    if (expandAllPending_)
        expandAll();
    measureNeededWidths();
    applyColumnSettings();
    if (newColumns)
        bestFit();
    lastColumn_ = column;
    syncToCursor();
}

// Does nothing while either hold remains: an endUpdate on a locked grid leaves dirty_ set, and
// unlocking then reloads.
void GridView::refreshIfDirty() {
    if (dirty_ && !isUpdating() && !locked_)
        reload();
}

// Tells whether the columns were replaced, so that reload runs bestFit just for new ones. A closed
// dataset keeps the columns it had.
bool GridView::rebuildAutoColumns() {
    const dataset::Dataset* data = dataset();
    if (!data || !data->isActive())
        return false;
    // Names and order both count: columns A, C, B for fields A, B, C are rebuilt. Comparing the
    // sizes first keeps the loop within the columns.
    bool same = int(config_.columns.size()) == data->fieldCount();
    for (int i = 0; same && i < data->fieldCount(); ++i)
        same = config_.columns[size_t(i)].field == data->field(i).name();
    if (same)
        return false;
    std::vector<GridColumn> columns;
    for (int i = 0; i < data->fieldCount(); ++i) {
        GridColumn column;
        column.name = data->field(i).name();
        column.caption = data->field(i).name();
        column.field = data->field(i).name();
        column.headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        if (dataset::isNumericType(data->field(i).type()))
            column.alignment = Qt::AlignRight | Qt::AlignVCenter;
        columns.push_back(column);
    }
    config_.columns = std::move(columns);
    config_.bands.clear();
    return true;
}

// Moves the tree's cursor to the dataset's current record, keeping the column where it can. When
// the cell is already current, nothing is scrolled or reported.
void GridView::syncToCursor() {
    const dataset::Dataset* data = dataset();
    if (!data || !data->isActive() || data->isEmpty() || isUpdating() || locked_)
        return;
    // A detail view holds a subset of the records, and the dataset may stand on one outside it;
    // the cursor then stays where it is.
    const int row = model_->rowOf(data->recNo() - 1);
    if (row < 0)
        return;
    const QModelIndex current = tree_->currentIndex();
    int column = current.isValid() && !model_->isDetailRow(current) ? current.column() : lastColumn_;
    // The remembered column may be hidden by now, or past the end after the columns were rebuilt;
    // starting from column 0 finds the first visible one.
    if (column <= 0 || column >= model_->columnCount() || tree_->isColumnHidden(column))
        column = tree_->neighbourCell(model_->index(row, 0), true).column();
    // With no visible column neighbourCell gives an invalid index, whose column is -1.
    if (column <= 0)
        column = 1;
    const QModelIndex target = model_->index(row, column);
    if (target == current)
        return;
    // setCurrentIndex calls onCurrentChanged before it returns, so the flag needs to be set just
    // around it.
    syncing_ = true;
    if (config_.options.multiSelect) // a cursor moved by code leaves the rows the user selected
        tree_->selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    else
        tree_->setCurrentIndex(target);
    syncing_ = false;
    tree_->scrollTo(target);
}

// Called for each move of the tree's cursor. Moves within a row only update lastColumn_; a move to
// another row takes the dataset along, unless the move came from the dataset.
void GridView::onCurrentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (!current.isValid() || model_->isDetailRow(current))
        return;
    lastColumn_ = current.column();
    if (previous.isValid() && previous.row() == current.row() && !model_->isDetailRow(previous))
        return;
    const int record = model_->recordAt(current.row());
    if (syncing_) {
        // Going back to a row that could not be left is no change for listeners, who were never
        // told of the attempted move.
        if (!reverting_)
            emit focusedRecordChanged(record);
        return;
    }
    // Done before setRecNo, while the dataset still stands on the row the edits belong to.
    flushEdits();
    dataset::Dataset* data = dataset();
    if (data && data->isActive() && record >= 0 && record != data->recNo() - 1) {
        // Leaving an edited row posts it; when that fails the focus goes back to the row.
        const bool moved = EventGuard::run([&] { data->setRecNo(record + 1); });
        // Success of the call is not enough: handlers may have moved the dataset elsewhere
        // meanwhile. The cursor then goes to wherever the dataset now stands, and the record asked
        // for is not announced.
        if (!moved || data->recNo() - 1 != record) {
            reverting_ = true;
            syncToCursor();
            reverting_ = false;
            return;
        }
    }
    emit focusedRecordChanged(record);
}

// With multiSelect the tree's own selection counts first; otherwise just the current row can be
// selected. Parents are compared too, because row numbers start again under each master.
bool GridView::rowSelected(const QModelIndex& index) const {
    if (config_.options.multiSelect && !model_->isDetailRow(index) &&
        tree_->selectionModel()->isRowSelected(index.row(), index.parent()))
        return true;
    const QModelIndex current = tree_->currentIndex();
    if (!current.isValid() || current.row() != index.row() || current.parent() != index.parent())
        return false;
    // Without keepSelection the row counts as selected while the focus is in the tree or in a
    // widget inside it, such as an open cell editor.
    return config_.options.keepSelection || tree_->hasFocus() ||
           tree_->isAncestorOf(QApplication::focusWidget());
}

// A failing custom draw is told once, after the paint, and not again until the next load:
// reporting from inside a paint would repaint the grid under the dialog, and fail again.
void GridView::reportLater(std::exception_ptr error) {
    if (hookFailed_)
        return;
    hookFailed_ = true;
    QMetaObject::invokeMethod(
        this, [error] { EventGuard::report(error); }, Qt::QueuedConnection);
}

// Calls may be nested; the outermost pair alone switches painting off and on.
void GridView::beginUpdate() {
    if (updateDepth_++ == 0)
        tree_->setUpdatesEnabled(false);
}

void GridView::endUpdate() {
    // A call without its beginUpdate is ignored. After two beginUpdate calls the first endUpdate
    // takes the depth from 2 to 1 and stops here.
    if (updateDepth_ == 0 || --updateDepth_ > 0)
        return;
    tree_->setUpdatesEnabled(true);
    // A reload also opens pending rows and places the cursor, so those steps are needed here only
    // when nothing changed.
    if (dirty_) {
        refreshIfDirty();
    } else {
        if (expandAllPending_)
            expandAll();
        syncToCursor();
    }
}

void GridView::setLocked(bool locked) {
    if (locked_ == locked)
        return;
    locked_ = locked;
    if (locked_) {
        discardEditor();
        // Painted at once: the load that follows keeps the event loop busy.
        tree_->viewport()->repaint();
        return;
    }
    // Unlocking reloads even if no signal came in the meantime. Inside a beginUpdate the reload
    // waits for the matching endUpdate.
    dirty_ = true;
    refreshIfDirty();
    tree_->viewport()->update();
}

QString GridView::loadingText() {
    return QStringLiteral("Carregando dados, aguarde...");
}

int GridView::rowCount() const {
    return model_->rows();
}

int GridView::recordAt(int row) const {
    return model_->recordAt(row);
}

int GridView::focusedRecord() const {
    const QModelIndex current = tree_->currentIndex();
    if (!current.isValid() || model_->isDetailRow(current))
        return -1;
    return model_->recordAt(current.row());
}

// Gives the records in the order the rows are shown, not the order they were picked. Without a
// multiple selection it is the focused record, and empty when there is none.
std::vector<int> GridView::selectedRecords() const {
    std::vector<int> records;
    if (config_.options.multiSelect) {
        // Asks for the cells of model column 1, the first data column, in rows that are selected
        // as a whole; Qt promises no order, hence the sort.
        QModelIndexList rows = tree_->selectionModel()->selectedRows(1);
        std::sort(rows.begin(), rows.end(),
                  [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
        for (const QModelIndex& row : rows) {
            if (!model_->isDetailRow(row) && !row.parent().isValid())
                records.push_back(model_->recordAt(row.row()));
        }
    }
    if (records.empty() && focusedRecord() >= 0)
        records.push_back(focusedRecord());
    return records;
}

// Runs without syncing_, so it acts like a move by the user: the dataset goes along, an edited row
// is posted first, and if that fails the cursor returns. A record the view does not show is
// ignored.
void GridView::setFocusedRecord(int record) {
    const int row = model_->rowOf(record);
    if (row < 0)
        return;
    const QModelIndex current = tree_->currentIndex();
    int column = current.isValid() && !model_->isDetailRow(current) ? current.column() : lastColumn_;
    if (column <= 0 || tree_->isColumnHidden(column))
        column = tree_->neighbourCell(model_->index(row, 0), true).column();
    tree_->setCurrentIndex(model_->index(row, qMax(1, column)));
}

int GridView::focusedColumn() const {
    const QModelIndex current = tree_->currentIndex();
    return current.isValid() && !model_->isDetailRow(current) ? GridModel::gridColumn(current) : -1;
}

void GridView::setFocusedColumn(int column) {
    if (column < 0 || column >= columnCount() || !config_.columns[size_t(column)].visible)
        return;
    const QModelIndex current = tree_->currentIndex();
    // Without a current cell the first row is used. In an empty grid the column is just remembered
    // for the next syncToCursor.
    const int row = current.isValid() && !model_->isDetailRow(current) ? current.row() : 0;
    if (row < model_->rows())
        tree_->setCurrentIndex(model_->cell(row, column));
    lastColumn_ = GridModel::modelColumn(column);
}

QVariant GridView::value(int record, int column) const {
    return model_->value(record, column);
}

QString GridView::displayText(int record, int column) const {
    return model_->displayText(record, column);
}

// A cell can be edited when grid and column both allow it, the column is bound to a field and the
// view shows the record. A locked grid refuses all cells.
bool GridView::isCellEditable(int record, int column) const {
    if (column < 0 || column >= columnCount() || locked_ || record < 0)
        return false;
    const GridColumn& def = config_.columns[size_t(column)];
    return config_.options.editing && def.editable && !def.readOnly && model_->fieldOf(column) != nullptr &&
           model_->rowOf(record) >= 0;
}

// The rectangle is in viewport coordinates, and empty for a record or column the view does not
// have.
QRect GridView::cellRect(int record, int column) const {
    const int row = model_->rowOf(record);
    if (row < 0 || column < 0 || column >= columnCount())
        return {};
    return tree_->visualRect(model_->cell(row, column));
}

QTreeView* GridView::treeView() const {
    return tree_;
}

QWidget* GridView::viewport() const {
    return tree_->viewport();
}

QHeaderView* GridView::header() const {
    return header_;
}

// A detail view asks for the size of its whole content instead of the layout's usual hint.
QSize GridView::sizeHint() const {
    if (childView_)
        return QSize(contentWidth(), preferredHeight());
    return QWidget::sizeHint();
}

} // namespace erp::ui
