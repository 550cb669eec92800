#include "tests/ui/GridFixture.h"

#include <QScrollBar>

using namespace erp;
using namespace erp::dataset;
using namespace erp::ui;
using namespace erp::ui::test;

namespace {

// Reception rows by material; the components of composite materials point at their parent.
class ReceptionGrid : public ::testing::Test {
protected:
    ReceptionGrid() {
        script->onFailure = [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); };
        grid.setColumns({GridColumn("RecepcaoFisicaDBProduto", "Produto", "PRODUTO", 0, 193),
                         GridColumn("RecepcaoFisicaDBQtdeNota", "Pç", "QTDE_NOTA", 1, 50)});
        grid.setBands({{"", 0}, {"Nota Fiscal", 0}});
        grid.setDataSource(&materials.source);
        level = grid.addChildLevel(&components.source, "CODIGO_MATERIAL", "CODIGO_MATERIAL_PAI");
        GridOptions options = level->options();
        options.headerVisible = false;
        level->setOptions(options);
        level->setColumns({GridColumn("detProduto", "", "PRODUTO", 0, 272),
                           GridColumn("detQtde", "", "QTDE_NOTA", 0, 32).right()});
        grid.resize(600, 400);
        showActive(grid);
    }

    Table materials{
        {{"CODIGO_MATERIAL", FieldType::Double},
         {"PRODUTO", FieldType::String},
         {"QTDE_NOTA", FieldType::Double}},
        {{10.0, "10 - Kit parafusos", 2.0}, {20.0, "20 - Chapa", 5.0}, {30.0, "30 - Kit porcas", 1.0}}};
    Table components{{{"PRODUTO", FieldType::String},
                      {"CODIGO_MATERIAL_PAI", FieldType::String},
                      {"QTDE_NOTA", FieldType::Double}},
                     {{"    11 - Parafuso", "10", 20.0},
                      {"    31 - Porca", "30", 8.0},
                      {"    12 - Arruela", "10", 40.0},
                      {"    99 - Sem pai", QVariant(), 1.0}}};
    ScopedMessageScript script;
    GridView grid;
    GridView* level = nullptr;
};

} // namespace

TEST_F(ReceptionGrid, DetailRecordsAreGroupedUnderTheMasterWithTheSameKey) {
    EXPECT_EQ(grid.childRecords(0), std::vector<int>({0, 2})); // "10" matches 10.0
    EXPECT_TRUE(grid.childRecords(1).empty());
    EXPECT_EQ(grid.childRecords(2), std::vector<int>({1}));
    EXPECT_TRUE(grid.hasChildren(0));
    EXPECT_FALSE(grid.hasChildren(1)); // no expand button
}

TEST_F(ReceptionGrid, ExpandAllOpensEveryRowWithDetailsIntoAViewOfTheLevel) {
    grid.expandAll();
    EXPECT_TRUE(grid.isExpanded(0));
    EXPECT_FALSE(grid.isExpanded(1));
    EXPECT_TRUE(grid.isExpanded(2));
    GridView* kit = grid.childView(0);
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->masterView(), &grid);
    ASSERT_EQ(kit->rowCount(), 2);
    EXPECT_EQ(kit->displayText(kit->recordAt(1), "detProduto"), "    12 - Arruela");
    EXPECT_EQ(kit->columnWidth(0), 272);
    EXPECT_TRUE(kit->header()->isHidden());
    EXPECT_TRUE(kit->isVisible());
    // The detail rows sit between their master row and the next one.
    EXPECT_GT(kit->mapTo(&grid, QPoint(0, 0)).y(), grid.mapTo(&grid, grid.cellRect(0, 0).topLeft()).y());
    EXPECT_GE(grid.cellRect(1, 0).top(), kit->geometry().bottom());

    // The level's settings reach the open rows; clicking a detail row moves the detail cursor.
    level->setColumnCaption("detProduto", "Componente");
    EXPECT_EQ(kit->column(0).caption, "Componente");
    click(kit->viewport(), kit->cellRect(2, 0).center());
    EXPECT_EQ(components.data->recNo(), 3);

    // Closing a row above moves the next open row's view up with its row.
    GridView* porcas = grid.childView(2);
    ASSERT_NE(porcas, nullptr);
    const int porcasTop = porcas->geometry().top();
    grid.setExpanded(0, false);
    EXPECT_EQ(grid.childView(0), nullptr);
    EXPECT_LT(porcas->geometry().top(), porcasTop);
    EXPECT_GE(porcas->geometry().top(), grid.cellRect(2, 0).bottom());
    grid.setExpanded(1, true); // nothing to show
    EXPECT_FALSE(grid.isExpanded(1));
}

TEST_F(ReceptionGrid, TheExpandButtonTogglesTheRowAndKeepsItsFocus) {
    grid.setFocusedRecord(2);
    const QRect row = grid.cellRect(0, 0);
    const int buttonX = row.left() - 8; // the expand button sits just left of the first cell
    click(grid.viewport(), QPoint(buttonX, row.center().y()));
    EXPECT_TRUE(grid.isExpanded(0));
    EXPECT_EQ(grid.focusedRecord(), 0);
    EXPECT_EQ(materials.data->recNo(), 1);
    click(grid.viewport(), QPoint(buttonX, grid.cellRect(1, 0).center().y())); // no button there
    EXPECT_FALSE(grid.isExpanded(1));
    click(grid.viewport(), QPoint(buttonX, row.center().y()));
    EXPECT_FALSE(grid.isExpanded(0));
}

TEST_F(ReceptionGrid, AHiddenLevelShowsNoDetailsAndReadingDetailsAgainKeepsRowsOpen) {
    grid.expandAll();
    components.data->close(); // read again, as when the tab is shown anew
    components.data->open();
    components.data->append();
    components.data->fieldByName("PRODUTO").setValue("    32 - Trava");
    components.data->fieldByName("CODIGO_MATERIAL_PAI").setValue("30");
    components.data->post();
    EXPECT_FALSE(grid.isExpanded(0)); // no details any more
    EXPECT_TRUE(grid.isExpanded(2));  // opened before, and has details again
    ASSERT_NE(grid.childView(2), nullptr);
    EXPECT_EQ(grid.childView(2)->displayText(0, "detProduto"), "    32 - Trava");

    grid.setChildLevelVisible(false);
    EXPECT_FALSE(grid.hasChildren(2));
    EXPECT_FALSE(grid.isExpanded(2));
    grid.expandAll();
    EXPECT_EQ(grid.childView(2), nullptr);

    grid.setChildLevelVisible(true);
    materials.data->close(); // the masters read again: every row starts closed
    materials.data->open();
    EXPECT_EQ(grid.rowCount(), 0);
}

TEST_F(ReceptionGrid, RowsOpenedDuringAnUpdateOpenWhenItEnds) {
    grid.beginUpdate();
    components.data->append(); // the plate gets a component while the grid waits
    components.data->fieldByName("PRODUTO").setValue("    21 - Rebite");
    components.data->fieldByName("CODIGO_MATERIAL_PAI").setValue("20");
    components.data->post();
    grid.expandAll();
    EXPECT_FALSE(grid.isExpanded(1));
    grid.endUpdate();
    EXPECT_TRUE(grid.isExpanded(0));
    EXPECT_TRUE(grid.isExpanded(1));
    EXPECT_TRUE(grid.isExpanded(2));
    ASSERT_NE(grid.childView(1), nullptr);
    EXPECT_EQ(grid.childView(1)->displayText(grid.childView(1)->recordAt(0), "detProduto"),
              "    21 - Rebite");

    // Nothing read in between: the rows open all the same.
    grid.collapseAll();
    grid.beginUpdate();
    grid.expandAll();
    EXPECT_FALSE(grid.isExpanded(0));
    grid.endUpdate();
    EXPECT_TRUE(grid.isExpanded(0));
}

// A long grid opened row by row builds a view only for the open rows that come into sight.
TEST(LongReceptionGrid, OpenRowsGetTheirViewsWhenTheyComeIntoSight) {
    ScopedMessageScript script;
    script->onFailure = [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); };
    std::vector<std::vector<QVariant>> masterRows;
    std::vector<std::vector<QVariant>> detailRows;
    for (int material = 1; material <= 200; ++material) {
        masterRows.push_back({double(material), QString::number(material) + " - Kit"});
        for (int part = 1; part <= 2; ++part)
            detailRows.push_back({QStringLiteral("    Parte %1").arg(part), double(material)});
    }
    Table materials{{{"CODIGO_MATERIAL", FieldType::Double}, {"PRODUTO", FieldType::String}}, masterRows};
    Table components{{{"PRODUTO", FieldType::String}, {"CODIGO_MATERIAL_PAI", FieldType::Double}},
                     detailRows};
    GridView grid;
    grid.setColumns({GridColumn("RecepcaoFisicaDBProduto", "Produto", "PRODUTO", 0, 193)});
    grid.setDataSource(&materials.source);
    GridView* level = grid.addChildLevel(&components.source, "CODIGO_MATERIAL", "CODIGO_MATERIAL_PAI");
    level->setColumns({GridColumn("detProduto", "", "PRODUTO", 0, 272)});
    grid.resize(500, 300);
    showActive(grid);
    const auto placed = [&] {
        return int(grid.treeView()->viewport()->findChildren<GridView*>(Qt::FindDirectChildrenOnly).size());
    };

    grid.expandAll();
    QApplication::processEvents();
    EXPECT_TRUE(grid.isExpanded(0));
    EXPECT_TRUE(grid.isExpanded(199));
    const int inSight = placed();
    EXPECT_GT(inSight, 0);
    EXPECT_LT(inSight, 20);
    GridView* first = grid.childView(0);
    ASSERT_NE(first, nullptr);
    // Every open row has its room, sight or not: the last one sits at the very bottom.
    grid.treeView()->verticalScrollBar()->setValue(grid.treeView()->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_GT(placed(), inSight);
    GridView* last = grid.childView(199);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->rowCount(), 2);
    EXPECT_TRUE(last->isVisible());
    EXPECT_GE(last->geometry().top(),
              grid.treeView()->visualRect(grid.treeView()->model()->index(199, 1)).bottom());
    // A view placed before the jump went up with its row, out of sight.
    EXPECT_EQ(first->geometry().top(),
              grid.treeView()->visualRect(grid.treeView()->model()->index(0, 1)).bottom() + 1);
    EXPECT_LT(first->geometry().bottom(), 0);
}

// Row heights are kept between layouts: a bigger font makes the rows taller, and a detail record
// read later gives its open row the room for it.
TEST_F(ReceptionGrid, RowsFollowTheFontAndTheDetailRecords) {
    grid.expandAll();
    const int rowHeight = grid.cellRect(1, 0).height();
    const int twoParts = grid.childView(0)->height();
    QFont larger = grid.font();
    larger.setPixelSize(2 * QFontMetrics(larger).height());
    grid.setFont(larger);
    QApplication::processEvents();
    EXPECT_GT(grid.cellRect(1, 0).height(), rowHeight);
    EXPECT_GT(grid.childView(0)->height(), twoParts);
    EXPECT_LT(grid.childView(0)->geometry().bottom(), grid.cellRect(1, 0).top());

    grid.setFont(QFont()); // smaller again: the view must not cover the row below
    QApplication::processEvents();
    EXPECT_EQ(grid.childView(0)->height(), twoParts);
    EXPECT_LT(grid.childView(0)->geometry().bottom(), grid.cellRect(1, 0).top());

    components.data->append();
    components.data->fieldByName("PRODUTO").setValue("    13 - Porca");
    components.data->fieldByName("CODIGO_MATERIAL_PAI").setValue("10");
    components.data->post();
    QApplication::processEvents();
    ASSERT_NE(grid.childView(0), nullptr);
    EXPECT_EQ(grid.childView(0)->rowCount(), 3);
    EXPECT_GT(grid.childView(0)->height(), twoParts);
    EXPECT_GE(grid.cellRect(1, 0).top(), grid.childView(0)->geometry().bottom());
}

// The details read again: the views of the last reading show the rows that are open now, each
// with its own records, and a view no open row takes goes.
TEST_F(ReceptionGrid, AReadingOfTheDetailsShowsEachOpenRowItsOwnRecords) {
    const auto placed = [&] {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return int(grid.treeView()->viewport()->findChildren<GridView*>(Qt::FindDirectChildrenOnly).size());
    };
    grid.expandAll();
    QApplication::processEvents();
    ASSERT_EQ(placed(), 2);

    const auto readComponents = [&](const std::vector<std::pair<QString, QString>>& rows) {
        components.data->close(); // read again, as when the tab is shown anew
        components.data->open();
        for (const auto& [product, parent] : rows) {
            components.data->append();
            components.data->fieldByName("PRODUTO").setValue(product);
            components.data->fieldByName("CODIGO_MATERIAL_PAI").setValue(parent);
            components.data->post();
        }
    };
    readComponents({{"    21 - Rebite", "20"}, {"    33 - Trava", "30"}, {"    34 - Anel", "30"}});
    grid.expandAll();
    QApplication::processEvents();
    EXPECT_EQ(placed(), 2);
    ASSERT_NE(grid.childView(1), nullptr);
    ASSERT_NE(grid.childView(2), nullptr);
    EXPECT_EQ(grid.childView(0), nullptr);
    EXPECT_EQ(grid.childView(1)->rowCount(), 1);
    EXPECT_EQ(grid.childView(1)->displayText(grid.childView(1)->recordAt(0), "detProduto"),
              "    21 - Rebite");
    EXPECT_EQ(grid.childView(2)->rowCount(), 2);
    EXPECT_EQ(grid.childView(2)->displayText(grid.childView(2)->recordAt(1), "detProduto"), "    34 - Anel");
    EXPECT_GT(grid.childView(2)->height(), grid.childView(1)->height());

    readComponents({{"    35 - Pino", "30"}});
    QApplication::processEvents();
    EXPECT_EQ(placed(), 1); // the view left over went
    ASSERT_NE(grid.childView(2), nullptr);
    EXPECT_EQ(grid.childView(2)->displayText(grid.childView(2)->recordAt(0), "detProduto"), "    35 - Pino");
}
