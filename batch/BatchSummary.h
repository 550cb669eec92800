#pragma once

#include "batch/BatchRun.h"

#include <vector>

class QWidget;

namespace erp::batch {

// The counts of a run by outcome: "Resolvidas: 3 · Aguardando aprovação: 1 · ..."
QString summaryLine(const std::vector<OccurrenceResult>& results);

// "Resultado da Resolução": what became of each occurrence of the run, in a list that exports
// like every list; modal, closed by the user.
void showBatchSummary(const std::vector<OccurrenceResult>& results, QWidget* parent);

} // namespace erp::batch
