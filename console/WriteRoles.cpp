#include "console/WriteRoles.h"

#include "dataset/Dataset.h"

namespace erp::console {

void ExcluiCamposAtualizacao(dataset::Dataset& dataset, const QStringList& names, const dataset::WriteRoles& roles) {
    for (const QString& name : names) {
        dataset::Field& field = dataset.fieldByName(name);
        field.writeRoles() = roles;
        field.setRequired(false);
    }
}

void DefineCamposChave(dataset::Dataset& dataset, const QStringList& names) {
    for (int i = 0; i < dataset.fieldCount(); ++i) {
        dataset::Field& field = dataset.field(i);
        if (names.contains(field.name(), Qt::CaseSensitive)) {
            field.writeRoles() = {true, true, true};
        } else {
            field.writeRoles().inWhere = false;
            field.writeRoles().inKey = false;
        }
    }
}

} // namespace erp::console
