#pragma once

#include <QString>
#include <QStringList>

namespace erp::sqlite {

struct RewrittenSql {
    QString sql;             // the statement as SQLite runs it
    QStringList storedUnits; // canonical (upper-case, dotted) names of the stored units it calls
};

// Rewrites one Oracle statement into the SQLite dialect of the embedded ERP database.
// Throws erp::dataset::DatabaseError for a statement it cannot rewrite.
RewrittenSql rewriteOracleSql(const QString& oracleSql);

// "VELDO_MAT.PKG_X.F" -> "VELDO_MAT__PKG_X__F": the SQLite name of a stored unit.
QString mangledUnitName(const QString& canonicalName);

} // namespace erp::sqlite
