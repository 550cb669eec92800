// The grid's way out to a spreadsheet: a context-menu entry and Ctrl+E.
#include "ui/EventGuard.h"
#include "ui/GridExport.h"
#include "ui/GridTreeView.h"
#include "ui/GridView.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

namespace erp::ui {

void GridView::buildExportAction() {
    exportAction_ = new QAction(exportActionText(), this);
    exportAction_->setObjectName(QStringLiteral("actExportar"));
    exportAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // Bound to this grid's own cells: the grid of an expanded row has an action of its own,
    // and two live shortcuts on one key would cancel each other out.
    exportAction_->setShortcutContext(Qt::WidgetShortcut);
    tree_->addAction(exportAction_);
    connect(exportAction_, &QAction::triggered, this, guarded([this] { exportToSpreadsheet(); }));
}

void GridView::exportToSpreadsheet() {
    if (config_.options.exportable)
        exportGrid(*this);
}

void GridView::contextMenuEvent(QContextMenuEvent* event) {
    // A grid whose form brings a menu of its own lets the request go on to the form.
    if (!config_.options.exportable) {
        event->ignore();
        return;
    }
    QMenu menu(this);
    exportAction_->setEnabled(!locked_);
    menu.addAction(exportAction_);
    menu.exec(event->globalPos());
    exportAction_->setEnabled(true);
    event->accept();
}

} // namespace erp::ui
