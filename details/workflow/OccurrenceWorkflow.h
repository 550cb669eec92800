#pragma once

#include "connection/StoredUnitCalls.h"
#include "details/workflow/OccurrenceSnapshot.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace erp::dataset {
class Dataset;
class Query;
} // namespace erp::dataset

namespace erp::details {

// Resolving one divergence occurrence, and undoing its resolution, on data alone: no widget and
// no dialog. It works on
// - the occurrence's row: the current row of `occurrence` (the console's list), whose posts are
//   written at once (its afterPost applies them);
// - the occurrence's stored items, `storedItems`, set up by configureStoredItems
//   (details/items/StoredOccurrenceItems.h);
// - the user's choice for each item: a dataset with at least ID_NOTA_ENTRADA_OCORR_ITEM,
//   TIPO_DIVERGENCIA, ID_OCORRENCIAS_COMPRAS, JUSTIFICATIVA, NECESSITA_APROVACAO and OPERACAO
//   (the details form's memory table has them; chooseOccurrenceType fills a row), read in place:
//   its cursor does not move.
// Each run is one transaction on the occurrence's connection, committed at its end and rolled
// back on any error, which then leaves the run; the caller asks first, reports what the run
// throws and, after a failure, calls discardUnstored.
class OccurrenceWorkflow {
public:
    OccurrenceWorkflow(dataset::Query& occurrence, dataset::Query& storedItems,
                       const dataset::Dataset& choices);

    // The occurrence as the caller has it loaded; a run compares it with the stored one first.
    OccurrenceSnapshot loaded() const;

    // Every item takes its chosen type and justification and either waits for an approver or
    // gets its action and is approved; the occurrence then awaits approval or is resolved.
    // StaleOccurrence, before anything is written, when the stored occurrence is no longer
    // `loaded`.
    void resolve(const OccurrenceSnapshot& loaded);

    // The undo procedure, every item pending again, the occurrence pending, its invoice awaiting
    // analysis. StaleOccurrence as for resolve.
    void undo(const OccurrenceSnapshot& loaded);

    // After a failed run the datasets may hold what the rollback undid: the occurrence's row is
    // read again and nothing pending is left in either query.
    void discardUnstored();

    // One line of the invoice's history, with the occurrence's keys.
    void insertHistoryLine(const QString& text);

private:
    void requireUnchanged(const OccurrenceSnapshot& loaded);
    void resolveItem(int record);
    void applyItemAction(int record);
    bool entregaParcial() const;
    void closeOccurrenceRow(bool aprovacao);
    void reopenStoredItems();
    double number(int record, const QString& field) const;
    QString text(int record, const QString& field) const;
    double currentKey(const QString& field) const;
    std::vector<connection::CallArgument> occurrenceArgument() const;
    std::vector<connection::CallArgument> orderArguments(const QString& call) const;
    void runOnInvoice(const QStringList& statement);
    // Who closes the run and when, read from the database once per run: every item it approves
    // and the occurrence it closes carry the same user and moment.
    const QString& databaseUser();
    const QDateTime& serverNow();

    dataset::Query& row_;
    dataset::Query& items_;
    const dataset::Dataset& choices_;
    std::optional<QString> databaseUser_;
    std::optional<QDateTime> serverNow_;
};

} // namespace erp::details
