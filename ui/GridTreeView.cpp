/*
 * Handles the cell cursor, keyboard, mouse and column 0 painting of the tree inside a GridView.
 * Tab, Enter and the left and right arrows move through neighbourCell, which walks the visible
 * columns in visual order and wraps between master rows. Every change of the current index goes on
 * to the owner, which may move the dataset or put the index back, so code that sets the index must
 * compare it again afterwards. A press notes its cell for the release to decide whether to open an
 * editor. Layouts and scrolls end with the owner placing its detail views again.
 */
#include "ui/GridTreeView.h"

#include "ui/EventGuard.h"
#include "ui/GridModel.h"
#include "ui/GridView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <utility>

namespace erp::ui {

GridTreeView::GridTreeView(GridView& owner) : QTreeView(&owner), owner_(owner) {
    setSelectionMode(QAbstractItemView::NoSelection);
    // Makes Qt offer Tab to keyPressEvent before it moves the focus; a key left ignored there lets
    // the focus go on to another control.
    setTabKeyNavigation(true);
    // A double click is reported through dblClick, so it must not open or close the row as well.
    setExpandsOnDoubleClick(false);
    setItemsExpandable(true);
    setAllColumnsShowFocus(false);
    // Clicks are handled in mouseReleaseEvent: nothing is ever "selected" here (the grid paints
    // its own selection), so Qt's SelectedClicked would never fire.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

// Works with positions among the visible columns, not with column numbers, so columns the user has
// dragged elsewhere are walked as they are seen. With the columns shown in the order 1, 3, 2,
// going forward from column 2 takes position 2 to 3, which equals the count, so the result is
// column 1 of the next row. A detail row has no neighbours here.
QModelIndex GridTreeView::neighbourCell(const QModelIndex& from, bool forward) const {
    const GridModel& model = *owner_.model_;
    if (model.isDetailRow(from))
        return {};
    std::vector<int> columns; // visible data columns, left to right
    for (int visual = 0; visual < header()->count(); ++visual) {
        const int logical = header()->logicalIndex(visual);
        if (logical > 0 && !header()->isSectionHidden(logical))
            columns.push_back(logical);
    }
    if (columns.empty() || model.rows() == 0)
        return {};
    // Without a starting cell, forward gives the first cell of the grid and backward the last one.
    if (!from.isValid())
        return model.index(forward ? 0 : model.rows() - 1, forward ? columns.front() : columns.back());
    int position = -1;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] == from.column())
            position = int(i);
    }
    // A start in column 0 or in a hidden column stays on its own row: with four visible columns,
    // forward goes from -1 to 0 and backward from 4 to 3. Callers pass column 0 on purpose to get
    // the first visible cell of a row.
    if (position < 0)
        position = forward ? -1 : int(columns.size());
    int row = from.row();
    position += forward ? 1 : -1;
    if (position >= int(columns.size())) {
        position = 0;
        ++row;
    } else if (position < 0) {
        position = int(columns.size()) - 1;
        --row;
    }
    if (row < 0 || row >= model.rows())
        return {};
    return model.index(row, columns[size_t(position)]);
}

// The search starts after `from`, so that cell itself is not a candidate, and it runs through the
// following rows to the end of the grid. It ends because each step moves strictly forward. An
// invalid `from` starts it at the first cell.
QModelIndex GridTreeView::nextEditableCell(const QModelIndex& from) const {
    for (QModelIndex cell = neighbourCell(from, true); cell.isValid(); cell = neighbourCell(cell, true)) {
        if (owner_.isCellEditable(owner_.model_->recordAt(cell.row()), GridModel::gridColumn(cell)))
            return cell;
    }
    return {};
}

// `toEditableCell` counts only when going forward; when no later cell can be edited, the plain
// neighbour is taken instead. False means there was nowhere to go, which callers use to leave the
// key to others.
bool GridTreeView::navigate(bool forward, bool editTarget, bool toEditableCell) {
    QModelIndex target = toEditableCell && forward ? nextEditableCell(currentIndex()) : QModelIndex();
    if (!target.isValid())
        target = neighbourCell(currentIndex(), forward);
    if (!target.isValid())
        return false;
    // currentChanged runs inside this call, so the owner may already have tried to post the old
    // row and put the index back by the time it returns.
    setCurrentIndex(target);
    if (currentIndex() != target)
        return true; // the row could not be left: the key is used all the same
    scrollTo(target);
    const int record = owner_.model_->recordAt(target.row());
    if (editTarget && owner_.isCellEditable(record, GridModel::gridColumn(target)))
        edit(target);
    return true;
}

// A detail row has one cell that spans all data columns, so its rectangle is widened here. With a
// header 500 wide, a column 0 of 30 and a content width of 400, it becomes 470 wide; a content
// width of 600 would make it 600. Rows out of layout keep the invalid rectangle of the base class.
QRect GridTreeView::visualRect(const QModelIndex& index) const {
    QRect rect = QTreeView::visualRect(index);
    if (rect.isValid() && owner_.model_->isDetailRow(index)) {
        // The detail view starts right after the indicator and expand buttons of its master.
        const int left = header()->sectionViewportPosition(0) + header()->sectionSize(0);
        rect.setLeft(left);
        rect.setWidth(qMax(header()->length() - header()->sectionSize(0), owner_.contentWidth()));
    }
    return rect;
}

// Accepting or ignoring the event decides who gets the key: an ignored one goes on to the parent,
// or, for Tab, lets the focus leave the grid. Cases that break out of the switch get the usual
// tree handling.
void GridTreeView::keyPressEvent(QKeyEvent* event) {
    const GridOptions& options = owner_.config_.options;
    // Shift is left out of the test, because Shift+Tab must still count as a plain key.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (plain && options.tabMovesBetweenCells) {
            // Shift+Tab usually arrives as Backtab, but a Tab with Shift held means the same, so
            // both go backward.
            const bool forward = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
            event->setAccepted(navigate(forward, false));
        } else {
            event->ignore();
        }
        return;
    case Qt::Key_Enter:
    case Qt::Key_Return:
        // On the last cell navigate returns false, so Enter stays ignored and the parent can have
        // it. While an editor is open the key goes to the base class instead.
        if (plain && options.enterMovesToNextCell && state() != EditingState) {
            event->setAccepted(navigate(true, false));
            return;
        }
        break;
    case Qt::Key_Escape: {
        dataset::Dataset* data = owner_.dataset();
        // Escape undoes the edit of the whole row, not of one cell. With nothing being edited it
        // is ignored, so that a form can use it.
        if (data && data->isEditing() && options.editing) {
            EventGuard::run([&] { data->cancel(); });
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    default: {
        // Typed text starts an edit where it can; anywhere else the key belongs to the form.
        const bool typing =
            !event->text().isEmpty() && event->text().at(0).isPrint() &&
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // Characters such as +, - and *, with which QTreeView opens and closes rows, count as
        // typed text and do not reach the base class.
        if (typing) {
            event->setAccepted(edit(currentIndex(), AnyKeyPressed, event));
            return;
        }
        break;
    }
    }
    QTreeView::keyPressEvent(event);
}

// Covers the whole of column 0, the expand buttons included. The right edge is exclusive: a
// section at 0 that is 30 wide takes x from 0 to 29.
bool GridTreeView::inIndicatorColumn(const QPoint& position) const {
    if (header()->isSectionHidden(0))
        return false;
    const int left = header()->sectionViewportPosition(0);
    return position.x() >= left && position.x() < left + header()->sectionSize(0);
}

// Painting and hit testing share this rectangle, so the button reacts exactly where it is drawn.
// It is a centred square of at most 9 pixels: in an expander 16 wide and a row 20 high it sits 3
// pixels from the left and 5 from the top.
QRect GridTreeView::expandButtonRect(const QModelIndex& index) const {
    const QRect row = QTreeView::visualRect(index.siblingAtColumn(0));
    const int left = header()->sectionViewportPosition(0) + owner_.indicatorWidth();
    const int width = owner_.expanderWidth();
    const int side = qMin(9, width);
    return QRect(left + (width - side) / 2, row.top() + (row.height() - side) / 2, side, side);
}

// Presses on detail rows and in column 0 end here; if the base class saw them, it would move the
// current index to a detail row or to column 0, which holds no data.
void GridTreeView::mousePressEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    if (owner_.model_->isDetailRow(index)) {
        event->accept();
        return;
    }
    if (index.isValid() && inIndicatorColumn(position)) {
        const int record = owner_.model_->recordAt(index.row());
        if (event->button() == Qt::LeftButton && expandButtonRect(index).contains(position) &&
            owner_.hasChildren(record))
            owner_.setExpanded(record, !owner_.isExpanded(record));
        // A click in column 0 changes the row but keeps the cursor's column. Without a usable
        // current cell the first visible column is taken, and qMax covers a grid that shows none,
        // where the column is -1.
        int column = currentIndex().isValid() && !owner_.model_->isDetailRow(currentIndex())
                         ? currentIndex().column()
                         : neighbourCell({}, true).column();
        setCurrentIndex(owner_.model_->index(index.row(), qMax(1, column)));
        event->accept();
        return;
    }
    // Noted before the base class runs, since that moves the current index to the pressed cell;
    // afterwards a first click could not be told from a second one.
    pressed_ = index;
    pressedWasCurrent_ = index.isValid() && index == currentIndex();
    QTreeView::mousePressEvent(event);
}

// Opens an editor only when the press and the release hit the same cell and that cell is still the
// current one. If the owner could not leave the old row, the index has gone back there and the
// click edits nothing.
void GridTreeView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    if (owner_.model_->isDetailRow(index) || (index.isValid() && inIndicatorColumn(position))) {
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
    // A click edits an editable cell at once; a memo that cannot be changed opens to be read
    // when its cell was already the focused one.
    if (event->button() != Qt::LeftButton || !index.isValid() || index != pressed_ ||
        index != currentIndex() || state() == EditingState)
        return;
    const int record = owner_.model_->recordAt(index.row());
    const int column = GridModel::gridColumn(index);
    if (owner_.isCellEditable(record, column) || (pressedWasCurrent_ && (index.flags() & Qt::ItemIsEditable)))
        edit(index);
}

// Qt delivers the second press of a quick pair as this event, so swallowing it on the button
// leaves the row toggled once. The rest of column 0 and the empty space below the rows still emit
// dblClick.
void GridTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    if (owner_.model_->isDetailRow(index) ||
        (index.isValid() && inIndicatorColumn(position) && expandButtonRect(index).contains(position))) {
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
    emit owner_.dblClick();
}

// While the grid is locked the base class does not paint, so no row is read from the model in the
// middle of a load.
void GridTreeView::paintEvent(QPaintEvent* event) {
    if (!owner_.isLocked()) {
        QTreeView::paintEvent(event);
        return;
    }
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(viewport()->rect(), Qt::AlignCenter, GridView::loadingText());
}

bool GridTreeView::viewportEvent(QEvent* event) {
    // The base class goes first, so that the column layout and the detail views start from the new
    // viewport size.
    const bool handled = QTreeView::viewportEvent(event);
    if (event->type() == QEvent::Resize && owner_.config_.options.autoWidth)
        owner_.layoutColumns();
    // More of the grid in sight: open rows that came into it get their views.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        owner_.scheduleChildViews();
    return handled;
}

void GridTreeView::updateGeometries() {
    QTreeView::updateGeometries();
    owner_.positionChildViews();
}

void GridTreeView::scrollContentsBy(int dx, int dy) {
    QTreeView::scrollContentsBy(dx, dy);
    // A long jump repaints the viewport without scrolling it, which leaves its children behind.
    owner_.positionChildViews();
}

// Paints column 0 in two parts, the indicator and then the expander, either of which is skipped
// when its width is 0. Positions come from the header, so they follow horizontal scrolling.
void GridTreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
    const GridModel& model = *owner_.model_;
    const int left = header()->sectionViewportPosition(0);
    const int indicator = owner_.indicatorWidth();
    const int expander = owner_.expanderWidth();
    if (model.isDetailRow(index)) {
        painter->fillRect(rect, palette().color(QPalette::Base));
        painter->fillRect(QRect(left, rect.top(), indicator, rect.height()),
                          palette().color(QPalette::Button));
        return;
    }
    if (indicator > 0) {
        const QRect cell(left, rect.top(), indicator, rect.height());
        painter->fillRect(cell, palette().color(QPalette::Button));
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(cell.topRight(), cell.bottomRight());
        painter->drawLine(cell.bottomLeft(), cell.bottomRight());
        const QModelIndex current = currentIndex();
        // A detail row's number is counted under its master, so comparing it with master rows
        // could mark the wrong one.
        if (current.isValid() && !model.isDetailRow(current) && current.row() == index.row()) {
            const dataset::Dataset* data = owner_.dataset();
            const bool editing = data && data->isEditing();
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(palette().color(QPalette::ButtonText));
            const QPoint centre = cell.center();
            if (editing) {
                // A pencil-like mark tells that the row holds changes not yet posted.
                painter->drawRect(QRect(centre.x() - 1, centre.y() - 4, 3, 8));
            } else {
                QPainterPath arrow;
                arrow.moveTo(centre.x() - 2, centre.y() - 4);
                arrow.lineTo(centre.x() + 2, centre.y());
                arrow.lineTo(centre.x() - 2, centre.y() + 4);
                arrow.closeSubpath();
                painter->drawPath(arrow);
            }
            painter->restore();
        }
    }
    if (expander > 0) {
        const QRect cell(left + indicator, rect.top(), expander, rect.height());
        painter->fillRect(cell, palette().color(QPalette::Base));
        if (owner_.hasChildren(model.recordAt(index.row()))) {
            const QRect box = expandButtonRect(index);
            painter->save();
            painter->setPen(palette().color(QPalette::Dark));
            painter->setBrush(palette().color(QPalette::Base));
            // Qt draws an outline one pixel wider and higher than its rectangle: a box of 9 passed
            // as 8 covers exactly 9 pixels.
            painter->drawRect(box.adjusted(0, 0, -1, -1));
            painter->setPen(palette().color(QPalette::Text));
            const QPoint centre = box.center();
            painter->drawLine(centre.x() - 2, centre.y(), centre.x() + 2, centre.y());
            // The vertical stroke turns the minus of an open row into the plus of a closed one.
            if (!isExpanded(index))
                painter->drawLine(centre.x(), centre.y() - 2, centre.x(), centre.y() + 2);
            painter->restore();
        }
    }
}

void GridTreeView::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    const QString& entry = owner_.config_.options.keyboardEntryColumn;
    const Qt::FocusReason reason = event->reason();
    // The cursor jumps to the entry column only when the keyboard brought the focus; after a click
    // it must stay on the clicked cell.
    if (!entry.isEmpty() && state() != EditingState &&
        (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason))
        owner_.setFocusedColumn(owner_.findColumn(entry));
    // The owner's rowSelected depends on the focus, so all rows are drawn again when it comes or
    // goes.
    viewport()->update();
}

void GridTreeView::focusOutEvent(QFocusEvent* event) {
    QTreeView::focusOutEvent(event);
    viewport()->update();
}

void GridTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    // The row mark in column 0 has to leave the old row and appear on the new one, wherever in the
    // row the cursor is.
    if (previous.isValid() && previous.row() != current.row())
        viewport()->update();
    // The owner comes last because it may set another current index, which enters this method
    // again.
    owner_.onCurrentChanged(current, previous);
}

// For the next and previous hints the base class would pick the cell itself, so it gets NoHint and
// navigate makes the move. The Enter flag is cleared as it is read, or a later Tab would also skip
// to an editable cell.
void GridTreeView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem) {
        // The value is already written; what remains may show dialogs, so the editor goes first.
        const bool byEnter = std::exchange(endedByEnter_, false);
        QTreeView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        // A refused value keeps the user on its cell. Enter goes on to where the next value is
        // typed, which the handlers that just ran may have decided (a type that asks for a
        // justification opens its cell).
        if (owner_.flushEdits())
            navigate(hint == QAbstractItemDelegate::EditNextItem, true, byEnter);
        return;
    }
    // The owner needs the editor to find its cell, so it is called before the base class closes
    // it.
    if (hint == QAbstractItemDelegate::RevertModelCache)
        owner_.revertCell(editor);
    QTreeView::closeEditor(editor, hint);
}

// Returns the cell the base class should make current, kept on master rows.
QModelIndex GridTreeView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const GridModel& model = *owner_.model_;
    QModelIndex current = currentIndex();
    if (model.isDetailRow(current))
        current = current.parent();
    switch (action) {
    case MoveNext:
    case MovePrevious:
        return neighbourCell(current, action == MoveNext);
    case MoveLeft:
    case MoveRight: {
        const QModelIndex next = neighbourCell(current, action == MoveRight);
        // Left and right stop at the ends of a row: from the last column neighbourCell gives the
        // next row, whose number differs, so the current cell is returned.
        return next.isValid() && next.row() == current.row() ? next : current;
    }
    case MoveUp:
    case MoveDown: {
        // Arrows go from master row to master row; detail rows have views of their own.
        if (!current.isValid())
            return neighbourCell({}, true);
        const int row = current.row() + (action == MoveDown ? 1 : -1);
        return row >= 0 && row < model.rows() ? model.index(row, current.column()) : current;
    }
    default: {
        // Home, End and the page keys use the tree's own rules, which can land on a detail row or
        // in column 0; the result is brought back to the master row and to the cursor's column.
        QModelIndex next = QTreeView::moveCursor(action, modifiers);
        if (model.isDetailRow(next))
            next = next.parent();
        if (next.isValid() && next.column() == 0 && current.isValid())
            next = next.siblingAtColumn(current.column());
        return next;
    }
    }
}

} // namespace erp::ui
