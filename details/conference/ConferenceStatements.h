/*
 * Supplies the SQL for the conference tab as lists of text lines; each complete statement is built
 * on its first call, kept in a function-local static and handed out by const reference. The
 * helpers in conference_sql return fresh fragments by value, and the component statement strings
 * them together, in column order, into one large UNION ALL that an outer select then sums per
 * product. Those fragments only fit a query that gives the product table the alias pr, and some of
 * them also read the bind :p_sequencial_nota. Invoice, category and company keys stay as named
 * binds, to be set by the code that opens the query; just column names and the operation letter
 * are spliced in as text.
 */
#pragma once

#include <QStringList>

namespace erp::details {

// The divergences recorded for the invoice, in the database's order.
inline const QStringList& compraSql() {
    // Entries carry no blank at either end, so they must be joined with a line break or a space:
    // run together, SELECT and DESCRICAO would become one word. The alias matters to readers of
    // the result, which sees the description under the name OCORRENCIA. There is no ORDER BY, so
    // nothing may rely on the position of a row.
    static const QStringList lines{
        QStringLiteral("SELECT"),
        QStringLiteral("DESCRICAO OCORRENCIA,"),
        QStringLiteral("VALOR_A,"),
        QStringLiteral("VALOR_B,"),
        QStringLiteral("TIPO"),
        QStringLiteral("FROM VELDO_MAT.NOTA_ENTRADA_DIVERGENCIA"),
        QStringLiteral("WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
    };
    // The caller gets the shared list itself, not a copy. It stays valid for the rest of the
    // program, and code that needs a variant has to copy it first.
    return lines;
}

// The approval workflow of the invoice's divergences; the panel shows the first row.
inline const QStringList& workflowSql() {
    // The CASE turns the stored letter into its caption and returns it under the same name,
    // SITUACAO, so readers of the result compare with 'Aprovado', not with 'A'. A simple CASE
    // tests by equality, which NULL never meets; a row without a situation, or with a letter not
    // listed here, therefore reads 'Pendente'.
    static const QStringList lines{
        QStringLiteral("SELECT W.DATA,"),
        QStringLiteral("W.USUARIO,"),
        QStringLiteral("CASE SITUACAO"),
        QStringLiteral("WHEN 'R' THEN 'Reprovado'"),
        QStringLiteral("WHEN 'A' THEN 'Aprovado'"),
        QStringLiteral("WHEN 'V' THEN 'Vistado'"),
        QStringLiteral("ELSE 'Pendente'"),
        QStringLiteral("END SITUACAO,"),
        QStringLiteral("JUSTIFICATIVA"),
        QStringLiteral("FROM VELDO_MAT.APROVACAO_DIVERGENCIA_WORKFLOW W"),
        QStringLiteral("WHERE W.SEQUENCIAL_NOTA_ENTRADA =:SEQUENCIAL_NOTA_ENTRADA"),
    };
    return lines;
}

// The physical-reception conference: one row per material, as the database computes it, with
// the material's caption and the tolerance as the grid shows it ("    2,50%").
inline const QStringList& divergenciaRecepcaoFisicaSql() {
    // TOLERANCIA_DESC is built from the inside out. For 2.5, TO_CHAR gives 7 characters, '
    // 2.50', because Oracle keeps one place for the sign; REPLACE puts in the comma, the percent
    // sign makes 8, and LPAD fills up to 9. A null tolerance becomes 0,00%, while a value of 1000
    // or more does not fit '990.00' and comes out as # signs. PRODUTO is cut at 255 characters.
    // The bind here is P_SEQUENCIAL_NOTA_ENTRADA, whereas the component statement uses
    // P_SEQUENCIAL_NOTA, so each has to be set under its own name.
    static const QStringList lines{
        QStringLiteral("SELECT PPL.*,"),
        QStringLiteral("SUBSTR(PPL.CODIGO_MATERIAL||' - '||PPL.DESCRICAO_MATERIAL,1,255) PRODUTO,"),
        QStringLiteral("LPAD(REPLACE(TO_CHAR(NVL(PPL.TOLERANCIA, 0), '990.00'), '.', ',') ||'%', 9, ' ') "
                       "TOLERANCIA_DESC"),
        QStringLiteral(
            "FROM TABLE(VELDO_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA(:P_SEQUENCIAL_NOTA_ENTRADA)) PPL"),
        QStringLiteral("ORDER BY PPL.CODIGO_MATERIAL"),
    };
    return lines;
}

namespace conference_sql {

// The parent of a product pr: the largest material of a composition that has pr as component
// or as parent and is itself an item of the invoice.
inline QStringList parentOfPr() {
    // MAX does two jobs: it keeps the subquery to a single value when several compositions match,
    // and it yields NULL when none does, which the outer query later filters out. If pr is a
    // component of materials 100 and 200 and both are on the invoice, the parent is 200; if only
    // 100 is, it is 100. Without the EXISTS test a kit absent from the invoice could win and the
    // row would hang under a material the invoice does not have. A product with no composition row
    // on either side gets NULL, even when it is itself an invoice item.
    return {
        QStringLiteral("       (SELECT MAX(prc.codigo_material)"),
        QStringLiteral("          FROM veldo_ven.composicao c"),
        QStringLiteral(
            "          JOIN veldo_ven.produto prc ON prc.sequencial_produto = c.sequencial_produto"),
        QStringLiteral("         WHERE ((c.sequencial_produto_filho = pr.sequencial_produto)"),
        QStringLiteral("             OR (c.sequencial_produto = pr.sequencial_produto))"),
        QStringLiteral("           AND EXISTS (SELECT 1 FROM veldo_mat.item_entrada ie2"),
        QStringLiteral("                        WHERE ie2.codigo_material = prc.codigo_material"),
        QStringLiteral("                          AND ie2.sequencial_nota_entrada = :p_sequencial_nota)) "
                       "codigo_material_pai,"),
    };
}

// The pieces received of a product pr, `counted` being the quantity counted: the pieces of its
// components for a product received as a kit; one for a product whose shipped quantity is not
// counted; otherwise the quantity counted, or one when none was.
inline QStringList piecesOfPr(const QString& counted) {
    // The order of the cases decides. A kit whose components have quantities 2 and 3 gives 5 for
    // each received row, whatever was counted; a product with apuracao_quantidade_expedida 0 or
    // null gives 1 even if 12 were counted; otherwise 12 stays 12, and 0 or null becomes 1. A
    // single arg() call fills both %1 markers, and `counted` goes in as SQL text, so it has to be
    // a column of the branch, never a value. The product-reception branch spells out its own form
    // of this CASE, since there the kit total applies only when no origin product is given; a
    // change of rule concerns both places.
    return {
        QStringLiteral("       CASE WHEN pr.romaneio_composicao = 1"),
        QStringLiteral("            THEN (SELECT SUM(c.quantidade) FROM veldo_ven.composicao c"),
        QStringLiteral("                   WHERE c.sequencial_produto = pr.sequencial_produto)"),
        QStringLiteral("            WHEN nvl(pr.apuracao_quantidade_expedida, 0) = 0 THEN 1"),
        QStringLiteral("            ELSE decode(nvl(%1, 0), 0, 1, %1) END qtde_recepcao,").arg(counted),
    };
}

// Opens the select of a branch, so it has to come first. The text is also part of the outer GROUP
// BY: a branch that worded it differently would split one product into two component rows instead
// of adding its amounts to the same one.
inline QStringList productOfPr() {
    return {QStringLiteral("SELECT pr.codigo_material || ' - ' || pr.descricao produto,")};
}

// Goes right after codigo_material_pai. UNION ALL pairs columns by position, not by name, so both
// columns have to keep this place in each branch. The product-reception branch writes them itself,
// because there the code and the key of the origin product take precedence over those of pr when
// an origin is given.
inline QStringList materialOfPr() {
    return {
        QStringLiteral("       pr.codigo_material codigo_material,"),
        QStringLiteral("       pr.sequencial_produto sequencial_produto,"),
    };
}

// Stock adjustments of the invoice, `operation` 'E' (in) or 'S' (out), of a component of the
// kit that the invoice carries; they belong to the invoice item they name.
inline QStringList adjustmentBranch(const QString& operation) {
    // Decides which of the two adjustment columns receives the quantity; the other one is 0. The
    // comparison is exact: a letter other than "E" fills the outgoing column, while the WHERE
    // clause still filters on the letter as passed.
    const bool in = operation == QLatin1String("E");
    // The parent is not looked up through the composition here but read from the invoice item that
    // the adjustment names; if that item does not exist, the subquery gives NULL and the outer
    // query drops the row. The EXISTS test limits the branch to components: pr has to be a child
    // of the highest-coded kit that contains it and is on the invoice, so an adjustment of a
    // product that is no such component is not counted. That test also fails when pr is null,
    // which removes adjustments whose material has no product despite the LEFT JOIN.
    return productOfPr() +
           QStringList{
               QStringLiteral("       (SELECT nvl(p.codigo_material, m.codigo_material)"),
               QStringLiteral("          FROM veldo_mat.item_entrada i"),
               QStringLiteral("          JOIN veldo_mat.material m ON i.codigo_material = m.codigo_material"),
               QStringLiteral(
                   "          LEFT JOIN veldo_ven.produto p ON m.codigo_material = p.codigo_material"),
               QStringLiteral("         WHERE i.sequencial_item_entrada = cce.sequencial_item_entrada) "
                              "codigo_material_pai,"),
           } +
           materialOfPr() +
           QStringList{
               QStringLiteral("       0 peso_nota, 0 qtde_nota, 0 peso_recepcao, 0 qtde_recepcao,"),
               QStringLiteral("       0 peso_refaturamento, 0 qtde_refaturamento, 0 peso_complemento, 0 "
                              "qtde_complemento,"),
               QStringLiteral("       0 peso_devolucao, 0 qtde_devolucao,"),
               in ? QStringLiteral("       cce.quantidade qtde_ajuste_entrada, 0 qtde_ajuste_saida")
                  : QStringLiteral("       0 qtde_ajuste_entrada, cce.quantidade qtde_ajuste_saida"),
               QStringLiteral("  FROM veldo_mat.conta_corrente_estoque_ajuste cce"),
               QStringLiteral("  LEFT JOIN veldo_ven.produto pr ON cce.codigo_material = pr.codigo_material"),
               QStringLiteral(" WHERE cce.operacao = '%1'").arg(operation),
               QStringLiteral("   AND cce.sequencial_nota_entrada = :p_sequencial_nota"),
               QStringLiteral("   AND EXISTS (SELECT 1 FROM veldo_ven.composicao c"),
               QStringLiteral("                WHERE c.sequencial_produto_filho = pr.sequencial_produto"),
               QStringLiteral("                  AND c.sequencial_produto IN"),
               QStringLiteral(
                   "                      (SELECT pp.sequencial_produto FROM veldo_ven.produto pp"),
               QStringLiteral("                        WHERE pp.codigo_material ="),
               QStringLiteral("                              (SELECT MAX(prc.codigo_material)"),
               QStringLiteral("                                 FROM veldo_ven.composicao c2"),
               QStringLiteral("                                 JOIN veldo_ven.produto prc ON "
                              "prc.sequencial_produto = c2.sequencial_produto"),
               QStringLiteral("                                WHERE c2.sequencial_produto_filho = "
                              "pr.sequencial_produto"),
               QStringLiteral(
                   "                                  AND EXISTS (SELECT 1 FROM veldo_mat.item_entrada ie2"),
               QStringLiteral("                                               WHERE ie2.codigo_material = "
                              "prc.codigo_material"),
               QStringLiteral("                                                 AND "
                              "ie2.sequencial_nota_entrada = :p_sequencial_nota))))"),
           };
}

} // namespace conference_sql

// The component rows of the conference: what was received, re-invoiced, complemented,
// returned and adjusted of each product, under the material of the invoice item it belongs to
// (codigo_material_pai); rows whose invoice item cannot be found are left out. Eight branches,
// each headed by its name.
inline const QStringList& divergenciaRecepcaoFisicaDetSql() {
    using namespace conference_sql;
    // The lambda is called on the spot, so the list can be put together step by step and still end
    // up in a const static that is built once. The pieces are appended in the order of the final
    // SQL text; moving a statement moves its part of the query.
    static const QStringList lines = [] {
        // The outer select merges the branches: each one fills the columns it knows and puts 0 in
        // the rest, and the sums bring them together in one row per product and parent. A product
        // received in two rows of 10 and 15 and re-invoiced with 5 comes out once, with
        // peso_recepcao 25 and peso_refaturamento 5. All eight branches give 0 for peso_nota and
        // qtde_nota, so those two totals are 0 on component rows. The four blanks before the
        // product text indent it beneath its material.
        QStringList sql{
            QStringLiteral("SELECT '    ' || tmp.produto produto,"),
            QStringLiteral("       tmp.codigo_material_pai,"),
            QStringLiteral("       tmp.codigo_material,"),
            QStringLiteral("       SUM(tmp.peso_nota) peso_nota,"),
            QStringLiteral("       SUM(tmp.qtde_nota) qtde_nota,"),
            QStringLiteral("       SUM(tmp.peso_recepcao) peso_recepcao,"),
            QStringLiteral("       SUM(tmp.qtde_recepcao) qtde_recepcao,"),
            QStringLiteral("       SUM(tmp.peso_refaturamento) peso_refaturamento,"),
            QStringLiteral("       SUM(tmp.qtde_refaturamento) qtde_refaturamento,"),
            QStringLiteral("       SUM(tmp.peso_complemento) peso_complemento,"),
            QStringLiteral("       SUM(tmp.qtde_complemento) qtde_complemento,"),
            QStringLiteral("       SUM(tmp.peso_devolucao) peso_devolucao,"),
            QStringLiteral("       SUM(tmp.qtde_devolucao) qtde_devolucao,"),
            QStringLiteral("       SUM(tmp.qtde_ajuste_entrada) qtde_ajuste_entrada,"),
            QStringLiteral("       SUM(tmp.qtde_ajuste_saida) qtde_ajuste_saida"),
            QStringLiteral("  FROM ("),
        };

        // As the first branch, it has no UNION ALL before it, and its aliases become the column
        // names of tmp that the outer select uses; renaming one here breaks the statement even if
        // the other branches keep the old name. piecesOfPr brings its own qtde_recepcao alias and
        // trailing comma, so it has to stay between the weight and the zero columns. A row with
        // peso 20 and quantidade 0, for a counted product that is no kit, gives 20 in weight and 1
        // piece. Materials without a product pass the LEFT JOIN but get no parent, so they drop
        // out later.
        sql << QStringLiteral("/* Itens Recepção Física Material */") << productOfPr() << parentOfPr()
            << materialOfPr() << QStringLiteral("       0 peso_nota, 0 qtde_nota,")
            << QStringLiteral("       i.peso peso_recepcao,") << piecesOfPr(QStringLiteral("i.quantidade"))
            << QStringList{
                   QStringLiteral("       0 peso_refaturamento, 0 qtde_refaturamento, 0 peso_complemento, 0 "
                                  "qtde_complemento,"),
                   QStringLiteral("       0 peso_devolucao, 0 qtde_devolucao, 0 qtde_ajuste_entrada, 0 "
                                  "qtde_ajuste_saida"),
                   QStringLiteral("  FROM veldo_ven.item_recepcao_material i"),
                   QStringLiteral("  JOIN veldo_ven.recepcao_produto r ON i.id_recepcao_produto = "
                                  "r.id_recepcao_produto"),
                   QStringLiteral(
                       "  JOIN veldo_mat.nota_entrada n ON n.nota_entrada = r.numero_nota_entrada"),
                   QStringLiteral("                               AND n.serie = r.serie"),
                   QStringLiteral(
                       "  LEFT JOIN veldo_ven.produto pr ON i.codigo_material = pr.codigo_material"),
                   QStringLiteral(" WHERE n.sequencial_nota_entrada = :p_sequencial_nota"),
               };

        // A product received in place of another (its origin) is listed under the origin's
        // material, with its own code and description as its text.
        sql << QStringLiteral("UNION ALL") << QStringLiteral("/* Itens Recepção Física Produto */")
            << productOfPr()
            << QStringList{
                   QStringLiteral(
                       "       CASE WHEN nvl(i.sequencial_produto_origem,0) = 0 THEN pr.codigo_material"),
                   QStringLiteral("       ELSE coalesce((SELECT MAX(PRC.CODIGO_MATERIAL)"),
                   QStringLiteral("                        FROM VELDO_VEN.COMPOSICAO C"),
                   QStringLiteral("                        JOIN VELDO_VEN.PRODUTO PRC ON "
                                  "PRC.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO"),
                   QStringLiteral(
                       "                       WHERE C.SEQUENCIAL_PRODUTO_FILHO =  PR.SEQUENCIAL_PRODUTO"),
                   QStringLiteral(
                       "                         AND EXISTS (SELECT 1 FROM veldo_mat.item_entrada ie2"),
                   QStringLiteral("                                      WHERE ie2.codigo_material = "
                                  "PRC.CODIGO_MATERIAL"),
                   QStringLiteral("                                        AND ie2.sequencial_nota_entrada = "
                                  ":p_sequencial_nota)),"),
                   QStringLiteral("                     (SELECT ppl.codigo_material_principal"),
                   QStringLiteral(
                       "                        FROM veldo_mat.item_entrada ie3, veldo_ven.produto p,"),
                   QStringLiteral("                             "
                                  "TABLE(veldo_ven.pkg_produto.ppl_composicao(p.sequencial_produto,"),
                   QStringLiteral("                                                      "
                                  "ie3.codigo_almoxarifado, 0)) ppl"),
                   QStringLiteral("                       WHERE p.codigo_material = ie3.codigo_material"),
                   QStringLiteral(
                       "                         AND ie3.sequencial_nota_entrada = :p_sequencial_nota"),
                   QStringLiteral(
                       "                         AND ppl.sequencial_produto = pr.sequencial_produto"),
                   QStringLiteral(
                       "                         AND EXISTS (SELECT 1 FROM veldo_mat.item_entrada ie4"),
                   QStringLiteral("                                      WHERE ie4.codigo_material = "
                                  "ppl.codigo_material_principal"),
                   QStringLiteral("                                        AND ie4.sequencial_nota_entrada = "
                                  ":p_sequencial_nota)"),
                   QStringLiteral("                         AND ROWNUM = 1),"),
                   QStringLiteral("                     pr.codigo_material)"),
                   QStringLiteral("       END codigo_material_pai,"),
                   QStringLiteral("       nvl(pr2.codigo_material , pr.codigo_material) codigo_material,"),
                   QStringLiteral(
                       "       nvl(pr2.sequencial_produto,pr.sequencial_produto ) sequencial_produto,"),
                   QStringLiteral("       0 peso_nota, 0 qtde_nota,"),
                   QStringLiteral("       i.peso peso_recepcao,"),
                   QStringLiteral("       CASE WHEN (pr.romaneio_composicao =  1) and ( "
                                  "i.sequencial_produto_origem is null )"),
                   QStringLiteral("            THEN (SELECT SUM(c.quantidade) FROM veldo_ven.composicao c"),
                   QStringLiteral("                   WHERE c.sequencial_produto = pr.sequencial_produto)"),
                   QStringLiteral("            WHEN nvl(pr.apuracao_quantidade_expedida, 0) = 0 THEN 1"),
                   QStringLiteral("            ELSE decode(nvl(i.quantidade, 0), 0, 1, i.quantidade) END "
                                  "qtde_recepcao,"),
                   QStringLiteral("       0 peso_refaturamento, 0 qtde_refaturamento, 0 peso_complemento, 0 "
                                  "qtde_complemento,"),
                   QStringLiteral("       0 peso_devolucao, 0 qtde_devolucao, 0 qtde_ajuste_entrada, 0 "
                                  "qtde_ajuste_saida"),
                   QStringLiteral("  FROM veldo_ven.item_recepcao_produto i"),
                   QStringLiteral("  JOIN veldo_ven.recepcao_produto r ON i.id_recepcao_produto = "
                                  "r.id_recepcao_produto"),
                   QStringLiteral(
                       "  JOIN veldo_mat.nota_entrada n ON n.nota_entrada = r.numero_nota_entrada"),
                   QStringLiteral("                               AND n.serie = r.serie"),
                   QStringLiteral(
                       "  JOIN veldo_mat.fornecedor f ON n.codigo_fornecedor = f.codigo_fornecedor"),
                   QStringLiteral("                             AND f.id_entidade = r.id_entidade"),
                   QStringLiteral(
                       "  JOIN veldo_ven.produto pr ON i.sequencial_produto = pr.sequencial_produto"),
                   QStringLiteral("  LEFT JOIN veldo_ven.produto pr2 ON i.sequencial_produto_origem = "
                                  "pr2.sequencial_produto"),
                   QStringLiteral(" WHERE n.sequencial_nota_entrada = :p_sequencial_nota"),
               };

        // The weight depends on the unit of the order item. With tipo_unidade_medida 'P' the
        // quantity already is the weight; with a product unit of KG it is multiplied by the net
        // weight; otherwise that product is also divided by the packaging quantity. For quantity
        // 4, net weight 12 and packaging 6 the results are 4, 48 and 8. Only the last case
        // divides, so quantidade_embalagem must not be 0 there. Pieces are the shipped quantity,
        // with 0 and null both read as 1. Both bulletin flags are compared with fixed values, so a
        // null flag excludes the bulletin.
        sql << QStringLiteral("UNION ALL") << QStringLiteral("/* Itens BO Refaturamento */") << productOfPr()
            << parentOfPr() << materialOfPr()
            << QStringList{
                   QStringLiteral("       0 peso_nota, 0 qtde_nota, 0 peso_recepcao, 0 qtde_recepcao,"),
                   QStringLiteral("       CASE WHEN it.tipo_unidade_medida = 'P' THEN it.quantidade"),
                   QStringLiteral(
                       "            WHEN nvl(pr.codigo_unidade_peso, pr.codigo_unidade_medida) = 'KG'"),
                   QStringLiteral("            THEN pr.peso_liquido * it.quantidade"),
                   QStringLiteral(
                       "            ELSE pr.peso_liquido * it.quantidade / pr.quantidade_embalagem"),
                   QStringLiteral("       END peso_refaturamento,"),
                   QStringLiteral(
                       "       decode(nvl(it.quantidade_expedido, 1), 0, 1, nvl(it.quantidade_expedido, 1))"),
                   QStringLiteral("           qtde_refaturamento,"),
                   QStringLiteral("       0 peso_complemento, 0 qtde_complemento,"),
                   QStringLiteral("       0 peso_devolucao, 0 qtde_devolucao, 0 qtde_ajuste_entrada, 0 "
                                  "qtde_ajuste_saida"),
                   QStringLiteral("  FROM veldo_ven.boletim_ocorrencia_dev bo"),
                   QStringLiteral("  JOIN veldo_ven.boletim_pedido_refaturado bpr"),
                   QStringLiteral("    ON bpr.id_boletim_ocorrencia_dev = bo.id_boletim_ocorrencia_dev"),
                   QStringLiteral(
                       "  JOIN veldo_ven.item_pedido it ON it.sequencial_pedido = bpr.sequencial_pedido"),
                   QStringLiteral(
                       "  JOIN veldo_ven.produto pr ON pr.sequencial_produto = it.sequencial_produto"),
                   QStringLiteral(" WHERE bo.refaturamento = 1"),
                   QStringLiteral("   AND bo.recepcao_fisica = 0"),
                   QStringLiteral("   AND bo.sequencial_nota_entrada = :p_sequencial_nota"),
               };

        // Two products meet in this branch: pr is the one received in the return lot (ild), while
        // the parent comes from the bulletin item (bi) the lot row refers to. If the item is
        // product 500 and the lot brought 510, then 510 is listed under 500, provided 500 is on
        // the invoice; if it is not, the parent is NULL and the row is dropped. That is why
        // parentOfPr, which starts from pr, is not used. Each lot row adds its own weight and
        // pieces, and the outer sum gathers several lots of the same product.
        sql << QStringLiteral("UNION ALL") << QStringLiteral("/* Itens Recepção Física BO */") << productOfPr()
            << QStringList{
                   QStringLiteral("       (SELECT MAX(p.codigo_material)"),
                   QStringLiteral("          FROM veldo_ven.produto p"),
                   QStringLiteral("         WHERE bi.sequencial_produto = p.sequencial_produto"),
                   QStringLiteral("           AND EXISTS (SELECT 1 FROM veldo_mat.item_entrada ie2"),
                   QStringLiteral("                        WHERE ie2.codigo_material = p.codigo_material"),
                   QStringLiteral("                          AND ie2.sequencial_nota_entrada = :p_sequencial_nota))"),
                   QStringLiteral("           codigo_material_pai,"),
               }
            << materialOfPr() << QStringLiteral("       0 peso_nota, 0 qtde_nota,")
            << QStringLiteral("       ild.peso peso_recepcao,") << piecesOfPr(QStringLiteral("ild.quantidade"))
            << QStringList{
                   QStringLiteral("       0 peso_refaturamento, 0 qtde_refaturamento, 0 peso_complemento, 0 qtde_complemento,"),
                   QStringLiteral("       0 peso_devolucao, 0 qtde_devolucao, 0 qtde_ajuste_entrada, 0 qtde_ajuste_saida"),
                   QStringLiteral("  FROM veldo_ven.boletim_ocorrencia_dev bo"),
                   QStringLiteral("  JOIN veldo_ven.boletim_ocorrencia_dev_item bi"),
                   QStringLiteral("    ON bi.id_boletim_ocorrencia_dev = bo.id_boletim_ocorrencia_dev"),
                   QStringLiteral("  JOIN veldo_ven.item_lote_devolucao ild"),
                   QStringLiteral("    ON ild.id_boletim_ocorrencia_dev_item = bi.id_boletim_ocorrencia_dev_item"),
                   QStringLiteral("  JOIN veldo_ven.produto pr ON pr.sequencial_produto = ild.sequencial_produto"),
                   QStringLiteral(" WHERE bo.sequencial_nota_entrada = :p_sequencial_nota"),
               };

        // Closed complementary invoices of the same partner: the supplier, or the customer for
        // a return category.
        sql << QStringLiteral("UNION ALL") << QStringLiteral("/* Itens Nota Complemento */") << productOfPr()
            << parentOfPr() << materialOfPr()
            << QStringList{
                   QStringLiteral("       0 peso_nota, 0 qtde_nota, 0 peso_recepcao, 0 qtde_recepcao,"),
                   QStringLiteral("       0 peso_refaturamento, 0 qtde_refaturamento,"),
                   QStringLiteral("       (nvl(ie.quantidade, 0)) peso_complemento,"),
                   QStringLiteral("       ie.quantidade_caixa qtde_complemento,"),
                   QStringLiteral("       0 peso_devolucao, 0 qtde_devolucao, 0 qtde_ajuste_entrada, 0 "
                                  "qtde_ajuste_saida"),
                   QStringLiteral("  FROM veldo_mat.nota_entrada ne"),
                   QStringLiteral("  JOIN veldo_mat.categoria_nota_entrada c"),
                   QStringLiteral("    ON c.sequencial_categoria_entrada = ne.sequencial_categoria_entrada"),
                   QStringLiteral("  JOIN veldo_mat.nota_entrada ne_complemento ON ne.nota_entrada = "
                                  "ne_complemento.nota_complemento"),
                   QStringLiteral("                                            AND ne.serie = "
                                  "ne_complemento.serie_complemento"),
                   QStringLiteral("  JOIN veldo_mat.item_entrada ie"),
                   QStringLiteral(
                       "    ON ie.sequencial_nota_entrada = ne_complemento.sequencial_nota_entrada"),
                   QStringLiteral(
                       "  LEFT JOIN veldo_ven.produto pr ON ie.codigo_material = pr.codigo_material"),
                   QStringLiteral(" WHERE ne.sequencial_nota_entrada = :p_sequencial_nota"),
                   QStringLiteral("   AND ne_complemento.situacao = 'F'"),
                   QStringLiteral("   AND decode(c.devolucao, 0, ne.codigo_fornecedor, ne.codigo_cliente) ="),
                   QStringLiteral("       decode(c.devolucao, 0, ne_complemento.codigo_fornecedor, "
                                  "ne_complemento.codigo_cliente)"),
               };

        // Return invoices of this entry whose outgoing invoice has been issued.
        sql << QStringLiteral("UNION ALL") << QStringLiteral("/* Itens Nota Devolução */") << productOfPr()
            << parentOfPr() << materialOfPr()
            << QStringList{
                   QStringLiteral("       0 peso_nota, 0 qtde_nota, 0 peso_recepcao, 0 qtde_recepcao,"),
                   QStringLiteral("       0 peso_refaturamento, 0 qtde_refaturamento, 0 peso_complemento, 0 "
                                  "qtde_complemento,"),
                   QStringLiteral("       ind.quantidade_digitada peso_devolucao,"),
                   QStringLiteral("       ind.quantidade_caixa_digitada qtde_devolucao,"),
                   QStringLiteral("       0 qtde_ajuste_entrada, 0 qtde_ajuste_saida"),
                   QStringLiteral("  FROM veldo_mat.entrada_nota_devolucao ed"),
                   QStringLiteral("  JOIN veldo_mat.item_nota_devolucao ind"),
                   QStringLiteral("    ON ind.id_entrada_nota_devolucao = ed.id_entrada_nota_devolucao"),
                   QStringLiteral(
                       "  JOIN veldo_mat.nota_devolucao nd ON ed.id_nota_devolucao = nd.id_nota_devolucao"),
                   QStringLiteral("  JOIN veldo_mat.nota_saida ns ON nd.sequencial_nota_saida = "
                                  "ns.sequencial_nota_saida"),
                   QStringLiteral(
                       "  LEFT JOIN veldo_ven.produto pr ON ind.codigo_material = pr.codigo_material"),
                   QStringLiteral(" WHERE ed.sequencial_nota_entrada = :p_sequencial_nota"),
                   QStringLiteral("   AND ns.situacao = 'I'"),
               };

        // Incoming and outgoing adjustments are separate branches with separate columns, so they
        // are not netted: 5 in and 2 out of the same component show as 5 and 2 on one row, not as
        // 3.
        sql << QStringLiteral("UNION ALL") << QStringLiteral("/* Itens Ajuste Entrada */")
            << adjustmentBranch(QStringLiteral("E"));
        // The last branch. A further one has to be added before the closing bracket that follows,
        // with its own UNION ALL in front and the same 16 columns in the same order.
        sql << QStringLiteral("UNION ALL") << QStringLiteral("/* Itens Ajustes Saída */")
            << adjustmentBranch(QStringLiteral("S"));

        // The parent test stands outside the union because codigo_material_pai is a computed alias
        // that the WHERE clause of its own select could not name. It runs before the grouping, so
        // rows without a parent reach no sum. GROUP BY has to list each column the outer select
        // shows without SUM, so a new plain column goes in both places. The order is by parent
        // only; components of one material come in no guaranteed order.
        sql << QStringList{
            QStringLiteral("       ) tmp"),
            QStringLiteral(" WHERE tmp.codigo_material_pai IS NOT NULL"),
            QStringLiteral(" GROUP BY tmp.produto, tmp.codigo_material_pai, tmp.codigo_material"),
            QStringLiteral(" ORDER BY tmp.codigo_material_pai"),
        };
        return sql;
    }();
    return lines;
}

// The entry category of the invoice with its fiscal model; only the three reception flags
// are read.
inline const QStringList& categoriaSql() {
    // The flags read for the reception group are POSSUI_RECEPCAO_FISICA,
    // SOLICITAR_BOLETIM_OCORRENCIA and POSSUI_RECEPCAO_MATERIAL, looked up by these names, so they
    // have to stay in the list. The LEFT JOIN keeps a category that has no fiscal model; its model
    // columns and SERIE_PADRAO are then null. When the model has a series format, the default
    // series is turned into a number and written in that format: '1' with '000' gives ' 001', and
    // LTRIM removes the sign blank to leave '001'. That path needs a numeric series, since
    // TO_NUMBER raises an error on other text. Without a format the series is returned as stored.
    static const QStringList lines{
        QStringLiteral("/*PRG #1754*/"),
        QStringLiteral("SELECT CN.SERVICOS, CN.FRETE, CN.ESTOQUE, CN.LIVRO_FISCAL, CN.CONTA_DEBITO,"),
        QStringLiteral(
            "       CN.SOLICITA_NUMERO_RECEPCAO, CN.EFD_REGISTROC100, CN.OBJETO_CUSTO_ITEM_NOTA_ENTRADA,"),
        QStringLiteral("       CN.DEVOLUCAO, CN.IMPRIME_NOTA_DEVOLUCAO, CN.INFORMAR_EQUIPAMENTO_ITEM, "
                       "CN.NOTA_COMPLEMENTO,"),
        QStringLiteral("       CN.UTILIZA_INVOICE, CN.SOLICITAR_BOLETIM_OCORRENCIA, CN.REGISTRO_88_GRF, "
                       "CN.VALIDA_COMISSAO,"),
        QStringLiteral("       CN.VALIDA_COMISSAO_COMPRA, CN.VALIDA_FECHAMENTO_FRETE_COMPRA, CN.IMPORTACAO,"),
        QStringLiteral(
            "       CN.PORTARIA_CAT108_2013, CN.EXIGE_ORDEM_COMPRA_ANIMAIS, CN.RELACIONAR_DOCUMENTOS,"),
        QStringLiteral("       CN.ID_MODELO_DOCUMENTO_EFD, CN.CREDITO_ICMS_ATIVO_PERMANENTE, "
                       "CN.POSSUI_RECEPCAO_FISICA,"),
        QStringLiteral(
            "       CN.UTILIZA_QUANTIDADE_CAIXA, CN.EXIGE_ORDEM_ABASTECIMENTO, CN.INCLUIR_ESC_PIS_COFINS,"),
        QStringLiteral("       CN.POSSUI_RECEPCAO_MATERIAL, CN.CREDITO_CIAP, CN.CONTRATO_DESPESA,"),
        QStringLiteral("       CN.EXIGE_OS_MNT_APLICACAO_DIRETA, CN.INFORMAR_QTDE_AUX_MOV_ESTOQUE,"),
        QStringLiteral(
            "       CN.OBRIGATORIO_TITULO_PAGAR, CN.REALIZAR_APONTAMENTO_RET_REM, CN.NFE_PRODUTOR_RURAL,"),
        QStringLiteral("       CN.NFE_ESTORNO,"),
        QStringLiteral("       MDE.CODIGO CODIGO_MODELO_DOCUMENTO_EFD,"),
        QStringLiteral("       MDE.DESCRICAO DESC_MODELO_DOCUMENTO_EFD,"),
        QStringLiteral("       CASE WHEN MDE.FORMATO_SERIE IS NOT NULL"),
        QStringLiteral(
            "            THEN (SELECT LTRIM(TO_CHAR(TO_NUMBER(EF.SERIE_PADRAO), EF.FORMATO_SERIE))"),
        QStringLiteral("                    FROM VELDO_FIS.MODELO_DOCUMENTO_EFD EF"),
        QStringLiteral("                   WHERE EF.ID_MODELO_DOCUMENTO_EFD = CN.ID_MODELO_DOCUMENTO_EFD)"),
        QStringLiteral("            ELSE MDE.SERIE_PADRAO END SERIE_PADRAO"),
        QStringLiteral("  FROM VELDO_MAT.CATEGORIA_NOTA_ENTRADA CN"),
        QStringLiteral("  LEFT JOIN VELDO_FIS.MODELO_DOCUMENTO_EFD MDE ON CN.ID_MODELO_DOCUMENTO_EFD = "
                       "MDE.ID_MODELO_DOCUMENTO_EFD"),
        QStringLiteral(" WHERE CN.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA"),
    };
    return lines;
}

// A row when an item of the invoice is a composition: marked as one, or not marked but with
// composition rows all the same.
inline const QStringList& composicaoSql() {
    // The two halves exclude each other through romaneio_composicao, 1 in the first and 0 in the
    // second, so no item is found twice; a null mark fits neither half, even if the product has
    // composition rows. An item marked 1 counts without its composition being checked. The
    // statement gives one row per matching item, three for three kits, which does no harm because
    // ExisteItemComposicao only asks whether the result is empty. The same bind name appears in
    // both halves and has to stay the same in each, as the caller sets it once.
    static const QStringList lines{
        QStringLiteral("SELECT 1"),
        QStringLiteral("from veldo_mat.item_entrada t,"),
        QStringLiteral("veldo_mat.material m,"),
        QStringLiteral("veldo_ven.produto p"),
        QStringLiteral("WHERE t.codigo_material = m.codigo_material"),
        QStringLiteral("AND m.codigo_material = p.codigo_material"),
        QStringLiteral("AND p.romaneio_composicao = 1"),
        QStringLiteral("AND t.sequencial_nota_entrada = :p_sequencial_nota_entrada"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT 1"),
        QStringLiteral("from veldo_mat.item_entrada t,"),
        QStringLiteral("veldo_mat.material m,"),
        QStringLiteral("veldo_ven.produto p"),
        QStringLiteral("WHERE t.codigo_material = m.codigo_material"),
        QStringLiteral("AND m.codigo_material = p.codigo_material"),
        QStringLiteral("AND p.romaneio_composicao = 0"),
        QStringLiteral("AND t.sequencial_nota_entrada = :p_sequencial_nota_entrada"),
        QStringLiteral("AND EXISTS(SELECT 1"),
        QStringLiteral("FROM VELDO_VEN.COMPOSICAO C"),
        QStringLiteral("WHERE C.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)"),
    };
    return lines;
}

// How the company clears divergences: 0 on the invoice itself, anything else through the
// approval workflow.
inline const QStringList& parametroBaixaSql() {
    // The result may be empty: ConfiguraBaixaDivergencia then takes 0, the same as a stored 0, and
    // shows Panel36. With a value such as 1 or 2 it hides that panel, shows pnlWorkflow and
    // reopens the workflow query for the current invoice. The values are not told apart beyond
    // zero and non-zero, so a new clearing mode stored here would count as workflow until that
    // method distinguishes it.
    static const QStringList lines{
        QStringLiteral("select FORMA_BAIXAR_DIVERGENCIA"),
        QStringLiteral("from VELDO_MAT.NOTA_ENTRADA_PARAMETROS"),
        QStringLiteral("where CODIGO_EMPRESA =:codigo_empresa"),
    };
    return lines;
}

} // namespace erp::details
