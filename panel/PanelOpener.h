#pragma once

namespace erp::console {
class TF_RConsoleDivergenciasCompras;
}

namespace erp::panel {

// Shows the supplier panel modally for the console and releases it once closed, however the
// modal run ended.
void openPanel(console::TF_RConsoleDivergenciasCompras& console);

// Makes the console's "&Painel" open the panel (the console knows nothing of it).
void installPanelOpener();

} // namespace erp::panel
