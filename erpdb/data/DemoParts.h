#pragma once

// The demo purchasing department, loaded in dependency order by insertDemoData. Each part
// writes through the attached schema names (VELDO_MAT.ORDEM_COMPRA, ...).

#include "erpdb/data/SqliteRaw.h"

struct sqlite3;

namespace erp::erpdb::demo {

// Companies, logins' companies, parameters, units, materials, products and compositions,
// suppliers, warehouses, fiscal models, entry categories, occurrence types, payment
// conditions, price indices.
void insertRegisters(sqlite3* db);
// Quotations, purchase orders with items, price adjustments and approvals, invoices with
// items, the orders each invoice delivers, document-access rows, header totals and the
// invoices' payable titles.
void insertPurchases(sqlite3* db);
// Divergences, occurrences and their items, history lines and divergence workflow rows.
void insertOccurrences(sqlite3* db);
// Physical conference, receptions, return reports, re-invoicing, complementary and return
// invoices, stock adjustments.
void insertReceptions(sqlite3* db);

// The commercial dollar on a day of the demo calendar; the imported order's invoice is
// priced with it so that the converted prices agree.
double dollarOn(int dayOfCalendar);
// Days from 2026-10-01 (day 0) to `isoDate` ("YYYY-MM-DD"); the demo calendar.
int calendarDay(const char* isoDate);

// A small 24-bit Windows bitmap with the first company's mark.
raw::Bytes companyLogoBmp();

// A 44-digit NF-e access key with its check digit.
std::string accessKey(const char* state, const char* yearMonth, const char* cnpj, const char* model, int series,
                      int number, int code);

} // namespace erp::erpdb::demo
