#pragma once

// What the occurrence package knows about purchase orders and occurrences: the checks made
// before touching an order, the totals kept in step with its items, key counters and the
// history lines the package writes.

#include "erpdb/units/UnitSupport.h"

#include <QString>
#include <optional>

namespace erp::erpdb::units {

struct OrderKey {
    double year = 0;
    double number = 0;
    QString label() const { return orderLabel(year, number); }
};

struct Occurrence {
    double id = 0;
    double invoice = 0;
    std::optional<OrderKey> order;
};

// The occurrence, or ORA-20001 when it does not exist.
Occurrence requireOccurrence(sqlite3* db, double id);
// ORA-20002 unless the occurrence is about that order / that invoice.
void requireOccurrenceOfOrder(const Occurrence& occurrence, const OrderKey& order);
void requireOccurrenceOfInvoice(const Occurrence& occurrence, double invoice);

// ORA-20001 when the order does not exist; ORA-20003 when it is settled (DATA_BAIXA set),
// since a settled order is closed to changes.
void requireOpenOrder(sqlite3* db, const OrderKey& order);

// The item's unit price with its latest price adjustment dated up to today, else its own
// unit price; nothing for an unknown item.
std::optional<double> updatedUnitPrice(sqlite3* db, double item);

// Recomputes the order's total from its items (item total plus freight, additions and taxes,
// less discounts) and spreads the new total over its payment installments in their current
// proportions, so the installments keep adding up to the order.
void recomputeOrderTotals(sqlite3* db, const OrderKey& order);

// The next key of a table, from the counters in VELDO.SEQUENCIAS; never below the largest
// key already in the table, so rows loaded without touching the counter cannot collide.
double nextKey(sqlite3* db, const QString& schemaTable, const QString& keyColumn);

QString sessionUser(const CallContext& call);
QString terminalName();

// A line of the order's change history (VELDO_MAT.ORDEM_COMPRA_HISTORICO); returns its key.
double writeOrderHistory(CallContext& call, const OrderKey& order, std::optional<double> occurrence,
                         const QString& text);
// A line of the invoice's occurrence history (VELDO_MAT.NOTA_ENTRADA_OCORR_LOG).
void writeOccurrenceLog(CallContext& call, double invoice, double occurrence, const QString& text);

// "123 - PARAFUSO", how history lines name a material.
QString materialLabel(sqlite3* db, double material);

} // namespace erp::erpdb::units
