/*
 * Builds complete SELECT statements as text and leaves running them to the caller. The functions
 * keep no state and do not depend on each other. Arguments are written into the text, so there are
 * no parameters to bind. Tables carry schema prefixes such as VELDO_MAT, which SQLite resolves as
 * attached databases, so the connection must have them attached under those names.
 */
#pragma once

// The console's statements as the engine would run them on SQLite: ANSI joins, database
// functions replaced by NULL or by their plain-SQL meaning. Shared by the demo and the
// query-plan tests.

#include <string>

namespace erp::erpdb::testing {

// Lists the occurrences of one company in one situation, ordered by their id. The invoice, its
// category and the order are inner joins, so an occurrence lacking one of them is left out; the
// other joins only add columns, which stay NULL when nothing matches. The document model is the
// invoice's own, else its category's. The last column is who closed the invoice's physical check
// with the highest id.
inline std::string occurrenceList(int company, const std::string& situation) {
    // Quoted once and used in several places, also compared with constants: for 'R' the test "'R'
    // = 'R'" holds, so invoices in whatever situation pass, while 'P' and 'A' need an invoice in
    // situation 'O'. Other values give no rows.
    const std::string s = "'" + situation + "'";
    // The NOT EXISTS keeps the approval that no other one beats: highest level first (NULL counts
    // as 0), then latest date, then highest id. Of id 5 at level 1 and ids 3 and 4 at level 2 on
    // the same date, id 4 stays. It belongs to the join's ON clause; in WHERE it would no longer
    // decide which approval is joined. The COALESCE on the supplier keeps orders without a
    // quotation and, among a quotation's suppliers, only the invoice's.
    return "SELECT no.ID_NOTA_ENTRADA_OCORRENCIA, ne.SITUACAO, COALESCE(md.CODIGO, mdc.CODIGO), f.RAZAO_SOCIAL, fo.RAZAO_SOCIAL,"
           "       cp_oc.DESCRICAO, ac.NOME_USUARIO,"
           "       (SELECT x.USUARIO_FECHAMENTO FROM VELDO_MAT.CONFERENCIA_FISICA_OC x"
           "         WHERE x.ID_CONFERENCIA_FISICA_OC = (SELECT MAX(y.ID_CONFERENCIA_FISICA_OC) FROM VELDO_MAT.CONFERENCIA_FISICA_OC y"
           "                                              WHERE y.SEQUENCIAL_NOTA_ENTRADA = ne.SEQUENCIAL_NOTA_ENTRADA))"
           "  FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA no"
           "  JOIN VELDO_MAT.NOTA_ENTRADA ne ON ne.SEQUENCIAL_NOTA_ENTRADA = no.SEQUENCIAL_NOTA_ENTRADA"
           "  JOIN VELDO_MAT.ORDEM_COMPRA oc ON oc.ANO_ORDEM_COMPRA = no.ANO_ORDEM_COMPRA AND oc.NUMERO_ORDEM_COMPRA = no.NUMERO_ORDEM_COMPRA"
           "  JOIN VELDO_MAT.CATEGORIA_NOTA_ENTRADA t ON t.SEQUENCIAL_CATEGORIA_ENTRADA = ne.SEQUENCIAL_CATEGORIA_ENTRADA"
           "  LEFT JOIN VELDO_FIS.MODELO_DOCUMENTO_EFD md ON md.ID_MODELO_DOCUMENTO_EFD = ne.ID_MODELO_DOCUMENTO_EFD"
           "  LEFT JOIN VELDO_FIS.MODELO_DOCUMENTO_EFD mdc ON mdc.ID_MODELO_DOCUMENTO_EFD = t.ID_MODELO_DOCUMENTO_EFD"
           "  LEFT JOIN VELDO_MAT.FORNECEDOR f ON f.CODIGO_FORNECEDOR = ne.CODIGO_FORNECEDOR"
           "  LEFT JOIN VELDO_MAT.FORNECEDOR fo ON fo.CODIGO_FORNECEDOR = oc.CODIGO_FORNECEDOR"
           "  LEFT JOIN VELDO_MAT.COTACAO_COMPRA c ON c.ANO_PROCESSO = oc.ANO_PROCESSO AND c.NUMERO_PROCESSO = oc.NUMERO_PROCESSO"
           "  LEFT JOIN VELDO_MAT.COTACAO_COMPRA_FORNECEDOR cf ON cf.ID_COTACAO_COMPRA = c.ID_COTACAO_COMPRA"
           "  LEFT JOIN VELDO_MAT.CONDICAO_PAGAMENTO_COMPRA cp_oc ON cp_oc.ID_CONDICAO_PAGAMENTO_COMPRA = cf.ID_CONDICAO_PAGAMENTO_COMPRA"
           "  LEFT JOIN VELDO_MAT.APROVACAO_ORDEM_COMPRA ac ON ac.ANO_ORDEM_COMPRA = oc.ANO_ORDEM_COMPRA AND ac.NUMERO_ORDEM_COMPRA = oc.NUMERO_ORDEM_COMPRA"
           "        AND NOT EXISTS (SELECT 1 FROM VELDO_MAT.APROVACAO_ORDEM_COMPRA later"
           "                         WHERE later.ANO_ORDEM_COMPRA = ac.ANO_ORDEM_COMPRA AND later.NUMERO_ORDEM_COMPRA = ac.NUMERO_ORDEM_COMPRA"
           "                           AND (COALESCE(later.NIVEL, 0) > COALESCE(ac.NIVEL, 0)"
           "                                OR (COALESCE(later.NIVEL, 0) = COALESCE(ac.NIVEL, 0) AND later.DATA > ac.DATA)"
           "                                OR (COALESCE(later.NIVEL, 0) = COALESCE(ac.NIVEL, 0) AND later.DATA = ac.DATA"
           "                                    AND later.ID_APROVACAO_ORDEM_COMPRA > ac.ID_APROVACAO_ORDEM_COMPRA)))"
           " WHERE ne.CODIGO_EMPRESA = " + std::to_string(company) + " AND no.SITUACAO = " + s +
           "   AND ((" + s + " IN ('P', 'A') AND ne.SITUACAO = 'O') OR " + s + " = 'R')"
           "   AND COALESCE(cf.CODIGO_FORNECEDOR, ne.CODIGO_FORNECEDOR) = ne.CODIGO_FORNECEDOR"
           " ORDER BY no.ID_NOTA_ENTRADA_OCORRENCIA";
}

inline std::string companyList() {
    // Company 3 is shown as "(03) " and its name. Sorting goes by that text, so two digits keep
    // numeric order up to 99; "(100)" would fall between "(10)" and "(11)". A company needs both a
    // permission and a row in PARAMETROS to appear.
    return "SELECT * FROM (SELECT e.CODIGO_EMPRESA, '(' || printf('%02d', e.CODIGO_EMPRESA) || ') ' || e.RAZAO_SOCIAL RAZAO_SOCIAL"
           "                 FROM VELDO_FIS.EMPRESA e, VELDO_VEN.PARAMETROS p"
           "                WHERE e.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM VELDO.EMPRESAS_PERMITIDAS)"
           "                  AND e.CODIGO_EMPRESA = p.CODIGO_EMPRESA) ORDER BY RAZAO_SOCIAL";
}

// Pairs invoice and order items of one material and flags the disagreeing values. The
// order's updated price is its latest adjustment (else its own); the index value is the
// latest one on or before the invoice's issue date. Whole amounts are stored as integers
// and SQLite divides integers as integers, so the division is made decimal, as Oracle's is.
// Of an order delivered by several invoices, the asked invoice's own row decides.
inline std::string itemComparison(int invoice, int material) {
    // The result has nine digits, 1 where the values differ, in the order of the CASEs: if only
    // unit value and total differ it is "010100000". A comparison with NULL is not true, so it
    // gives 0. The invoice's unit value is total less discount over quantity, (105 - 5) / 8 =
    // 12.5, with quantity 0 taken as 1. Index code 1 or a missing index value multiplies the
    // order's price by 1. Alias e finds the orders of the asked invoice, ec all deliveries of
    // those orders; the final sort puts the asked invoice first for LIMIT 1.
    return "SELECT codigo_material,"
           "  CASE WHEN quantidade_nota <> quantidade_oc THEN 1 ELSE 0 END || CASE WHEN valor_nota <> valor_oc THEN 1 ELSE 0 END ||"
           "  CASE WHEN unidade_nota <> unidade_oc THEN 1 ELSE 0 END || CASE WHEN valor_total_nota <> valor_total_oc THEN 1 ELSE 0 END ||"
           "  CASE WHEN frete_nota <> frete_oc THEN 1 ELSE 0 END || CASE WHEN acrescimos_nota <> acrescimos_oc THEN 1 ELSE 0 END ||"
           "  CASE WHEN descontos_nota <> descontos_oc THEN 1 ELSE 0 END || CASE WHEN valor_icms_st_nota <> valor_icms_st_oc THEN 1 ELSE 0 END ||"
           "  CASE WHEN valor_ipi_nota <> valor_ipi_oc THEN 1 ELSE 0 END"
           " FROM (SELECT ne.SEQUENCIAL_NOTA_ENTRADA sequencial_nota_entrada, m.CODIGO_MATERIAL codigo_material,"
           "  ROUND((ie.VALOR_TOTAL - ie.DESCONTO_NOTA) * 1.0 / (CASE ie.QUANTIDADE_CONVERSAO WHEN 0 THEN 1 ELSE ie.QUANTIDADE_CONVERSAO END), 2) valor_nota,"
           "  CASE ie.QUANTIDADE_CONVERSAO WHEN 0 THEN 1 ELSE ie.QUANTIDADE_CONVERSAO END quantidade_nota, ie.UNIDADE_ENTRADA unidade_nota,"
           "  ie.VALOR_TOTAL valor_total_nota, IFNULL(ie.VALOR_FRETE, 0) frete_nota, IFNULL(ie.ACRESCIMO_NOTA, 0) acrescimos_nota,"
           "  IFNULL(ie.DESCONTO_NOTA, 0) descontos_nota, ie.VALOR_ICMS_ST valor_icms_st_nota, ie.VALOR_IPI valor_ipi_nota,"
           "  ROUND(COALESCE((SELECT r.VALOR_UNITARIO FROM VELDO_MAT.ITEM_COMPRA_REAJUSTE r WHERE r.ID_ITEM_COMPRA = ic.ID_ITEM_COMPRA"
           "                   ORDER BY r.DATA_REAJUSTE DESC LIMIT 1), ic.VALOR_UNITARIO), 2)"
           "   * IFNULL(CASE id.CODIGO_INDICE WHEN 1 THEN 1 ELSE (SELECT v.VALOR FROM VELDO_FIN.INDICE_VALOR v WHERE v.CODIGO_INDICE = id.CODIGO_INDICE"
           "                                                        AND v.DATA <= ne.DATA_EMISSAO ORDER BY v.DATA DESC LIMIT 1) END, 1) valor_oc,"
           "  ic.QUANTIDADE quantidade_oc, ic.CODIGO_UNIDADE_MEDIDA unidade_oc, ic.VALOR_TOTAL valor_total_oc, ic.FRETE frete_oc,"
           "  IFNULL(ic.ACRESCIMO_VALOR, 0) acrescimos_oc,"
           "  IFNULL(ic.DESCONTO_VALOR, 0) + IFNULL(ic.DESCONTO_PROMOCIONAL, 0) + IFNULL(ic.DESCONTO_OUTROS, 0) descontos_oc,"
           "  ic.VALOR_ICMS_ST valor_icms_st_oc, ic.VALOR_IPI valor_ipi_oc"
           "  FROM VELDO_MAT.ORDEM_COMPRA_ENTREGUE e"
           "  JOIN VELDO_MAT.ORDEM_COMPRA oc ON oc.NUMERO_ORDEM_COMPRA = e.NUMERO_ORDEM_COMPRA AND oc.ANO_ORDEM_COMPRA = e.ANO_ORDEM_COMPRA"
           "  JOIN VELDO_FIN.INDICE id ON id.CODIGO_INDICE = oc.CODIGO_INDICE"
           "  JOIN VELDO_MAT.ITEM_COMPRA ic ON ic.NUMERO_ORDEM_COMPRA = oc.NUMERO_ORDEM_COMPRA AND ic.ANO_ORDEM_COMPRA = oc.ANO_ORDEM_COMPRA"
           "  JOIN VELDO_MAT.ORDEM_COMPRA_ENTREGUE ec ON ec.NUMERO_ORDEM_COMPRA = oc.NUMERO_ORDEM_COMPRA AND ec.ANO_ORDEM_COMPRA = oc.ANO_ORDEM_COMPRA"
           "  JOIN VELDO_MAT.NOTA_ENTRADA ne ON ne.SEQUENCIAL_NOTA_ENTRADA = ec.SEQUENCIAL_NOTA_ENTRADA"
           "  JOIN VELDO_MAT.ITEM_ENTRADA ie ON ie.SEQUENCIAL_NOTA_ENTRADA = ne.SEQUENCIAL_NOTA_ENTRADA AND ie.CODIGO_MATERIAL = ic.CODIGO_MATERIAL"
           "  JOIN VELDO_MAT.MATERIAL m ON m.CODIGO_MATERIAL = ie.CODIGO_MATERIAL"
           " WHERE e.SEQUENCIAL_NOTA_ENTRADA = " + std::to_string(invoice) + " AND ie.CODIGO_MATERIAL = " + std::to_string(material) +
           " ORDER BY CASE WHEN ne.SEQUENCIAL_NOTA_ENTRADA = " + std::to_string(invoice) + " THEN 0 ELSE 1 END, 1) tmp LIMIT 1";
}

// Whether an invoice has an item whose product is a kit, or is not marked but has components.
inline std::string compositionCheck(int invoice) {
    // Both halves of the UNION must ask about the same invoice.
    const std::string key = std::to_string(invoice);
    // Gives one row per matching item, so two kits give two rows and the answer is whether a row
    // comes back at all. The first half trusts the mark 1 without looking for components; the
    // second takes the mark 0 only if components exist. A NULL mark matches neither. SQLite
    // ignores case in names, so P inside the EXISTS is the outer p, which ties the components to
    // the item's product.
    return "SELECT 1 FROM VELDO_MAT.ITEM_ENTRADA t, VELDO_MAT.MATERIAL m, VELDO_VEN.PRODUTO p"
           " WHERE t.CODIGO_MATERIAL = m.CODIGO_MATERIAL AND m.CODIGO_MATERIAL = p.CODIGO_MATERIAL AND p.ROMANEIO_COMPOSICAO = 1"
           "   AND t.SEQUENCIAL_NOTA_ENTRADA = " + key +
           " UNION ALL "
           "SELECT 1 FROM VELDO_MAT.ITEM_ENTRADA t, VELDO_MAT.MATERIAL m, VELDO_VEN.PRODUTO p"
           " WHERE t.CODIGO_MATERIAL = m.CODIGO_MATERIAL AND m.CODIGO_MATERIAL = p.CODIGO_MATERIAL AND p.ROMANEIO_COMPOSICAO = 0"
           "   AND t.SEQUENCIAL_NOTA_ENTRADA = " + key +
           "   AND EXISTS (SELECT 1 FROM VELDO_VEN.COMPOSICAO C WHERE C.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)";
}

} // namespace erp::erpdb::testing
