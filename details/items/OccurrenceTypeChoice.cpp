/*
 * Looks up an occurrence type by code and copies it into the current item row, or empties those
 * same five fields. Neither function posts: a row they change stays in edit mode until it is
 * posted or cancelled.
 */
#include "details/items/OccurrenceTypeChoice.h"

#include "dataset/Query.h"
#include "details/items/OccurrenceItemRules.h"
#include "details/items/OccurrenceItemStatements.h"

namespace erp::details {

bool chooseOccurrenceType(dataset::Connection& connection, dataset::Dataset& items, double code) {
    const QString kNecessitaJustificativa = QStringLiteral("NECESSITA_JUSTIFICATIVA");
    const QString kNecessitaAprovacao = QStringLiteral("NECESSITA_APROVACAO");
    const QString kOperacao = QStringLiteral("OPERACAO");
    dataset::Query type(connection);
    // The divergence kind is read from the current row, so `items` must already stand on the item
    // being classified.
    type.setSqlLines(
        tipoOcorrenciaPorCodigoSql(items.fieldByName(QStringLiteral("TIPO_DIVERGENCIA")).asString()));
    type.paramByName(QStringLiteral("id_ocorrencias_compras")).setAsFloat(code);
    type.open();
    // Tested before edit() and the first setValue, so a code without a match changes neither the
    // row's values nor its state.
    if (type.isEmpty())
        return false;
    if (!items.isEditing())
        items.edit();
    items.fieldByName(QStringLiteral("ID_OCORRENCIAS_COMPRAS")).setValue(code);
    items.fieldByName(QStringLiteral("DESCRICAO_OCORRENCIA_COMPRAS"))
        .setValue(type.fieldByName(QStringLiteral("DESCRICAO")).value());
    // The catalogue may leave a flag empty: it is stored as 0.
    items.fieldByName(kNecessitaJustificativa)
        .setValue(double(typeFlagOf(type.fieldByName(kNecessitaJustificativa).value())));
    items.fieldByName(kNecessitaAprovacao)
        .setValue(double(typeFlagOf(type.fieldByName(kNecessitaAprovacao).value())));
    items.fieldByName(kOperacao).setValue(type.fieldByName(kOperacao).value());
    return true;
}

void clearOccurrenceType(dataset::Dataset& items) {
    if (!items.isEditing())
        items.edit();
    // The same fields chooseOccurrenceType fills; JUSTIFICATIVA is not among them, so text already
    // typed there outlives the type.
    for (const char* field : {"ID_OCORRENCIAS_COMPRAS", "DESCRICAO_OCORRENCIA_COMPRAS",
                              "NECESSITA_JUSTIFICATIVA", "NECESSITA_APROVACAO", "OPERACAO"})
        items.fieldByName(QString::fromLatin1(field)).clear();
}

} // namespace erp::details
