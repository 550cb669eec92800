// The occurrence items of the "Detalhes das Divergências" tab: the stored items, the memory
// table in which the user classifies them, the grid with its two row buttons, the choice of an
// item's type (by search or by typing its code), the justification rule, and the checks the
// resolve asks before it writes anything.
#include "details/form/RConsoleDivergenciasComprasDetalhe.h"

#include "dataset/DatasetGuards.h"
#include "dataset/ErrorKinds.h"
#include "dataset/Value.h"
#include "details/items/OccurrenceItemRules.h"
#include "details/items/OccurrenceItemStatements.h"
#include "details/items/OccurrenceTypeChoice.h"
#include "details/items/StoredOccurrenceItems.h"
#include "search/SearchDialogs.h"
#include "ui/Colors.h"
#include "ui/EventGuard.h"
#include "ui/GridView.h"
#include "ui/MessageService.h"
#include "ui/WidgetGuards.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace erp::details {

namespace {

using dataset::FieldType;

const QString kIdOcorrencia = QStringLiteral("ID_NOTA_ENTRADA_OCORRENCIA");
const QString kIdItem = QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM");
const QString kCodigo = QStringLiteral("ID_OCORRENCIAS_COMPRAS");
const QString kJustificativa = QStringLiteral("JUSTIFICATIVA");
const QString kTipoDivergencia = QStringLiteral("TIPO_DIVERGENCIA");
const QString kSituacao = QStringLiteral("SITUACAO");
const QString kDescricaoOcorrencia = QStringLiteral("DESCRICAO_OCORRENCIA_COMPRAS");
const QString kNecessitaJustificativa = QStringLiteral("NECESSITA_JUSTIFICATIVA");
const QString kNecessitaAprovacao = QStringLiteral("NECESSITA_APROVACAO");
const QString kOperacao = QStringLiteral("OPERACAO");

const QString kColunaCodigo = QStringLiteral("view_ItensOcorrenciasID_OCORRENCIAS_COMPRAS");
const QString kColunaJustificativa = QStringLiteral("view_ItensOcorrenciasJUSTIFICATIVA");

const QString kOcorrenciaNaoLocalizada = QStringLiteral("Ocorrência não localizada!");
const QString kJustificativaObrigatoria =
    QStringLiteral("A Ocorrência informada exige o preenchimento do campo \"Justificativa\".");

QToolButton* rowButton(QWidget* parent, const QString& name, const QString& hint,
                       QStyle::StandardPixmap glyph) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setFixedSize(28, 28);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus); // not in the tab order: the grid keeps the focus
    button->setEnabled(false);
    return button;
}

} // namespace

std::vector<dataset::FieldDef> TF_RConsoleDivergenciasComprasDetalhe::memItensOcorenciasFields() {
    return {
        {kIdItem, FieldType::Double, 0, true},
        {kIdOcorrencia, FieldType::Double},
        {QStringLiteral("ID_NOTA_ENTRADA_DIVERGENCIA"), FieldType::Double},
        {kTipoDivergencia, FieldType::String, 2},
        {kCodigo, FieldType::Double},
        {kJustificativa, FieldType::String, 500},
        {QStringLiteral("NECESSITA_DEVOLUCAO_INTEGRAL"), FieldType::Int8},
        {QStringLiteral("NECESSITA_AJUSTES"), FieldType::Int8},
        {QStringLiteral("NECESSITA_COMPLEMENTO"), FieldType::Int8},
        {QStringLiteral("NECESSITA_DEVOLUCAO_PARCIAL"), FieldType::Int8},
        {QStringLiteral("ACEITA_ENTREGA_PARCIAL"), FieldType::Int8},
        {kSituacao, FieldType::String, 2},
        {QStringLiteral("USUARIO_CRIACAO"), FieldType::String, 20},
        {QStringLiteral("DATA_CRIACAO"), FieldType::DateTime},
        {QStringLiteral("USUARIO_APROVACAO"), FieldType::String, 20},
        {QStringLiteral("DATA_APROVACAO"), FieldType::DateTime},
        {QStringLiteral("DESCRICAO_DIVERGENCIA"), FieldType::String, 600},
        {QStringLiteral("DESCRICAO_TIPO_DIVERGENCIA"), FieldType::String, 27},
        {QStringLiteral("DESCRICAO_SITUACAO"), FieldType::String, 20},
        {kDescricaoOcorrencia, FieldType::String, 100},
        {kNecessitaJustificativa, FieldType::Double},
        {kNecessitaAprovacao, FieldType::Double},
        {kOperacao, FieldType::String, 50},
    };
}

void TF_RConsoleDivergenciasComprasDetalhe::configureOccurrenceItems() {
    configureStoredItems(Q_ItensOcorencias);

    // The user's choices.
    memItensOcorencias.setCachedUpdates(true);
    memItensOcorencias.setCheckRequired(false);
    memItensOcorencias.beforePost = [this](dataset::Dataset&) { memItensOcorenciasBeforePost(); };
    memItensOcorencias.afterScroll = [this](dataset::Dataset&) { memItensOcorenciasAfterScroll(); };
    // A cancelled edit brings the row's type back, and with it whether it takes a justification.
    memItensOcorencias.afterCancel = [this](dataset::Dataset&) { memItensOcorenciasAfterScroll(); };
    DS_memItensOcorencias = new dataset::DataSource(this);
    DS_memItensOcorencias->setObjectName(QStringLiteral("DS_memItensOcorencias"));
    DS_memItensOcorencias->setDataset(&memItensOcorencias);
    connect(DS_memItensOcorencias, &dataset::DataSource::stateChanged, this,
            ui::guarded([this] { DS_memItensOcorenciasStateChange(); }));
}

void TF_RConsoleDivergenciasComprasDetalhe::buildOccurrenceItemsTab() {
    using ui::EditorKind;
    using ui::GridColumn;
    auto* layout = new QHBoxLayout(tsItensOcorrencia);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(4);

    const QColor userFilled = ui::colorFromBgr(ui::kUserFilledBgr);
    grd_ItensOcorrencias = new ui::GridView(tsItensOcorrencia);
    grd_ItensOcorrencias->setObjectName(QStringLiteral("grd_ItensOcorrencias"));
    grd_ItensOcorrencias->setBands({{QStringLiteral("Divergência"), 441},
                                    {QStringLiteral("Ocorrência de Resolução"), 537},
                                    {QStringLiteral("Criação"), 220},
                                    {QStringLiteral("Aprovação"), 220}});
    auto hidden = [](const char* field) {
        return GridColumn(QStringLiteral("view_ItensOcorrencias") + QLatin1String(field), QString(),
                          QLatin1String(field), 0)
            .hidden();
    };
    grd_ItensOcorrencias->setColumns({
        GridColumn("view_ItensOcorrenciasDESCRICAO_DIVERGENCIA", "Divergência", "DESCRICAO_DIVERGENCIA", 0,
                   250)
            .minimum(250)
            .bestFitAtMost(250)
            .editedWith(EditorKind::Memo)
            .notEditable(),
        GridColumn("view_ItensOcorrenciasDESCRICAO_TIPO_DIVERGENCIA", "Tipo", "DESCRICAO_TIPO_DIVERGENCIA", 0,
                   149)
            .minimum(149)
            .notEditable(),
        GridColumn(kColunaCodigo, "Ocorrência", kCodigo, 1, 84)
            .minimum(84)
            .editedWith(EditorKind::Button)
            .hint(QStringLiteral("Pesquisar Ocorrências"))
            .refusedTextGoesToForm()
            .headerColored(userFilled),
        GridColumn("view_ItensOcorrenciasDESCRICAO_OCORRENCIA_COMPRAS", "Descrição", kDescricaoOcorrencia, 1,
                   216)
            .minimum(199)
            .notEditable(),
        // Editable only on rows whose type asks for a justification (memItensOcorenciasAfterScroll).
        GridColumn(kColunaJustificativa, "Justificativa", kJustificativa, 1, 157)
            .minimum(137)
            .editedWith(EditorKind::Memo)
            .startReadOnly()
            .headerColored(userFilled),
        GridColumn("view_ItensOcorrenciasDESCRICAO_SITUACAO", "Situação", "DESCRICAO_SITUACAO", 1, 80)
            .minimum(80)
            .notEditable(),
        GridColumn("view_ItensOcorrenciasUSUARIO_CRIACAO", "Usuário", "USUARIO_CRIACAO", 2, 100)
            .minimum(100)
            .notEditable(),
        GridColumn("view_ItensOcorrenciasDATA_CRIACAO", "Data", "DATA_CRIACAO", 2, 100)
            .minimum(100)
            .editedWith(EditorKind::Date)
            .format(QStringLiteral("dd/mm/yyyy"))
            .centred()
            .notEditable(),
        GridColumn("view_ItensOcorrenciasUSUARIO_APROVACAO", "Usuário", "USUARIO_APROVACAO", 3, 100)
            .minimum(100)
            .notEditable(),
        GridColumn("view_ItensOcorrenciasDATA_APROVACAO", "Data", "DATA_APROVACAO", 3, 100)
            .minimum(100)
            .editedWith(EditorKind::Date)
            .format(QStringLiteral("dd/mm/yyyy"))
            .centred()
            .notEditable(),
        hidden("ID_NOTA_ENTRADA_OCORR_ITEM"),
        hidden("ID_NOTA_ENTRADA_OCORRENCIA"),
        hidden("ID_NOTA_ENTRADA_DIVERGENCIA"),
        hidden("TIPO_DIVERGENCIA"),
        hidden("NECESSITA_DEVOLUCAO_INTEGRAL"),
        hidden("NECESSITA_AJUSTES"),
        hidden("NECESSITA_COMPLEMENTO"),
        hidden("NECESSITA_DEVOLUCAO_PARCIAL"),
        hidden("ACEITA_ENTREGA_PARCIAL"),
        hidden("SITUACAO"),
        hidden("NECESSITA_JUSTIFICATIVA"),
        hidden("NECESSITA_APROVACAO"),
        hidden("OPERACAO"),
    });
    ui::GridOptions options;
    options.editing = false; // CarregaDetalhe opens it while the occurrence can be resolved
    options.rowIndicator = true;
    options.enterMovesToNextCell = true;
    options.tabMovesBetweenCells = true;
    // Coming in by keyboard, the cursor is where the item's type is typed.
    options.keyboardEntryColumn = kColunaCodigo;
    grd_ItensOcorrencias->setOptions(options);
    grd_ItensOcorrencias->setOddRowColor(ui::colorFromBgr(ui::kOddRowBgr));
    grd_ItensOcorrencias->setDataSource(DS_memItensOcorencias);
    grd_ItensOcorrencias->setCustomDrawCell(
        [](ui::CellDrawInfo& cell) { view_ItensOcorrenciasCustomDrawCell(cell); });
    layout->addWidget(grd_ItensOcorrencias, 1);

    auto* buttons = new QWidget(tsItensOcorrencia);
    buttons->setObjectName(QStringLiteral("pnlBotoesOcorrencia"));
    auto* column = new QVBoxLayout(buttons);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    btnPostOcorrencia = rowButton(buttons, QStringLiteral("btnPostOcorrencia"),
                                  QStringLiteral("Gravar Ocorrência"), QStyle::SP_DialogApplyButton);
    btnCancelOcorrencia = rowButton(buttons, QStringLiteral("btnCancelOcorrencia"),
                                    QStringLiteral("Cancelar Edição"), QStyle::SP_DialogCancelButton);
    column->addWidget(btnPostOcorrencia);
    column->addWidget(btnCancelOcorrencia);
    column->addWidget(buildVisualizarPdfButton(buttons));
    column->addStretch(1);
    layout->addWidget(buttons);

    const int codigo = grd_ItensOcorrencias->findColumn(kColunaCodigo);
    connect(grd_ItensOcorrencias, &ui::GridView::buttonClicked, this,
            ui::guarded([this, codigo](int clicked) {
                if (clicked == codigo)
                    view_ItensOcorrenciasID_OCORRENCIAS_COMPRASPropertiesButtonClick();
            }));
    connect(grd_ItensOcorrencias, &ui::GridView::editValueChanged, this,
            ui::guarded([this, codigo](int changed) {
                if (changed == codigo)
                    view_ItensOcorrenciasID_OCORRENCIAS_COMPRASPropertiesEditValueChanged();
            }));
    // A typed text that is no number names no type either.
    connect(grd_ItensOcorrencias, &ui::GridView::editTextRefused, this,
            ui::guarded([this, codigo](int refused, const QString&) {
                if (refused == codigo)
                    tipoNaoLocalizado();
            }));
    connect(btnPostOcorrencia, &QToolButton::clicked, this,
            ui::guarded([this] { btnPostOcorrenciaClick(); }));
    connect(btnCancelOcorrencia, &QToolButton::clicked, this,
            ui::guarded([this] { btnCancelOcorrenciaClick(); }));
}

void TF_RConsoleDivergenciasComprasDetalhe::CarregaItensOcorrencias() {
    reopen(Q_ItensOcorencias, kIdOcorrencia);
    memItensOcorencias.close();
    memItensOcorencias.open();
    {
        // Loaded rows are no choice of the user's: the justification rule is not theirs.
        const dataset::DetachedHandler rule(memItensOcorencias.beforePost);
        const dataset::ControlsDisabled quiet(memItensOcorencias);
        std::vector<std::pair<int, int>> sameName; // memory field, query field
        for (int i = 0; i < memItensOcorencias.fieldCount(); ++i) {
            if (const dataset::Field* stored =
                    Q_ItensOcorencias.findField(memItensOcorencias.field(i).name()))
                sameName.emplace_back(i, stored->index());
        }
        for (int record = 0; record < Q_ItensOcorencias.recordCount(); ++record) {
            memItensOcorencias.append();
            for (const auto& [memory, stored] : sameName)
                memItensOcorencias.field(memory).setValue(Q_ItensOcorencias.valueAt(record, stored));
            memItensOcorencias.post();
        }
    }
    // The grid starts on the first item, whose type decides whether "Justificativa" is editable.
    memItensOcorencias.first();
    {
        const ui::GridUpdate once(grd_ItensOcorrencias);
        grd_ItensOcorrencias->bestFit();
    }
    DS_memItensOcorenciasStateChange();
}

// The scans below read values in place: nothing moves a cursor, so nothing repaints per row and
// there is no record number to put back.
bool TF_RConsoleDivergenciasComprasDetalhe::TodosItensAprovados() const {
    if (!Q_ItensOcorencias.isActive())
        return true;
    const int situacao = Q_ItensOcorencias.fieldByName(kSituacao).index();
    for (int record = 0; record < Q_ItensOcorencias.recordCount(); ++record) {
        if (Q_ItensOcorencias.valueAt(record, situacao).toString() != QLatin1String("A"))
            return false;
    }
    return true;
}

bool TF_RConsoleDivergenciasComprasDetalhe::ExisteItemNecessitaAprovacao() const {
    return choicesNeedApproval(memItensOcorencias);
}

bool TF_RConsoleDivergenciasComprasDetalhe::TodosItensComOcorrencia() const {
    return !anyChoice(memItensOcorencias,
                      [this](int record) { return choiceNumber(memItensOcorencias, record, kCodigo) == 0; });
}

bool TF_RConsoleDivergenciasComprasDetalhe::JustificativasPreenchidas() const {
    const dataset::Field& justificativa = memItensOcorencias.fieldByName(kJustificativa);
    return !anyChoice(memItensOcorencias, [&](int record) {
        if (choiceNumber(memItensOcorencias, record, kNecessitaJustificativa) != 1)
            return false;
        const bool editing = memItensOcorencias.isEditing() && record == memItensOcorencias.recNo() - 1;
        const QVariant text =
            editing ? justificativa.value() : memItensOcorencias.valueAt(record, justificativa.index());
        return isBlankJustification(dataset::valueToText(text));
    });
}

void TF_RConsoleDivergenciasComprasDetalhe::setJustificativaEditable(bool editable) {
    grd_ItensOcorrencias->setColumnReadOnly(kColunaJustificativa, !editable);
}

// The search lists the active types of the item's divergence kind; the chosen one replaces the
// item's type, and the row stays in edit mode until the user posts it or moves on.
void TF_RConsoleDivergenciasComprasDetalhe::
    view_ItensOcorrenciasID_OCORRENCIAS_COMPRASPropertiesButtonClick() {
    if (!search::F_PesquisaGlobal7)
        throw dataset::UsageError(QStringLiteral("A pesquisa de ocorrências não está disponível."));
    const QString tipo = memItensOcorencias.fieldByName(kTipoDivergencia).asString();
    const QVariant codigo = search::F_PesquisaGlobal7->Open(tiposOcorrenciaPesquisaSql(tipo), 2, 1, 1,
                                                            search::pgWordSearch, QString());
    if (dataset::isNull(codigo))
        return;
    escolheTipo(itemNumberOf(codigo));
}

// The grid has already written the typed code into the row, without posting it.
void TF_RConsoleDivergenciasComprasDetalhe::
    view_ItensOcorrenciasID_OCORRENCIAS_COMPRASPropertiesEditValueChanged() {
    const QVariant codigo = memItensOcorencias.fieldByName(kCodigo).value();
    if (!memItensOcorencias.isEditing())
        memItensOcorencias.edit();
    if (dataset::isNull(codigo)) {
        // An emptied cell takes the type away without a word, its flags with it: a justification
        // the cell no longer allows must not be asked for on the post.
        clearOccurrenceType(memItensOcorencias);
        setJustificativaEditable(false);
        return;
    }
    escolheTipo(itemNumberOf(codigo));
}

// No such code, an inactive type or one of the other divergence kind (deactivated since the
// search listed it, too) leaves the row without a type.
void TF_RConsoleDivergenciasComprasDetalhe::escolheTipo(double codigo) {
    if (!chooseOccurrenceType(occurrence_.connection(), memItensOcorencias, codigo)) {
        tipoNaoLocalizado();
        return;
    }
    setJustificativaEditable(typeFlagOf(memItensOcorencias.fieldByName(kNecessitaJustificativa).value()) !=
                             0);
}

// The typed code names no type the item can take: the row keeps no type and says so.
void TF_RConsoleDivergenciasComprasDetalhe::tipoNaoLocalizado() {
    if (!memItensOcorencias.isEditing())
        memItensOcorencias.edit();
    clearOccurrenceType(memItensOcorencias);
    setJustificativaEditable(false);
    ui::MessageService::warning(kOcorrenciaNaoLocalizada);
}

void TF_RConsoleDivergenciasComprasDetalhe::memItensOcorenciasBeforePost() {
    if (typeFlagOf(memItensOcorencias.fieldByName(kNecessitaJustificativa).value()) == 1 &&
        isBlankJustification(memItensOcorencias.fieldByName(kJustificativa).asString())) {
        ui::MessageService::warning(kJustificativaObrigatoria);
        throw dataset::SilentAbort(); // the row stays in edit mode with what the user typed
    }
}

void TF_RConsoleDivergenciasComprasDetalhe::memItensOcorenciasAfterScroll() {
    setJustificativaEditable(typeFlagOf(memItensOcorencias.fieldByName(kNecessitaJustificativa).value()) !=
                             0);
}

void TF_RConsoleDivergenciasComprasDetalhe::DS_memItensOcorenciasStateChange() {
    btnPostOcorrencia->setEnabled(memItensOcorencias.isEditing());
    btnCancelOcorrencia->setEnabled(btnPostOcorrencia->isEnabled());
}

void TF_RConsoleDivergenciasComprasDetalhe::btnPostOcorrenciaClick() {
    // A cell still being typed in ends its edit first, as leaving it would.
    if (grd_ItensOcorrencias->isEditorOpen() && !grd_ItensOcorrencias->postEditor())
        throw dataset::SilentAbort(); // the grid has shown why
    memItensOcorencias.post();
}

void TF_RConsoleDivergenciasComprasDetalhe::btnCancelOcorrenciaClick() {
    grd_ItensOcorrencias->cancelEditor();
    memItensOcorencias.cancel();
}

} // namespace erp::details
