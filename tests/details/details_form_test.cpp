/*
 * Tests the details form by reading its queries, grids and widgets directly. Most tests first
 * shape the database rows with the fixture's helpers and only then call loadedDetails(), because
 * the form shows what it read while loading. Two tests instead open the form from the console,
 * where the opening call returns only after the form has closed, so their checks are queued on a
 * timer beforehand. The rest covers the layout after a resize and the index use of the form's
 * statements.
 */
#include "DetailsFixture.h"

#include "details/form/DetailsOpener.h"
#include "details/form/LoadingStatements.h"
#include "details/items/OccurrenceItemStatements.h"
#include "tests/support/db/QueryPlan.h"
#include "ui/DBLabel.h"
#include "ui/GridView.h"

#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using namespace erp;
using namespace erp::details;
using erp::details::test::DetailsTest;
using erp::details::test::StatementCounter;

namespace {

// The ampersand marks the shortcut letter and is part of what text() returns, so the comparisons
// need it.
const QString kResolver = QStringLiteral("&Resolver");
const QString kDesfazer = QStringLiteral("&Desfazer Resolução");

// Lists the material codes in record order. It reads by zero-based row number and leaves the
// current record alone, which the row checks after it rely on.
QList<int> materials(const dataset::Query& items) {
    QList<int> result;
    const int field = items.fieldByName("CODIGO_MATERIAL").index();
    for (int record = 0; record < items.recordCount(); ++record)
        result.append(items.valueAt(record, field).toInt());
    return result;
}

// Both images are brought to one pixel format first, since QImage equality also depends on the
// format and not just on the visible pixels.
bool sameImage(const QIcon& icon, const QPixmap& glyph) {
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32) ==
           glyph.toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST_F(DetailsTest, ResolveButtonModeAndSituationColourFollowTheOccurrence) {
    // In each case, items holds one situation per occurrence item, and resolve is true when the
    // button should offer to resolve rather than undo.
    struct Case {
        const char* what;
        QString situation;
        QStringList items;
        bool resolve;
        QColor situationColour;
    };
    const QColor red(255, 0, 0);
    const QColor blue(0, 0, 255);
    // The button resolves only when the occurrence is P and at least one item is not A. So P with
    // {A, P} resolves, P with no items does not, and A with {N, P} does not either, whatever its
    // items say.
    const Case cases[] = {
        {"pending, every item approved", "P", {"A", "A"}, false, red},
        {"pending without items", "P", {}, false, red},
        {"pending, one item still pending", "P", {"A", "P"}, true, red},
        {"pending, one item awaiting approval", "P", {"N"}, true, red},
        {"awaiting approval", "A", {"N", "P"}, false, red},
        {"resolved", "R", {"A"}, false, blue},
    };
    for (const Case& c : cases) {
        // Has to come before the form is loaded, as the button and colour are set from these rows.
        occurrence(c.situation, c.items);
        const auto form = loadedDetails();
        EXPECT_EQ(form->btnFechar->text(), c.resolve ? kResolver : kDesfazer) << c.what;
        EXPECT_EQ(form->btnFechar->toolTip(),
                  c.resolve ? QStringLiteral("Resolver as Divergências, Gera as Ocorrências e Libera para Aprovação.")
                            : QStringLiteral("Desfaz a resolução das Divergências"))
            << c.what;
        // Glyph 0 belongs to the resolve mode and glyph 1 to the undo mode.
        EXPECT_TRUE(sameImage(form->btnFechar->icon(), form->imgBotaoFechar[c.resolve ? 0 : 1])) << c.what;
        // The colour depends on the situation alone: blue for R, red for P and A.
        EXPECT_EQ(form->DBTextSituacao->palette().color(QPalette::WindowText), c.situationColour) << c.what;
        // This looks at the items only, not at the occurrence's situation. An empty list counts as
        // all approved, while A with {N, P} gives false even though its button is in undo mode.
        EXPECT_EQ(form->TodosItensAprovados(), !c.items.contains("P") && !c.items.contains("N")) << c.what;
    }
    // The two glyphs are drawn and tell the modes apart.
    const auto form = loadedDetails();
    // Without this check, two identical glyphs would let the icon comparisons above pass in either
    // mode.
    EXPECT_FALSE(form->imgBotaoFechar[0].toImage() == form->imgBotaoFechar[1].toImage());
    EXPECT_EQ(form->imgBotaoFechar[0].size(), QSize(16, 16));
}

TEST_F(DetailsTest, TheOrderGridFollowsTheInvoiceGridOneWay) {
    // Invoice: 1003 (on no order item), 1005, 1007; order: 1002, 1005, 1007 twice.
    invoiceItems({{1003, 1}, {1005, 2}, {1007, 3}});
    // The second number is the quantity. Material 1007 has 3 and then 4, so the quantity tells
    // which of its two rows was found.
    orderItems({{1002, 1}, {1005, 2}, {1007, 3}, {1007, 4}});
    const auto form = loadedDetails();
    // Asserted rather than expected, because all the row numbers below rest on this order.
    ASSERT_EQ(materials(form->Q_ItensEntrada), (QList<int>{1003, 1005, 1007}));
    ASSERT_EQ(materials(form->Q_ItensOC), (QList<int>{1002, 1005, 1007, 1007}));
    const int quantity = form->Q_ItensOC.fieldByName("QUANTIDADE").index();

    // Opened on 1003, which no order item has: the order grid stays on its first row.
    EXPECT_EQ(form->Q_ItensOC.recNo(), 1);

    // Focused records count from 0 and recNo from 1, so the order item at index 2 is recNo 3, and
    // valueAt needs recNo - 1.
    form->grd_ItensEntrada->setFocusedRecord(2); // 1007: the first of the two order items
    EXPECT_EQ(form->Q_ItensOC.recNo(), 3);
    EXPECT_EQ(form->Q_ItensOC.valueAt(form->Q_ItensOC.recNo() - 1, quantity).toDouble(), 3.0);
    EXPECT_EQ(form->grd_ItensOC->focusedRecord(), 2);

    form->grd_ItensEntrada->setFocusedRecord(1); // 1005
    EXPECT_EQ(form->Q_ItensOC.recNo(), 2);

    form->grd_ItensOC->setFocusedRecord(3); // moving in the order grid moves nothing else
    EXPECT_EQ(form->Q_ItensEntrada.recNo(), 2);
    // Row 4 is where the order grid was left by hand. A material without a match must not send it
    // back to the first row.
    form->grd_ItensEntrada->setFocusedRecord(0); // 1003 again: the order grid stays put
    EXPECT_EQ(form->Q_ItensOC.recNo(), 4);
    EXPECT_EQ(form->grd_ItensOC->focusedRecord(), 3);
}

TEST_F(DetailsTest, TheHistoryIsReadOnEveryTabChangeOnly) {
    const auto form = loadedDetails();
    EXPECT_FALSE(form->Q_Historico.isActive()); // not read at the load
    // Created after the load, so the load's own statements stay out of the count.
    StatementCounter statements(connection);

    form->pgItensOcorrencias->setCurrentWidget(form->tsHistorico);
    ASSERT_TRUE(form->Q_Historico.isActive());
    const int lines = form->Q_Historico.recordCount();
    EXPECT_EQ(form->grd_ConsultaLog->rowCount(), lines);

    // The 2030 date puts this line ahead of the existing ones when sorted newest first. The insert
    // runs on the counted connection and is therefore one of the four statements expected below.
    exec(QStringLiteral("INSERT INTO VELDO_MAT.NOTA_ENTRADA_OCORR_LOG (ID_NOTA_ENTRADA_OCORR_LOG, SEQUENCIAL_NOTA_ENTRADA,"
                        " ID_NOTA_ENTRADA_OCORRENCIA, DATA, USUARIO, NOME_TERMINAL, DESCRICAO)"
                        " VALUES (9001, %1, %2, '2030-01-01 08:00:00', 'COMPRADOR', 'PC', 'Linha nova.')")
             .arg(kInvoice)
             .arg(kOccurrence));
    form->pgItensOcorrencias->setCurrentWidget(form->tsItensOcorrencia); // going back reads it too
    form->pgItensOcorrencias->setCurrentWidget(form->tsHistorico);
    EXPECT_EQ(form->Q_Historico.recordCount(), lines + 1);
    EXPECT_EQ(form->Q_Historico.fieldByName("DESCRICAO").asString(), "Linha nova."); // newest first
    EXPECT_EQ(statements.count(), 1 + 1 + 2); // a read, the insert, two reads

    // A reload goes back to the first tabs without reading the history again.
    StatementCounter reload(connection);
    // The history tab is showing at this point, so going back to the first tab is itself a tab
    // change. The loop below checks that this particular change does not trigger the read that a
    // user's change does.
    form->CarregaDetalhe();
    EXPECT_EQ(form->pgItensOcorrencias->currentIndex(), 0);
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    for (const QString& statement : reload.statements())
        EXPECT_FALSE(statement.contains("NOTA_ENTRADA_OCORR_LOG", Qt::CaseInsensitive)) << statement.toStdString();
}

TEST_F(DetailsTest, AnInvoiceOfNoOrderShowsAnEmptyOrderGridAndEverythingElse) {
    // Removes the link between invoice and orders, which leaves the order grid's query with no
    // rows.
    exec(QStringLiteral("DELETE FROM VELDO_MAT.ORDEM_COMPRA_ENTREGUE WHERE SEQUENCIAL_NOTA_ENTRADA = %1").arg(kInvoice));
    invoiceItems({{1003, 1}, {1005, 2}});
    const auto form = loadedDetails();
    // Active with no rows shows that the query did run and found nothing, as opposed to not having
    // been opened.
    EXPECT_TRUE(form->Q_ItensOC.isActive());
    EXPECT_EQ(form->grd_ItensOC->rowCount(), 0);
    EXPECT_EQ(form->grd_ItensEntrada->rowCount(), 2);
    // The header blocks show the console's row, order side included.
    const auto text = [&](const char* name) { return form->findChild<ui::DBLabel*>(name)->text(); };
    EXPECT_EQ(text("DBTextANO_NUMERO_OC"), "2026/101");
    EXPECT_EQ(text("DBTextDOCUMENTO"), "45872");
    EXPECT_FALSE(text("DBTextValorTotalNE").isEmpty());
    EXPECT_EQ(text("DBTextIdOcorrencia"), QString::number(kOccurrence));
}

TEST_F(DetailsTest, ANullKeyReadsAsZeroAndEmptyResultsSayNothing) {
    console->MainTable.edit(); // the row in memory only: nothing is written
    // Both keys become null, so the form has to bind 0 for them. No row matches 0, and the grids
    // come up empty instead of the load failing.
    console->MainTable.fieldByName("SEQUENCIAL_NOTA_ENTRADA").setValue(QVariant());
    console->MainTable.fieldByName("ID_NOTA_ENTRADA_OCORRENCIA").setValue(QVariant());
    const auto form = loadedDetails();
    EXPECT_EQ(form->Q_ItensOC.paramByName("SEQUENCIAL_NOTA_ENTRADA").value.toDouble(), 0.0);
    EXPECT_EQ(form->Q_ItensOcorencias.paramByName("ID_NOTA_ENTRADA_OCORRENCIA").value.toDouble(), 0.0);
    EXPECT_EQ(form->grd_ItensOC->rowCount(), 0);
    EXPECT_EQ(form->grd_ItensEntrada->rowCount(), 0);
    EXPECT_EQ(form->btnFechar->text(), kDesfazer); // no items: nothing left to approve
    // Drops the edited values, leaving the console's row as it was read.
    console->MainTable.cancel();
}

TEST_F(DetailsTest, ADatabaseErrorEndsTheLoadAtItsStepAndTheFormStaysUsable) {
    console::TF_RConsoleDivergenciasCompras::setDetailsOpener(&details::openDetails);
    // Makes the occurrence items the step that fails. The invoice items are loaded before it,
    // which the checks in the timer use to see how far the load got.
    exec("DROP TABLE VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM");
    // Announced before the click, since the error is raised while the click is still running.
    script->expectError();
    bool closedByUser = false;
    // The click below does not return until the form is closed, so this is queued first and runs
    // from the event loop inside that call. A failed ASSERT leaves only the lambda; closedByUser,
    // set last, shows that it ran to the end.
    QTimer::singleShot(0, [&] {
        TF_RConsoleDivergenciasComprasDetalhe* form = F_RConsoleDivergenciasComprasDetalhe;
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        // The items before the failing step are there; the steps after it did not run.
        EXPECT_GT(form->grd_ItensEntrada->rowCount(), 0);
        EXPECT_FALSE(form->Q_ItensOcorencias.isActive());
        form->pgItensOcorrencias->setCurrentWidget(form->tsHistorico); // still works
        EXPECT_TRUE(form->Q_Historico.isActive());
        form->btnSair->click();
        closedByUser = true;
    });
    console->btnDetalhe->click();
    EXPECT_TRUE(closedByUser);
    // value(0) gives an empty string when no message was shown, so that case fails the check
    // instead of reading past the end.
    EXPECT_TRUE(script->shownTexts().value(0).contains("NOTA_ENTRADA_OCORR_ITEM", Qt::CaseInsensitive))
        << script->shownTexts().join('\n').toStdString();
    // Deletion of the closed form is deferred, so its event is delivered by hand before the global
    // pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(F_RConsoleDivergenciasComprasDetalhe, nullptr);
}

TEST_F(DetailsTest, TheConsoleOpensTheDetailsOfItsOwnRowAndReloadsAfterwards) {
    console::TF_RConsoleDivergenciasCompras::setDetailsOpener(&details::openDetails);
    // A second console, opened later, on another occurrence: each details form works on the
    // row of the console it was opened from.
    console::TF_RConsoleDivergenciasCompras other(connection);
    ASSERT_TRUE(other.MainTable.locate("ID_NOTA_ENTRADA_OCORRENCIA", 6.0));
    // The global now points at the console on occurrence 6 while the details are opened from the
    // one on occurrence 1. A form that took its row from the global would show 6.
    console::F_RConsoleDivergenciasCompras = &other;

    // Changes the stored row after the console has listed it, so the list still holds the old
    // situation when the form opens.
    exec("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORRENCIA SET SITUACAO = 'R' WHERE ID_NOTA_ENTRADA_OCORRENCIA = 1");
    QString shownId;
    QString caption;
    bool modal = false;
    bool maximized = false;
    // The values are copied out here because the form has been closed by the time they are
    // compared.
    QTimer::singleShot(0, [&] {
        TF_RConsoleDivergenciasComprasDetalhe* form = F_RConsoleDivergenciasComprasDetalhe;
        ASSERT_NE(form, nullptr);
        shownId = form->findChild<ui::DBLabel*>("DBTextIdOcorrencia")->text();
        caption = form->windowTitle();
        modal = form->isModal();
        maximized = form->isMaximized();
        // Re-read before showing: the stored situation, not the listed one.
        EXPECT_EQ(form->DBTextSituacao->text(), "Resolvida");
        form->close();
    });
    console->view_OcorrenciasDblClick();
    EXPECT_EQ(shownId, "1");
    EXPECT_EQ(caption, "Detalhes Console Divergências Compras Suprimentos");
    EXPECT_TRUE(modal);
    EXPECT_TRUE(maximized);
    // After a normal end the list is read again: the resolved occurrence has left it.
    EXPECT_FALSE(console->MainTable.locate("ID_NOTA_ENTRADA_OCORRENCIA", 1.0));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(F_RConsoleDivergenciasComprasDetalhe, nullptr); // released once closed
    // The second console is a local of this test, so the global is cleared before that object goes
    // away.
    console::F_RConsoleDivergenciasCompras = nullptr;
}

TEST_F(DetailsTest, ResizingSplitsTheUpperAreaInHalvesAndFitsTheItemBands) {
    TF_RConsoleDivergenciasComprasDetalhe form(console->MainTable, console->dsMainTable);
    // Takes the form out of any maximized state, in which it would not keep the size given next.
    form.setWindowState(Qt::WindowNoState);
    form.resize(1200, 700); // a resize that arrives before anything is laid out
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.grd_ItensOC->bandWidth(0), form.grd_ItensOC->width() - 30);
    EXPECT_EQ(form.grd_ItensEntrada->bandWidth(0), form.grd_ItensEntrada->width() - 30);
    // The odd width exercises the rounding: the half is an integer division, so an upper panel
    // 1301 wide would need an order panel of 650.
    for (const QSize size : {QSize(1000, 700), QSize(1301, 760)}) {
        form.setWindowState(Qt::WindowNoState);
        form.resize(size);
        // Lets the resize and the layout take effect before the widths are read.
        QApplication::processEvents();
        EXPECT_EQ(form.pnlOrdemCompra->width(), form.pnlTop->width() / 2) << size.width();
        EXPECT_EQ(form.grd_ItensOC->bandWidth(0), form.grd_ItensOC->width() - 30) << size.width();
        EXPECT_EQ(form.grd_ItensEntrada->bandWidth(0), form.grd_ItensEntrada->width() - 30) << size.width();
        form.SplitterHorizontal->setSizes({200, 800}); // the user may move the splitter; the next resize puts it back
    }
    form.close();
}

TEST_F(DetailsTest, TheFormsStatementsReachEveryTableThroughAnIndex) {
    // Shared by the three statements that are keyed by invoice; the occurrence items take the
    // occurrence's id instead. An empty list from fullScans means that no table is read in full.
    const std::vector<std::pair<QString, QVariant>> invoice{{"sequencial_nota_entrada", 1001.0}};
    EXPECT_EQ(erp::test::fullScans(connection, itensOCSql(), invoice), QStringList());
    EXPECT_EQ(erp::test::fullScans(connection, itensEntradaSql(), invoice), QStringList());
    EXPECT_EQ(erp::test::fullScans(connection, historicoSql(), invoice), QStringList());
    EXPECT_EQ(erp::test::fullScans(connection, itensOcorrenciasSql(), {{"id_nota_entrada_ocorrencia", 1.0}}),
              QStringList());
}
