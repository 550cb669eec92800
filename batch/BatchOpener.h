#pragma once

#include <vector>

namespace erp::console {
class TF_RConsoleDivergenciasCompras;
}

namespace erp::batch {

// Shows "Resolver Ocorrências Selecionadas" modally for `occurrences` of the console's list and
// releases it once it is closed; each occurrence is resolved through the details' resolve.
void openBatchResolve(console::TF_RConsoleDivergenciasCompras& console,
                      const std::vector<double>& occurrences);

} // namespace erp::batch
