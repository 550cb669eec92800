// The details form's widgets, built top to bottom: tool strip, situation strip, the order and
// invoice panels with their header blocks and item grids, then the lower tabs.
#include "details/form/RConsoleDivergenciasComprasDetalhe.h"

#include "details/comparison/ItemGridColumns.h"
#include "details/form/ButtonGlyphs.h"
#include "details/form/LoadingStatements.h"
#include "ui/Colors.h"
#include "ui/DBLabel.h"
#include "ui/EventGuard.h"
#include "ui/GridView.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace erp::details {

// Points to the form opened last and does not own it. openDetails sets it before the modal run,
// and the form's destructor clears it.
TF_RConsoleDivergenciasComprasDetalhe* F_RConsoleDivergenciasComprasDetalhe = nullptr;

namespace {

QFont boldSansSerif() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

QFont situationFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}

// A child widget normally lets its parent's background through, so the fill has to be switched on
// for the colour to appear. The palette is copied from the widget and one role changed, which
// leaves its text and other colours as they were.
void setBackground(QWidget* widget, const QColor& color) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

// The ampersand in a caption makes the next letter an Alt shortcut: "&Sair" answers to Alt+S and
// "&Resolver" to Alt+R. Two buttons must not share a letter. The height of 26 fits the 37-pixel
// panel below its top margin of 5, with room left for the bevel.
QToolButton* toolButton(QToolBar* bar, const QString& name, const QString& caption, const QString& hint, int width) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFont(boldSansSerif());
    button->setFixedSize(width, 26);
    button->setStyleSheet(QStringLiteral("QToolButton { color: navy; }"));
    bar->addWidget(button);
    return button;
}

QWidget* titleBar(const QString& caption, QWidget* parent) {
    auto* title = new QLabel(caption, parent);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    title->setFixedHeight(16);
    title->setAlignment(Qt::AlignCenter);
    setBackground(title, ui::colorFromBgr(ui::kTitleBarBgr));
    return title;
}

// One line of a header block: pairs of a right-aligned caption and a bold navy data-aware
// text of the console's current row.
class HeaderLine {
public:
    // The line is added to its block at once because add() asks it for a parent widget, and a
    // nested layout finds that through the layouts above it. The block must therefore already
    // belong to a layout installed on a widget.
    HeaderLine(QVBoxLayout* block, dataset::DataSource* row) : row_(row), line_(new QHBoxLayout) {
        line_->setSpacing(4);
        block->addLayout(line_);
    }
    // The end of the object's life closes the line with a stretch that keeps its pairs to the
    // left. A temporary closes at the end of its statement, a named line at its closing brace. The
    // layout itself belongs to the block and stays.
    ~HeaderLine() { line_->addStretch(1); }

    // A positive captionWidth fixes the caption so that values on successive lines start at the
    // same place; 0 is for further pairs on the same line, which get a 10-pixel gap instead. The
    // label returned is owned by the parent widget, so callers may keep it after the line object
    // is gone.
    ui::DBLabel* add(const QString& caption, const QString& field, int captionWidth = 0) {
        auto* parent = line_->parentWidget();
        auto* label = new QLabel(caption, parent);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (captionWidth > 0)
            label->setFixedWidth(captionWidth);
        else
            label->setContentsMargins(10, 0, 0, 0);
        auto* text = new ui::DBLabel(row_, field, parent);
        // This is the default name; callers that keep the label in a member replace it, as
        // VALOR_TOTAL_OC first becomes DBTextVALOR_TOTAL_OC and then DBTextValorTotalOC.
        text->setObjectName(QStringLiteral("DBText") + field);
        text->setFont(boldSansSerif());
        text->setTextColor(QColor(Qt::darkBlue));
        // A long value is clipped rather than widening the panel: the splitter decides widths.
        text->setMinimumWidth(1);
        line_->addWidget(label);
        line_->addWidget(text);
        return text;
    }

private:
    dataset::DataSource* row_;
    QHBoxLayout* line_;
};

// The width of the first caption on each line in both header blocks, so their values form one
// column. The small groups use 45 for their shorter captions.
constexpr int kCaptionWidth = 110;

// A group of two values one under the other (" Criação ", " Aprovação ", ...).
QGroupBox* headerGroup(const QString& title, dataset::DataSource* row, const QString& userField,
                       const QString& dateField, QWidget* parent) {
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(2);
    // Each temporary line lasts for one statement, so the user and the date end up on separate
    // lines in the order written.
    HeaderLine(layout, row).add(QStringLiteral("Usuário"), userField, 45);
    HeaderLine(layout, row).add(QStringLiteral("Data"), dateField, 45);
    // The same minimum for every group keeps the two stacked in a header block from becoming too
    // narrow for a user name, whatever the current values are.
    group->setMinimumWidth(190);
    return group;
}

// Returns the block and, through the two reference parameters, the layouts to fill: lines at the
// left, taking the spare width, and groups at the right. Both are already attached when it
// returns, so HeaderLine can find its parent through them; whatever the pointers held before is
// overwritten.
QWidget* headerBlock(QWidget* parent, int height, QVBoxLayout*& lines, QVBoxLayout*& groups) {
    auto* block = new QWidget(parent);
    block->setFixedHeight(height);
    auto* layout = new QHBoxLayout(block);
    layout->setContentsMargins(0, 4, 0, 4);
    lines = new QVBoxLayout;
    lines->setSpacing(2);
    groups = new QVBoxLayout;
    groups->setSpacing(2);
    layout->addLayout(lines, 1);
    layout->addLayout(groups);
    return block;
}

// Holds the settings the two item grids share, so that order and invoice look and behave alike.
// Columns, data source and cell colouring differ by side and are added in buildItemGrids.
ui::GridView* itemGrid(const QString& name, QWidget* parent) {
    auto* grid = new ui::GridView(parent);
    grid->setObjectName(name);
    grid->setBands({{QString(), 0}});
    ui::GridOptions options;
    options.editing = false;
    options.rowIndicator = true;
    options.wholeRowSelection = true;
    options.keepSelection = true;
    options.bandHeaderVisible = false;
    grid->setOptions(options);
    grid->setOddRowColor(ui::colorFromBgr(ui::kOddRowBgr));
    return grid;
}

} // namespace

// The queries all run on the connection of the occurrence query, so they see the same session as
// the console. That query and its data source are only referred to, not owned: the caller has to
// keep both alive as long as the form. The initialisers read the parameter and not the member
// occurrence_, so they do not depend on when that member is set.
TF_RConsoleDivergenciasComprasDetalhe::TF_RConsoleDivergenciasComprasDetalhe(
    dataset::Query& occurrence, dataset::DataSource* occurrenceRow)
    : ui::FormBase(QStringLiteral("F_RConsoleDivergenciasComprasDetalhe")),
      Q_ItensOC(occurrence.connection()), Q_ItensEntrada(occurrence.connection()),
      Q_Historico(occurrence.connection()), Q_ItensOcorencias(occurrence.connection()),
      DS_ItensOC(new dataset::DataSource(this)), DS_ItensEntrada(new dataset::DataSource(this)),
      DS_Historico(new dataset::DataSource(this)), DS_ItensOcorencias(new dataset::DataSource(this)),
      Q_Compra(occurrence.connection()), Q_DivergenciaRecepcaoFisica(occurrence.connection()),
      Q_DivergenciaRecepcaoFisicaDet(occurrence.connection()), qryWorkflow(occurrence.connection()),
      occurrence_(occurrence), occurrenceRow_(occurrenceRow) {
    DS_ItensOC->setObjectName(QStringLiteral("DS_ItensOC"));
    DS_ItensEntrada->setObjectName(QStringLiteral("DS_ItensEntrada"));
    DS_Historico->setObjectName(QStringLiteral("DS_Historico"));
    DS_ItensOcorencias->setObjectName(QStringLiteral("DS_ItensOcorencias"));
    // Only the text is stored here. These queries are opened later by reopen, with the key of the
    // row that is current at that moment.
    Q_ItensOC.setSqlLines(itensOCSql());
    Q_ItensEntrada.setSqlLines(itensEntradaSql());
    Q_Historico.setSqlLines(historicoSql());
    // Moves the order grid along with the invoice grid. The handler does nothing while the order
    // query is closed, which is why loadDetails opens the orders first: the invoice's first row
    // can then find its match.
    Q_ItensEntrada.afterScroll = [this](dataset::Dataset&) { Q_ItensEntradaAfterScroll(); };
    DS_ItensOC->setDataset(&Q_ItensOC);
    DS_ItensEntrada->setDataset(&Q_ItensEntrada);
    DS_Historico->setDataset(&Q_Historico);
    DS_ItensOcorencias->setDataset(&Q_ItensOcorencias);
    configureOccurrenceItems();
    // Filled before buildForm because buildToolBar takes the first glyph as the button's icon. The
    // order matters: index 0 is the check mark and index 1 the undo arrow.
    imgBotaoFechar = {resolveGlyph(), undoGlyph()};
    buildForm();
    configuraRelatorio();
}

TF_RConsoleDivergenciasComprasDetalhe::~TF_RConsoleDivergenciasComprasDetalhe() {
    // The form is destroyed some time after its modal run, when the event loop gets to it, and
    // another form may have been opened by then. Clearing the pointer without the test would lose
    // the newer form.
    if (F_RConsoleDivergenciasComprasDetalhe == this)
        F_RConsoleDivergenciasComprasDetalhe = nullptr;
    // The grids listen to the data sources, which outlive the datasets as children of the
    // form: they let go of the datasets before the datasets go.
    for (dataset::DataSource* source :
         {DS_ItensOC, DS_ItensEntrada, DS_Historico, DS_ItensOcorencias, DS_memItensOcorencias, DS_Compra,
          ds_DivergenciaRecepcaoFisica, DS_DivergenciaRecepcaoFisicaDet, dsWorkflow})
        source->setDataset(nullptr);
}

// The order of these steps is fixed by the parents: each builder uses widgets made earlier, such
// as pnlTop for the situation strip and SplitterHorizontal for the two panels.
// installCellExplanations comes last, when the grids are in their final places.
void TF_RConsoleDivergenciasComprasDetalhe::buildForm() {
    setWindowTitle(QStringLiteral("Detalhes Console Divergências Compras Suprimentos"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);
    // The form opens maximised, so this is the size it takes when the user restores it. The
    // splitter sizes further down are worked out from the same 663.
    resize(1209, 663);
    setWindowState(Qt::WindowMaximized);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildToolBar());

    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto* top = new QVBoxLayout(pnlTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(buildSituationStrip());
    SplitterHorizontal = new QSplitter(Qt::Horizontal, pnlTop);
    SplitterHorizontal->setObjectName(QStringLiteral("SplitterHorizontal"));
    // Dragging the handle stops at a panel's minimum size, so neither order nor invoice can be
    // pushed out of sight.
    SplitterHorizontal->setChildrenCollapsible(false);
    // Both grids have to exist before the panels are built, because buildOrderPanel and
    // buildInvoicePanel move them into place.
    buildItemGrids();
    SplitterHorizontal->addWidget(buildOrderPanel());
    SplitterHorizontal->addWidget(buildInvoicePanel());
    top->addWidget(SplitterHorizontal, 1);

    SplitterVertical = new QSplitter(Qt::Vertical, this);
    SplitterVertical->setObjectName(QStringLiteral("SplitterVertical"));
    SplitterVertical->setHandleWidth(3);
    SplitterVertical->setChildrenCollapsible(false);
    SplitterVertical->addWidget(pnlTop);
    SplitterVertical->addWidget(buildLowerArea());
    // The upper area keeps its height when the form grows; the lower one takes the rest.
    SplitterVertical->setStretchFactor(0, 0);
    SplitterVertical->setStretchFactor(1, 1);
    // The lower area gets what the design height leaves: 663 less the tool bar's 37, the upper
    // area's 520 and the handle's 3, which is 103. A change to the tool bar's height or the
    // handle's width has to be repeated here.
    SplitterVertical->setSizes({520, 663 - 37 - 520 - 3});
    layout->addWidget(SplitterVertical, 1);
    installCellExplanations();
}

QWidget* TF_RConsoleDivergenciasComprasDetalhe::buildToolBar() {
    Panel_ToolBar = new QWidget(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(37);
    setBackground(Panel_ToolBar, Qt::white);
    auto* layout = new QVBoxLayout(Panel_ToolBar);
    layout->setContentsMargins(0, 5, 0, 0);
    layout->setSpacing(0);
    ToolBarTopo = new QToolBar(Panel_ToolBar);
    ToolBarTopo->setObjectName(QStringLiteral("ToolBarTopo"));
    ToolBarTopo->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; }"));
    btnSair = toolButton(ToolBarTopo, QStringLiteral("btnSair"), QStringLiteral("&Sair"),
                         QStringLiteral("Fechar a janela"), 70);
    ToolBarTopo->addSeparator();
    btnFechar = toolButton(ToolBarTopo, QStringLiteral("btnFechar"), QStringLiteral("&Resolver"),
                           QStringLiteral("Resolver as Divergências, Gera as Ocorrências e Libera para Aprovação."), 152);
    // A tool button shows just its icon by default, so without this the caption would vanish as
    // soon as the icon is set.
    btnFechar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnFechar->setIcon(QIcon(imgBotaoFechar[0]));
    // A tool bar has no stretch of its own; an empty widget that expands takes the free width and
    // sends whatever follows to the right end.
    auto* spacer = new QWidget(ToolBarTopo);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolBarTopo->addWidget(spacer);
    // Kept for the extras menu the toolbar has room for; nothing uses it yet.
    btnMenuExtras = new QToolButton(ToolBarTopo);
    btnMenuExtras->setObjectName(QStringLiteral("btnMenuExtras"));
    btnMenuExtras->setArrowType(Qt::DownArrow);
    btnMenuExtras->setAutoRaise(true);
    // addWidget returns the action that stands for the widget in the tool bar. Visibility is set
    // on that action because the tool bar decides from it whether to show the widget, not from the
    // widget's own state.
    ToolBarTopo->addWidget(btnMenuExtras)->setVisible(false);
    layout->addWidget(ToolBarTopo);
    layout->addStretch(1);
    auto* bevel = new QFrame(Panel_ToolBar);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    layout->addWidget(bevel);

    connect(btnSair, &QToolButton::clicked, this, ui::guarded([this] { btnSairClick(); }));
    connect(btnFechar, &QToolButton::clicked, this, ui::guarded([this] { btnFecharClick(); }));
    return Panel_ToolBar;
}

QWidget* TF_RConsoleDivergenciasComprasDetalhe::buildSituationStrip() {
    // The strip and both header blocks read the console's current row directly, so they have their
    // values without any query of this form being opened.
    dataset::DataSource* row = occurrenceRow_;
    pnlSituacao = new QWidget(pnlTop);
    pnlSituacao->setObjectName(QStringLiteral("pnlSituacao"));
    pnlSituacao->setFixedHeight(32);
    auto* layout = new QHBoxLayout(pnlSituacao);
    layout->setContentsMargins(10, 0, 15, 0);
    auto* idCaption = new QLabel(QStringLiteral("ID Ocorrência"), pnlSituacao);
    auto* id = new ui::DBLabel(row, QStringLiteral("ID_NOTA_ENTRADA_OCORRENCIA"), pnlSituacao);
    id->setObjectName(QStringLiteral("DBTextIdOcorrencia"));
    id->setFont(boldSansSerif());
    id->setTextColor(QColor(Qt::darkBlue));
    auto* situationCaption = new QLabel(QStringLiteral("Situação "), pnlSituacao);
    situationCaption->setFont(situationFont());
    DBTextSituacao = new ui::DBLabel(row, QStringLiteral("DESCRICAO_SITUACAO"), pnlSituacao);
    DBTextSituacao->setObjectName(QStringLiteral("DBTextSituacao"));
    DBTextSituacao->setFont(situationFont());
    DBTextSituacao->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DBTextSituacao->setTextColor(QColor(Qt::red));
    layout->addWidget(idCaption);
    layout->addWidget(id);
    // The stretch splits the strip: the id stays at the left edge and the situation, caption and
    // value together, at the right.
    layout->addStretch(1);
    layout->addWidget(situationCaption);
    layout->addWidget(DBTextSituacao);
    return pnlSituacao;
}

// Needs SplitterHorizontal and grd_ItensOC to exist. The title and the header have fixed heights,
// so the grid frame, the one item with a stretch factor, takes all the height that is left.
QWidget* TF_RConsoleDivergenciasComprasDetalhe::buildOrderPanel() {
    pnlOrdemCompra = new QFrame(SplitterHorizontal);
    pnlOrdemCompra->setObjectName(QStringLiteral("pnlOrdemCompra"));
    auto* layout = new QVBoxLayout(pnlOrdemCompra);
    layout->setContentsMargins(10, 0, 5, 0);
    layout->setSpacing(0);
    layout->addWidget(titleBar(QStringLiteral("ORDEM COMPRA"), pnlOrdemCompra));
    layout->addWidget(buildOrderHeader());
    auto* gridFrame = new QWidget(pnlOrdemCompra);
    auto* gridLayout = new QVBoxLayout(gridFrame);
    gridLayout->setContentsMargins(5, 5, 5, 5);
    // The grid was created as a child of the form, before this frame existed. From here on the
    // frame owns it and deletes it.
    grd_ItensOC->setParent(gridFrame);
    gridLayout->addWidget(grd_ItensOC);
    layout->addWidget(gridFrame, 1);
    return pnlOrdemCompra;
}

QWidget* TF_RConsoleDivergenciasComprasDetalhe::buildOrderHeader() {
    dataset::DataSource* row = occurrenceRow_;
    QVBoxLayout* lines = nullptr;
    QVBoxLayout* groups = nullptr;
    // The call fills both layout pointers, so nothing may be added to them above this line. The
    // groups below take the returned block as their parent, which is why it is stored first.
    pnlOrdemCompraTop = headerBlock(pnlOrdemCompra, 154, lines, groups);
    pnlOrdemCompraTop->setObjectName(QStringLiteral("pnlOrdemCompraTop"));
    HeaderLine(lines, row).add(QStringLiteral("Empresa"), QStringLiteral("CODIGO_EMPRESA_OC"), kCaptionWidth);
    HeaderLine(lines, row).add(QStringLiteral("Ordem Compra"), QStringLiteral("ANO_NUMERO_OC"), kCaptionWidth);
    HeaderLine(lines, row).add(QStringLiteral("Fornecedor"), QStringLiteral("DESCRICAO_FORNECEDOR_OC"), kCaptionWidth);
    {
        // A named line is needed to put two pairs side by side; separate temporaries would place
        // them one under the other. The closing brace ends the line.
        HeaderLine dates(lines, row);
        dates.add(QStringLiteral("Emissão"), QStringLiteral("DATA_EMISSAO_OC"), kCaptionWidth);
        dates.add(QStringLiteral("Faturamento"), QStringLiteral("DATA_FATURAMENTO_OC"));
    }
    // The temporary line is gone after this statement, but the label belongs to the block, so the
    // member stays valid as long as the panel does.
    DBTextValorTotalOC =
        HeaderLine(lines, row).add(QStringLiteral("Valor Total"), QStringLiteral("VALOR_TOTAL_OC"), kCaptionWidth);
    DBTextValorTotalOC->setObjectName(QStringLiteral("DBTextValorTotalOC"));
    DBTextValorTotalOC->setAutoSize(true);
    DBTextPrazoPagamentoOC = HeaderLine(lines, row).add(QStringLiteral("Prazo Pagamento"),
                                                        QStringLiteral("PRAZO_PAGAMENTO_OC"), kCaptionWidth);
    DBTextPrazoPagamentoOC->setObjectName(QStringLiteral("DBTextPrazoPagamentoOC"));
    DBTextPrazoPagamentoOC->setAutoSize(true);
    // Takes up the height left under the last line, so the lines stay together at the top and are
    // not spread over the block.
    lines->addStretch(1);
    groups->addWidget(headerGroup(QStringLiteral(" Criação "), row, QStringLiteral("USUARIO_CRIACAO_OC"),
                                  QStringLiteral("DATA_CRIACAO_OC"), pnlOrdemCompraTop));
    groups->addWidget(headerGroup(QStringLiteral(" Aprovação "), row, QStringLiteral("USUARIO_APROVADO_OC"),
                                  QStringLiteral("DATA_APROVADO_OC"), pnlOrdemCompraTop));
    return pnlOrdemCompraTop;
}

QWidget* TF_RConsoleDivergenciasComprasDetalhe::buildInvoicePanel() {
    pnlNotaEntrada = new QFrame(SplitterHorizontal);
    pnlNotaEntrada->setObjectName(QStringLiteral("pnlNotaEntrada"));
    auto* layout = new QVBoxLayout(pnlNotaEntrada);
    layout->setContentsMargins(5, 0, 10, 0);
    layout->setSpacing(0);
    layout->addWidget(titleBar(QStringLiteral("NOTA ENTRADA"), pnlNotaEntrada));
    layout->addWidget(buildInvoiceHeader());

    PageControl1 = new QTabWidget(pnlNotaEntrada);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    QFont bold = PageControl1->tabBar()->font();
    bold.setBold(true);
    PageControl1->tabBar()->setFont(bold);
    TabSheetItens = new QWidget(PageControl1);
    TabSheetItens->setObjectName(QStringLiteral("TabSheetItens"));
    auto* itens = new QVBoxLayout(TabSheetItens);
    itens->setContentsMargins(5, 5, 5, 5);
    // Moves the grid from the form to the tab page, as is done for the order grid, and makes the
    // page its owner.
    grd_ItensEntrada->setParent(TabSheetItens);
    itens->addWidget(grd_ItensEntrada);
    PageControl1->addTab(TabSheetItens, QStringLiteral("I&tens"));
    TabSheetConferencia = new QWidget(PageControl1);
    TabSheetConferencia->setObjectName(QStringLiteral("TabSheetConferencia"));
    // Lays out TabSheetConferencia and connects to PageControl1, so it can run only once both
    // exist. The page is added after the items page and gets index 1; loadDetails returns to index
    // 0 and counts on the items being there.
    buildConferenceTab();
    PageControl1->addTab(TabSheetConferencia, QStringLiteral("Conferência"));
    layout->addWidget(PageControl1, 1);
    return pnlNotaEntrada;
}

QWidget* TF_RConsoleDivergenciasComprasDetalhe::buildInvoiceHeader() {
    dataset::DataSource* row = occurrenceRow_;
    QVBoxLayout* lines = nullptr;
    QVBoxLayout* groups = nullptr;
    Panel1 = headerBlock(pnlNotaEntrada, 135, lines, groups);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    {
        HeaderLine company(lines, row);
        company.add(QStringLiteral("Empresa"), QStringLiteral("CODIGO_EMPRESA"), kCaptionWidth);
        // The row carries two situations. This one, with the _NE suffix, is the invoice's; the
        // field without it is shown in red in the strip at the top.
        company.add(QStringLiteral("Situação"), QStringLiteral("DESCRICAO_SITUACAO_NE"));
    }
    {
        // Four pairs share this line. Just the first has the fixed caption width, so the document
        // number lines up with the values above and below while the rest follow at their natural
        // width.
        HeaderLine document(lines, row);
        document.add(QStringLiteral("Documento"), QStringLiteral("DOCUMENTO"), kCaptionWidth);
        document.add(QStringLiteral("Modelo"), QStringLiteral("CODIGO_MODELO_DOCUMENTO"));
        document.add(QStringLiteral("Espécie"), QStringLiteral("ESPECIE"));
        document.add(QStringLiteral("Série"), QStringLiteral("SERIE"));
    }
    HeaderLine(lines, row).add(QStringLiteral("Fornecedor"), QStringLiteral("DESCRICAO_FORNECEDOR"), kCaptionWidth);
    {
        HeaderLine dates(lines, row);
        dates.add(QStringLiteral("Entrada"), QStringLiteral("DATA_ENTRADA"), kCaptionWidth);
        dates.add(QStringLiteral("Emissão"), QStringLiteral("DATA_EMISSAO"));
    }
    // Order and invoice totals come from the same row under different names: VALOR_TOTAL is the
    // invoice's and VALOR_TOTAL_OC the order's. Mixing them up would still show a plausible
    // amount.
    DBTextValorTotalNE = HeaderLine(lines, row).add(QStringLiteral("Valor Total"), QStringLiteral("VALOR_TOTAL"), kCaptionWidth);
    DBTextValorTotalNE->setObjectName(QStringLiteral("DBTextValorTotalNE"));
    DBTextValorTotalNE->setAutoSize(true);
    DBTextPrazoPagamentoNE = HeaderLine(lines, row).add(QStringLiteral("Prazo Pagamento"),
                                                        QStringLiteral("DESCRICAO_CONDICAO_PAGAMENTO"), kCaptionWidth);
    DBTextPrazoPagamentoNE->setObjectName(QStringLiteral("DBTextPrazoPagamentoNE"));
    DBTextPrazoPagamentoNE->setAutoSize(true);
    lines->addStretch(1);
    groups->addWidget(headerGroup(QStringLiteral(" Criação "), row, QStringLiteral("USUARIO_CRIACAO"),
                                  QStringLiteral("DATA_CRIACAO"), Panel1));
    groups->addWidget(headerGroup(QStringLiteral(" Recepção Física "), row, QStringLiteral("USUARIO_RECEPCAO_FISICA_NE"),
                                  QStringLiteral("DATA_RECEPCAO_FISICA_NE"), Panel1));
    return Panel1;
}

// Both item grids show the columns of one table, left to right, under their own names.
void TF_RConsoleDivergenciasComprasDetalhe::buildItemGrids() {
    grd_ItensOC = itemGrid(QStringLiteral("grd_ItensOC"), this);
    grd_ItensOC->setColumns(itemGridColumns(ItemSide::Order));
    grd_ItensOC->setDataSource(DS_ItensOC);
    // The drawing handlers capture the form because cell colours rest on the comparison it loads.
    // That arrives after the rows, so loadDetails repaints both viewports once it is in; the grids
    // would otherwise keep the colours of their first painting.
    grd_ItensOC->setCustomDrawCell([this](ui::CellDrawInfo& cell) { view_ItensOCCustomDrawCell(cell); });

    grd_ItensEntrada = itemGrid(QStringLiteral("grd_ItensEntrada"), this);
    grd_ItensEntrada->setColumns(itemGridColumns(ItemSide::Invoice));
    grd_ItensEntrada->setDataSource(DS_ItensEntrada);
    grd_ItensEntrada->setCustomDrawCell([this](ui::CellDrawInfo& cell) { view_ItensEntradaCustomDrawCell(cell); });
}

QWidget* TF_RConsoleDivergenciasComprasDetalhe::buildLowerArea() {
    pnlClient = new QWidget(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    auto* layout = new QVBoxLayout(pnlClient);
    layout->setContentsMargins(0, 0, 0, 0);
    pgItensOcorrencias = new QTabWidget(pnlClient);
    pgItensOcorrencias->setObjectName(QStringLiteral("pgItensOcorrencias"));
    QFont bold = pgItensOcorrencias->tabBar()->font();
    bold.setBold(true);
    pgItensOcorrencias->tabBar()->setFont(bold);
    tsItensOcorrencia = new QWidget(pgItensOcorrencias);
    tsItensOcorrencia->setObjectName(QStringLiteral("tsItensOcorrencia"));
    // Builds onto the page created just above, so that page has to be stored in its member first.
    buildOccurrenceItemsTab();
    pgItensOcorrencias->addTab(tsItensOcorrencia, QStringLiteral("Detalhes das Divergências"));
    tsHistorico = new QWidget(pgItensOcorrencias);
    tsHistorico->setObjectName(QStringLiteral("tsHistorico"));
    auto* history = new QVBoxLayout(tsHistorico);
    history->setContentsMargins(5, 5, 5, 5);
    // Creates grd_ConsultaLog, which the next line adds to the layout; the two cannot be swapped.
    buildHistoryGrid();
    history->addWidget(grd_ConsultaLog);
    pgItensOcorrencias->addTab(tsHistorico, QStringLiteral("Histórico"));
    layout->addWidget(pgItensOcorrencias);
    // Connected after both tabs are in place. Made earlier, the connection would fire when the
    // first tab becomes current and read the log from the database while the form is still being
    // built.
    connect(pgItensOcorrencias, &QTabWidget::currentChanged, this, ui::guarded([this] { pgItensOcorrenciasChange(); }));
    return pnlClient;
}

void TF_RConsoleDivergenciasComprasDetalhe::buildHistoryGrid() {
    using ui::GridColumn;
    grd_ConsultaLog = new ui::GridView(tsHistorico);
    grd_ConsultaLog->setObjectName(QStringLiteral("grd_ConsultaLog"));
    grd_ConsultaLog->setBands({{QStringLiteral("Ocorrência"), 0}, {QStringLiteral("Estação de Trabalho"), 0}});
    // Band 0 holds the description and band 1 the date, user and terminal. The five hidden columns
    // keep the log's ids, type and operation in the grid without showing them. The date is shown
    // by day alone, while the order of the rows comes from the query.
    grd_ConsultaLog->setColumns({
        GridColumn("view_ConsultaLogDESCRICAO", "Descrição", "DESCRICAO", 0, 520),
        GridColumn("view_ConsultaLogDATA", "Data", "DATA", 1, 80)
            .editedWith(ui::EditorKind::Date)
            .format(QStringLiteral("dd/mm/yyyy"))
            .notEditable(),
        GridColumn("view_ConsultaLogUSUARIO", "Usuário", "USUARIO", 1, 110),
        GridColumn("view_ConsultaLogNOME_TERMINAL", "Nome", "NOME_TERMINAL", 1, 120),
        GridColumn("view_ConsultaLogID_NOTA_ENTRADA_OCORRENCIA", "", "ID_NOTA_ENTRADA_OCORRENCIA", 0).hidden(),
        GridColumn("view_ConsultaLogID_NOTA_ENTRADA_OCORR_LOG", "", "ID_NOTA_ENTRADA_OCORR_LOG", 0).hidden(),
        GridColumn("view_ConsultaLogID_OCORRENCIAS_COMPRAS", "", "ID_OCORRENCIAS_COMPRAS", 0).hidden(),
        GridColumn("view_ConsultaLogTIPO_DIVERGENCIA", "", "TIPO_DIVERGENCIA", 0).hidden(),
        GridColumn("view_ConsultaLogOPERACAO", "", "OPERACAO", 0).hidden(),
    });
    ui::GridOptions options;
    options.editing = false;
    grd_ConsultaLog->setOptions(options);
    grd_ConsultaLog->setOddRowColor(ui::colorFromBgr(ui::kOddRowBgr));
    grd_ConsultaLog->setDataSource(DS_Historico);
}

void TF_RConsoleDivergenciasComprasDetalhe::showEvent(QShowEvent* event) {
    ui::FormBase::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored, and the flag covers a second showing by the program. In both cases the details
    // stay as they are and are not read again.
    if (event->spontaneous() || shownOnce_)
        return;
    // Set before the loading starts, so another show event arriving while it runs does not start a
    // second one.
    shownOnce_ = true;
    // The resize that comes with the first showing arrives before the panels and tabs are laid
    // out; now they are, and the rule sees their real widths.
    ui::EventGuard::run([this] { FormResize(); });
    // Loads the details after the widths are settled, so the rows arrive in grids that already
    // have their final size.
    ui::EventGuard::run([this] { FormShow(); });
}

void TF_RConsoleDivergenciasComprasDetalhe::resizeEvent(QResizeEvent* event) {
    // The resize call in buildForm does not come through here at once: Qt holds the event of a
    // hidden widget until it is shown. By then the constructor is done and the widgets FormResize
    // uses all exist.
    ui::FormBase::resizeEvent(event);
    ui::EventGuard::run([this] { FormResize(); });
}

// Order and invoice share the upper area half and half, and each item grid's band takes the
// grid's width but for room for the row indicator and the scroll bar.
void TF_RConsoleDivergenciasComprasDetalhe::FormResize() {
    // Integer division leaves the odd pixel to the invoice side. With a width of 1209 and a handle
    // of 5, the order gets 604 and the invoice 1209 - 604 - 5 = 600. In a very narrow window the
    // second figure would drop below zero, so it is held at 0. A position the user has dragged the
    // splitter to is lost at the next resize.
    const int half = pnlTop->width() / 2;
    SplitterHorizontal->setSizes({half, qMax(0, pnlTop->width() - half - SplitterHorizontal->handleWidth())});
    grd_ItensOC->setBandWidth(0, grd_ItensOC->width() - 30);
    grd_ItensEntrada->setBandWidth(0, grd_ItensEntrada->width() - 30);
}

// Only closes the window. The form is freed by openDetails, whose deleter calls release() once
// showModal has returned, so nothing is deleted while this click is still being handled.
void TF_RConsoleDivergenciasComprasDetalhe::btnSairClick() { close(); }

} // namespace erp::details
