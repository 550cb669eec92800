// The resolve button: the form's mode, a resolve or an undo run through OccurrenceWorkflow, and
// what the form does once a run has failed (read everything again) or has been stored (show
// the new mode at once, then load and archive).
#include "details/form/RConsoleDivergenciasComprasDetalhe.h"

#include "dataset/DatasetGuards.h"
#include "dataset/ErrorKinds.h"
#include "details/workflow/OccurrenceWorkflow.h"
#include "report/Layout.h"
#include "ui/Colors.h"
#include "ui/DBLabel.h"
#include "ui/EventGuard.h"
#include "ui/GridView.h"
#include "ui/MessageService.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QToolButton>

namespace erp::details {

namespace {

const QString kIdItem = QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM");
const QString kSituacao = QStringLiteral("SITUACAO");

const QString kStaleWarning =
    QStringLiteral("A ocorrência foi alterada por outro usuário. Os dados serão recarregados.");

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

OccurrenceWorkflow TF_RConsoleDivergenciasComprasDetalhe::workflow() {
    return OccurrenceWorkflow(occurrence_, Q_ItensOcorencias, memItensOcorencias);
}

void TF_RConsoleDivergenciasComprasDetalhe::btnFecharClick() {
    // A row being edited is posted first; the justification rule may refuse it, and its
    // warning then ends the click.
    if (memItensOcorencias.isEditing())
        memItensOcorencias.post();
    if (mode_ != Mode::Resolve) {
        undoResolution();
        return;
    }
    if (resolveOccurrence())
        ui::EventGuard::run([this] { ArquivaRelatorios(); }); // stored: the form stays in undo mode
}

bool TF_RConsoleDivergenciasComprasDetalhe::resolveOccurrence() {
    if (!ui::MessageService::confirm(QStringLiteral("Deseja resolver as Ocorrências da Ordem de Compra ") +
                                     occurrence_.fieldByName(QStringLiteral("ANO_NUMERO_OC")).asString() +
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
    const UserChoices choices = userChoices();
    if (!run(Mode::Resolve, &choices))
        return false;
    afterStored(Mode::Undo);
    return true;
}

void TF_RConsoleDivergenciasComprasDetalhe::undoResolution() {
    const QString situacaoNota = occurrence_.fieldByName(QStringLiteral("SITUACAO_NE")).asString();
    if (situacaoNota == QLatin1String("F") || situacaoNota == QLatin1String("C") ||
        situacaoNota == QLatin1String("R")) {
        ui::MessageService::warning(QStringLiteral("Somente é permitido desfazer a resolução das Ocorrências "
                                                   "se a situação da Nota for \"Aberta\"!"));
        return;
    }
    const QString question =
        occurrence_.fieldByName(kSituacao).asString() == QLatin1String("R")
            ? QStringLiteral("Ocorrências Aprovadas! Deseja remover a aprovação e desfazer os ajustes?")
            : QStringLiteral("Deseja desfazer a resolução das Ocorrências da Ordem de Compra ") +
                  occurrence_.fieldByName(QStringLiteral("ANO_NUMERO_OC")).asString() + QStringLiteral(" ?");
    if (!ui::MessageService::confirm(question))
        return;
    if (run(Mode::Undo, nullptr))
        afterStored(Mode::Resolve);
}

QString TF_RConsoleDivergenciasComprasDetalhe::resolveAsChosen() {
    if (memItensOcorencias.isEditing())
        memItensOcorencias.post();
    try {
        OccurrenceWorkflow occurrence = workflow();
        occurrence.resolve(occurrence.loaded());
    } catch (...) {
        workflow().discardUnstored();
        throw;
    }
    setMode(Mode::Undo);
    try {
        CarregaItensOcorrencias();
        loadDetails(OccurrenceItems::JustRead);
        ArquivaRelatorios();
    } catch (const std::exception& error) {
        return dataset::messageOf(error);
    }
    return {};
}

// Runs what the button does in `running` mode. A failed run is explained (a stale occurrence by its own
// warning, an error by its message, a check by nobody: it has spoken) and the form is read again from the
// database, so that nothing the rollback undid can be posted later; the user's choices survive when given.
bool TF_RConsoleDivergenciasComprasDetalhe::run(Mode running, const UserChoices* choices) {
    OccurrenceWorkflow occurrence = workflow();
    try {
        if (running == Mode::Resolve)
            occurrence.resolve(occurrence.loaded());
        else
            occurrence.undo(occurrence.loaded());
        return true;
    } catch (const StaleOccurrence&) {
        ui::MessageService::warning(kStaleWarning);
        realignWithDatabase(nullptr);
    } catch (...) {
        ui::EventGuard::report(std::current_exception());
        realignWithDatabase(choices);
    }
    return false;
}

// The run is stored: the form takes the new mode before anything else, so that a failure while
// it reads or archives never lets the same run be applied twice; the occurrence items come
// next, so that a later failure leaves no choice shown that the run has already stored.
void TF_RConsoleDivergenciasComprasDetalhe::afterStored(Mode mode) {
    setMode(mode);
    ui::EventGuard::run([&] {
        CarregaItensOcorrencias();
        loadDetails(OccurrenceItems::JustRead);
    });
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

// After a rollback the datasets may hold values the database no longer has, the occurrence's
// row may even be in edit mode: all of it is read again, the user's choices (never stored) are
// put back on the items that are still there, and the form takes the mode of what is stored.
// Should the reading fail too, the button is disabled: nothing can then post the stale rows.
void TF_RConsoleDivergenciasComprasDetalhe::realignWithDatabase(const UserChoices* choices) {
    try {
        workflow().discardUnstored();
        CarregaItensOcorrencias();
        if (choices)
            restoreChoices(*choices);
        setMode(storedMode());
        btnFechar->setEnabled(true);
    } catch (...) {
        btnFechar->setEnabled(false);
        ui::EventGuard::report(std::current_exception());
    }
}

void TF_RConsoleDivergenciasComprasDetalhe::restoreChoices(const UserChoices& choices) {
    // Put back, these are no new choice of the user's: the justification rule is not theirs.
    const dataset::DetachedHandler rule(memItensOcorencias.beforePost);
    const dataset::DatasetScan scan(memItensOcorencias);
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

// Only a pending occurrence with an item still to approve can be resolved.
TF_RConsoleDivergenciasComprasDetalhe::Mode TF_RConsoleDivergenciasComprasDetalhe::storedMode() const {
    const bool pending = occurrence_.fieldByName(kSituacao).asString() == QLatin1String("P");
    return pending && !TodosItensAprovados() ? Mode::Resolve : Mode::Undo;
}

// Everything the mode shows: the situation's colour, whether the items can be classified, and
// the button's glyph, caption and hint; the button's click reads the mode, never the caption.
void TF_RConsoleDivergenciasComprasDetalhe::setMode(Mode mode) {
    mode_ = mode;
    const bool resolve = mode == Mode::Resolve;
    const bool resolved = occurrence_.fieldByName(kSituacao).asString() == QLatin1String("R");
    DBTextSituacao->setTextColor(resolved ? ui::kResolvedColor : ui::kOpenColor);
    grd_ItensOcorrencias->setEditing(resolve);
    btnFechar->setIcon(QIcon(imgBotaoFechar[resolve ? 0 : 1]));
    btnFechar->setText(resolve ? QStringLiteral("&Resolver") : QStringLiteral("&Desfazer Resolução"));
    btnFechar->setToolTip(
        resolve ? QStringLiteral("Resolver as Divergências, Gera as Ocorrências e Libera para Aprovação.")
                : QStringLiteral("Desfaz a resolução das Divergências"));
}

void TF_RConsoleDivergenciasComprasDetalhe::InsereLogOcorrencia(const QString& texto) {
    workflow().insertHistoryLine(texto);
}

// Once the resolution is committed, each item's divergence report is printed and stored, with
// the grid quiet. The first failure ends the walk: the items before it keep their new document,
// the later ones what they had. Each report holds both whole item lists, so a large occurrence
// takes a while and so does each of its reports: a progress window (which cannot cancel: the
// resolution is already stored) says how far it got, and the windows keep painting and taking
// input between reports and between the pages of one report.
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
    progress.setValue(0);          // the window shows once the archive has taken its minimum duration
    const dataset::DatasetScan scan(memItensOcorencias);
    // Once shown, the progress window is modal to the form, so the events cannot reach the form;
    // before that only the painting goes on.
    const auto pause = [&progress] {
        QCoreApplication::processEvents(progress.isVisible() ? QEventLoop::AllEvents
                                                             : QEventLoop::ExcludeUserInputEvents);
    };
    // Every report holds the same item lists, and nothing changes them while the reports are
    // written: their rows are read and measured for the first report only.
    report::ListRows lists;
    int written = 0;
    for (memItensOcorencias.first(); !memItensOcorencias.eof(); memItensOcorencias.next()) {
        progress.setLabelText(QStringLiteral("Gravando o relatório %1 de %2...").arg(written + 1).arg(total));
        ArquivaRelatorioItem(memItensOcorencias.fieldByName(kIdItem).asFloat(), pause, &lists);
        progress.setValue(++written); // also lets the event loop run between reports
    }
}

} // namespace erp::details
