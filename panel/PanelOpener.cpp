#include "panel/PanelOpener.h"

#include "console/RConsoleDivergenciasCompras.h"
#include "panel/PainelFornecedores.h"

#include <memory>

namespace erp::panel {

namespace {

// Released (deleted once control is back in the event loop), never deleted here: the modal
// run ends from inside the panel's own handlers.
struct ReleaseForm {
    void operator()(TF_PainelFornecedores* form) const { form->release(); }
};

} // namespace

void openPanel(console::TF_RConsoleDivergenciasCompras& console) {
    std::unique_ptr<TF_PainelFornecedores, ReleaseForm> form(new TF_PainelFornecedores(console));
    form->showModal();
}

void installPanelOpener() {
    console::TF_RConsoleDivergenciasCompras::setPanelOpener(&openPanel);
}

} // namespace erp::panel
