// Opening the search dialog, confirming and cancelling, the modes and what it keeps between calls.
#include "tests/search/SearchDialogFixture.h"

#include "dataset/Errors.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

using namespace erp;
using namespace erp::search;
using namespace erp::search::test;

// Plays a user against the dialog on the demo rows and checks both what the window shows and what
// the call hands back. The callback given to open() runs inside the modal loop, so expectations
// about the visible window sit in the callback, while those about the result follow once open()
// has returned. One dialog serves a whole test, which lets repeated calls show what is kept and
// what starts afresh. The refused statement and the fixed texts are checked without open(), since
// neither needs a shown window.
TEST_F(SearchDialogTest, ShowsTheCallersRowsAndReturnsTheChosenRowsValue) {
    const QVariant result = open([&] {
        // The caller's statement becomes a subquery and stays a single entry, though it holds line
        // breaks of its own. The two marker lines hold the places where a condition and an order
        // are put later: a search places its WHERE at index 4, right after the first marker.
        EXPECT_EQ(dialog->cdsMain.sqlLines(),
                  (QStringList{"SELECT * FROM (", kTypeSql, ")", "/* Clausula WHERE */",
                               "/* Clausula ORDER BY */"}));
        EXPECT_EQ(dialog->DBGrid1->columnCount(), 2);
        EXPECT_EQ(dialog->DBGrid1->column(0).caption, "Descrição");
        EXPECT_EQ(codes(), (QList<int>{15, 16, 13, 14, 12, 11}));
        // Word-search mode: the panel, the search button and F3 are on; the box has the focus.
        EXPECT_FALSE(dialog->Panel1->isHidden());
        EXPECT_FALSE(dialog->B_Localiza->isHidden());
        EXPECT_TRUE(dialog->Pesquisar1->isEnabled());
        EXPECT_EQ(focus(), dialog->Word_Search);
        EXPECT_EQ(dialog->ComboBox1->count(), 2);
        EXPECT_EQ(dialog->ComboBox1->currentText(), "Descrição");
        EXPECT_EQ(dialog->ComboBox2->currentText(), "Iniciado");

        // Records count from 0, so 2 is the third row of 15, 16, 13, and the result must be 13.
        // The focus moves to the grid because Enter in the search box would start a search instead
        // of confirming.
        dialog->DBGrid1->setFocusedRecord(2);
        dialog->DBGrid1->setFocus();
        press(Qt::Key_Return);
    });
    EXPECT_EQ(result.typeId(), QMetaType::Double);
    EXPECT_EQ(result.toInt(), 13);
    // The dataset is closed again by the time the call returns, so the value has to be carried out
    // in the result and not read from the dataset afterwards.
    EXPECT_FALSE(dialog->cdsMain.isActive());
}

// All cases run in turn on the same dialog, so each also proves that the previous way of closing
// left it fit to open again. The focused record is moved to index 3, code 14, because the first
// row's 15 could come back without the selection being honoured.
TEST_F(SearchDialogTest, EveryWayOfConfirmingReturnsTheCurrentRowEveryWayOfCancellingNull) {
    struct Case {
        const char* name;
        std::function<void(SearchDialogTest&)> act;
        int expected; // 0: null
    };
    const std::vector<Case> cases{
        {"Enter in the grid",
         [](SearchDialogTest& t) {
             t.dialog->DBGrid1->setFocus();
             t.press(Qt::Key_Return);
         },
         14},
        {"Enter in the field list",
         [](SearchDialogTest& t) {
             // With its list closed, the combo box lets Enter through to the dialog as a
             // confirmation. This case also sends the keypad's Key_Enter, where the grid case
             // sends Key_Return.
             t.dialog->ComboBox1->setFocus();
             t.press(Qt::Key_Enter);
         },
         14},
        {"double click", [](SearchDialogTest& t) { emit t.dialog->DBGrid1->dblClick(); }, 14},
        {"B_OK", [](SearchDialogTest& t) { t.dialog->B_OK->click(); }, 14},
        {"OK menu item", [](SearchDialogTest& t) { t.dialog->OK1->trigger(); }, 14},
        {"Esc in the search box", [](SearchDialogTest& t) { t.press(Qt::Key_Escape); }, 0},
        {"Esc in the grid",
         [](SearchDialogTest& t) {
             t.dialog->DBGrid1->setFocus();
             t.press(Qt::Key_Escape);
         },
         0},
        {"B_Cancela", [](SearchDialogTest& t) { t.dialog->B_Cancela->click(); }, 0},
        {"Cancela menu item", [](SearchDialogTest& t) { t.dialog->Cancela1->trigger(); }, 0},
        {"closing the window", [](SearchDialogTest& t) { t.window()->close(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant result = open([&] {
            dialog->DBGrid1->setFocusedRecord(3);
            c.act(*this);
        });
        if (c.expected == 0)
            EXPECT_TRUE(dataset::isNull(result));
        else
            EXPECT_EQ(result.toInt(), c.expected);
    }
}

TEST_F(SearchDialogTest, SingleModeHidesTheSearchButStillSortsAndConfirms) {
    // The text is set so that a search would be noticed: "liberar" matches three of the six rows,
    // so six rows after F3 mean that no search ran.
    typeSearch("liberar");
    const QVariant result = open(
        [&] {
            EXPECT_TRUE(dialog->Panel1->isHidden());
            EXPECT_TRUE(dialog->B_Localiza->isHidden());
            EXPECT_FALSE(dialog->Pesquisar1->isEnabled());
            EXPECT_TRUE(focusInGrid());
            press(Qt::Key_F3); // no search in this mode
            EXPECT_EQ(dialog->DBGrid1->rowCount(), 6);
            // Column 1 is "Código", counted from 0. Sorting puts code 11 on top and makes it the
            // current row, which is why Enter then returns 11 and not the 15 that led before.
            emit dialog->DBGrid1->titleClicked(1);
            EXPECT_EQ(codes(), (QList<int>{11, 12, 13, 14, 15, 16}));
            press(Qt::Key_Return);
        },
        pgSingle);
    EXPECT_EQ(result.toInt(), 11);
}

TEST_F(SearchDialogTest, AnOrderFieldOrdersTheRowsFromTheStart) {
    open(
        [&] {
            // The field name arrives with blanks around it and must be trimmed before it is
            // quoted, as a quoted name with blanks would match no column. This outer order
            // overrides the caller's own order by description.
            EXPECT_EQ(dialog->cdsMain.sqlLines().last(), "ORDER BY \"Código\"");
            EXPECT_EQ(codes(), (QList<int>{11, 12, 13, 14, 15, 16}));
            dialog->B_Cancela->click();
        },
        pgWordSearch, kTypeSql, 2, 1, 1, "  Código ");
}

TEST_F(SearchDialogTest, ZeroDefaultFieldAndOperatorLeaveBothListsWithoutChoice) {
    // Positions count from 1: field 2 is "Código" and operator 3 is "Contendo". Making a choice
    // first matters, because the second call must then clear both lists to -1 instead of keeping
    // what the first one left.
    open([&] { dialog->B_Cancela->click(); }, pgWordSearch, kTypeSql, 2, 2, 3);
    EXPECT_EQ(dialog->ComboBox1->currentText(), "Código");
    EXPECT_EQ(dialog->ComboBox2->currentText(), "Contendo");
    open(
        [&] {
            EXPECT_EQ(dialog->ComboBox1->currentIndex(), -1);
            EXPECT_EQ(dialog->ComboBox2->currentIndex(), -1);
            dialog->B_Cancela->click();
        },
        pgWordSearch, kTypeSql, 2, 0, 0);
}

TEST_F(SearchDialogTest, RowIdInAnyLetterCaseIsHiddenYetCountsForTheResultField) {
    for (const QString& name : {QStringLiteral("ROWID"), QStringLiteral("rowid"), QStringLiteral("RowId")}) {
        SCOPED_TRACE(name.toStdString());
        const QString sql =
            QStringLiteral("SELECT t.rowid \"%1\", t.descricao \"Descrição\", t.id_ocorrencias_compras "
                           "\"Código\" FROM veldo_mat.ocorrencias_compras t WHERE t.ativo = 1 AND "
                           "t.tipo_divergencia = 'NF' ORDER BY t.descricao")
                .arg(name);
        // DefaultField 2 is counted with the ROWID entry, which leaves the list afterwards.
        const QVariant result = open(
            [&] {
                const int rowId = dialog->DBGrid1->findColumn(name);
                // A failed ASSERT leaves only this callback, not the test. It keeps a column index
                // of -1 from reaching column(), and open() then reports and cancels the window
                // still showing.
                ASSERT_GE(rowId, 0);
                EXPECT_FALSE(dialog->DBGrid1->column(rowId).visible);
                EXPECT_TRUE(dialog->DBGrid1->column(dialog->DBGrid1->findColumn("Código")).visible);
                EXPECT_EQ(dialog->ComboBox1->count(), 2);
                EXPECT_EQ(dialog->ComboBox1->itemText(0), "Descrição");
                EXPECT_EQ(dialog->ComboBox1->currentText(), "Descrição");
                dialog->B_OK->click();
            },
            pgWordSearch, sql, 3, 2, 1);
        // Result field 3 is "Código" only when the hidden column is counted as 1 and "Descrição"
        // as 2. No row was picked, so the value is that of the first row, 15.
        EXPECT_EQ(result.toInt(), 15);
    }
}

TEST_F(SearchDialogTest, KeepsTheSearchTextLetterCaseAndPlaceBetweenCalls) {
    open([&] {
        EXPECT_FALSE(dialog->B_Localiza->isEnabled());
        dialog->Word_Search->setText("liberar");
        EXPECT_TRUE(dialog->B_Localiza->isEnabled());
        dialog->RadioMinuscula->setChecked(true);
        window()->setGeometry(300, 200, 640, 480);
        // Lower-case mode folds the column to lower case, so "liberar" still finds its three rows.
        // A single match would have closed the dialog and left nothing for Esc to cancel.
        press(Qt::Key_Return); // three rows: the dialog stays
        EXPECT_EQ(dialog->DBGrid1->rowCount(), 3);
        press(Qt::Key_Escape);
    });
    open([&] {
        // The text survives, the condition does not: every call starts from the caller's rows.
        EXPECT_EQ(dialog->DBGrid1->rowCount(), 6);
        EXPECT_EQ(dialog->Word_Search->text(), "liberar");
        // The kept text comes back fully selected, so typing replaces it at once.
        EXPECT_EQ(dialog->Word_Search->selectedText(), "liberar");
        EXPECT_TRUE(dialog->B_Localiza->isEnabled());
        EXPECT_TRUE(dialog->RadioMinuscula->isChecked());
        EXPECT_EQ(window()->geometry(), QRect(300, 200, 640, 480));
        dialog->Word_Search->clear();
        EXPECT_FALSE(dialog->B_Localiza->isEnabled());
        dialog->B_Cancela->click();
    });
}

TEST_F(SearchDialogTest, AStatementTheDatabaseRefusesLeavesOpenBeforeTheWindowShows) {
    bool shown = false;
    // Open is called directly here, and this timer uses only objects that outlive the exception.
    // Should the window appear after all, the callback notes it and rejects, so the test cannot
    // hang in the modal loop.
    QTimer::singleShot(0, window(), [&] {
        shown = window()->isVisible();
        window()->reject();
    });
    EXPECT_THROW(dialog->Open("SELECT nada FROM veldo_mat.tabela_inexistente", 1, 1, 1, pgWordSearch, ""),
                 dataset::DatabaseError);
    // The exception comes before any modal loop could run the timer. Without this call the
    // callback would still be queued and `shown` would be false whatever had happened.
    QApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(dialog->cdsMain.isActive());
}

TEST_F(SearchDialogTest, TheGridAndTheSearchBoxOpenTheirOwnContextMenus) {
    open([&] {
        auto contextMenu = [](QWidget* widget) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    widget->mapToGlobal(QPoint(5, 5)));
            // sendEvent returns once the handlers have run, so visibility can be checked straight
            // away. That relies on the menus opening without a blocking loop of their own.
            QApplication::sendEvent(widget, &event);
        };
        contextMenu(dialog->DBGrid1->viewport());
        EXPECT_TRUE(dialog->PopupMenu1->isVisible());
        EXPECT_FALSE(dialog->PopupMenu2->isVisible());
        // Hidden before the second request, so that the later check on PopupMenu1 tells whether
        // the search box opened the wrong menu.
        dialog->PopupMenu1->hide();
        contextMenu(dialog->Word_Search);
        EXPECT_TRUE(dialog->PopupMenu2->isVisible());
        EXPECT_FALSE(dialog->PopupMenu1->isVisible());
        dialog->PopupMenu2->hide();
        dialog->B_Cancela->click();
    });
}

TEST_F(SearchDialogTest, TheWindowSpeaksTheProductsTexts) {
    // Asking for the window first creates the controls read below; the dialog need not be opened
    // for its texts.
    ui::FormBase* form = window();
    EXPECT_EQ(form->windowTitle(), "Pesquisa ");
    EXPECT_EQ(dialog->B_OK->text(), "&OK");
    EXPECT_EQ(dialog->B_Cancela->text(), "&Cancela");
    EXPECT_EQ(dialog->B_Localiza->text(), "&Localizar");
    EXPECT_EQ(dialog->B_Localiza->toolTip(), "Localiza um registro");
    EXPECT_EQ(dialog->RadioMaiuscula->text(), "&Maiúsculas");
    EXPECT_EQ(dialog->RadioMinuscula->text(), "Mi&núsculas");
    EXPECT_EQ(dialog->RadioIdentico->text(), "&Idêntico");
    EXPECT_TRUE(dialog->RadioMaiuscula->isChecked());
    QStringList operators;
    for (int i = 0; i < dialog->ComboBox2->count(); ++i)
        operators.append(dialog->ComboBox2->itemText(i));
    EXPECT_EQ(operators,
              (QStringList{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}));

    QStringList menu1;
    for (QAction* action : dialog->PopupMenu1->actions())
        menu1.append(action->isSeparator() ? "-" : action->text() + " " + action->shortcut().toString());
    EXPECT_EQ(menu1, (QStringList{"&Localizar F3", "-", "OK Return", "Cancela Esc"}));
    ASSERT_EQ(dialog->PopupMenu2->actions().size(), 1);
    EXPECT_EQ(dialog->PopupMenu2->actions().first()->text(), "Localizar");
    EXPECT_EQ(dialog->PopupMenu2->actions().first()->shortcut().toString(), "Return");
}

TEST_F(SearchDialogTest, TheWindowFitsItsDesignedClientArea) {
    open([&] {
        EXPECT_EQ(ui::test::clashingAccelerators(*window()), QStringList());
        window()->resize(506, 360);
        // Lets the pending layout work finish, as the sizes read below would otherwise be stale. A
        // minimum width above 506 would keep the window from shrinking to the requested size.
        QApplication::processEvents();
        EXPECT_LE(window()->minimumSizeHint().width(), 506);
        EXPECT_EQ(window()->width(), 506);
        // Every control of the search panel shows whole.
        for (QWidget* control : {static_cast<QWidget*>(dialog->ComboBox1), static_cast<QWidget*>(dialog->ComboBox2),
                                 static_cast<QWidget*>(dialog->Word_Search), static_cast<QWidget*>(dialog->RadioMaiuscula),
                                 static_cast<QWidget*>(dialog->RadioMinuscula), static_cast<QWidget*>(dialog->RadioIdentico)}) {
            // geometry() is relative to the control's parent, so this comparison holds for
            // controls placed directly in Panel1.
            EXPECT_TRUE(dialog->Panel1->rect().contains(control->geometry())) << control->objectName().toStdString();
            EXPECT_GE(control->width(), control->minimumSizeHint().width()) << control->objectName().toStdString();
        }
        // Both lists keep their full width even at 506; the search box is measured only after the
        // window is widened to 700.
        EXPECT_EQ(dialog->ComboBox1->width(), 145);
        EXPECT_EQ(dialog->ComboBox2->width(), 81);
        window()->resize(700, 360);
        QApplication::processEvents();
        EXPECT_EQ(dialog->Word_Search->width(), 196); // its designed width, given the room
        window()->reject();
    });
}
