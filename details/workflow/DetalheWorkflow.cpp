// Resolving an occurrence and undoing a resolution. Every write of a run, the datasets' own
// included, happens in one transaction on the main connection: committed once at the end, and
// rolled back on any error, after which the form is read again from the database so that
// nothing the rollback undid can be posted later.
#include "details/form/RConsoleDivergenciasComprasDetalhe.h"

#include "connection/SharedQueries.h"
#include "connection/StoredUnitCalls.h"
#include "console/RConsoleDivergenciasCompras.h"
#include "dataset/Errors.h"
#include "dataset/SqlParameters.h"
#include "dataset/Transaction.h"
#include "details/workflow/ItemActions.h"
#include "details/workflow/OccurrenceSnapshot.h"
#include "details/workflow/WorkflowStatements.h"
#include "ui/Colors.h"
#include "ui/DBLabel.h"
#include "ui/GridView.h"
#include "ui/MessageService.h"

#include <QProgressDialog>
#include <QToolButton>

namespace erp::details {

namespace {

using connection::CallArgument;
namespace calls = connection::calls;

const QString kResolverCaption = QStringLiteral("&Resolver");
const QString kIdOcorrencia = QStringLiteral("ID_NOTA_ENTRADA_OCORRENCIA");
const QString kSequencialNota = QStringLiteral("SEQUENCIAL_NOTA_ENTRADA");
const QString kAnoOrdem = QStringLiteral("ANO_ORDEM_COMPRA");
const QString kNumeroOrdem = QStringLiteral("NUMERO_ORDEM_COMPRA");
const QString kPrevisaoEntrega = QStringLiteral("PREVISAO_ENTREGA");
const QString kIdItem = QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM");
const QString kSituacao = QStringLiteral("SITUACAO");

const QString kStaleWarning =
    QStringLiteral("A ocorrência foi alterada por outro usuário. Os dados serão recarregados.");

// While a dataset is walked row by row its controls are off, and its cursor goes back to the
// row it was on, on every path out.
class DatasetScan {
public:
    explicit DatasetScan(dataset::Dataset& data) : data_(data), recNo_(data.recNo()) {
        data_.disableControls();
    }
    ~DatasetScan() {
        try {
            if (data_.isActive() && !data_.isEditing() && recNo_ > 0 && recNo_ <= data_.recordCount())
                data_.setRecNo(recNo_);
        } catch (...) {
            // The cursor stays where the walk left it; the data is not harmed.
        }
        data_.enableControls();
    }
    DatasetScan(const DatasetScan&) = delete;
    DatasetScan& operator=(const DatasetScan&) = delete;

private:
    dataset::Dataset& data_;
    int recNo_;
};

// Controls off without a cursor to restore: the walk's own end is where the rows stay.
class ControlsOff {
public:
    explicit ControlsOff(dataset::Dataset& data) : data_(data) { data_.disableControls(); }
    ~ControlsOff() { data_.enableControls(); }
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    dataset::Dataset& data_;
};

// Inside a run the stored items are read again once they are all written: until then each post
// of an item only writes its row (a refused write still raises), without reading it back.
class WriteOnlyPosts {
public:
    explicit WriteOnlyPosts(dataset::Dataset& data)
        : data_(data), saved_(std::exchange(data.afterPost, [](dataset::Dataset& d) { d.applyUpdates(); })) {}
    ~WriteOnlyPosts() { data_.afterPost = std::move(saved_); }
    WriteOnlyPosts(const WriteOnlyPosts&) = delete;
    WriteOnlyPosts& operator=(const WriteOnlyPosts&) = delete;

private:
    dataset::Dataset& data_;
    dataset::Dataset::Handler saved_;
};

QString messageOf(const std::exception& error) {
    if (const auto* database = dynamic_cast<const dataset::DatabaseError*>(&error))
        return database->message();
    return QString::fromUtf8(error.what());
}

void editRow(dataset::Dataset& data) {
    if (!data.isEditing())
        data.edit();
}

} // namespace

// The user's choices for each item, kept across a failed run: they live only in the memory
// table, and a rollback has nothing to do with them.
struct TF_RConsoleDivergenciasComprasDetalhe::UserChoices {
    static inline const QStringList fields{
        QStringLiteral("ID_OCORRENCIAS_COMPRAS"),       QStringLiteral("JUSTIFICATIVA"),
        QStringLiteral("DESCRICAO_OCORRENCIA_COMPRAS"), QStringLiteral("NECESSITA_JUSTIFICATIVA"),
        QStringLiteral("NECESSITA_APROVACAO"),          QStringLiteral("OPERACAO")};
    std::map<double, std::vector<QVariant>> rows;
};

void TF_RConsoleDivergenciasComprasDetalhe::btnFecharClick() {
    // A row being edited is posted first; the justification rule may refuse it, and its
    // warning then ends the click.
    if (memItensOcorencias.isEditing())
        memItensOcorencias.post();
    if (btnFechar->text() != kResolverCaption) {
        undoResolution();
        return;
    }
    if (!resolveOccurrence())
        return;
    try {
        ArquivaRelatorios();
    } catch (const std::exception& error) {
        // The resolution is stored: the form stays in undo mode, so it is never applied twice.
        ui::MessageService::error(messageOf(error));
    }
}

bool TF_RConsoleDivergenciasComprasDetalhe::resolveOccurrence() {
    dataset::Query& row = console_.MainTable;
    if (!ui::MessageService::confirm(QStringLiteral("Deseja resolver as Ocorrências da Ordem de Compra ") +
                                     row.fieldByName(QStringLiteral("ANO_NUMERO_OC")).asString() +
                                     QStringLiteral(" ?")))
        return false;
    if (!TodosItensComOcorrencia()) {
        ui::MessageService::warning(
            QStringLiteral("Deve ser informado o campo \"Ocorrência\" para todas as divergências."));
        return false;
    }
    if (!JustificativasPreenchidas()) {
        ui::MessageService::warning(
            QStringLiteral("Existem divergências que é obrigatório informar o campo \"Justificativa\"."));
        return false;
    }

    const OccurrenceSnapshot loaded = loadedSnapshot();
    const UserChoices choices = userChoices();
    bool committed = false;
    try {
        {
            dataset::Transaction transaction(row.connection());
            requireUnchanged(loaded);
            const bool aprovacao = ExisteItemNecessitaAprovacao();
            if (!aprovacao)
                connection::callProcedure(row.connection(), calls::kGeraHistoricoAlteracoesOc,
                                          occurrenceArgument());
            {
                const DatasetScan scan(memItensOcorencias);
                const WriteOnlyPosts writeOnly(Q_ItensOcorencias);
                for (memItensOcorencias.first(); !memItensOcorencias.eof(); memItensOcorencias.next())
                    resolveItem();
            }
            CarregaItensOcorrencias();
            closeOccurrenceRow(aprovacao);
            showMode(false);
            transaction.commit();
            committed = true;
        }
        CarregaDetalhe();
        return true;
    } catch (const StaleOccurrence&) {
        ui::MessageService::warning(kStaleWarning);
        realignWithDatabase(nullptr);
    } catch (const dataset::SilentAbort&) {
        if (!committed)
            realignWithDatabase(&choices);
    } catch (const std::exception& error) {
        if (committed) {
            // The resolution is stored: the form stays in undo mode, so it is never applied twice.
            ui::MessageService::error(messageOf(error));
            return false;
        }
        setResolveMode(true);
        ui::MessageService::error(messageOf(error));
        realignWithDatabase(&choices);
    }
    return false;
}

// One memory row: its stored item takes the chosen type and justification, then either waits
// for an approver or gets its action and is approved; the item's post writes it at once.
void TF_RConsoleDivergenciasComprasDetalhe::resolveItem() {
    if (!Q_ItensOcorencias.locate(kIdItem, memItensOcorencias.fieldByName(kIdItem).asFloat()))
        return; // gone from the database since the form loaded it
    editRow(Q_ItensOcorencias);
    Q_ItensOcorencias.fieldByName(QStringLiteral("ID_OCORRENCIAS_COMPRAS"))
        .setValue(memItensOcorencias.fieldByName(QStringLiteral("ID_OCORRENCIAS_COMPRAS")).asFloat());
    Q_ItensOcorencias.fieldByName(QStringLiteral("JUSTIFICATIVA"))
        .setValue(memItensOcorencias.fieldByName(QStringLiteral("JUSTIFICATIVA")).asString());
    if (memItensOcorencias.fieldByName(QStringLiteral("NECESSITA_APROVACAO")).asFloat() == 1) {
        Q_ItensOcorencias.fieldByName(kSituacao).setValue(QStringLiteral("N"));
        Q_ItensOcorencias.fieldByName(QStringLiteral("USUARIO_APROVACAO")).clear();
        Q_ItensOcorencias.fieldByName(QStringLiteral("DATA_APROVACAO")).clear();
    } else {
        applyItemAction();
        dataset::Connection& connection = console_.MainTable.connection();
        Q_ItensOcorencias.fieldByName(kSituacao).setValue(QStringLiteral("A"));
        Q_ItensOcorencias.fieldByName(QStringLiteral("USUARIO_APROVACAO"))
            .setValue(connection::GetUsuarioBanco(connection));
        Q_ItensOcorencias.fieldByName(QStringLiteral("DATA_APROVACAO"))
            .setValue(connection::GetDataHoraServidor(connection));
    }
    Q_ItensOcorencias.post();
}

void TF_RConsoleDivergenciasComprasDetalhe::applyItemAction() {
    const ItemAction action =
        itemActionFor(memItensOcorencias.fieldByName(QStringLiteral("TIPO_DIVERGENCIA")).asString(),
                      memItensOcorencias.fieldByName(QStringLiteral("OPERACAO")).asString());
    dataset::Connection& connection = console_.MainTable.connection();
    switch (action.kind) {
    case ItemAction::Kind::None:
        return;
    case ItemAction::Kind::Procedure:
        connection::callProcedure(connection, action.call, orderArguments(action.call));
        return;
    case ItemAction::Kind::PaymentTerms:
        if (console_.MainTable.fieldByName(kPrevisaoEntrega).isNull())
            throw dataset::DatabaseError(QStringLiteral(
                "ATENÇÃO! É necessário informar o Prazo de Entrega na aba Entrega antes de Gerar as "
                "Parcelas Pagamento. Por favor verifique."));
        connection::callProcedure(connection, action.call, orderArguments(action.call));
        return;
    case ItemAction::Kind::PartialDelivery:
        if (!entregaParcial())
            return;
        Q_ItensOcorencias.fieldByName(action.marker).setValue(1);
        InsereLogOcorrencia(action.historyLine);
        return;
    case ItemAction::Kind::Marker:
        Q_ItensOcorencias.fieldByName(action.marker).setValue(1);
        InsereLogOcorrencia(action.historyLine);
        return;
    }
}

// Partial when some item of the order asked for more than an invoice of it delivered.
bool TF_RConsoleDivergenciasComprasDetalhe::entregaParcial() const {
    dataset::Query check(console_.MainTable.connection());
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

// The console row becomes resolved (the invoice analysed) or awaiting approval, closed by the
// database user now; its write is applied at once and the row read again.
void TF_RConsoleDivergenciasComprasDetalhe::closeOccurrenceRow(bool aprovacao) {
    dataset::Query& row = console_.MainTable;
    editRow(row);
    if (aprovacao) {
        row.fieldByName(kSituacao).setValue(QStringLiteral("A"));
    } else {
        row.fieldByName(kSituacao).setValue(QStringLiteral("R"));
        runOnInvoice(notaAnalisadaSql());
    }
    row.fieldByName(QStringLiteral("USUARIO_FECHAMENTO"))
        .setValue(connection::GetUsuarioBanco(row.connection()));
    row.fieldByName(QStringLiteral("DATA_FECHAMENTO"))
        .setValue(connection::GetDataHoraServidor(row.connection()));
    row.post();
    row.commitUpdates();
    row.refreshRecord();
}

void TF_RConsoleDivergenciasComprasDetalhe::undoResolution() {
    dataset::Query& row = console_.MainTable;
    const QString situacaoNota = row.fieldByName(QStringLiteral("SITUACAO_NE")).asString();
    if (situacaoNota == QLatin1String("F") || situacaoNota == QLatin1String("C") ||
        situacaoNota == QLatin1String("R")) {
        ui::MessageService::warning(QStringLiteral("Somente é permitido desfazer a resolução das Ocorrências "
                                                   "se a situação da Nota for \"Aberta\"!"));
        return;
    }
    const QString question =
        row.fieldByName(kSituacao).asString() == QLatin1String("R")
            ? QStringLiteral("Ocorrências Aprovadas! Deseja remover a aprovação e desfazer os ajustes?")
            : QStringLiteral("Deseja desfazer a resolução das Ocorrências da Ordem de Compra ") +
                  row.fieldByName(QStringLiteral("ANO_NUMERO_OC")).asString() + QStringLiteral(" ?");
    if (!ui::MessageService::confirm(question))
        return;

    const OccurrenceSnapshot loaded = loadedSnapshot();
    try {
        dataset::Transaction transaction(row.connection());
        requireUnchanged(loaded);
        connection::callProcedure(row.connection(), calls::kDesfazerAlteracoesOc, occurrenceArgument());
        {
            const ControlsOff quiet(Q_ItensOcorencias);
            const WriteOnlyPosts writeOnly(Q_ItensOcorencias);
            for (Q_ItensOcorencias.first(); !Q_ItensOcorencias.eof(); Q_ItensOcorencias.next()) {
                editRow(Q_ItensOcorencias);
                Q_ItensOcorencias.fieldByName(kSituacao).setValue(QStringLiteral("P"));
                Q_ItensOcorencias.fieldByName(QStringLiteral("USUARIO_APROVACAO")).clear();
                Q_ItensOcorencias.fieldByName(QStringLiteral("DATA_APROVACAO")).clear();
                Q_ItensOcorencias.post();
            }
        }
        // The items are read again once the occurrence row is written: nothing reads them before.
        editRow(row);
        row.fieldByName(kSituacao).setValue(QStringLiteral("P"));
        row.fieldByName(QStringLiteral("USUARIO_FECHAMENTO")).clear();
        row.fieldByName(QStringLiteral("DATA_FECHAMENTO")).clear();
        row.post();
        runOnInvoice(notaAguardandoAnaliseSql());
        row.commitUpdates();
        row.refreshRecord();
        CarregaItensOcorrencias();
        showMode(true);
        transaction.commit();
    } catch (const StaleOccurrence&) {
        ui::MessageService::warning(kStaleWarning);
        realignWithDatabase(nullptr);
        return;
    } catch (const dataset::SilentAbort&) {
        realignWithDatabase(nullptr);
        return;
    } catch (const std::exception& error) {
        setResolveMode(false);
        ui::MessageService::error(messageOf(error));
        realignWithDatabase(nullptr);
        return;
    }
    try {
        CarregaDetalhe();
    } catch (const std::exception& error) {
        ui::MessageService::error(messageOf(error));
    }
}

void TF_RConsoleDivergenciasComprasDetalhe::InsereLogOcorrencia(const QString& texto) {
    connection::callProcedure(console_.MainTable.connection(), calls::kInsereItemOcorrenciaLog,
                              {{kSequencialNota, currentKey(kSequencialNota)},
                               {kIdOcorrencia, currentKey(kIdOcorrencia)},
                               {QStringLiteral("TEXTO"), texto}});
}

// Once the resolution is committed, each item's divergence report is printed and stored, with
// the grid quiet. The first failure ends the walk: the items before it keep their new document,
// the later ones what they had. Each report holds both whole item lists, so a large occurrence
// takes a while: a progress window (which cannot cancel: the resolution is already stored)
// says how far it got, and the windows keep painting between reports.
void TF_RConsoleDivergenciasComprasDetalhe::ArquivaRelatorios() {
    const int total = memItensOcorencias.recordCount();
    QProgressDialog progress(QStringLiteral("Gravando os relatórios das divergências..."), QString(), 0,
                             total, this);
    progress.setWindowTitle(windowTitle());
    progress.setCancelButton(nullptr);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoClose(false);
    progress.setMinimumWidth(320); // room for the title
    const DatasetScan scan(memItensOcorencias);
    int written = 0;
    for (memItensOcorencias.first(); !memItensOcorencias.eof(); memItensOcorencias.next()) {
        progress.setLabelText(QStringLiteral("Gravando o relatório %1 de %2...").arg(written + 1).arg(total));
        GeraPDFOcorrencia();
        progress.setValue(++written); // also lets the event loop run between reports
    }
}

std::vector<CallArgument> TF_RConsoleDivergenciasComprasDetalhe::occurrenceArgument() const {
    return {{kIdOcorrencia, currentKey(kIdOcorrencia)}};
}

// The arguments a purchase-order procedure names, from the console row: keys as numbers, the
// delivery forecast as a date-time.
std::vector<CallArgument> TF_RConsoleDivergenciasComprasDetalhe::orderArguments(const QString& call) const {
    std::vector<CallArgument> arguments;
    for (const QString& name : dataset::scanParameterNames(call)) {
        if (name == kPrevisaoEntrega)
            arguments.emplace_back(name, console_.MainTable.fieldByName(name).asDateTime());
        else
            arguments.emplace_back(name, currentKey(name));
    }
    return arguments;
}

void TF_RConsoleDivergenciasComprasDetalhe::runOnInvoice(const QStringList& statement) {
    dataset::Query update(console_.MainTable.connection());
    update.setSqlLines(statement);
    update.paramByName(QStringLiteral("sequencial_nota_Entrada")).setAsFloat(currentKey(kSequencialNota));
    update.execSQL();
}

OccurrenceSnapshot TF_RConsoleDivergenciasComprasDetalhe::loadedSnapshot() const {
    OccurrenceSnapshot loaded;
    loaded.situacao = console_.MainTable.fieldByName(kSituacao).asString();
    loaded.situacaoNota = console_.MainTable.fieldByName(QStringLiteral("SITUACAO_NE")).asString();
    loaded.itens = itemSituations(Q_ItensOcorencias);
    return loaded;
}

// Inside the run's transaction, before anything is written: the stored items are read again
// (the run works on what is stored now) and the occurrence must be as the form loaded it.
void TF_RConsoleDivergenciasComprasDetalhe::requireUnchanged(const OccurrenceSnapshot& loaded) {
    OccurrenceSnapshot now = storedOccurrence(console_.MainTable.connection(), currentKey(kIdOcorrencia));
    Q_ItensOcorencias.close();
    Q_ItensOcorencias.paramByName(kIdOcorrencia).setAsFloat(currentKey(kIdOcorrencia));
    Q_ItensOcorencias.open();
    now.itens = itemSituations(Q_ItensOcorencias);
    if (!loaded.stillMatches(now))
        throw StaleOccurrence();
}

TF_RConsoleDivergenciasComprasDetalhe::UserChoices
TF_RConsoleDivergenciasComprasDetalhe::userChoices() const {
    UserChoices choices;
    if (!memItensOcorencias.isActive())
        return choices;
    const int id = memItensOcorencias.fieldByName(kIdItem).index();
    for (int record = 0; record < memItensOcorencias.recordCount(); ++record) {
        std::vector<QVariant>& values = choices.rows[memItensOcorencias.valueAt(record, id).toDouble()];
        for (const QString& name : UserChoices::fields)
            values.push_back(
                memItensOcorencias.valueAt(record, memItensOcorencias.fieldByName(name).index()));
    }
    return choices;
}

// After a rollback the datasets may hold values the database no longer has, the console row
// may even be in edit mode: all of it is read again, the user's choices (never stored) are put
// back on the items that are still there, and the button takes the mode of what is stored.
// Should the reading fail too, the button is disabled: nothing can then post the stale rows.
void TF_RConsoleDivergenciasComprasDetalhe::realignWithDatabase(const UserChoices* choices) {
    dataset::Query& row = console_.MainTable;
    try {
        row.cancel();
        row.cancelUpdates();
        Q_ItensOcorencias.cancel();
        Q_ItensOcorencias.cancelUpdates();
        row.refreshRecord();
        CarregaItensOcorrencias();
        if (choices)
            restoreChoices(*choices);
        const QString situacao = row.fieldByName(kSituacao).asString();
        showMode(situacao == QLatin1String("P") && !TodosItensAprovados());
        btnFechar->setEnabled(true);
    } catch (const std::exception& error) {
        btnFechar->setEnabled(false);
        ui::MessageService::error(messageOf(error));
    }
}

void TF_RConsoleDivergenciasComprasDetalhe::restoreChoices(const UserChoices& choices) {
    const dataset::Dataset::Handler rule = std::exchange(memItensOcorencias.beforePost, nullptr);
    struct PutBack {
        dataset::Dataset& data;
        dataset::Dataset::Handler rule;
        ~PutBack() { data.beforePost = rule; }
    } putBack{memItensOcorencias, rule};
    const DatasetScan scan(memItensOcorencias);
    for (memItensOcorencias.first(); !memItensOcorencias.eof(); memItensOcorencias.next()) {
        const auto chosen = choices.rows.find(memItensOcorencias.fieldByName(kIdItem).asFloat());
        if (chosen == choices.rows.end())
            continue;
        memItensOcorencias.edit();
        for (int i = 0; i < UserChoices::fields.size(); ++i)
            memItensOcorencias.fieldByName(UserChoices::fields[i]).setValue(chosen->second[size_t(i)]);
        memItensOcorencias.post();
    }
    memItensOcorencias.commitUpdates();
}

// Resolve mode (the occurrence can be resolved) or undo mode: the situation's colour, whether
// the items can be classified, and the button.
void TF_RConsoleDivergenciasComprasDetalhe::showMode(bool resolve) {
    const bool resolved = console_.MainTable.fieldByName(kSituacao).asString() == QLatin1String("R");
    DBTextSituacao->setTextColor(ui::colorFromBgr(resolved ? 16711680 : 255));
    grd_ItensOcorrencias->setEditing(resolve);
    setResolveMode(resolve);
}

} // namespace erp::details
