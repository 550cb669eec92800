/*
 * Tests the supplier panel from its SQL up to its window, against a test database to which the
 * fixture adds five occurrences with results worked out by hand. The first tests call readFigures
 * and inspect the query plans of the statements; later ones fill in the panel's date fields, press
 * its button and read the grid, charts and labels. One test goes through the console, whose panel
 * opener is static and therefore reset after each test of the fixture. Message and save dialogs
 * are answered by scripts, so no test waits for a person. The period check is tested without a
 * database.
 */
#include "console/RConsoleDivergenciasCompras.h"
#include "panel/PainelFornecedores.h"
#include "panel/PanelCharts.h"
#include "panel/PanelOpener.h"
#include "panel/PanelStatements.h"
#include "tests/support/db/QueryPlan.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/GridView.h"
#include "ui/MessageService.h"
#include "ui/RadioGroup.h"
#include "ui/SaveFileDialog.h"

#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHorizontalStackedBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace erp;
using namespace erp::panel;
using console::TF_RConsoleDivergenciasCompras;

namespace {

// Figures known by hand, in the first quarter of 2020 (the demo's own occurrences are of 2026),
// company 1, suppliers 101 and 102 of the demo:
//   9001  supplier 101, invoice 1.100,00 against order 1.000,00, entered 10/01 08:00, resolved
//         13/01 08:00 (3 days); items NO type 3, NO type 3, NF type 15.
//   9002  supplier 101, invoice 500,00 against order 520,00, recorded 05/02, pending; item NF.
//   9003  supplier 102, no order, entered 30/03 06:00, recorded on the last day 31/03 18:00,
//         resolved then (1,5 days); item NO type 7.
//   9004  supplier 101 in company 2: never counted for company 1.
//   9005  supplier 102, recorded 31/12/2019 (before the period), resolved 02/01/2020: a
//         resolution of January, not an occurrence of the period.
class PanelTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the connection goes before the database it is
    // connected to.
    test::TestDatabase db;
    dataset::Connection connection;
    ui::ScopedMessageScript script;
    // Both days belong to the period.
    const Period quarter{QDate(2020, 1, 1), QDate(2020, 3, 31)};

    void SetUp() override {
        // Problems met by the message script become test failures instead of passing silently.
        script->onFailure = [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); };
        db.connect(connection);
        setCompany(1);
        invoice(9001, 1, 101, "2020-01-10 08:00:00", 1100);
        order(9001, 101, 1000);
        // Recorded two hours after the invoice entered. The 3,0 days expected later result only
        // from counting since the entry at 08:00; counted from 10:00 they would be about 2,9.
        occurrence(9001, true, "2020-01-10 10:00:00", "'R'", "2020-01-13 08:00:00");
        item(1, 9001, "NO", "3");
        item(2, 9001, "NO", "3");
        item(3, 9001, "NF", "15");
        invoice(9002, 1, 101, "2020-02-05 08:00:00", 500);
        order(9002, 101, 520);
        // No closing date: the occurrence is pending and must stay out of the average days and the
        // resolved counts.
        occurrence(9002, true, "2020-02-05 09:00:00", "'P'", nullptr);
        item(4, 9002, "NF", "NULL");
        invoice(9003, 1, 102, "2020-03-30 06:00:00", 300);
        occurrence(9003, false, "2020-03-31 18:00:00", "'R'", "2020-03-31 18:00:00");
        item(5, 9003, "NO", "7");
        invoice(9004, 2, 101, "2020-01-20 08:00:00", 900);
        order(9004, 101, 800);
        occurrence(9004, true, "2020-01-20 09:00:00", "'R'", "2020-01-21 09:00:00");
        invoice(9005, 1, 102, "2019-12-31 08:00:00", 200);
        // Recorded an hour before 2020 begins, so a period start that is too loose would change
        // the count of January.
        occurrence(9005, false, "2019-12-31 23:00:00", "'R'", "2020-01-02 08:00:00");
    }
    // The opener is static and would outlive the test that set it, so a later test would open its
    // panel through an old function.
    void TearDown() override { TF_RConsoleDivergenciasCompras::setPanelOpener(nullptr); }

    void setCompany(double company) {
        dataset::Query query(connection);
        query.setSql("BEGIN VELDO.PKG_VELDO.SET_EMPRESA(:empresa); END;");
        query.paramByName("empresa").setAsFloat(company);
        query.execSQL();
    }
    // Returns SQL text, either a TO_DATE call or the word NULL, which is why the statements below
    // insert it without quotes.
    static QString date(const char* text) {
        return text ? QStringLiteral("TO_DATE('%1', 'YYYY-MM-DD HH24:MI:SS')").arg(text)
                    : QStringLiteral("NULL");
    }
    // The id also serves as the invoice number, through the repeated %1. Each chained arg()
    // replaces the lowest marker still left, so the values must follow the numbering and must not
    // contain a marker themselves.
    void invoice(int id, int company, int supplier, const char* entered, double total) {
        db.exec(
            QStringLiteral(
                "INSERT INTO VELDO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA,"
                " SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_FORNECEDOR, DATA_ENTRADA, VALOR_TOTAL, SITUACAO)"
                " VALUES (%1, %2, %1, 1, %3, %4, %5, 'O')")
                .arg(id)
                .arg(company)
                .arg(supplier)
                .arg(date(entered))
                .arg(total));
    }
    // Year and company are fixed. Order 9004 thus belongs to company 1 while its invoice belongs
    // to company 2, and it is the invoice's company that has to keep occurrence 9004 out of the
    // figures.
    void order(int number, int supplier, double total) {
        db.exec(
            QStringLiteral(
                "INSERT INTO VELDO_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_EMPRESA,"
                " CODIGO_FORNECEDOR, VALOR_TOTAL) VALUES (2020, %1, 1, %2, %3)")
                .arg(number)
                .arg(supplier)
                .arg(total));
    }
    // One id names the occurrence, its invoice and its order, so the invoice and order helpers
    // have to be given the same number. Without an order both the year and the number are NULL.
    // The situation is passed with its SQL quotes included, as in "'R'".
    void occurrence(int id, bool withOrder, const char* recorded, const char* situation, const char* closed) {
        db.exec(
            QStringLiteral(
                "INSERT INTO VELDO_MAT.NOTA_ENTRADA_OCORRENCIA (ID_NOTA_ENTRADA_OCORRENCIA,"
                " SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, SITUACAO, DATA_REGISTRO,"
                " DATA_FECHAMENTO) VALUES (%1, %1, %2, %3, %4, %5, %6)")
                .arg(id)
                .arg(withOrder ? QStringLiteral("2020") : QStringLiteral("NULL"))
                .arg(withOrder ? QString::number(id) : QStringLiteral("NULL"))
                .arg(QLatin1String(situation), date(recorded), date(closed)));
    }
    // The type goes in unquoted, so "NULL" gives an item without a resolution type, whereas the
    // kind is quoted by the statement. The offset turns 1 to 5 into ids 9001 to 9005.
    void item(int id, int occurrence, const char* kind, const char* type) {
        db.exec(QStringLiteral("INSERT INTO VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM,"
                               " ID_NOTA_ENTRADA_OCORRENCIA, TIPO_DIVERGENCIA, ID_OCORRENCIAS_COMPRAS) "
                               "VALUES (%1, %2, '%3', %4)")
                    .arg(9000 + id)
                    .arg(occurrence)
                    .arg(QLatin1String(kind), QLatin1String(type)));
    }

    // Sets the period in the panel's fields and asks for it, as a user would.
    static void askFor(TF_PainelFornecedores& panel, const QString& from, const QString& to) {
        panel.edtDataInicial->setText(from);
        panel.edtDataFinal->setText(to);
        // The tests read the panel straight after this click without running the event loop, so
        // the figures have to be loaded when it returns.
        panel.btnAtualizar->click();
    }

    // Gives nullptr both for an empty chart and for a first series of another class, so a caller
    // that dereferences the result relies on a period with occurrences.
    static QHorizontalStackedBarSeries* bars(TF_PainelFornecedores& panel) {
        const auto series = panel.charts->suppliersView()->chart()->series();
        return series.isEmpty() ? nullptr : qobject_cast<QHorizontalStackedBarSeries*>(series.first());
    }
};

} // namespace

// Reads the figures without any window, so a failure here points at the queries or their
// evaluation and not at the display.
TEST_F(PanelTest, FiguresOfTheQuarterAreTheOnesCountedByHand) {
    const PanelFigures figures = readFigures(connection, 1, quarter);
    // ASSERT stops the test here, because the lines below index the list and would read past its
    // end.
    ASSERT_EQ(figures.suppliers.size(), 2u);
    const SupplierFigures& first = figures.suppliers[0];
    EXPECT_EQ(first.code.toInt(), 101);
    EXPECT_EQ(first.name, "Embalagens Tetraflex Ltda");
    EXPECT_EQ(first.occurrences, 2);
    EXPECT_EQ(first.items, 4);
    EXPECT_EQ(first.itemsNO, 2);
    EXPECT_EQ(first.itemsNF, 2);
    EXPECT_DOUBLE_EQ(first.difference.toDouble(), 80.0); // 100 - 20
    EXPECT_DOUBLE_EQ(first.averageDays.toDouble(), 3.0); // the pending one has no resolution
    // Type 3 was used by two items and type 15 by one; the item of 9002 has no type and adds
    // nothing.
    EXPECT_EQ(first.mostUsedType, "Corrigir a quantidade da OC pela nota");

    const SupplierFigures& second = figures.suppliers[1];
    EXPECT_EQ(second.code.toInt(), 102);
    EXPECT_EQ(second.occurrences, 1);
    EXPECT_EQ(second.items, 1);
    EXPECT_TRUE(second.difference.isNull()) << "an occurrence without an order has no difference";
    EXPECT_DOUBLE_EQ(second.averageDays.toDouble(), 1.5);
    EXPECT_EQ(second.mostUsedType, "Aceitar divergência sem ajuste");

    ASSERT_EQ(figures.months.size(), 3u);
    // January opens 9001, February 9002 and March 9003. Occurrence 9005 was recorded in December
    // and 9004 belongs to the other company, so neither is counted as opened.
    const int opened[] = {1, 1, 1};
    const int resolved[] = {2, 0, 1}; // January also closes the occurrence of 31/12/2019
    for (size_t month = 0; month < 3; ++month) {
        EXPECT_EQ(figures.months[month].month, QDate(2020, int(month) + 1, 1));
        EXPECT_EQ(figures.months[month].opened, opened[month]) << month;
        EXPECT_EQ(figures.months[month].resolved, resolved[month]) << month;
    }
}

TEST_F(PanelTest, TheStatementsReachTheTablesThroughIndexes) {
    // The upper bound is midnight of 1 April, the day after the quarter ends, so that an
    // occurrence recorded on 31/03 at 18:00 still lies before it.
    const std::vector<std::pair<QString, QVariant>> params{
        {"codigo_empresa", 1.0},
        {"data_inicial", QDateTime(QDate(2020, 1, 1), QTime())},
        {"data_final", QDateTime(QDate(2020, 4, 1), QTime())}};
    // An empty list means that no table is read by a full scan; when one is, the statement is
    // printed with the failure.
    for (const QStringList* statement :
         {&fornecedoresSql(), &itensSql(), &resolucoesSql(), &tiposResolucaoSql(), &mesesSql()})
        EXPECT_EQ(test::fullScans(connection, *statement, params), QStringList())
            << statement->join('\n').toStdString();
}

TEST_F(PanelTest, ThePanelShowsTheFiguresInItsTableAndCharts) {
    // The panel receives the console by reference, so the console is declared first and destroyed
    // last.
    TF_RConsoleDivergenciasCompras console(connection);
    TF_PainelFornecedores panel(console, QDate(2020, 3, 31));
    EXPECT_EQ(panel.edtDataInicial->text(), "01/04/2019"); // the twelve months ending with March
    EXPECT_EQ(panel.edtDataFinal->text(), "31/03/2020");
    EXPECT_EQ(ui::test::clashingAccelerators(panel), QStringList());
    askFor(panel, "01/01/2020", "31/03/2020");

    ui::GridView* grid = panel.grd_Fornecedores;
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->bandCount(), 3);
    EXPECT_EQ(grid->displayText(0, "view_FornecedoresDIFERENCA_VALOR"), "80,00");
    EXPECT_EQ(grid->displayText(0, "view_FornecedoresDIAS_RESOLUCAO"), "3,0");
    // A supplier without orders shows an empty cell, since 0,00 would claim that invoice and order
    // agree.
    EXPECT_EQ(grid->displayText(1, "view_FornecedoresDIFERENCA_VALOR"), "");
    EXPECT_EQ(grid->displayText(1, "view_FornecedoresDIAS_RESOLUCAO"), "1,5");
    // Asks whether the label would show if the panel did, because this panel is not opened and
    // isVisible() would be false in either case.
    EXPECT_FALSE(panel.lblSemOcorrencias->isVisibleTo(&panel));

    // Bars from the bottom: supplier 102, then 101 on top; each split by divergence kind.
    QHorizontalStackedBarSeries* series = bars(panel);
    // Needed before the pointer is used, as bars() may return nullptr.
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->count(), 2);
    EXPECT_EQ(series->barSets()[0]->label(), "Nota Entrada x Ordem Compra");
    EXPECT_EQ(series->barSets()[1]->label(), "Nota Entrada x Físico");
    EXPECT_EQ(series->barSets()[0]->at(1), 2.0);
    EXPECT_EQ(series->barSets()[1]->at(1), 2.0);
    EXPECT_EQ(series->barSets()[0]->at(0), 1.0);
    EXPECT_EQ(series->barSets()[1]->at(0), 0.0);
    // The second line holds the resolved occurrences and its first point is January, where 9001
    // and 9005 make 2.
    const auto lines = panel.charts->monthsView()->chart()->series();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(qobject_cast<QLineSeries*>(lines[1])->points().at(0).y(), 2.0); // resolved in January
}

TEST_F(PanelTest, AnEmptyPeriodShowsEmptyChartsAndASentence) {
    TF_RConsoleDivergenciasCompras console(connection);
    TF_PainelFornecedores panel(console, QDate(2020, 3, 31));
    // No occurrence lies in 2010, so each query has nothing to return for this period.
    askFor(panel, "01/01/2010", "31/12/2010");
    EXPECT_EQ(panel.grd_Fornecedores->rowCount(), 0);
    EXPECT_TRUE(panel.lblSemOcorrencias->isVisibleTo(&panel));
    EXPECT_EQ(panel.lblSemOcorrencias->text(), "Nenhuma ocorrência registrada de 01/01/2010 a 31/12/2010.");
    EXPECT_TRUE(panel.charts->suppliersView()->chart()->series().isEmpty());
    EXPECT_TRUE(panel.charts->monthsView()->chart()->series().isEmpty());
    EXPECT_TRUE(panel.lblAviso->text().isEmpty());
    EXPECT_TRUE(script->shown().empty()); // not an error
}

// Covers a date that does not exist, an untouched date mask, a month 13 and an end before the
// start. The flag fromRefused says which of the two fields is at fault; for a reversed period that
// is the final date, which the panel then focuses.
TEST(PanelPeriod, WrongDatesAndReversedPeriodsAreRefused) {
    struct Case {
        const char* from;
        const char* to;
        const char* refusal;
        bool fromRefused;
    };
    const Case cases[] = {
        {"31/02/2020", "31/03/2020",
         "Data inicial inválida: digite uma data existente, no formato dd/mm/aaaa.", true},
        {"  /  /    ", "31/03/2020",
         "Data inicial inválida: digite uma data existente, no formato dd/mm/aaaa.", true},
        {"01/01/2020", "01/13/2020", "Data final inválida: digite uma data existente, no formato dd/mm/aaaa.",
         false},
        {"01/03/2020", "29/02/2020", "A data final (29/02/2020) é anterior à data inicial (01/03/2020).",
         false},
    };
    for (const Case& c : cases) {
        const PeriodCheck check = checkPeriod(c.from, c.to);
        EXPECT_FALSE(check.period.has_value()) << c.from << " " << c.to;
        EXPECT_EQ(check.refusal, QString(c.refusal)) << c.from << " " << c.to;
        EXPECT_EQ(check.fromRefused, c.fromRefused) << c.from << " " << c.to;
    }
    // A period of a single day is valid, since equal dates are not reversed, and 29 February
    // exists in 2020.
    const PeriodCheck oneDay = checkPeriod("29/02/2020", "29/02/2020");
    ASSERT_TRUE(oneDay.period.has_value());
    EXPECT_EQ(oneDay.period->from, QDate(2020, 2, 29));
}

TEST_F(PanelTest, ARefusedPeriodIsExplainedInPlaceAndKeepsTheFigures) {
    TF_RConsoleDivergenciasCompras console(connection);
    TF_PainelFornecedores panel(console, QDate(2020, 3, 31));
    // focusWidget() reports a widget only in an active window, so the panel has to be shown and
    // active before the refusal moves the focus.
    ui::test::showActive(panel);
    askFor(panel, "01/01/2020", "31/03/2020");
    askFor(panel, "01/03/2020", "29/02/2020");
    EXPECT_EQ(panel.lblAviso->text(), "A data final (29/02/2020) é anterior à data inicial (01/03/2020).");
    EXPECT_EQ(QApplication::focusWidget(), panel.edtDataFinal);
    // The refused request leaves the two suppliers of the earlier period in the grid.
    EXPECT_EQ(panel.grd_Fornecedores->rowCount(), 2);
    EXPECT_TRUE(script->shown().empty()); // no dialog: the sentence stands beside the dates

    askFor(panel, "01/01/2020", "31/01/2020"); // corrected: the sentence goes
    EXPECT_TRUE(panel.lblAviso->text().isEmpty());
    // One month proves that the corrected period was really read and not just the sentence
    // cleared.
    EXPECT_EQ(panel.figures().months.size(), 1u);
}

// The whole road as a user takes it: "&Painel" on a console listing resolved occurrences, a
// click on a supplier's bar, Enter on its row: the console lists that supplier's pending ones.
TEST_F(PanelTest, ABarLeadsToItsRowAndTheRowToTheSuppliersPendingOccurrences) {
    TF_RConsoleDivergenciasCompras console(connection);
    // Starts on another choice than the pending one, so the index 0 checked at the end must come
    // from the panel's road back.
    console.rgSituacao->setItemIndex(2);
    // Replaces the opener used by the console, so the test keeps hold of the panel while the
    // console's button opens it. The panel lives inside this function and is gone when it returns.
    TF_RConsoleDivergenciasCompras::setPanelOpener([](TF_RConsoleDivergenciasCompras& c) {
        TF_PainelFornecedores panel(c, QDate(2020, 3, 31));
        // showModal() blocks, so the steps are queued beforehand and run inside its event loop.
        // Tying the timer to the panel drops it if the panel is destroyed first.
        QTimer::singleShot(0, &panel, [&panel] {
            askFor(panel, "01/01/2020", "31/03/2020");
            QBarSet* orderItems = bars(panel)->barSets()[0];
            // The signal is emitted directly, with the bar index a mouse click would carry, which
            // spares the test from computing pixel positions. Bars count from the bottom and rows
            // from the top: bar 0 is row 1, bar 1 is row 0.
            emit orderItems->clicked(0); // the bottom bar: supplier 102
            EXPECT_EQ(panel.memFornecedores.fieldByName("CODIGO_FORNECEDOR").asFloat(), 102.0);
            emit orderItems->clicked(1); // the top bar: supplier 101
            EXPECT_EQ(panel.grd_Fornecedores->focusedRecord(), 0);
            // Enter closes the panel, so a key press reported as unhandled is accepted when the
            // panel has gone.
            EXPECT_TRUE(ui::test::pressKey(Qt::Key_Return, Qt::NoModifier, QString(),
                                           panel.grd_Fornecedores->treeView()) ||
                        !panel.isVisible());
            // A panel left open would keep showModal() from returning and hang the test run, so it
            // is closed after the failure is recorded.
            if (panel.isVisible()) {
                ADD_FAILURE() << "Enter on the row left the panel open";
                panel.close();
            }
        });
        panel.showModal();
    });
    // Returns after the modal panel has closed, so the checks below see the console in its final
    // state.
    console.btnPainel->click();

    EXPECT_EQ(console.rgSituacao->itemIndex(), 0);
    const int supplierField = console.MainTable.fieldByName("CODIGO_FORNECEDOR").index();
    const int idField = console.MainTable.fieldByName("ID_NOTA_ENTRADA_OCORRENCIA").index();
    QList<int> ids;
    for (int row = 0; row < console.MainTable.recordCount(); ++row) {
        EXPECT_EQ(console.MainTable.valueAt(row, supplierField).toInt(), 101);
        ids.append(console.MainTable.valueAt(row, idField).toInt());
    }
    // Tests for containment because the demo data may add pending occurrences of its own for this
    // supplier.
    EXPECT_TRUE(ids.contains(9002)) << "the supplier's pending occurrence of the quarter";

    // The restriction to one supplier must not outlast the visit from the panel.
    console.btnLocaliza->click(); // "Localiza" lists every supplier again
    // One row of a supplier other than 101 is enough to show that the restriction is gone.
    bool otherSupplier = false;
    for (int row = 0; row < console.MainTable.recordCount(); ++row)
        otherSupplier = otherSupplier || console.MainTable.valueAt(row, supplierField).toInt() != 101;
    EXPECT_TRUE(otherSupplier);
}

TEST_F(PanelTest, SaveImageWritesBothChartsAsPng) {
    TF_RConsoleDivergenciasCompras console(connection);
    TF_PainelFornecedores panel(console, QDate(2020, 3, 31));
    // Showing the panel and handling the waiting events lays out the charts, so their size is
    // settled before they are drawn into the image.
    panel.show();
    QApplication::processEvents();
    QTemporaryDir dir;
    // Answers the save dialog with the path chosen below, so no real dialog opens.
    ui::ScopedSaveFileScript dialog;
    dialog->choose(dir.filePath("painel")); // the extension is added
    panel.btnSalvarImagem->click();
    EXPECT_EQ(dialog->requests().size(), 1u);
    QImage saved(dir.filePath("painel.png"), "PNG");
    ASSERT_FALSE(saved.isNull());
    // The image is measured in device pixels: charts of 800 by 400 on a screen with ratio 2 give
    // 1600 by 800. The size of the whole chart area shows that the picture is not limited to one
    // chart.
    EXPECT_EQ(saved.size(), panel.charts->size() * panel.charts->devicePixelRatioF());
    EXPECT_TRUE(script->shown().empty());
}
