#pragma once

#include "dataset/Engine.h"

#include <memory>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace erp::sqlite {

class SqliteStatement;

// The engine's message for the last error on `db`. A write that another connection kept
// locked past the busy timeout says so in the product's words instead of SQLite's.
QString engineErrorMessage(sqlite3* db);

// The open connection shared by the engine and its statements: closing it finalizes every
// statement still alive, so nothing dangles once the connection is gone.
struct SqliteHandle {
    sqlite3* db = nullptr;
    std::unordered_set<SqliteStatement*> live;
    void finalizeAll();
};

class SqliteStatement : public dataset::Statement {
public:
    // A `command` (a procedure call or SET ROLE run as a SELECT) shows no result columns.
    SqliteStatement(std::shared_ptr<SqliteHandle> handle, const QString& sql, bool command = false);
    ~SqliteStatement() override;

    QStringList parameterNames() const override { return names_; }
    void bind(const QString& name, const QVariant& value, dataset::FieldType type) override;
    void execute() override;
    bool next() override;
    qint64 rowsAffected() const override { return changes_; }
    int columnCount() const override;
    QString columnName(int column) const override;
    dataset::FieldType declaredType(int column) const override;
    dataset::FieldType valueType(int column) const override;
    QVariant value(int column, dataset::FieldType type) const override;
    void readRow(dataset::RowStore& store) const override;

private:
    friend struct SqliteHandle;
    void finalize();
    sqlite3_stmt* stmt() const;
    [[noreturn]] void fail() const;

    std::shared_ptr<SqliteHandle> handle_;
    sqlite3_stmt* stmt_ = nullptr;
    QStringList names_;
    std::vector<std::pair<QString, int>> indexes_; // upper-case name -> SQLite parameter index
    bool command_ = false;
    bool pendingRow_ = false;
    bool done_ = true;
    qint64 changes_ = 0;
};

} // namespace erp::sqlite
