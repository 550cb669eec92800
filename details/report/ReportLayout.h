#pragma once

#include "report/ReportModel.h"

namespace erp::details {

// The datasets the divergence report reads, one per pipeline.
struct RelatorioSources {
    const dataset::Dataset* ocorrencia = nullptr;  // the one occurrence item being archived
    const dataset::Dataset* cabecalho = nullptr;   // the console's current occurrence row
    const dataset::Dataset* itensCompra = nullptr; // every purchase-order item of the invoice
    const dataset::Dataset* itensNF = nullptr;     // every invoice item
};

// The one-item divergence report, A4 landscape: the title block with the logo (image
// "ppImage1", empty until the title band's handler fills it), the item's divergence, type and
// justification; then the purchase order ("subOC") and the invoice ("subNF") side by side, each
// with its header data and its item list. Every page shows "Página n de m" in its top right
// corner; the pages after the first start with a line naming the occurrence, the item, the
// order and the invoice, and the lists that go on there repeat their captions. Lengths in
// millimetres.
report::Report buildRelatorio(const RelatorioSources& sources);

} // namespace erp::details
