#include "tests/ui/GridFixture.h"

using namespace erp;
using namespace erp::dataset;
using namespace erp::ui;
using namespace erp::ui::test;

TEST_F(GridFixture, ABandWithAWidthStretchesOrShrinksItsVisibleColumns) {
    // Ocorrência: ID 40 + Situação 64 (default); Nota: Valor 120 + Emissão 64 + Fornecedor 150.
    EXPECT_EQ(grid.bandWidth(0), 104);
    EXPECT_EQ(grid.bandWidth(1), 334);

    grid.setBandWidth(0, 208);
    EXPECT_EQ(grid.columnWidth(grid.findColumn("colID")), 80);
    EXPECT_EQ(grid.columnWidth(grid.findColumn("colSITUACAO")), 128);

    std::vector<GridColumn> columns = GridFixture::columns();
    columns[5].minWidth = 150; // Fornecedor may not shrink
    grid.setColumns(columns);
    grid.setBandWidth(1, 250);
    EXPECT_EQ(grid.bandWidth(1), 250);
    EXPECT_EQ(grid.columnWidth(grid.findColumn("colFORNECEDOR")), 150);
    EXPECT_EQ(grid.columnWidth(grid.findColumn("colVALOR")) + grid.columnWidth(grid.findColumn("colEMISSAO")),
              100);
    EXPECT_EQ(grid.columnWidth(grid.findColumn("colOCULTA")), 0);

    // A band smaller than its minimums keeps the minimums.
    grid.setBandWidth(1, 10);
    EXPECT_EQ(grid.columnWidth(grid.findColumn("colFORNECEDOR")), 150);
}

TEST_F(GridFixture, BestFitFollowsContentsWithinMinimumAndMaximum) {
    std::vector<GridColumn> columns = GridFixture::columns();
    columns[0].minWidth = 90;        // "1".."4": narrower than its minimum
    columns[5].bestFitMaxWidth = 60; // supplier names: wider than the maximum
    columns[2].width = 300;          // far wider than "-1.234.567,89"
    grid.setColumns(columns);
    grid.setBandWidth(1, 900);
    grid.beginUpdate();
    grid.bestFit();
    grid.endUpdate();

    EXPECT_EQ(grid.columnWidth(0), 90);
    EXPECT_EQ(grid.columnWidth(5), 60);
    const QFontMetrics metrics(grid.treeView()->font());
    const int widest = metrics.horizontalAdvance("-1.234.567,89");
    EXPECT_GE(grid.columnWidth(2), widest);
    EXPECT_LT(grid.columnWidth(2), widest + 40);
    EXPECT_EQ(grid.bandWidth(1), grid.columnWidth(2) + grid.columnWidth(4) + grid.columnWidth(5));
}

TEST_F(GridFixture, NothingIsRefreshedInsideBeginEndUpdate) {
    grid.beginUpdate();
    data().append();
    data().field(0).setValue(5.0);
    data().post();
    EXPECT_EQ(grid.rowCount(), 4);
    grid.beginUpdate(); // updates nest
    grid.endUpdate();
    EXPECT_EQ(grid.rowCount(), 4);
    grid.endUpdate();
    EXPECT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(grid.focusedRecord(), 4);
}

TEST(GridView, AutoWidthSpreadsTheColumnsOverTheGrid) {
    Table table({{"TIPO", FieldType::String}, {"OCORRENCIA", FieldType::String}},
                {{"O", "Preço divergente"}});
    GridView grid;
    GridOptions options;
    options.autoWidth = true;
    options.headerVisible = false;
    grid.setOptions(options);
    grid.setColumns({GridColumn("tipo", "Tipo", "TIPO", 0, 50),
                     GridColumn("ocorrencia", "Ocorrência", "OCORRENCIA", 0, 150)});
    grid.setDataSource(&table.source);
    grid.resize(420, 200);
    showActive(grid);
    const int available = grid.viewport()->width();
    EXPECT_EQ(grid.columnWidth(0) + grid.columnWidth(1), available);
    EXPECT_NEAR(grid.columnWidth(1), 3 * grid.columnWidth(0), 3);
    EXPECT_TRUE(grid.header()->isHidden());
}
