/*
 * Supplies the SQL text of three of the details form's queries: order items, invoice items and
 * occurrence log. The form's constructor hands each list to its query, and reopen later sets the
 * parameter they share, sequencial_nota_entrada, from the console's current row before opening.
 * The two item statements give several matching amounts the same names and both sort by material.
 * Each list is built on the first call and shared as a constant from then on.
 */
#pragma once

#include <QStringList>

namespace erp::details {

// The items of every purchase order the invoice delivers, by material.
inline const QStringList& itensOCSql() {
    // An order is matched by number and year together, so order 15 of one year does not bring in
    // the items of order 15 of another. The three discounts are wrapped in nvl one by one because
    // in Oracle a sum with a null is null: 5 + null + null would lose the 5. The ICMS-ST and IPI
    // values are not wrapped and can come back null. As the joins are inner, an item whose
    // material is not in v_material is left out.
    static const QStringList lines{
        QStringLiteral("SELECT ic.ano_ordem_compra,"),
        QStringLiteral("       ic.numero_ordem_compra,"),
        QStringLiteral("       ic.codigo_material,"),
        QStringLiteral("       m.nome descricao_material,"),
        QStringLiteral("       ic.quantidade,"),
        QStringLiteral("       ic.valor_unitario,"),
        QStringLiteral("       ic.valor_total,"),
        QStringLiteral("       ic.frete,"),
        QStringLiteral("       ic.codigo_unidade_medida,"),
        QStringLiteral("       nvl(ic.acrescimo_valor,0) acrescimos,"),
        QStringLiteral("       nvl(ic.desconto_valor,0) + nvl(ic.desconto_promocional,0) + "
                       "nvl(ic.desconto_outros,0) descontos,"),
        QStringLiteral("       ic.valor_icms_st,"),
        QStringLiteral("       ic.valor_ipi"),
        QStringLiteral("  FROM veldo_mat.ordem_compra_entregue oc"),
        QStringLiteral("  JOIN veldo_mat.item_compra ic ON ic.numero_ordem_compra = oc.numero_ordem_compra"),
        QStringLiteral("                               AND ic.ano_ordem_compra = oc.ano_ordem_compra"),
        QStringLiteral("  JOIN veldo_mat.v_material m ON m.codigo_material = ic.codigo_material"),
        QStringLiteral(" WHERE oc.sequencial_nota_entrada = :sequencial_nota_entrada"),
        QStringLiteral(" ORDER BY ic.codigo_material"),
    };
    return lines;
}

// The invoice's items. The material's name is, first, the export description of the product
// shipped in a container on a return report of this invoice, then its invoicing description on
// such a report, and only then the material's own name.
inline const QStringList& itensEntradaSql() {
    // Each subquery has to yield one value at most, so ROWNUM = 1 keeps a single row; without it,
    // two matching report items would make the statement fail. There is no ordering inside, so
    // which of several matches supplies the name is not fixed. coalesce moves on both when a
    // subquery finds no row and when the description found is null: a product on a report but in
    // no container gets its invoicing description. The subqueries depend on the outer aliases
    // material and i.
    static const QStringList lines{
        QStringLiteral("SELECT material.codigo_material,"),
        QStringLiteral("       coalesce((SELECT pt.descricao_exportacao"),
        QStringLiteral("                   FROM veldo_mat.material m, veldo_ven.produto pt, "
                       "veldo_ven.boletim_ocorrencia_dev_item bodi,"),
        QStringLiteral(
            "                        veldo_ven.boletim_ocorrencia_dev bod, veldo_ven.container_produto ctnp"),
        QStringLiteral("                  WHERE bodi.sequencial_produto = pt.sequencial_produto"),
        QStringLiteral(
            "                    AND bodi.id_boletim_ocorrencia_dev = bod.id_boletim_ocorrencia_dev"),
        QStringLiteral("                    AND pt.codigo_material = m.codigo_material"),
        QStringLiteral("                    AND bodi.sequencial_pedido = ctnp.sequencial_pedido"),
        QStringLiteral("                    AND ctnp.sequencial_produto = pt.sequencial_produto"),
        QStringLiteral("                    AND m.codigo_material = material.codigo_material"),
        QStringLiteral("                    AND bod.sequencial_nota_entrada = i.sequencial_nota_entrada"),
        QStringLiteral("                    AND ROWNUM = 1),"),
        QStringLiteral("                (SELECT pt.descricao_faturamento"),
        QStringLiteral("                   FROM veldo_mat.material m, veldo_ven.produto pt, "
                       "veldo_ven.boletim_ocorrencia_dev_item bodi,"),
        QStringLiteral("                        veldo_ven.boletim_ocorrencia_dev bod"),
        QStringLiteral("                  WHERE bodi.sequencial_produto = pt.sequencial_produto"),
        QStringLiteral(
            "                    AND bodi.id_boletim_ocorrencia_dev = bod.id_boletim_ocorrencia_dev"),
        QStringLiteral("                    AND pt.codigo_material = m.codigo_material"),
        QStringLiteral("                    AND m.codigo_material = material.codigo_material"),
        QStringLiteral("                    AND bod.sequencial_nota_entrada = i.sequencial_nota_entrada"),
        QStringLiteral("                    AND ROWNUM = 1),"),
        QStringLiteral("                material.nome) nome_material,"),
        QStringLiteral("       i.quantidade,"),
        QStringLiteral("       i.valor_unitario,"),
        QStringLiteral("       i.valor_total,"),
        QStringLiteral("       nvl(i.valor_frete,0) frete,"),
        QStringLiteral("       i.codigo_unidade_medida,"),
        QStringLiteral("       nvl(i.acrescimo_nota,0) acrescimos,"),
        QStringLiteral("       nvl(i.desconto_nota,0) descontos,"),
        QStringLiteral("       i.valor_icms_st,"),
        QStringLiteral("       i.valor_ipi"),
        QStringLiteral("  FROM veldo_mat.item_entrada i"),
        QStringLiteral("  JOIN veldo_mat.material ON material.codigo_material = i.codigo_material"),
        QStringLiteral(
            "  LEFT JOIN veldo_mat.unidade_medida um ON um.codigo_unidade_medida = i.unidade_entrada"),
        QStringLiteral(" WHERE i.sequencial_nota_entrada = :sequencial_nota_entrada"),
        QStringLiteral(" ORDER BY i.codigo_material"),
    };
    return lines;
}

// The occurrence log of the invoice, every occurrence of it, newest first.
inline const QStringList& historicoSql() {
    // Filters by invoice and not by occurrence id. Sorting uses data alone, so entries with
    // exactly the same value come in no fixed order. The history grid has a column for each of the
    // nine fields, so one dropped here has to go there too.
    static const QStringList lines{
        QStringLiteral("select id_nota_entrada_ocorr_log,"),
        QStringLiteral("id_ocorrencias_compras,"),
        QStringLiteral("data,"),
        QStringLiteral("usuario,"),
        QStringLiteral("tipo_divergencia,"),
        QStringLiteral("operacao,"),
        QStringLiteral("id_nota_entrada_ocorrencia,"),
        QStringLiteral("nome_terminal,"),
        QStringLiteral("descricao"),
        QStringLiteral("from veldo_mat.nota_entrada_ocorr_log h"),
        QStringLiteral("where h.sequencial_nota_entrada = :sequencial_nota_entrada"),
        QStringLiteral("order by data DESC"),
    };
    return lines;
}

} // namespace erp::details
