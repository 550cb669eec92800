#pragma once

#include "dataset/sqlite/oracle/SqlRewriter.h"

#include <QString>
#include <QStringList>
#include <span>

struct sqlite3;

namespace erp::erpdb {

// A table whose rows belong to a company: by its own CODIGO_EMPRESA, or through the row of
// another such table whose key it holds (an occurrence through its invoice, its items through
// the occurrence).
struct CompanyTable {
    const char* table;  // "SCHEMA.TABLE"
    const char* parent; // nullptr: the table has CODIGO_EMPRESA
    const char* key;    // the parent's key, in the columns both name alike: "A" or "A, B"
};

// Every table of the ERP's schemas whose rows belong to a company; parents before children.
std::span<const CompanyTable> companyTables();

// Keeps a session to the companies its login may see (VELDO.USUARIO_EMPRESA): installs on the
// connection, as TEMP objects, a view of each company table's visible rows and triggers that
// refuse to write a row the login may not see, and returns the filters the statement
// rewriter reads them through. The views read the login's companies on every statement, so a
// change of them applies at once. Throws erp::dataset::DatabaseError.
sqlite::RowFilters installCompanyFilters(sqlite3* db, const QString& login);

} // namespace erp::erpdb
