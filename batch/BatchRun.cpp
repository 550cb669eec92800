/*
 * Walks the planned occurrences once, in order, appending a result that begins as not started and
 * changes outcome only when `resolve` is called for it. What resolving means and how progress is
 * shown stay behind the two callbacks; the loop itself keeps just the cancel flag and the results.
 */
#include "batch/BatchRun.h"

#include "dataset/ErrorKinds.h"

namespace erp::batch {

QString outcomeText(Outcome outcome) {
    switch (outcome) {
    case Outcome::Resolved:
        return QStringLiteral("Resolvida");
    case Outcome::AwaitingApproval:
        return QStringLiteral("Aguardando Aprovação");
    case Outcome::Failed:
        return QStringLiteral("Falhou");
    case Outcome::NotStarted:
        break;
    }
    return QStringLiteral("Não iniciada");
}

std::vector<OccurrenceResult> runBatch(const std::vector<PlannedOccurrence>& planned,
                                       const ResolveOccurrence& resolve, const BeforeOccurrence& before) {
    std::vector<OccurrenceResult> results;
    results.reserve(planned.size());
    bool cancelled = false;
    const int count = int(planned.size());
    for (int index = 0; index < count; ++index) {
        const PlannedOccurrence& occurrence = planned[size_t(index)];
        OccurrenceResult& result =
            results.emplace_back(OccurrenceResult{occurrence, Outcome::NotStarted, {}});
        // Tested before the cancel flag, so a left-out occurrence keeps its own reason even after
        // a cancel. `before` is not asked about it, though the index and count it receives still
        // include it.
        if (!occurrence.whyLeftOut.isEmpty()) {
            result.message = occurrence.whyLeftOut;
            continue;
        }
        // After the first refusal the short-circuit keeps `before` from being asked again; an
        // empty `before` lets everything run.
        if (cancelled || (before && !before(index, count, occurrence))) {
            cancelled = true;
            result.message = QStringLiteral("Cancelada pelo usuário antes de começar.");
            continue;
        }
        try {
            const Resolution resolution = resolve(occurrence);
            result.outcome = resolution.awaitingApproval ? Outcome::AwaitingApproval : Outcome::Resolved;
            result.message = resolution.afterStored;
        } catch (const std::exception& error) {
            result.outcome = Outcome::Failed;
            result.message = dataset::messageOf(error);
        }
    }
    return results;
}

} // namespace erp::batch
