/*
 * Renders the details form's grids off their viewports and compares single background pixels with
 * the divergence colour, so a highlight counts only when it was really painted. The grid tests
 * share a form built over one fixed set of invoice and order items, while the label test reloads
 * its form after each change to the database. Tooltips are checked beside the colours, because a
 * marked cell or label must also explain itself. The last test needs no database: it runs the
 * occurrence grid's drawing handler on a small in-memory table.
 */
#include "DetailsFixture.h"

#include "ui/Colors.h"
#include "ui/DBLabel.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/GridView.h"

#include <QHelpEvent>
#include <QImage>
#include <QToolTip>
#include <QPalette>

using namespace erp;
using namespace erp::details;
using erp::details::test::DetailsTest;
using erp::details::test::StatementCounter;

namespace {

// Compared with EXPECT_EQ, so the painted pixel must match exactly, with no blending.
const QColor kDivergent = ui::colorFromBgr(ui::kDivergenceBgr);

// The background of a cell as painted: a pixel inside its rectangle, clear of the text.
QColor background(ui::GridView* grid, const QImage& shot, int record, const QString& column) {
    // The rectangle is in viewport coordinates and is used directly as image coordinates, so the
    // shot must come from the same grid's viewport and the cell must be scrolled into view.
    const QRect rect = grid->cellRect(record, grid->findColumn(column));
    return shot.pixelColor(rect.left() + 1, rect.top() + 2);
}

// Scans the items in order and returns the first record with this material, or -1 when there is
// none. The tests use the result as the grid's record number too.
int recordOf(const dataset::Query& items, int material) {
    const int field = items.fieldByName("CODIGO_MATERIAL").index();
    for (int record = 0; record < items.recordCount(); ++record)
        if (items.valueAt(record, field).toInt() == material)
            return record;
    return -1;
}

} // namespace

// Invoice: 1003 (on no order item) and 1005 at 12 units; order: 1005 at 10 units and 1007 (on
// no invoice item). Everything else agrees.
class HighlightTest : public DetailsTest {
protected:
    // Built on the console's table and data source, so it must be gone before the base fixture is
    // torn down.
    std::unique_ptr<TF_RConsoleDivergenciasComprasDetalhe> form;

    void SetUp() override {
        DetailsTest::SetUp();
        invoiceItems({{1003, 10}, {1005, 12}});
        orderItems({{1005, 10}, {1007, 5}});
        form =
            std::make_unique<TF_RConsoleDivergenciasComprasDetalhe>(console->MainTable, console->dsMainTable);
        // Leaves any maximized state first, so the fixed size below takes effect and the cells lie
        // at the same places on each run.
        form->setWindowState(Qt::WindowNoState);
        form->resize(1300, 760);
        form->show(); // loads
        // Lets the pending layout and paint events run before a test measures cells or takes a
        // shot.
        QApplication::processEvents();
    }
    void TearDown() override {
        // Comes before the base TearDown because the form still refers to the console's table.
        form.reset();
        DetailsTest::TearDown();
    }

    // Grabs the viewport rather than the whole grid, so the header and frame do not shift the
    // picture against cellRect().
    QImage shot(ui::GridView* grid) { return grid->viewport()->grab().toImage(); }
};

TEST_F(HighlightTest, DivergentCellsAndRowsWithoutCounterpartAreLightRed) {
    ui::GridView* invoice = form->grd_ItensEntrada;
    ui::GridView* order = form->grd_ItensOC;
    const QImage invoiceShot = shot(invoice);
    const QImage orderShot = shot(order);
    // Materials 1003 and 1007 each stand on one side only, while 1005 gives a record on both
    // sides.
    const int alone = recordOf(form->Q_ItensEntrada, 1003);
    const int invoiced = recordOf(form->Q_ItensEntrada, 1005);
    const int ordered = recordOf(form->Q_ItensOC, 1005);
    const int notInvoiced = recordOf(form->Q_ItensOC, 1007);

    // A row without a counterpart is marked across its whole width, even in columns that would
    // agree on a matched row.
    for (int column = 0; column < invoice->columnCount(); ++column)
        EXPECT_EQ(background(invoice, invoiceShot, alone, invoice->column(column).name), kDivergent)
            << invoice->column(column).name.toStdString();
    // Hidden order columns are skipped, as they have no painted cell to sample.
    for (int column = 0; column < order->columnCount(); ++column) {
        if (order->column(column).visible) {
            EXPECT_EQ(background(order, orderShot, notInvoiced, order->column(column).name), kDivergent)
                << order->column(column).name.toStdString();
        }
    }

    // The same material on both sides: the quantity and the total differ, and are marked on both.
    EXPECT_EQ(background(invoice, invoiceShot, invoiced, "view_ItensEntradaQUANTIDADE_CONVERSAO"), kDivergent);
    // The unit price agrees, so the totals differ only through 12 units against 10.
    EXPECT_EQ(background(invoice, invoiceShot, invoiced, "view_ItensEntradaVALOR_TOTAL"), kDivergent);
    EXPECT_EQ(background(order, orderShot, ordered, "view_ItensOCQUANTIDADE"), kDivergent);
    EXPECT_EQ(background(order, orderShot, ordered, "view_ItensOCVALOR_TOTAL"), kDivergent);
    // These cells guard against marking a matched row as a whole when only some of its values
    // differ.
    for (const char* agrees : {"view_ItensEntradaCODIGO_MATERIAL", "view_ItensEntradaNOME_MATERIAL",
                               "view_ItensEntradaVALOR_UNITARIO_ITEM", "view_ItensEntradaFRETE"})
        EXPECT_NE(background(invoice, invoiceShot, invoiced, agrees), kDivergent) << agrees;
    EXPECT_NE(background(order, orderShot, ordered, "view_ItensOCCODIGO_MATERIAL"), kDivergent);
}

TEST_F(HighlightTest, EveryHighlightedCellExplainsItselfAndNoOtherDoes) {
    const int invoiced = recordOf(form->Q_ItensEntrada, 1005);
    const int alone = recordOf(form->Q_ItensEntrada, 1003);
    // Asks the form directly for a cell's explanation; empty text means the cell has nothing to
    // explain.
    const auto tip = [&](int record, const char* column) {
        return form->explicacaoCelula(ItemSide::Invoice, record, form->grd_ItensEntrada->findColumn(column));
    };
    const QString quantity = tip(invoiced, "view_ItensEntradaQUANTIDADE_CONVERSAO");
    // The text must name both quantities, 12 from the invoice and 10 from the order.
    EXPECT_TRUE(quantity.contains("12")) << quantity.toStdString();
    EXPECT_TRUE(quantity.contains("10")) << quantity.toStdString();
    EXPECT_TRUE(tip(invoiced, "view_ItensEntradaCODIGO_MATERIAL").isEmpty());
    EXPECT_TRUE(tip(invoiced, "view_ItensEntradaVALOR_UNITARIO_ITEM").isEmpty());
    // The material cell is silent on the matched row but explains itself here, since the whole row
    // is marked.
    EXPECT_FALSE(tip(alone, "view_ItensEntradaCODIGO_MATERIAL").isEmpty());

    // What a person hovering the cell gets.
    ui::GridView* grid = form->grd_ItensEntrada;
    const QRect cell = grid->cellRect(invoiced, grid->findColumn("view_ItensEntradaQUANTIDADE_CONVERSAO"));
    const auto* tips = form->findChild<CellToolTips*>();
    ASSERT_NE(tips, nullptr);
    // Counts the helpers under both grids together, so a second one installed on a grid would show
    // up as 3.
    EXPECT_EQ(grid->findChildren<CellToolTips*>().size() + form->grd_ItensOC->findChildren<CellToolTips*>().size(), 2);
    // Sending the event straight to the viewport skips the hover delay and the need for a real
    // mouse.
    QHelpEvent hover(QEvent::ToolTip, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(grid->viewport(), &hover);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), quantity);
    // The tooltip is global to the application, so it is taken down before the next test.
    QToolTip::hideText();
}

TEST_F(HighlightTest, PaintingScrollingAndHoveringRunNoStatement) {
    // Starts counting after SetUp has loaded the form, so the loading statements stay out of the
    // count.
    StatementCounter statements(connection);
    for (ui::GridView* grid : {form->grd_ItensEntrada, form->grd_ItensOC}) {
        shot(grid);
        for (int record = 0; record < grid->rowCount(); ++record) {
            // Focusing each record in turn moves the grid through its rows, and every step is
            // painted and asked for a tooltip.
            grid->setFocusedRecord(record);
            shot(grid);
            grid->findChild<CellToolTips*>()->textAt(grid->cellRect(record, 2).center());
        }
    }
    // Gives work queued by the painting and focus changes its chance to run before the count is
    // read.
    QApplication::processEvents();
    EXPECT_EQ(statements.count(), 0) << statements.statements().join('\n').toStdString();
}

// Uses the plain fixture because each case needs a form loaded after its own update.
TEST_F(DetailsTest, HeaderTotalsAndPaymentTermsAreMarkedWhenTheyDiffer) {
    // A label without a divergence is expected in the default button colour.
    const QColor buttonFace = QPalette().color(QPalette::Button);
    struct Case {
        const char* what;
        QString orderTotal;
        QString invoiceTotal;
        bool differ;
    };
    // The second pair differs by 0.01, which shows that totals are compared to the cent with no
    // tolerance.
    const Case cases[] = {{"equal totals", "1500", "1500", false}, {"a cent apart", "1500", "1499.99", true}};
    for (const Case& c : cases) {
        exec("UPDATE VELDO_MAT.ORDEM_COMPRA SET VALOR_TOTAL = " + c.orderTotal + " WHERE NUMERO_ORDEM_COMPRA = 101");
        exec("UPDATE VELDO_MAT.NOTA_ENTRADA SET VALOR_TOTAL = " + c.invoiceTotal + " WHERE SEQUENCIAL_NOTA_ENTRADA = 1001");
        // The form takes its header from the console's current row, so that row is read again
        // before the form is built.
        console->MainTable.refreshRecord();
        const auto form = loadedDetails();
        for (ui::DBLabel* label : {form->DBTextValorTotalOC, form->DBTextValorTotalNE}) {
            EXPECT_EQ(label->backgroundColor(), c.differ ? kDivergent : buttonFace) << c.what;
            // Colour and tooltip go together: a marked label has a text and an unmarked one has
            // none.
            EXPECT_EQ(label->toolTip().isEmpty(), !c.differ) << c.what;
        }
    }

    // A payment term on the invoice side only.
    exec("UPDATE VELDO_MAT.COTACAO_COMPRA_FORNECEDOR SET ID_CONDICAO_PAGAMENTO_COMPRA = NULL");
    console->MainTable.refreshRecord();
    // Confirms the setup first: the order's term reads empty while the invoice's is filled.
    ASSERT_TRUE(console->MainTable.fieldByName("PRAZO_PAGAMENTO_OC").asString().isEmpty());
    ASSERT_FALSE(console->MainTable.fieldByName("DESCRICAO_CONDICAO_PAGAMENTO").asString().isEmpty());
    const auto form = loadedDetails();
    // A term missing on one side marks both labels, including the empty one.
    EXPECT_EQ(form->DBTextPrazoPagamentoOC->backgroundColor(), kDivergent);
    EXPECT_EQ(form->DBTextPrazoPagamentoNE->backgroundColor(), kDivergent);
    EXPECT_FALSE(form->DBTextPrazoPagamentoNE->toolTip().isEmpty());
}

TEST(OccurrenceItemsTint, TheUserFilledColumnsAreTintedOnRowsNotSelected) {
    ui::test::Table items({{"ID", dataset::FieldType::Double}, {"TIPO", dataset::FieldType::Double},
                           {"TEXTO", dataset::FieldType::String}},
                          {{1, 7, "a"}, {2, 8, "b"}, {3, 9, "c"}, {4, 10, "d"}});
    const QColor headerColour = ui::colorFromBgr(9037822); // #FEE789
    ui::GridView grid;
    grid.setColumns({ui::GridColumn("colID", "ID", "ID", 0, 60),
                     ui::GridColumn("colTIPO", "Ocorrência", "TIPO", 0, 80).headerColored(headerColour),
                     ui::GridColumn("colTEXTO", "Justificativa", "TEXTO", 0, 80).headerColored(headerColour)});
    ui::GridOptions options;
    options.wholeRowSelection = true;
    options.keepSelection = true;
    grid.setOptions(options);
    grid.setOddRowColor(ui::colorFromBgr(16053492));
    // The handler is passed without a form instance, so the tint can be tested on any grid with
    // coloured headers.
    grid.setCustomDrawCell(&TF_RConsoleDivergenciasComprasDetalhe::view_ItensOcorrenciasCustomDrawCell);
    grid.setDataSource(&items.source);
    grid.resize(400, 200);
    ui::test::showActive(grid);
    // Record 2 becomes the selected row, leaving records 0 and 1 to show the tint on an even and
    // an odd row.
    grid.setFocusedRecord(2);
    QApplication::processEvents();
    const QImage shot = grid.viewport()->grab().toImage();
    const auto at = [&](int record, int column) {
        const QRect rect = grid.cellRect(record, column);
        return shot.pixelColor(rect.left() + 1, rect.top() + 2);
    };
    // Allows a difference of 2 per channel for rounding in the blended colours.
    const auto near = [](const QColor& a, const QColor& b) {
        return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
    };
    for (int column : {1, 2}) {
        EXPECT_TRUE(near(at(0, column), QColor(0xFE, 0xFB, 0xE9))) << at(0, column).name().toStdString();
        // The odd row has a stronger tint than the even one. It replaces the grid's grey #F4F4F4
        // instead of mixing with it, as its red stays at FE.
        EXPECT_TRUE(near(at(1, column), QColor(0xFE, 0xF5, 0xCE))) << at(1, column).name().toStdString();
        // Column 0 has no header colour, so matching it means that no tint was laid over the
        // selection.
        EXPECT_EQ(at(2, column), at(2, 0)); // the selected row keeps the selection colours
    }
    EXPECT_EQ(at(1, 0), ui::colorFromBgr(16053492)); // other columns keep the grid's colours
}

