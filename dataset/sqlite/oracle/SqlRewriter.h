#pragma once

#include <QString>
#include <QStringList>

namespace erp::sqlite {

struct RewrittenSql {
    QString sql;             // the statement as SQLite runs it
    QStringList storedUnits; // canonical (upper-case, dotted) names of the stored units it calls
    bool command = false;    // a block or SET ROLE: its SELECT is how it runs, not a result to show
};

// Rewrites one Oracle statement into the SQLite dialect of the embedded ERP database.
// Throws erp::dataset::DatabaseError for a statement it cannot rewrite.
//
// What the engine has to provide for the rewritten text:
// - every stored unit as a function (or table-valued function) named mangledUnitName(unit);
//   "begin <call>; end;" arrives as "SELECT <call>", TABLE(unit(...)) as unit(...);
// - ORA_CONCAT(...) for || (variadic; NULL reads as ''), ORA_SYSDATE() and ORA_USER() for the
//   pseudo-columns, ORA_SET_ROLE(role, password or NULL) for SET ROLE;
// - a one-row table DUAL; the five ERP schemas attached under their own names.
// "ROWNUM = 1" becomes "1 = 1" plus LIMIT 1 on its (sub)query; the empty string '' becomes
// NULL, as Oracle reads it; other strings, quoted names, parameters and comments pass through
// untouched, and a statement whose rewrite would change them is refused.
RewrittenSql rewriteOracleSql(const QString& oracleSql);

// "VELDO_MAT.PKG_X.F" -> "VELDO_MAT__PKG_X__F": the SQLite name of a stored unit.
QString mangledUnitName(const QString& canonicalName);

} // namespace erp::sqlite
