#include "ui/TabAccelerators.h"

#include <QEvent>
#include <QTabBar>
#include <QTabWidget>

namespace erp::ui {

namespace {

// The first control of the page that Tab could reach, in the focus chain's order.
QWidget* firstControl(QWidget* page) {
    for (QWidget* widget = page->nextInFocusChain(); widget && widget != page;
         widget = widget->nextInFocusChain()) {
        if (page->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) &&
            widget->isVisibleTo(page) && widget->isEnabled())
            return widget;
    }
    return nullptr;
}

class PageFocus : public QObject {
public:
    explicit PageFocus(QTabWidget* tabs) : QObject(tabs), tabs_(tabs) {
        tabs->tabBar()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Shortcut)
            return false;
        // The tab bar selects the tab first; then the page it shows takes the keyboard.
        static_cast<QObject*>(watched)->event(event);
        if (QWidget* page = tabs_->currentWidget()) {
            if (QWidget* control = firstControl(page))
                control->setFocus(Qt::ShortcutFocusReason);
        }
        return true;
    }

private:
    QTabWidget* tabs_;
};

} // namespace

void focusPagesOnAccelerators(QTabWidget* tabs) {
    new PageFocus(tabs);
}

} // namespace erp::ui
