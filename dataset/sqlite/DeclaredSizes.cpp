#include "dataset/sqlite/DeclaredSizes.h"

#include "dataset/Errors.h"

#include <QRegularExpression>
#include <map>
#include <sqlite3.h>

namespace erp::sqlite {

namespace {

QString quotedName(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QString sqlText(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

void tooLarge(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QString column = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    const QByteArray message =
        valueTooLargeMessage(column, sqlite3_value_int64(argv[1]), sqlite3_value_int64(argv[2])).toUtf8();
    sqlite3_result_error(ctx, message.constData(), int(message.size()));
}

void execute(sqlite3* db, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString text = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        throw dataset::DatabaseError(
            QStringLiteral("Não foi possível instalar a verificação de tamanho das colunas: %1").arg(text));
    }
}

// The two triggers of one table: a row inserted, or a sized column updated, with a value
// longer than its column is refused before it is written. The condition holds the fast path;
// the body, run only on a refusal, names the first column that is too long.
QString tableChecks(const QString& schema, const QString& table,
                    const std::vector<const DeclaredSize*>& columns) {
    QStringList conditions;
    QStringList refusals;
    QStringList names;
    for (const DeclaredSize* c : columns) {
        const QString length = QStringLiteral("length(NEW.%1)").arg(quotedName(c->column));
        const QString over = QStringLiteral("%1 > %2").arg(length).arg(c->size);
        conditions << over;
        refusals << QStringLiteral("SELECT ERP_VALOR_GRANDE_DEMAIS(%1, %2, %3) WHERE %4;")
                        .arg(sqlText(quotedName(schema) + QLatin1Char('.') + quotedName(table) +
                                     QLatin1Char('.') + quotedName(c->column)),
                             length)
                        .arg(c->size)
                        .arg(over);
        names << quotedName(c->column);
    }
    const QString target = quotedName(schema) + QLatin1Char('.') + quotedName(table);
    const QString when = conditions.join(QStringLiteral(" OR "));
    const QString body = refusals.join(QLatin1Char(' '));
    const QString trigger = QStringLiteral("ERP_TAMANHO_%1_%2").arg(schema, table);
    return QStringLiteral(
               "CREATE TEMP TRIGGER IF NOT EXISTS %1 BEFORE INSERT ON %2 WHEN %3 BEGIN %4 END;"
               "CREATE TEMP TRIGGER IF NOT EXISTS %5 BEFORE UPDATE OF %6 ON %2 WHEN %3 BEGIN %4 END;")
        .arg(quotedName(trigger + QStringLiteral("_I")), target, when, body,
             quotedName(trigger + QStringLiteral("_U")), names.join(QStringLiteral(", ")));
}

} // namespace

std::optional<int> declaredTextSize(const QString& declaredType) {
    static const QRegularExpression sized(
        QStringLiteral(R"(^\s*(?:N?VARCHAR2?|N?CHAR|CHARACTER|TEXT)\s*\(\s*(\d+)\s*(?:CHAR|BYTE)?\s*\)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = sized.match(declaredType);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

std::vector<DeclaredSize> declaredTextSizes(sqlite3* db, const QStringList& schemas) {
    std::vector<DeclaredSize> sizes;
    for (const QString& schema : schemas) {
        const QByteArray sql = QStringLiteral("SELECT m.name, c.name, c.type FROM %1.sqlite_schema m,"
                                              " pragma_table_info(m.name, %2) c"
                                              " WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%'"
                                              " ORDER BY m.name, c.cid")
                                   .arg(quotedName(schema), sqlText(schema))
                                   .toUtf8();
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            throw dataset::DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto text = [&](int column) {
                return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
            };
            if (const std::optional<int> size = declaredTextSize(text(2)))
                sizes.push_back({schema, text(0), text(1), *size});
        }
        sqlite3_finalize(stmt);
    }
    return sizes;
}

void enforceDeclaredSizes(sqlite3* db, const QStringList& schemas) {
    if (sqlite3_create_function_v2(db, "ERP_VALOR_GRANDE_DEMAIS", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   nullptr, tooLarge, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw dataset::DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
    std::map<std::pair<QString, QString>, std::vector<const DeclaredSize*>> tables;
    const std::vector<DeclaredSize> sizes = declaredTextSizes(db, schemas);
    for (const DeclaredSize& s : sizes)
        tables[{s.schema, s.table}].push_back(&s);
    QString script;
    for (const auto& [table, columns] : tables)
        script += tableChecks(table.first, table.second, columns);
    if (!script.isEmpty())
        execute(db, script);
}

QString valueTooLargeMessage(const QString& column, qint64 actual, qint64 maximum) {
    return QStringLiteral("ORA-12899: valor muito grande para a coluna %1 (real: %2, máximo: %3)")
        .arg(column)
        .arg(actual)
        .arg(maximum);
}

} // namespace erp::sqlite
