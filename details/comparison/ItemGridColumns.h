#pragma once

#include "details/comparison/ComparedItem.h"
#include "details/comparison/DivergenceComparison.h"

#include <optional>
#include <vector>

namespace erp::ui {
struct GridColumn;
}

namespace erp::details {

// How an item grid column shows its value.
enum class ItemColumnFormat { Text, Quantity, Money };

// One column of the two item grids, which show the same values side by side, left to right,
// each under its own names; and the comparison check that paints it.
struct ItemGridColumn {
    const char* caption;
    const char* order; // the order grid's column name
    const char* orderField;
    const char* invoice; // the invoice grid's column name
    const char* invoiceField;
    int width;
    ItemColumnFormat format;
    std::optional<Check> check; // none for "Código" and "Material"
};

inline constexpr ItemGridColumn kItemGridColumns[] = {
    {"Código", "view_ItensOCCODIGO_MATERIAL", "CODIGO_MATERIAL", "view_ItensEntradaCODIGO_MATERIAL",
     "CODIGO_MATERIAL", 55, ItemColumnFormat::Text, std::nullopt},
    {"Material", "view_ItensOCDESCRICAO_MATERIAL", "DESCRICAO_MATERIAL", "view_ItensEntradaNOME_MATERIAL",
     "NOME_MATERIAL", 200, ItemColumnFormat::Text, std::nullopt},
    {"Qtde", "view_ItensOCQUANTIDADE", "QUANTIDADE", "view_ItensEntradaQUANTIDADE_CONVERSAO", "QUANTIDADE",
     75, ItemColumnFormat::Quantity, Check::Qtde},
    {"Und", "view_ItensOCCODIGO_UNIDADE_MEDIDA", "CODIGO_UNIDADE_MEDIDA",
     "view_ItensEntradaCODIGO_UNIDADE_MEDIDA", "CODIGO_UNIDADE_MEDIDA", 35, ItemColumnFormat::Text,
     Check::Unidade},
    {"Unitário", "view_ItensOCVALOR_UNITARIO", "VALOR_UNITARIO", "view_ItensEntradaVALOR_UNITARIO_ITEM",
     "VALOR_UNITARIO", 70, ItemColumnFormat::Money, Check::Valor},
    {"Acrésc.", "view_ItensOCACRESCIMOS", "ACRESCIMOS", "view_ItensEntradaVALOR_ACRESCIMO", "ACRESCIMOS", 55,
     ItemColumnFormat::Money, Check::Acrescimos},
    {"Desconto", "view_ItensOCDESCONTOS", "DESCONTOS", "view_ItensEntradaVALOR_DESCONTO", "DESCONTOS", 60,
     ItemColumnFormat::Money, Check::Descontos},
    {"ST", "view_ItensOCVALOR_ICMS_ST", "VALOR_ICMS_ST", "view_ItensEntradaVALOR_ICMS_ST", "VALOR_ICMS_ST",
     55, ItemColumnFormat::Money, Check::IcmsSt},
    {"Frete", "view_ItensOCFRETE", "FRETE", "view_ItensEntradaFRETE", "FRETE", 55, ItemColumnFormat::Money,
     Check::Frete},
    {"IPI", "view_ItensOCVALOR_IPI", "VALOR_IPI", "view_ItensEntradaVALOR_IPI", "VALOR_IPI", 55,
     ItemColumnFormat::Money, Check::Ipi},
    {"Total", "view_ItensOCVALOR_TOTAL", "VALOR_TOTAL", "view_ItensEntradaVALOR_TOTAL", "VALOR_TOTAL", 80,
     ItemColumnFormat::Money, Check::ValorTotal},
};

// The columns of one item grid as the table gives them; the order grid adds its hidden keys.
std::vector<ui::GridColumn> itemGridColumns(ItemSide side);

} // namespace erp::details
