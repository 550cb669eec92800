// The details form by keyboard alone: the road of a whole resolution and its undo, Tab out of
// the grids that hold nothing to type, and accelerators that each reach one control.
#include "DetailsFixture.h"

#include "details/form/DetailsOpener.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/GridView.h"

#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest/QTest>
#include <functional>

using namespace erp;
using namespace erp::details;
using erp::details::test::DetailsTest;

namespace {

bool focusIn(const QWidget* control) {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == control || control->isAncestorOf(focus));
}

QString focusedColumnName(const ui::GridView* grid) {
    const int column = grid->focusedColumn();
    return column < 0 ? QString() : grid->column(column).name;
}

QString occurrenceValue(dataset::Query& row, const char* field) {
    return row.fieldByName(QLatin1String(field)).asString();
}

void typeIn(QWindow* window, const char* text) {
    for (const char* c = text; *c; ++c)
        QTest::keyClick(window, *c);
    QApplication::processEvents();
}

// Runs `then` once the details form the console opens is on screen (its modal run has begun).
void whenDetailsShown(std::function<void()> then) {
    QTimer::singleShot(50, [then] {
        TF_RConsoleDivergenciasComprasDetalhe* form = F_RConsoleDivergenciasComprasDetalhe;
        if (form && form->isVisible() && form->isModal())
            then();
        else
            whenDetailsShown(then);
    });
}

} // namespace

// On the console Alt+D; Alt+V into the occurrence items; for each item its type's code and
// Enter, and the justification (ended by Ctrl+Enter) where the type asks for one; Alt+R and
// the confirmation; then Alt+D undoes it all.
TEST_F(DetailsTest, TheWholeJobGoesByKeyboard) {
    console::TF_RConsoleDivergenciasCompras::setDetailsOpener(&details::openDetails);
    const QString resolveQuestion =
        QStringLiteral("Deseja resolver as Ocorrências da Ordem de Compra 2026/102 ?");
    const QString undoQuestion =
        QStringLiteral("Ocorrências Aprovadas! Deseja remover a aprovação e desfazer os ajustes?");
    script->expectConfirm(resolveQuestion, true);
    script->expectConfirm(undoQuestion, true);
    QStringList situations; // of the occurrence after the resolve and after the undo
    QStringList storedTypes;
    auto stored = [&] {
        dataset::Query items(connection);
        items.setSql("SELECT ID_OCORRENCIAS_COMPRAS, JUSTIFICATIVA FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM"
                     " WHERE ID_NOTA_ENTRADA_OCORRENCIA = 2 ORDER BY ID_NOTA_ENTRADA_OCORR_ITEM");
        items.open();
        QStringList rows;
        for (items.first(); !items.eof(); items.next())
            rows << items.field(0).asString() + QLatin1Char('/') + items.field(1).asString();
        return rows.join(QStringLiteral(", "));
    };

    auto inDetails = [&] {
        TF_RConsoleDivergenciasComprasDetalhe* form = F_RConsoleDivergenciasComprasDetalhe;
        ASSERT_NE(form, nullptr);
        QApplication::setActiveWindow(form);
        QApplication::processEvents();
        QWindow* window = form->windowHandle();
        ui::GridView* grid = form->grd_ItensOcorrencias;
        auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(window, k, modifiers);
            QApplication::processEvents();
        };

        key(Qt::Key_V, Qt::AltModifier); // "Detalhes das Di&vergências"
        ASSERT_TRUE(focusIn(grid));
        EXPECT_EQ(grid->focusedRecord(), 0);
        EXPECT_EQ(focusedColumnName(grid), "view_ItensOcorrenciasID_OCORRENCIAS_COMPRAS");

        // The first item (invoice against order): a type that asks for a justification.
        typeIn(window, "7");
        key(Qt::Key_Return);
        EXPECT_EQ(focusedColumnName(grid), "view_ItensOcorrenciasJUSTIFICATIVA");
        typeIn(window, "Conferido");
        key(Qt::Key_Return, Qt::ControlModifier);
        // The row is posted on leaving it; the second item waits for its code.
        EXPECT_EQ(grid->focusedRecord(), 1);
        EXPECT_EQ(focusedColumnName(grid), "view_ItensOcorrenciasID_OCORRENCIAS_COMPRAS");
        typeIn(window, "15");
        key(Qt::Key_Return);

        key(Qt::Key_R, Qt::AltModifier); // "&Resolver"
        QTest::qWait(250);
        situations << occurrenceValue(console::F_RConsoleDivergenciasCompras->MainTable, "SITUACAO");
        storedTypes << stored();
        EXPECT_EQ(form->btnFechar->text(), "&Desfazer Resolução");

        key(Qt::Key_D, Qt::AltModifier); // "&Desfazer Resolução"
        QTest::qWait(250);
        situations << occurrenceValue(console::F_RConsoleDivergenciasCompras->MainTable, "SITUACAO");
        key(Qt::Key_S, Qt::AltModifier); // "&Sair"
        QTest::qWait(250);
        if (form->isVisible()) {
            ADD_FAILURE() << "Alt+S left the details open";
            form->close();
        }
    };

    QTimer::singleShot(0, [&] {
        console::TF_RConsoleDivergenciasCompras* list = console::F_RConsoleDivergenciasCompras;
        ASSERT_NE(list, nullptr);
        QApplication::setActiveWindow(list);
        QApplication::processEvents();
        QWindow* window = list->windowHandle();
        list->grd_Ocorrencias->setFocus();
        for (int down = 0;
             down < 5 && list->MainTable.fieldByName("ID_NOTA_ENTRADA_OCORRENCIA").asInteger() != 2; ++down)
            QTest::keyClick(window, Qt::Key_Down);
        ASSERT_EQ(list->MainTable.fieldByName("ID_NOTA_ENTRADA_OCORRENCIA").asInteger(), 2);
        whenDetailsShown(inDetails);
        QTest::keyClick(window, Qt::Key_D, Qt::AltModifier); // "&Detalhes"
        QTest::qWait(500);
        list->close();
    });
    console::Ex_F_RConsoleDivergenciasCompras(connection, true);

    EXPECT_EQ(storedTypes, QStringList{"7/Conferido, 15/"});
    EXPECT_EQ(situations, QStringList({"R", "P"}));
}

// The item grids and the history hold nothing to type: Tab and Shift+Tab go on to the next and
// previous control at once, whatever the number of items. The occurrence items grid walks its
// cells and leaves after the last one.
TEST_F(DetailsTest, TabLeavesTheGridsThatHoldNothingToType) {
    auto form = std::make_unique<TF_RConsoleDivergenciasComprasDetalhe>(console->MainTable, console->dsMainTable);
    form->show();
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
    form->pgItensOcorrencias->setCurrentWidget(form->tsHistorico);
    QApplication::processEvents();
    ASSERT_GT(form->grd_ItensEntrada->rowCount(), 1);
    QWindow* window = form->windowHandle();
    for (ui::GridView* grid : {form->grd_ItensOC, form->grd_ItensEntrada, form->grd_ConsultaLog}) {
        for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
            SCOPED_TRACE(grid->objectName().toStdString() + (modifiers ? " Shift+Tab" : " Tab"));
            grid->setFocus(Qt::OtherFocusReason);
            grid->setFocusedRecord(0);
            ASSERT_TRUE(focusIn(grid));
            QTest::keyClick(window, Qt::Key_Tab, modifiers);
            EXPECT_FALSE(focusIn(grid));
        }
        // The arrows still move inside.
        grid->setFocus(Qt::OtherFocusReason);
        if (grid->rowCount() > 1) {
            grid->setFocusedRecord(grid->recordAt(0));
            QTest::keyClick(window, Qt::Key_Down);
            EXPECT_EQ(grid->focusedRecord(), grid->recordAt(1)) << grid->objectName().toStdString();
        }
    }

    form->pgItensOcorrencias->setCurrentWidget(form->tsItensOcorrencia);
    ui::GridView* items = form->grd_ItensOcorrencias;
    ASSERT_GE(items->rowCount(), 1);
    // Coming in by Tab, the cursor is on the first item's type.
    form->grd_ItensEntrada->setFocus(Qt::OtherFocusReason);
    for (int presses = 0; presses < 10 && !focusIn(items); ++presses)
        QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(focusIn(items));
    EXPECT_EQ(items->focusedRecord(), 0);
    EXPECT_EQ(focusedColumnName(items), "view_ItensOcorrenciasID_OCORRENCIAS_COMPRAS");
    // Tab goes from cell to cell here, and on to the next control after the last cell.
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_TRUE(focusIn(items));
    EXPECT_EQ(focusedColumnName(items), "view_ItensOcorrenciasDESCRICAO_OCORRENCIA_COMPRAS");
    items->setFocusedRecord(items->recordAt(items->rowCount() - 1));
    items->setFocusedColumn(items->findColumn("view_ItensOcorrenciasDATA_APROVACAO"));
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_FALSE(focusIn(items));
    form->close();
}

// A letter two controls claim only moves the focus between them: every accelerator of the form
// must be its control's alone, in both modes of the resolve button.
TEST_F(DetailsTest, NoTwoControlsOfTheFormShareAnAccelerator) {
    for (const char* situation : {"P", "R"}) {
        exec(QStringLiteral("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORRENCIA SET SITUACAO = '%1'"
                            " WHERE ID_NOTA_ENTRADA_OCORRENCIA = %2")
                 .arg(QLatin1String(situation))
                 .arg(kOccurrence));
        console->MainTable.refreshRecord();
        const auto form = loadedDetails();
        EXPECT_EQ(ui::test::clashingAccelerators(*form), QStringList()) << situation;
    }
}
