#pragma once

#include "dataset/sqlite/oracle/SqlOperandTypes.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace erp::sqlite {

struct RewrittenSql {
    QString sql;             // the statement as SQLite runs it
    QStringList storedUnits; // canonical (upper-case, dotted) names of the stored units it calls
    bool command = false;    // a block or SET ROLE: its SELECT is how it runs, not a result to show
};

// The rows a session may see of one table, where it may not see them all.
struct RowFilter {
    QString view;        // reads the table's visible rows, with the table's columns ("temp.X")
    QString visibleRows; // a condition on the table's own unqualified columns
};
// Keyed by "SCHEMA.TABLE" and, for a name SQLite resolves without its schema, by "TABLE";
// upper case.
using RowFilters = QHash<QString, RowFilter>;

// Rewrites one Oracle statement into the SQLite dialect of the embedded ERP database.
// Throws erp::dataset::DatabaseError for a statement it cannot rewrite.
//
// What the engine has to provide for the rewritten text:
// - every stored unit as a function (or table-valued function) named mangledUnitName(unit);
//   "begin <call>; end;" arrives as "SELECT <call>", TABLE(unit(...)) as unit(...);
// - ORA_CONCAT(...) for || (variadic; NULL reads as ''), ORA_SYSDATE() and ORA_USER() for the
//   pseudo-columns, ORA_SET_ROLE(role, password or NULL) for SET ROLE;
// - ORA_ADD(a, b) and ORA_SUB(a, b) for + and - unless both operands are known numbers (they
//   add days to dates and subtract dates), ORA_MUL(a, b) for * likewise, ORA_DIV(a, b) for
//   every / (decimal, a zero divisor an error), ORA_NUM(x) where Oracle reads a text as a
//   number (compared with or added to a number);
// - a one-row table DUAL; the five ERP schemas attached under their own names.
// "ROWNUM = 1" becomes "1 = 1" plus LIMIT 1 on its (sub)query; the empty string '' becomes
// NULL, as Oracle reads it; other strings, quoted names, parameters and comments pass through
// untouched, and a statement whose rewrite would change them is refused.
// `columns` gives the declared types of the database's columns; without it a column's type is
// unknown, and its operators are left to the ORA_ functions to decide on the values.
// A date compared with a number is refused (ORA-00932), as Oracle refuses it.
// With `filters`, each table of it that the statement reads (FROM, JOIN, subqueries) is read
// through its view instead, keeping its name as the alias when it has none, and an UPDATE or
// DELETE of one touches only its visible rows; INSERT targets are left to the engine to guard.
RewrittenSql rewriteOracleSql(const QString& oracleSql, const ColumnTypes* columns = nullptr,
                              const RowFilters* filters = nullptr);

// "VELDO_MAT.PKG_X.F" -> "VELDO_MAT__PKG_X__F": the SQLite name of a stored unit.
QString mangledUnitName(const QString& canonicalName);

} // namespace erp::sqlite
