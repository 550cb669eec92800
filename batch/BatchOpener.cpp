#include "batch/BatchOpener.h"

#include "batch/BatchResolveDialog.h"
#include "batch/DetailsResolution.h"
#include "console/RConsoleDivergenciasCompras.h"

#include <memory>

namespace erp::batch {

namespace {

// Released (deleted once control is back in the event loop), as the details form is.
struct ReleaseForm {
    void operator()(BatchResolveDialog* form) const { form->release(); }
};

} // namespace

void openBatchResolve(console::TF_RConsoleDivergenciasCompras& console,
                      const std::vector<double>& occurrences) {
    const ResolveOccurrence resolve = [&console](const PlannedOccurrence& planned) {
        return resolveThroughDetails(console.MainTable, console.dsMainTable, planned);
    };
    std::unique_ptr<BatchResolveDialog, ReleaseForm> dialog(
        new BatchResolveDialog(console.MainTable.connection(), occurrences, resolve));
    dialog->showModal();
}

} // namespace erp::batch
