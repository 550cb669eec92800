#pragma once

#include "dataset/sqlite/oracle/SqlRewriter.h"

#include <QString>

struct sqlite3;

namespace erp::sqlite {

// What a particular database adds to the engine on each connection: its stored units, its
// logins and privileges. The engine keeps one per connection and destroys it only after the
// connection is closed, so functions registered with it as user data stay valid.
class SqliteExtension {
public:
    virtual ~SqliteExtension() = default;
    // Runs once the schemas are attached and the Oracle functions registered.
    virtual void install(sqlite3* db) = 0;
    // Checks the login; `trustedLocal` is the database owner's own tools, which already hold
    // the files and need no password; `ownRowsOnly`, a tool running statements as the login,
    // which must see and change only what the login's rights reach. Throws
    // erp::dataset::DatabaseError.
    virtual void login(sqlite3* db, const QString& user, const QString& password, bool trustedLocal,
                       bool ownRowsOnly) = 0;
    // Runs while the connection is still open, just before it closes: SQLite refuses to close
    // it while a statement the extension keeps is left.
    virtual void closing(sqlite3*) {}
    // Whether a stored unit (canonical dotted upper-case name) exists.
    virtual bool knowsStoredUnit(const QString& canonicalName) const = 0;
    // Why the last statement was refused access, once; empty when nothing was refused.
    virtual QString takeDenialMessage() = 0;
    // The tables the session may see only some rows of, read through views of those rows;
    // none when it may see every row.
    virtual const RowFilters* rowFilters() const { return nullptr; }
};

} // namespace erp::sqlite
