// Bands, columns and their widths.
#include "ui/BandedHeader.h"
#include "ui/GridDetailLevel.h"
#include "ui/GridModel.h"
#include "ui/GridTreeView.h"
#include "ui/GridView.h"
#include "ui/TextWidths.h"

#include <cmath>

namespace erp::ui {

namespace {

constexpr int defaultColumnWidth = 64;

// Scales the widths so that they add up to `target`, keeping each at or above its minimum;
// rounding leftovers go to the last column that is not held at its minimum.
void distribute(std::vector<int>& widths, const std::vector<int>& minimums, int target) {
    const size_t n = widths.size();
    std::vector<bool> pinned(n, false);
    for (size_t pass = 0; pass <= n; ++pass) {
        double freeWidth = target;
        double freeSum = 0;
        for (size_t i = 0; i < n; ++i) {
            if (pinned[i])
                freeWidth -= minimums[i];
            else
                freeSum += widths[i];
        }
        if (freeSum <= 0)
            break;
        bool newlyPinned = false;
        for (size_t i = 0; i < n; ++i) {
            if (!pinned[i] && widths[i] * freeWidth / freeSum < minimums[i]) {
                pinned[i] = true;
                newlyPinned = true;
            }
        }
        if (newlyPinned)
            continue;
        int used = 0;
        int last = -1;
        for (size_t i = 0; i < n; ++i) {
            if (pinned[i]) {
                widths[i] = minimums[i];
            } else {
                widths[i] = int(std::floor(widths[i] * freeWidth / freeSum));
                last = int(i);
            }
            used += widths[i];
        }
        if (last >= 0 && used < target)
            widths[size_t(last)] += target - used;
        return;
    }
    // Every column is held at its minimum: the target cannot be met.
    for (size_t i = 0; i < n; ++i)
        widths[i] = pinned[i] ? minimums[i] : qMax(widths[i], minimums[i]);
}

} // namespace

void GridView::setBands(std::vector<GridBand> bands) {
    config_.bands = std::move(bands);
    configChanged(ConfigChange::Layout);
}

void GridView::setBandWidth(int band, int width) {
    if (band < 0 || band >= bandCount())
        return;
    config_.bands[size_t(band)].width = qMax(0, width);
    configChanged(ConfigChange::Layout);
}

int GridView::bandWidth(int band) const {
    int width = 0;
    for (int c = 0; c < columnCount(); ++c) {
        if (config_.columns[size_t(c)].band == band && config_.columns[size_t(c)].visible)
            width += header_->sectionSize(GridModel::modelColumn(c));
    }
    return width;
}

void GridView::setColumns(std::vector<GridColumn> columns) {
    config_.columns = std::move(columns);
    configChanged(ConfigChange::Columns);
}

int GridView::findColumn(const QString& name) const {
    for (int c = 0; c < columnCount(); ++c) {
        if (config_.columns[size_t(c)].name == name)
            return c;
    }
    return -1;
}

void GridView::setColumnVisible(int column, bool visible) {
    if (column < 0 || column >= columnCount())
        return;
    config_.columns[size_t(column)].visible = visible;
    configChanged(ConfigChange::Layout);
}

void GridView::setColumnCaption(int column, const QString& caption) {
    if (column < 0 || column >= columnCount())
        return;
    config_.columns[size_t(column)].caption = caption;
    configChanged(ConfigChange::Look);
}

void GridView::setColumnReadOnly(int column, bool readOnly) {
    if (column < 0 || column >= columnCount() || config_.columns[size_t(column)].readOnly == readOnly)
        return;
    config_.columns[size_t(column)].readOnly = readOnly;
    configChanged(ConfigChange::Look);
}

bool GridView::isColumnReadOnly(const QString& name) const {
    const int column = findColumn(name);
    return column >= 0 && config_.columns[size_t(column)].readOnly;
}

void GridView::setColumnWidth(int column, int width) {
    if (column < 0 || column >= columnCount())
        return;
    config_.columns[size_t(column)].width = qMax(0, width);
    const int band = config_.columns[size_t(column)].band;
    if (band >= 0 && band < bandCount())
        config_.bands[size_t(band)].width = 0;
    configChanged(ConfigChange::Layout);
}

int GridView::columnWidth(int column) const {
    if (column < 0 || column >= columnCount() || !config_.columns[size_t(column)].visible)
        return 0;
    return header_->sectionSize(GridModel::modelColumn(column));
}

void GridView::setOptions(const GridOptions& options) {
    if (!options.editing)
        discardEditor();
    const bool columnsChange = options.autoColumns != config_.options.autoColumns;
    config_.options = options;
    configChanged(columnsChange ? ConfigChange::Columns : ConfigChange::Layout);
}

void GridView::setEditing(bool editing) {
    if (config_.options.editing == editing)
        return;
    if (!editing)
        discardEditor();
    config_.options.editing = editing;
    configChanged(ConfigChange::Look);
}

void GridView::setEvenRowColor(const QColor& color) {
    config_.evenRowColor = color;
    configChanged(ConfigChange::Look);
}

void GridView::setOddRowColor(const QColor& color) {
    config_.oddRowColor = color;
    configChanged(ConfigChange::Look);
}

void GridView::setCustomDrawCell(CustomDrawCell hook) {
    config_.customDrawCell = std::move(hook);
    hookFailed_ = false;
    configChanged(ConfigChange::Look);
}

void GridView::configChanged(ConfigChange change) {
    if (change == ConfigChange::Columns)
        reload();
    else if (change == ConfigChange::Layout)
        applyColumnSettings();
    tree_->viewport()->update();
    header_->viewport()->update();
    if (master_ && !childView_)
        master_->refreshChildViews();
}

int GridView::indicatorWidth() const {
    return config_.options.rowIndicator ? 12 : 0;
}

int GridView::expanderWidth() const {
    return detail_ && detail_->visible ? 16 : 0;
}

int GridView::rowHeight() const {
    // Asked for every cell whenever the tree lays its rows out: measured again only when the
    // font changes (a font not changed compares equal at once, by its shared data).
    const QFont& font = tree_->font();
    if (rowHeight_ < 0 || font != rowHeightFont_) {
        rowHeightFont_ = font;
        rowHeight_ = QFontMetrics(font).height() + 6;
    }
    return rowHeight_;
}

void GridView::applyColumnSettings() {
    tree_->setHeaderHidden(!config_.options.headerVisible);
    header_->setSectionsClickable(true); // the tree turns it off with sorting, which is the caller's
    tree_->setAllColumnsShowFocus(config_.options.wholeRowSelection);
    tree_->setSelectionMode(config_.options.multiSelect ? QAbstractItemView::ExtendedSelection
                                                        : QAbstractItemView::NoSelection);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree_->setUniformRowHeights(!detail_);
    tree_->setVerticalScrollMode(detail_ ? QAbstractItemView::ScrollPerPixel
                                         : QAbstractItemView::ScrollPerItem);
    const int corner = indicatorWidth() + expanderWidth();
    // Hiding or showing a section resizes it, which is not the user sizing a column: the
    // column keeps its width and its band stays as wide as it was set.
    layingOut_ = true;
    if (header_->count() > 0) {
        tree_->setColumnHidden(0, corner == 0);
        header_->setSectionResizeMode(0, QHeaderView::Fixed);
    }
    tree_->setRootIsDecorated(corner > 0);
    tree_->setIndentation(corner);
    for (int c = 0; c < columnCount() && GridModel::modelColumn(c) < header_->count(); ++c)
        tree_->setColumnHidden(GridModel::modelColumn(c), !config_.columns[size_t(c)].visible);
    layingOut_ = false;
    layoutColumns();
    header_->updateGeometry();
    tree_->refreshGeometries();
}

void GridView::layoutColumns() {
    if (header_->count() != columnCount() + 1)
        return;
    layingOut_ = true;
    const int corner = indicatorWidth() + expanderWidth();
    if (corner > 0)
        header_->resizeSection(0, corner);

    std::vector<int> widths(config_.columns.size());
    std::vector<int> minimums(config_.columns.size());
    for (size_t c = 0; c < config_.columns.size(); ++c) {
        const GridColumn& column = config_.columns[c];
        minimums[c] = qMax(column.minWidth, c < neededWidths_.size() ? neededWidths_[c] : 0);
        widths[c] = qMax(column.width > 0 ? column.width : defaultColumnWidth, column.minWidth);
    }
    auto fit = [&](auto belongs, int target) {
        std::vector<size_t> members;
        for (size_t c = 0; c < config_.columns.size(); ++c) {
            if (config_.columns[c].visible && belongs(config_.columns[c]))
                members.push_back(c);
        }
        std::vector<int> w, m;
        for (size_t c : members) {
            w.push_back(widths[c]);
            m.push_back(minimums[c]);
        }
        distribute(w, m, target);
        for (size_t i = 0; i < members.size(); ++i)
            widths[members[i]] = w[i];
    };
    if (config_.options.autoWidth) {
        const int available = tree_->viewport()->width() - corner;
        if (available > 0)
            fit([](const GridColumn&) { return true; }, available);
    } else {
        for (int band = 0; band < bandCount(); ++band) {
            const int target = config_.bands[size_t(band)].width;
            if (target > 0)
                fit([band](const GridColumn& column) { return column.band == band; }, target);
        }
    }
    for (size_t c = 0; c < config_.columns.size(); ++c) {
        const int section = GridModel::modelColumn(int(c));
        header_->setSectionResizeMode(section, config_.columns[c].sizable && !config_.options.autoWidth
                                                   ? QHeaderView::Interactive
                                                   : QHeaderView::Fixed);
        header_->resizeSection(section, widths[c]);
    }
    layingOut_ = false;
}

void GridView::onSectionResized(int section, int, int newSize) {
    if (layingOut_ || section <= 0 || section > columnCount() || header_->isSectionHidden(section))
        return;
    // The user sized a column: it keeps that width and its band follows its columns.
    GridColumn& column = config_.columns[size_t(section - 1)];
    column.width = newSize;
    if (column.band >= 0 && column.band < bandCount())
        config_.bands[size_t(column.band)].width = 0;
    header_->viewport()->update();
    if (master_ && !childView_)
        master_->refreshChildViews();
}

int GridView::neededWidth(int c, TextWidths& cells) const {
    // Measuring text is slow: a large result is fitted to its first rows, which are the ones
    // the user sees when it opens. `cells` measures a text once, however many cells show it.
    constexpr int kRowsMeasured = 1000;
    const int rows = qMin(model_->rows(), kRowsMeasured);
    const GridColumn& column = config_.columns[size_t(c)];
    // The header draws its captions in its own font; a cell's text has 3 pixels of room on each
    // side and a grid line.
    int width = QFontMetrics(header_->font()).horizontalAdvance(column.caption) + 12;
    // A value like the row's above (the zeros of a column of charges) shows the same text.
    QVariant previous;
    for (int row = 0; row < rows; ++row) {
        const int record = model_->recordAt(row);
        const QVariant value = model_->value(record, c);
        if (row > 0 && value.metaType() == previous.metaType() && value == previous)
            continue;
        previous = value;
        QString text = model_->displayText(value, c);
        if (column.editor == EditorKind::Memo)
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        width = qMax(width, cells.width(text) + 10);
    }
    return width;
}

void GridView::measureNeededWidths() {
    neededWidths_.assign(config_.columns.size(), 0);
    TextWidths cells(tree_->font());
    for (int c = 0; c < columnCount(); ++c) {
        if (config_.columns[size_t(c)].keepsContentWidth)
            neededWidths_[size_t(c)] = neededWidth(c, cells);
    }
}

void GridView::bestFit() {
    TextWidths cells(tree_->font());
    for (int c = 0; c < columnCount(); ++c) {
        GridColumn& column = config_.columns[size_t(c)];
        if (!column.visible)
            continue;
        int width = neededWidth(c, cells);
        if (column.bestFitMaxWidth > 0)
            width = qMin(width, column.bestFitMaxWidth);
        column.width = qMax(width, column.minWidth);
    }
    for (GridBand& band : config_.bands)
        band.width = 0;
    configChanged(ConfigChange::Layout);
}

int GridView::contentWidth() const {
    int width = indicatorWidth() + expanderWidth();
    for (int c = 0; c < columnCount(); ++c)
        width += columnWidth(c);
    return width;
}

int GridView::preferredHeight() const {
    const int headerHeight = config_.options.headerVisible ? header_->sizeHint().height() : 0;
    return headerHeight + model_->rows() * rowHeight() + 2 * tree_->frameWidth();
}

} // namespace erp::ui
