#pragma once

#include "dataset/Field.h"

#include <QString>
#include <vector>

namespace erp::dataset {
class Connection;
class Dataset;
class MemTable;
} // namespace erp::dataset

namespace erp::batch {

// Field names of the run's rows beyond the items' own (the details' names where they are the same).
inline const QString kSugestao = QStringLiteral("SUGESTAO"); // "7 de 9", empty without one
inline const QString kSugerida = QStringLiteral("SUGERIDA"); // 1 while the type is only suggested
inline const QString kCategoria = QStringLiteral("CATEGORIA_DIVERGENCIA");

// One row per divergence item of the chosen occurrences; the fields the details' type choice
// and resolve read have the details' names.
std::vector<dataset::FieldDef> batchItemFields();

// Reads the items of `occurrences` into `items` (opened anew; statements of at most 1,000
// occurrences each), and the history once. An item keeps the type stored for it; an item
// without one gets the suggested type, marked as suggested.
void loadBatchItems(dataset::Connection& connection, const std::vector<double>& occurrences,
                    dataset::MemTable& items);

// Whether the current row's type is a choice of the clerk's: stored, typed, searched or accepted.
bool hasChosenType(const dataset::Dataset& items, int record);

// Why the row keeps its occurrence out of a run; empty when it may go.
QString whyNotReady(const dataset::Dataset& items, int record);

} // namespace erp::batch

namespace erp::batch {

// Puts the rows in the order of their divergence kind (kind, category, then supplier) or of
// their supplier (the statement's order), keeping every value the clerk gave them.
void regroup(dataset::MemTable& items, bool byKind);

} // namespace erp::batch
