// Searching and sorting in the search dialog, and what a refused search leaves behind.
#include "tests/search/SearchDialogFixture.h"

#include "dataset/Dataset.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace erp;
using namespace erp::search;
using namespace erp::search::test;

namespace {

// Counts the times the dialog's dataset opens, to tell one search from two.
class OpenCounter {
public:
    explicit OpenCounter(dataset::Dataset& data) : data_(data), inner_(data.afterOpen) {
        data_.afterOpen = [this](dataset::Dataset& d) {
            ++count;
            inner_(d);
        };
    }
    ~OpenCounter() { data_.afterOpen = inner_; }
    int count = 0;

private:
    dataset::Dataset& data_;
    dataset::Dataset::Handler inner_;
};

} // namespace

TEST_F(SearchDialogTest, EnterInTheSearchBoxSearchesOnceAndOneRowClosesTheDialogWithIt) {
    typeSearch(" recusar ");
    OpenCounter opens(dialog->cdsMain);
    const QVariant result = open([&] { press(Qt::Key_Return); });
    EXPECT_EQ(result.toInt(), 11);
    EXPECT_EQ(opens.count, 2); // Open, then one search
    EXPECT_EQ(dialog->cdsMain.sqlLines().at(4), "WHERE Upper(\"Descrição\") LIKE 'RECUSAR%' ");
}

TEST_F(SearchDialogTest, SeveralRowsKeepTheDialogOnTheFirstWithTheFocusInTheBox) {
    typeSearch("liberar");
    OpenCounter opens(dialog->cdsMain);
    open([&] {
        press(Qt::Key_Return);
        EXPECT_EQ(opens.count, 2);
        EXPECT_EQ(codes(), (QList<int>{13, 14, 12}));
        EXPECT_EQ(dialog->cdsMain.recNo(), 1);
        EXPECT_EQ(focus(), dialog->Word_Search);
        // From the button or F3 the search ends the same way, with the focus where it was.
        dialog->DBGrid1->setFocusedRecord(2);
        press(Qt::Key_F3);
        EXPECT_EQ(dialog->cdsMain.recNo(), 1);
        EXPECT_EQ(focus(), dialog->Word_Search);
        dialog->B_Localiza->click();
        EXPECT_EQ(opens.count, 4);
        // F3 reaches the search even while the button is off (an empty box finds every row).
        dialog->Word_Search->clear();
        ASSERT_FALSE(dialog->B_Localiza->isEnabled());
        press(Qt::Key_F3);
        EXPECT_EQ(opens.count, 5);
        EXPECT_EQ(dialog->DBGrid1->rowCount(), 6);
        press(Qt::Key_Escape);
    });
}

TEST_F(SearchDialogTest, NoRowLeavesAnEmptyGridWithTheFocusAndConfirmingThenGivesNull) {
    typeSearch("inexistente");
    const QVariant result = open([&] {
        press(Qt::Key_Return);
        EXPECT_EQ(dialog->DBGrid1->rowCount(), 0);
        EXPECT_TRUE(focusInGrid());
        press(Qt::Key_Return);
    });
    EXPECT_TRUE(dataset::isNull(result));
}

TEST_F(SearchDialogTest, LetterCaseModesChangeOnlyPlainLettersOfTheTypedText) {
    struct Case {
        QRadioButton* TF_PesquisaGlobal::*mode;
        const char* operador;
        const char* typed;
        const char* where;
        int found; // the code of the one row found, 0 when none is
    };
    const Case cases[] = {
        // Accented letters are left as typed; the column is folded by the database, which folds
        // them too: they must be typed in the mode's case to match.
        {&TF_PesquisaGlobal::RadioMaiuscula, "Contendo", "aprovação",
         "WHERE Upper(\"Descrição\") LIKE '%APROVAçãO%' ", 0},
        {&TF_PesquisaGlobal::RadioMaiuscula, "Contendo", "aprovAÇÃO",
         "WHERE Upper(\"Descrição\") LIKE '%APROVAÇÃO%' ", 16},
        {&TF_PesquisaGlobal::RadioMinuscula, "Contendo", "APROVAÇÃO",
         "WHERE Lower(\"Descrição\") LIKE '%aprovaÇÃo%' ", 0},
        {&TF_PesquisaGlobal::RadioMinuscula, "Finalizado", "TOLERÂNCIA",
         "WHERE Lower(\"Descrição\") LIKE '%tolerÂncia' ", 0},
        {&TF_PesquisaGlobal::RadioMinuscula, "Finalizado", "TOLERâNCIA",
         "WHERE Lower(\"Descrição\") LIKE '%tolerância' ", 15},
        {&TF_PesquisaGlobal::RadioIdentico, "=", "recusar a nota fiscal",
         "WHERE \"Descrição\" = 'recusar a nota fiscal' ", 0},
        {&TF_PesquisaGlobal::RadioIdentico, "=", "Recusar a nota fiscal",
         "WHERE \"Descrição\" = 'Recusar a nota fiscal' ", 11},
        {&TF_PesquisaGlobal::RadioIdentico, "Contendo", "DEVOLUÇÃO",
         "WHERE \"Descrição\" LIKE '%DEVOLUÇÃO%' ", 0},
        {&TF_PesquisaGlobal::RadioIdentico, "Contendo", "devolução",
         "WHERE \"Descrição\" LIKE '%devolução%' ", 14},
        // A quote is a character of the text: it neither ends the literal nor breaks the statement.
        {&TF_PesquisaGlobal::RadioMaiuscula, "Contendo", "x' OR 'a' = 'a",
         "WHERE Upper(\"Descrição\") LIKE '%X'' OR ''A'' = ''A%' ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        typeSearch(QString::fromUtf8(c.typed));
        (dialog.get()->*c.mode)->setChecked(true);
        const QVariant result = open([&] {
            dialog->ComboBox2->setCurrentText(c.operador);
            press(Qt::Key_Return);
            EXPECT_EQ(dialog->cdsMain.sqlLines().at(4), QString::fromUtf8(c.where));
            if (window()->isVisible()) {
                EXPECT_EQ(dialog->DBGrid1->rowCount(), 0);
                dialog->B_Cancela->click();
            }
        });
        if (c.found)
            EXPECT_EQ(result.toInt(), c.found);
        else
            EXPECT_TRUE(dataset::isNull(result));
    }
}

TEST_F(SearchDialogTest, TitleSortAndSearchKeepEachOthersPart) {
    typeSearch("liberar");
    auto clickTitle = [&](const QString& name) {
        QHeaderView* header = dialog->DBGrid1->header();
        const int section = dialog->DBGrid1->findColumn(name) + 1; // after the row indicator
        ui::test::click(header->viewport(), QPoint(header->sectionViewportPosition(section) + 5, 5));
    };
    open([&] {
        clickTitle("Código");
        EXPECT_EQ(codes(), (QList<int>{11, 12, 13, 14, 15, 16}));
        clickTitle("Código"); // always ascending
        EXPECT_EQ(codes(), (QList<int>{11, 12, 13, 14, 15, 16}));
        press(Qt::Key_Return); // sort, then search
        EXPECT_EQ(codes(), (QList<int>{12, 13, 14}));
        clickTitle("Descrição"); // search, then sort
        EXPECT_EQ(codes(), (QList<int>{13, 14, 12}));
        dialog->Word_Search->setText("l");
        dialog->B_Localiza->click(); // the new condition replaces the old one
        EXPECT_EQ(codes(), (QList<int>{13, 14, 12}));
        EXPECT_EQ(dialog->cdsMain.sqlLines().mid(3),
                  (QStringList{"/* Clausula WHERE */", "WHERE Upper(\"Descrição\") LIKE 'L%' ",
                               "/* Clausula ORDER BY */", "ORDER BY \"Descrição\""}));
        dialog->B_Cancela->click();
    });
}

TEST_F(SearchDialogTest, FieldNamesTravelQuotedInTheConditionAndTheOrder) {
    const QString sql =
        QStringLiteral("SELECT t.descricao \"Nome \"\"curto\"\"\", t.id_ocorrencias_compras \"Código\" "
                       "FROM veldo_mat.ocorrencias_compras t WHERE t.tipo_divergencia = 'NF'");
    typeSearch("refazer");
    const QVariant result = open(
        [&] {
            EXPECT_EQ(dialog->ComboBox1->currentText(), "Nome \"curto\"");
            emit dialog->DBGrid1->titleClicked(0);
            EXPECT_EQ(dialog->cdsMain.sqlLines().last(), "ORDER BY \"Nome \"\"curto\"\"\"");
            EXPECT_EQ(codes().value(0), 15);
            press(Qt::Key_Return);
        },
        pgWordSearch, sql, 2, 1, 1);
    EXPECT_EQ(result.toInt(), 17);
}

TEST_F(SearchDialogTest, ASearchTheDatabaseRefusesIsReportedAndLeavesNothingToChoose) {
    // Without an operator the condition is no SQL at all.
    typeSearch("liberar");
    script->expectError();
    const QVariant result = open(
        [&] {
            press(Qt::Key_Return);
            EXPECT_EQ(script->shown().size(), 1u);
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
            EXPECT_FALSE(dialog->cdsMain.isActive());
            EXPECT_EQ(dialog->DBGrid1->rowCount(), 0);
            EXPECT_EQ(dialog->cdsMain.sqlLines().at(4), "WHERE Upper(\"Descrição\")  'LIBERAR' ");
            EXPECT_EQ(focus(), dialog->Word_Search); // the search never reached the focus step

            // A title sort keeps the refused condition, and is refused in turn.
            script->expectError();
            emit dialog->DBGrid1->titleClicked(1);
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
            EXPECT_FALSE(dialog->cdsMain.isActive());

            dialog->B_OK->click();
        },
        pgWordSearch, kTypeSql, 2, 1, 0);
    EXPECT_TRUE(dataset::isNull(result));
    EXPECT_EQ(script->pending(), 0);

    // The next search replaces the refused condition.
    const QVariant next = open([&] {
        dialog->ComboBox2->setCurrentText("Contendo");
        dialog->Word_Search->setText("ajustes");
        press(Qt::Key_Return);
    });
    EXPECT_EQ(next.toInt(), 12);
}

TEST_F(SearchDialogTest, EnterOrEscInAnOpenListActsOnTheListOnly) {
    struct Case {
        Qt::Key key;
        int operatorAfter; // Down moved the list's highlight to "Finalizado"; only Enter takes it
    };
    for (const Case c : {Case{Qt::Key_Return, 1}, Case{Qt::Key_Escape, 0}}) {
        const QVariant result = open([&] {
            dialog->ComboBox2->setFocus();
            dialog->ComboBox2->showPopup();
            QWidget* list = dialog->ComboBox2->view()->window();
            ASSERT_TRUE(list->isVisible());
            QTest::keyClick(list->windowHandle(), Qt::Key_Down);
            QTest::keyClick(list->windowHandle(), c.key);
            EXPECT_FALSE(list->isVisible()) << c.key;
            EXPECT_TRUE(window()->isVisible()) << "the key closed the dialog: " << c.key;
            EXPECT_EQ(dialog->ComboBox2->currentIndex(), c.operatorAfter) << c.key;
            if (window()->isVisible())
                QTest::keyClick(window()->windowHandle(), Qt::Key_Escape);
        });
        EXPECT_TRUE(result.isNull()) << c.key;
    }
}
