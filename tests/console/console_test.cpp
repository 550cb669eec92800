/*
 * Drives the purchase divergence console against the demo database: its list, its write-back, the
 * details button, the clock check, keyboard use and column widths. Tests either build the form
 * directly or go through Ex_F_RConsoleDivergenciasCompras, which keeps the open form in the global
 * F_RConsoleDivergenciasCompras and does not return from a modal call until the form is done.
 * Whatever must happen during a modal call is therefore queued before it. Messages go to a script
 * that is told what to expect in advance. The details opener and the local clock are static hooks
 * that outlive a form, so they are reset after use.
 */
#include "connection/SharedQueries.h"
#include "console/ConsoleStatements.h"
#include "console/RConsoleDivergenciasCompras.h"
#include "dataset/Errors.h"
#include "erpdb/Security.h"
#include "erpdb/data/DemoData.h"
#include "tests/support/db/QueryPlan.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/DBLookupComboBox.h"
#include "ui/GridView.h"
#include "ui/MessageService.h"
#include "ui/RadioGroup.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace erp;
using namespace erp::console;
using erp::test::TestDatabase;

namespace {

// A console over the demo database (see the cast in the demo data): company 1 pending lists
// occurrences 1, 2, 5, 6, 7, 8, 11.
class ConsoleTest : public ::testing::Test {
protected:
    // The connection is declared after the database and so is closed before the database goes
    // away.
    TestDatabase db;
    dataset::Connection connection;
    ui::ScopedMessageScript script;

    void SetUp() override {
        db.connect(connection);
        setCompany(1);
    }
    // The clock functions refer to local variables of a test and must not stay behind for the next
    // one.
    void TearDown() override { TF_RConsoleDivergenciasCompras::setLocalClock(nullptr); }

    // Sets the company of the session, which a new console takes as its starting choice.
    void setCompany(double company) {
        dataset::Query query(connection);
        query.setSql("BEGIN VELDO.PKG_VELDO.SET_EMPRESA(:empresa); END;");
        query.paramByName("empresa").setAsFloat(company);
        query.execSQL();
    }

    // Keeps the order of the list, so a comparison checks the sorting as well as the rows.
    static QList<int> ids(const dataset::Query& table) {
        QList<int> result;
        const int field = table.fieldByName("ID_NOTA_ENTRADA_OCORRENCIA").index();
        for (int row = 0; row < table.recordCount(); ++row)
            result.append(table.valueAt(row, field).toInt());
        return result;
    }

    // Asks the database through a query of its own, so the result shows what was really written
    // and not what the console holds in memory. Dates come back as text, day first.
    QString stored(const QString& column, int id) {
        dataset::Query check(connection);
        check.setSql("SELECT " + column + " FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA WHERE ID_NOTA_ENTRADA_OCORRENCIA = " +
                     QString::number(id));
        check.open();
        return check.field(0).asString();
    }
};

} // namespace

TEST_F(ConsoleTest, ListsByCompanyAndSituationWithTheInvoiceRule) {
    TF_RConsoleDivergenciasCompras console(connection);
    // The form has already read its list when the constructor returns.
    EXPECT_EQ(ids(console.MainTable), (QList<int>{1, 2, 5, 6, 7, 8, 11}));
    EXPECT_EQ(console.ComboEmpresa->keyValue().toInt(), 1);
    EXPECT_EQ(console.ComboEmpresa->currentText().left(5), "( 01)");

    // A change of situation lists at once, unlike a change of company, which waits for the button.
    console.rgSituacao->setItemIndex(1); // awaiting approval: only while the invoice is "O"
    EXPECT_EQ(ids(console.MainTable), (QList<int>{3}));
    console.rgSituacao->setItemIndex(2); // resolved: whatever the invoice
    EXPECT_EQ(ids(console.MainTable), (QList<int>{4, 10}));

    // Choosing another company changes nothing until "Localiza".
    console.ComboEmpresa->setKeyValue(2);
    EXPECT_EQ(ids(console.MainTable), (QList<int>{4, 10}));
    console.btnLocaliza->click();
    EXPECT_EQ(ids(console.MainTable), (QList<int>{22}));
    // The company confirmed by the button stays in force for later changes of situation.
    console.rgSituacao->setItemIndex(1);
    EXPECT_EQ(ids(console.MainTable), (QList<int>{21})); // two access-key rows, still one list row
    EXPECT_TRUE(script->failures().isEmpty());
}

TEST_F(ConsoleTest, AnOrderApprovedTwiceListsItsOccurrenceOnceWithTheLatestApproval) {
    // Order 2026/102 (occurrence 2) was approved at levels 1 and 2; a third row at level 2,
    // later still, and one without a level join the demo's two.
    db.exec("INSERT INTO VELDO_MAT.APROVACAO_ORDEM_COMPRA VALUES (90, 2026, 102, 2, 'ANA.PRADO', '2026-10-25 08:00:00')");
    // This row has the latest date, 30 October, but no level. The level counts before the date, so
    // the level 2 approval of 25 October is the one shown.
    db.exec("INSERT INTO VELDO_MAT.APROVACAO_ORDEM_COMPRA VALUES (91, 2026, 102, NULL, 'SEM.NIVEL', '2026-10-30 08:00:00')");
    TF_RConsoleDivergenciasCompras console(connection);
    EXPECT_EQ(ids(console.MainTable), (QList<int>{1, 2, 5, 6, 7, 8, 11}));
    // Without this row the checks below would read some other occurrence.
    ASSERT_TRUE(console.MainTable.locate("ID_NOTA_ENTRADA_OCORRENCIA", 2.0));
    EXPECT_EQ(console.MainTable.fieldByName("USUARIO_APROVADO_OC").asString(), "ANA.PRADO");
    EXPECT_EQ(console.MainTable.fieldByName("DATA_APROVADO_OC").asDateTime().date(), QDate(2026, 10, 25));
    console.MainTable.refreshRecord(); // the re-read by key finds the same single row
    EXPECT_EQ(console.MainTable.fieldByName("USUARIO_APROVADO_OC").asString(), "ANA.PRADO");
}

TEST_F(ConsoleTest, ACompanyNotListedFallsBackToTheFirstCompany) {
    // COMPRADOR may use company 4, which has no sales parameters and so is not listed.
    const QList<int> companies{1, 2, 4};
    // The companies are granted before the session switches to 4, since a company the user may not
    // use is refused.
    erpdb::setUserPassword(db.folder(), erpdb::kDemoUser, TestDatabase::kPassword, &companies);
    setCompany(4);
    TF_RConsoleDivergenciasCompras console(connection);
    EXPECT_EQ(console.ComboEmpresa->keyValue().toInt(), 1);
    // The fall-back has to reach the query as well as the combo box, or the list would not belong
    // to the company on display.
    EXPECT_EQ(console.MainTable.paramByName("codigo_empresa").value.toInt(), 1);
    EXPECT_EQ(console.MainTable.recordCount(), 7);
}

TEST_F(ConsoleTest, WritesBackOnlyTheOccurrenceColumnsByItsKey) {
    TF_RConsoleDivergenciasCompras console(connection);
    console.MainTable.locate("ID_NOTA_ENTRADA_OCORRENCIA", 5.0);
    // Kept to show at the end that posting an occurrence leaves its invoice as it was.
    const QString invoiceSituation = console.MainTable.fieldByName("SITUACAO_NE").asString();
    console.MainTable.edit();
    console.MainTable.fieldByName("SITUACAO").setValue("R");
    console.MainTable.fieldByName("USUARIO_FECHAMENTO").setValue("COMPRADOR");
    console.MainTable.fieldByName("DATA_FECHAMENTO").setValue(QDateTime(QDate(2026, 12, 1), QTime(10, 0)));
    console.MainTable.fieldByName("DESCRICAO_SITUACAO").setValue("Outra"); // never written
    console.MainTable.post();
    // Nothing stays pending, because post sends the change to the database by itself.
    EXPECT_FALSE(console.MainTable.updatesPending());
    EXPECT_EQ(stored("SITUACAO", 5), "R");
    EXPECT_EQ(stored("USUARIO_FECHAMENTO", 5), "COMPRADOR");
    EXPECT_EQ(stored("DATA_FECHAMENTO", 5), "01/12/2026 10:00:00");

    // The re-read by key finds the row although it left the pending list.
    console.MainTable.refreshRecord();
    // The description follows the stored situation "R", so the re-read replaces the "Outra" typed
    // above.
    EXPECT_EQ(console.MainTable.fieldByName("DESCRICAO_SITUACAO").asString(), "Resolvida");
    EXPECT_EQ(console.MainTable.fieldByName("SITUACAO_NE").asString(), invoiceSituation);
}

TEST_F(ConsoleTest, ARefusedWriteIsAnErrorAndStaysPending) {
    TF_RConsoleDivergenciasCompras console(connection);
    console.MainTable.locate("ID_NOTA_ENTRADA_OCORRENCIA", 6.0);
    // Items refer to their occurrence, so they are deleted first. The console still holds row 6 in
    // memory, and its update then finds nothing to change.
    db.exec("DELETE FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM WHERE ID_NOTA_ENTRADA_OCORRENCIA = 6");
    db.exec("DELETE FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA WHERE ID_NOTA_ENTRADA_OCORRENCIA = 6");
    console.MainTable.edit();
    console.MainTable.fieldByName("SITUACAO").setValue("R");
    EXPECT_THROW(console.MainTable.post(), dataset::DatabaseError);
    // The edit is kept after the error and not dropped.
    EXPECT_TRUE(console.MainTable.updatesPending());
}

TEST_F(ConsoleTest, DetailsReReadTheRowAndAVanishedRowStopsWithItsError) {
    TF_RConsoleDivergenciasCompras console(connection);
    int opened = 0;
    // Takes the place of the details window and checks that it is handed the console's own query
    // and data source, not copies.
    TF_RConsoleDivergenciasCompras::setDetailsOpener([&](dataset::Query& from, dataset::DataSource* row) {
        EXPECT_EQ(&from, &console.MainTable);
        EXPECT_EQ(row, console.dsMainTable);
        ++opened;
    });
    console.MainTable.locate("ID_NOTA_ENTRADA_OCORRENCIA", 7.0);
    // Changed behind the console's back: the list still shows row 7 as pending. Details open all
    // the same, because the row is re-read by its key and not by its situation.
    db.exec("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORRENCIA SET SITUACAO = 'R' WHERE ID_NOTA_ENTRADA_OCORRENCIA = 7");
    console.btnDetalhe->click();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(ids(console.MainTable).contains(7)); // the list was read again afterwards

    console.MainTable.locate("ID_NOTA_ENTRADA_OCORRENCIA", 8.0);
    db.exec("DELETE FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA WHERE ID_NOTA_ENTRADA_OCORRENCIA = 8");
    // Announced before the click, because the message appears while the click is being handled.
    script->expectError();
    console.btnDetalhe->click();
    // The count is unchanged: the failed re-read stopped the click before the opener was called.
    EXPECT_EQ(opened, 1);
    // Zero means that the expected error was really shown.
    EXPECT_EQ(script->pending(), 0);

    // With every pending occurrence resolved, the pending list is empty.
    db.exec("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORRENCIA SET SITUACAO = 'R' WHERE SITUACAO = 'P'");
    console.btnLocaliza->click();
    ASSERT_EQ(console.MainTable.recordCount(), 0);
    console.btnDetalhe->click(); // an empty list opens nothing and says nothing
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(script->failures().isEmpty());
    // The opener refers to local variables of this test, so it is removed before they go.
    TF_RConsoleDivergenciasCompras::setDetailsOpener(nullptr);
}

TEST_F(ConsoleTest, ClockCheckThresholdsInModalModeOnly) {
    const QDateTime server = connection::GetDataHoraServidor(connection);
    struct Case {
        // Positive when the local clock is ahead. The limit is three hours, 10800 seconds, in
        // either direction: 10795 stays silent and 10805 warns.
        qint64 localMinusServerSecs;
        bool warns;
    };
    // The server's clock is read a moment before the local one, so the limits are probed a
    // few seconds inside and outside.
    const Case cases[]{{0, false}, {3 * 3600 - 5, false}, {-(3 * 3600 - 5), false}, {3 * 3600 + 5, true},
                       {-(3 * 3600 + 5), true}};
    for (const Case& c : cases) {
        // Worked out from the current time at each call, so the difference stays the same however
        // long the form takes to open.
        TF_RConsoleDivergenciasCompras::setLocalClock([&] { return QDateTime::currentDateTime().addSecs(c.localMinusServerSecs); });
        // Nothing in this branch closes a form, so the modal call has to return on its own once
        // the warning has been answered.
        if (c.warns)
            script->expectWarning("Data/hora do servidor é muito diferente do computador local.");
        else
            QTimer::singleShot(0, [] {
                // Without a warning the form stays open and the call would not return. The timer
                // fires inside its event loop and closes it.
                if (F_RConsoleDivergenciasCompras)
                    F_RConsoleDivergenciasCompras->close();
            });
        Ex_F_RConsoleDivergenciasCompras(connection, true);
        EXPECT_EQ(F_RConsoleDivergenciasCompras, nullptr) << c.localMinusServerSecs;
        EXPECT_EQ(script->pending(), 0) << c.localMinusServerSecs;
    }
    // Modeless: never a warning, whatever the clocks.
    TF_RConsoleDivergenciasCompras::setLocalClock([&] { return server.addDays(2); });
    // Two days is far beyond the limit, so a clock check made here would show a warning nobody
    // announced, and the script would report it as a failure.
    Ex_F_RConsoleDivergenciasCompras(connection, false);
    ASSERT_NE(F_RConsoleDivergenciasCompras, nullptr);
    EXPECT_TRUE(F_RConsoleDivergenciasCompras->isVisible());
    F_RConsoleDivergenciasCompras->close();
    // A closed form is deleted later, by the event loop. No loop takes over inside a test body, so
    // the deletion is delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(F_RConsoleDivergenciasCompras, nullptr);
    EXPECT_TRUE(script->failures().isEmpty()) << script->failures().join("\n").toStdString();
}

TEST_F(ConsoleTest, ADatabaseErrorWhileCreatingReachesTheCaller) {
    // Creating the form reads this table, so the error arises before there is anything to show.
    db.changeStructure("DROP TABLE IF EXISTS VELDO_VEN.PARAMETROS");
    EXPECT_THROW(Ex_F_RConsoleDivergenciasCompras(connection, true), dataset::DatabaseError);
    // The global must not be left pointing at a form that was never finished.
    EXPECT_EQ(F_RConsoleDivergenciasCompras, nullptr);
}

TEST_F(ConsoleTest, TheListReachesEveryTableThroughAnIndex) {
    // fullScans gives the tables a statement would read from end to end, so an empty list is the
    // goal. The list and the re-read of one row are separate statements and are checked
    // separately.
    EXPECT_EQ(erp::test::fullScans(connection, mainTableSql(), {{"codigo_empresa", 1.0}, {"situacao", "P"}}),
              QStringList());
    EXPECT_EQ(erp::test::fullScans(connection, mainTableFetchRowSql(), {{"ID_NOTA_ENTRADA_OCORRENCIA", 1.0}}),
              QStringList());
}

TEST_F(ConsoleTest, EnterOutsideTheGridMovesToTheNextControl) {
    TF_RConsoleDivergenciasCompras console(connection);
    console.show();
    // Focus is given only within an active window, and the events have to run before it can be
    // relied on.
    QApplication::setActiveWindow(&console);
    console.ComboEmpresa->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), console.ComboEmpresa);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Delivered straight to the combo box and handled before the next line, so no waiting is
    // needed.
    QApplication::sendEvent(console.ComboEmpresa, &enter);
    EXPECT_NE(QApplication::focusWidget(), console.ComboEmpresa);
    // The focus must move to another control of the form, not vanish or leave it.
    EXPECT_TRUE(QApplication::focusWidget() && console.isAncestorOf(QApplication::focusWidget()));
}

TEST_F(ConsoleTest, EveryAcceleratorReachesItsControlAndAltSCloses) {
    int detailsOpened = 0;
    TF_RConsoleDivergenciasCompras::setDetailsOpener(
        [&](dataset::Query&, dataset::DataSource*) { ++detailsOpened; });
    // Queued before the modal call at the end of the test, which blocks. The whole script below
    // runs inside the event loop of that call.
    QTimer::singleShot(0, [&] {
        TF_RConsoleDivergenciasCompras* console = F_RConsoleDivergenciasCompras;
        ASSERT_NE(console, nullptr);
        QApplication::setActiveWindow(console);
        QApplication::processEvents();
        EXPECT_EQ(ui::test::clashingAccelerators(*console), QStringList());
        // Keys go to the window and not to a control, so each accelerator has to find its own
        // target.
        QWindow* window = console->windowHandle();
        // A button's accelerator clicks it the way a user sees it pressed: a moment later. The
        // wait is for the click's effect, however long the machine takes to deliver it.
        auto click = [&](Qt::Key key, const std::function<bool()>& done) {
            QTest::keyClick(window, key, Qt::AltModifier);
            // Returns as soon as the effect is there and gives up after ten seconds.
            EXPECT_TRUE(QTest::qWaitFor(done, 10000)) << char(key);
        };
        // A child counts too: in the radio group the focus sits on one of its buttons.
        auto focusIn = [](const QWidget* control) {
            const QWidget* focus = QApplication::focusWidget();
            return focus && (focus == control || control->isAncestorOf(focus));
        };

        QTest::keyClick(window, Qt::Key_T, Qt::AltModifier); // "Si&tuação": the radio group
        EXPECT_TRUE(focusIn(console->rgSituacao));
        // The arrow key moves from item 0 to item 1, so the list changes without the button.
        QTest::keyClick(window, Qt::Key_Right); // the next situation, listed at once
        EXPECT_EQ(console->rgSituacao->itemIndex(), 1);
        EXPECT_EQ(ids(console->MainTable), (QList<int>{3}));

        QTest::keyClick(window, Qt::Key_E, Qt::AltModifier); // "&Empresa": the company list
        EXPECT_TRUE(focusIn(console->ComboEmpresa));

        // Moves occurrence 5 into the situation on display. The list holds only 3 until it is read
        // again, so seeing 3 and 5 proves that the accelerator did its work.
        db.exec("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORRENCIA SET SITUACAO = 'A' WHERE ID_NOTA_ENTRADA_OCORRENCIA = 5");
        // "&Localiza": read the list again
        click(Qt::Key_L, [&] { return ids(console->MainTable) == QList<int>{3, 5}; });

        click(Qt::Key_D, [&] { return detailsOpened == 1; }); // "&Detalhes"

        click(Qt::Key_S, [&] { return !console->isVisible(); }); // "&Sair"
        // Closing the form here lets the modal call return; otherwise one failed accelerator would
        // hang the whole run.
        if (console->isVisible()) {
            ADD_FAILURE() << "Alt+S left the console open";
            console->close();
        }
    });
    // Returns only after the queued script has closed the form.
    Ex_F_RConsoleDivergenciasCompras(connection, true);
    EXPECT_EQ(F_RConsoleDivergenciasCompras, nullptr);
    TF_RConsoleDivergenciasCompras::setDetailsOpener(nullptr);
    EXPECT_TRUE(script->failures().isEmpty()) << script->failures().join("\n").toStdString();
}

TEST_F(ConsoleTest, BandsKeepTheirWidthsAndEveryCaptionFitsItsColumn) {
    TF_RConsoleDivergenciasCompras console(connection);
    console.show();
    QApplication::processEvents();
    ui::GridView* grid = console.grd_Ocorrencias;
    // The first band holds four hidden columns: hiding them is no resize of the band.
    EXPECT_EQ(grid->bandWidth(0), 120);
    EXPECT_EQ(grid->bandWidth(1), 656);
    EXPECT_EQ(grid->bandWidth(2), 316);
    // The designed fonts have stand-ins as wide as they are, so no caption is cut.
    const QFontMetrics metrics(grid->header()->font());
    for (int c = 0; c < grid->columnCount(); ++c) {
        // Hidden columns report a width of 0, and their captions are not on display.
        if (grid->columnWidth(c) == 0)
            continue; // hidden
        const QString caption = grid->column(c).caption;
        // Six pixels are kept free of text, so a column 100 pixels wide may hold a caption of at
        // most 94.
        EXPECT_LE(metrics.horizontalAdvance(caption), grid->columnWidth(c) - 6)
            << caption.toStdString() << " in " << grid->columnWidth(c) << " pixels, font "
            << QFontInfo(grid->header()->font()).family().toStdString();
    }
}
