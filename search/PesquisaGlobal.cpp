#include "search/PesquisaGlobal.h"

#include "connection/GlobalLibrary.h"
#include "dataset/DatasetGuards.h"
#include "dataset/ErrorKinds.h"
#include "ui/FormBase.h"
#include "ui/GridView.h"
#include "ui/WidgetGuards.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace erp::search {

namespace {

const QString kRowId = QStringLiteral("ROWID");

bool isRowId(const QString& fieldName) {
    return fieldName.toUpper() == kRowId;
}

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(const QString& name, dataset::Connection& connection)
    : cdsMain(connection) {
    setObjectName(name);
    DataSource1.setObjectName(QStringLiteral("DataSource1"));
    DataSource1.setDataset(&cdsMain);
    cdsMain.afterOpen = [this](dataset::Dataset&) { cdsMainAfterOpen(); };
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() {
    // The grid listens to DataSource1: the window goes first.
    delete window_.data();
}

ui::FormBase* TF_PesquisaGlobal::form() {
    if (!window_)
        buildForm();
    return window_;
}

QVariant TF_PesquisaGlobal::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                 pgStyle Style, const QString& OrderField) {
    ui::FormBase* window = form();
    cdsMain.close();
    cdsMain.setSqlLines(openLines(SQL, OrderField));
    cdsMain.open();
    // What the search read is let go of on every way out, the chosen value taken before.
    const dataset::ClosedAtExit closed(cdsMain);
    if (ResultField < 1 || ResultField > cdsMain.fieldCount())
        throw dataset::UsageError(
            QStringLiteral("Campo de resultado %1 inexistente: a pesquisa tem %2 campos.")
                .arg(ResultField)
                .arg(cdsMain.fieldCount()));
    const bool wordSearch = Style == pgWordSearch;
    B_Localiza->setVisible(wordSearch);
    Panel1->setVisible(wordSearch);
    Pesquisar1->setEnabled(wordSearch);
    if (wordSearch)
        prepareWordSearch(DefaultField, DefaultOperator);
    Tag = wordSearch ? 1 : 0;
    if (window->showModal() == QDialog::Accepted)
        return chosenValue(ResultField);
    return {};
}

void TF_PesquisaGlobal::prepareWordSearch(int DefaultField, int DefaultOperator) {
    ComboBox1->clear();
    for (int i = 0; i < cdsMain.fieldCount(); ++i)
        ComboBox1->addItem(cdsMain.field(i).name());
    // The preselection counts the ROWID entry, which goes only afterwards.
    ComboBox1->setCurrentIndex(DefaultField - 1);
    for (int i = ComboBox1->count() - 1; i >= 0; --i) {
        if (isRowId(ComboBox1->itemText(i))) {
            const bool wasCurrent = ComboBox1->currentIndex() == i;
            ComboBox1->removeItem(i);
            if (wasCurrent)
                ComboBox1->setCurrentIndex(-1);
            break;
        }
    }
    ComboBox2->setCurrentIndex(DefaultOperator - 1);
}

QVariant TF_PesquisaGlobal::chosenValue(int ResultField) const {
    // After a search the database refused, or one that found nothing, there is no row to
    // give: the caller gets null, as after a cancel.
    if (!cdsMain.isActive() || cdsMain.isEmpty())
        return {};
    return cdsMain.field(ResultField - 1).value();
}

LetterCase TF_PesquisaGlobal::letterCase() const {
    if (RadioMaiuscula->isChecked())
        return LetterCase::Upper;
    if (RadioMinuscula->isChecked())
        return LetterCase::Lower;
    return LetterCase::Identical;
}

void TF_PesquisaGlobal::reopenWith(const QStringList& lines) {
    ui::WaitCursor wait;
    cdsMain.close();
    cdsMain.setSqlLines(lines);
    cdsMain.open();
}

void TF_PesquisaGlobal::B_OKClick() {
    window_->accept();
}

void TF_PesquisaGlobal::B_CancelaClick() {
    window_->reject();
}

void TF_PesquisaGlobal::DBGrid1DblClick() {
    B_OKClick();
}

void TF_PesquisaGlobal::B_LocalizaClick() {
    QStringList lines = cdsMain.sqlLines();
    replaceWhereLine(lines, whereLine(ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text(),
                                      letterCase()));
    // A condition the database refuses stays in the text until the next search replaces it;
    // the dataset stays closed and the grid empty meanwhile.
    reopenWith(lines);
    if (cdsMain.isEmpty())
        return;
    cdsMain.first();
    if (cdsMain.recordCount() >= 2) {
        // The user goes on choosing among the rows found; whatever forwarded the click (the
        // search box's Enter) stops here too.
        throw dataset::SilentAbort();
    }
    B_OKClick();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column) {
    if (column < 0 || column >= DBGrid1->columnCount())
        return;
    QStringList lines = cdsMain.sqlLines();
    replaceOrderBy(lines, DBGrid1->column(column).field);
    reopenWith(lines);
}

void TF_PesquisaGlobal::Word_SearchChange() {
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal::Word_SearchKeyDown(int key) {
    // Enter reaches the box only if Localizar1 did not take it first.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        B_LocalizaClick();
}

void TF_PesquisaGlobal::FormShow() {
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal::cdsMainAfterOpen() {
    if (!window_)
        return;
    for (int i = 0; i < DBGrid1->columnCount(); ++i) {
        if (isRowId(DBGrid1->column(i).field))
            DBGrid1->setColumnVisible(i, false);
    }
}

void TF_PesquisaGlobal::Pesquisar1Click() {
    B_LocalizaClick();
}

void TF_PesquisaGlobal::OK1Click() {
    B_OKClick();
}

void TF_PesquisaGlobal::Cancela1Click() {
    B_CancelaClick();
}

void TF_PesquisaGlobal::Localizar1Click() {
    B_LocalizaClick();
    DBGrid1->setFocus();
}

TF_PesquisaGlobal7::TF_PesquisaGlobal7() : TF_PesquisaGlobal7(connection::mainConnection()) {}

TF_PesquisaGlobal7::TF_PesquisaGlobal7(dataset::Connection& connection)
    : TF_PesquisaGlobal(QStringLiteral("F_PesquisaGlobal7"), connection) {}

TF_PesquisaGlobalXE::TF_PesquisaGlobalXE() : TF_PesquisaGlobalXE(connection::mainConnection()) {}

TF_PesquisaGlobalXE::TF_PesquisaGlobalXE(dataset::Connection& connection)
    : TF_PesquisaGlobal(QStringLiteral("F_PesquisaGlobalXE"), connection) {}

} // namespace erp::search
