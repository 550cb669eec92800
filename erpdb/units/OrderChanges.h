#pragma once

// The changes an occurrence's resolution makes to its purchase order. Each one checks that it
// may act, changes the order, records each change for the occurrence, keeps its
// totals in step and writes what it did to the order's history. Calling one again with the
// same arguments finds nothing left to do and succeeds.

#include "erpdb/units/PurchaseOrder.h"

namespace erp::erpdb::units {

// Removes the order's items whose material is not on the invoice.
void removeItemsMissingFromInvoice(CallContext& call, const OrderKey& order, double occurrence,
                                   double invoice);

// Adds to the order the invoiced materials it lacks, with the invoice's quantity and price.
void addItemsOnlyInvoiced(CallContext& call, const OrderKey& order, double occurrence, double invoice);

enum class Correction { Quantity, UnitPrice };
// Brings the quantity or the unit price of the order's items to what the occurrence's
// invoice has for the same material.
// A quantity correction carries along the item's amounts that follow the quantity: its total
// (new quantity times unit price) and, in proportion to the new quantity over the old one,
// its IPI, ICMS-ST, the three discounts, the surcharge and the freight, each rounded to
// cents; an amount that is empty or zero stays so. Then the order's total and installments
// follow, as for every change. The undo puts every one of these values back as it was stored.
void correctItems(CallContext& call, const OrderKey& order, Correction correction, double occurrence);

// Regenerates the order's payment installments from the invoice's terms, counted from the
// delivery forecast `forecast` (a date).
void changePaymentTerms(CallContext& call, const OrderKey& order, double invoice, sqlite3_value* forecast);

} // namespace erp::erpdb::units
