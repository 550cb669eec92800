#pragma once

// The physical-reception conference of an incoming invoice: per material, what the invoice
// says against what was received, re-invoiced, adjusted, complemented and returned.

#include <QString>
#include <vector>

struct sqlite3;

namespace erp::erpdb::units {

// Pieces ("quantidade") and weight ("peso") of one kind of movement.
struct Amount {
    double pieces = 0;
    double weight = 0;
};

struct ConferenceRow {
    double material = 0;
    QString description;
    double tolerance = 0; // accepted difference, percent of the invoiced amount
    bool invoiced = false;
    bool countsPieces = false; // the invoice gives pieces and the category compares them
    Amount invoice, received, reinvoiced, adjustmentIn, adjustmentOut, outgoing, complement, returned;

    // Received side minus invoiced side: entry adjustments take away from what was received,
    // exit adjustments and re-invoiced goods count as received; complementary invoices add to
    // the invoiced amount and return invoices take from it. Goods already gone out on an
    // outgoing invoice are part of the re-invoiced ones and do not count twice.
    Amount difference() const;
    QString howToResolve() const;
};

// One row per invoiced material, plus one per material received against the invoice that
// belongs to none of its items; ordered by material code.
std::vector<ConferenceRow> receptionConference(sqlite3* db, double invoice);

} // namespace erp::erpdb::units
