#pragma once

#include "dataset/Field.h"

#include <QStringList>

namespace erp::dataset {
class Dataset;
}

namespace erp::console {

// Gives each listed column the write roles `roles` (all off: never written, never used to
// find the row) and makes it not required. Names are matched as field names are, without
// regard to letter case.
void ExcluiCamposAtualizacao(dataset::Dataset& dataset, const QStringList& names, const dataset::WriteRoles& roles);

// Makes the listed columns the key (identifying, written); every other column keeps its roles
// but no longer identifies the row. Names are compared exactly, letter case included.
void DefineCamposChave(dataset::Dataset& dataset, const QStringList& names);

// The empty set of write roles.
inline dataset::WriteRoles noWriteRoles() { return {false, false, false}; }

} // namespace erp::console
