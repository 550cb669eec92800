#include "erpdb/units/PurchaseOrder.h"

#include "erpdb/Session.h"

#include <QSysInfo>
#include <cmath>
#include <vector>

namespace erp::erpdb::units {

Occurrence requireOccurrence(sqlite3* db, double id) {
    Statement st(
        db, QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA"
                           "  FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA WHERE ID_NOTA_ENTRADA_OCORRENCIA = ?1"));
    st.bind(1, id);
    if (!st.next())
        raise(kNotFound, QStringLiteral("Ocorrência %1 não encontrada.").arg(numberText(id)));
    Occurrence occurrence{id, st.number(0), std::nullopt};
    if (!st.isNull(1) && !st.isNull(2))
        occurrence.order = OrderKey{st.number(1), st.number(2)};
    return occurrence;
}

void requireOccurrenceOfOrder(const Occurrence& occurrence, const OrderKey& order) {
    if (!occurrence.order || occurrence.order->year != order.year || occurrence.order->number != order.number)
        raise(kMismatch, QStringLiteral("A ocorrência %1 não pertence à Ordem de Compra %2.")
                             .arg(numberText(occurrence.id), order.label()));
}

void requireOccurrenceOfInvoice(const Occurrence& occurrence, double invoice) {
    if (occurrence.invoice != invoice)
        raise(kMismatch, QStringLiteral("A ocorrência %1 não é da nota de entrada %2.")
                             .arg(numberText(occurrence.id), numberText(invoice)));
}

void requireOpenOrder(sqlite3* db, const OrderKey& order) {
    Statement st(db, QStringLiteral("SELECT strftime('%d/%m/%Y', DATA_BAIXA), DATA_BAIXA IS NOT NULL"
                                    "  FROM VELDO_MAT.ORDEM_COMPRA"
                                    " WHERE ANO_ORDEM_COMPRA = ?1 AND NUMERO_ORDEM_COMPRA = ?2"));
    st.bind(1, order.year).bind(2, order.number);
    if (!st.next())
        raise(kNotFound, QStringLiteral("Ordem de compra %1 não encontrada.").arg(order.label()));
    if (st.integer(1))
        raise(kSettled, QStringLiteral("Ordem de compra %1 baixada em %2; não pode ser alterada.")
                            .arg(order.label(), st.text(0)));
}

std::optional<double> updatedUnitPrice(sqlite3* db, double item) {
    return queryNumber(
        db,
        QStringLiteral("SELECT COALESCE((SELECT r.VALOR_UNITARIO FROM VELDO_MAT.ITEM_COMPRA_REAJUSTE r"
                       "                  WHERE r.ID_ITEM_COMPRA = ic.ID_ITEM_COMPRA"
                       "                    AND date(r.DATA_REAJUSTE) <= date('now', 'localtime')"
                       "                  ORDER BY r.DATA_REAJUSTE DESC, r.ID_ITEM_COMPRA_REAJUSTE DESC"
                       "                  LIMIT 1),"
                       "                ic.VALOR_UNITARIO)"
                       "  FROM VELDO_MAT.ITEM_COMPRA ic WHERE ic.ID_ITEM_COMPRA = ?1"),
        {item});
}

void recomputeOrderTotals(sqlite3* db, const OrderKey& order) {
    const double total =
        queryNumber(
            db,
            QStringLiteral(
                "SELECT ROUND(COALESCE(SUM(COALESCE(VALOR_TOTAL, 0) + COALESCE(FRETE, 0)"
                "                      + COALESCE(ACRESCIMO_VALOR, 0) + COALESCE(VALOR_IPI, 0)"
                "                      + COALESCE(VALOR_ICMS_ST, 0) - COALESCE(DESCONTO_VALOR, 0)"
                "                      - COALESCE(DESCONTO_PROMOCIONAL, 0) - COALESCE(DESCONTO_OUTROS, 0)),"
                "                  0), 2)"
                "  FROM VELDO_MAT.ITEM_COMPRA WHERE ANO_ORDEM_COMPRA = ?1 AND NUMERO_ORDEM_COMPRA = ?2"),
            {order.year, order.number})
            .value_or(0);
    execute(db,
            QStringLiteral("UPDATE VELDO_MAT.ORDEM_COMPRA SET VALOR_TOTAL = ?3"
                           " WHERE ANO_ORDEM_COMPRA = ?1 AND NUMERO_ORDEM_COMPRA = ?2"),
            {order.year, order.number, total});

    // Installments keep their shares of the order; the last one takes the rounding.
    Statement parcels(
        db, QStringLiteral("SELECT NUMERO_PARCELA, COALESCE(VALOR, 0) FROM VELDO_MAT.ORDEM_COMPRA_PARCELA"
                           " WHERE ANO_ORDEM_COMPRA = ?1 AND NUMERO_ORDEM_COMPRA = ?2"
                           " ORDER BY NUMERO_PARCELA"));
    parcels.bind(1, order.year).bind(2, order.number);
    std::vector<std::pair<double, double>> rows;
    double previous = 0;
    while (parcels.next()) {
        rows.emplace_back(parcels.number(0), parcels.number(1));
        previous += parcels.number(1);
    }
    if (rows.empty() || std::fabs(previous - total) < 0.005)
        return;
    Statement update(
        db,
        QStringLiteral("UPDATE VELDO_MAT.ORDEM_COMPRA_PARCELA SET VALOR = ?4"
                       " WHERE ANO_ORDEM_COMPRA = ?1 AND NUMERO_ORDEM_COMPRA = ?2 AND NUMERO_PARCELA = ?3"));
    double assigned = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double share = previous > 0 ? rows[i].second / previous : 1.0 / double(rows.size());
        const double value = i + 1 == rows.size() ? total - assigned : std::round(total * share * 100) / 100;
        assigned += value;
        update.bind(1, order.year)
            .bind(2, order.number)
            .bind(3, rows[i].first)
            .bind(4, std::round(value * 100) / 100);
        update.run();
        update.reset();
    }
}

double nextKey(sqlite3* db, const QString& schemaTable, const QString& keyColumn) {
    Statement st(db, QStringLiteral("INSERT INTO VELDO.SEQUENCIAS (NOME_SEQUENCIA, ULTIMO_VALOR)"
                                    " VALUES (?1, (SELECT COALESCE(MAX(%2), 0) FROM %1) + 1)"
                                    " ON CONFLICT (NOME_SEQUENCIA) DO UPDATE"
                                    "    SET ULTIMO_VALOR = MAX(ULTIMO_VALOR + 1, excluded.ULTIMO_VALOR)"
                                    " RETURNING ULTIMO_VALOR")
                         .arg(schemaTable, quoted(keyColumn)));
    st.bind(1, schemaTable);
    if (!st.next())
        raise(-20000, QStringLiteral("Sequência %1 indisponível.").arg(schemaTable));
    const double key = st.number(0);
    st.run();
    return key;
}

QString sessionUser(const CallContext& call) {
    return call.session ? call.session->user : QString();
}

QString terminalName() {
    static const QString name = QSysInfo::machineHostName();
    return name;
}

double writeOrderHistory(CallContext& call, const OrderKey& order, std::optional<double> occurrence,
                         const QString& text) {
    const double id = nextKey(call.db, QStringLiteral("VELDO_MAT.ORDEM_COMPRA_HISTORICO"),
                              QStringLiteral("ID_ORDEM_COMPRA_HISTORICO"));
    Statement st(call.db,
                 QStringLiteral("INSERT INTO VELDO_MAT.ORDEM_COMPRA_HISTORICO"
                                " (ID_ORDEM_COMPRA_HISTORICO, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA,"
                                "  ID_NOTA_ENTRADA_OCORRENCIA, DATA, USUARIO, NOME_TERMINAL, DESCRICAO)"
                                " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"));
    st.bind(1, id).bind(2, order.year).bind(3, order.number).bind(4, occurrence);
    st.bind(5, nowAsDbDate()).bind(6, sessionUser(call)).bind(7, terminalName()).bind(8, text);
    st.run();
    return id;
}

void writeOccurrenceLog(CallContext& call, double invoice, double occurrence, const QString& text) {
    const double id = nextKey(call.db, QStringLiteral("VELDO_MAT.NOTA_ENTRADA_OCORR_LOG"),
                              QStringLiteral("ID_NOTA_ENTRADA_OCORR_LOG"));
    Statement st(
        call.db,
        QStringLiteral("INSERT INTO VELDO_MAT.NOTA_ENTRADA_OCORR_LOG"
                       " (ID_NOTA_ENTRADA_OCORR_LOG, SEQUENCIAL_NOTA_ENTRADA, ID_NOTA_ENTRADA_OCORRENCIA,"
                       "  DATA, USUARIO, NOME_TERMINAL, DESCRICAO)"
                       " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
    st.bind(1, id).bind(2, invoice).bind(3, occurrence).bind(4, nowAsDbDate());
    st.bind(5, sessionUser(call)).bind(6, terminalName()).bind(7, text);
    st.run();
}

QString materialLabel(sqlite3* db, double material) {
    Statement st(db, QStringLiteral("SELECT NOME FROM VELDO_MAT.MATERIAL WHERE CODIGO_MATERIAL = ?1"));
    st.bind(1, material);
    const QString code = numberText(material);
    return st.next() ? code + QStringLiteral(" - ") + st.text(0) : code;
}

} // namespace erp::erpdb::units
