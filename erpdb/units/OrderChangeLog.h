#pragma once

// What an occurrence's resolution changes in its purchase order, kept value by value so that
// undoing the occurrence reverses exactly its own changes and leaves whatever was done to the
// order since: another item's quantity, the observation, another occurrence's corrections.

#include "erpdb/units/PurchaseOrder.h"

#include <memory>

namespace erp::erpdb::units {

// Notes that the occurrence's resolution has begun on the order (its review or a first
// change). Writing only history, this is no change of the order.
void markResolutionStarted(CallContext& call, double occurrence, const OrderKey& order);

// Whether the occurrence's resolution has begun on an order, and the last sequence number of
// its logged changes (0 when none).
bool resolutionStarted(sqlite3* db, double occurrence);
double lastRecordedSequence(sqlite3* db, double occurrence);

// Records the changes made to the order between its construction and record(): the order's
// rows are read before and after, and every row inserted, deleted or changed is logged for
// the occurrence. Nothing is logged when nothing changed, but the resolution is marked begun
// all the same: the undo then knows that the occurrence's changes were recorded, none.
class OrderChangeRecorder {
public:
    OrderChangeRecorder(CallContext& call, double occurrence, const OrderKey& order);
    ~OrderChangeRecorder();
    OrderChangeRecorder(const OrderChangeRecorder&) = delete;
    OrderChangeRecorder& operator=(const OrderChangeRecorder&) = delete;
    void record();

    struct Snapshot;

private:
    CallContext& call_;
    double occurrence_;
    OrderKey order_;
    std::unique_ptr<Snapshot> before_;
};

// Reverses the occurrence's logged changes, newest first, and drops its log. Returns the order
// whose resolution had begun, or nothing when there was none. Refuses (ORA-20005, naming the
// order and the item) when a value the occurrence changed was changed again since, and
// (ORA-20003) when the order has been settled since; the caller's savepoint then leaves
// everything as it was. An occurrence whose resolution applied order changes that were never
// recorded is refused too (ORA-20003 on a settled order, else ORA-20006 naming the order):
// those changes must be reversed by hand.
std::optional<OrderKey> undoOrderChanges(CallContext& call, double occurrence);

} // namespace erp::erpdb::units
