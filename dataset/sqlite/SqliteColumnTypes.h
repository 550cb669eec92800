#pragma once

#include "dataset/sqlite/oracle/SqlOperandTypes.h"

struct sqlite3;

namespace erp::sqlite {

// The declared types of the columns of an open connection's tables, as its schema says now.
class SqliteColumnTypes : public ColumnTypes {
public:
    explicit SqliteColumnTypes(sqlite3* db) : db_(db) {}

    std::optional<SqlType> columnType(const QString& schema, const QString& table,
                                      const QString& column) const override;

private:
    sqlite3* db_;
};

} // namespace erp::sqlite
