#include "erpdb/units/PaymentTerms.h"

#include "erpdb/units/UnitSupport.h"

#include <QStringList>

namespace erp::erpdb::units {

namespace {

std::vector<Installment> readInstallments(Statement& st) {
    std::vector<Installment> terms;
    while (st.next())
        terms.push_back({st.number(0), st.number(1)});
    return terms;
}

} // namespace

std::vector<Installment> invoiceTerms(sqlite3* db, double invoice, const std::optional<QString>& baseDate) {
    // Cancelled titles no longer say anything about when the invoice is paid.
    Statement titles(
        db, QStringLiteral(
                "SELECT julianday(date(t.DATA_VENCIMENTO)) - julianday(COALESCE(date(?2), "
                "date(ne.DATA_EMISSAO))),"
                "       t.VALOR"
                "  FROM VELDO_MAT.NOTA_ENTRADA ne"
                "  JOIN VELDO_FIN.TITULO_PAGAR t ON t.SEQUENCIAL_NOTA_ENTRADA = ne.SEQUENCIAL_NOTA_ENTRADA"
                " WHERE ne.SEQUENCIAL_NOTA_ENTRADA = ?1"
                "   AND t.SITUACAO <> 'C'"
                "   AND COALESCE(date(?2), date(ne.DATA_EMISSAO)) IS NOT NULL"
                " ORDER BY t.DATA_VENCIMENTO, t.PARCELA, t.ID_TITULO_PAGAR"));
    titles.bind(1, invoice);
    if (baseDate)
        titles.bind(2, *baseDate);
    else
        titles.bindNull(2);
    std::vector<Installment> terms = readInstallments(titles);
    if (!terms.empty())
        return terms;

    Statement condition(
        db, QStringLiteral("SELECT p.DIAS, p.PERCENTUAL"
                           "  FROM VELDO_MAT.NOTA_ENTRADA ne"
                           "  JOIN VELDO_FIN.CONDICAO_PAGAMENTO_PARCELA p"
                           "    ON p.SEQUENCIAL_CONDICAO_PAGAMENTO = ne.SEQUENCIAL_CONDICAO_PAGAMENTO"
                           " WHERE ne.SEQUENCIAL_NOTA_ENTRADA = ?1"
                           " ORDER BY p.NUMERO_PARCELA"));
    condition.bind(1, invoice);
    return readInstallments(condition);
}

std::vector<Installment> purchaseConditionTerms(sqlite3* db, double condition) {
    Statement st(db, QStringLiteral("SELECT DIAS, PERCENTUAL FROM VELDO_MAT.CONDICAO_PAGAMENTO_COMPRA_PARC"
                                    " WHERE ID_CONDICAO_PAGAMENTO_COMPRA = ?1 ORDER BY NUMERO_PARCELA"));
    st.bind(1, condition);
    return readInstallments(st);
}

std::vector<Installment> orderTerms(sqlite3* db, double year, double number) {
    Statement parcels(db, QStringLiteral("SELECT DIAS, COALESCE(VALOR, 0) FROM VELDO_MAT.ORDEM_COMPRA_PARCELA"
                                         " WHERE ANO_ORDEM_COMPRA = ?1 AND NUMERO_ORDEM_COMPRA = ?2"
                                         " ORDER BY NUMERO_PARCELA"));
    parcels.bind(1, year).bind(2, number);
    std::vector<Installment> terms = readInstallments(parcels);
    if (!terms.empty())
        return terms;
    Statement quoted(
        db, QStringLiteral(
                "SELECT p.DIAS, p.PERCENTUAL FROM VELDO_MAT.CONDICAO_PAGAMENTO_COMPRA_PARC p"
                " WHERE p.ID_CONDICAO_PAGAMENTO_COMPRA ="
                "       (SELECT cf.ID_CONDICAO_PAGAMENTO_COMPRA"
                "          FROM VELDO_MAT.ORDEM_COMPRA oc"
                "          JOIN VELDO_MAT.COTACAO_COMPRA c"
                "            ON c.ANO_PROCESSO = oc.ANO_PROCESSO"
                "           AND c.NUMERO_PROCESSO = oc.NUMERO_PROCESSO"
                "          JOIN VELDO_MAT.COTACAO_COMPRA_FORNECEDOR cf"
                "            ON cf.ID_COTACAO_COMPRA = c.ID_COTACAO_COMPRA"
                "           AND cf.CODIGO_FORNECEDOR = oc.CODIGO_FORNECEDOR"
                "         WHERE oc.ANO_ORDEM_COMPRA = ?1 AND oc.NUMERO_ORDEM_COMPRA = ?2"
                "           AND cf.ID_CONDICAO_PAGAMENTO_COMPRA IS NOT NULL"
                "         ORDER BY cf.VENCEDOR DESC, c.ID_COTACAO_COMPRA, cf.ID_COTACAO_COMPRA_FORNECEDOR"
                "         LIMIT 1)"
                " ORDER BY p.NUMERO_PARCELA"));
    quoted.bind(1, year).bind(2, number);
    return readInstallments(quoted);
}

std::optional<QString> termsText(const std::vector<Installment>& terms) {
    if (terms.empty())
        return std::nullopt;
    if (terms.size() == 1 && terms.front().days == 0)
        return QStringLiteral("À VISTA");
    QStringList days;
    for (const Installment& i : terms)
        days << numberText(i.days);
    return days.join(QLatin1Char('/'));
}

} // namespace erp::erpdb::units
