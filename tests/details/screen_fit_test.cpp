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
        TF_RConsoleDivergenciasComprasDetalhe form(*console);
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

