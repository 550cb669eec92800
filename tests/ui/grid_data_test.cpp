#include "tests/ui/GridFixture.h"

#include <QHeaderView>

using namespace erp;
using namespace erp::dataset;
using namespace erp::ui;
using namespace erp::ui::test;

namespace {

class KeyWatcher : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

} // namespace

TEST_F(GridFixture, CellsShowTheDatasetThroughTheColumnsFormats) {
    struct Case {
        int record;
        const char* column;
        QString shown;
    };
    const std::vector<Case> cases = {
        {0, "colID", "1"},
        {0, "colVALOR", "1.500,00"},
        {3, "colVALOR", "-1.234.567,89"},
        {2, "colVALOR", ""},
        {1, "colEMISSAO", "06/03/2024"}, // the picture drops the time
        {0, "colFORNECEDOR", "Aços Paraná"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(grid.displayText(c.record, c.column), c.shown);
    }
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.findColumn("naoExiste"), -1);
}

TEST_F(GridFixture, FocusedRowAndDatasetCursorFollowEachOther) {
    QList<int> announced;
    QObject::connect(&grid, &GridView::focusedRecordChanged, [&](int record) { announced.append(record); });
    EXPECT_EQ(grid.focusedRecord(), 0);
    data().setRecNo(3);
    EXPECT_EQ(grid.focusedRecord(), 2);

    click(grid.viewport(), cellCentre(1, "colFORNECEDOR"));
    EXPECT_EQ(data().recNo(), 2);
    EXPECT_EQ(grid.focusedColumn(), grid.findColumn("colFORNECEDOR"));

    pressKey(Qt::Key_Down);
    EXPECT_EQ(data().recNo(), 3);

    grid.setFocusedRecord(3);
    EXPECT_EQ(data().recNo(), 4);
    EXPECT_EQ(announced, QList<int>({2, 1, 2, 3}));
}

TEST_F(GridFixture, ScrollingAndPaintingOnlyReadTheRowsInMemory) {
    int opens = 0;
    data().afterOpen = [&](Dataset&) { ++opens; };
    for (int record = 0; record < grid.rowCount(); ++record) {
        grid.setFocusedRecord(record);
        grid.viewport()->grab();
    }
    data().last();
    data().first();
    EXPECT_EQ(opens, 0);

    data().close();
    data().open();
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(grid.rowCount(), 0);
}

TEST_F(GridFixture, LockedGridShowsNoRowsUntilUnlockedThenCatchesUp) {
    grid.setOddRowColor(Qt::red);
    const QPoint secondRow = cellCentre(1, "colSITUACAO");
    ASSERT_EQ(pixel(grid.viewport(), secondRow), QColor(Qt::red));

    grid.setLocked(true);
    EXPECT_NE(pixel(grid.viewport(), secondRow), QColor(Qt::red));
    data().close(); // the load the lock is for
    data().open();
    data().append();
    data().field(0).setValue(9.0);
    data().post();
    EXPECT_EQ(grid.rowCount(), 4); // nothing reached the grid yet

    grid.setLocked(false);
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.displayText(0, "colID"), "9");
    EXPECT_EQ(GridView::loadingText(), "Carregando dados, aguarde...");
}

TEST_F(GridFixture, TitleClicksAndDoubleClicksAreReported) {
    QList<int> titles;
    int doubleClicks = 0;
    QObject::connect(&grid, &GridView::titleClicked, [&](int column) { titles.append(column); });
    QObject::connect(&grid, &GridView::dblClick, [&] { ++doubleClicks; });
    QHeaderView* header = grid.header();
    const int section = grid.findColumn("colVALOR") + 1;
    const int x = header->sectionViewportPosition(section) + 5;
    click(header->viewport(), QPoint(x, header->height() - 4)); // on the caption
    click(header->viewport(), QPoint(x, 4));                    // on the band above it
    EXPECT_EQ(titles, QList<int>({grid.findColumn("colVALOR")}));

    mouse(grid.viewport(), QEvent::MouseButtonPress, cellCentre(2, "colID"));
    mouse(grid.viewport(), QEvent::MouseButtonDblClick, cellCentre(2, "colID"));
    EXPECT_EQ(doubleClicks, 1);
}

TEST(GridView, ColumnsCanBeTheDatasetsFieldsRebuiltAtEachOpen) {
    Table table(
        {{"Descrição", FieldType::String}, {"Código", FieldType::Double}, {"ROWID", FieldType::String}},
        {{"Avaria", 12.0, "AAA"}, {"Falta", 7.0, "AAB"}});
    GridView grid;
    GridOptions options;
    options.autoColumns = true;
    grid.setOptions(options);
    grid.setDataSource(&table.source);
    ASSERT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(grid.column(1).caption, "Código");
    EXPECT_EQ(grid.displayText(1, 1), "7");
    EXPECT_GT(grid.columnWidth(0), 0);
    grid.setColumnVisible("ROWID", false);
    table.data->close();
    table.data->open();
    EXPECT_FALSE(grid.column(2).visible); // same fields: the columns stay as they were set
}

TEST_F(GridFixture, KeysTheGridDoesNotUseGoOnToItsParent) {
    KeyWatcher window;
    GridView inner(&window);
    inner.setColumns(columns());
    inner.setDataSource(&table->source);
    inner.resize(400, 200);
    showActive(window);
    inner.setFocus();
    ASSERT_TRUE(inner.treeView()->hasFocus());
    pressKey(Qt::Key_F5);
    pressKey(Qt::Key_X, Qt::NoModifier, "x");
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(window.keys, QList<int>({Qt::Key_F5, Qt::Key_X, Qt::Key_Escape}));
}
