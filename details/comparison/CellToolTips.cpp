/*
 * Watches the grid's viewport for tool tip events, turns the mouse position into a record and
 * column, and shows what the supplied function returns for them.
 */
#include "details/comparison/CellToolTips.h"

#include "ui/GridModel.h"
#include "ui/GridView.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QTreeView>

namespace erp::details {

CellToolTips::CellToolTips(ui::GridView* grid, TextOf textOf)
    : QObject(grid), grid_(grid), textOf_(std::move(textOf)) {
    grid_->viewport()->installEventFilter(this);
}

QString CellToolTips::textAt(const QPoint& viewportPosition) const {
    const QModelIndex index = grid_->treeView()->indexAt(viewportPosition);
    const int column = ui::GridModel::gridColumn(index);
    const QVariant record = index.data(ui::GridModel::RecordRole);
    if (!index.isValid() || column < 0 || !record.isValid())
        return {};
    return textOf_(record.toInt(), column);
}

bool CellToolTips::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip || watched != grid_->viewport())
        return QObject::eventFilter(watched, event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = textAt(help->pos());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, grid_->viewport());
    // The event counts as handled even without text, so the view's own tool tip handling does not
    // run after it.
    return true;
}

} // namespace erp::details
