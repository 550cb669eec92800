// Package VELDO_MAT.PKG_ORDEM_COMPRA: purchase order prices as they stand today.

#include "erpdb/units/Packages.h"
#include "erpdb/units/PurchaseOrder.h"

namespace erp::erpdb::units {

namespace {

Result valorUnitarioAtualizado(CallContext& call, const Arguments& args) {
    const auto item = args.number(0, "item da ordem de compra");
    return item ? Result::of(updatedUnitPrice(call.db, *item)) : Result::null();
}

} // namespace

std::vector<UnitDefinition> pkgOrdemCompraUnits() {
    return {
        {{QStringLiteral("VELDO_MAT.PKG_ORDEM_COMPRA.VALOR_UNITARIO_ATUALIZADO"),
          UnitKind::Function,
          {QStringLiteral("ID_ITEM_COMPRA")}},
         valorUnitarioAtualizado},
    };
}

} // namespace erp::erpdb::units
