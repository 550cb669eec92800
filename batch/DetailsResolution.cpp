/*
 * Drives the details form from code for one occurrence: place the list on it, refresh and load,
 * give every item its planned choice, check the whole, then let the form resolve. The order
 * matters, because the form works on the list's current row and each check reads what the step
 * before left. A refusal leaves by exception, so a `Resolution` is returned only after the form's
 * resolve has succeeded.
 */
#include "batch/DetailsResolution.h"

#include "dataset/DatasetGuards.h"
#include "dataset/ErrorKinds.h"
#include "details/form/RConsoleDivergenciasComprasDetalhe.h"
#include "details/items/OccurrenceTypeChoice.h"
#include "details/workflow/OccurrenceSnapshot.h"

#include <map>

namespace erp::batch {

namespace {

const QString kIdItem = QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM");

} // namespace

Resolution resolveThroughDetails(dataset::Query& occurrences, dataset::DataSource* occurrenceRow,
                                 const PlannedOccurrence& planned) {
    using Form = details::TF_RConsoleDivergenciasComprasDetalhe;
    if (!occurrences.locate(QStringLiteral("ID_NOTA_ENTRADA_OCORRENCIA"), planned.id))
        throw dataset::RuleViolation(QStringLiteral("A ocorrência não está mais na lista do console."));
    occurrences.refreshRecord(); // as the details button does: the form starts from what is stored
    Form form(occurrences, occurrenceRow);
    form.CarregaDetalhe();
    // The plan may be older than the stored row, so the mode is tested after loading and before
    // any choice is applied.
    if (form.mode() != Form::Mode::Resolve)
        throw dataset::RuleViolation(QStringLiteral("A ocorrência já foi resolvida ou aguarda aprovação."));

    std::map<double, const ItemChoice*> byItem;
    // Holds pointers into `planned.choices`, which outlives the map. If an item is repeated, its
    // last choice counts.
    for (const ItemChoice& choice : planned.choices)
        byItem[choice.item] = &choice;
    dataset::MemTable& items = form.memItensOcorencias;
    {
        // The choices were checked for the whole run: the form's justification rule, which
        // would ask the user, has nothing to add here.
        const dataset::DetachedHandler rule(items.beforePost);
        // Walks the items the form loaded, not the planned ones. With choices for items 1 and 2
        // but items 1 and 3 loaded, item 3 throws; a choice whose item is gone is simply never
        // looked up.
        for (items.first(); !items.eof(); items.next()) {
            const auto choice = byItem.find(items.fieldByName(kIdItem).asFloat());
            if (choice == byItem.end())
                throw dataset::RuleViolation(QStringLiteral(
                    "A ocorrência ganhou uma divergência depois de selecionada; abra-a nos detalhes."));
            items.edit();
            if (!details::chooseOccurrenceType(occurrences.connection(), items, choice->second->type))
                throw dataset::RuleViolation(QStringLiteral("Ocorrência não localizada!"));
            items.fieldByName(QStringLiteral("JUSTIFICATIVA")).setValue(choice->second->justification);
            items.post();
        }
    }
    if (!form.TodosItensComOcorrencia())
        throw dataset::RuleViolation(
            QStringLiteral("Deve ser informado o campo \"Ocorrência\" para todas as divergências."));
    if (!form.JustificativasPreenchidas())
        throw dataset::RuleViolation(
            QStringLiteral("Existem divergências que é obrigatório informar o campo \"Justificativa\"."));
    Resolution resolution;
    try {
        resolution.afterStored = form.resolveAsChosen();
    } catch (const details::StaleOccurrence&) {
        throw dataset::RuleViolation(
            QStringLiteral("A ocorrência foi alterada por outro usuário. Nada foi gravado para ela."));
    }
    // Read only after the resolve, from the list's current row: "A" means awaiting approval, any
    // other value is reported as resolved.
    resolution.awaitingApproval =
        occurrences.fieldByName(QStringLiteral("SITUACAO")).asString() == QLatin1String("A");
    return resolution;
}

} // namespace erp::batch
