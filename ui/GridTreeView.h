#pragma once

#include <QTreeView>

namespace erp::ui {

class GridView;

// The item view inside a GridView: cell-to-cell navigation with Enter and Tab, the row
// indicator and expand buttons in column 0, the loading text while the grid is locked, and
// the placement of detail views under their master rows.
class GridTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit GridTreeView(GridView& owner);

    // The next (or previous) visible cell, going on to the next row after a row's last cell;
    // invalid past the end.
    QModelIndex neighbourCell(const QModelIndex& from, bool forward) const;
    // Moves the focus to the neighbour cell, or forward to the next cell that can be edited
    // when there is one and `toEditableCell` asks for it; false when there is none.
    bool navigate(bool forward, bool editTarget, bool toEditableCell = false);
    // The open editor is being ended by Enter (not Tab): the move that follows looks for the
    // next cell that can be edited.
    void endingEditWithEnter() { endedByEnter_ = true; }
    void commitEditor(QWidget* editor) { commitData(editor); }
    void finishEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) { closeEditor(editor, hint); }
    void refreshGeometries() { updateGeometries(); }
    // Until the pending layout runs, expanding a row only notes it as expanded.
    void deferLayout() { scheduleDelayedItemsLayout(); }
    QRect visualRect(const QModelIndex& index) const override;
    void keyboardSearch(const QString&) override {} // typing does not jump to rows

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    // The detail views follow their rows: after every layout and every scroll.
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QModelIndex nextEditableCell(const QModelIndex& from) const;
    bool inIndicatorColumn(const QPoint& position) const;
    QRect expandButtonRect(const QModelIndex& index) const;

    GridView& owner_;
    QPersistentModelIndex pressed_;
    bool pressedWasCurrent_ = false;
    bool endedByEnter_ = false;
};

} // namespace erp::ui
