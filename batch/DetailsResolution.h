#pragma once

#include "batch/BatchRun.h"

namespace erp::dataset {
class DataSource;
class Query;
} // namespace erp::dataset

namespace erp::batch {

// Resolves one planned occurrence of the console's list `occurrences` exactly as its details
// form would (the same checks, the stale-occurrence check, every action, approvals and the report
// archive), through a form that is never shown: the occurrence becomes the list's current row,
// the form loads it, takes the clerk's choices and runs its resolve. What refuses the run is
// thrown, with nothing stored.
Resolution resolveThroughDetails(dataset::Query& occurrences, dataset::DataSource* occurrenceRow,
                                 const PlannedOccurrence& planned);

} // namespace erp::batch
