// The conference tab's page, top to bottom: the two clearing panels (one of them shown, as the
// company clears its divergences), the divergence list, and the physical-reception group with
// its component rows and the text on how to resolve the focused material.
#include "details/form/RConsoleDivergenciasComprasDetalhe.h"

#include "details/conference/ConferenceStatements.h"
#include "ui/Colors.h"
#include "ui/DBLabel.h"
#include "ui/DBMemo.h"
#include "ui/EventGuard.h"
#include "ui/GridView.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace erp::details {

namespace {

// Both numbers go through ui::colorFromBgr, so blue is the high byte and red the low one: 9037822
// is 0x89E7FE, read as red FE, green E7, blue 89. The even colour has three equal bytes and looks
// the same in either order, but the odd one would turn from yellow to light blue if it were read
// as RGB.
constexpr quint32 kEvenRowColor = 16053492; // #F4F4F4
constexpr quint32 kOddRowColor = 9037822;   // #FEE789

// Sized in pixels rather than points, so the text keeps its height inside the fixed-height
// clearing panels whatever font resolution the screen reports.
QFont boldSansSerif() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

// A plain caption and the bold navy value of one field, as in the header blocks.
ui::DBLabel* addValue(QHBoxLayout* line, const QString& caption, dataset::DataSource* source,
                      const QString& field) {
    // The parent comes from the layout, so the line must already be installed on a widget;
    // panelLine sees to that by constructing the layout on its panel.
    QWidget* parent = line->parentWidget();
    auto* label = new QLabel(caption, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* value = new ui::DBLabel(source, field, parent);
    // The name is built from the field, so DATA_BAIXA_DIVERGENCIA gives
    // DBTextDATA_BAIXA_DIVERGENCIA. Adding the same field twice to the form would give two widgets
    // one name.
    value->setObjectName(QStringLiteral("DBText") + field);
    value->setFont(boldSansSerif());
    value->setTextColor(QColor(Qt::darkBlue));
    // A long value is clipped rather than widening the invoice panel: the splitter decides.
    value->setMinimumWidth(1);
    line->addWidget(label);
    line->addWidget(value);
    line->addSpacing(12);
    return value;
}

// The justification at the right of a clearing panel: read only, flat, out of the tab order,
// on the panel's own colour.
ui::DBMemo* addJustification(QHBoxLayout* line, dataset::DataSource* source, const QString& field) {
    QWidget* parent = line->parentWidget();
    auto* label = new QLabel(QStringLiteral("Justificativa"), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto* memo = new ui::DBMemo(source, field, parent);
    memo->setObjectName(QStringLiteral("mm") + field);
    memo->setReadOnly(true);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setFrameShape(QFrame::NoFrame);
    // A text edit paints its background on the viewport, not on its frame, so the viewport's fill
    // is turned off along with the style sheet's background; otherwise the memo would stand out as
    // a box on the panel.
    memo->viewport()->setAutoFillBackground(false);
    memo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    memo->setFont(boldSansSerif());
    memo->setMinimumWidth(60);
    memo->setMaximumWidth(420);
    // The gap before the caption has stretch 1 and the memo stretch 2. With 300 pixels to spare
    // the gap takes about 100 and the memo 200; once the memo reaches its maximum of 420, the rest
    // goes to the gap and the memo stays at the right edge.
    line->addStretch(1);
    line->addWidget(label);
    line->addWidget(memo, 2);
    return memo;
}

// Installs the layout on the panel at once, which addValue and addJustification rely on to find
// their parent. The fixed height leaves the page's spare height to the divergence list.
QHBoxLayout* panelLine(QWidget* panel, int height) {
    panel->setFixedHeight(height);
    auto* line = new QHBoxLayout(panel);
    line->setContentsMargins(8, 4, 8, 4);
    line->setSpacing(4);
    return line;
}

} // namespace

// Runs while the invoice panel is being built, once TabSheetConferencia and PageControl1 exist. It
// creates the data sources first, then the statements, then the widgets, because the widgets take
// their data source when they are made or configured.
void TF_RConsoleDivergenciasComprasDetalhe::buildConferenceTab() {
    // The form owns each source as a child, while the dataset it points to is a member of the
    // form. Members go before children, so a source added here must also be in the destructor's
    // list of sources to detach.
    const auto source = [this](const char* name, dataset::Dataset& data) {
        auto* created = new dataset::DataSource(this);
        created->setObjectName(QLatin1String(name));
        created->setDataset(&data);
        return created;
    };
    DS_Compra = source("DS_Compra", Q_Compra);
    ds_DivergenciaRecepcaoFisica = source("ds_DivergenciaRecepcaoFisica", Q_DivergenciaRecepcaoFisica);
    DS_DivergenciaRecepcaoFisicaDet =
        source("DS_DivergenciaRecepcaoFisicaDet", Q_DivergenciaRecepcaoFisicaDet);
    dsWorkflow = source("dsWorkflow", qryWorkflow);
    // These calls only store the text of the four queries. None of them is opened while the page
    // is built, so the tab starts without rows.
    Q_Compra.setSqlLines(compraSql());
    Q_DivergenciaRecepcaoFisica.setSqlLines(divergenciaRecepcaoFisicaSql());
    Q_DivergenciaRecepcaoFisicaDet.setSqlLines(divergenciaRecepcaoFisicaDetSql());
    // The callback captures the form, and the query holding it is a member of that form, so it
    // cannot be kept longer than the object it calls.
    Q_DivergenciaRecepcaoFisicaDet.afterOpen = [this](dataset::Dataset&) {
        Q_DivergenciaRecepcaoFisicaDetAfterOpen();
    };
    qryWorkflow.setSqlLines(workflowSql());

    auto* page = new QVBoxLayout(TabSheetConferencia);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(buildClearingPanels());

    using ui::GridColumn;
    grd_Conferencia = new ui::GridView(TabSheetConferencia);
    grd_Conferencia->setObjectName(QStringLiteral("grd_Conferencia"));
    grd_Conferencia->setBands({{QString(), 0}});
    grd_Conferencia->setColumns({
        GridColumn("cxGrdConferenciaDBTipo", "Tipo", "TIPO", 0, 40),
        GridColumn("cxGrdConferenciaDBOcorrencia", "Ocorrência", "OCORRENCIA", 0, 420)
            .editedWith(ui::EditorKind::Memo)
            .startReadOnly()
            .popup(742),
        GridColumn("cxGrdConferenciaDBValorA", "Valor A", "VALOR_A", 0, 100),
        GridColumn("cxGrdConferenciaDBValorB", "Valor B", "VALOR_B", 0, 100),
    });
    ui::GridOptions listOptions;
    listOptions.editing = false;
    listOptions.autoWidth = true;
    listOptions.bandHeaderVisible = false;
    grd_Conferencia->setOptions(listOptions);
    // The lambda captures nothing, so the drawing handler is called without a form: it has to
    // decide from the cell it is given and cannot use the form's fields unless the capture is
    // changed too.
    grd_Conferencia->setCustomDrawCell([](ui::CellDrawInfo& cell) { view_ConferenciaCustomDrawCell(cell); });
    grd_Conferencia->setDataSource(DS_Compra);
    // Only the list has a stretch factor. The clearing panels and the reception group have fixed
    // heights, so when the user drags the splitter it is the list that grows or shrinks.
    page->addWidget(grd_Conferencia, 1);
    page->addWidget(buildReceptionGroup());

    // Connected after the items tab has been added. A QTabWidget reports a change when its first
    // tab becomes current, and an earlier connection would run the handler in the middle of
    // construction; adding this second tab leaves the current index alone.
    connect(PageControl1, &QTabWidget::currentChanged, this, ui::guarded([this] { PageControl1Change(); }));
}

// Both panels sit in one wrapper, so hiding either gives its height back to the page without
// touching the page's layout. They have different sources: Panel36 reads the console's current
// row, and pnlWorkflow reads the form's own workflow query through dsWorkflow.
QWidget* TF_RConsoleDivergenciasComprasDetalhe::buildClearingPanels() {
    auto* panels = new QWidget(TabSheetConferencia);
    auto* layout = new QVBoxLayout(panels);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // This source is passed in by the caller and not created by the form, which is why the
    // destructor leaves it attached.
    dataset::DataSource* row = occurrenceRow_;
    Panel36 = new QWidget(panels);
    Panel36->setObjectName(QStringLiteral("Panel36"));
    QHBoxLayout* invoice = panelLine(Panel36, 49);
    addValue(invoice, QStringLiteral("Data da Baixa"), row, QStringLiteral("DATA_BAIXA_DIVERGENCIA"));
    addValue(invoice, QStringLiteral("Usuário"), row, QStringLiteral("USUARIO_BAIXA_DIVERGENCIA"));
    addJustification(invoice, row, QStringLiteral("JUSTIFICATIVA_BAIXA_DIVERGEN"));
    layout->addWidget(Panel36);

    pnlWorkflow = new QWidget(panels);
    pnlWorkflow->setObjectName(QStringLiteral("pnlWorkflow"));
    QHBoxLayout* workflow = panelLine(pnlWorkflow, 50);
    addValue(workflow, QStringLiteral("Data"), dsWorkflow, QStringLiteral("DATA"));
    addValue(workflow, QStringLiteral("Usuário"), dsWorkflow, QStringLiteral("USUARIO"));
    addValue(workflow, QStringLiteral("Situação"), dsWorkflow, QStringLiteral("SITUACAO"));
    addJustification(workflow, dsWorkflow, QStringLiteral("JUSTIFICATIVA"));
    // An explicit hide before the first showing is remembered by Qt: showing the form does not
    // bring the panel up, and it stays hidden until something shows it.
    pnlWorkflow->hide();
    layout->addWidget(pnlWorkflow);
    return panels;
}

// Ten bands of a piece ("Pç") and a weight ("Kg") column each; the component rows line their
// columns up under them.
QWidget* TF_RConsoleDivergenciasComprasDetalhe::buildReceptionGroup() {
    grpRecepcaoFisica = new QGroupBox(QStringLiteral("Detalhes da Recepção Física"), TabSheetConferencia);
    grpRecepcaoFisica->setObjectName(QStringLiteral("grpRecepcaoFisica"));
    // Of the 163 pixels, 6 go to the margins, 2 to the spacing and 49 to the resolution box below,
    // so the grid gets 106 less what the group's title and frame need. Changing either fixed
    // height changes the number of rows visible.
    grpRecepcaoFisica->setFixedHeight(163);
    auto* layout = new QVBoxLayout(grpRecepcaoFisica);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(2);

    using ui::GridColumn;
    grd_RecepcaoFisica = new ui::GridView(grpRecepcaoFisica);
    grd_RecepcaoFisica->setObjectName(QStringLiteral("grd_RecepcaoFisica"));
    // Bands are addressed by their position in this list, starting at 0, so inserting one shifts
    // the band number in every column after it. Each non-zero width is the sum of its columns: 193
    // + 82 = 275 for the first, 32 + 73 = 105 for the invoice, 32 + 67 = 99 for the entry
    // adjustment.
    grd_RecepcaoFisica->setBands({
        {QString(), 275},
        {QStringLiteral("Nota Fiscal"), 105},
        {QStringLiteral("Recepção"), 105},
        {QStringLiteral("Refaturamento"), 105},
        {QStringLiteral("Ajus.Entrada(-)"), 99},
        {QStringLiteral("Ajus.Saída(+)"), 100},
        {QStringLiteral("NF Saída"), 0},
        {QStringLiteral("NF Compl."), 105},
        {QStringLiteral("NF Dev."), 105},
        {QStringLiteral("Diferença"), 100},
    });
    grd_RecepcaoFisica->setColumns({
        GridColumn("RecepcaoFisicaDBProduto", "Produto", "PRODUTO", 0, 193).fixedWidth(),
        GridColumn("RecepcaoFisicaDBTolerancia", "Tolerância", "TOLERANCIA_DESC", 0, 82).fixedWidth(),
        GridColumn("RecepcaoFisicaDBQtdeNota", "Pç", "QTDE_NOTA", 1, 32),
        GridColumn("RecepcaoFisicaDBPesoNota", "Kg", "PESO_NOTA", 1, 73),
        GridColumn("RecepcaoFisicaDBQtdeRecepcao", "Pç", "QTDE_RECEPCAO", 2, 32),
        GridColumn("RecepcaoFisicaDBPesoRecepcao", "Kg", "PESO_RECEPCAO", 2, 73),
        GridColumn("RecepcaoFisicaDBQtdeRefaturamento", "Pç", "QTDE_REFATURAMENTO", 3, 32),
        GridColumn("RecepcaoFisicaDBPesoRefaturamento", "Kg", "PESO_REFATURAMENTO", 3, 73),
        GridColumn("RecepcaoFisicaDBAjusteEntrada", "Pç", "AJUSTE_ENTRADA_PC", 4, 32).fixedWidth(),
        GridColumn("view_RecepcaoFisicaAjusteEntradaPc", "Kg", "AJUSTE_ENTRADA", 4, 67),
        GridColumn("RecepcaoFisicaDBAjusteSaida", "Pç", "AJUSTE_SAIDA_PC", 5, 32).fixedWidth(),
        GridColumn("cxGridDBRecepcaoFisiicaAjusSaidaKg", "Kg", "AJUSTE_SAIDA", 5, 68),
        GridColumn("RecepcaoFisicaDBQtdeSaida", "Pç", "QUANTIDADE_SAIDA", 6, 32),
        GridColumn("RecepcaoFisicaDBPesoSaida", "Kg", "PESO_SAIDA", 6, 73),
        GridColumn("RecepcaoFisicaDBQtdeCompl", "Pç", "QTDE_NF_COMPLEMENTO", 7, 32),
        GridColumn("RecepcaoFisicaDBPesoCompl", "Kg", "PESO_NF_COMPLEMENTO", 7, 73),
        GridColumn("RecepcaoFisicaDBQtdeDev", "Pç", "QTDE_NF_DEVOLUCAO", 8, 32),
        GridColumn("RecepcaoFisicaDBPesoDev", "Kg", "PESO_NF_DEVOLUCAO", 8, 73),
        GridColumn("RecepcaoFisicaDBDifQtde", "Pç", "DIFERENCA_QTDE", 9, 32),
        GridColumn("RecepcaoFisicaDBDifPeso", "Kg", "DIFERENCA_PESO", 9, 68),
    });
    ui::GridOptions options;
    options.editing = false;
    grd_RecepcaoFisica->setOptions(options);
    grd_RecepcaoFisica->setEvenRowColor(ui::colorFromBgr(kEvenRowColor));
    grd_RecepcaoFisica->setOddRowColor(ui::colorFromBgr(kOddRowColor));
    grd_RecepcaoFisica->setDataSource(ds_DivergenciaRecepcaoFisica);

    // The components of every material are read once and split among the materials by the
    // material they belong to.
    view_RecepcaoFisicaDet =
        grd_RecepcaoFisica->addChildLevel(DS_DivergenciaRecepcaoFisicaDet, QStringLiteral("CODIGO_MATERIAL"),
                                          QStringLiteral("CODIGO_MATERIAL_PAI"));
    // The two fields named above pair the levels: a material whose CODIGO_MATERIAL is 10 gets the
    // rows whose CODIGO_MATERIAL_PAI is 10. Both queries must therefore keep returning these
    // fields.
    view_RecepcaoFisicaDet->setObjectName(QStringLiteral("view_RecepcaoFisicaDet"));
    view_RecepcaoFisicaDet->setBands({{QString(), 0}});
    // The order follows the parent's bands, with one column for each adjustment where the parent
    // has a pair. The last column has no field: its 100 pixels match the width of the difference
    // band, 32 + 68, for which the component rows show no figure.
    view_RecepcaoFisicaDet->setColumns({
        GridColumn("view_RecepcaoFisicaDetPRODUTO", "", "PRODUTO", 0, 272),
        GridColumn("view_RecepcaoFisicaDetQTDE_NOTA", "", "QTDE_NOTA", 0, 32),
        GridColumn("view_RecepcaoFisicaDetPESO_NOTA", "", "PESO_NOTA", 0, 73),
        GridColumn("view_RecepcaoFisicaDetQTDE_RECEPCAO", "", "QTDE_RECEPCAO", 0, 32),
        GridColumn("view_RecepcaoFisicaDetPESO_RECEPCAO", "", "PESO_RECEPCAO", 0, 73),
        GridColumn("view_RecepcaoFisicaDetQTDE_REFATURAMENTO", "", "QTDE_REFATURAMENTO", 0, 32),
        GridColumn("view_RecepcaoFisicaDetPESO_REFATURAMENTO", "", "PESO_REFATURAMENTO", 0, 73),
        GridColumn("view_RecepcaoFisicaDetQTDE_AJUSTE_ENTRADA", "", "QTDE_AJUSTE_ENTRADA", 0, 90),
        GridColumn("view_RecepcaoFisicaDetQTDE_AJUSTE_SAIDA", "", "QTDE_AJUSTE_SAIDA", 0, 86),
        GridColumn("view_RecepcaoFisicaDetQTDE_COMPLEMENTO", "", "QTDE_COMPLEMENTO", 0, 32),
        GridColumn("view_RecepcaoFisicaDetPESO_COMPLEMENTO", "", "PESO_COMPLEMENTO", 0, 73),
        GridColumn("view_RecepcaoFisicaDetQTDE_DEVOLUCAO", "", "QTDE_DEVOLUCAO", 0, 32),
        GridColumn("view_RecepcaoFisicaDetPESO_DEVOLUCAO", "", "PESO_DEVOLUCAO", 0, 73),
        GridColumn("view_RecepcaoFisicaDetBranco", "", "", 0, 100),
    });
    ui::GridOptions detailOptions;
    detailOptions.editing = false;
    // The component rows have neither captions nor bands of their own, so they are read under the
    // parent's headings; a change to the parent's columns has to be carried over to the list above
    // by hand.
    detailOptions.headerVisible = false;
    detailOptions.bandHeaderVisible = false;
    view_RecepcaoFisicaDet->setOptions(detailOptions);
    layout->addWidget(grd_RecepcaoFisica, 1);

    auto* resolution = new QGroupBox(QStringLiteral(" Resolução da Divergência "), grpRecepcaoFisica);
    resolution->setFixedHeight(49);
    auto* resolutionLayout = new QVBoxLayout(resolution);
    resolutionLayout->setContentsMargins(4, 0, 4, 2);
    // The text comes from the database's conference and is never written back.
    mmResolucaoDivergecia =
        new ui::DBMemo(ds_DivergenciaRecepcaoFisica, QStringLiteral("COMO_RESOLVER"), resolution);
    mmResolucaoDivergecia->setObjectName(QStringLiteral("mmResolucaoDivergecia"));
    mmResolucaoDivergecia->setReadOnly(true);
    resolutionLayout->addWidget(mmResolucaoDivergecia);
    layout->addWidget(resolution);
    return grpRecepcaoFisica;
}

} // namespace erp::details
