#pragma once

#include "details/comparison/DivergenceComparison.h"

namespace erp::details {

// The two header comparisons: the fields' text forms are compared (two nulls agree, a null and a
// value differ). ValorTotal compares VALOR_TOTAL_OC with VALOR_TOTAL, PrazoPagamento
// compares PRAZO_PAGAMENTO_OC with DESCRICAO_CONDICAO_PAGAMENTO; the explanation names both texts.
enum class HeaderValue { ValorTotal, PrazoPagamento };
Verdict compareHeader(HeaderValue which, const QVariant& orderValue, const QVariant& invoiceValue);

} // namespace erp::details
