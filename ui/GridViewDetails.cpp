// The detail level: master rows with detail records expand to show them in a view of their own.
#include "ui/BandedHeader.h"
#include "ui/GridDetailLevel.h"
#include "ui/GridModel.h"
#include "ui/GridTreeView.h"
#include "ui/GridView.h"

namespace erp::ui {

GridView* GridView::addChildLevel(dataset::DataSource* detail, const QString& masterKeyField,
                                  const QString& detailKeyField) {
    auto* pattern = new GridView(this);
    pattern->hide();
    pattern->master_ = this;
    pattern->source_ = detail; // known to callers, never read by the hidden pattern itself
    detail_ = std::make_unique<GridDetailLevel>(pattern, detail, masterKeyField, detailKeyField);
    if (detail)
        connect(detail, &dataset::DataSource::dataChanged, this, &GridView::onDetailDataChanged);
    reload();
    return pattern;
}

GridView* GridView::childLevel() const {
    return detail_ ? detail_->pattern : nullptr;
}

void GridView::setChildLevelVisible(bool visible) {
    if (!detail_ || detail_->visible == visible)
        return;
    detail_->visible = visible;
    if (!visible)
        openRecords_.clear();
    reload();
}

bool GridView::isChildLevelVisible() const {
    return detail_ && detail_->visible;
}

std::vector<int> GridView::childRecords(int record) const {
    const dataset::Dataset* master = dataset();
    if (!detail_ || !master || !master->isActive() || record < 0 || record >= master->recordCount())
        return {};
    const dataset::Field* key = master->findField(detail_->masterKeyField);
    if (!key)
        return {};
    return detail_->recordsFor(master->valueAt(record, key->index()));
}

// Asked for every row, and for every cell of an open row's detail row, whenever the tree lays
// itself out: the answer is kept per record until the grid reloads or the row changes.
int GridView::childCount(int record) const {
    if (record < 0)
        return 0;
    if (size_t(record) >= childCounts_.size())
        childCounts_.resize(size_t(record) + 1, -1);
    int& known = childCounts_[size_t(record)];
    if (known < 0)
        known = int(childRecords(record).size());
    return known;
}

bool GridView::hasChildren(int record) const {
    return detail_ && detail_->visible && childCount(record) > 0;
}

bool GridView::isExpanded(int record) const {
    const int row = model_->rowOf(record);
    return row >= 0 && tree_->isExpanded(model_->index(row, 0));
}

void GridView::setExpanded(int record, bool expanded) {
    const int row = model_->rowOf(record);
    if (row < 0)
        return;
    const QModelIndex index = model_->index(row, 0);
    if (expanded && hasChildren(record))
        tree_->expand(index);
    else if (!expanded)
        tree_->collapse(index);
}

void GridView::expandAll() {
    // While the grid waits to be refreshed its rows are not the dataset's: they open then.
    if (isUpdating() || locked_) {
        expandAllPending_ = true;
        return;
    }
    expandAllPending_ = false;
    std::vector<int> records;
    for (int row = 0; row < model_->rows(); ++row)
        records.push_back(model_->recordAt(row));
    expandRecords(records);
}

// Opened one by one, every row would lay the whole tree out again. With a layout pending, the
// tree only notes each row as open and lays itself out once, when the rows' detail rows are
// made to span the grid.
void GridView::expandRecords(const std::vector<int>& records) {
    tree_->deferLayout();
    expandingMany_ = true;
    for (int record : records)
        setExpanded(record, true);
    expandingMany_ = false;
    const std::vector<QPersistentModelIndex> spans = std::move(pendingSpans_);
    pendingSpans_.clear();
    for (const QPersistentModelIndex& index : spans) {
        if (index.isValid())
            tree_->setFirstColumnSpanned(0, index, true);
    }
}

void GridView::collapseAll() {
    expandAllPending_ = false;
    for (int row = 0; row < model_->rows(); ++row)
        setExpanded(model_->recordAt(row), false);
}

GridView* GridView::childView(int record) const {
    const auto found = childViews_.find(record);
    if (found != childViews_.end())
        return found->second.data();
    // An open row out of sight has no view yet: asking for it makes it.
    return isExpanded(record) ? const_cast<GridView*>(this)->placeChildView(record) : nullptr;
}

void GridView::onDetailDataChanged() {
    // The detail set was read again: rows that were open stay open when they have details.
    if (isUpdating() || locked_) {
        dirty_ = true;
        return;
    }
    reload();
}

// An opened row gets the room of its detail records at once, and its view when it comes into
// sight: opening every row of a long grid builds only the views on screen.
void GridView::onExpanded(const QModelIndex& index) {
    if (model_->isDetailRow(index))
        return;
    const int record = model_->recordAt(index.row());
    const QModelIndex place = model_->index(0, 0, index);
    if (!place.isValid() || childViews_.count(record))
        return;
    openRecords_.insert(record);
    if (expandingMany_)
        pendingSpans_.emplace_back(index);
    else
        tree_->setFirstColumnSpanned(0, index, true);
    scheduleChildViews();
}

void GridView::scheduleChildViews() {
    if (childViewsScheduled_)
        return;
    childViewsScheduled_ = true;
    QMetaObject::invokeMethod(this, &GridView::placeVisibleChildViews, Qt::QueuedConnection);
}

void GridView::placeVisibleChildViews() {
    childViewsScheduled_ = false;
    if (!detail_ || !isVisible())
        return;
    // From the row at the top of the viewport down to its bottom: the rows in sight only.
    std::vector<int> inSight;
    const int bottom = tree_->viewport()->height();
    for (QModelIndex index = tree_->indexAt(QPoint(0, 0)); index.isValid();
         index = tree_->indexBelow(index)) {
        if (tree_->visualRect(index).top() >= bottom)
            break;
        if (!model_->isDetailRow(index))
            continue;
        const int record = model_->recordAt(index.parent().row());
        if (!childViews_.count(record) && openRecords_.count(record))
            inSight.push_back(record);
    }
    for (int record : inSight)
        placeChildView(record);
    // The views of the last reading that found no row in sight go now.
    releaseSpareChildViews();
}

// The view is a child of the viewport that the grid keeps over its detail row, not an index
// widget: the tree lays itself out again after every index widget, and once it has one it
// looks every cell up among its editors whenever it measures a row. The detail row already has
// the view's room (detailRowHeight), so placing a view moves nothing.
GridView* GridView::placeChildView(int record) {
    const int row = model_->rowOf(record);
    if (row < 0)
        return nullptr;
    const QModelIndex place = model_->index(0, 0, model_->index(row, 0));
    if (!place.isValid())
        return nullptr;
    GridView* view = createChildView(record);
    childViews_[record] = view;
    positionChildView(record, *view);
    return view;
}

void GridView::positionChildView(int record, GridView& view) {
    const int row = model_->rowOf(record);
    const QRect rect = row < 0 ? QRect() : tree_->visualRect(model_->index(0, 0, model_->index(row, 0)));
    if (!rect.isValid()) {
        view.hide();
        return;
    }
    // A view measured in another font (the grid's font changed since) takes its new height
    // before it is placed: a taller one would cover the row below.
    if (view.height() != view.preferredHeight())
        view.setFixedHeight(view.preferredHeight());
    view.setGeometry(rect.adjusted(0, 0, -1, -1));
    view.show();
    // A row measured before its view was made (in another font) gets the view's height.
    if (rect.height() != view.preferredHeight())
        tree_->deferLayout();
}

void GridView::positionChildViews() {
    for (auto& [record, view] : childViews_) {
        if (view)
            positionChildView(record, *view);
    }
}

// A view taken off its row: hidden, and deaf to the data it showed.
void GridView::unwireChildView(GridView& view) {
    if (view.source_)
        disconnect(view.source_, nullptr, &view, nullptr);
    view.source_ = nullptr;
    view.hide();
}

// The view goes as an index widget would: hidden at once, deleted when the event loop is back
// (it may be the one whose signal got here).
void GridView::releaseChildView(GridView* view) {
    if (!view)
        return;
    unwireChildView(*view);
    view->deleteLater();
}

void GridView::onCollapsed(const QModelIndex& index) {
    if (model_->isDetailRow(index))
        return;
    const int record = model_->recordAt(index.row());
    openRecords_.erase(record);
    const auto found = childViews_.find(record);
    if (found == childViews_.end())
        return;
    GridView* view = found->second;
    childViews_.erase(found);
    releaseChildView(view);
}

// A view the last reading left is shown with the new rows' records: building a grid costs
// more than reading one again.
GridView* GridView::createChildView(int record) {
    GridView* view = nullptr;
    while (!view && !spareChildViews_.empty()) {
        view = spareChildViews_.back();
        spareChildViews_.pop_back();
    }
    if (!view) {
        // Made in the viewport, so that it is measured in the font it will be drawn in.
        view = new GridView(tree_->viewport());
        view->becomeChildView(this);
    }
    view->showDetailRecords(childRecords(record));
    return view;
}

void GridView::becomeChildView(GridView* master) {
    master_ = master;
    childView_ = true;
    tree_->setFrameShape(QFrame::NoFrame);
    tree_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // What happens in a detail row's view is what happens in its level.
    GridView* level = master->detail_->pattern;
    connect(this, &GridView::dblClick, level, &GridView::dblClick);
    connect(this, &GridView::titleClicked, level, &GridView::titleClicked);
    connect(this, &GridView::buttonClicked, level, &GridView::buttonClicked);
    connect(this, &GridView::editValueChanged, level, &GridView::editValueChanged);
    connect(this, &GridView::focusedRecordChanged, level, &GridView::focusedRecordChanged);
}

void GridView::showDetailRecords(const std::vector<int>& records) {
    config_ = master_->detail_->pattern->config_;
    model_->setRecordSubset(records);
    setDataSource(master_->detail_->source); // a spare view has none: this reads the records
    setFixedHeight(preferredHeight());
}

// On a reload the views step aside, unwired from their data, for the rows of the new reading.
void GridView::dropChildViews() {
    for (auto& [record, view] : childViews_) {
        if (!view)
            continue;
        unwireChildView(*view);
        spareChildViews_.push_back(view);
    }
    childViews_.clear();
    if (!spareChildViews_.empty())
        scheduleChildViews(); // which lets go of those no row takes
}

void GridView::releaseSpareChildViews() {
    for (GridView* view : spareChildViews_)
        releaseChildView(view);
    spareChildViews_.clear();
}

void GridView::refreshChildViews() {
    if (!detail_)
        return;
    for (auto& [record, view] : childViews_) {
        if (!view)
            continue;
        const bool columnsChanged = view->config_.columns.size() != detail_->pattern->config_.columns.size();
        view->config_ = detail_->pattern->config_;
        if (columnsChanged)
            view->reload();
        else
            view->applyColumnSettings();
        view->setFixedHeight(view->preferredHeight());
        view->viewport()->update();
    }
    tree_->doItemsLayout();
}

int GridView::detailRowHeight(int masterRow) const {
    const int record = model_->recordAt(masterRow);
    // The view in place, if any; asking the room of a row never builds one.
    const auto placed = childViews_.find(record);
    if (placed != childViews_.end() && placed->second)
        return placed->second->preferredHeight();
    if (!detail_)
        return 0;
    const GridView& pattern = *detail_->pattern;
    const int headerHeight = pattern.config_.options.headerVisible ? pattern.header_->sizeHint().height() : 0;
    return headerHeight + childCount(record) * pattern.rowHeight();
}

} // namespace erp::ui
