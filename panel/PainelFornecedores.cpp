/*
 * Shows a company's purchase divergences by supplier over a period, as charts above a table, and
 * leads from a supplier to its pending list in the console. The constructor takes the connection,
 * the company and the chosen name from the console, builds the widgets and then makes the first
 * reading. Each reading goes through readFigures into figures_, and showFigures passes that one
 * result to the memory table, the charts and the notice for an empty period. Table rows and chart
 * indexes therefore follow the same supplier order, which a click on a chart relies on. Double
 * click or Enter on a row calls the console and closes the panel.
 */
#include "panel/PainelFornecedores.h"

#include "console/RConsoleDivergenciasCompras.h"
#include "panel/PanelCharts.h"
#include "panel/PanelColors.h"
#include "ui/DesignFonts.h"
#include "ui/EventGuard.h"
#include "ui/Formats.h"
#include "ui/GridExport.h"
#include "ui/GridView.h"
#include "ui/MessageService.h"
#include "ui/PendingFile.h"
#include "ui/SaveFileDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace erp::panel {

namespace {

using dataset::FieldType;

const QString kMoneyFormat = QStringLiteral("###,###,##0.00");
const QString kDaysFormat = QStringLiteral("###,##0.0");
// 16053492 is 0xF4F4F4; its three channels are equal, so the BGR order makes no difference to this
// colour.
constexpr quint32 kOddRowColor = 16053492; // #F4F4F4

// The order is shared with the values array in showFigures, which fills fields by position, and
// the names are repeated in the grid's columns. A field added or moved here has to change there
// too.
std::vector<dataset::FieldDef> supplierFields() {
    return {{QStringLiteral("CODIGO_FORNECEDOR"), FieldType::Double},
            {QStringLiteral("RAZAO_SOCIAL"), FieldType::String},
            {QStringLiteral("OCORRENCIAS"), FieldType::Int32},
            {QStringLiteral("ITENS"), FieldType::Int32},
            {QStringLiteral("DIFERENCA_VALOR"), FieldType::Double},
            {QStringLiteral("DIAS_RESOLUCAO"), FieldType::Double},
            {QStringLiteral("TIPO_MAIS_USADO"), FieldType::String}};
}

QToolButton* toolButton(QToolBar* bar, const QString& name, const QString& caption) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setStyleSheet(
        QStringLiteral("QToolButton { color: navy; font-weight: bold; padding: 4px 10px; }"));
    bar->addWidget(button);
    return button;
}

QLineEdit* dateEdit(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Each 9 demands a digit and "_" marks the places still blank. text() drops the blanks but
    // keeps the slashes, so an untouched field reads "//" and not an empty string.
    edit->setInputMask(QStringLiteral("99/99/9999;_"));
    // Measures eleven characters, one more than a full date has, plus 12 pixels for the frame and
    // margins.
    edit->setFixedWidth(QFontMetrics(edit->font()).horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    return edit;
}

// A function-local static, so the folder is shared by every panel opened in this process and is
// forgotten when it ends.
QString& lastImageFolder() {
    static QString folder;
    return folder;
}

// Prefers the folder of the last image, then the user's pictures folder, and the home folder when
// the system names none.
QString imageStartFolder() {
    if (!lastImageFolder().isEmpty())
        return lastImageFolder();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return pictures.isEmpty() ? QDir::homePath() : pictures;
}

} // namespace

TF_PainelFornecedores::TF_PainelFornecedores(console::TF_RConsoleDivergenciasCompras& console,
                                             const QDate& today)
    : ui::FormBase(QStringLiteral("F_PainelFornecedores")), memFornecedores(supplierFields()),
      dsFornecedores(new dataset::DataSource(this)), console_(&console),
      connection_(console.MainTable.connection()), period_(lastTwelveMonths(today)) {
    // The company chosen in the console's combo, as "Localiza" would list it.
    if (!console.Q_Empresa.isEmpty()) {
        // Copied once at opening: a different choice in the console's combo later on does not
        // change the company this panel reads. Without a chosen company both members keep their
        // initial values.
        company_ = console.Q_Empresa.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
        companyName_ = console.Q_Empresa.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString();
    }
    dsFornecedores->setObjectName(QStringLiteral("dsFornecedores"));
    dsFornecedores->setDataset(&memFornecedores);
    // Has to come before FormCreate, which writes into the date fields, the grid's table and the
    // charts made here. The data source is connected to its table above because buildGrid hands it
    // to the grid.
    buildForm();
    FormCreate();
}

TF_PainelFornecedores::~TF_PainelFornecedores() = default;

void TF_PainelFornecedores::buildForm() {
    setWindowTitle(QStringLiteral("Painel de Divergências por Fornecedor - %1").arg(companyName_));
    QFont tahoma = ui::designFont(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
    resize(1100, 660);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildToolBar());
    layout->addWidget(buildPeriod());

    auto* body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(5, 5, 5, 5);
    lblSemOcorrencias = new QLabel(body);
    lblSemOcorrencias->setObjectName(QStringLiteral("lblSemOcorrencias"));
    lblSemOcorrencias->setAlignment(Qt::AlignCenter);
    lblSemOcorrencias->setStyleSheet(QStringLiteral("QLabel { color: navy; font-weight: bold; }"));
    // Hidden until showFigures finds a period with no figures.
    lblSemOcorrencias->hide();
    bodyLayout->addWidget(lblSemOcorrencias);
    charts = new PanelCharts(body);
    // The signal carries the supplier's zero-based position in the figures, not its code.
    connect(charts, &PanelCharts::supplierClicked, this,
            ui::guarded([this](int supplier) { chtFornecedoresClick(supplier); }));
    // With the grid's 2 below, spare height is shared 3 to 2: of 500 pixels the charts get about
    // 300 and the grid about 200.
    bodyLayout->addWidget(charts, 3);
    // The grid is created as a child of the form, and adding it to the body's layout moves it
    // under body.
    buildGrid();
    bodyLayout->addWidget(grd_Fornecedores, 2);
    layout->addWidget(body, 1);
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        // On an available area of 1024 x 768 the limit is 1004 x 708, so the 1100 x 660 form
        // becomes 1004 x 660.
        resize(size().boundedTo(available.size() - QSize(20, 60))); // a small screen keeps the title bar
        // Comes after the resize because rect() must already have the final size for the centres
        // to meet.
        move(available.center() - rect().center());
    }
}

QWidget* TF_PainelFornecedores::buildToolBar() {
    auto* strip = new QWidget(this);
    // A plain child widget does not paint its own background, so without this the white set in the
    // palette would not show.
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, Qt::white);
    strip->setPalette(palette);
    auto* layout = new QVBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(strip);
    bar->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; }"));
    btnAtualizar = toolButton(bar, QStringLiteral("btnAtualizar"), QStringLiteral("&Atualizar"));
    btnSalvarImagem = toolButton(bar, QStringLiteral("btnSalvarImagem"), QStringLiteral("Salvar &imagem..."));
    bar->addSeparator();
    btnFechar = toolButton(bar, QStringLiteral("btnFechar"), QStringLiteral("&Fechar"));
    layout->addWidget(bar);
    auto* bevel = new QFrame(strip);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    layout->addWidget(bevel);

    connect(btnAtualizar, &QToolButton::clicked, this, ui::guarded([this] { btnAtualizarClick(); }));
    connect(btnSalvarImagem, &QToolButton::clicked, this, ui::guarded([this] { btnSalvarImagemClick(); }));
    connect(btnFechar, &QToolButton::clicked, this, ui::guarded([this] { btnFecharClick(); }));
    return strip;
}

QWidget* TF_PainelFornecedores::buildPeriod() {
    auto* panel = new QWidget(this);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(5, 5, 5, 0);
    auto* fromLabel = new QLabel(QStringLiteral("&De"), panel);
    edtDataInicial = dateEdit(QStringLiteral("edtDataInicial"), panel);
    // The buddy is what makes the label's mnemonic work: Alt+D moves the focus to the start date,
    // and Alt+T to the end date below.
    fromLabel->setBuddy(edtDataInicial);
    auto* toLabel = new QLabel(QStringLiteral("A&té"), panel);
    edtDataFinal = dateEdit(QStringLiteral("edtDataFinal"), panel);
    toLabel->setBuddy(edtDataFinal);
    lblAviso = new QLabel(panel);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    QPalette palette = lblAviso->palette();
    palette.setColor(QPalette::WindowText, colors::refusal());
    lblAviso->setPalette(palette);

    layout->addWidget(fromLabel);
    layout->addWidget(edtDataInicial);
    layout->addSpacing(10);
    layout->addWidget(toLabel);
    layout->addWidget(edtDataFinal);
    layout->addSpacing(15);
    // The stretch gives the warning all the width left in the row, which also keeps the date
    // fields together on the left.
    layout->addWidget(lblAviso, 1);
    return panel;
}

void TF_PainelFornecedores::buildGrid() {
    using ui::GridColumn;
    grd_Fornecedores = new ui::GridView(this);
    grd_Fornecedores->setObjectName(QStringLiteral("grd_Fornecedores"));
    // The columns below refer to these bands by position, 0 to 2, so a band inserted in the middle
    // would shift the columns after it.
    grd_Fornecedores->setBands({{QStringLiteral("Fornecedor"), 0},
                                {QStringLiteral("Divergências"), 0},
                                {QStringLiteral("Resolução"), 0}});
    grd_Fornecedores->setColumns({
        GridColumn("view_FornecedoresCODIGO_FORNECEDOR", "Código", "CODIGO_FORNECEDOR", 0, 60).right(),
        GridColumn("view_FornecedoresRAZAO_SOCIAL", "Razão Social", "RAZAO_SOCIAL", 0, 290),
        GridColumn("view_FornecedoresOCORRENCIAS", "Ocorrências", "OCORRENCIAS", 1, 80).right(),
        GridColumn("view_FornecedoresITENS", "Itens", "ITENS", 1, 60).right(),
        GridColumn("view_FornecedoresDIFERENCA_VALOR", "Nota - OC (R$)", "DIFERENCA_VALOR", 1, 120)
            .right()
            .format(kMoneyFormat),
        GridColumn("view_FornecedoresDIAS_RESOLUCAO", "Dias p/ Resolver", "DIAS_RESOLUCAO", 2, 100)
            .right()
            .format(kDaysFormat),
        GridColumn("view_FornecedoresTIPO_MAIS_USADO", "Ocorrência Mais Usada", "TIPO_MAIS_USADO", 2, 300),
    });
    ui::GridOptions options;
    // The table is only a copy of the figures for display; an edit would reach neither figures_
    // nor the database.
    options.editing = false;
    options.enterMovesToNextCell = false; // Enter goes to the console (formKeyPress)
    options.wholeRowSelection = true;
    options.keepSelection = true;
    grd_Fornecedores->setOptions(options);
    grd_Fornecedores->setOddRowColor(ui::colorFromBgr(kOddRowColor));
    grd_Fornecedores->setDataSource(dsFornecedores);
    connect(grd_Fornecedores, &ui::GridView::dblClick, this,
            ui::guarded([this] { grd_FornecedoresDblClick(); }));
}

// Makes the first reading, for the twelve months the constructor worked out. The fields show those
// dates without going through checkPeriod, as they were not typed.
void TF_PainelFornecedores::FormCreate() {
    edtDataInicial->setText(ui::formatDate(period_.from));
    edtDataFinal->setText(ui::formatDate(period_.to));
    figures_ = readFigures(connection_, company_, period_);
    showFigures();
}

// Rereads the figures for the typed dates. Runs from the button and from Enter in either date
// field.
void TF_PainelFornecedores::btnAtualizarClick() {
    const PeriodCheck check = checkPeriod(edtDataInicial->text(), edtDataFinal->text());
    if (!check.period) {
        // Refused where it was typed: the figures of the last period stay until it is corrected.
        lblAviso->setText(check.refusal);
        // The check tells which of the two dates it refused; that field gets the focus with its
        // text selected, so typing replaces it.
        QLineEdit* wrong = check.fromRefused ? edtDataInicial : edtDataFinal;
        wrong->setFocus();
        wrong->selectAll();
        return;
    }
    lblAviso->clear();
    // Read before period_ is changed: if the reading throws, figures_ and period_ still belong
    // together, and a saved image still carries the dates of the figures on screen.
    figures_ = readFigures(connection_, company_, *check.period);
    period_ = *check.period;
    showFigures();
}

// Refills the table from figures_ and then updates the charts and the notice. Both figures_ and
// period_ must already be set, since the notice quotes the period.
void TF_PainelFornecedores::showFigures() {
    // Keeps the grid from following every appended row; each way out of this method has to undo
    // it.
    memFornecedores.disableControls();
    try {
        // Closing and reopening starts the table over, so a second reading does not add its rows
        // to those of the first.
        memFornecedores.close();
        memFornecedores.open();
        for (const SupplierFigures& supplier : figures_.suppliers) {
            memFornecedores.append();
            // In the order of supplierFields(), with one entry per field. A supplier with no most
            // used type gets a null there and not an empty text.
            const QVariant values[] = {supplier.code,
                                       supplier.name,
                                       supplier.occurrences,
                                       supplier.items,
                                       supplier.difference,
                                       supplier.averageDays,
                                       supplier.mostUsedType.isEmpty() ? QVariant()
                                                                       : QVariant(supplier.mostUsedType)};
            // The table's field count sets the limit, so values must never be shorter than the
            // field list.
            for (int field = 0; field < memFornecedores.fieldCount(); ++field)
                memFornecedores.field(field).setValue(values[field]);
            memFornecedores.post();
        }
        // Appending leaves the cursor on the last row; this puts the focus back on the first
        // supplier.
        memFornecedores.first();
    } catch (...) {
        // Without this a failure halfway would leave the grid cut off from its table. The
        // exception goes on to the caller, and the charts keep their earlier figures.
        memFornecedores.enableControls();
        throw;
    }
    memFornecedores.enableControls();
    charts->setFigures(figures_);
    lblSemOcorrencias->setText(QStringLiteral("Nenhuma ocorrência registrada de %1 a %2.")
                                   .arg(ui::formatDate(period_.from), ui::formatDate(period_.to)));
    // The text is renewed each time, but it is seen only when the period has no figures.
    lblSemOcorrencias->setVisible(figures_.isEmpty());
}

void TF_PainelFornecedores::chtFornecedoresClick(int supplier) {
    // The table lists the suppliers in the figures' order, one row each.
    if (supplier < 0 || supplier >= memFornecedores.recordCount())
        return;
    // Record numbers start at 1 and chart positions at 0, so a click on position 0 selects record
    // 1. With 5 suppliers, positions 0 to 4 are accepted and 5 is ignored above.
    memFornecedores.setRecNo(supplier + 1);
    // With the focus in the grid, Enter opens the pending list of the supplier just clicked,
    // through formKeyPress.
    grd_Fornecedores->setFocus();
}

void TF_PainelFornecedores::grd_FornecedoresDblClick() {
    showPendingOfFocusedSupplier();
}

// Common end of the double click and of Enter in the grid; it works on the table's current record.
void TF_PainelFornecedores::showPendingOfFocusedSupplier() {
    // An empty table has no current record to take a supplier code from.
    if (memFornecedores.isEmpty())
        return;
    const dataset::Field& code = memFornecedores.fieldByName(QStringLiteral("CODIGO_FORNECEDOR"));
    if (code.isNull() || !console_)
        return; // invoices without a supplier: the console has no list of theirs
    // The console is called first, so the panel stays open if that call throws.
    console_->MostraPendentesFornecedor(company_, code.asFloat());
    close();
}

void TF_PainelFornecedores::btnSalvarImagemClick() {
    ui::SaveFileRequest request;
    request.caption = QStringLiteral("Salvar imagem");
    request.folder = imageStartFolder();
    // Uses period_, the dates of the figures shown, and not what may have been typed since. Dashes
    // replace the slashes, which a file name cannot hold: "Painel de Divergencias 01-02-2024 a
    // 31-01-2025.png".
    request.fileName = QStringLiteral("Painel de Divergencias %1 a %2.png")
                           .arg(period_.from.toString(QStringLiteral("dd-MM-yyyy")),
                                period_.to.toString(QStringLiteral("dd-MM-yyyy")));
    request.filters = QStringList{QStringLiteral("Imagem PNG (*.png)")};
    const std::optional<ui::SaveFileChoice> choice = ui::SaveFileDialog::ask(request);
    if (!choice || choice->path.isEmpty())
        return;
    QString path = choice->path;
    // "painel" becomes "painel.png" and "painel.jpg" becomes "painel.jpg.png", while "painel.PNG"
    // stays as it is. This comes before the overwrite question, so that it asks about the file
    // that will really be written.
    if (QFileInfo(path).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".png");
    // Remembered as soon as a path is chosen, even if the overwrite is then declined or the write
    // fails.
    lastImageFolder() = QFileInfo(path).absolutePath();
    if (QFileInfo::exists(path) && !ui::MessageService::confirm(ui::exportOverwriteQuestion(path)))
        return;
    const QImage image = charts->image();
    ui::PendingFile file(path);
    // The image goes to the temporary path, and commit() is reached only after a successful save.
    // The format is named because Qt would otherwise take it from the temporary file's suffix.
    if (!image.save(file.temporaryPath(), "PNG")) {
        ui::MessageService::error(QStringLiteral("Não foi possível gravar a imagem em \"%1\".")
                                      .arg(QDir::toNativeSeparators(path)));
        return;
    }
    file.commit();
}

void TF_PainelFornecedores::btnFecharClick() {
    close();
}

// Gives Enter a meaning that depends on the focus: in the grid it opens the supplier's pending
// list, in a date field it refreshes, and elsewhere it moves to the next control. Other keys go to
// the base form.
void TF_PainelFornecedores::formKeyPress(QKeyEvent* event) {
    // Key_Return is the main keyboard's key and Key_Enter the one on the numeric keypad.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter) {
        ui::FormBase::formKeyPress(event);
        return;
    }
    // Accepted before acting, so the key press does not travel on to a parent widget.
    event->accept();
    const QWidget* focus = focusWidget();
    // The focus may sit on a widget inside the grid and not on the grid itself, so its descendants
    // count as well.
    if (focus && (focus == grd_Fornecedores || grd_Fornecedores->isAncestorOf(focus)))
        ui::EventGuard::run([this] { showPendingOfFocusedSupplier(); });
    else if (focus == edtDataInicial || focus == edtDataFinal)
        ui::EventGuard::run([this] { btnAtualizarClick(); });
    else
        focusNextControl();
}

} // namespace erp::panel
