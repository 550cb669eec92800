#pragma once

#include <QString>
#include <optional>

namespace erp::erpdb {

// A payment-term change recorded under a guessed occurrence: the procedure is told the invoice
// and the order, not the occurrence, and the invoice had several open occurrences for the order
// when the transaction had not yet shown which one it resolves. Moved to the right occurrence
// as soon as the transaction writes one of that invoice and order (see ResolutionTracker).
struct GuessedAttribution {
    double occurrence = 0; // the guess the change is recorded under
    double invoice = 0;
    double orderYear = 0;
    double orderNumber = 0;
    double firstSequence = 0;      // its first change in OC_RESOLUCAO_ALTERACAO
    double historyLine = 0;        // its line in ORDEM_COMPRA_HISTORICO, 0 when none
    bool markedResolution = false; // the guess's OC_RESOLUCAO_OCORRENCIA row was made for it
};

// What the embedded ERP database knows about one open connection: who logged in, whether
// the application role is enabled and which company is current. One per connection; the
// stored units receive it as their user data.
struct Session {
    QString user;             // login name, upper case, as USER returns it
    bool roleEnabled = false; // ERP tables are refused until SET ROLE succeeds
    bool nlsParametersSet = false;
    double company = 0; // current company (SET_EMPRESA / GET_EMPRESA)
    // Whether the login sees only the companies VELDO.USUARIO_EMPRESA lists for it; the
    // owner's local tools, and a login it lists none for, see every company.
    bool companiesLimited = false;

    // The occurrence the open transaction is resolving or undoing, as far as it has shown
    // it: named by a package call or written (its row or one of its items). Both this and
    // the guess end with the transaction.
    std::optional<double> occurrenceInWork;
    std::optional<GuessedAttribution> guessed;
    void endTransaction() {
        occurrenceInWork.reset();
        guessed.reset();
    }
};

} // namespace erp::erpdb
