/*
 * Ties each state change to a constructor and its reversal to the destructor; the grid is not
 * owned and must outlive its guard.
 */
#include "ui/WidgetGuards.h"

#include "ui/GridView.h"

#include <QGuiApplication>

namespace erp::ui {

GridLoading::GridLoading(GridView* grid) : grid_(grid) {
    grid_->setLocked(true);
}
GridLoading::~GridLoading() {
    grid_->setLocked(false);
}

GridUpdate::GridUpdate(GridView* grid) : grid_(grid) {
    grid_->beginUpdate();
}
GridUpdate::~GridUpdate() {
    grid_->endUpdate();
}

// Qt stacks override cursors, so nested guards each undo their own.
WaitCursor::WaitCursor() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}
WaitCursor::~WaitCursor() {
    QGuiApplication::restoreOverrideCursor();
}

} // namespace erp::ui
