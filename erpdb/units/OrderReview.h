#pragma once

#include "erpdb/units/PurchaseOrder.h"

namespace erp::erpdb::units {

// Before an occurrence's resolution changes its order: notes that the resolution has begun
// on the order (history only, no change of it) and writes to the order's history how the order stands and
// where it differs from the invoice (materials on one side only, quantities, unit prices, payment terms),
// which is what the resolution may go on to change. An occurrence without an order has nothing to review.
void reviewOrderBeforeChanges(CallContext& call, double occurrence);

} // namespace erp::erpdb::units
