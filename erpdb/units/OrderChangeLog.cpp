#include "erpdb/units/OrderChangeLog.h"

#include <QStringList>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace erp::erpdb::units {

namespace {

// The tables that make up an order. `rows` picks the order's rows (?1 year, ?2 number);
// `row` one of them by its key (?3), which `key` names (none for the header, the order's
// only row there). Derived columns are sums over the items: the order keeps recomputing
// them, so their changes are undone by difference rather than refused (see undoUpdate).
struct TrackedTable {
    const char* table;
    const char* key;
    const char* rows;
    const char* row;
    const char* derived;
};

constexpr const char* kOrderRows = "ANO_ORDEM_COMPRA = ?1 AND NUMERO_ORDEM_COMPRA = ?2";

const TrackedTable kTrackedTables[] = {
    {"ORDEM_COMPRA", nullptr, kOrderRows, kOrderRows, "VALOR_TOTAL"},
    {"ITEM_COMPRA", "ID_ITEM_COMPRA", kOrderRows, "ID_ITEM_COMPRA = ?3", nullptr},
    {"ITEM_COMPRA_REAJUSTE", "ID_ITEM_COMPRA_REAJUSTE",
     "ID_ITEM_COMPRA IN (SELECT ID_ITEM_COMPRA FROM VELDO_MAT.ITEM_COMPRA"
     "                    WHERE ANO_ORDEM_COMPRA = ?1 AND NUMERO_ORDEM_COMPRA = ?2)",
     "ID_ITEM_COMPRA_REAJUSTE = ?3", nullptr},
    {"ORDEM_COMPRA_PARCELA", "NUMERO_PARCELA", kOrderRows,
     "ANO_ORDEM_COMPRA = ?1 AND NUMERO_ORDEM_COMPRA = ?2 AND NUMERO_PARCELA = ?3", "VALOR"},
};

const TrackedTable& trackedTable(const QString& name) {
    for (const TrackedTable& t : kTrackedTables)
        if (name == QLatin1String(t.table))
            return t;
    raise(-20000, QStringLiteral("Tabela %1 desconhecida no registro de alterações.").arg(name));
}

// A stored value, copied out of its statement and compared exactly: same storage class, same
// content. 10 and 10.0 differ, as they read back differently.
struct ValueCopy {
    sqlite3_value* value = nullptr;
    explicit ValueCopy(sqlite3_value* v) : value(sqlite3_value_dup(v)) {
        if (!value)
            throw std::bad_alloc();
    }
    ~ValueCopy() { sqlite3_value_free(value); }
    ValueCopy(const ValueCopy& other) : ValueCopy(other.value) {}
    ValueCopy& operator=(const ValueCopy&) = delete;
};

bool sameValue(sqlite3_value* a, sqlite3_value* b) {
    const int type = sqlite3_value_type(a);
    if (type != sqlite3_value_type(b))
        return false;
    switch (type) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER:
        return sqlite3_value_int64(a) == sqlite3_value_int64(b);
    case SQLITE_FLOAT:
        return sqlite3_value_double(a) == sqlite3_value_double(b);
    default: {
        const int size = sqlite3_value_bytes(a);
        return size == sqlite3_value_bytes(b) &&
               (size == 0 ||
                std::memcmp(sqlite3_value_blob(a), sqlite3_value_blob(b), std::size_t(size)) == 0);
    }
    }
}

bool isNumber(sqlite3_value* v) {
    const int type = sqlite3_value_type(v);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

struct RowCopy {
    qint64 rowid = 0;
    std::vector<ValueCopy> values;
};

struct TableCopy {
    QStringList columns;
    std::map<double, RowCopy> rows; // by key; the header under 0
};

void bindOrder(Statement& st, const OrderKey& order) {
    for (int i = 1; i <= std::min(st.parameterCount(), 2); ++i)
        st.bind(i, i == 1 ? order.year : order.number);
}

} // namespace

struct OrderChangeRecorder::Snapshot {
    std::vector<TableCopy> tables; // in the order of kTrackedTables

    Snapshot(sqlite3* db, const OrderKey& order) {
        for (const TrackedTable& t : kTrackedTables) {
            Statement st(db, QStringLiteral("SELECT rowid, %1, * FROM VELDO_MAT.%2 WHERE %3")
                                 .arg(t.key ? QString::fromUtf8(t.key) : QStringLiteral("0"),
                                      QString::fromUtf8(t.table), QString::fromUtf8(t.rows)));
            bindOrder(st, order);
            TableCopy copy;
            for (int c = 2; c < st.columnCount(); ++c)
                copy.columns << st.columnName(c);
            while (st.next()) {
                RowCopy row;
                row.rowid = st.integer(0);
                for (int c = 2; c < st.columnCount(); ++c)
                    row.values.emplace_back(st.value(c));
                copy.rows.emplace(st.number(1), std::move(row));
            }
            tables.push_back(std::move(copy));
        }
    }
};

void markResolutionStarted(CallContext& call, double occurrence, const OrderKey& order) {
    Statement st(call.db,
                 QStringLiteral("INSERT INTO VELDO_MAT.OC_RESOLUCAO_OCORRENCIA"
                                " (ID_NOTA_ENTRADA_OCORRENCIA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA,"
                                "  USUARIO, DATA)"
                                " VALUES (?1, ?2, ?3, ?4, ?5)"
                                " ON CONFLICT (ID_NOTA_ENTRADA_OCORRENCIA) DO NOTHING"));
    st.bind(1, occurrence).bind(2, order.year).bind(3, order.number);
    st.bind(4, sessionUser(call)).bind(5, nowAsDbDate());
    st.run();
}

OrderChangeRecorder::OrderChangeRecorder(CallContext& call, double occurrence, const OrderKey& order)
    : call_(call), occurrence_(occurrence), order_(order),
      before_(std::make_unique<Snapshot>(call.db, order)) {}

OrderChangeRecorder::~OrderChangeRecorder() = default;

void OrderChangeRecorder::record() {
    const Snapshot after(call_.db, order_);
    double sequence = lastRecordedSequence(call_.db, occurrence_);
    Statement log(call_.db, QStringLiteral("INSERT INTO VELDO_MAT.OC_RESOLUCAO_ALTERACAO"
                                           " (ID_NOTA_ENTRADA_OCORRENCIA, SEQUENCIA, TABELA, CHAVE, LINHA,"
                                           "  OPERACAO, COLUNA, VALOR_ANTERIOR, VALOR_NOVO)"
                                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"));
    const auto write = [&](const TrackedTable& t, double key, qint64 rowid, const char* operation,
                           const QString& column, sqlite3_value* before, sqlite3_value* after) {
        log.bind(1, occurrence_).bind(2, sequence).bind(3, QString::fromUtf8(t.table));
        if (t.key)
            log.bind(4, key);
        else
            log.bindNull(4);
        log.bind(5, rowid).bind(6, QString::fromUtf8(operation)).bind(7, column);
        if (before)
            log.bind(8, before);
        if (after)
            log.bind(9, after);
        log.run();
        log.reset();
    };
    const auto wholeRow = [&](const TrackedTable& t, const TableCopy& columns, double key, const RowCopy& row,
                              bool inserted) {
        ++sequence;
        for (std::size_t c = 0; c < row.values.size(); ++c)
            write(t, key, row.rowid, inserted ? "I" : "D", columns.columns[qsizetype(c)],
                  inserted ? nullptr : row.values[c].value, inserted ? row.values[c].value : nullptr);
    };

    for (std::size_t i = 0; i < std::size(kTrackedTables); ++i) {
        const TrackedTable& t = kTrackedTables[i];
        const TableCopy& old = before_->tables[i];
        const TableCopy& now = after.tables[i];
        for (const auto& [key, row] : old.rows) {
            const auto found = now.rows.find(key);
            // A row deleted and inserted again under the same key is both: it gets its old
            // place back when undone.
            if (found == now.rows.end() || found->second.rowid != row.rowid) {
                wholeRow(t, old, key, row, false);
                continue;
            }
            bool first = true;
            for (std::size_t c = 0; c < row.values.size(); ++c) {
                if (sameValue(row.values[c].value, found->second.values[c].value))
                    continue;
                if (first)
                    ++sequence;
                first = false;
                write(t, key, row.rowid, "U", old.columns[qsizetype(c)], row.values[c].value,
                      found->second.values[c].value);
            }
        }
        for (const auto& [key, row] : now.rows) {
            const auto found = old.rows.find(key);
            if (found == old.rows.end() || found->second.rowid != row.rowid)
                wholeRow(t, now, key, row, true);
        }
    }
    markResolutionStarted(call_, occurrence_, order_);
}

bool resolutionStarted(sqlite3* db, double occurrence) {
    return queryNumber(db,
                       QStringLiteral("SELECT 1 FROM VELDO_MAT.OC_RESOLUCAO_OCORRENCIA"
                                      " WHERE ID_NOTA_ENTRADA_OCORRENCIA = ?1"),
                       {occurrence})
        .has_value();
}

double lastRecordedSequence(sqlite3* db, double occurrence) {
    return queryNumber(
               db,
               QStringLiteral("SELECT COALESCE(MAX(SEQUENCIA), 0) FROM VELDO_MAT.OC_RESOLUCAO_ALTERACAO"
                              " WHERE ID_NOTA_ENTRADA_OCORRENCIA = ?1"),
               {occurrence})
        .value_or(0);
}

namespace {

struct LoggedValue {
    QString column;
    std::optional<ValueCopy> before;
    std::optional<ValueCopy> after;
};

struct LoggedChange {
    const TrackedTable* table = nullptr;
    std::optional<double> key;
    qint64 rowid = 0;
    char operation = 0;
    std::vector<LoggedValue> values;
};

class Undo {
public:
    Undo(CallContext& call, double occurrence, const OrderKey& order)
        : call_(call), occurrence_(occurrence), order_(order) {}

    void apply(const LoggedChange& change) {
        switch (change.operation) {
        case 'U':
            undoUpdate(change);
            break;
        case 'I':
            undoInsert(change);
            break;
        default:
            undoDelete(change);
            break;
        }
    }

private:
    // "<head> FROM <table> WHERE <the row>", its keys bound.
    class RowStatement : public Statement {
    public:
        RowStatement(const Undo& undo, const LoggedChange& change, const QString& head)
            : Statement(undo.call_.db, head + QStringLiteral(" FROM VELDO_MAT.%1 WHERE %2")
                                                  .arg(QString::fromUtf8(change.table->table),
                                                       QString::fromUtf8(change.table->row))) {
            undo.bindKeys(*this, change);
        }
    };

    void bindKeys(Statement& st, const LoggedChange& change) const {
        bindOrder(st, order_);
        if (st.parameterCount() >= 3 && change.key)
            st.bind(3, *change.key);
    }

    static QString columnList(const LoggedChange& change) {
        QStringList names;
        for (const LoggedValue& v : change.values)
            names << quoted(v.column);
        return names.join(QStringLiteral(", "));
    }

    // A changed value goes back to its old one when nobody touched it since. A total goes back
    // by what the occurrence added to it, so that the order keeps what others changed since
    // (another item's quantity moves the total too). Any other value changed since is refused.
    void undoUpdate(const LoggedChange& change) {
        RowStatement current(*this, change, QStringLiteral("SELECT ") + columnList(change));
        if (!current.next())
            conflict(change, QStringLiteral("foi excluído"));
        QStringList assignments;
        std::vector<std::optional<double>> differences;
        for (std::size_t c = 0; c < change.values.size(); ++c) {
            const LoggedValue& v = change.values[c];
            sqlite3_value* now = current.value(int(c));
            if (sameValue(now, v.after->value)) {
                differences.emplace_back();
            } else if (isDerived(change, v.column) && isNumber(now) && isNumber(v.after->value) &&
                       isNumber(v.before->value)) {
                const double before = sqlite3_value_double(v.before->value);
                const double undone =
                    std::round((sqlite3_value_double(now) - (sqlite3_value_double(v.after->value) - before)) *
                               100) /
                    100;
                if (undone == before)
                    differences.emplace_back(); // the old value, stored exactly as it was
                else
                    differences.emplace_back(undone);
            } else {
                conflict(change, QStringLiteral("mudou em %1").arg(v.column));
            }
            assignments << quoted(v.column) + QStringLiteral(" = ?%1").arg(c + 4);
        }
        current.reset();
        Statement update(call_.db, QStringLiteral("UPDATE VELDO_MAT.%1 SET %2 WHERE %3")
                                       .arg(QString::fromUtf8(change.table->table),
                                            assignments.join(QStringLiteral(", ")),
                                            QString::fromUtf8(change.table->row)));
        bindKeys(update, change);
        for (std::size_t c = 0; c < change.values.size(); ++c) {
            if (differences[c])
                update.bind(int(c + 4), *differences[c]);
            else
                update.bind(int(c + 4), change.values[c].before->value);
        }
        update.run();
    }

    // A row the occurrence added goes only as the occurrence left it.
    void undoInsert(const LoggedChange& change) {
        RowStatement current(*this, change, QStringLiteral("SELECT ") + columnList(change));
        if (!current.next())
            conflict(change, QStringLiteral("foi excluído"));
        for (std::size_t c = 0; c < change.values.size(); ++c)
            if (!sameValue(current.value(int(c)), change.values[c].after->value))
                conflict(change, QStringLiteral("mudou em %1").arg(change.values[c].column));
        current.reset();
        RowStatement(*this, change, QStringLiteral("DELETE")).run();
    }

    // A row the occurrence removed comes back, under its old rowid when that is still free,
    // unless a row with its key was added since.
    void undoDelete(const LoggedChange& change) {
        RowStatement existing(*this, change, QStringLiteral("SELECT 1"));
        if (existing.next())
            conflict(change, QStringLiteral("foi incluído de novo"));
        const QString table = QString::fromUtf8(change.table->table);
        const bool rowidFree =
            !queryNumber(call_.db, QStringLiteral("SELECT 1 FROM VELDO_MAT.%1 WHERE rowid = ?1").arg(table),
                         {double(change.rowid)});
        QStringList places;
        for (std::size_t c = 0; c < change.values.size(); ++c)
            places << QStringLiteral("?%1").arg(c + 2);
        Statement insert(call_.db, QStringLiteral("INSERT INTO VELDO_MAT.%1 (rowid, %2) VALUES (?1, %3)")
                                       .arg(table, columnList(change), places.join(QStringLiteral(", "))));
        if (rowidFree)
            insert.bind(1, change.rowid);
        for (std::size_t c = 0; c < change.values.size(); ++c)
            insert.bind(int(c + 2), change.values[c].before->value);
        insert.run();
    }

    static bool isDerived(const LoggedChange& change, const QString& column) {
        return change.table->derived && column == QLatin1String(change.table->derived);
    }

    // What the users call the row: the item with its material, the installment, the header.
    QString rowName(const LoggedChange& change) const {
        const QString table = QString::fromUtf8(change.table->table);
        const QString key = change.key ? numberText(*change.key) : QString();
        const auto logged = [&](const char* column) -> std::optional<double> {
            for (const LoggedValue& v : change.values) {
                if (v.column != QLatin1String(column))
                    continue;
                sqlite3_value* value = v.before ? v.before->value : v.after->value;
                if (isNumber(value))
                    return sqlite3_value_double(value);
            }
            return std::nullopt;
        };
        if (table == QLatin1String("ITEM_COMPRA")) {
            auto material = logged("CODIGO_MATERIAL");
            if (!material)
                material = queryNumber(
                    call_.db,
                    QStringLiteral(
                        "SELECT CODIGO_MATERIAL FROM VELDO_MAT.ITEM_COMPRA WHERE ID_ITEM_COMPRA = ?1"),
                    {change.key.value_or(0)});
            return material ? QStringLiteral("o item %1 (material %2)")
                                  .arg(key, materialLabel(call_.db, *material))
                            : QStringLiteral("o item %1").arg(key);
        }
        if (table == QLatin1String("ITEM_COMPRA_REAJUSTE")) {
            auto item = logged("ID_ITEM_COMPRA");
            if (!item)
                item = queryNumber(call_.db,
                                   QStringLiteral("SELECT ID_ITEM_COMPRA FROM VELDO_MAT.ITEM_COMPRA_REAJUSTE"
                                                  " WHERE ID_ITEM_COMPRA_REAJUSTE = ?1"),
                                   {change.key.value_or(0)});
            return QStringLiteral("o reajuste de preço %1 do item %2")
                .arg(key, item ? numberText(*item) : QStringLiteral("?"));
        }
        if (table == QLatin1String("ORDEM_COMPRA_PARCELA"))
            return QStringLiteral("a parcela %1").arg(key);
        return QStringLiteral("o cabeçalho da ordem");
    }

    [[noreturn]] void conflict(const LoggedChange& change, const QString& what) const {
        raise(kUndoConflict,
              QStringLiteral("Não é possível desfazer as alterações da ocorrência %1 na Ordem de Compra %2: "
                             "%3 %4 depois delas; confira a ordem antes de desfazer.")
                  .arg(numberText(occurrence_), order_.label(), rowName(change), what));
    }

    CallContext& call_;
    double occurrence_;
    OrderKey order_;
};

std::vector<LoggedChange> loggedChanges(sqlite3* db, double occurrence) {
    Statement st(db,
                 QStringLiteral("SELECT SEQUENCIA, TABELA, CHAVE, LINHA, OPERACAO, COLUNA, VALOR_ANTERIOR,"
                                "       VALOR_NOVO"
                                "  FROM VELDO_MAT.OC_RESOLUCAO_ALTERACAO"
                                " WHERE ID_NOTA_ENTRADA_OCORRENCIA = ?1"
                                " ORDER BY SEQUENCIA DESC, rowid"));
    st.bind(1, occurrence);
    std::vector<LoggedChange> changes;
    double sequence = -1;
    while (st.next()) {
        if (changes.empty() || st.number(0) != sequence) {
            sequence = st.number(0);
            LoggedChange change;
            change.table = &trackedTable(st.text(1));
            change.key = st.optNumber(2);
            change.rowid = st.integer(3);
            change.operation = st.text(4).isEmpty() ? char(0) : st.text(4).at(0).toLatin1();
            changes.push_back(std::move(change));
        }
        LoggedValue value{st.text(5), std::nullopt, std::nullopt};
        if (changes.back().operation != 'I')
            value.before.emplace(st.value(6));
        if (changes.back().operation != 'D')
            value.after.emplace(st.value(7));
        changes.back().values.push_back(std::move(value));
    }
    return changes;
}

} // namespace

namespace {

// Whether the occurrence's resolution applied actions that change its purchase order: an
// approved item of the order kind whose stored type names one. Markers and history lines
// are no change of the order.
bool resolutionChangedTheOrder(sqlite3* db, double occurrence) {
    return queryNumber(
               db,
               QStringLiteral("SELECT 1 FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM i"
                              "  JOIN VELDO_MAT.OCORRENCIAS_COMPRAS t"
                              "    ON t.ID_OCORRENCIAS_COMPRAS = i.ID_OCORRENCIAS_COMPRAS"
                              " WHERE i.ID_NOTA_ENTRADA_OCORRENCIA = ?1 AND i.SITUACAO = 'A'"
                              "   AND i.TIPO_DIVERGENCIA = 'NO'"
                              "   AND t.OPERACAO IN ('EXCLUIR ITEM', 'INCLUIR ITEM', 'CORRIGIR QUANTIDADE',"
                              "                      'CORRIGIR VALOR DO ITEM', 'ALTERAR PRAZO PAGAMENTO')"
                              " LIMIT 1"),
               {occurrence})
        .has_value();
}

// The occurrence changed only an open order: a settlement since belongs to the order's later
// life, and undoing under it would reopen the order behind the back of whoever settled it.
void refuseSettledOrder(sqlite3* db, const OrderKey& order) {
    Statement settled(db, QStringLiteral("SELECT strftime('%d/%m/%Y', DATA_BAIXA)"
                                         "  FROM VELDO_MAT.ORDEM_COMPRA"
                                         " WHERE ANO_ORDEM_COMPRA = ?1 AND NUMERO_ORDEM_COMPRA = ?2"
                                         "   AND DATA_BAIXA IS NOT NULL"));
    settled.bind(1, order.year).bind(2, order.number);
    if (settled.next())
        raise(kSettled,
              QStringLiteral("Ordem de compra %1 baixada em %2; as alterações não podem ser desfeitas.")
                  .arg(order.label(), settled.text(0)));
}

} // namespace

std::optional<OrderKey> undoOrderChanges(CallContext& call, double occurrence) {
    Statement started(call.db, QStringLiteral("SELECT ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA"
                                              "  FROM VELDO_MAT.OC_RESOLUCAO_OCORRENCIA"
                                              " WHERE ID_NOTA_ENTRADA_OCORRENCIA = ?1"));
    started.bind(1, occurrence);
    if (!started.next()) {
        // Nothing recorded. Every change of an order is recorded, and applying an action
        // marks the resolution begun even when it had nothing to change; so an applied action
        // without that mark changed the order before changes were recorded, and nobody can
        // say what it changed. Saying "undone" would be a lie: the order is left for a person.
        const Occurrence o = requireOccurrence(call.db, occurrence);
        if (!o.order || !resolutionChangedTheOrder(call.db, occurrence))
            return std::nullopt;
        refuseSettledOrder(call.db, *o.order);
        raise(kUnrecorded,
              QStringLiteral("As alterações que a resolução da ocorrência %1 fez na Ordem de Compra %2 não "
                             "foram registradas e não podem ser desfeitas automaticamente; desfaça-as "
                             "manualmente na Ordem de Compra %2. A resolução não foi desfeita.")
                  .arg(numberText(occurrence), o.order->label()));
    }
    const OrderKey order{started.number(0), started.number(1)};

    const std::vector<LoggedChange> changes = loggedChanges(call.db, occurrence);
    if (!changes.empty())
        refuseSettledOrder(call.db, order);
    Undo undo(call, occurrence, order);
    for (const LoggedChange& change : changes)
        undo.apply(change);
    for (const char* table : {"OC_RESOLUCAO_ALTERACAO", "OC_RESOLUCAO_OCORRENCIA"})
        execute(call.db,
                QStringLiteral("DELETE FROM VELDO_MAT.%1 WHERE ID_NOTA_ENTRADA_OCORRENCIA = ?1")
                    .arg(QString::fromUtf8(table)),
                {occurrence});
    return order;
}

} // namespace erp::erpdb::units
