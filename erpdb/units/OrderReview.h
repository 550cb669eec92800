#pragma once

#include "erpdb/units/PurchaseOrder.h"

namespace erp::erpdb::units {

// Before an occurrence's resolution changes its order: keeps the order's before-image and
// writes to the order's history how the order stands and where it differs from the invoice
// (materials on one side only, quantities, unit prices, payment terms), which is what the
// resolution may go on to change. An occurrence without an order has nothing to review.
void reviewOrderBeforeChanges(CallContext& call, double occurrence);

} // namespace erp::erpdb::units
