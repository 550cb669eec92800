#pragma once

// Before-images of purchase orders, kept per occurrence so that the changes an occurrence
// made to an order can be undone exactly.

#include "erpdb/units/PurchaseOrder.h"

namespace erp::erpdb::units {

// Copies the whole order (header, items, price adjustments, installments) for the occurrence
// unless it already holds a copy: the first copy is the state before any of its changes.
void ensureBeforeImage(CallContext& call, double occurrence, const OrderKey& order);

// Puts the order back as the occurrence's copy has it (same rows, same keys, same values) and
// drops the copy. Returns the order restored, or nothing when the occurrence holds no copy.
// Refuses (ORA-20005) when another occurrence changed the same order afterwards, and
// (ORA-20003) when the order was settled since.
std::optional<OrderKey> restoreBeforeImage(CallContext& call, double occurrence);

} // namespace erp::erpdb::units
