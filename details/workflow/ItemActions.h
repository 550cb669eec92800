#pragma once

#include <QString>

namespace erp::details {

// What resolving an approved item does before the item is stored, named by the kind of its
// divergence and the OPERACAO of its occurrence type (compared exactly, letter case included).
struct ItemAction {
    enum class Kind {
        None,            // the item is only stored and approved
        Procedure,       // a package procedure changes the purchase order
        PaymentTerms,    // the payment-terms procedure, which needs the delivery forecast
        PartialDelivery, // a marker and a history line, only when the delivery is partial
        Marker,          // a marker on the item and a history line
    };
    Kind kind = Kind::None;
    QString call;        // Procedure, PaymentTerms: the call inside the block
    QString marker;      // PartialDelivery, Marker: the item's column set to 1
    QString historyLine; // PartialDelivery, Marker: the line written to the invoice's history
};

ItemAction itemActionFor(const QString& tipoDivergencia, const QString& operacao);

} // namespace erp::details
