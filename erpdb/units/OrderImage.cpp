#include "erpdb/units/OrderImage.h"

#include <QStringList>
#include <vector>

namespace erp::erpdb::units {

namespace {

// The tables that make up an order, each with its image table and the condition that picks
// the order's rows (?1 year, ?2 number, ?3 occurrence). Price adjustments come first: their
// condition reaches the order's items both as they are and as the image has them, so the
// adjustments of items added or removed meanwhile are covered too.
struct ImagedTable {
    const char* table;
    const char* image;
    const char* rows;
};

constexpr const char* kOrderRows = "ANO_ORDEM_COMPRA = ?1 AND NUMERO_ORDEM_COMPRA = ?2";

const ImagedTable kImagedTables[] = {
    {"ITEM_COMPRA_REAJUSTE", "OC_IMAGEM_ITEM_COMPRA_REAJUSTE",
     "ID_ITEM_COMPRA IN (SELECT ID_ITEM_COMPRA FROM VELDO_MAT.ITEM_COMPRA"
     "                    WHERE ANO_ORDEM_COMPRA = ?1 AND NUMERO_ORDEM_COMPRA = ?2"
     "                   UNION SELECT ID_ITEM_COMPRA FROM VELDO_MAT.OC_IMAGEM_ITEM_COMPRA"
     "                    WHERE ID_NOTA_ENTRADA_OCORRENCIA = ?3)"},
    {"ORDEM_COMPRA", "OC_IMAGEM_ORDEM_COMPRA", kOrderRows},
    {"ITEM_COMPRA", "OC_IMAGEM_ITEM_COMPRA", kOrderRows},
    {"ORDEM_COMPRA_PARCELA", "OC_IMAGEM_ORDEM_COMPRA_PARCELA", kOrderRows},
};

QStringList columnsOf(sqlite3* db, const QString& table) {
    Statement st(db, QStringLiteral("SELECT * FROM VELDO_MAT.%1 LIMIT 0").arg(table));
    QStringList columns;
    for (int i = 0; i < st.columnCount(); ++i)
        columns << quoted(st.columnName(i));
    return columns;
}

void run(sqlite3* db, const QString& sql, const OrderKey& order, double occurrence) {
    Statement st(db, sql);
    const double keys[] = {order.year, order.number, occurrence};
    for (int i = 0; i < st.parameterCount() && i < 3; ++i)
        st.bind(i + 1, keys[i]);
    st.run();
}

// Inserts the image's rows back into `table`. Rows go back under their old rowids where those
// are still free, so the table's natural order is the one it had; the others (rowids taken
// since by other rows) get new ones, after all the old ones are placed.
void putBack(sqlite3* db, const QString& table, const QString& image, const QStringList& columns,
             double occurrence) {
    const QString list = columns.join(QStringLiteral(", "));
    Statement insert(db, QStringLiteral("INSERT INTO VELDO_MAT.%1 (rowid, %2) SELECT ?3, %2 FROM VELDO_MAT.%4"
                                        " WHERE ID_NOTA_ENTRADA_OCORRENCIA = ?1 AND LINHA = ?2")
                             .arg(table, list)
                             .arg(image));
    Statement isFree(
        db, QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM VELDO_MAT.%1 WHERE rowid = ?1)").arg(table));
    Statement rows(
        db,
        QStringLiteral("SELECT LINHA FROM VELDO_MAT.%1 WHERE ID_NOTA_ENTRADA_OCORRENCIA = ?1 ORDER BY LINHA")
            .arg(image));
    rows.bind(1, occurrence);
    std::vector<qint64> moved;
    while (rows.next()) {
        const qint64 rowid = rows.integer(0);
        isFree.bind(1, rowid);
        const bool free = isFree.next() && isFree.integer(0);
        isFree.reset();
        if (!free) {
            moved.push_back(rowid);
            continue;
        }
        insert.bind(1, occurrence).bind(2, rowid).bind(3, rowid);
        insert.run();
        insert.reset();
    }
    for (const qint64 rowid : moved) {
        insert.bind(1, occurrence).bind(2, rowid).bindNull(3);
        insert.run();
        insert.reset();
    }
}

} // namespace

void ensureBeforeImage(CallContext& call, double occurrence, const OrderKey& order) {
    if (queryNumber(call.db,
                    QStringLiteral(
                        "SELECT 1 FROM VELDO_MAT.OC_IMAGEM_OCORRENCIA WHERE ID_NOTA_ENTRADA_OCORRENCIA = ?1"),
                    {occurrence}))
        return;
    for (const ImagedTable& t : kImagedTables) {
        const QStringList columns = columnsOf(call.db, QString::fromUtf8(t.table));
        run(call.db,
            QStringLiteral("INSERT INTO VELDO_MAT.%1 (ID_NOTA_ENTRADA_OCORRENCIA, LINHA, %2)"
                           " SELECT ?3, rowid, %2 FROM VELDO_MAT.%3 WHERE %4 ORDER BY rowid")
                .arg(QString::fromUtf8(t.image), columns.join(QStringLiteral(", ")),
                     QString::fromUtf8(t.table), QString::fromUtf8(t.rows)),
            order, occurrence);
    }
    Statement st(
        call.db,
        QStringLiteral("INSERT INTO VELDO_MAT.OC_IMAGEM_OCORRENCIA"
                       " (ID_NOTA_ENTRADA_OCORRENCIA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA,"
                       "  SEQUENCIA, USUARIO, DATA)"
                       " VALUES (?1, ?2, ?3,"
                       "  (SELECT COALESCE(MAX(SEQUENCIA), 0) + 1 FROM VELDO_MAT.OC_IMAGEM_OCORRENCIA),"
                       "  ?4, ?5)"));
    st.bind(1, occurrence).bind(2, order.year).bind(3, order.number);
    st.bind(4, sessionUser(call)).bind(5, nowAsDbDate());
    st.run();
}

std::optional<OrderKey> restoreBeforeImage(CallContext& call, double occurrence) {
    Statement image(
        call.db,
        QStringLiteral("SELECT ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, SEQUENCIA"
                       "  FROM VELDO_MAT.OC_IMAGEM_OCORRENCIA WHERE ID_NOTA_ENTRADA_OCORRENCIA = ?1"));
    image.bind(1, occurrence);
    if (!image.next())
        return std::nullopt;
    const OrderKey order{image.number(0), image.number(1)};
    const double sequence = image.number(2);

    // Restoring an older image would silently throw away what a later occurrence did.
    if (const auto later =
            queryNumber(call.db,
                        QStringLiteral("SELECT MIN(ID_NOTA_ENTRADA_OCORRENCIA)"
                                       "  FROM VELDO_MAT.OC_IMAGEM_OCORRENCIA"
                                       " WHERE ANO_ORDEM_COMPRA = ?1 AND NUMERO_ORDEM_COMPRA = ?2"
                                       "   AND SEQUENCIA > ?3"),
                        {order.year, order.number, sequence}))
        raise(kUndoConflict, QStringLiteral("A Ordem de Compra %1 foi alterada depois pela ocorrência %2; "
                                            "desfaça primeiro as alterações daquela ocorrência.")
                                 .arg(order.label(), numberText(*later)));

    // A settlement after the changes belongs to the order's later life; undoing under it
    // would reopen the order behind the back of whoever settled it.
    Statement settled(call.db,
                      QStringLiteral("SELECT strftime('%d/%m/%Y', oc.DATA_BAIXA)"
                                     "  FROM VELDO_MAT.ORDEM_COMPRA oc"
                                     " WHERE oc.ANO_ORDEM_COMPRA = ?1 AND oc.NUMERO_ORDEM_COMPRA = ?2"
                                     "   AND oc.DATA_BAIXA IS NOT NULL"
                                     "   AND NOT EXISTS (SELECT 1 FROM VELDO_MAT.OC_IMAGEM_ORDEM_COMPRA i"
                                     "                    WHERE i.ID_NOTA_ENTRADA_OCORRENCIA = ?3"
                                     "                      AND i.DATA_BAIXA IS oc.DATA_BAIXA)"));
    settled.bind(1, order.year).bind(2, order.number).bind(3, occurrence);
    if (settled.next())
        raise(kSettled,
              QStringLiteral("Ordem de compra %1 baixada em %2; as alterações não podem ser desfeitas.")
                  .arg(order.label(), settled.text(0)));

    for (const ImagedTable& t : kImagedTables) {
        const QString table = QString::fromUtf8(t.table);
        const QStringList columns = columnsOf(call.db, table);
        run(call.db,
            QStringLiteral("DELETE FROM VELDO_MAT.%1 WHERE %2").arg(table, QString::fromUtf8(t.rows)), order,
            occurrence);
        try {
            putBack(call.db, table, QString::fromUtf8(t.image), columns, occurrence);
        } catch (const UnitError& e) {
            raise(kUndoConflict,
                  QStringLiteral("Não é possível desfazer as alterações da Ordem de Compra %1: "
                                 "um registro de %2 foi reutilizado (%3).")
                      .arg(order.label(), table, QString::fromUtf8(e.what())));
        }
        run(call.db,
            QStringLiteral("DELETE FROM VELDO_MAT.%1 WHERE ID_NOTA_ENTRADA_OCORRENCIA = ?3")
                .arg(QString::fromUtf8(t.image)),
            order, occurrence);
    }
    execute(
        call.db,
        QStringLiteral("DELETE FROM VELDO_MAT.OC_IMAGEM_OCORRENCIA WHERE ID_NOTA_ENTRADA_OCORRENCIA = ?1"),
        {occurrence});
    return order;
}

} // namespace erp::erpdb::units
