// The dialog that resolves many occurrences at once: the layout top to bottom (what the run
// holds, the item grid, the buttons), the classification of the items as on the details form,
// and the run with its progress and summary.
#include "batch/BatchResolveDialog.h"

#include "batch/BatchItems.h"
#include "batch/BatchSummary.h"
#include "dataset/DataSource.h"
#include "dataset/DatasetGuards.h"
#include "dataset/ErrorKinds.h"
#include "dataset/Value.h"
#include "details/items/OccurrenceItemStatements.h"
#include "details/items/OccurrenceTypeChoice.h"
#include "search/SearchDialogs.h"
#include "ui/Colors.h"
#include "ui/EventGuard.h"
#include "ui/GridView.h"
#include "ui/MessageService.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>
#include <set>

namespace erp::batch {

namespace {

const QString kIdOcorrencia = QStringLiteral("ID_NOTA_ENTRADA_OCORRENCIA");
const QString kIdItem = QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM");
const QString kCodigo = QStringLiteral("ID_OCORRENCIAS_COMPRAS");
const QString kJustificativa = QStringLiteral("JUSTIFICATIVA");
const QString kTipoDivergencia = QStringLiteral("TIPO_DIVERGENCIA");
const QString kDescricaoOcorrencia = QStringLiteral("DESCRICAO_OCORRENCIA_COMPRAS");
const QString kNecessitaJustificativa = QStringLiteral("NECESSITA_JUSTIFICATIVA");
const QString kOperacao = QStringLiteral("OPERACAO");

// These names both create the columns in buildGrid and find them again later, so the two uses must
// stay the same.
const QString kColunaCodigo = QStringLiteral("view_ItensLoteID_OCORRENCIAS_COMPRAS");
const QString kColunaJustificativa = QStringLiteral("view_ItensLoteJUSTIFICATIVA");

// Blue is in the high byte: 9037822 is 0x89E7FE, which reads as red FE, green E7 and blue 89.
constexpr quint32 kUserFilledHeaderBgr = 9037822; // #FEE789, the columns the user fills in
constexpr quint32 kOddRowBgr = 16053492;          // #F4F4F4
const QColor kSuggestedText(0x1F, 0x4E, 0x9C);    // a suggestion, until it is accepted

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QString& hint) {
    auto* pushButton = new QPushButton(caption, parent);
    pushButton->setObjectName(name);
    pushButton->setToolTip(hint);
    // In a Qt dialog an auto-default button can react to Enter, which formKeyPress needs for
    // accepting the suggestion of the focused row.
    pushButton->setAutoDefault(false);
    return pushButton;
}

// Document 4512 with series 1 gives "4512-1"; without a series it gives "4512", with no trailing
// dash.
QString invoiceText(const dataset::Dataset& items, int record) {
    const QString serie =
        items.valueAt(record, items.fieldByName(QStringLiteral("SERIE")).index()).toString();
    const QString documento =
        dataset::valueToText(items.valueAt(record, items.fieldByName(QStringLiteral("DOCUMENTO")).index()));
    return serie.isEmpty() ? documento : documento + QLatin1Char('-') + serie;
}

} // namespace

// The connection is kept by reference and must outlive the dialog, while the list and the resolve
// function are moved in. The form has to be built before the items are loaded, because the load
// writes the summary label and updates the grid's justification column.
BatchResolveDialog::BatchResolveDialog(dataset::Connection& connection, std::vector<double> occurrences,
                                       ResolveOccurrence resolve)
    : ui::FormBase(QStringLiteral("F_ResolverSelecionadas")), memItensLote(batchItemFields()),
      DS_memItensLote(new dataset::DataSource(this)), connection_(connection),
      occurrences_(std::move(occurrences)), resolve_(std::move(resolve)) {
    DS_memItensLote->setObjectName(QStringLiteral("DS_memItensLote"));
    DS_memItensLote->setDataset(&memItensLote);
    // Read-only is a setting of the whole justification column, not of one cell, so it has to be
    // decided again each time another row becomes current.
    memItensLote.afterScroll = [this](dataset::Dataset&) { updateJustificationEditable(); };
    buildForm();
    reloadItems();
    // The clerk starts where the work is: the first row's type, ready for a code to be typed.
    grd_ItensLote->setFocusedColumn(grd_ItensLote->findColumn(kColunaCodigo));
    grd_ItensLote->setFocus();
}

void BatchResolveDialog::buildForm() {
    setWindowTitle(QStringLiteral("Resolver Ocorrências Selecionadas"));
    resize(1260, 600);
    auto* layout = new QVBoxLayout(this);
    lblResumo = new QLabel(this);
    lblResumo->setObjectName(QStringLiteral("lblResumo"));
    lblResumo->setWordWrap(true);
    layout->addWidget(lblResumo);
    // Creates grd_ItensLote, so it must come before the grid is added to the layout. The stretch
    // of 1 there gives the grid the spare height of the window.
    buildGrid();
    layout->addWidget(grd_ItensLote, 1);

    auto* buttons = new QHBoxLayout;
    btnAceitarSugestoes = button(
        this, QStringLiteral("btnAceitarSugestoes"), QStringLiteral("&Aceitar sugestões"),
        QStringLiteral("Aceita as ocorrências sugeridas das linhas selecionadas (Enter aceita a da linha)"));
    btnAplicarTodos = button(
        this, QStringLiteral("btnAplicarTodos"), QStringLiteral("Aplicar a &todos"),
        QStringLiteral(
            "Copia a ocorrência e a justificativa da linha para as linhas selecionadas do mesmo tipo"));
    btnAgruparTipo =
        button(this, QStringLiteral("btnAgruparTipo"), QStringLiteral("Agrupar por tipo de &divergência"),
               QStringLiteral("Ordena as divergências por tipo ou por fornecedor"));
    // The button keeps its own state: Qt toggles it before clicked is emitted, so the handler
    // reads the new order from isChecked.
    btnAgruparTipo->setCheckable(true);
    btnResolver = button(this, QStringLiteral("btnResolver"), QStringLiteral("&Resolver"),
                         QStringLiteral("Resolve cada ocorrência em uma transação própria"));
    btnFechar = button(this, QStringLiteral("btnFechar"), QStringLiteral("&Fechar"),
                       QStringLiteral("Fecha sem resolver"));
    buttons->addWidget(btnAceitarSugestoes);
    buttons->addWidget(btnAplicarTodos);
    buttons->addWidget(btnAgruparTipo);
    buttons->addStretch(1);
    buttons->addWidget(btnResolver);
    buttons->addWidget(btnFechar);
    layout->addLayout(buttons);

    connect(btnAceitarSugestoes, &QPushButton::clicked, this,
            ui::guarded([this] { btnAceitarSugestoesClick(); }));
    connect(btnAplicarTodos, &QPushButton::clicked, this, ui::guarded([this] { btnAplicarTodosClick(); }));
    connect(btnAgruparTipo, &QPushButton::clicked, this, ui::guarded([this] { btnAgruparTipoClick(); }));
    connect(btnResolver, &QPushButton::clicked, this, ui::guarded([this] { btnResolverClick(); }));
    connect(btnFechar, &QPushButton::clicked, this, [this] { close(); });
}

void BatchResolveDialog::buildGrid() {
    using ui::EditorKind;
    using ui::GridColumn;
    const QColor filled = ui::colorFromBgr(kUserFilledHeaderBgr);
    grd_ItensLote = new ui::GridView(this);
    grd_ItensLote->setObjectName(QStringLiteral("grd_ItensLote"));
    // The numbers 0 to 2 given to the columns below are positions in this list, so changing the
    // order of the bands moves the columns under other headings.
    grd_ItensLote->setBands({{QStringLiteral("Ocorrência"), 0},
                             {QStringLiteral("Divergência"), 0},
                             {QStringLiteral("Ocorrência de Resolução"), 0}});
    // Of the visible columns, the type code and the justification are the two the clerk can fill
    // in. The justification starts read-only and is opened by updateJustificationEditable when the
    // row's type asks for one.
    grd_ItensLote->setColumns({
        GridColumn("view_ItensLoteID_NOTA_ENTRADA_OCORRENCIA", "ID", kIdOcorrencia, 0, 60)
            .notEditable()
            .right(),
        GridColumn("view_ItensLoteNOTA", "Nota", "DOCUMENTO", 0, 70).notEditable().right(),
        GridColumn("view_ItensLoteSERIE", "Série", "SERIE", 0, 40).notEditable(),
        GridColumn("view_ItensLoteRAZAO_SOCIAL_FORNECEDOR", "Fornecedor", "RAZAO_SOCIAL_FORNECEDOR", 0, 170)
            .notEditable(),
        GridColumn("view_ItensLoteDESCRICAO_DIVERGENCIA", "Divergência", "DESCRICAO_DIVERGENCIA", 1, 260)
            .editedWith(EditorKind::Memo)
            .notEditable(),
        GridColumn("view_ItensLoteDESCRICAO_TIPO_DIVERGENCIA", "Tipo", "DESCRICAO_TIPO_DIVERGENCIA", 1, 120)
            .notEditable(),
        GridColumn(kColunaCodigo, "Ocorrência", kCodigo, 2, 84)
            .editedWith(EditorKind::Button)
            .hint(QStringLiteral("Pesquisar Ocorrências"))
            .headerColored(filled)
            .refusedTextGoesToForm(),
        GridColumn("view_ItensLoteDESCRICAO_OCORRENCIA_COMPRAS", "Descrição", kDescricaoOcorrencia, 2, 180)
            .notEditable(),
        GridColumn(kColunaJustificativa, "Justificativa", kJustificativa, 2, 150)
            .editedWith(EditorKind::Memo)
            .headerColored(filled)
            .startReadOnly(),
        GridColumn("view_ItensLoteSUGESTAO", "Sugestão", kSugestao, 2, 64).notEditable().centred(),
        GridColumn("view_ItensLoteID_NOTA_ENTRADA_OCORR_ITEM", "", kIdItem).hidden(),
        GridColumn("view_ItensLoteCODIGO_FORNECEDOR", "", QStringLiteral("CODIGO_FORNECEDOR")).hidden(),
        GridColumn("view_ItensLoteCATEGORIA_DIVERGENCIA", "", kCategoria).hidden(),
        GridColumn("view_ItensLoteTIPO_DIVERGENCIA", "", kTipoDivergencia).hidden(),
        GridColumn("view_ItensLoteNECESSITA_JUSTIFICATIVA", "", kNecessitaJustificativa).hidden(),
        GridColumn("view_ItensLoteNECESSITA_APROVACAO", "", QStringLiteral("NECESSITA_APROVACAO")).hidden(),
        GridColumn("view_ItensLoteOPERACAO", "", kOperacao).hidden(),
        GridColumn("view_ItensLoteSUGERIDA", "", kSugerida).hidden(),
    });
    ui::GridOptions options;
    options.editing = true;
    options.rowIndicator = true;
    // Accepting suggestions and applying a type to others both work on the selected records, so
    // they depend on this option.
    options.multiSelect = true;
    options.enterMovesToNextCell = false; // Enter on a row accepts its suggestion
    options.tabMovesBetweenCells = true;
    grd_ItensLote->setOptions(options);
    grd_ItensLote->setOddRowColor(ui::colorFromBgr(kOddRowBgr));
    grd_ItensLote->setCustomDrawCell([this](ui::CellDrawInfo& cell) { drawCell(cell); });
    grd_ItensLote->setDataSource(DS_memItensLote);

    // Looked up after setColumns, which creates the column, and captured by value in the handlers
    // below. The signals carry the index of whichever column they concern, so each handler first
    // checks that it is the code column.
    const int codigo = grd_ItensLote->findColumn(kColunaCodigo);
    connect(grd_ItensLote, &ui::GridView::buttonClicked, this, ui::guarded([this, codigo](int clicked) {
                if (clicked == codigo)
                    codigoButtonClick();
            }));
    connect(grd_ItensLote, &ui::GridView::editValueChanged, this, ui::guarded([this, codigo](int changed) {
                if (changed == codigo)
                    codigoEditValueChanged();
            }));
    // Text the code column cannot take ends the same way as a code that the catalogue does not
    // have.
    connect(grd_ItensLote, &ui::GridView::editTextRefused, this,
            ui::guarded([this, codigo](int refused, const QString&) {
                if (refused == codigo)
                    typeNotFound();
            }));
}

// Used by the constructor once the controls exist. The summary and the justification column are
// derived from the rows, so both are worked out again after the load.
void BatchResolveDialog::reloadItems() {
    loadBatchItems(connection_, occurrences_, memItensLote);
    refreshSummaryLine();
    updateJustificationEditable();
}

// A suggested type is told apart until the clerk accepts it: its cells in italics, blue where
// the row is not highlighted.
void BatchResolveDialog::drawCell(ui::CellDrawInfo& cell) const {
    if (cell.record < 0 || cell.focused)
        return; // the focused cell keeps the grid's own highlight
    // Read by the cell's own record, because painting must not move the table's cursor.
    const int suggested =
        memItensLote.valueAt(cell.record, memItensLote.fieldByName(kSugerida).index()).toInt();
    const QString& field = cell.gridColumn->field;
    if (suggested != 1 || (field != kCodigo && field != kDescricaoOcorrencia && field != kSugestao))
        return;
    // The background is painted here as well, since this code draws the whole cell itself, text
    // included.
    cell.painter->fillRect(cell.rect, cell.background);
    QFont italic = cell.painter->font();
    italic.setItalic(true);
    cell.painter->setFont(italic);
    cell.painter->setPen(cell.selected ? cell.textColor : kSuggestedText); // italics tell it on a chosen row
    // Leaves three pixels free on each side: a cell 64 pixels wide has 58 for its text, and longer
    // text is cut with an ellipsis.
    const QRect text = cell.rect.adjusted(3, 0, -3, 0);
    cell.painter->drawText(text, int(cell.gridColumn->alignment),
                           cell.painter->fontMetrics().elidedText(cell.text, Qt::ElideRight, text.width()));
    // Set only when the cell was drawn here; the early returns leave it alone, so other cells are
    // drawn by the grid.
    cell.done = true;
}

void BatchResolveDialog::refreshSummaryLine() {
    int suggested = 0, missing = 0;
    std::set<double> withItems;
    const int idField = memItensLote.fieldByName(kIdOcorrencia).index();
    for (int record = 0; record < memItensLote.recordCount(); ++record) {
        withItems.insert(memItensLote.valueAt(record, idField).toDouble());
        // A suggested row is counted as suggested and not as missing, although hasChosenType is
        // false for it too. With five rows, two suggested, two chosen and one without a code, the
        // line shows 5, 2 and 1; the chosen ones are not shown as a number of their own.
        if (memItensLote.valueAt(record, memItensLote.fieldByName(kSugerida).index()).toInt() == 1)
            ++suggested;
        else if (!hasChosenType(memItensLote, record))
            ++missing;
    }
    // The first number is the length of the list the dialog was given, so it includes occurrences
    // that brought no items.
    lblResumo->setText(
        QStringLiteral("%1 ocorrência(s) selecionada(s), %2 divergência(s): %3 com ocorrência sugerida "
                       "(em azul, até ser aceita com Enter ou \"Aceitar sugestões\"), %4 sem ocorrência.")
            .arg(occurrences_.size())
            .arg(memItensLote.recordCount())
            .arg(suggested)
            .arg(missing));
}

// Must run after anything that changes the current row or its type. A closed or empty table has no
// current row to read, so the column is then made read-only.
void BatchResolveDialog::updateJustificationEditable() {
    const bool needs = memItensLote.isActive() && !memItensLote.isEmpty() &&
                       memItensLote.fieldByName(kNecessitaJustificativa).asFloat() == 1;
    grd_ItensLote->setColumnReadOnly(kColunaJustificativa, !needs);
}

// Rows that are not marked as suggested are left alone, so callers can pass any selected record.
// Only the flag changes: the type and its description were already written by the load, and the
// share stays visible in the Sugestão column.
void BatchResolveDialog::acceptSuggestion(int record) {
    if (memItensLote.valueAt(record, memItensLote.fieldByName(kSugerida).index()).toInt() != 1)
        return;
    // Records count from 0 and setRecNo from 1, so record 0 becomes 1. This moves the cursor.
    memItensLote.setRecNo(record + 1);
    memItensLote.edit();
    memItensLote.fieldByName(kSugerida).setValue(0);
    memItensLote.post();
}

void BatchResolveDialog::btnAceitarSugestoesClick() {
    // The pending edit is posted while its row is still current, before acceptSuggestion moves to
    // other rows.
    if (memItensLote.isEditing())
        memItensLote.post();
    {
        // The scan covers just this block, so it has ended before the summary and the grid are
        // refreshed.
        const dataset::DatasetScan scan(memItensLote);
        for (const int record : grd_ItensLote->selectedRecords())
            acceptSuggestion(record);
    }
    refreshSummaryLine();
    // The italics and the blue depend on the hidden SUGERIDA field, so the visible cells are
    // repainted after it changes.
    grd_ItensLote->viewport()->update();
}

// The focused row's type and justification go to every selected row of the same kind.
void BatchResolveDialog::btnAplicarTodosClick() {
    // Posts what the clerk has typed on the source row, before the cursor leaves it in the loop.
    if (memItensLote.isEditing())
        memItensLote.post();
    if (memItensLote.isEmpty())
        return;
    // The kind, code and justification are copied now because setRecNo makes other rows current in
    // the loop.
    const QString kind = memItensLote.fieldByName(kTipoDivergencia).asString();
    const QVariant code = memItensLote.fieldByName(kCodigo).value();
    const QString justification = memItensLote.fieldByName(kJustificativa).asString();
    // A type that is still only suggested is not spread to other rows; it must be accepted first.
    // recNo counts from 1 and hasChosenType from 0, hence the subtraction.
    if (dataset::isNull(code) || !hasChosenType(memItensLote, memItensLote.recNo() - 1)) {
        ui::MessageService::warning(
            QStringLiteral("Informe ou aceite a ocorrência da linha antes de aplicá-la às outras."));
        return;
    }
    {
        const dataset::DatasetScan scan(memItensLote);
        for (const int record : grd_ItensLote->selectedRecords()) {
            memItensLote.setRecNo(record + 1);
            // A type belongs to one kind of divergence, so selected rows of another kind are
            // passed over without a message.
            if (memItensLote.fieldByName(kTipoDivergencia).asString() != kind)
                continue;
            memItensLote.edit();
            // The type is chosen again for each row instead of copying its fields. If it is
            // refused, cancel drops the edit and the row keeps the values it had.
            if (!details::chooseOccurrenceType(connection_, memItensLote, code.toDouble())) {
                memItensLote.cancel();
                continue;
            }
            // Replaces the row's own justification, even when the copied one is empty. Clearing
            // the flag below makes the type count as chosen on the target row too.
            memItensLote.fieldByName(kJustificativa).setValue(justification);
            memItensLote.fieldByName(kSugerida).setValue(0);
            memItensLote.post();
        }
    }
    refreshSummaryLine();
    grd_ItensLote->viewport()->update();
}

void BatchResolveDialog::btnAgruparTipoClick() {
    byKind_ = btnAgruparTipo->isChecked();
    // A released button brings back the order by supplier. The rows are rewritten, not read again,
    // so the clerk's choices are kept.
    regroup(memItensLote, byKind_);
    // regroup ends on the first row, whose type may differ from that of the row that was current
    // before.
    updateJustificationEditable();
}

void BatchResolveDialog::codigoButtonClick() {
    // The search form is reached through a global pointer that may be null, so this is checked
    // before it is used.
    if (!search::F_PesquisaGlobal7)
        throw dataset::UsageError(QStringLiteral("A pesquisa de ocorrências não está disponível."));
    const QString kind = memItensLote.fieldByName(kTipoDivergencia).asString();
    // The search is built from the current row's kind. A null result means nothing was picked, and
    // the row is then left as it was.
    const QVariant code = search::F_PesquisaGlobal7->Open(details::tiposOcorrenciaPesquisaSql(kind), 2, 1, 1,
                                                          search::pgWordSearch, QString());
    if (dataset::isNull(code))
        return;
    chooseType(code.toDouble());
}

void BatchResolveDialog::codigoEditValueChanged() {
    const QVariant code = memItensLote.fieldByName(kCodigo).value();
    // The code has already changed in the grid, but the dependent fields set below still need the
    // row in edit.
    if (!memItensLote.isEditing())
        memItensLote.edit();
    // Emptying the code also removes the type's other fields, the share and the flag, so the row
    // counts as having no type and keeps its occurrence out of the run.
    if (dataset::isNull(code)) {
        details::clearOccurrenceType(memItensLote);
        memItensLote.fieldByName(kSugestao).clear();
        memItensLote.fieldByName(kSugerida).setValue(0);
        updateJustificationEditable();
        refreshSummaryLine();
        return;
    }
    chooseType(code.toDouble());
}

// Shared by the search button and the typed code. On success the row stays in edit; accepting,
// applying and resolving each post it before they go on.
void BatchResolveDialog::chooseType(double code) {
    if (!memItensLote.isEditing())
        memItensLote.edit();
    if (!details::chooseOccurrenceType(connection_, memItensLote, code)) {
        typeNotFound();
        return;
    }
    // A code given by the clerk counts as chosen, even when it equals the suggested one.
    memItensLote.fieldByName(kSugerida).setValue(0);
    updateJustificationEditable();
    refreshSummaryLine();
}

// Reached from chooseType when the code is refused, and from the grid when the typed text is. The
// row is cleared before the message is shown, so the rejected type is no longer on it while the
// clerk reads.
void BatchResolveDialog::typeNotFound() {
    details::clearOccurrenceType(memItensLote);
    memItensLote.fieldByName(kSugerida).setValue(0);
    updateJustificationEditable();
    ui::MessageService::warning(QStringLiteral("Ocorrência não localizada!"));
}

void BatchResolveDialog::formKeyPress(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QWidget* focus = focusWidget();
    // The focus may be on a child widget of the grid, so its descendants count as the grid too.
    const bool inGrid = focus && (focus == grd_ItensLote || grd_ItensLote->isAncestorOf(focus));
    // While a cell editor is open, Enter is left to the usual handling, so it does not accept a
    // suggestion in the middle of typing. A focused record below 0 means there is no row to
    // accept.
    if (enter && inGrid && !grd_ItensLote->isEditorOpen() && grd_ItensLote->focusedRecord() >= 0) {
        event->accept();
        // This is a key handler and not a signal connection, so the guard that the buttons get
        // from ui::guarded is applied here by hand.
        ui::EventGuard::run([this] {
            if (memItensLote.isEditing())
                memItensLote.post();
            acceptSuggestion(grd_ItensLote->focusedRecord());
            refreshSummaryLine();
            grd_ItensLote->viewport()->update();
        });
        return;
    }
    ui::FormBase::formKeyPress(event);
}

// Works in two passes: the rows are gathered by occurrence, whatever order the grid shows, and
// then entries are given out in the order of occurrences_. Regrouping therefore does not change
// the order of the run.
std::vector<PlannedOccurrence> BatchResolveDialog::plan() const {
    std::map<double, PlannedOccurrence> byId;
    const auto field = [this](const QString& name) { return memItensLote.fieldByName(name).index(); };
    for (int record = 0; record < memItensLote.recordCount(); ++record) {
        const double id = memItensLote.valueAt(record, field(kIdOcorrencia)).toDouble();
        // The first row of an occurrence creates its entry and later rows add to it. The invoice
        // and the supplier are written again by each row.
        PlannedOccurrence& occurrence = byId[id];
        occurrence.id = id;
        occurrence.invoice = invoiceText(memItensLote, record);
        occurrence.supplier =
            memItensLote.valueAt(record, field(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"))).toString();
        // Rows that are not ready are added as well, and a null code becomes 0 here. The reason
        // stored below is what marks such an occurrence as left out.
        occurrence.choices.push_back({memItensLote.valueAt(record, field(kIdItem)).toDouble(),
                                      memItensLote.valueAt(record, field(kCodigo)).toDouble(),
                                      memItensLote.valueAt(record, field(kJustificativa)).toString()});
        // One unready row keeps out the whole occurrence, and the first reason found is kept. With
        // three items, the second lacking its justification, the entry has three choices and that
        // one reason.
        if (occurrence.whyLeftOut.isEmpty())
            occurrence.whyLeftOut = whyNotReady(memItensLote, record);
    }
    std::vector<PlannedOccurrence> planned;
    for (const double id : occurrences_) {
        const auto found = byId.find(id);
        if (found != byId.end()) {
            planned.push_back(found->second);
        } else {
            // An occurrence without rows still gets an entry with a reason, so it is counted among
            // those left out instead of vanishing from the plan.
            PlannedOccurrence empty;
            empty.id = id;
            empty.whyLeftOut = QStringLiteral("Ocorrência sem divergências a classificar.");
            planned.push_back(empty);
        }
    }
    return planned;
}

// Asks once for the whole run, then resolves the occurrences one by one with a progress dialog
// that can stop between two of them, and shows what became of each.
void BatchResolveDialog::btnResolverClick() {
    // The open editor is posted first and the row after it, because plan reads the table and not
    // the editor. If the editor refuses its value, no run starts and the dialog stays open.
    if (grd_ItensLote->isEditorOpen() && !grd_ItensLote->postEditor())
        return;
    if (memItensLote.isEditing())
        memItensLote.post();
    const std::vector<PlannedOccurrence> planned = plan();
    int ready = 0;
    for (const PlannedOccurrence& occurrence : planned)
        ready += occurrence.whyLeftOut.isEmpty() ? 1 : 0;
    if (ready == 0) {
        ui::MessageService::warning(
            QStringLiteral("Nenhuma ocorrência está pronta: informe ou aceite a ocorrência "
                           "de cada divergência e as justificativas exigidas."));
        return;
    }
    QString question = QStringLiteral("Deseja resolver %1 ocorrência(s)?").arg(ready);
    // With five planned and two left out, ready is 3: the question asks about 3 and adds that 2
    // will stay out.
    if (ready < int(planned.size()))
        question += QStringLiteral(" %1 ficará(ão) de fora por falta de ocorrência ou de justificativa.")
                        .arg(int(planned.size()) - ready);
    if (!ui::MessageService::confirm(question))
        return;

    // The range is the number of ready occurrences, so those left out do not hold the bar back.
    QProgressDialog progress(QStringLiteral("Resolvendo..."), QStringLiteral("Cancelar"), 0, ready, this);
    progress.setObjectName(QStringLiteral("progressoLote"));
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    // Qt would otherwise wait some seconds before showing the dialog, and a short run would give
    // no chance to cancel.
    progress.setMinimumDuration(0);
    int done = 0;
    // Returning false from the callback stops the run. The results are kept in a member so that
    // results() can still be read after the dialog closes.
    results_ = runBatch(planned, resolve_, [&](int, int, const PlannedOccurrence& occurrence) {
        if (progress.wasCanceled())
            return false;
        progress.setLabelText(
            QStringLiteral("Resolvendo a ocorrência %1 (nota %2, %3)...")
                .arg(dataset::valueToText(occurrence.id), occurrence.invoice, occurrence.supplier));
        // The value shown is the number already finished: with three ready it goes 0, 1, 2, and
        // reaches 3 after the run. For a modal progress dialog setValue also processes events, so
        // a click on Cancelar can arrive during this call; that is why wasCanceled is asked again
        // right after it.
        progress.setValue(done++);
        return !progress.wasCanceled();
    });
    // Reaching the maximum makes QProgressDialog reset and hide itself, so it is out of the way
    // before the summary opens.
    progress.setValue(ready);
    showBatchSummary(results_, this);
    // The dialog closes after a cancelled run as well, once the summary has been shown; a further
    // run starts from a new dialog with freshly loaded rows.
    close();
}

} // namespace erp::batch
