#pragma once

#include <QString>
#include <QStringList>
#include <vector>

struct sqlite3;

namespace erp::erpdb {

struct Session;

enum class UnitKind { Function, Procedure, TableFunction };

struct StoredUnit {
    QString name; // canonical Oracle name, upper case: "VELDO_MAT.PKG_ORDEM_COMPRA.VALOR_UNITARIO_ATUALIZADO"
    UnitKind kind;
    QStringList arguments; // parameter names in call order; empty for parameterless units
};

// Every stored unit the embedded database implements.
const std::vector<StoredUnit>& storedUnitCatalog();

// Registers every stored unit on an open connection (schemas already attached). Each unit
// is an SQLite function (or eponymous table-valued function) named by mangling its
// canonical name: dots become double underscores ("VELDO.PKG_VELDO.GET_EMPRESA" ->
// "VELDO__PKG_VELDO__GET_EMPRESA"). `session` outlives the connection's use of the units.
// The units keep their prepared statements until releaseStoredUnits or until the session's
// login, role or company changes.
void installStoredUnits(sqlite3* db, Session* session);

// Lets go of what the units keep on `db`; required before closing it.
void releaseStoredUnits(sqlite3* db);

// True while a table-valued unit declares its columns to SQLite on this thread: SQLite
// checks that declaration as if it created a table, and the security of the connection lets
// this one through, never a statement's.
bool declaringTableFunction();

} // namespace erp::erpdb
