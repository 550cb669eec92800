#pragma once

#include "connection/StoredUnitCalls.h"
#include "dataset/DataSource.h"
#include "dataset/MemTable.h"
#include "dataset/Query.h"
#include "details/comparison/DivergenceComparison.h"
#include "report/ReportModel.h"
#include "ui/FormBase.h"

#include <QPixmap>
#include <array>
#include <functional>

class QGroupBox;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace erp::ui {
class DBLabel;
class DBMemo;
class GridView;
struct CellDrawInfo;
} // namespace erp::ui

namespace erp::report {
class ListRows;
} // namespace erp::report

namespace erp::details {

class CellToolTips;
class OccurrenceWorkflow;

// The details of one divergence occurrence: the purchase orders the invoice settles beside the
// invoice, their items side by side with every divergent value highlighted, and the lower tabs
// of the occurrence items and the invoice's history. It works on the current row of the
// occurrence list it was opened from (the console's), whose data source feeds the header texts.
//
// One class whose code is spread over the folders of details/ by part, each Detalhe*.cpp beside
// the part's statements and helpers: form/ (this header, layout, loading), comparison/
// (highlighting), conference/, items/ (the occurrence items), workflow/ (the resolve button over
// OccurrenceWorkflow) and report/.
class TF_RConsoleDivergenciasComprasDetalhe : public ui::FormBase {
    Q_OBJECT
public:
    // Builds the form; nothing is read until it is shown (FormShow runs CarregaDetalhe).
    // `occurrence` is the list whose current row is the occurrence, `occurrenceRow` its data source.
    TF_RConsoleDivergenciasComprasDetalhe(dataset::Query& occurrence, dataset::DataSource* occurrenceRow);
    ~TF_RConsoleDivergenciasComprasDetalhe() override;

    // What the resolve button does: resolve the occurrence, or undo its resolution. Decided by
    // what is stored each time the form loads, and after each run.
    enum class Mode { Resolve, Undo };
    Mode mode() const { return mode_; }

    // Loads or reloads everything shown for the console's current row and sets the mode of the
    // resolve button. A database error ends it at the step that failed and leaves this call.
    void CarregaDetalhe();

    // Datasets first: the controls below point at them and go before them.
    dataset::Query Q_ItensOC;
    dataset::Query Q_ItensEntrada;
    dataset::Query Q_Historico;
    dataset::Query Q_ItensOcorencias;
    // The occurrence items as the user classifies them; nothing posted here reaches the
    // database until the resolve copies it into Q_ItensOcorencias.
    dataset::MemTable memItensOcorencias{memItensOcorenciasFields()};
    dataset::DataSource* DS_ItensOC;
    dataset::DataSource* DS_ItensEntrada;
    dataset::DataSource* DS_Historico;
    dataset::DataSource* DS_ItensOcorencias;
    dataset::DataSource* DS_memItensOcorencias = nullptr;
    // What the database says about each item and header value, read once per load.
    DivergenceComparison comparacao;

    // The resolve button's two glyphs: 0 resolve, 1 undo.
    std::array<QPixmap, 2> imgBotaoFechar;

    // Tool strip.
    QWidget* Panel_ToolBar = nullptr;
    QToolBar* ToolBarTopo = nullptr;
    QToolButton* btnSair = nullptr;
    QToolButton* btnFechar = nullptr;
    QToolButton* btnMenuExtras = nullptr;

    // Upper area: situation strip, order panel, invoice panel.
    QSplitter* SplitterVertical = nullptr;
    QWidget* pnlTop = nullptr;
    QWidget* pnlSituacao = nullptr;
    ui::DBLabel* DBTextSituacao = nullptr;
    QSplitter* SplitterHorizontal = nullptr;
    QWidget* pnlOrdemCompra = nullptr;
    QWidget* pnlOrdemCompraTop = nullptr;
    ui::DBLabel* DBTextValorTotalOC = nullptr;
    ui::DBLabel* DBTextPrazoPagamentoOC = nullptr;
    ui::GridView* grd_ItensOC = nullptr;
    QWidget* pnlNotaEntrada = nullptr;
    QWidget* Panel1 = nullptr;
    ui::DBLabel* DBTextValorTotalNE = nullptr;
    ui::DBLabel* DBTextPrazoPagamentoNE = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetItens = nullptr;
    ui::GridView* grd_ItensEntrada = nullptr;
    QWidget* TabSheetConferencia = nullptr; // the physical-reception conference

    // Conference tab (DetalheConference.cpp, DetalheConferenceLayout.cpp): the datasets its
    // lists read when the tab is selected, and its widgets.
    dataset::Query Q_Compra;
    dataset::Query Q_DivergenciaRecepcaoFisica;
    dataset::Query Q_DivergenciaRecepcaoFisicaDet;
    dataset::Query qryWorkflow;
    dataset::DataSource* DS_Compra = nullptr;
    dataset::DataSource* ds_DivergenciaRecepcaoFisica = nullptr;
    dataset::DataSource* DS_DivergenciaRecepcaoFisicaDet = nullptr;
    dataset::DataSource* dsWorkflow = nullptr;
    QWidget* Panel36 = nullptr;     // the clearing recorded on the invoice itself
    QWidget* pnlWorkflow = nullptr; // the clearing through the approval workflow
    ui::GridView* grd_Conferencia = nullptr;
    QGroupBox* grpRecepcaoFisica = nullptr;
    ui::GridView* grd_RecepcaoFisica = nullptr;
    ui::GridView* view_RecepcaoFisicaDet = nullptr; // the component level's view
    ui::DBMemo* mmResolucaoDivergecia = nullptr;

    // Lower area.
    QWidget* pnlClient = nullptr;
    QTabWidget* pgItensOcorrencias = nullptr;
    QWidget* tsItensOcorrencia = nullptr; // the occurrence items to classify
    ui::GridView* grd_ItensOcorrencias = nullptr;
    QToolButton* btnPostOcorrencia = nullptr;
    QToolButton* btnCancelOcorrencia = nullptr;
    QWidget* tsHistorico = nullptr;
    ui::GridView* grd_ConsultaLog = nullptr;

    // Event handlers (bound in the layout).
    void FormShow();
    void FormResize();
    void Q_ItensEntradaAfterScroll();
    void pgItensOcorrenciasChange();
    void btnSairClick();
    // Resolves the occurrence in resolve mode, otherwise undoes its resolution
    // (DetalheWorkflow.cpp, through OccurrenceWorkflow).
    void btnFecharClick();
    // The resolve with the choices already in memItensOcorencias, asking and showing nothing: for
    // a run over many occurrences that asked and checked once for all of them. A failed run is
    // rolled back, the form read again and the error thrown (StaleOccurrence when someone else
    // changed the occurrence). Once stored, the form loads and archives as after the button; what
    // fails then is returned in words (the resolution stays), empty when nothing did.
    QString resolveAsChosen();
    // One line of the invoice's history, with the occurrence's keys.
    void InsereLogOcorrencia(const QString& texto);
    // The report of every item, archived once a resolution is committed.
    void ArquivaRelatorios();
    // The resolve as the button does it, without the archive that the button runs after it:
    // asks, checks, writes and commits in one transaction, then reads the form again. True when
    // the resolution is stored and read back.
    bool resolveOccurrence();

    // Conference.
    void PageControl1Change();
    void ConfiguraRecepcaoFisica();
    void ConfiguraBaixaDivergencia();
    bool ExisteItemComposicao() const;
    void Q_DivergenciaRecepcaoFisicaDetAfterOpen();
    static void view_ConferenciaCustomDrawCell(ui::CellDrawInfo& cell);

    // Occurrence items (DetalheOccurrenceItems.cpp).
    // Reopens Q_ItensOcorencias for the console's current row and copies it into
    // memItensOcorencias, which discards every choice not yet resolved.
    void CarregaItensOcorrencias();
    // True when no stored item (Q_ItensOcorencias) is other than approved ("A"), so also for an
    // occurrence without items.
    bool TodosItensAprovados() const;
    // The next three read the user's choices (memItensOcorencias, the row being edited
    // included), every item whatever the grid shows. Empty or non-numeric values count as 0.
    // True when some item's type needs an approver.
    bool ExisteItemNecessitaAprovacao() const;
    // True when every item has a type (a code 0 is none).
    bool TodosItensComOcorrencia() const;
    // True when no item whose type needs a justification has one made only of blanks.
    bool JustificativasPreenchidas() const;
    void view_ItensOcorrenciasID_OCORRENCIAS_COMPRASPropertiesButtonClick();
    void view_ItensOcorrenciasID_OCORRENCIAS_COMPRASPropertiesEditValueChanged();
    void memItensOcorenciasBeforePost();
    void memItensOcorenciasAfterScroll();
    void DS_memItensOcorenciasStateChange();
    // Posts the row being edited (the justification rule may refuse it: SilentAbort).
    void btnPostOcorrenciaClick();
    void btnCancelOcorrenciaClick();

    // Highlighting.
    void view_ItensOCCustomDrawCell(ui::CellDrawInfo& cell) const;
    void view_ItensEntradaCustomDrawCell(ui::CellDrawInfo& cell) const;
    void DestacaDivergenciaCabecalho();
    // The occurrence items grid's two user-filled columns (those with a header colour) are
    // tinted with a lighter shade of it on the rows that are not selected.
    static void view_ItensOcorrenciasCustomDrawCell(ui::CellDrawInfo& cell);
    // Why a cell is highlighted, in words; empty for a cell that agrees.
    QString explicacaoCelula(ItemSide side, int record, int column) const;

    // Report and archive (DetalheReport.cpp).
    // The one-item divergence report over the form's datasets and the console's current row.
    report::Report ppRelatorio;
    // Puts the company logo into the report's image the first time the form prints.
    void ppTitleBand1BeforePrint();
    // The user's temporary folder ending with a separator; empty when the system cannot tell.
    static QString GetPastaTemporaria();
    // Prints the report of occurrence item `idItem` to its file in the temporary folder and
    // stores the file's bytes in the item's row; the file's path. Errors reach the caller, and
    // the occurrence items are shown unfiltered again on every path. `pause`, when given, runs
    // after the layout, after each page printed and before the bytes are stored. `lists`, when
    // given, keeps the item lists' rows from one report to the next: for a caller that prints
    // several items' reports while the lists stay as they are.
    QString ArquivaRelatorioItem(double idItem, const std::function<void()>& pause = {},
                                 report::ListRows* lists = nullptr);
    // The same for the current row of memItensOcorencias.
    QString GeraPDFOcorrencia();

    // The stored report of the focused occurrence item, opened with the desktop's PDF viewer
    // from a private temporary file; disabled while the item has none (DetalhePdfViewer.cpp).
    QToolButton* btnVisualizarPdf = nullptr;
    void btnVisualizarPdfClick();
    // Opens a file with the desktop's viewer; tests replace it. False when nothing opened it.
    static std::function<bool(const QString& path)>& pdfViewer();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Layout (RConsoleDivergenciasComprasDetalhe.cpp).
    void buildForm();
    QWidget* buildToolBar();
    QWidget* buildSituationStrip();
    QWidget* buildOrderPanel();
    QWidget* buildInvoicePanel();
    QWidget* buildOrderHeader();
    QWidget* buildInvoiceHeader();
    QWidget* buildLowerArea();
    void buildItemGrids();
    void buildHistoryGrid();
    // Each item grid's band takes the grid's width but for the row indicator and scroll bar.
    void fitItemBands();
    // The conference tab's page (DetalheConferenceLayout.cpp).
    void buildConferenceTab();
    QWidget* buildClearingPanels();
    QWidget* buildReceptionGroup();
    // The report and its archive (DetalheReport.cpp).
    void configuraRelatorio();
    QToolButton* buildVisualizarPdfButton(QWidget* parent);
    void atualizaVisualizarPdf();
    QByteArray pdfArmazenado() const; // the focused item's stored report, empty when none

    // Occurrence items (DetalheOccurrenceItems.cpp).
    static std::vector<dataset::FieldDef> memItensOcorenciasFields();
    void configureOccurrenceItems();
    void buildOccurrenceItemsTab();
    void setJustificativaEditable(bool editable);
    // Gives the current item the type of that code, or says there is none.
    void escolheTipo(double codigo);
    void tipoNaoLocalizado();

    // Resolve and undo (DetalheWorkflow.cpp).
    struct UserChoices;
    OccurrenceWorkflow workflow();
    void undoResolution();
    bool run(Mode running, const UserChoices* choices);
    void afterStored(Mode mode);
    UserChoices userChoices() const;
    void realignWithDatabase(const UserChoices* choices);
    void restoreChoices(const UserChoices& choices);
    Mode storedMode() const;
    void setMode(Mode mode);

    // Loading (DetalheLoading.cpp).
    // CarregaDetalhe; the occurrence items are not read again when the caller has just read them.
    enum class OccurrenceItems { ToRead, JustRead };
    void loadDetails(OccurrenceItems items);
    // Closes the query, gives it the current row's key of the same name and opens it.
    void reopen(dataset::Query& query, const QString& keyField);
    double currentKey(const QString& field) const;

    // Highlighting (DetalheHighlighting.cpp).
    void paintItemCell(ItemSide side, ui::CellDrawInfo& cell) const;
    void installCellExplanations();

    dataset::Query& occurrence_;         // the occurrence: the list's current row
    dataset::DataSource* occurrenceRow_; // its data source
    Mode mode_ = Mode::Resolve;
    bool comparacaoCarregada_ = false; // the comparison matches the items shown
    bool shownOnce_ = false;
    CellToolTips* toolTipsOC_ = nullptr;
    CellToolTips* toolTipsEntrada_ = nullptr;
};

// The details form opened last; null when none is open.
extern TF_RConsoleDivergenciasComprasDetalhe* F_RConsoleDivergenciasComprasDetalhe;

} // namespace erp::details
