/*
 * Presses Ctrl+E in the purchase divergence console and compares the workbook it writes with the
 * grid on screen. The save dialog is scripted: the test queues a path, the export asks for one,
 * and the file at that path is read back. Row 1 of the sheet holds the bands, row 2 the captions
 * and the data starts in row 3, an offset the cell checks depend on.
 */
#include "console/RConsoleDivergenciasCompras.h"
#include "dataset/Value.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/ui/WorkbookReader.h"
#include "ui/DBLookupComboBox.h"
#include "ui/GridView.h"
#include "ui/MessageService.h"
#include "ui/SaveFileDialog.h"

#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace erp;
using namespace erp::console;
using erp::test::TestDatabase;

namespace {

// The column counts from 0 and the row from 1, so cellRef(13, 9) is "N9". A single letter limits
// it to columns 0 to 25.
QString cellRef(int column, int row) {
    return QString(QChar(u'A' + column)) + QString::number(row);
}

class ConsoleExportTest : public ::testing::Test {
protected:
    TestDatabase db;
    dataset::Connection connection;
    ui::ScopedMessageScript messages;
    ui::ScopedSaveFileScript saves;
    QTemporaryDir dir;

    void SetUp() override {
        // A problem noticed by either script fails the running test instead of passing unseen.
        messages->onFailure = [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); };
        saves->onFailure = [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); };
        db.connect(connection);
    }
};

} // namespace

// The demo list of company 1, pending: eight rows under the console's three bands.
TEST_F(ConsoleExportTest, CtrlEOnTheListWritesWhatTheGridShows) {
    TF_RConsoleDivergenciasCompras console(connection);
    ui::GridView& grid = *console.grd_Ocorrencias;
    ui::test::showActive(console);

    // Ctrl+E belongs to the grid: from the company combo it does nothing.
    console.ComboEmpresa->setFocus();
    ui::test::pressKey(Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(saves->requests().empty());

    const QString path = dir.filePath("ocorrencias.xlsx");
    // The answer is queued first because the dialog asks for it while the key press is being
    // handled.
    saves->choose(path);
    grid.treeView()->setFocus();
    ui::test::pressKey(Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(saves->requests().size(), 1u);
    EXPECT_EQ(saves->requests()[0].fileName, "Console Divergências Compras Suprimentos.xlsx");

    const ui::test::Workbook book = ui::test::readWorkbook(path);
    // The bands span 2, 8 and 4 columns, together the 14 visible ones from A to N.
    EXPECT_EQ(book.merged, (QStringList{"A1:B1", "C1:J1", "K1:N1"}));
    EXPECT_EQ(book.text("C1"), "Nota de Entrada");
    EXPECT_EQ(book.frozenAt, "A3");
    // The demo's pending list: one row per occurrence.
    ASSERT_EQ(grid.rowCount(), 7);
    // The filter starts at the captions in row 2, and seven records bring it to row 9.
    EXPECT_EQ(book.autoFilter, "A2:N9");

    // Every visible column, every row, in the grid's order, each cell typed by its value.
    std::vector<int> visible;
    // Hidden columns take no place in the sheet, so sheet column i shows grid column visible[i].
    for (int c = 0; c < grid.columnCount(); ++c) {
        if (grid.column(c).visible)
            visible.push_back(c);
    }
    ASSERT_EQ(visible.size(), 14u);
    int numbers = 0;
    int dates = 0;
    for (size_t i = 0; i < visible.size(); ++i) {
        EXPECT_EQ(book.text(cellRef(int(i), 2)), grid.column(visible[i]).caption);
        for (int row = 0; row < grid.rowCount(); ++row) {
            const QString ref = cellRef(int(i), row + 3);
            const QVariant value = grid.value(grid.recordAt(row), visible[i]);
            SCOPED_TRACE(ref.toStdString());
            if (dataset::isNull(value)) {
                // A null writes no cell at all, not an empty one.
                EXPECT_FALSE(book.has(ref));
            } else if (dataset::isNumber(value)) {
                // In a workbook a cell without a type is a number, and "s" marks a shared string.
                EXPECT_EQ(book.at(ref).type, "");
                EXPECT_DOUBLE_EQ(book.number(ref), value.toDouble());
                ++numbers;
            } else if (value.metaType().id() == QMetaType::QDateTime) {
                // Dates are stored as a count of days, so this tolerance is less than a tenth of a
                // millisecond.
                EXPECT_NEAR(book.number(ref), ui::test::serialDay(value.toDateTime()), 1e-9);
                EXPECT_TRUE(book.at(ref).format.startsWith("dd/mm/yyyy"));
                ++dates;
            } else {
                EXPECT_EQ(book.at(ref).type, "s");
                EXPECT_EQ(book.text(ref), grid.displayText(grid.recordAt(row), visible[i]));
            }
        }
    }
    // One column gives at most seven values, so more than eight proves that at least two columns
    // of numbers, and two of dates, went through their branch.
    EXPECT_GT(numbers, 8);
    EXPECT_GT(dates, 8);
}
