#include "console/RConsoleDivergenciasCompras.h"

#include "connection/SharedQueries.h"
#include "console/ConsoleStatements.h"
#include "console/WriteRoles.h"
#include "dataset/Errors.h"
#include "ui/Colors.h"
#include "ui/DBLookupComboBox.h"
#include "ui/DesignFonts.h"
#include "ui/EventGuard.h"
#include "ui/GridView.h"
#include "ui/MessageService.h"
#include "ui/RadioGroup.h"
#include "ui/WidgetGuards.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace erp::console {

TF_RConsoleDivergenciasCompras* F_RConsoleDivergenciasCompras = nullptr;

namespace {

TF_RConsoleDivergenciasCompras::DetailsOpener g_detailsOpener;
TF_RConsoleDivergenciasCompras::PanelOpener g_panelOpener;
TF_RConsoleDivergenciasCompras::BatchResolver g_batchResolver;
std::function<QDateTime()> g_localClock = [] { return QDateTime::currentDateTime(); };

const QString kKeyField = QStringLiteral("ID_NOTA_ENTRADA_OCORRENCIA");

// The columns no write ever touches: everything the joins bring besides the occurrence.
const QStringList& columnsNeverWritten() {
    static const QStringList names{
        "DESCRICAO_SITUACAO",    "CODIGO_MODELO_DOCUMENTO",      "ESPECIE",
        "SERIE",                 "DOCUMENTO",                    "DATA_EMISSAO",
        "DATA_ENTRADA",          "CODIGO_FORNECEDOR",            "RAZAO_SOCIAL_FORNECEDOR",
        "DESCRICAO_FORNECEDOR",  "VALOR_TOTAL",                  "USUARIO_CRIACAO",
        "DATA_CRIACAO",          "CODIGO_EMPRESA",               "DESCRICAO_SITUACAO_NE",
        "DESCRICAO_CONDICAO_PAGAMENTO", "JUSTIFICATIVA_BAIXA_DIVERGEN", "DATA_BAIXA_DIVERGENCIA",
        "USUARIO_BAIXA_DIVERGENCIA", "SEQUENCIAL_CATEGORIA_ENTRADA", "DATA_EMISSAO_OC",
        "DATA_FATURAMENTO_OC",   "PREVISAO_ENTREGA",             "CODIGO_EMPRESA_OC",
        "ANO_NUMERO_OC",         "CODIGO_FORNECEDOR_OC",         "RAZAO_SOCIAL_FORNECEDOR_OC",
        "DESCRICAO_FORNECEDOR_OC", "VALOR_TOTAL_OC",             "DATA_CRIACAO_OC",
        "USUARIO_CRIACAO_OC",    "DATA_APROVADO_OC",             "USUARIO_BAIXA_OC",
        "PRAZO_PAGAMENTO_OC",    "DATA_BAIXA_OC"};
    return names;
}

const QString kMoneyFormat = QStringLiteral("###,###,##0.00");

QToolButton* toolButton(QToolBar* bar, const QString& name, const QString& caption, const QString& hint) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(caption);
    button->setProperty("hint", hint);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setStyleSheet(QStringLiteral("QToolButton { color: navy; font-weight: bold; padding: 4px 10px; }"));
    bar->addWidget(button);
    return button;
}

} // namespace

void TF_RConsoleDivergenciasCompras::setDetailsOpener(DetailsOpener opener) { g_detailsOpener = std::move(opener); }

void TF_RConsoleDivergenciasCompras::setPanelOpener(PanelOpener opener) { g_panelOpener = std::move(opener); }
void TF_RConsoleDivergenciasCompras::setBatchResolver(BatchResolver resolver) { g_batchResolver = std::move(resolver); }

void TF_RConsoleDivergenciasCompras::setLocalClock(std::function<QDateTime()> clock) {
    g_localClock = clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); };
}

TF_RConsoleDivergenciasCompras::TF_RConsoleDivergenciasCompras(dataset::Connection& connection)
    : ui::FormBase(QStringLiteral("F_RConsoleDivergenciasCompras")), Q_Empresa(connection),
      DsQ_Empresa(new dataset::DataSource(this)), MainTable(connection), dsMainTable(new dataset::DataSource(this)) {
    DsQ_Empresa->setObjectName(QStringLiteral("DsQ_Empresa"));
    dsMainTable->setObjectName(QStringLiteral("dsMainTable"));
    Q_Empresa.setSqlLines(empresaSql());
    MainTable.setSqlLines(mainTableSql());
    MainTable.setFetchRowSql(mainTableFetchRowSql());
    MainTable.setUpdateTable(QStringLiteral("VELDO_MAT.NOTA_ENTRADA_OCORRENCIA"));
    MainTable.setCachedUpdates(true);
    MainTable.afterOpen = [this](dataset::Dataset&) { MainTableAfterOpen(); };
    MainTable.afterPost = [this](dataset::Dataset&) { MainTableAfterPost(); };
    DsQ_Empresa->setDataset(&Q_Empresa);
    dsMainTable->setDataset(&MainTable);
    buildForm();
    FormCreate();
}

TF_RConsoleDivergenciasCompras::~TF_RConsoleDivergenciasCompras() {
    if (F_RConsoleDivergenciasCompras == this)
        F_RConsoleDivergenciasCompras = nullptr;
}

void TF_RConsoleDivergenciasCompras::buildForm() {
    setWindowTitle(QStringLiteral("Console Divergências Compras Suprimentos"));
    QFont tahoma = ui::designFont(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
    resize(1119, 536);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildToolBar());
    layout->addWidget(buildFilters());
    buildGrid();
    auto* gridFrame = new QWidget(this);
    auto* gridLayout = new QVBoxLayout(gridFrame);
    gridLayout->setContentsMargins(5, 5, 5, 5);
    gridLayout->addWidget(grd_Ocorrencias);
    layout->addWidget(gridFrame, 1);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

QWidget* TF_RConsoleDivergenciasCompras::buildToolBar() {
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("Panel_ToolBar"));
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, Qt::white);
    strip->setPalette(palette);
    auto* layout = new QVBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(strip);
    bar->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; }"));
    btnDetalhe = toolButton(bar, QStringLiteral("btnDetalhe"), QStringLiteral("&Detalhes"), QStringLiteral("Exibe detalhes"));
    btnLocaliza =
        toolButton(bar, QStringLiteral("btnLocaliza"), QStringLiteral("&Localiza"), QStringLiteral("Atualiza os dados"));
    btnPainel = toolButton(bar, QStringLiteral("btnPainel"), QStringLiteral("&Painel"),
                           QStringLiteral("Divergências por fornecedor"));
    // Alt+R: "&Sair" has the S.
    btnResolverSelecionadas = toolButton(bar, QStringLiteral("btnResolverSelecionadas"),
                                         QStringLiteral("&Resolver Selecionadas"),
                                         QStringLiteral("Resolve de uma vez as ocorrências pendentes selecionadas"));
    bar->addSeparator();
    btnSair = toolButton(bar, QStringLiteral("btnSair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    btnSair->setToolTip(btnSair->property("hint").toString()); // the only hint the bar shows
    layout->addWidget(bar);
    auto* bevel = new QFrame(strip);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    layout->addWidget(bevel);

    connect(btnDetalhe, &QToolButton::clicked, this, ui::guarded([this] { btnDetalheClick(); }));
    connect(btnLocaliza, &QToolButton::clicked, this, ui::guarded([this] { btnLocalizaClick(); }));
    connect(btnPainel, &QToolButton::clicked, this, ui::guarded([this] { btnPainelClick(); }));
    connect(btnResolverSelecionadas, &QToolButton::clicked, this,
            ui::guarded([this] { btnResolverSelecionadasClick(); }));
    connect(btnSair, &QToolButton::clicked, this, ui::guarded([this] { btnSairClick(); }));
    return strip;
}

QWidget* TF_RConsoleDivergenciasCompras::buildFilters() {
    auto* panel = new QWidget(this);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(5, 5, 5, 0);

    auto* empresaLabel = new QLabel(QStringLiteral("&Empresa"), panel);
    ComboEmpresa = new ui::DBLookupComboBox(panel);
    ComboEmpresa->setObjectName(QStringLiteral("ComboEmpresa"));
    ComboEmpresa->setKeyField(QStringLiteral("CODIGO_EMPRESA"));
    ComboEmpresa->setListField(QStringLiteral("RAZAO_SOCIAL"));
    ComboEmpresa->setDropDownRows(5);
    ComboEmpresa->setListSource(DsQ_Empresa);
    ComboEmpresa->setFixedWidth(475);
    empresaLabel->setBuddy(ComboEmpresa);

    // Alt+S belongs to "&Sair": the label takes the T.
    auto* situacaoLabel = new QLabel(QStringLiteral("Si&tuação"), panel);
    rgSituacao = new ui::RadioGroup(panel);
    rgSituacao->setObjectName(QStringLiteral("rgSituacao"));
    rgSituacao->setColumns(3);
    rgSituacao->addItem(QStringLiteral("Pendentes"), QStringLiteral("P"));
    rgSituacao->addItem(QStringLiteral("Aguardando Aprovação        "), QStringLiteral("A"));
    rgSituacao->addItem(QStringLiteral("Resolvidas"), QStringLiteral("R"));
    rgSituacao->setItemIndex(0);
    situacaoLabel->setBuddy(rgSituacao);
    connect(rgSituacao, &ui::RadioGroup::changed, this, ui::guarded([this] { rgSituacaoPropertiesChange(); }));

    layout->addWidget(empresaLabel);
    layout->addWidget(ComboEmpresa);
    layout->addSpacing(15);
    layout->addWidget(situacaoLabel);
    layout->addWidget(rgSituacao);
    layout->addStretch(1);
    return panel;
}

void TF_RConsoleDivergenciasCompras::buildGrid() {
    using ui::GridColumn;
    grd_Ocorrencias = new ui::GridView(this);
    grd_Ocorrencias->setObjectName(QStringLiteral("grd_Ocorrencias"));
    grd_Ocorrencias->setBands({{QStringLiteral("Ocorrência"), 120},
                               {QStringLiteral("Nota de Entrada"), 656},
                               {QStringLiteral("Ordem de Compra"), 316}});
    grd_Ocorrencias->setColumns({
        GridColumn("view_OcorrenciasID_NOTA_ENTRADA_OCORRENCIA", "ID", "ID_NOTA_ENTRADA_OCORRENCIA", 0),
        GridColumn("view_OcorrenciasSEQUENCIAL_NOTA_ENTRADA", "", "SEQUENCIAL_NOTA_ENTRADA", 0).hidden(),
        GridColumn("view_OcorrenciasSITUACAO", "", "SITUACAO", 0).hidden(),
        GridColumn("view_OcorrenciasUSUARIO_FECHAMENTO", "", "USUARIO_FECHAMENTO", 0).hidden(),
        GridColumn("view_OcorrenciasDATA_FECHAMENTO", "", "DATA_FECHAMENTO", 0).hidden(),
        GridColumn("view_OcorrenciasDESCRICAO_SITUACAO", "Situação", "DESCRICAO_SITUACAO", 0),
        GridColumn("view_OcorrenciasCODIGO_MODELO_DOCUMENTO", "Mod.", "CODIGO_MODELO_DOCUMENTO", 1, 34),
        GridColumn("view_OcorrenciasESPECIE", "Esp.", "ESPECIE", 1, 36),
        GridColumn("view_OcorrenciasSERIE", "Série", "SERIE", 1, 43),
        GridColumn("view_OcorrenciasDOCUMENTO", "Documento", "DOCUMENTO", 1, 78),
        GridColumn("view_OcorrenciasDATA_EMISSAO", "Emissão", "DATA_EMISSAO", 1, 92),
        GridColumn("view_OcorrenciasDATA_ENTRADA", "Entrada", "DATA_ENTRADA", 1, 93),
        GridColumn("view_OcorrenciasCODIGO_FORNECEDOR", "Código", "CODIGO_FORNECEDOR", 1, 49),
        GridColumn("view_OcorrenciasRAZAO_SOCIAL_FORNECEDOR", "Fornecedor", "RAZAO_SOCIAL_FORNECEDOR", 1, 245),
        GridColumn("view_OcorrenciasANO_ORDEM_COMPRA", "Ano", "ANO_ORDEM_COMPRA", 2, 51),
        GridColumn("view_OcorrenciasNUMERO_ORDEM_COMPRA", "Número", "NUMERO_ORDEM_COMPRA", 2, 81),
        GridColumn("view_OcorrenciasDATA_EMISSAO_OC", "Emissão", "DATA_EMISSAO_OC", 2, 78),
        GridColumn("view_OcorrenciasPREVISAO_ENTREGA", "Previsão Entrega", "PREVISAO_ENTREGA", 2, 87),
    });
    ui::GridOptions options;
    options.editing = false;
    options.enterMovesToNextCell = true;
    options.tabMovesBetweenCells = true;
    grd_Ocorrencias->setOptions(options);
    grd_Ocorrencias->setOddRowColor(ui::colorFromBgr(ui::kOddRowBgr));
    grd_Ocorrencias->setDataSource(dsMainTable);
    connect(grd_Ocorrencias, &ui::GridView::dblClick, this, ui::guarded([this] { view_OcorrenciasDblClick(); }));
}

void TF_RConsoleDivergenciasCompras::FormCreate() {
    Q_Empresa.close();
    Q_Empresa.open();
    const QVariant current = connection::GetEmpresaAtual(Q_Empresa.connection());
    if (!Q_Empresa.locate(QStringLiteral("CODIGO_EMPRESA"), current))
        Q_Empresa.first();
    ComboEmpresa->setKeyValue(Q_Empresa.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
    reloadList();
}

void TF_RConsoleDivergenciasCompras::reloadList() {
    // An empty company list leaves company 0, which lists nothing.
    const double company = Q_Empresa.isEmpty() ? 0 : Q_Empresa.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
    const ui::GridLoading loading(grd_Ocorrencias);
    MainTable.close();
    MainTable.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(company);
    MainTable.paramByName(QStringLiteral("situacao")).setAsString(rgSituacao->value());
    MainTable.open();
    // Several occurrences are chosen, to be resolved at once, only among the pending ones.
    const bool pending = rgSituacao->value() == QLatin1String("P");
    ui::GridOptions options = grd_Ocorrencias->options();
    if (options.multiSelect != pending) {
        options.multiSelect = pending;
        grd_Ocorrencias->setOptions(options);
    }
    btnResolverSelecionadas->setEnabled(pending);
}

void TF_RConsoleDivergenciasCompras::btnLocalizaClick() {
    clearSupplierFilter();
    reloadList();
}

void TF_RConsoleDivergenciasCompras::rgSituacaoPropertiesChange() {
    clearSupplierFilter();
    reloadList();
}

void TF_RConsoleDivergenciasCompras::btnPainelClick() {
    if (g_panelOpener)
        g_panelOpener(*this);
}

// The supplier narrows the list through the dataset's filter, so the list statement stays the
// one the plan tests check, and the refresh after the details keeps the supplier's list.
void TF_RConsoleDivergenciasCompras::MostraPendentesFornecedor(double company, double supplier) {
    ComboEmpresa->setKeyValue(company);
    if (!Q_Empresa.locate(QStringLiteral("CODIGO_EMPRESA"), company))
        return;
    MainTable.setFilter(QStringLiteral("CODIGO_FORNECEDOR = %1").arg(supplier, 0, 'f', 0));
    MainTable.setFiltered(true);
    if (rgSituacao->itemIndex() != 0) {
        const QSignalBlocker quiet(rgSituacao); // one reload, keeping the filter
        rgSituacao->setItemIndex(0);
    }
    reloadList();
}

void TF_RConsoleDivergenciasCompras::clearSupplierFilter() {
    MainTable.setFiltered(false);
    MainTable.setFilter(QString());
}

void TF_RConsoleDivergenciasCompras::MainTableAfterOpen() {
    DefineCamposChave(MainTable, {kKeyField});
    ExcluiCamposAtualizacao(MainTable, columnsNeverWritten(), noWriteRoles());
    MainTable.fieldByName(QStringLiteral("VALOR_TOTAL_OC")).setDisplayFormat(kMoneyFormat);
    MainTable.fieldByName(QStringLiteral("VALOR_TOTAL")).setDisplayFormat(kMoneyFormat);
}

void TF_RConsoleDivergenciasCompras::MainTableAfterPost() {
    // Written at once, inside whatever transaction the caller holds; a write the database
    // refuses (or that finds no row) raises here and stays pending, never marked applied.
    MainTable.applyUpdates();
}

void TF_RConsoleDivergenciasCompras::view_OcorrenciasDblClick() { btnDetalhe->click(); }

void TF_RConsoleDivergenciasCompras::btnDetalheClick() {
    if (MainTable.isEmpty())
        return;
    MainTable.refreshRecord(); // the details start from the stored situation
    if (!g_detailsOpener)
        return;
    QPointer<TF_RConsoleDivergenciasCompras> self(this);
    g_detailsOpener(MainTable, dsMainTable);
    if (self)
        reloadList(); // a resolved or reopened occurrence moves to its new list
}

void TF_RConsoleDivergenciasCompras::btnResolverSelecionadasClick() {
    if (MainTable.isEmpty() || rgSituacao->value() != QLatin1String("P") || !g_batchResolver)
        return;
    const int idColumn = grd_Ocorrencias->findColumn(QStringLiteral("view_OcorrenciasID_NOTA_ENTRADA_OCORRENCIA"));
    std::vector<double> occurrences;
    for (const int record : grd_Ocorrencias->selectedRecords())
        occurrences.push_back(grd_Ocorrencias->value(record, idColumn).toDouble());
    if (occurrences.empty())
        return;
    QPointer<TF_RConsoleDivergenciasCompras> self(this);
    g_batchResolver(*this, occurrences);
    if (self)
        reloadList(); // the resolved occurrences leave the pending list
}

void TF_RConsoleDivergenciasCompras::btnSairClick() { close(); }

void TF_RConsoleDivergenciasCompras::formKeyPress(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QWidget* focus = focusWidget();
    const bool inGrid = focus && (focus == grd_Ocorrencias || grd_Ocorrencias->isAncestorOf(focus));
    if (enter && !inGrid) {
        event->accept();
        focusNextControl();
        return;
    }
    ui::FormBase::formKeyPress(event);
}

namespace {

// The server's clock may differ from the computer's by three hours at most (both limits
// strict): beyond that, dates written by the resolution would be wrong.
bool clocksAgree(const QDateTime& server, const QDateTime& local) {
    constexpr qint64 kLimitMs = 3LL * 60 * 60 * 1000;
    const qint64 localMinusServer = server.msecsTo(local);
    return !(localMinusServer < -kLimitMs) && !(localMinusServer > kLimitMs);
}

} // namespace

void TF_RConsoleDivergenciasCompras::AbreConsole(bool modal) {
    const QDateTime server = connection::GetDataHoraServidor(MainTable.connection());
    const QDateTime local = g_localClock();
    if (!modal) {
        // Nobody waits for a modeless console: closing it is the end of it.
        setAttribute(Qt::WA_DeleteOnClose);
        showModeless();
        return;
    }
    QPointer<TF_RConsoleDivergenciasCompras> self(this);
    if (!clocksAgree(server, local))
        ui::MessageService::warning(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    else
        showModal();
    delete self.data();
}

void Ex_F_RConsoleDivergenciasCompras(dataset::Connection& connection, bool modal) {
    // Deleted here only when the opening fails: afterwards the console ends itself (a modal one
    // once closed, a modeless one when the user closes it).
    auto console = std::make_unique<TF_RConsoleDivergenciasCompras>(connection);
    F_RConsoleDivergenciasCompras = console.get();
    console->AbreConsole(modal);
    console.release();
}

} // namespace erp::console
