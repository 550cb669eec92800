#include "details/form/DetailsOpener.h"

#include "details/form/RConsoleDivergenciasComprasDetalhe.h"

#include <memory>

namespace erp::details {

namespace {

// The form is released (deleted once control is back in the event loop), never deleted here:
// the modal run may end from inside one of its own handlers.
struct ReleaseForm {
    void operator()(TF_RConsoleDivergenciasComprasDetalhe* form) const { form->release(); }
};

} // namespace

void openDetails(dataset::Query& occurrence, dataset::DataSource* occurrenceRow) {
    std::unique_ptr<TF_RConsoleDivergenciasComprasDetalhe, ReleaseForm> form(
        new TF_RConsoleDivergenciasComprasDetalhe(occurrence, occurrenceRow));
    F_RConsoleDivergenciasComprasDetalhe = form.get();
    form->showModal();
}

} // namespace erp::details
