#pragma once

namespace erp::dataset {
class Query;
}

namespace erp::details {

// Sets up a query of one occurrence's stored items (parameter id_nota_entrada_ocorrencia): the
// items' statement, written by key, every post written at once and read back; a write the
// database refuses, or one that changes no row, raises and stays pending, never counted as
// written. What the statement joins in from the divergence and the type is never written.
void configureStoredItems(dataset::Query& items);

} // namespace erp::details
