// Resolving an occurrence and undoing a resolution. Every write of a run, the datasets' own
// included, happens in one transaction on the occurrence's connection: committed once at the
// end, and rolled back on any error.
#include "details/workflow/OccurrenceWorkflow.h"

#include "connection/SharedQueries.h"
#include "dataset/DatasetGuards.h"
#include "dataset/ErrorKinds.h"
#include "dataset/Query.h"
#include "dataset/SqlParameters.h"
#include "dataset/Transaction.h"
#include "details/items/OccurrenceItemRules.h"
#include "details/workflow/ItemActions.h"
#include "details/workflow/WorkflowStatements.h"

namespace erp::details {

namespace {

using connection::CallArgument;
namespace calls = connection::calls;

const QString kIdOcorrencia = QStringLiteral("ID_NOTA_ENTRADA_OCORRENCIA");
const QString kSequencialNota = QStringLiteral("SEQUENCIAL_NOTA_ENTRADA");
const QString kAnoOrdem = QStringLiteral("ANO_ORDEM_COMPRA");
const QString kNumeroOrdem = QStringLiteral("NUMERO_ORDEM_COMPRA");
const QString kPrevisaoEntrega = QStringLiteral("PREVISAO_ENTREGA");
const QString kIdItem = QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM");
const QString kSituacao = QStringLiteral("SITUACAO");

void editRow(dataset::Dataset& data) {
    if (!data.isEditing())
        data.edit();
}

// An approved item had the action of its stored type applied, which for a marker action set
// its marker; nothing else sets markers, so before the resolution it was clear. The undo clears
// it again, so that the next resolution starts from the item as it was.
void putBackMarker(dataset::Dataset& item) {
    if (item.fieldByName(kSituacao).asString() != QLatin1String("A"))
        return;
    const ItemAction action = itemActionFor(item.fieldByName(QStringLiteral("TIPO_DIVERGENCIA")).asString(),
                                            item.fieldByName(QStringLiteral("OPERACAO")).asString());
    if (!action.marker.isEmpty())
        item.fieldByName(action.marker).setValue(0);
}

} // namespace

OccurrenceWorkflow::OccurrenceWorkflow(dataset::Query& occurrence, dataset::Query& storedItems,
                                       const dataset::Dataset& choices)
    : row_(occurrence), items_(storedItems), choices_(choices) {}

OccurrenceSnapshot OccurrenceWorkflow::loaded() const {
    OccurrenceSnapshot loaded;
    loaded.situacao = row_.fieldByName(kSituacao).asString();
    loaded.situacaoNota = row_.fieldByName(QStringLiteral("SITUACAO_NE")).asString();
    loaded.itens = itemSituations(items_);
    return loaded;
}

void OccurrenceWorkflow::resolve(const OccurrenceSnapshot& loaded) {
    dataset::Transaction transaction(row_.connection());
    requireUnchanged(loaded);
    const bool aprovacao = choicesNeedApproval(choices_);
    if (!aprovacao)
        connection::callProcedure(row_.connection(), calls::kGeraHistoricoAlteracoesOc, occurrenceArgument());
    {
        // The stored items are read again once they are all written.
        const dataset::WriteOnlyPosts writeOnly(items_);
        for (int record = 0; record < choices_.recordCount(); ++record)
            resolveItem(record);
    }
    reopenStoredItems();
    closeOccurrenceRow(aprovacao);
    transaction.commit();
}

// One chosen item: its stored row takes the chosen type and justification, then either waits
// for an approver or gets its action and is approved; the row's post writes it at once.
void OccurrenceWorkflow::resolveItem(int record) {
    if (!items_.locate(kIdItem, number(record, kIdItem)))
        return; // gone from the database since it was loaded
    editRow(items_);
    items_.fieldByName(QStringLiteral("ID_OCORRENCIAS_COMPRAS"))
        .setValue(number(record, QStringLiteral("ID_OCORRENCIAS_COMPRAS")));
    items_.fieldByName(QStringLiteral("JUSTIFICATIVA"))
        .setValue(text(record, QStringLiteral("JUSTIFICATIVA")));
    if (number(record, QStringLiteral("NECESSITA_APROVACAO")) == 1) {
        items_.fieldByName(kSituacao).setValue(QStringLiteral("N"));
        items_.fieldByName(QStringLiteral("USUARIO_APROVACAO")).clear();
        items_.fieldByName(QStringLiteral("DATA_APROVACAO")).clear();
    } else {
        applyItemAction(record);
        items_.fieldByName(kSituacao).setValue(QStringLiteral("A"));
        items_.fieldByName(QStringLiteral("USUARIO_APROVACAO")).setValue(databaseUser());
        items_.fieldByName(QStringLiteral("DATA_APROVACAO")).setValue(serverNow());
    }
    items_.post();
}

void OccurrenceWorkflow::applyItemAction(int record) {
    const ItemAction action = itemActionFor(text(record, QStringLiteral("TIPO_DIVERGENCIA")),
                                            text(record, QStringLiteral("OPERACAO")));
    dataset::Connection& connection = row_.connection();
    switch (action.kind) {
    case ItemAction::Kind::None:
        return;
    case ItemAction::Kind::Procedure:
        connection::callProcedure(connection, action.call, orderArguments(action.call));
        return;
    case ItemAction::Kind::PaymentTerms:
        if (row_.fieldByName(kPrevisaoEntrega).isNull())
            throw dataset::RuleViolation(QStringLiteral(
                "ATENÇÃO! É necessário informar o Prazo de Entrega na aba Entrega antes de Gerar as "
                "Parcelas Pagamento. Por favor verifique."));
        connection::callProcedure(connection, action.call, orderArguments(action.call));
        return;
    case ItemAction::Kind::PartialDelivery:
        if (!entregaParcial())
            return;
        items_.fieldByName(action.marker).setValue(1);
        insertHistoryLine(action.historyLine);
        return;
    case ItemAction::Kind::Marker:
        items_.fieldByName(action.marker).setValue(1);
        insertHistoryLine(action.historyLine);
        return;
    }
}

// Partial when some item of the order asked for more than an invoice of it delivered.
bool OccurrenceWorkflow::entregaParcial() const {
    dataset::Query check(row_.connection());
    check.setSqlLines(entregaParcialSql());
    check.paramByName(QStringLiteral("ano_ordem_compra")).setAsFloat(currentKey(kAnoOrdem));
    check.paramByName(QStringLiteral("numero_ordem_compra")).setAsFloat(currentKey(kNumeroOrdem));
    check.open();
    const int ne = check.fieldByName(QStringLiteral("QUANTIDADE_NE")).index();
    const int oc = check.fieldByName(QStringLiteral("QUANTIDADE_OC")).index();
    for (int record = 0; record < check.recordCount(); ++record) {
        if (check.valueAt(record, oc).toDouble() > check.valueAt(record, ne).toDouble())
            return true;
    }
    return false;
}

// The occurrence's row becomes resolved (the invoice analysed) or awaiting approval, closed by
// the database user now; its write is applied at once and the row read again.
void OccurrenceWorkflow::closeOccurrenceRow(bool aprovacao) {
    editRow(row_);
    if (aprovacao) {
        row_.fieldByName(kSituacao).setValue(QStringLiteral("A"));
    } else {
        row_.fieldByName(kSituacao).setValue(QStringLiteral("R"));
        runOnInvoice(notaAnalisadaSql());
    }
    row_.fieldByName(QStringLiteral("USUARIO_FECHAMENTO")).setValue(databaseUser());
    row_.fieldByName(QStringLiteral("DATA_FECHAMENTO")).setValue(serverNow());
    row_.post();
    row_.commitUpdates();
    row_.refreshRecord();
}

void OccurrenceWorkflow::undo(const OccurrenceSnapshot& loaded) {
    dataset::Transaction transaction(row_.connection());
    requireUnchanged(loaded);
    connection::callProcedure(row_.connection(), calls::kDesfazerAlteracoesOc, occurrenceArgument());
    {
        const dataset::ControlsDisabled quiet(items_);
        const dataset::WriteOnlyPosts writeOnly(items_);
        for (items_.first(); !items_.eof(); items_.next()) {
            editRow(items_);
            putBackMarker(items_);
            items_.fieldByName(kSituacao).setValue(QStringLiteral("P"));
            items_.fieldByName(QStringLiteral("USUARIO_APROVACAO")).clear();
            items_.fieldByName(QStringLiteral("DATA_APROVACAO")).clear();
            items_.post();
        }
    }
    // The items are read again once the occurrence row is written: nothing reads them before.
    editRow(row_);
    row_.fieldByName(kSituacao).setValue(QStringLiteral("P"));
    row_.fieldByName(QStringLiteral("USUARIO_FECHAMENTO")).clear();
    row_.fieldByName(QStringLiteral("DATA_FECHAMENTO")).clear();
    row_.post();
    runOnInvoice(notaAguardandoAnaliseSql());
    row_.commitUpdates();
    row_.refreshRecord();
    reopenStoredItems();
    transaction.commit();
}

void OccurrenceWorkflow::discardUnstored() {
    row_.cancel();
    row_.cancelUpdates();
    items_.cancel();
    items_.cancelUpdates();
    row_.refreshRecord();
}

void OccurrenceWorkflow::insertHistoryLine(const QString& text) {
    connection::callProcedure(row_.connection(), calls::kInsereItemOcorrenciaLog,
                              {{kSequencialNota, currentKey(kSequencialNota)},
                               {kIdOcorrencia, currentKey(kIdOcorrencia)},
                               {QStringLiteral("TEXTO"), text}});
}

// Inside the run's transaction, before anything is written: the stored items are read again
// (the run works on what is stored now) and the occurrence must be as it was loaded.
void OccurrenceWorkflow::requireUnchanged(const OccurrenceSnapshot& loaded) {
    OccurrenceSnapshot now = storedOccurrence(row_.connection(), currentKey(kIdOcorrencia));
    reopenStoredItems();
    now.itens = itemSituations(items_);
    if (!loaded.stillMatches(now))
        throw StaleOccurrence();
}

void OccurrenceWorkflow::reopenStoredItems() {
    items_.close();
    items_.paramByName(kIdOcorrencia).setAsFloat(currentKey(kIdOcorrencia));
    items_.open();
}

// The chosen values are read in place: the choices' cursor does not move.
double OccurrenceWorkflow::number(int record, const QString& field) const {
    const QVariant value = choices_.valueAt(record, choices_.fieldByName(field).index());
    return dataset::isNull(value) ? 0 : value.toDouble();
}

QString OccurrenceWorkflow::text(int record, const QString& field) const {
    return dataset::valueToText(choices_.valueAt(record, choices_.fieldByName(field).index()));
}

// A null key of the current row is passed as 0.
double OccurrenceWorkflow::currentKey(const QString& field) const {
    return row_.fieldByName(field).asFloat();
}

std::vector<CallArgument> OccurrenceWorkflow::occurrenceArgument() const {
    return {{kIdOcorrencia, currentKey(kIdOcorrencia)}};
}

// The arguments a purchase-order procedure names, from the occurrence's row: keys as numbers,
// the delivery forecast as a date-time.
std::vector<CallArgument> OccurrenceWorkflow::orderArguments(const QString& call) const {
    std::vector<CallArgument> arguments;
    for (const QString& name : dataset::scanParameterNames(call)) {
        if (name == kPrevisaoEntrega)
            arguments.emplace_back(name, row_.fieldByName(name).asDateTime());
        else
            arguments.emplace_back(name, currentKey(name));
    }
    return arguments;
}

const QString& OccurrenceWorkflow::databaseUser() {
    if (!databaseUser_)
        databaseUser_ = connection::GetUsuarioBanco(row_.connection());
    return *databaseUser_;
}

const QDateTime& OccurrenceWorkflow::serverNow() {
    if (!serverNow_)
        serverNow_ = connection::GetDataHoraServidor(row_.connection());
    return *serverNow_;
}

void OccurrenceWorkflow::runOnInvoice(const QStringList& statement) {
    dataset::Query update(row_.connection());
    update.setSqlLines(statement);
    update.paramByName(QStringLiteral("sequencial_nota_Entrada")).setAsFloat(currentKey(kSequencialNota));
    update.execSQL();
}

} // namespace erp::details
