#pragma once

class QTabWidget;

namespace erp::ui {

// A tab's accelerator (the "&x" of its caption) shows its page and takes the keyboard into it,
// to the page's first control, as a label's accelerator takes it to its buddy. Qt's own tab
// accelerator only selects the tab, and does nothing at all on the tab already shown.
void focusPagesOnAccelerators(QTabWidget* tabs);

} // namespace erp::ui
