#pragma once

#include "dataset/Engine.h"
#include "dataset/sqlite/SqliteExtension.h"

#include <QHash>
#include <memory>

struct sqlite3;

namespace erp::sqlite {

struct SqliteHandle;

// Runs the product's Oracle statements on an embedded database folder ("sqlite:<folder>"):
// opens the catalogue through Qt's SQLite driver (the system libsqlite3), attaches one file
// per ERP schema under the schema's name, registers the Oracle functions and the extension,
// and rewrites each statement into SQLite's dialect before preparing it.
class SqliteEngine : public dataset::Engine {
public:
    explicit SqliteEngine(std::unique_ptr<SqliteExtension> extension = nullptr);
    ~SqliteEngine() override;

    void open(const dataset::ConnectionSettings& settings) override;
    void close() override;
    bool isOpen() const override;
    std::unique_ptr<dataset::Statement> prepare(const QString& sql) override;
    void beginTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;

    sqlite3* handle() const;

    // engineOptions key: the database owner's local tools open without a password check.
    static constexpr const char* kTrustedLocalOption = "trustedLocal";
    // engineOptions key: statements typed by a person as a login, kept to the rows it may see.
    static constexpr const char* kOwnRowsOnlyOption = "ownRowsOnly";

private:
    void exec(const char* sql);
    struct Rewritten {
        QString sql;
        bool command = false;
    };
    Rewritten rewrite(const QString& sql);

    std::unique_ptr<SqliteExtension> extension_;
    std::shared_ptr<SqliteHandle> handle_;
    QString qtConnectionName_;
    QHash<QString, Rewritten> rewritten_; // statements already turned into SQLite's dialect
};

} // namespace erp::sqlite
