/*
 * Answers which type a table column declares by asking the open connection's schema, keeping a
 * column the table lacks apart from one whose type cannot be told.
 */
#include "dataset/sqlite/SqliteColumnTypes.h"

#include <sqlite3.h>

namespace erp::sqlite {

// Gives nullopt only when the table is found without that column; a table not found, or a column
// declared without a type, gives SqlType::Unknown.
std::optional<SqlType> SqliteColumnTypes::columnType(const QString& schema, const QString& table,
                                                     const QString& column) const {
    const QByteArray schemaName = schema.toUtf8();
    const QByteArray tableName = table.toUtf8();
    const QByteArray columnName = column.toUtf8();
    // A null schema makes SQLite search all attached databases for the table.
    const char* const inSchema = schema.isEmpty() ? nullptr : schemaName.constData();
    const char* declared = nullptr;
    if (sqlite3_table_column_metadata(db_, inSchema, tableName.constData(), columnName.constData(), &declared,
                                      nullptr, nullptr, nullptr, nullptr) == SQLITE_OK)
        return declared ? sqlTypeOfDeclared(QString::fromLatin1(declared)) : SqlType::Unknown;
    // Without a column the call only asks whether the table exists (a view is no table).
    if (sqlite3_table_column_metadata(db_, inSchema, tableName.constData(), nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr) == SQLITE_OK)
        return std::nullopt;
    return SqlType::Unknown;
}

} // namespace erp::sqlite
