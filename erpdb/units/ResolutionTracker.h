#pragma once

// Which occurrence a transaction is resolving. Most package procedures are handed the
// occurrence; ALTERAR_PRAZO_PAGAMENTO_OC is handed only the invoice and the order, and an
// invoice may have several open occurrences for one order. The transaction shows the one it
// works on: every procedure that names an occurrence, and every write of an occurrence or of
// one of its items (the resolve posts each item right after applying its action, and the
// occurrence itself at the end). A payment-term change made before the transaction has shown
// it is recorded under a guess and moved to the right occurrence at that first write, so the
// undo of the occurrence that was resolved reverses it, with or without approval.

#include "erpdb/units/PurchaseOrder.h"

namespace erp::erpdb::units {

// Registers the notification function, the temporary triggers that call it on the writes
// above and the hooks that forget everything when the transaction ends. Schemas attached.
void installResolutionTracking(sqlite3* db, Session* session);

// The transaction works on `occurrence`: remembered, and a change recorded under another
// occurrence of the same invoice and order by guess moves to it.
void noteOccurrenceInWork(CallContext& call, double occurrence);

struct OccurrenceChoice {
    double occurrence = 0;
    bool certain = false; // false: a guess among several, to be confirmed by the transaction
};

// The occurrence that a payment-term change of `order` brought by `invoice` belongs to.
// ORA-20002 when the invoice has none for the order.
OccurrenceChoice occurrenceOfPaymentTerms(CallContext& call, double invoice, const OrderKey& order);

// After a change recorded by guess: remembers it, so it can be moved when the transaction
// shows its occurrence. `historyLine` is its line of the order's history (0 when none).
void rememberGuess(CallContext& call, const OccurrenceChoice& choice, double invoice, const OrderKey& order,
                   double firstSequence, double historyLine, bool markedResolution);

} // namespace erp::erpdb::units
