/*
 * Drives the console and its details form against a test database and checks what the conference
 * tab shows: the reception group, the clearing panel, the divergence lists, their colours and the
 * component level. Most tests change stored rows with exec, make the form read them through a load
 * or a tab change, and then compare widgets and dataset values. Which step is used matters: a load
 * settles the reception group and the clearing panel, while the lists are read when the tab is
 * selected. Tests on another occurrence pick it in the console before they make the form. The last
 * test needs no form and looks at the query plans of the tab's statements.
 */
#include "DetailsFixture.h"

#include "details/conference/ConferenceStatements.h"
#include "tests/support/db/QueryPlan.h"
#include "ui/DBLabel.h"
#include "ui/DBLookupComboBox.h"
#include "ui/DBMemo.h"
#include "ui/GridView.h"
#include "ui/RadioGroup.h"

#include <QGroupBox>
#include <QImage>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

using namespace erp;
using namespace erp::details;
using erp::details::test::DetailsTest;
using erp::details::test::StatementCounter;

namespace {

// Shown while the group counts pieces and kilograms, hidden when it counts quantities. The weight
// columns below then stand alone under the caption "Quantidade".
const QStringList kPieceColumns{"RecepcaoFisicaDBQtdeNota", "RecepcaoFisicaDBQtdeRecepcao",
                                "RecepcaoFisicaDBQtdeCompl", "RecepcaoFisicaDBQtdeDev",
                                "RecepcaoFisicaDBDifQtde"};
// These stay in both modes and only change their caption, "Kg" or "Quantidade", so a test of the
// mode has to read the caption here and the visibility of the piece columns above.
const QStringList kWeightColumns{"RecepcaoFisicaDBPesoNota", "RecepcaoFisicaDBPesoRecepcao",
                                 "RecepcaoFisicaDBPesoCompl", "RecepcaoFisicaDBPesoDev",
                                 "RecepcaoFisicaDBDifPeso"};
// The pairs that never switch: "Refaturamento", "Ajus.Entrada(-)", "Ajus.Saída(+)", "NF Saída".
const QList<std::pair<QString, QString>> kFixedPairs{
    {"RecepcaoFisicaDBQtdeRefaturamento", "RecepcaoFisicaDBPesoRefaturamento"},
    {"RecepcaoFisicaDBAjusteEntrada", "view_RecepcaoFisicaAjusteEntradaPc"},
    {"RecepcaoFisicaDBAjusteSaida", "cxGridDBRecepcaoFisiicaAjusSaidaKg"},
    {"RecepcaoFisicaDBQtdeSaida", "RecepcaoFisicaDBPesoSaida"},
};

// The index found is passed on unchecked, so the name must be one the grid really has.
const ui::GridColumn& column(const ui::GridView* grid, const QString& name) {
    return grid->column(grid->findColumn(name));
}

// One field of the given records as text, in the order the records are passed. The numbers are
// record indexes of the dataset, such as childRecords returns, and not rows on the screen.
QStringList values(const dataset::Query& query, const char* field, const std::vector<int>& records) {
    QStringList result;
    const int index = query.fieldByName(field).index();
    for (int record : records)
        result << query.valueAt(record, index).toString();
    return result;
}

// Walks the rows as displayed but returns the record index, which is what isExpanded, hasChildren
// and setFocusedRecord are given here. The " - " after the number keeps a shorter code from
// matching a longer one: 300 looks for "300 - ", which "3001 - ..." does not begin with. The first
// match wins; -1 means the material is not listed.
int recordOf(const ui::GridView* grid, int material) {
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->value(grid->recordAt(row), grid->findColumn("RecepcaoFisicaDBProduto"))
                .toString()
                .startsWith(QString::number(material) + " - "))
            return grid->recordAt(row);
    // Callers that go on to use the record as an index check for this value first with ASSERT_GE.
    return -1;
}

} // namespace

// Occurrence 1 of company 1 (invoice 1001, category 1: reception by piece and weight; the
// company clears divergences on the invoice) unless a test picks another.
class ConferenceTest : public DetailsTest {
protected:
    // A QTabWidget reports a change only when the current page really changes. To have the lists
    // read again while this tab is already in front, a test must go through selectItens first.
    static void selectConference(TF_RConsoleDivergenciasComprasDetalhe& form) {
        form.PageControl1->setCurrentWidget(form.TabSheetConferencia);
    }
    static void selectItens(TF_RConsoleDivergenciasComprasDetalhe& form) {
        form.PageControl1->setCurrentWidget(form.TabSheetItens);
    }

    // The console lists the company's occurrences in the situation and stands on one of them.
    void showOccurrence(int company, int situationIndex, int id) {
        // Company and situation have to be set before the click, since they are the filter of the
        // search; locate then moves within the rows that search returned. Details forms opened
        // afterwards start from the row it stands on.
        console->ComboEmpresa->setKeyValue(company);
        console->rgSituacao->setItemIndex(situationIndex);
        console->btnLocaliza->click();
        ASSERT_TRUE(console->MainTable.locate("ID_NOTA_ENTRADA_OCORRENCIA", double(id)));
    }

    // Invoice 1001's entry category with these reception flags.
    void receptionFlags(int fisica, int boletim, int material) {
        // Changes the stored category only. A form already open shows the new flags after its next
        // CarregaDetalhe.
        exec(QStringLiteral("UPDATE VELDO_MAT.CATEGORIA_NOTA_ENTRADA SET POSSUI_RECEPCAO_FISICA = %1,"
                            " SOLICITAR_BOLETIM_OCORRENCIA = %2, POSSUI_RECEPCAO_MATERIAL = %3"
                            " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1")
                 .arg(fisica)
                 .arg(boletim)
                 .arg(material));
    }

    // Leaves company 1 with one parameter row, or with none when the value is empty. The value is
    // joined into the SQL as it stands, so it must be a number in text form. The delete comes
    // first so that repeated calls in one test replace the row instead of adding another.
    void clearingParameter(const QString& value) {
        exec("DELETE FROM VELDO_MAT.NOTA_ENTRADA_PARAMETROS WHERE CODIGO_EMPRESA = 1");
        if (!value.isEmpty())
            exec("INSERT INTO VELDO_MAT.NOTA_ENTRADA_PARAMETROS (CODIGO_EMPRESA, FORMA_BAIXAR_DIVERGENCIA) "
                 "VALUES (1, " +
                 value + ")");
    }

    // Adds a divergence to the fixture's invoice. QString::arg replaces every %1 with the id, so
    // id 90 also gives the description "Divergência 90". The tests use ids from 90 up, and a
    // repeated id within one test would insert the same key twice.
    void divergence(int id, const QString& type) {
        exec(QStringLiteral("INSERT INTO VELDO_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA,"
                            " SEQUENCIAL_NOTA_ENTRADA, TIPO, DESCRICAO, VALOR_A, VALOR_B)"
                            " VALUES (%1, %2, '%3', 'Divergência %1', 'a', 'b')")
                 .arg(id)
                 .arg(kInvoice)
                 .arg(type));
    }

    // The labels are found by object name, "DBText" followed by the field, for example
    // "DBTextUSUARIO". findChild returns null for an unknown name and the result is used directly,
    // so the field must have a label in the panel.
    static QString workflowText(const TF_RConsoleDivergenciasComprasDetalhe& form, const QString& field) {
        return form.pnlWorkflow->findChild<ui::DBLabel*>("DBText" + field)->text();
    }
};

// Two rules are checked together: the group is shown when at least one of the three flags is set,
// and it counts quantities exactly when the material flag is set, whatever the physical flag says.
TEST_F(ConferenceTest, TheEntryCategoryShowsTheReceptionGroupInPiecesOrInQuantities) {
    struct Case {
        const char* what;
        int fisica, boletim, material;
        bool shown, quantities;
    };
    // The order is part of the test. Quantities come first and pieces second, so the second load
    // has to bring the piece columns and the "Kg" captions back; the hidden group of the third
    // case has to reappear in the fourth.
    const Case cases[] = {
        {"received by material", 0, 0, 1, true, true},
        {"physical reception", 1, 0, 0, true, false},
        {"no reception at all", 0, 0, 0, false, false},
        {"only an occurrence report", 0, 1, 0, true, false},
        {"physical reception by material", 1, 0, 1, true, true},
    };
    // One form goes through all the cases, so a load that merely added its own settings and left
    // those of the previous category in place would fail here.
    const auto form = loadedDetails();
    for (const Case& c : cases) {
        receptionFlags(c.fisica, c.boletim, c.material);
        form->CarregaDetalhe();
        // isHidden tells whether the widget itself was hidden. isVisible would also be false
        // whenever a parent is not on screen, for example because the other tab is in front.
        EXPECT_EQ(form->grpRecepcaoFisica->isHidden(), !c.shown) << c.what;
        if (!c.shown)
            continue;
        for (const QString& name : kPieceColumns)
            EXPECT_EQ(column(form->grd_RecepcaoFisica, name).visible, !c.quantities)
                << c.what << " " << name.toStdString();
        for (const QString& name : kWeightColumns)
            EXPECT_EQ(column(form->grd_RecepcaoFisica, name).caption, c.quantities ? "Quantidade" : "Kg")
                << c.what;
        // The mode must not reach these columns: even when the group counts quantities, their
        // weight side keeps "Kg" and their piece side stays visible.
        for (const auto& [piece, weight] : kFixedPairs) {
            EXPECT_TRUE(column(form->grd_RecepcaoFisica, piece).visible) << c.what;
            EXPECT_EQ(column(form->grd_RecepcaoFisica, piece).caption, "Pç") << c.what;
            EXPECT_EQ(column(form->grd_RecepcaoFisica, weight).caption, "Kg") << c.what;
        }
    }

    // A category that is gone changes nothing: the group stays as the last load left it, and
    // a first load shows it with pieces and kilograms.
    receptionFlags(0, 0, 1);
    form->CarregaDetalhe();
    console->MainTable.edit(); // the row in memory only: nothing is written
    // No category has the number 99 here, so the lookup finds no row. The load just before left
    // the group shown in quantities, and that is the state expected to survive.
    console->MainTable.fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").setValue(99.0);
    form->CarregaDetalhe();
    EXPECT_FALSE(form->grpRecepcaoFisica->isHidden());
    EXPECT_FALSE(column(form->grd_RecepcaoFisica, "RecepcaoFisicaDBQtdeNota").visible);
    EXPECT_EQ(column(form->grd_RecepcaoFisica, "RecepcaoFisicaDBPesoNota").caption, "Quantidade");
    // Category 1 now asks for no reception at all. If the load still read it, the group would be
    // hidden, so a group that stays shown proves that the row's own number, 99, was used.
    receptionFlags(0, 0, 0);
    form->CarregaDetalhe();
    EXPECT_FALSE(form->grpRecepcaoFisica->isHidden());
    // A new form has no earlier load to keep, so what it shows here is the state it was built
    // with: group visible, piece columns visible, weights captioned "Kg".
    const auto fresh = loadedDetails();
    EXPECT_FALSE(fresh->grpRecepcaoFisica->isHidden());
    EXPECT_TRUE(column(fresh->grd_RecepcaoFisica, "RecepcaoFisicaDBQtdeNota").visible);
    EXPECT_EQ(column(fresh->grd_RecepcaoFisica, "RecepcaoFisicaDBPesoNota").caption, "Kg");
    // Drops the edit of the console's row, which has been open since the category was set to 99.
    console->MainTable.cancel();
}

// The first part makes a new form for each parameter value and so tests the load; the second keeps
// one form open and changes the parameter under it, so that only a tab change can bring the new
// panel.
TEST_F(ConferenceTest, TheCompanyParameterChoosesTheClearingPanelAtEveryLoadAndTabChange) {
    // Two levels on the same invoice: level 1 approved by one user, level 2 still without date and
    // situation. The panel shows a single row, so the expected texts tell which of the two it
    // took.
    exec("INSERT INTO VELDO_MAT.APROVACAO_DIVERGENCIA_WORKFLOW (ID_APROVACAO_DIVERG_WORKFLOW, "
         "SEQUENCIAL_NOTA_ENTRADA,"
         " NIVEL, DATA, USUARIO, SITUACAO, JUSTIFICATIVA) VALUES"
         " (90, 1001, 1, '2026-11-21 10:00:00', 'HELENA.CASTRO', 'A', 'Quantidade conferida com a OC.'),"
         " (91, 1001, 2, NULL, 'ARMANDO.MOREIRA', NULL, NULL)");
    struct Case {
        const char* what;
        QString parameter; // empty: the company has no row
        bool workflow;
    };
    // Zero and a missing row both lead to the panel for clearing on the invoice. The value 2 is
    // there to show that the workflow is chosen by "not zero" and not by "equal to one".
    const Case cases[] = {
        {"cleared on the invoice", "0", false},
        {"through the workflow", "1", true},
        {"any other value", "2", true},
        {"no parameters", "", false},
    };
    for (const Case& c : cases) {
        clearingParameter(c.parameter);
        const auto form = loadedDetails();
        EXPECT_EQ(form->Panel36->isHidden(), c.workflow) << c.what;
        EXPECT_EQ(form->pnlWorkflow->isHidden(), !c.workflow) << c.what;
        // The form is new in each case, so an inactive query means the workflow rows were not left
        // open for a company that clears on the invoice.
        EXPECT_EQ(form->qryWorkflow.isActive(), c.workflow) << c.what;
        if (c.workflow) {
            // The first row the database returns.
            EXPECT_EQ(workflowText(*form, "USUARIO"), "HELENA.CASTRO") << c.what;
            EXPECT_EQ(workflowText(*form, "SITUACAO"), "Aprovado") << c.what;
            EXPECT_EQ(workflowText(*form, "DATA"), "21/11/2026 10:00:00") << c.what;
        }
    }

    // Every tab change, either way, asks again.
    clearingParameter("0");
    // Loaded while the parameter is 0, so it starts on the invoice panel. Each change below is
    // followed by a tab change alone, once towards the conference and once away from it.
    const auto form = loadedDetails();
    clearingParameter("1");
    selectConference(*form);
    EXPECT_TRUE(form->Panel36->isHidden());
    EXPECT_FALSE(form->pnlWorkflow->isHidden());
    clearingParameter("0");
    selectItens(*form);
    EXPECT_FALSE(form->Panel36->isHidden());
    EXPECT_TRUE(form->pnlWorkflow->isHidden());

    // An invoice without workflow rows shows the panel with empty texts.
    clearingParameter("1");
    exec("DELETE FROM VELDO_MAT.APROVACAO_DIVERGENCIA_WORKFLOW WHERE SEQUENCIAL_NOTA_ENTRADA = 1001");
    form->CarregaDetalhe();
    EXPECT_FALSE(form->pnlWorkflow->isHidden());
    for (const char* field : {"DATA", "USUARIO", "SITUACAO"})
        EXPECT_EQ(workflowText(*form, field), "") << field;
    // The memo is checked apart from the loop because it is another kind of widget, found under
    // the prefix "mm" instead of "DBText".
    EXPECT_EQ(form->pnlWorkflow->findChild<ui::DBMemo*>("mmJUSTIFICATIVA")->toPlainText(), "");
}

TEST_F(ConferenceTest, WorkflowSituationsReadAsWords) {
    clearingParameter("1");
    const auto form = loadedDetails();
    // The stored values carry their own SQL quotes, so that NULL can be inserted as a real null.
    // P, an unknown letter and null all read as "Pendente"; only R, A and V have words of their
    // own.
    const std::pair<const char*, const char*> cases[] = {
        {"'R'", "Reprovado"}, {"'A'", "Aprovado"}, {"'V'", "Vistado"},
        {"'P'", "Pendente"},  {"'X'", "Pendente"}, {"NULL", "Pendente"},
    };
    for (const auto& [stored, shown] : cases) {
        // The whole table is emptied each time, which lets every pass insert id 1 again and leaves
        // the panel a single row to show.
        exec("DELETE FROM VELDO_MAT.APROVACAO_DIVERGENCIA_WORKFLOW");
        exec(QStringLiteral(
                 "INSERT INTO VELDO_MAT.APROVACAO_DIVERGENCIA_WORKFLOW (ID_APROVACAO_DIVERG_WORKFLOW,"
                 " SEQUENCIAL_NOTA_ENTRADA, SITUACAO) VALUES (1, 1001, %1)")
                 .arg(stored));
        // Called directly, since it reads the workflow row anew by itself; neither a load nor a
        // tab change is needed between the cases.
        form->ConfiguraBaixaDivergencia();
        EXPECT_EQ(workflowText(*form, "SITUACAO"), shown) << stored;
    }
}

// The row count of the divergence grid serves as the witness of a read. A row is added behind the
// form's back, and the count must stay as it was until the tab is selected again: 1, then 2, then
// 3.
TEST_F(ConferenceTest, TheListsAreReadAtEachSelectionOfTheTabAndNotByTheLoad) {
    const auto form = loadedDetails();
    for (const dataset::Query* list :
         {&form->Q_Compra, &form->Q_DivergenciaRecepcaoFisica, &form->Q_DivergenciaRecepcaoFisicaDet})
        EXPECT_FALSE(list->isActive());
    EXPECT_TRUE(form->grd_RecepcaoFisica->isChildLevelVisible()); // until the first selection

    selectConference(*form);
    EXPECT_EQ(form->grd_Conferencia->rowCount(), 1);
    EXPECT_TRUE(form->Q_DivergenciaRecepcaoFisica.isActive());
    EXPECT_TRUE(form->Q_DivergenciaRecepcaoFisicaDet.isActive());

    // Leaving the tab reads nothing of it; selecting it anew reads it again.
    divergence(90, "F");
    selectItens(*form);
    // Divergence 90 is already stored at this point, so a count of 2 here would mean that leaving
    // the tab had read the list.
    EXPECT_EQ(form->grd_Conferencia->rowCount(), 1);
    selectConference(*form);
    EXPECT_EQ(form->grd_Conferencia->rowCount(), 2);

    // A load returns to "I&tens" without reading the tab's lists: they keep what they showed.
    divergence(91, "V");
    // The load itself moves the form from the conference to the items, so it also causes a tab
    // change. That change must not read the lists either: three divergences are stored and the
    // grid still has two.
    form->CarregaDetalhe();
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheetItens);
    EXPECT_EQ(form->grd_Conferencia->rowCount(), 2);
    selectConference(*form);
    EXPECT_EQ(form->grd_Conferencia->rowCount(), 3);
    // Both lists run for the same invoice but under different parameter names, so each name has to
    // be filled on its own.
    EXPECT_EQ(form->Q_Compra.paramByName("SEQUENCIAL_NOTA_ENTRADA").value.toDouble(), 1001.0);
    EXPECT_EQ(form->Q_DivergenciaRecepcaoFisicaDet.paramByName("P_SEQUENCIAL_NOTA").value.toDouble(), 1001.0);
}

TEST_F(ConferenceTest, OrderDivergencesAreRedAndTheSelectedRowIsWhiteOnDarkBlue) {
    divergence(90, "F");
    divergence(91, "V");
    // Built directly instead of through loadedDetails, because the colours are read from drawn
    // pixels and the form therefore has to be shown, with a size in which the cells are laid out.
    TF_RConsoleDivergenciasComprasDetalhe form(console->MainTable, console->dsMainTable);
    form.setWindowState(Qt::WindowNoState);
    form.resize(1300, 760);
    form.show();
    QApplication::processEvents();
    selectConference(form);
    // Fixes which record is which for the rest of the test: 0 is the order divergence, 1 an
    // ordinary one, 2 the one to be selected.
    ASSERT_EQ(values(form.Q_Compra, "TIPO", {0, 1, 2}), QStringList({"O", "F", "V"}));
    form.activateWindow();
    form.grd_Conferencia->treeView()->setFocus();
    form.grd_Conferencia->setFocusedRecord(2);
    QApplication::processEvents();
    // The cell rectangles are used below as pixel positions in this picture without scaling, which
    // holds while the device pixel ratio is 1.
    const QImage shot = form.grd_Conferencia->viewport()->grab().toImage();

    // Counts the pixels of a cell's text in each colour; glyph edges are blended with the
    // background, so a colour is told by its strong channels.
    const auto pixels = [&](const QImage& image, int record, int col, auto isColour) {
        const QRect rect = form.grd_Conferencia->cellRect(record, col);
        int found = 0;
        for (int x = rect.left(); x <= rect.right(); ++x)
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                found += isColour(image.pixelColor(x, y));
        return found;
    };
    // The three tests exclude each other and leave blends out. A red edge half mixed with white,
    // about (255, 128, 128), is neither red, since green is not below 90, nor white, since green
    // is not above 200.
    const auto red = [](const QColor& c) { return c.red() > 160 && c.green() < 90 && c.blue() < 90; };
    const auto black = [](const QColor& c) { return c.red() < 70 && c.green() < 70 && c.blue() < 70; };
    const auto white = [](const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; };
    const QColor darkBlue(0x0A, 0x24, 0x6A);
    for (int col = 0; col < 4; ++col) {
        EXPECT_GT(pixels(shot, 0, col, red), 0) << col;
        EXPECT_EQ(pixels(shot, 0, col, black), 0) << col;
        EXPECT_GT(pixels(shot, 1, col, black), 0) << col;
        EXPECT_EQ(pixels(shot, 1, col, red), 0) << col;
        const QRect selected = form.grd_Conferencia->cellRect(2, col);
        // A point close to the cell's corner, where the background is expected and no glyph. It is
        // compared exactly, unlike the text colours.
        EXPECT_EQ(shot.pixelColor(selected.left() + 1, selected.top() + 2), darkBlue) << col;
        EXPECT_GT(pixels(shot, 2, col, white), 0) << col;
        EXPECT_EQ(pixels(shot, 2, col, red), 0) << col;
    }
    // An order divergence selected is white on dark blue too.
    form.grd_Conferencia->setFocusedRecord(0);
    // The focus change has to be drawn before the second picture is taken; the first picture still
    // shows record 2 selected.
    QApplication::processEvents();
    const QImage again = form.grd_Conferencia->viewport()->grab().toImage();
    const QRect first = form.grd_Conferencia->cellRect(0, 0);
    EXPECT_EQ(again.pixelColor(first.left() + 1, first.top() + 2), darkBlue);
    form.close();
}

// The padding makes up nine characters with the percent sign included: "2,50%" has five and gets
// four spaces, "100,00%" has seven and gets two. A null reads as zero.
TEST_F(ConferenceTest, ToleranceReadsAsAPercentRightAlignedInNineCharacters) {
    // With no tolerance of its own, the material would take the company's: none either.
    exec("UPDATE VELDO_MAT.NOTA_ENTRADA_PARAMETROS SET PERCENTUAL_TOLERANCIA = NULL");
    exec("UPDATE VELDO_VEN.PARAMETROS SET PERCENTUAL_TOLERANCIA_RECEPCAO = NULL");
    const std::pair<const char*, const char*> cases[] = {
        {"2.5", "    2,50%"},
        {"NULL", "    0,00%"},
        {"12.75", "   12,75%"},
        {"100", "  100,00%"},
    };
    const auto form = loadedDetails();
    for (const auto& [stored, shown] : cases) {
        exec(QStringLiteral(
                 "UPDATE VELDO_MAT.MATERIAL SET PERCENTUAL_TOLERANCIA = %1 WHERE CODIGO_MATERIAL = 1001")
                 .arg(stored));
        // The lists are read on selection of the conference tab, so each new tolerance needs the
        // way out and back in.
        selectItens(*form);
        selectConference(*form);
        const int record = recordOf(form->grd_RecepcaoFisica, 1001);
        ASSERT_GE(record, 0);
        EXPECT_EQ(form->grd_RecepcaoFisica->displayText(record, "RecepcaoFisicaDBTolerancia"), shown)
            << stored;
    }
}

TEST_F(ConferenceTest, CompositeProductsShowTheirComponentsAndNothingElseExpands) {
    // A tray received against the meat invoice belongs to no item of it.
    exec("INSERT INTO VELDO_VEN.ITEM_RECEPCAO_MATERIAL (ID_ITEM_RECEPCAO_MATERIAL, ID_RECEPCAO_PRODUTO, "
         "CODIGO_MATERIAL,"
         " QUANTIDADE, PESO) VALUES (90, 1, 2002, 500, 2)");
    // The extra reception row is stored before the form is made and the tab selected, so the tray
    // is part of the first read.
    showOccurrence(2, 0, 20);
    const auto form = loadedDetails();
    selectConference(*form);
    ui::GridView* grid = form->grd_RecepcaoFisica;
    EXPECT_TRUE(grid->isChildLevelVisible());

    const int carcass = recordOf(grid, 3001);
    const int offal = recordOf(grid, 3004);
    const int tray = recordOf(grid, 2002);
    ASSERT_GE(carcass, 0);
    ASSERT_GE(offal, 0);
    ASSERT_GE(tray, 0);
    EXPECT_TRUE(grid->isExpanded(carcass));
    EXPECT_TRUE(grid->isExpanded(offal));
    // Checked beside isExpanded, which would also be false for a product that has components but
    // is closed.
    EXPECT_FALSE(grid->hasChildren(tray)); // no expand button
    EXPECT_FALSE(grid->isExpanded(tray));
    // Opening the composite rows must not carry the focus away: it ends on the first row
    // displayed.
    EXPECT_EQ(grid->focusedRecord(), grid->recordAt(0));

    // The quarters came in place of the half carcass: listed under it, by their own name.
    const dataset::Query& det = form->Q_DivergenciaRecepcaoFisicaDet;
    // These are record indexes of the component query, not of the grid's own, which is why they
    // are read through det.
    const std::vector<int> quarters = grid->childRecords(carcass);
    EXPECT_EQ(values(det, "PRODUTO", quarters), QStringList({"    3002 - Quarto dianteiro bovino resfriado",
                                                             "    3002 - Quarto dianteiro bovino resfriado",
                                                             "    3003 - Quarto traseiro bovino resfriado",
                                                             "    3003 - Quarto traseiro bovino resfriado"}));
    // Each quarter appears twice. The row under the parent's code 3001 carries the received
    // weight, 2150 and 2190, and the row under the quarter's own code carries 0.
    EXPECT_EQ(values(det, "CODIGO_MATERIAL", quarters), QStringList({"3001", "3002", "3001", "3003"}));
    EXPECT_EQ(values(det, "PESO_RECEPCAO", quarters), QStringList({"2150", "0", "2190", "0"}));
    EXPECT_EQ(values(det, "PRODUTO", grid->childRecords(offal)),
              QStringList({"    3004 - Caixa de miúdos bovinos congelados 20 kg",
                           "    3005 - Fígado bovino congelado", "    3006 - Coração bovino congelado"}));
    // The tray's parent cannot be found: it is not among the components at all.
    EXPECT_EQ(det.recordCount(), 7);
    // The seven indexes are the whole result: four rows under the carcass and three under the
    // offal, as counted just above.
    EXPECT_FALSE(values(det, "CODIGO_MATERIAL", {0, 1, 2, 3, 4, 5, 6}).contains("2002"));

    // Opening and closing rows reads nothing.
    StatementCounter counter(connection);
    // The counter starts after the tab was selected, so just the opening and closing is measured.
    // The row is open at first, so closing it comes before opening it.
    grid->setExpanded(carcass, false);
    grid->setExpanded(carcass, true);
    grid->collapseAll();
    grid->expandAll();
    EXPECT_EQ(counter.count(), 0) << counter.statements().join('\n').toStdString();
    EXPECT_TRUE(grid->childView(carcass) != nullptr);
}

TEST_F(ConferenceTest, WithoutACompositeItemTheComponentLevelIsHiddenWhateverWasRead) {
    // The carton comes as a product of its own, received by product: a component row under
    // its own material, though nothing on the invoice is a composition.
    exec("INSERT INTO VELDO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, DESCRICAO, ROMANEIO_COMPOSICAO)"
         " VALUES (601, 1001, 'Embalagem cartonada 1L', 0)");
    // The row must exist before the tab is selected, because the point is a component that has
    // been read and is still not shown.
    exec("INSERT INTO VELDO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO,"
         " SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (90, 3, 601, 100, 2.8)");
    const auto form = loadedDetails();
    selectConference(*form);
    ui::GridView* grid = form->grd_RecepcaoFisica;
    const int carton = recordOf(grid, 1001);
    ASSERT_GE(carton, 0);
    EXPECT_FALSE(form->ExisteItemComposicao());
    // One component row was read, yet the level is hidden. The level follows ExisteItemComposicao
    // and not the number of rows, so both have to be checked.
    EXPECT_EQ(form->Q_DivergenciaRecepcaoFisicaDet.recordCount(), 1);
    EXPECT_FALSE(grid->isChildLevelVisible());
    EXPECT_FALSE(grid->hasChildren(carton));
    EXPECT_FALSE(grid->isExpanded(carton));

    // Marked as received by its composition, it is one; the next selection shows the level.
    exec("UPDATE VELDO_VEN.PRODUTO SET ROMANEIO_COMPOSICAO = 1 WHERE SEQUENCIAL_PRODUTO = 601");
    // The answer changes right after the update, before any tab change: it comes from the
    // database. The grid needs the new selection below to follow it.
    EXPECT_TRUE(form->ExisteItemComposicao());
    selectItens(*form);
    selectConference(*form);
    EXPECT_TRUE(grid->isChildLevelVisible());
    EXPECT_TRUE(grid->hasChildren(carton));
    // Not marked, but made of something: a composition all the same.
    exec("UPDATE VELDO_VEN.PRODUTO SET ROMANEIO_COMPOSICAO = 0 WHERE SEQUENCIAL_PRODUTO = 601");
    exec("INSERT INTO VELDO_VEN.COMPOSICAO (SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_FILHO, QUANTIDADE) VALUES "
         "(601, 507, 1)");
    // The mark is 0 again, so the new composition row alone makes the answer true. Either
    // condition is enough.
    EXPECT_TRUE(form->ExisteItemComposicao());
}

TEST_F(ConferenceTest, TheResolutionMemoShowsTheFocusedMaterialsText) {
    showOccurrence(2, 0, 20);
    const auto form = loadedDetails();
    selectConference(*form);
    ui::GridView* grid = form->grd_RecepcaoFisica;
    const dataset::Query& rows = form->Q_DivergenciaRecepcaoFisica;
    const int howTo = rows.fieldByName("COMO_RESOLVER").index();
    // Two materials are focused in turn, so a memo that kept the first text would fail unless both
    // had the same one. The check for an empty text keeps two blanks from passing as equal.
    for (int record : {recordOf(grid, 3004), recordOf(grid, 3001)}) {
        grid->setFocusedRecord(record);
        EXPECT_EQ(form->mmResolucaoDivergecia->toPlainText(), rows.valueAt(record, howTo).toString());
        EXPECT_FALSE(form->mmResolucaoDivergecia->toPlainText().isEmpty());
    }
    EXPECT_TRUE(form->mmResolucaoDivergecia->isReadOnly());
}

TEST_F(ConferenceTest, ADatabaseErrorEndsTheSelectionAtItsStepAndTheFormStaysUsable) {
    const auto form = loadedDetails();
    // Changed after the load, which left the invoice panel showing. The workflow panel can then
    // appear only if a later step asks for the parameter again, and that makes it the sign of how
    // far the selection got.
    clearingParameter("1");
    exec("DROP TABLE VELDO_MAT.NOTA_ENTRADA_DIVERGENCIA");
    // The error has to be announced to the script before the action that causes it.
    script->expectError();
    selectConference(*form);
    EXPECT_TRUE(script->shownTexts().value(0).contains("NOTA_ENTRADA_DIVERGENCIA", Qt::CaseInsensitive))
        << script->shownTexts().join('\n').toStdString();
    // The steps after the failing one did not run.
    EXPECT_FALSE(form->Q_DivergenciaRecepcaoFisica.isActive());
    // Asked relative to the tab, so the answer does not depend on which tab is in front. That
    // matters below, where the items are in front and the panel must still count as shown.
    EXPECT_FALSE(form->pnlWorkflow->isVisibleTo(form->TabSheetConferencia));
    // The form goes on: the next tab change does its part.
    selectItens(*form);
    // Leaving the conference asks for the parameter but does not read the lists, so the dropped
    // table is not touched and the panel switches.
    EXPECT_TRUE(form->pnlWorkflow->isVisibleTo(form->TabSheetConferencia));
}

// Relies on the stored demo rows as they are, so a change to the demo data for occurrences 20, 2
// or 10 has to be matched here.
TEST_F(ConferenceTest, TheDemoShowsAFilledConferenceOfEachKind) {
    // The meat invoice: approval workflow, divergences of several types, pieces and
    // kilograms, composite products.
    showOccurrence(2, 0, 20);
    auto form = loadedDetails();
    selectConference(*form);
    EXPECT_FALSE(form->pnlWorkflow->isHidden());
    EXPECT_EQ(workflowText(*form, "USUARIO"), "HELENA.CASTRO");
    EXPECT_EQ(workflowText(*form, "SITUACAO"), "Vistado");
    EXPECT_EQ(values(form->Q_Compra, "TIPO", {0, 1, 2}), QStringList({"F", "O", "F"}));
    EXPECT_FALSE(form->grpRecepcaoFisica->isHidden());
    EXPECT_EQ(column(form->grd_RecepcaoFisica, "RecepcaoFisicaDBPesoNota").caption, "Kg");
    EXPECT_EQ(form->grd_RecepcaoFisica->rowCount(), 2);
    EXPECT_TRUE(form->grd_RecepcaoFisica->isExpanded(form->grd_RecepcaoFisica->recordAt(0)));

    // Sugar in bulk: received by material, counted in quantities; cleared on the invoice.
    showOccurrence(1, 0, 2);
    // The form is made anew after the console has moved, so nothing of the previous occurrence can
    // pass for the new one's data.
    form = loadedDetails();
    selectConference(*form);
    EXPECT_FALSE(form->Panel36->isHidden());
    EXPECT_EQ(values(form->Q_Compra, "TIPO", {0, 1}), QStringList({"O", "F"}));
    EXPECT_EQ(column(form->grd_RecepcaoFisica, "RecepcaoFisicaDBPesoNota").caption, "Quantidade");
    EXPECT_EQ(form->grd_RecepcaoFisica->rowCount(), 1);
    EXPECT_FALSE(form->grd_RecepcaoFisica->isChildLevelVisible());

    // A resolved occurrence whose divergences were written off on the invoice.
    showOccurrence(1, 2, 10);
    // Unlike the two occurrences before it, this one is found under situation index 2, so the
    // console must list that situation before it can be located.
    form = loadedDetails();
    selectConference(*form);
    EXPECT_EQ(form->Panel36->findChild<ui::DBLabel*>("DBTextUSUARIO_BAIXA_DIVERGENCIA")->text(),
              "HELENA.CASTRO");
    EXPECT_TRUE(form->Panel36->findChild<ui::DBMemo*>("mmJUSTIFICATIVA_BAIXA_DIVERGEN")
                    ->toPlainText()
                    .startsWith("Filme com espessura"));
}

TEST_F(ConferenceTest, TheTabsStatementsReachEveryTableThroughAnIndex) {
    // The rows of a table function called with its arguments, and the statement's own inline
    // view, are read whole by design; any stored table must be reached by an index.
    const auto fullScans = [this](const QStringList& lines,
                                  const std::vector<std::pair<QString, QVariant>>& params) {
        // Keeps the scans that count as faults. A plan line with "VIRTUAL TABLE INDEX 1:" is
        // dropped, since the table function got an argument, while one with "INDEX 0:" is kept,
        // since it got none. "SCAN tmp" is the inline view.
        QStringList scans;
        for (const QString& scan : erp::test::fullScans(connection, lines, params))
            if ((!scan.contains(" VIRTUAL TABLE INDEX ") || scan.contains(" INDEX 0:")) &&
                scan.compare(QLatin1String("SCAN tmp"), Qt::CaseInsensitive) != 0)
                scans << scan;
        return scans;
    };
    const std::vector<std::pair<QString, QVariant>> invoice{{"SEQUENCIAL_NOTA_ENTRADA", 2001.0}};
    // Compared with an empty list instead of counting, so that a failure prints the offending plan
    // lines. Each statement below is given the parameter under the name it uses itself.
    EXPECT_EQ(fullScans(compraSql(), invoice), QStringList());
    EXPECT_EQ(fullScans(workflowSql(), invoice), QStringList());
    EXPECT_EQ(fullScans(divergenciaRecepcaoFisicaSql(), {{"P_SEQUENCIAL_NOTA_ENTRADA", 2001.0}}),
              QStringList());
    EXPECT_EQ(fullScans(divergenciaRecepcaoFisicaDetSql(), {{"P_SEQUENCIAL_NOTA", 2001.0}}), QStringList());
    EXPECT_EQ(fullScans(categoriaSql(), {{"SEQUENCIAL_CATEGORIA_ENTRADA", 8.0}}), QStringList());
    EXPECT_EQ(fullScans(composicaoSql(), {{"p_sequencial_nota_entrada", 2001.0}}), QStringList());
    EXPECT_EQ(fullScans(parametroBaixaSql(), {{"codigo_empresa", 2.0}}), QStringList());
}
