#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace erp::batch {

// What the clerk chose for one item of an occurrence.
struct ItemChoice {
    double item = 0;
    double type = 0;
    QString justification;
};

// One occurrence of a run, with what the clerk chose for each of its items; `whyLeftOut` keeps
// it out of the run (an item without a type, or without the justification its type asks for).
struct PlannedOccurrence {
    double id = 0;
    QString invoice; // "45872-1"
    QString supplier;
    std::vector<ItemChoice> choices;
    QString whyLeftOut;
};

// How an occurrence ended.
enum class Outcome { Resolved, AwaitingApproval, Failed, NotStarted };
QString outcomeText(Outcome outcome); // as the summary shows it

struct OccurrenceResult {
    PlannedOccurrence occurrence;
    Outcome outcome = Outcome::NotStarted;
    QString message; // the failure, why it was not started, or what went wrong after storing
};

// Resolves one occurrence in a transaction of its own, or throws what made it fail after rolling
// it back. Returns whether it awaits approval, and any message about what failed after it was
// stored (the report archive).
struct Resolution {
    bool awaitingApproval = false;
    QString afterStored;
};
using ResolveOccurrence = std::function<Resolution(const PlannedOccurrence&)>;

// Asked before each occurrence: shows it and says whether the run goes on (false: cancelled).
using BeforeOccurrence = std::function<bool(int index, int count, const PlannedOccurrence&)>;

// Resolves the planned occurrences one by one in their order: a failure is recorded and the
// others go on; a cancel leaves the rest not started. One result per planned occurrence, in order.
std::vector<OccurrenceResult> runBatch(const std::vector<PlannedOccurrence>& planned,
                                       const ResolveOccurrence& resolve, const BeforeOccurrence& before);

} // namespace erp::batch
