#pragma once

#include <QString>

struct sqlite3;

namespace erp::erpdb {

// The login of the demo purchasing user; it may work with some of the demo companies, not all.
inline const QString kDemoUser = QStringLiteral("COMPRADOR");

// Fills a freshly created database (catalogue open as main, ERP schemas attached) with the
// demo purchasing department.
void insertDemoData(sqlite3* db);

// Fills a freshly created database with `occurrences` generated occurrences whose invoices
// carry `itemsPerInvoice` items each, spread over companies and situations, for benchmarks.
void insertGeneratedData(sqlite3* db, int occurrences, int itemsPerInvoice, unsigned seed);

} // namespace erp::erpdb
