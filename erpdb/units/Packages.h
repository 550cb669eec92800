#pragma once

// The units of each package, as the catalogue lists them and as they are installed.

#include "erpdb/units/TableFunction.h"
#include "erpdb/units/UnitSupport.h"

#include <vector>

namespace erp::erpdb::units {

struct UnitDefinition {
    StoredUnit unit;
    ScalarBody body = nullptr;                  // functions and procedures
    const TableFunctionLayout* table = nullptr; // pipelined functions
};

std::vector<UnitDefinition> veldoUnits();                   // VELDO.SET_NLS_PARAMETERS, VELDO.PKG_VELDO
std::vector<UnitDefinition> valorIndiceUnits();             // VELDO_FIN.VALOR_INDICE
std::vector<UnitDefinition> pkgOrdemCompraUnits();          // VELDO_MAT.PKG_ORDEM_COMPRA
std::vector<UnitDefinition> pkgNotaEntradaUnits();          // VELDO_MAT.PKG_NOTA_ENTRADA
std::vector<UnitDefinition> pkgNotaEntradaOcorrItemUnits(); // VELDO_MAT.PKG_NOTA_ENTRADA_OCORR_ITEM
std::vector<UnitDefinition> pkgProdutoUnits();              // VELDO_VEN.PKG_PRODUTO

} // namespace erp::erpdb::units
