/*
 * Gathers the situations that show whether an occurrence changed between its loading and a run.
 * storedOccurrence reads those of the occurrence and its invoice but leaves itens empty. The
 * caller fills itens through itemSituations, from items it has just reopened, before passing the
 * result to stillMatches.
 */
#include "details/workflow/OccurrenceSnapshot.h"

#include "dataset/Query.h"
#include "details/workflow/WorkflowStatements.h"

namespace erp::details {

bool OccurrenceSnapshot::stillMatches(const OccurrenceSnapshot& now) const {
    if (now.situacao != situacao || now.situacaoNota != situacaoNota)
        return false;
    for (const auto& [id, situation] : now.itens) {
        // Only items in now are looked up: with 1 and 2 loaded, finding just 1 still matches,
        // while finding 3 fails.
        const auto loaded = itens.find(id);
        if (loaded == itens.end() || loaded->second != situation)
            return false;
    }
    return true;
}

std::map<double, QString> itemSituations(const dataset::Dataset& items) {
    std::map<double, QString> situations;
    // A closed dataset gives an empty map, before any field is looked up.
    if (!items.isActive())
        return situations;
    const int id = items.fieldByName(QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM")).index();
    const int situacao = items.fieldByName(QStringLiteral("SITUACAO")).index();
    for (int record = 0; record < items.recordCount(); ++record)
        situations[items.valueAt(record, id).toDouble()] = items.valueAt(record, situacao).toString();
    return situations;
}

OccurrenceSnapshot storedOccurrence(dataset::Connection& connection, double idOcorrencia) {
    dataset::Query query(connection);
    query.setSqlLines(situacaoOcorrenciaSql());
    query.paramByName(QStringLiteral("id_nota_entrada_ocorrencia")).setAsFloat(idOcorrencia);
    query.open();
    OccurrenceSnapshot stored;
    if (!query.isEmpty()) {
        stored.situacao = query.fieldByName(QStringLiteral("SITUACAO")).asString();
        stored.situacaoNota = query.fieldByName(QStringLiteral("SITUACAO_NE")).asString();
    }
    return stored;
}

} // namespace erp::details
