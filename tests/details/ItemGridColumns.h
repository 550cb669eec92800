/*
 * Pairs each caption with the names of its columns in the order grid and the invoice grid, so one
 * walk over the table can check the same column on either side.
 */
#pragma once

// The columns of the two item grids that a comparison verdict can mark, by their captions.

namespace erp::test {

// The two names can differ beyond their prefix, as QUANTIDADE does against QUANTIDADE_CONVERSAO,
// so one can't be built from the other.
struct ItemGridColumn {
    const char* caption;
    const char* order;
    const char* invoice;
};

inline constexpr ItemGridColumn kItemGridColumns[] = {
    {"Código", "view_ItensOCCODIGO_MATERIAL", "view_ItensEntradaCODIGO_MATERIAL"},
    {"Material", "view_ItensOCDESCRICAO_MATERIAL", "view_ItensEntradaNOME_MATERIAL"},
    {"Qtde", "view_ItensOCQUANTIDADE", "view_ItensEntradaQUANTIDADE_CONVERSAO"},
    {"Und", "view_ItensOCCODIGO_UNIDADE_MEDIDA", "view_ItensEntradaCODIGO_UNIDADE_MEDIDA"},
    {"Unitário", "view_ItensOCVALOR_UNITARIO", "view_ItensEntradaVALOR_UNITARIO_ITEM"},
    {"Acrésc.", "view_ItensOCACRESCIMOS", "view_ItensEntradaVALOR_ACRESCIMO"},
    {"Desconto", "view_ItensOCDESCONTOS", "view_ItensEntradaVALOR_DESCONTO"},
    {"ST", "view_ItensOCVALOR_ICMS_ST", "view_ItensEntradaVALOR_ICMS_ST"},
    {"Frete", "view_ItensOCFRETE", "view_ItensEntradaFRETE"},
    {"IPI", "view_ItensOCVALOR_IPI", "view_ItensEntradaVALOR_IPI"},
    {"Total", "view_ItensOCVALOR_TOTAL", "view_ItensEntradaVALOR_TOTAL"},
};

} // namespace erp::test
