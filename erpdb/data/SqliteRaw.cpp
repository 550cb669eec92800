#include "erpdb/data/SqliteRaw.h"

#include "dataset/Errors.h"

#include <sqlite3.h>

namespace erp::erpdb::raw {

namespace {

QString fileOf(sqlite3* db) {
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    return name && *name ? QString::fromUtf8(name) : QStringLiteral("(memory)");
}

std::string buildInsert(std::string_view table, std::initializer_list<std::string_view> columns) {
    std::string sql = "INSERT INTO ";
    sql += table;
    sql += " (";
    std::string marks;
    bool first = true;
    for (auto column : columns) {
        if (!first) {
            sql += ", ";
            marks += ", ";
        }
        first = false;
        sql += column;
        marks += '?';
    }
    sql += ") VALUES (" + marks + ")";
    return sql;
}

} // namespace

[[noreturn]] void fail(sqlite3* db, const QString& what) {
    const QString engine = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    throw dataset::DatabaseError(QStringLiteral("%1: %2 (%3)").arg(what, engine, fileOf(db)));
}

Connection::Connection(const QString& file, bool create) : file_(file) {
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const QByteArray path = file.toUtf8();
    if (sqlite3_open_v2(path.constData(), &db_, flags, nullptr) != SQLITE_OK) {
        const QString engine = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        throw dataset::DatabaseError(QStringLiteral("cannot open %1: %2").arg(file, engine));
    }
    sqlite3_extended_result_codes(db_, 1);
}

Connection::~Connection() { sqlite3_close_v2(db_); }

void execute(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_free(message);
        throw dataset::DatabaseError(QStringLiteral("%1 (%2)").arg(text, fileOf(db)));
    }
}

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
        fail(db, QStringLiteral("cannot prepare \"%1\"").arg(QString::fromUtf8(sql.data(), static_cast<int>(sql.size()))));
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::bind(int index, const Value& value) {
    int rc = SQLITE_OK;
    switch (value.kind()) {
    case Value::Kind::Null: rc = sqlite3_bind_null(stmt_, index); break;
    case Value::Kind::Integer: rc = sqlite3_bind_int64(stmt_, index, value.integer()); break;
    case Value::Kind::Real: rc = sqlite3_bind_double(stmt_, index, value.real()); break;
    case Value::Kind::Text:
        rc = sqlite3_bind_text(stmt_, index, value.text().data(), static_cast<int>(value.text().size()),
                               SQLITE_TRANSIENT);
        break;
    case Value::Kind::Blob:
        rc = sqlite3_bind_blob(stmt_, index, value.blob().data(), static_cast<int>(value.blob().size()),
                               SQLITE_TRANSIENT);
        break;
    }
    if (rc != SQLITE_OK)
        fail(db_, QStringLiteral("cannot bind parameter %1 of \"%2\"").arg(index).arg(QString::fromUtf8(sqlite3_sql(stmt_))));
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString sql = QString::fromUtf8(sqlite3_sql(stmt_));
    sqlite3_reset(stmt_);
    fail(db_, QStringLiteral("\"%1\" failed").arg(sql));
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::columnInt(int column) const { return sqlite3_column_int64(stmt_, column); }

double Statement::columnDouble(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Statement::columnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

void Statement::run(std::initializer_list<Value> values) {
    int index = 1;
    for (const auto& value : values)
        bind(index++, value);
    while (step()) {
    }
    sqlite3_reset(stmt_);
}

Inserter::Inserter(sqlite3* db, std::string_view table, std::initializer_list<std::string_view> columns)
    : stmt_(db, buildInsert(table, columns)), columns_(columns.size()), table_(table) {}

void Inserter::row(std::initializer_list<Value> values) {
    if (values.size() != columns_)
        throw dataset::DatabaseError(QStringLiteral("insert into %1: %2 values for %3 columns")
                                         .arg(QString::fromStdString(table_))
                                         .arg(values.size())
                                         .arg(columns_));
    stmt_.run(values);
}

} // namespace erp::erpdb::raw
