// The details form at the size of a common laptop screen: every header value in sight and
// whole.
#include "DetailsFixture.h"

#include "tests/ui/UiTestSupport.h"
#include "ui/DBLabel.h"
#include "ui/GridView.h"

#include <QHeaderView>
#include <QSplitter>
#include <QTreeView>

using namespace erp;
using namespace erp::details;
using erp::details::test::DetailsTest;

namespace {

// The form's client area maximized on a 1366×768 screen under a window manager's title bar.
constexpr QSize kLaptop(1366, 738);

// The header values whose text does not show whole, or lies outside the panel that holds it.
QStringList cutValues(QWidget* panel) {
    QStringList cut;
    for (const ui::DBLabel* value : panel->findChildren<ui::DBLabel*>()) {
        if (value->text().isEmpty() || !value->isVisibleTo(panel))
            continue;
        const int needed = value->fontMetrics().horizontalAdvance(value->text());
        const QRect inPanel(value->mapTo(panel, QPoint(0, 0)), value->size());
        if (value->width() < needed || inPanel.right() >= panel->width())
            cut << QStringLiteral("%1 \"%2\": %3 of %4 pixels at x %5 in %6")
                       .arg(value->objectName(), value->text())
                       .arg(value->width())
                       .arg(needed)
                       .arg(inPanel.left())
                       .arg(panel->width());
    }
    return cut;
}

} // namespace

// Pending demo occurrences with empty header values (an invoice without a closed reception
// check, an order without approval) among them: an empty value takes no room from the others.
TEST_F(DetailsTest, EveryHeaderValueShowsWholeOnALaptopScreen) {
    for (const int occurrence : {1, 2, 5, 6, 7, 8, 11}) {
        SCOPED_TRACE(occurrence);
        ASSERT_TRUE(console->MainTable.locate("ID_NOTA_ENTRADA_OCORRENCIA", double(occurrence)));
        TF_RConsoleDivergenciasComprasDetalhe form(console->MainTable, console->dsMainTable);
        form.setWindowState(Qt::WindowNoState);
        form.resize(kLaptop);
        form.show();
        QApplication::processEvents();
        for (QWidget* panel : {form.pnlSituacao, form.pnlOrdemCompraTop, form.Panel1}) {
            EXPECT_EQ(cutValues(panel), QStringList()) << panel->objectName().toStdString();
            for (const ui::DBLabel* value : panel->findChildren<ui::DBLabel*>()) {
                if (value->text().isEmpty()) {
                    EXPECT_LE(value->sizeHint().width(), 12) << value->objectName().toStdString();
                }
            }
        }
        form.close();
    }
}

// The figures a clerk compares keep the room their values and captions need; the material's
// name takes the squeeze. A drag of the splitter refits the bands as a resize does.
TEST_F(DetailsTest, ItemGridFiguresShowWholeOnALaptopScreenAndAfterASplitterDrag) {
    const auto cutFigures = [](ui::GridView* grid) {
        QStringList cut;
        const QFontMetrics cells(grid->treeView()->font());
        const QFontMetrics captions(grid->header()->font());
        for (int c = 0; c < grid->columnCount(); ++c) {
            const ui::GridColumn& column = grid->column(c);
            if (!column.visible || !(column.alignment & Qt::AlignRight))
                continue;
            int needed = captions.horizontalAdvance(column.caption) + 6;
            for (int row = 0; row < grid->rowCount(); ++row)
                needed = qMax(needed, cells.horizontalAdvance(grid->displayText(grid->recordAt(row), c)) + 6);
            if (grid->columnWidth(c) < needed)
                cut << QStringLiteral("%1: %2 of %3 pixels")
                           .arg(column.caption)
                           .arg(grid->columnWidth(c))
                           .arg(needed);
        }
        return cut;
    };
    for (const int occurrence : {1, 2, 5, 6, 7, 8, 11}) {
        SCOPED_TRACE(occurrence);
        ASSERT_TRUE(console->MainTable.locate("ID_NOTA_ENTRADA_OCORRENCIA", double(occurrence)));
        TF_RConsoleDivergenciasComprasDetalhe form(console->MainTable, console->dsMainTable);
        form.setWindowState(Qt::WindowNoState);
        form.resize(kLaptop);
        form.show();
        QApplication::processEvents();
        for (ui::GridView* grid : {form.grd_ItensOC, form.grd_ItensEntrada})
            EXPECT_EQ(cutFigures(grid), QStringList()) << grid->objectName().toStdString();
        form.close();
    }

    TF_RConsoleDivergenciasComprasDetalhe form(console->MainTable, console->dsMainTable);
    form.setWindowState(Qt::WindowNoState);
    form.resize(kLaptop);
    form.show();
    QApplication::processEvents();
    const int material = form.grd_ItensOC->findColumn("view_ItensOCDESCRICAO_MATERIAL");
    const int before = form.grd_ItensOC->columnWidth(material);
    // The handle is dragged 150 pixels to the right: the order grid widens, the invoice grid narrows.
    QSplitterHandle* handle = form.SplitterHorizontal->handle(1);
    const QPoint from = handle->rect().center();
    ui::test::mouse(handle, QEvent::MouseButtonPress, from);
    ui::test::mouse(handle, QEvent::MouseMove, from + QPoint(150, 0));
    ui::test::mouse(handle, QEvent::MouseButtonRelease, from + QPoint(150, 0));
    QApplication::processEvents();
    EXPECT_GT(form.pnlOrdemCompra->width(), form.pnlTop->width() / 2 + 100);
    EXPECT_EQ(form.grd_ItensOC->bandWidth(0), form.grd_ItensOC->width() - 30);
    for (ui::GridView* grid : {form.grd_ItensOC, form.grd_ItensEntrada})
        EXPECT_EQ(cutFigures(grid), QStringList()) << grid->objectName().toStdString();
    EXPECT_GT(form.grd_ItensOC->columnWidth(material), before);
    form.close();
}
