// The occurrence items of the details form: loading, choosing each item's type by search and by
// code, the justification rule, the row buttons, the checks the resolve asks, and the stored
// item's write by key.

#include "DetailsFixture.h"
#include "dataset/Errors.h"
#include "dataset/Value.h"
#include "details/items/OccurrenceItemRules.h"
#include "details/items/OccurrenceItemStatements.h"
#include "search/SearchDialogs.h"
#include "tests/support/db/QueryPlan.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/GridView.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace erp::details::test {
namespace {

const QString kNaoLocalizada = QStringLiteral("Ocorrência não localizada!");
const QString kExigeJustificativa =
    QStringLiteral("A Ocorrência informada exige o preenchimento do campo \"Justificativa\".");
// These are grid column names, for findColumn() and the read-only check; the memory table is read
// by the bare field name.
const QString kCodigoColumn = QStringLiteral("view_ItensOcorrenciasID_OCORRENCIAS_COMPRAS");
const QString kJustificativaColumn = QStringLiteral("view_ItensOcorrenciasJUSTIFICATIVA");

// One stored item of occurrence 1: its kind, type and justification; the divergence is 1
// unless said otherwise.
struct Item {
    int id;
    // "NO" is invoice against order and "NF" is invoice against the physical count; an item
    // accepts only types of its own kind.
    QString kind;
    // A null value stores an item that has no type yet; the checks treat code 0 the same way.
    QVariant type;
    QVariant justification = QVariant();
    // An item whose divergence does not exist, such as 999, is stored but not listed by the form.
    int divergence = 1;
    // "P" is pending; "A" stores an item that is already approved.
    QString situation = QStringLiteral("P");
};

// Tests store their rows with items(), load them with open(), then act through typeInCell() and
// search() as a user would. What they check is mostly the form's memory table, where edits stay
// until the row is posted or cancelled.
class OccurrenceItemsTest : public DetailsTest {
protected:
    std::unique_ptr<search::TF_PesquisaGlobal7> dialog;
    std::unique_ptr<TF_RConsoleDivergenciasComprasDetalhe> form;

    void SetUp() override {
        DetailsTest::SetUp();
        dialog = std::make_unique<search::TF_PesquisaGlobal7>(connection);
        // The form finds the search dialog through this global pointer, so it must be set before a
        // row's search button is used.
        search::F_PesquisaGlobal7 = dialog.get();
    }
    void TearDown() override {
        // The pointer is cleared before its dialog is destroyed, and the form goes before the
        // dialog and the database fixture it works with.
        search::F_PesquisaGlobal7 = nullptr;
        form.reset();
        dialog.reset();
        DetailsTest::TearDown();
    }

    // Tests call this more than once with the same ids, so it relies on occurrence() to leave no
    // earlier items behind.
    void items(const std::vector<Item>& list) {
        occurrence(QStringLiteral("P"), {});
        for (const Item& item : list) {
            dataset::Query insert(connection);
            insert.setSql(QStringLiteral(
                "INSERT INTO VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM,"
                " ID_NOTA_ENTRADA_OCORRENCIA, ID_NOTA_ENTRADA_DIVERGENCIA, TIPO_DIVERGENCIA,"
                " ID_OCORRENCIAS_COMPRAS, JUSTIFICATIVA, SITUACAO, USUARIO_CRIACAO, DATA_CRIACAO)"
                " VALUES (:id, 1, :divergence, :kind, :type, :justification, :situation,"
                " 'ROBERTO.SILVA', TO_DATE('2026-11-20 10:15:00', 'YYYY-MM-DD HH24:MI:SS'))"));
            insert.paramByName("id").setAsFloat(item.id);
            insert.paramByName("divergence").setAsFloat(item.divergence);
            insert.paramByName("kind").setAsString(item.kind);
            // setValue passes a null variant on as a null column, which a typed setter could not
            // express here.
            insert.paramByName("type").setValue(item.type);
            insert.paramByName("justification").setValue(item.justification);
            insert.paramByName("situation").setAsString(item.situation);
            insert.execSQL();
        }
        // The console's row was read before these inserts, so it is refreshed before open() builds
        // a form on it.
        console->MainTable.refreshRecord();
    }

    // The form, loaded and shown as the console shows it.
    void open() {
        // Replaces a form left from an earlier call, so a test can store new items and open again.
        form = loadedDetails();
        ui::test::showActive(*form);
    }

    // Refers to a table inside the form, so it is usable only between open() and the form's
    // release.
    dataset::MemTable& mem() { return form->memItensOcorencias; }
    // Reads the current record, which follows the row last focused in the grid.
    QVariant memValue(const char* field) { return mem().fieldByName(QLatin1String(field)).value(); }
    ui::GridView& grid() { return *form->grd_ItensOcorrencias; }
    // Read-only is a setting of the whole column that the form changes with the focused row's
    // type, so the answer holds for the current row only.
    bool justificationEditable() { return !grid().isColumnReadOnly(kJustificativaColumn); }

    // Types into a cell of the focused row as a user would, and ends the edit.
    void typeInCell(int record, const QString& column, const QString& text) {
        QApplication::setActiveWindow(form.get()); // back from the search, if it was shown
        // Focusing another record first posts the row being edited, which may bring up the
        // justification warning.
        grid().setFocusedRecord(record);
        grid().setFocusedColumn(grid().findColumn(column));
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_TRUE(grid().openEditor()) << column.toStdString();
        // The open editor is found by keyboard focus, which is why the form has to be the active
        // window.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        // Select and Backspace empty the cell first, so an empty text is a real edit to nothing.
        editor->selectAll();
        ui::test::pressKey(Qt::Key_Backspace, Qt::NoModifier, {}, editor);
        // The key code comes from the upper-case letter, as Qt's key codes do, while the event's
        // text keeps the character as given.
        for (const QChar c : text)
            ui::test::pressKey(c.toUpper().unicode(), Qt::NoModifier, QString(c), editor);
        // Ends the cell edit only. The row stays in edit state until it is posted, cancelled or
        // left.
        grid().postEditor();
        QApplication::processEvents();
    }

    // Clicks the row's search button and plays the user in the dialog's window.
    void search(int record, const std::function<void()>& user) {
        grid().setFocusedRecord(record);
        // The click below blocks while the dialog is open, so the user's part is queued beforehand
        // and runs inside the dialog's event loop. Capturing by reference works because the click
        // returns after the callback has run.
        QTimer::singleShot(0, dialog->form(), [&] {
            user();
            // Closes a dialog the callback left open, turning an endless wait into a test failure.
            if (dialog->form()->isVisible()) {
                ADD_FAILURE() << "the search was left open";
                dialog->form()->reject();
            }
        });
        form->view_ItensOcorrenciasID_OCORRENCIAS_COMPRASPropertiesButtonClick();
    }
    void pick(const QString& startOfDescription) {
        // The text must match a single type; with several matches the dialog would stay open and
        // search() would report it.
        dialog->Word_Search->setText(startOfDescription);
        dialog->B_LocalizaClick(); // one row found: the dialog closes with it
    }

    QList<int> searchCodes() {
        QList<int> codes;
        const int c = dialog->DBGrid1->findColumn(QStringLiteral("Código"));
        // Goes through recordAt() so that the codes come out in the order shown, which the sorting
        // check depends on.
        for (int row = 0; row < dialog->DBGrid1->rowCount(); ++row)
            codes.append(dialog->DBGrid1->value(dialog->DBGrid1->recordAt(row), c).toInt());
        return codes;
    }
};

TEST_F(OccurrenceItemsTest, LoadingCopiesEachListedItemAndSkipsTheRuleAndTheItemsWithoutDivergence) {
    // Type 90 exists just long enough for an item to refer to it; it is deleted before the form
    // loads.
    exec("INSERT INTO VELDO_MAT.OCORRENCIAS_COMPRAS (ID_OCORRENCIAS_COMPRAS, DESCRICAO, TIPO_DIVERGENCIA, "
         "ATIVO,"
         " NECESSITA_JUSTIFICATIVA, NECESSITA_APROVACAO, OPERACAO) VALUES (90, 'Tipo apagado', 'NF', 1, 1, "
         "1, 'X')");
    items({{9007, "NO", 2, "   "}, // needs a justification it lacks: loading does not ask for it
           {9008, "NF", 90, "motivo"},
           {9009, "NO", QVariant(), QVariant(), 999}}); // its divergence is gone
    exec("DELETE FROM VELDO_MAT.OCORRENCIAS_COMPRAS WHERE ID_OCORRENCIAS_COMPRAS = 90");
    open();

    // Two of the three items remain: a missing type keeps its item in the list, a missing
    // divergence drops it.
    ASSERT_EQ(mem().recordCount(), 2);
    ASSERT_EQ(form->Q_ItensOcorencias.recordCount(), 2);
    for (int record = 0; record < 2; ++record) {
        for (int i = 0; i < mem().fieldCount(); ++i) {
            // Fields are matched by name, so the query may order its columns differently from the
            // memory table.
            const dataset::Field& stored = form->Q_ItensOcorencias.fieldByName(mem().field(i).name());
            EXPECT_EQ(dataset::valueToText(mem().valueAt(record, i)),
                      dataset::valueToText(form->Q_ItensOcorencias.valueAt(record, stored.index())))
                << mem().field(i).name().toStdString();
        }
    }
    EXPECT_EQ(grid().displayText(0, "view_ItensOcorrenciasDESCRICAO_OCORRENCIA_COMPRAS"),
              "Incluir na OC o item faturado sem pedido");
    EXPECT_EQ(grid().displayText(0, "view_ItensOcorrenciasDESCRICAO_TIPO_DIVERGENCIA"),
              "Nota Entrada x Ordem Compra");
    EXPECT_EQ(grid().displayText(1, "view_ItensOcorrenciasDESCRICAO_TIPO_DIVERGENCIA"),
              "Nota Entrada x Físico");
    EXPECT_EQ(grid().displayText(0, "view_ItensOcorrenciasDESCRICAO_SITUACAO"), "Pendente");
    EXPECT_EQ(grid().displayText(0, "view_ItensOcorrenciasDATA_CRIACAO"), "20/11/2026");
    // the type that is gone: listed, no description, both flags 0
    EXPECT_EQ(grid().displayText(1, "view_ItensOcorrenciasDESCRICAO_OCORRENCIA_COMPRAS"), "");
    // The flags come out as 0 and not null, so such an item asks for neither justification nor
    // approval.
    EXPECT_EQ(mem().valueAt(1, mem().fieldByName("NECESSITA_JUSTIFICATIVA").index()).toDouble(), 0.0);
    EXPECT_EQ(mem().valueAt(1, mem().fieldByName("NECESSITA_APROVACAO").index()).toDouble(), 0.0);
    // the grid starts on the first item, whose type takes a justification
    EXPECT_EQ(mem().recNo(), 1);
    EXPECT_TRUE(justificationEditable());
    // Copying the items must leave no edit open, or the post and cancel buttons would be enabled
    // from the start.
    EXPECT_EQ(mem().state(), dataset::DatasetState::Browse);
    EXPECT_FALSE(form->btnPostOcorrencia->isEnabled());
}

TEST_F(OccurrenceItemsTest, TheMemoryTableHasTheItemRecordsFieldsInOrder) {
    items({});
    open();
    QStringList names;
    for (int i = 0; i < mem().fieldCount(); ++i)
        names.append(QStringLiteral("%1:%2").arg(mem().field(i).name()).arg(mem().field(i).size()));
    // Each entry is name:size, with 0 for fields that are not text. The 27 of
    // DESCRICAO_TIPO_DIVERGENCIA is the length of "Nota Entrada x Ordem Compra", the longer kind
    // description seen in these tests.
    EXPECT_EQ(
        names.join(' '),
        "ID_NOTA_ENTRADA_OCORR_ITEM:0 ID_NOTA_ENTRADA_OCORRENCIA:0 ID_NOTA_ENTRADA_DIVERGENCIA:0 "
        "TIPO_DIVERGENCIA:2 "
        "ID_OCORRENCIAS_COMPRAS:0 JUSTIFICATIVA:500 NECESSITA_DEVOLUCAO_INTEGRAL:0 NECESSITA_AJUSTES:0 "
        "NECESSITA_COMPLEMENTO:0 NECESSITA_DEVOLUCAO_PARCIAL:0 ACEITA_ENTREGA_PARCIAL:0 SITUACAO:2 "
        "USUARIO_CRIACAO:20 DATA_CRIACAO:0 USUARIO_APROVACAO:20 DATA_APROVACAO:0 DESCRICAO_DIVERGENCIA:600 "
        "DESCRICAO_TIPO_DIVERGENCIA:27 DESCRICAO_SITUACAO:20 DESCRICAO_OCORRENCIA_COMPRAS:100 "
        "NECESSITA_JUSTIFICATIVA:0 NECESSITA_APROVACAO:0 OPERACAO:50");
    EXPECT_EQ(mem().fieldByName("NECESSITA_AJUSTES").type(), dataset::FieldType::Int8);
    EXPECT_EQ(mem().fieldByName("DATA_CRIACAO").type(), dataset::FieldType::DateTime);
}

// Typed codes on an "NO" item that had type 8 (approval and justification).
TEST_F(OccurrenceItemsTest, TypingACodeTakesOnlyAnActiveTypeOfTheItemsKind) {
    struct Case {
        const char* typed;
        QVariant code; // null: cleared
        const char* description;
        bool warned;
        // Whether the justification column can be edited after the code was taken or refused.
        bool justification;
    };
    // Only 3 and 2 are taken, and of these only 2 opens the justification. Each other entry clears
    // the type, including "3,5" and "12a", which are not cut down to 3 or 12.
    const Case cases[] = {
        {"3", 3.0, "Corrigir a quantidade da OC pela nota", false, false},
        {"2", 2.0, "Incluir na OC o item faturado sem pedido", false, true},
        {"11", QVariant(), "", true, false},                   // active, of the other kind
        {"10", QVariant(), "", true, false},                   // inactive
        {"999", QVariant(), "", true, false},                  // no such type
        {"-3", QVariant(), "", true, false},                   // negative
        {"3,5", QVariant(), "", true, false},                  // with a decimal part
        {"99999999999999999999", QVariant(), "", true, false}, // huge
        {"12a", QVariant(), "", true, false},                  // no number at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts again from type 8 with a written justification, so nothing carries over
        // from the case before.
        items({{9007, "NO", 8, "aprovado pela gerência"}});
        open();
        // The warning appears while the edit is being ended, so the script must expect it before
        // the typing starts.
        if (c.warned)
            script->expectWarning(kNaoLocalizada);
        typeInCell(0, kCodigoColumn, QString::fromUtf8(c.typed));
        // Zero pending entries prove that the expected warning was really shown.
        EXPECT_EQ(script->pending(), 0);
        EXPECT_EQ(dataset::valueToText(memValue("ID_OCORRENCIAS_COMPRAS")), dataset::valueToText(c.code));
        EXPECT_EQ(dataset::valueToText(memValue("DESCRICAO_OCORRENCIA_COMPRAS")),
                  QString::fromUtf8(c.description));
        EXPECT_EQ(justificationEditable(), c.justification);
        EXPECT_EQ(memValue("JUSTIFICATIVA").toString(), "aprovado pela gerência"); // never touched
        // A refused code changes the row too, because it clears the old type, so the row stays in
        // edit.
        EXPECT_TRUE(mem().isEditing());
        if (c.warned) {
            EXPECT_TRUE(memValue("OPERACAO").isNull());
        }
        form.reset();
    }
}

// A type asking for a justification and an approval, then a cell emptied or a code that names
// nothing: the row keeps none of the type's flags, so it posts and asks for no approval.
TEST_F(OccurrenceItemsTest, EmptyingTheCodeClearsTheTypeWithoutAWord) {
    // Both cases must end in the same cleared row; they differ only in the warning.
    const struct {
        const char* name;
        QString typed;
        bool warned;
    } cases[] = {{"emptied", QString(), false}, {"unknown code", QStringLiteral("999"), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        items({{9007, "NO", QVariant()}});
        open();
        typeInCell(0, kCodigoColumn, QStringLiteral("8"));
        // Makes sure type 8 had set its approval flag, so the later check shows that the flag was
        // cleared.
        ASSERT_TRUE(form->ExisteItemNecessitaAprovacao());
        if (c.warned)
            script->expectWarning(kNaoLocalizada);
        typeInCell(0, kCodigoColumn, c.typed);
        EXPECT_EQ(script->pending(), 0);
        for (const char* field : {"ID_OCORRENCIAS_COMPRAS", "DESCRICAO_OCORRENCIA_COMPRAS", "NECESSITA_JUSTIFICATIVA",
                                  "NECESSITA_APROVACAO", "OPERACAO"})
            EXPECT_TRUE(memValue(field).isNull()) << field;
        EXPECT_FALSE(justificationEditable());
        // An item without a type still blocks this check, although it asks for no justification or
        // approval.
        EXPECT_FALSE(form->TodosItensComOcorrencia());
        EXPECT_FALSE(form->ExisteItemNecessitaAprovacao());
        form->btnPostOcorrencia->click(); // no justification asked for
        EXPECT_EQ(mem().state(), dataset::DatasetState::Browse);
        form.reset();
    }
}

TEST_F(OccurrenceItemsTest, SearchingListsTheActiveTypesOfTheItemsKindAndTakesTheChosenOne) {
    items({{9007, "NF", QVariant()}, {9008, "NO", QVariant()}});
    open();
    QList<int> listed;
    search(0, [&] {
        // The codes are read before picking, since the pick closes the dialog.
        listed = searchCodes();
        pick(QStringLiteral("Recusar"));
    });
    EXPECT_EQ(listed, QList<int>({15, 16, 13, 14, 12, 11})); // by description, active "NF" only
    // The chosen type fills the code, description, flags and operation together, just as a typed
    // code does.
    EXPECT_EQ(memValue("ID_OCORRENCIAS_COMPRAS").toDouble(), 11.0);
    EXPECT_EQ(memValue("DESCRICAO_OCORRENCIA_COMPRAS").toString(), "Recusar a nota fiscal");
    EXPECT_EQ(memValue("NECESSITA_JUSTIFICATIVA").toInt(), 1);
    EXPECT_EQ(memValue("NECESSITA_APROVACAO").toInt(), 0);
    EXPECT_EQ(memValue("OPERACAO").toString(), "RECUSAR NOTA");
    EXPECT_TRUE(justificationEditable());
    EXPECT_TRUE(mem().isEditing()); // until the user posts or moves on
    EXPECT_TRUE(form->btnPostOcorrencia->isEnabled());
    EXPECT_TRUE(form->btnCancelOcorrencia->isEnabled());
}

TEST_F(OccurrenceItemsTest, ACancelledSearchLeavesTheRowAsItWas) {
    items({{9007, "NO", 3}});
    open();
    search(0, [&] { dialog->B_CancelaClick(); });
    EXPECT_EQ(memValue("ID_OCORRENCIAS_COMPRAS").toDouble(), 3.0);
    // Cancelling must leave no edit open, so there is nothing to post afterwards.
    EXPECT_EQ(mem().state(), dataset::DatasetState::Browse);
    EXPECT_FALSE(form->btnPostOcorrencia->isEnabled());
}

// The catalogue may leave a flag empty: the search's lookup gives it as empty text, the typed
// code's query as null, and both read 0.
TEST(OccurrenceItemRules, AnEmptyFlagIsZeroAndBlanksAreNoJustification) {
    // Text that is no number, such as "x", reads as 0 instead of failing.
    const std::pair<QVariant, int> flags[] = {
        {QVariant(), 0},          {QString(), 0}, {QStringLiteral("1"), 1},
        {QStringLiteral("0"), 0}, {1.0, 1},       {QStringLiteral("x"), 0}};
    for (const auto& [value, flag] : flags)
        EXPECT_EQ(typeFlagOf(value), flag) << value.toString().toStdString();
    // Control characters count as blank along with spaces, tabs and line breaks.
    EXPECT_TRUE(isBlankJustification(QStringLiteral(" \t\r\n\x01 ")));
    EXPECT_TRUE(isBlankJustification(QString()));
    // Blanks around a real text do not make it empty.
    EXPECT_FALSE(isBlankJustification(QStringLiteral("  ok ")));
}

// The item's kind goes into both statements as a literal: a quote in it finds nothing and
// breaks nothing.
TEST_F(OccurrenceItemsTest, AQuoteInTheKindCannotChangeTheStatements) {
    items({{9007, "'", QVariant()}});
    open();
    // Starts with a dummy entry, so an empty list at the end proves that the dialog was opened and
    // read.
    QList<int> listed{-1};
    search(0, [&] {
        listed = searchCodes();
        dialog->B_CancelaClick();
    });
    EXPECT_TRUE(listed.isEmpty());
    script->expectWarning(kNaoLocalizada);
    // Code 3 is an active type of kind "NO", so it is refused here only because the item's kind is
    // a quote.
    typeInCell(0, kCodigoColumn, QStringLiteral("3"));
    EXPECT_TRUE(memValue("ID_OCORRENCIAS_COMPRAS").isNull());
}

// A failing search reaches the standard error dialog; the row and the form go on as before.
TEST_F(OccurrenceItemsTest, AnErrorOfTheSearchIsShownAndTheFormStaysUsable) {
    items({{9007, "NO", 3}});
    open();
    // Without the global dialog the search cannot run, which serves as the failure.
    search::F_PesquisaGlobal7 = nullptr;
    script->expectError(QStringLiteral("A pesquisa de ocorrências não está disponível."));
    // Emits the grid's own signal instead of calling the handler, so the error takes the same
    // route as after a real click.
    emit grid().buttonClicked(grid().findColumn(kCodigoColumn));
    EXPECT_EQ(script->pending(), 0);
    EXPECT_EQ(memValue("ID_OCORRENCIAS_COMPRAS").toDouble(), 3.0);
    // Typing a code does not use the dialog, so it still works after the failed search.
    typeInCell(0, kCodigoColumn, QStringLiteral("1"));
    EXPECT_EQ(memValue("DESCRICAO_OCORRENCIA_COMPRAS").toString(), "Excluir da OC o item não faturado");
}

TEST_F(OccurrenceItemsTest, APostNeedsTheJustificationItsTypeAsksFor) {
    items({{9007, "NO", QVariant()}, {9008, "NO", QVariant()}});
    open();
    typeInCell(0, kCodigoColumn, QStringLiteral("2"));
    // Type 2 asks for a justification, and three spaces do not count as one.
    typeInCell(0, kJustificativaColumn, QStringLiteral("   "));
    script->expectWarning(kExigeJustificativa);
    form->btnPostOcorrencia->click();
    EXPECT_EQ(script->pending(), 0);
    EXPECT_TRUE(mem().isEditing()); // with what the user typed
    EXPECT_EQ(memValue("JUSTIFICATIVA").toString(), "   ");
    EXPECT_FALSE(form->JustificativasPreenchidas());

    // moving to another row posts too, and is refused alike
    script->expectWarning(kExigeJustificativa);
    grid().setFocusedRecord(1);
    EXPECT_EQ(script->pending(), 0);
    // recNo() counts from 1 while the grid's records count from 0, so 1 means the refused move
    // left the cursor on the first row.
    EXPECT_EQ(mem().recNo(), 1);

    typeInCell(0, kJustificativaColumn, QStringLiteral("Item faturado sem pedido"));
    form->btnPostOcorrencia->click();
    EXPECT_EQ(mem().state(), dataset::DatasetState::Browse);
    EXPECT_TRUE(form->JustificativasPreenchidas());
}

TEST_F(OccurrenceItemsTest, ATypeWithoutJustificationKeepsTheTextAlreadyWritten) {
    items({{9007, "NO", 2, "texto anterior"}});
    open();
    EXPECT_TRUE(justificationEditable());
    // Changing from type 2 to type 3 locks the justification column but leaves its text in place.
    typeInCell(0, kCodigoColumn, QStringLiteral("3"));
    EXPECT_FALSE(justificationEditable());
    // Type 3 asks for no justification, so the post goes through without a warning.
    form->btnPostOcorrencia->click();
    EXPECT_EQ(mem().state(), dataset::DatasetState::Browse);
    EXPECT_EQ(memValue("JUSTIFICATIVA").toString(), "texto anterior");
}

TEST_F(OccurrenceItemsTest, CancelRestoresTheRowAndTheButtonsFollowTheEdit) {
    items({{9007, "NO", 3}, {9008, "NO", 2, "motivo"}});
    open();
    EXPECT_FALSE(form->btnPostOcorrencia->isEnabled());
    EXPECT_FALSE(form->btnCancelOcorrencia->isEnabled());
    typeInCell(0, kCodigoColumn, QStringLiteral("2"));
    EXPECT_TRUE(form->btnPostOcorrencia->isEnabled());
    EXPECT_TRUE(form->btnCancelOcorrencia->isEnabled());
    EXPECT_TRUE(justificationEditable());
    form->btnCancelOcorrencia->click();
    EXPECT_EQ(memValue("ID_OCORRENCIAS_COMPRAS").toDouble(), 3.0);
    EXPECT_EQ(memValue("DESCRICAO_OCORRENCIA_COMPRAS").toString(), "Corrigir a quantidade da OC pela nota");
    // Going back to type 3 must also lock the justification again, not just restore the values.
    EXPECT_FALSE(justificationEditable());
    EXPECT_FALSE(form->btnPostOcorrencia->isEnabled());
    EXPECT_FALSE(form->btnCancelOcorrencia->isEnabled());
}

TEST_F(OccurrenceItemsTest, TheChecksOfAnOccurrenceWithoutItems) {
    items({});
    open();
    EXPECT_EQ(grid().rowCount(), 0);
    // With no items, the checks over all items hold and the search for one needing approval finds
    // none.
    EXPECT_TRUE(form->TodosItensAprovados());
    EXPECT_TRUE(form->TodosItensComOcorrencia());
    EXPECT_TRUE(form->JustificativasPreenchidas());
    EXPECT_FALSE(form->ExisteItemNecessitaAprovacao());
}

TEST_F(OccurrenceItemsTest, TheChecksReadEveryItemAndTheRowBeingEdited) {
    items({{9007, "NO", 3}, {9008, "NO", 0.0}, {9009, "NF", 11, "  "}});
    open();
    EXPECT_FALSE(form->TodosItensComOcorrencia());   // code 0 is no type
    EXPECT_FALSE(form->JustificativasPreenchidas()); // the last item's, far from the focused row
    // Neither type 3 nor type 11 needs approval, and code 0 brings no flag.
    EXPECT_FALSE(form->ExisteItemNecessitaAprovacao());
    EXPECT_FALSE(form->TodosItensAprovados());

    typeInCell(0, kCodigoColumn, QStringLiteral("8")); // needs approval: at once, still editing
    EXPECT_TRUE(form->ExisteItemNecessitaAprovacao());
    typeInCell(0, kCodigoColumn, QStringLiteral("3"));
    EXPECT_FALSE(form->ExisteItemNecessitaAprovacao());
    // Posts the first row before the search focuses the second one, so the new edit starts from a
    // settled row.
    form->btnPostOcorrencia->click();
    search(1, [&] { pick(QStringLiteral("Corrigir valor")); }); // type 9: approval and justification
    EXPECT_EQ(memValue("ID_OCORRENCIAS_COMPRAS").toDouble(), 9.0);
    EXPECT_TRUE(form->ExisteItemNecessitaAprovacao());
    // Type 9 has taken the place of code 0, so each of the three items now has a type.
    EXPECT_TRUE(form->TodosItensComOcorrencia());
    // Must come before the third row is edited: moving there posts this row, and type 9 would
    // refuse the post without a text.
    typeInCell(1, kJustificativaColumn, QStringLiteral("ok"));
    typeInCell(2, kJustificativaColumn, QStringLiteral("recusada"));
    EXPECT_TRUE(form->JustificativasPreenchidas());
    EXPECT_FALSE(form->TodosItensAprovados()); // the stored items are still pending
}

TEST_F(OccurrenceItemsTest, TheGridIsEditableOnlyWhileTheOccurrenceCanBeResolved) {
    items({{9007, "NO", 3}});
    open();
    EXPECT_TRUE(grid().isEditingAllowed());
    EXPECT_TRUE(grid().isCellEditable(0, grid().findColumn(kCodigoColumn)));
    // Even in an editable grid the description column stays closed, as its text comes with the
    // code.
    EXPECT_FALSE(
        grid().isCellEditable(0, grid().findColumn("view_ItensOcorrenciasDESCRICAO_OCORRENCIA_COMPRAS")));

    // The same item stored as approved turns the button to undoing the resolution and locks the
    // grid.
    items({{9007, "NO", 3, QVariant(), 1, "A"}});
    open();
    EXPECT_EQ(form->btnFechar->text(), "&Desfazer Resolução");
    EXPECT_FALSE(grid().isEditingAllowed());
    EXPECT_FALSE(grid().isCellEditable(0, grid().findColumn(kCodigoColumn)));
}

// Tab and Enter go from cell to cell, and Tab in a row's last cell goes on to the next row.
TEST_F(OccurrenceItemsTest, TabAndEnterWalkTheCellsAndRows) {
    items({{9007, "NO", 3}, {9008, "NF", QVariant()}});
    open();
    grid().treeView()->setFocus();
    grid().setFocusedRecord(0);
    grid().setFocusedColumn(grid().findColumn(kCodigoColumn));
    // No editor is open here, so Enter simply moves on to the next cell.
    ui::test::pressKey(Qt::Key_Return);
    EXPECT_EQ(grid().focusedColumn(), grid().findColumn("view_ItensOcorrenciasDESCRICAO_OCORRENCIA_COMPRAS"));
    grid().setFocusedColumn(grid().findColumn("view_ItensOcorrenciasDATA_APROVACAO"));
    ui::test::pressKey(Qt::Key_Tab);
    EXPECT_EQ(grid().focusedRecord(), 1);
    // Tab from the last column wraps to the first column of the next row, not to the code column.
    EXPECT_EQ(grid().focusedColumn(), grid().findColumn("view_ItensOcorrenciasDESCRICAO_DIVERGENCIA"));
}

TEST_F(OccurrenceItemsTest, TheGridModelStaysConsistentThroughLoadEditAndReload) {
    items({{9007, "NO", 3}, {9008, "NF", QVariant()}});
    open();
    // Fatal mode aborts the run at the first inconsistent model signal. The tester is attached
    // after open(), so the reload below is what covers loading.
    QAbstractItemModelTester tester(grid().treeView()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    typeInCell(0, kCodigoColumn, QStringLiteral("1"));
    form->btnPostOcorrencia->click();
    search(1, [&] { pick(QStringLiteral("Liberar para ajustes")); });
    // Drops the second row's new type, so the reload does not start in the middle of an edit.
    form->btnCancelOcorrencia->click();
    form->CarregaItensOcorrencias();
    EXPECT_EQ(grid().rowCount(), 2);
}

TEST_F(OccurrenceItemsTest, AStoredItemIsWrittenByKeyAtOnceAndReadBack) {
    items({{9007, "NO", QVariant()}, {9008, "NO", QVariant()}});
    open();
    // Works on the query over the stored items, not on the memory table behind the grid, so the
    // post goes straight to the database.
    dataset::Query& stored = form->Q_ItensOcorencias;
    stored.first();
    stored.edit();
    stored.fieldByName("ID_OCORRENCIAS_COMPRAS").setValue(4.0);
    // The apostrophe must come back unchanged from the database.
    stored.fieldByName("JUSTIFICATIVA").setValue(QStringLiteral("d'água"));
    stored.post();
    EXPECT_FALSE(stored.updatesPending());
    // Only the code and justification were set, so a matching description shows that the row was
    // read again after the write.
    EXPECT_EQ(stored.fieldByName("DESCRICAO_OCORRENCIA_COMPRAS").asString(),
              "Corrigir o valor unitário da OC pela nota");
    EXPECT_EQ(stored.fieldByName("NECESSITA_JUSTIFICATIVA").asInteger(), 1);
    dataset::Query check(connection);
    // Reads the second item as well, to show that the update was limited to the first item's key.
    check.setSql("SELECT ID_OCORRENCIAS_COMPRAS, JUSTIFICATIVA FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM"
                 " WHERE ID_NOTA_ENTRADA_OCORR_ITEM IN (9007, 9008) ORDER BY ID_NOTA_ENTRADA_OCORR_ITEM");
    check.open();
    ASSERT_EQ(check.recordCount(), 2);
    EXPECT_EQ(check.valueAt(0, 0).toDouble(), 4.0); // this item only
    EXPECT_EQ(check.valueAt(0, 1).toString(), "d'água");
    EXPECT_TRUE(check.valueAt(1, 0).isNull());
}

TEST_F(OccurrenceItemsTest, AWriteThatChangesNoRowFailsAndStaysPending) {
    items({{9007, "NO", QVariant()}});
    open();
    // Removes the row behind the loaded query, so the update finds its key gone and changes no
    // row.
    exec("DELETE FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM WHERE ID_NOTA_ENTRADA_OCORR_ITEM = 9007");
    dataset::Query& stored = form->Q_ItensOcorencias;
    stored.edit();
    stored.fieldByName("ID_OCORRENCIAS_COMPRAS").setValue(4.0);
    EXPECT_THROW(stored.post(), dataset::DatabaseError);
    // The failed write keeps the edit as pending instead of dropping it as though it had been
    // stored.
    EXPECT_TRUE(stored.updatesPending());
}

// fullScans() must give an empty list for each statement; a table read in full would appear in it
// and fail the test.
TEST_F(OccurrenceItemsTest, TheItemStatementsUseTheirIndexes) {
    EXPECT_EQ(
        erp::test::fullScans(connection, itemOcorrenciaFetchRowSql(), {{"id_nota_entrada_ocorr_item", 1.0}}),
        QStringList());
    EXPECT_EQ(
        erp::test::fullScans(connection, tipoOcorrenciaPorCodigoSql("NO"), {{"id_ocorrencias_compras", 3.0}}),
        QStringList());
    // The search statement is handed over as a list of lines and has no parameters, because the
    // kind is already a literal in its text.
    EXPECT_EQ(erp::test::fullScans(connection, tiposOcorrenciaPesquisaSql("NO").split('\n'), {}),
              QStringList());
}

} // namespace
} // namespace erp::details::test
