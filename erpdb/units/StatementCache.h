#pragma once

// The units' prepared statements, kept per connection between calls. A function called for
// every row of a list would otherwise parse and plan the same SQL tens of thousands of times.
//
// The connection's privileges are checked when a statement is prepared, not when it runs, so
// a kept statement is only handed out while the session is in the state it was prepared in
// (login, application role, company); any change of that state drops every kept statement.

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace erp::erpdb {
struct Session;
}

namespace erp::erpdb::units {

// Starts keeping the units' statements of `db`, whose session is `session` (outliving the
// connection's use of the units).
void keepUnitStatements(sqlite3* db, const Session* session);

// Finalizes the statements kept on `db` and keeps no more: SQLite refuses to close a
// connection while any statement is left.
void dropUnitStatements(sqlite3* db);

// A statement prepared on `db` for `sql`, ready to bind, and the mark to give it back with.
struct TakenStatement {
    sqlite3_stmt* stmt = nullptr;
    quint64 generation = 0; // 0: not kept, finalized when given back
};

// An idle kept statement for `sql`, or a newly prepared one; `stmt` is null when the SQL does
// not prepare (sqlite3_errmsg tells why).
TakenStatement takeStatement(sqlite3* db, const QString& sql);

// Ends the use of a taken statement: reset, its bindings cleared and kept for the next call,
// or finalized when it may no longer be kept.
void giveBackStatement(sqlite3* db, const QString& sql, const TakenStatement& taken);

} // namespace erp::erpdb::units
