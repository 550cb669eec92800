#include "dataset/Errors.h"
#include "tests/ui/GridFixture.h"
#include "ui/Colors.h"

#include <QPainter>
#include <set>

using namespace erp;
using namespace erp::dataset;
using namespace erp::ui;
using namespace erp::ui::test;

TEST_F(GridFixture, CustomDrawSeesEachCellAndTheGridDrawsWithItsColours) {
    const QColor divergence = colorFromBgr(12895487);
    std::set<std::pair<int, QString>> seen;
    grid.setCustomDrawCell([&](CellDrawInfo& cell) {
        seen.insert({cell.record, cell.gridColumn->name});
        EXPECT_EQ(cell.view, &grid);
        EXPECT_EQ(cell.text, grid.displayText(cell.record, cell.column));
        // Colours chosen from another cell of the row, as the item grids do.
        if (grid.displayText(cell.record, "colSITUACAO") == "A" && cell.gridColumn->name == "colVALOR") {
            cell.background = divergence;
            cell.textColor = Qt::black;
        }
    });
    const QImage image = grid.viewport()->grab().toImage();
    EXPECT_TRUE(seen.count({1, "colVALOR"}));
    EXPECT_TRUE(seen.count({3, "colFORNECEDOR"}));
    EXPECT_FALSE(seen.count({0, "colOCULTA"})); // hidden columns are not drawn

    const QRect marked = grid.cellRect(1, grid.findColumn("colVALOR"));
    EXPECT_EQ(image.pixelColor(marked.left() + 2, marked.center().y()), divergence);
    const QRect plain = grid.cellRect(3, grid.findColumn("colVALOR"));
    EXPECT_NE(image.pixelColor(plain.left() + 2, plain.center().y()), divergence);
    // The text is still the grid's: some pixels of the marked cell are the text colour.
    bool textDrawn = false;
    for (int x = marked.left(); x < marked.right() && !textDrawn; ++x)
        textDrawn = image.pixelColor(x, marked.center().y()) == QColor(Qt::black);
    EXPECT_TRUE(textDrawn);
}

TEST_F(GridFixture, ACellTheHookDrewItselfGetsNothingMoreFromTheGrid) {
    grid.setCustomDrawCell([&](CellDrawInfo& cell) {
        if (cell.record == 2 && cell.gridColumn->name == "colFORNECEDOR") {
            cell.painter->fillRect(cell.rect, Qt::blue);
            cell.background = Qt::red; // ignored: the cell is done
            cell.done = true;
        }
    });
    const QRect rect = grid.cellRect(2, grid.findColumn("colFORNECEDOR"));
    const QImage image = grid.viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(rect.center()), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(rect.bottomRight()), QColor(Qt::blue)); // no grid line either
}

TEST_F(GridFixture, RowsAlternateAndTheHookStartsFromTheRowsColours) {
    const QColor odd = colorFromBgr(16053492);
    grid.setOddRowColor(odd);
    GridOptions options = grid.options();
    options.keepSelection = true;
    options.wholeRowSelection = true;
    grid.setOptions(options);
    grid.setFocusedRecord(3);
    std::map<int, CellDrawInfo> byRecord;
    grid.setCustomDrawCell([&](CellDrawInfo& cell) { byRecord[cell.record] = cell; });
    const QImage image = grid.viewport()->grab().toImage();

    EXPECT_EQ(byRecord[1].background, odd);
    EXPECT_EQ(byRecord[0].background, grid.palette().color(QPalette::Base));
    EXPECT_TRUE(byRecord[3].selected);
    EXPECT_FALSE(byRecord[1].selected);
    EXPECT_NE(byRecord[3].background, odd); // the selection's colours win over the odd row's
    const QRect oddCell = grid.cellRect(1, 0);
    EXPECT_EQ(image.pixelColor(oddCell.left() + 1, oddCell.center().y()), odd);
}

TEST_F(GridFixture, HeadersCarryBandsAboveTheirColumnsAndColumnHeaderColours) {
    std::vector<GridColumn> columns = GridFixture::columns();
    columns[5].headerColor = colorFromBgr(9037822);
    grid.setColumns(columns);
    QHeaderView* header = grid.header();
    const int section = grid.findColumn("colFORNECEDOR") + 1;
    const QImage image = header->viewport()->grab().toImage();
    const int x = header->sectionViewportPosition(section) + 3;
    EXPECT_EQ(image.pixelColor(x, header->height() - 3), QColor(0xFE, 0xE7, 0x89));
    EXPECT_NE(image.pixelColor(x, 3), QColor(0xFE, 0xE7, 0x89)); // the band row above it

    // Hiding the band row leaves the captions alone.
    const int withBands = header->sizeHint().height();
    GridOptions options = grid.options();
    options.bandHeaderVisible = false;
    grid.setOptions(options);
    EXPECT_LT(header->sizeHint().height(), withBands);
}

TEST_F(GridFixture, AFailingCustomDrawIsReportedOnceNotAtEveryPaint) {
    grid.setCustomDrawCell([](CellDrawInfo&) { throw DatabaseError("ORA-00942: tabela não existe"); });
    script->expectError("ORA-00942: tabela não existe");
    grid.viewport()->grab();
    grid.viewport()->grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(script->shown().size(), 1u);
    EXPECT_EQ(script->pending(), 0);
}
