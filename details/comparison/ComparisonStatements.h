#pragma once

#include <QStringList>

namespace erp::details {

// Pairs every item of the invoice with the items of the same material on the purchase orders
// the invoice delivers, and flags each value on which the two sides disagree: strict
// inequality, no tolerance, and a null on either side never flags. An order delivered by
// several invoices brings in the items of all of them; per material, the current invoice's
// own rows come first, so that they decide for its items, and another invoice's row decides
// only for an order item that the current invoice does not carry.
//
// The values compared are not always the ones the grids show: the invoice's quantity is the
// one converted to the order's unit (0 read as 1), its unit price is derived from the item's
// total, discount and converted quantity, its unit is the entry unit; the order's price is the
// updated one, converted by the order's price index when the invoice is in plain money.
//
// The columns after the flags only serve to explain a flag to the user.
inline const QStringList& divergenciaNotaXOcSql() {
    static const QStringList lines{
        QStringLiteral("SELECT tmp.*,"),
        QStringLiteral("       case when (quantidade_nota <> quantidade_oc) then 1 else 0 end divergencia_qtde,"),
        QStringLiteral("       case when (valor_nota <> valor_oc) then 1 else 0 end divergencia_valor,"),
        QStringLiteral("       case when (unidade_nota <> unidade_oc) then 1 else 0 end divergencia_unidade,"),
        QStringLiteral("       case when (valor_total_nota <> valor_total_oc) then 1 else 0 end divergencia_valor_total,"),
        QStringLiteral("       case when (frete_nota <> frete_oc) then 1 else 0 end divergencia_frete,"),
        QStringLiteral("       case when (acrescimos_nota <> acrescimos_oc) then 1 else 0 end divergencia_acrescimos,"),
        QStringLiteral("       case when (descontos_nota <> descontos_oc) then 1 else 0 end divergencia_descontos,"),
        QStringLiteral("       case when (valor_icms_st_nota <> valor_icms_st_oc) then 1 else 0 end divergencia_valor_icms_st,"),
        QStringLiteral("       case when (valor_ipi_nota <> valor_ipi_oc) then 1 else 0 end divergencia_valor_ipi"),
        QStringLiteral("  FROM ("),
        QStringLiteral("    SELECT ne.nota_entrada, ne.sequencial_nota_entrada, m.codigo_material,"),
        QStringLiteral("           oc.ano_ordem_compra, oc.numero_ordem_compra,"),
        QStringLiteral("           SUBSTR(M.nome,0,30) nome,"),
        QStringLiteral("           ROUND((IE.valor_total - ie.desconto_nota) / DECODE(IE.quantidade_conversao,0,1,IE.quantidade_conversao) ,2) valor_nota,"),
        QStringLiteral("           DECODE(IE.quantidade_conversao,0,1,IE.quantidade_conversao) quantidade_nota,"),
        QStringLiteral("           ie.unidade_entrada unidade_nota,"),
        QStringLiteral("           ie.valor_total valor_total_nota,"),
        QStringLiteral("           nvl(ie.valor_frete,0) frete_nota,"),
        QStringLiteral("           nvl(ie.acrescimo_nota,0) acrescimos_nota,"),
        QStringLiteral("           nvl(ie.desconto_nota,0) descontos_nota,"),
        QStringLiteral("           ie.valor_icms_st valor_icms_st_nota,"),
        QStringLiteral("           ie.valor_ipi valor_ipi_nota,"),
        QStringLiteral("           case when NE.CODIGO_INDICE = 1"),
        QStringLiteral("                then ROUND(VELDO_MAT.PKG_ORDEM_COMPRA.valor_unitario_atualizado(IC.ID_ITEM_COMPRA),2)"),
        QStringLiteral("                     * NVL(DECODE(ID.CODIGO_INDICE,1,1,VELDO_FIN.VALOR_INDICE(ID.CODIGO_INDICE, NE.DATA_EMISSAO)),1)"),
        QStringLiteral("                else ROUND(VELDO_MAT.PKG_ORDEM_COMPRA.valor_unitario_atualizado(IC.ID_ITEM_COMPRA),2)"),
        QStringLiteral("           end VALOR_OC,"),
        QStringLiteral("           IC.QUANTIDADE quantidade_oc,"),
        QStringLiteral("           ic.codigo_unidade_medida unidade_oc,"),
        QStringLiteral("           ic.valor_total valor_total_oc,"),
        QStringLiteral("           ic.frete frete_oc,"),
        QStringLiteral("           nvl(ic.acrescimo_valor,0) acrescimos_oc,"),
        QStringLiteral("           nvl(ic.desconto_valor,0) + nvl(ic.desconto_promocional,0) + nvl(ic.desconto_outros,0) descontos_oc,"),
        QStringLiteral("           ic.valor_icms_st valor_icms_st_oc,"),
        QStringLiteral("           ic.valor_ipi valor_ipi_oc,"),
        QStringLiteral("           ic.id_item_compra, ie.sequencial_item_entrada,"),
        QStringLiteral("           id.codigo_indice codigo_indice_oc, id.descricao descricao_indice_oc,"),
        QStringLiteral("           ie.quantidade quantidade_item_nota, ie.quantidade_conversao quantidade_conversao_nota,"),
        QStringLiteral("           ie.desconto_nota desconto_item_nota, ie.valor_frete frete_item_nota,"),
        QStringLiteral("           nvl(ic.desconto_promocional,0) + nvl(ic.desconto_outros,0) outros_descontos_oc,"),
        QStringLiteral("           VELDO_MAT.PKG_ORDEM_COMPRA.valor_unitario_atualizado(IC.ID_ITEM_COMPRA)"),
        QStringLiteral("             * case when NE.CODIGO_INDICE = 1"),
        QStringLiteral("                    then NVL(DECODE(ID.CODIGO_INDICE,1,1,VELDO_FIN.VALOR_INDICE(ID.CODIGO_INDICE, NE.DATA_EMISSAO)),1)"),
        QStringLiteral("                    else 1 end valor_atualizado_oc"),
        QStringLiteral("      FROM veldo_mat.ordem_compra_entregue e"),
        QStringLiteral("      JOIN veldo_mat.ordem_compra oc ON oc.numero_ordem_compra = e.numero_ordem_compra"),
        QStringLiteral("                                    AND oc.ano_ordem_compra = e.ano_ordem_compra"),
        QStringLiteral("      JOIN VELDO_FIN.INDICE ID ON id.codigo_indice = oc.codigo_indice"),
        QStringLiteral("      JOIN veldo_mat.item_compra ic ON ic.numero_ordem_compra = oc.numero_ordem_compra"),
        QStringLiteral("                                   AND ic.ano_ordem_compra = oc.ano_ordem_compra"),
        QStringLiteral("      JOIN veldo_mat.ordem_compra_entregue ec ON ec.numero_ordem_compra = oc.numero_ordem_compra"),
        QStringLiteral("                                             AND ec.ano_ordem_compra = oc.ano_ordem_compra"),
        QStringLiteral("      JOIN veldo_mat.nota_entrada ne ON ne.sequencial_nota_entrada = ec.sequencial_nota_entrada"),
        QStringLiteral("      JOIN veldo_mat.item_entrada ie ON ie.sequencial_nota_entrada = ne.sequencial_nota_entrada"),
        QStringLiteral("                                    AND ie.codigo_material = ic.codigo_material"),
        QStringLiteral("      JOIN veldo_mat.material m ON m.codigo_material = ie.codigo_material"),
        QStringLiteral("     WHERE e.sequencial_nota_entrada = :sequencial_nota_entrada"),
        QStringLiteral("  ) tmp"),
        QStringLiteral(" ORDER BY codigo_material,"),
        QStringLiteral("          case when sequencial_nota_entrada = :sequencial_nota_entrada then 0 else 1 end,"),
        QStringLiteral("          sequencial_nota_entrada, sequencial_item_entrada, id_item_compra"),
    };
    return lines;
}

} // namespace erp::details
