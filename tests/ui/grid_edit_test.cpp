/*
 * Checks how a grid bound to a dataset takes keyboard and mouse input: walking the cells, typing
 * into them, and keeping or giving up what was typed. Text reaches the dataset's field while it is
 * being typed, the column is announced through editValueChanged once its edit is accepted, and
 * leaving the row posts the record. The tests look at these stages separately by comparing the
 * field with the stored row. Work that the grid queues has to run before its outcome is checked,
 * and an expected dialog is scripted before the action that raises it.
 */
#include "dataset/Errors.h"
#include "tests/ui/GridFixture.h"
#include "ui/GridEditors.h"
#include "ui/TextLimit.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace erp;
using namespace erp::dataset;
using namespace erp::ui;
using namespace erp::ui::test;

namespace {

// Turns editing on for the shared fixture's grid and notes in `changes` which columns announced an
// edit, so that tests can check both the order and the absence of announcements.
class EditableGrid : public GridFixture {
protected:
    EditableGrid() {
        GridOptions options = grid.options();
        options.editing = true;
        grid.setOptions(options);
        // The qualified call is needed: the local vector's name is already in scope inside its own
        // initializer and would hide the fixture's function.
        std::vector<GridColumn> columns = GridFixture::columns();
        columns[0].editable = false; // the key is never typed over
        columns[5].editor = EditorKind::Button;
        columns[5].buttonHint = "Pesquisar Ocorrências";
        grid.setColumns(columns);
        // The index is turned into a name when the signal arrives, so expectations do not depend
        // on column positions.
        QObject::connect(&grid, &GridView::editValueChanged,
                         [this](int column) { changes.append(grid.column(column).name); });
    }

    // Opens the focused cell's editor and replaces its text, as typing over it would.
    void typeInto(const QString& column, const QString& text) {
        grid.setFocusedColumn(grid.findColumn(column));
        // A failed ASSERT returns from this helper only. The calling test goes on, so its later
        // expectations may fail as a consequence.
        ASSERT_TRUE(grid.openEditor());
        // Taking the widget that really has the focus also proves that opening the editor moved
        // the keyboard there.
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(line, nullptr);
        // With everything selected, the first character typed replaces the old text instead of
        // adding to it.
        line->selectAll();
        typeText(text);
    }

    // Record and column in one string, such as "1:colVALOR", so that a single comparison covers
    // both.
    QString focusedCell() {
        return QString("%1:%2").arg(grid.focusedRecord()).arg(grid.column(grid.focusedColumn()).name);
    }

    QStringList changes;
};

} // namespace

TEST_F(GridFixture, EnterAndTabWalkTheVisibleCellsRowAfterRow) {
    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString reached;
    };
    grid.setFocusedRecord(0);
    grid.setFocusedColumn(grid.findColumn("colVALOR"));
    const std::vector<Step> steps = {
        {Qt::Key_Tab, Qt::NoModifier, "0:colEMISSAO"}, // the hidden column is skipped
        {Qt::Key_Return, Qt::NoModifier, "0:colFORNECEDOR"},
        {Qt::Key_Tab, Qt::NoModifier, "1:colID"}, // after the row's last cell, the next row
        {Qt::Key_Backtab, Qt::ShiftModifier, "0:colFORNECEDOR"},
        {Qt::Key_Enter, Qt::NoModifier, "1:colID"},
    };
    // The focus carries over from step to step: the table is one walk, not independent cases, and
    // its order matters.
    for (const Step& step : steps) {
        pressKey(step.key, step.modifiers, {}, grid.treeView());
        EXPECT_EQ(QString("%1:%2").arg(grid.focusedRecord()).arg(grid.column(grid.focusedColumn()).name),
                  step.reached);
    }
    // The dataset's cursor followed the focus. Grid records count from 0 and recNo from 1, so
    // record 1 is number 2.
    EXPECT_EQ(data().recNo(), 2);

    // Past the last cell Tab leaves the grid, as it does any other control.
    grid.setFocusedRecord(3);
    // This is the last cell of the last row, so there is no next row for Tab to step to.
    grid.setFocusedColumn(grid.findColumn("colFORNECEDOR"));
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(grid.treeView(), &tab);
    EXPECT_EQ(grid.focusedRecord(), 3);
}

TEST_F(EditableGrid, TypingEditsTheFieldAndLeavingTheRowPostsIt) {
    grid.setFocusedRecord(1);
    typeInto("colSITUACAO", "R");
    EXPECT_TRUE(data().isEditing()); // from the first keystroke, so any post takes the text
    EXPECT_EQ(data().fieldByName("SITUACAO").asString(), "R");
    EXPECT_EQ(data().valueAt(1, 1).toString(), "A"); // not posted yet

    pressKey(Qt::Key_Tab); // to the value, editing on
    EXPECT_EQ(focusedCell(), "1:colVALOR");
    // One announcement for the finished edit, made when Tab left the cell.
    EXPECT_EQ(changes, QStringList({"colSITUACAO"}));
    // The comma is the decimal separator here: the field reads 7.5 below.
    typeText("7,5");
    // Return accepts the value and walks on within the same row, so the dataset stays in edit mode
    // with both changes unposted.
    pressKey(Qt::Key_Return);
    EXPECT_EQ(data().fieldByName("VALOR").asFloat(), 7.5);
    EXPECT_TRUE(data().isEditing());

    // Moving to another record is what posts. The values compared before with valueAt now hold
    // both edits, and no further column is announced.
    grid.setFocusedRecord(3);
    EXPECT_FALSE(data().isEditing());
    EXPECT_EQ(data().valueAt(1, 1).toString(), "R");
    EXPECT_EQ(data().valueAt(1, 2).toDouble(), 7.5);
    EXPECT_EQ(changes, QStringList({"colSITUACAO", "colVALOR"}));
    EXPECT_TRUE(script->shown().empty());
}

// Runs two refusals through the same steps: one that must stay silent and one whose message must
// reach the user. In both, the row, the edit state and the typed text have to survive.
TEST_F(EditableGrid, AFailedPostKeepsTheUserOnTheRowWithWhatWasTyped) {
    struct Case {
        const char* name;
        std::function<void()> refuse;
        QString dialog;
    };
    const std::vector<Case> cases = {
        {"silent abort", [] { throw SilentAbort(); }, {}},
        {"database error", [] { throw DatabaseError("ORA-01400: não é possível inserir NULL"); },
         "ORA-01400: não é possível inserir NULL"},
    };
    QList<int> announced;
    QObject::connect(&grid, &GridView::focusedRecordChanged, [&](int record) { announced.append(record); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The refused edit of the previous case is still open. Without dropping it, moving the
        // focus would try to post it through the old hook.
        data().cancel();
        grid.setFocusedRecord(0);
        // The hook throws before anything is stored, which is how a refused post looks to the
        // grid.
        data().beforePost = [&](Dataset&) { c.refuse(); };
        if (!c.dialog.isEmpty())
            script->expectError(c.dialog);
        typeInto("colFORNECEDOR", "Novo fornecedor");
        pressKey(Qt::Key_Down); // the editor passes the arrow on: the grid leaves the row
        // Exactly the work the grid queued, and no timer that happens to be due by now.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(grid.focusedRecord(), 0);
        EXPECT_EQ(data().recNo(), 1);
        EXPECT_TRUE(data().isEditing());
        EXPECT_EQ(data().fieldByName("FORNECEDOR").asString(), "Novo fornecedor");
        // Nothing pending means that the scripted dialog, if the case has one, really was shown.
        EXPECT_EQ(script->pending(), 0);
    }
    EXPECT_TRUE(announced.isEmpty()); // the focus never left row 0
    // With the hook gone, the edit left over from the last case can be posted simply by leaving
    // the row, which shows that the refusals did not damage it.
    data().beforePost = nullptr;
    grid.setFocusedRecord(2);
    // The field index is 4 although the grid column is 5, because valueAt counts dataset fields
    // and the grid has one column more before this one.
    EXPECT_EQ(data().valueAt(0, 4).toString(), "Novo fornecedor");
}

TEST_F(EditableGrid, ReadOnlyColumnsAndANonEditingGridOpenNoEditor) {
    const int situation = grid.findColumn("colSITUACAO");
    EXPECT_TRUE(grid.isCellEditable(0, situation));
    EXPECT_FALSE(grid.isCellEditable(0, grid.findColumn("colID")));

    grid.setColumnReadOnly("colSITUACAO", true);
    EXPECT_TRUE(grid.isColumnReadOnly("colSITUACAO"));
    grid.setFocusedColumn(situation);
    EXPECT_FALSE(grid.openEditor());
    // Typing on a focused cell can start an edit, so a locked column must ignore the keystroke as
    // well as refuse openEditor.
    typeText("X");
    EXPECT_FALSE(data().isEditing());

    grid.setColumnReadOnly("colSITUACAO", false);
    EXPECT_TRUE(grid.openEditor());
    grid.cancelEditor();

    // A click edits an editable cell at once, and only such a cell.
    click(grid.viewport(), cellCentre(2, "colID"));
    EXPECT_FALSE(grid.isEditorOpen());
    click(grid.viewport(), cellCentre(2, "colFORNECEDOR"));
    EXPECT_TRUE(grid.isEditorOpen());
    grid.cancelEditor();

    // The grid's own switch outranks the columns: the same cell was editable at the start of the
    // test.
    grid.setEditing(false);
    EXPECT_FALSE(grid.isCellEditable(0, situation));
    EXPECT_FALSE(grid.openEditor());
}

TEST_F(EditableGrid, EscapePutsTheCellBackAndAWrongNumberIsReportedWhenTheEditEnds) {
    // Escape works in two stages. The first closes the editor and gives the field its old "P"
    // back, and the second ends the dataset's edit of the row.
    typeInto("colSITUACAO", "Z");
    pressKey(Qt::Key_Escape);
    EXPECT_FALSE(grid.isEditorOpen());
    EXPECT_EQ(data().fieldByName("SITUACAO").asString(), "P");
    pressKey(Qt::Key_Escape); // a second Escape gives up the row's edit
    EXPECT_FALSE(data().isEditing());

    script->expectError("'1,2,3' não é um valor numérico válido (campo VALOR).");
    typeInto("colVALOR", "1,2,3");
    // Tab tries to accept the text. "1,2,3" has two commas and is no number, so the field keeps
    // 1500.0 and the focus stays.
    pressKey(Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(script->pending(), 0);
    EXPECT_EQ(data().fieldByName("VALOR").asFloat(), 1500.0);
    EXPECT_EQ(focusedCell(), "0:colVALOR"); // Tab did not move on
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(EditableGrid, TheSearchButtonIsReportedAfterTheEditorIsGone) {
    QList<int> clicked;
    // Starts as true so that the check below fails if the handler never runs.
    bool editorOpenDuringHandler = true;
    QObject::connect(&grid, &GridView::buttonClicked, [&](int column) {
        clicked.append(column);
        editorOpenDuringHandler = grid.isEditorOpen();
        // Written after the typed text was accepted, so the chosen value must be the one that
        // remains.
        data().fieldByName("FORNECEDOR").setValue("Escolhido na pesquisa");
    });
    typeInto("colFORNECEDOR", "digitado");
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(line, nullptr);
    QAction* search = line->findChild<QAction*>("searchButton");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->toolTip(), "Pesquisar Ocorrências");
    // Triggering only queues the report. The editor is closed first, so a handler can change the
    // field without an open editor holding other text.
    search->trigger();
    EXPECT_TRUE(clicked.isEmpty()); // not from inside the editor
    QCoreApplication::processEvents();
    EXPECT_EQ(clicked, QList<int>({grid.findColumn("colFORNECEDOR")}));
    EXPECT_FALSE(editorOpenDuringHandler);
    // The typed text was announced once; the handler's own change of the field adds no second
    // entry.
    EXPECT_EQ(changes, QStringList({"colFORNECEDOR"}));
    EXPECT_EQ(data().fieldByName("FORNECEDOR").asString(), "Escolhido na pesquisa");
}

TEST_F(EditableGrid, MemoCellsAreEditedInTheirPopupAndOnlyReadWhereTheCellIsReadOnly) {
    // Built afresh from the fixture's columns, so the button editor and the locked key set by the
    // constructor no longer apply.
    std::vector<GridColumn> columns = GridFixture::columns();
    columns[5].editor = EditorKind::Memo;
    columns[5].popupWidth = 742;
    grid.setColumns(columns);
    grid.setFocusedRecord(1);
    grid.setFocusedColumn(5);

    ASSERT_TRUE(grid.openEditor());
    auto* memo = grid.findChild<MemoCellEditor*>();
    ASSERT_NE(memo, nullptr);
    typeText("!"); // typing drops the memo down with what was typed
    ASSERT_TRUE(memo->isPopupVisible());
    EXPECT_EQ(memo->memo()->window()->width(), 742);
    memo->memo()->insertPlainText("\nsegunda linha");
    // The field follows the memo while the popup is open, with no need to close it or leave the
    // cell.
    EXPECT_EQ(data().fieldByName("FORNECEDOR").asString(), "Borrachas Sul!\nsegunda linha");
    pressKey(Qt::Key_Escape); // closes the memo, not the edit
    EXPECT_FALSE(memo->isPopupVisible());
    EXPECT_TRUE(grid.isEditorOpen());
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(changes, QStringList({"colFORNECEDOR"}));
    EXPECT_EQ(grid.displayText(1, "colFORNECEDOR"), "Borrachas Sul!\nsegunda linha");

    // Where the cell cannot be changed, the memo still opens to be read.
    grid.setColumnReadOnly("colFORNECEDOR", true);
    // A closed editor lives on until its deferred deletion runs, and findChild below could return
    // it instead of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed editor
    grid.setFocusedRecord(0);
    grid.setFocusedColumn(5);
    // The view is asked directly, because openEditor reports false for a cell that cannot be
    // changed.
    grid.treeView()->edit(grid.treeView()->currentIndex());
    memo = grid.findChild<MemoCellEditor*>();
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_TRUE(memo->memo()->isReadOnly());
    EXPECT_EQ(memo->text(), "Aços Paraná");
}

TEST(TextLimit, AnEditKeepsWhatFitsOfItsInsertionAndNeverSplitsACharacter) {
    const QString e = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    // The size limit is 5 and counts characters, while the cursor counts UTF-16 units. For "ab"
    // and four emoji, three fit: 2 + 3 = 5 characters, and the cursor lands at 2 + 6 = 8. In
    // "aXYZbc" the three old letters leave room for two, so Z is cut and the cursor stands after
    // Y, at 3.
    const struct {
        QString before, after, kept;
        int cursor;
    } cases[] = {
        {"abc", "abcdef", "abcde", 5},
        {"abc", "aXYZbc", "aXYbc", 3},       // typed in the middle
        {"abcde", "12345678", "12345", 5},   // pasted over everything
        {"abcde", "abcdeX", "abcde", 5},     // nothing more fits
        {"abcd", "abcd" + e, "abcd" + e, 6}, // an emoji is one character
        {"ab", "ab" + e + e + e + e, "ab" + e + e + e, 8},
        {"abcd", "abcd" + e + e, "abcd" + e, 6},
    };
    for (const auto& c : cases) {
        // An impossible position, so a call that forgets to set the cursor is noticed.
        int cursor = -1;
        EXPECT_EQ(keepWithinSize(c.before, c.after, 5, &cursor), c.kept) << c.after.toStdString();
        EXPECT_EQ(cursor, c.cursor) << c.after.toStdString();
    }
}

TEST_F(EditableGrid, EditorsStopInputAtTheFieldsSize) {
    using dataset::FieldType;
    auto sized = std::make_unique<Table>(
        std::vector<dataset::FieldDef>{{"ID", FieldType::Double},
                                       {"SITUACAO", FieldType::String, 2},
                                       {"VALOR", FieldType::Double},
                                       {"EMISSAO", FieldType::DateTime},
                                       {"FORNECEDOR", FieldType::String, 20}},
        std::vector<std::vector<QVariant>>{{1.0, "P", 1.0, QVariant(), "Aços Paraná"}});
    // The grid moves to the new source before the old table is replaced. Moving the pointer
    // afterwards leaves the table at its address, so the source stays valid.
    grid.setDataSource(&sized->source);
    table = std::move(sized);
    std::vector<GridColumn> columns = GridFixture::columns();
    columns[5].editor = EditorKind::Memo;
    grid.setColumns(columns);
    grid.setFocusedRecord(0);

    typeInto("colSITUACAO", "ABC");
    EXPECT_EQ(data().fieldByName("SITUACAO").asString(), "AB");
    pressKey(Qt::Key_Tab);

    grid.setFocusedColumn(grid.findColumn("colFORNECEDOR"));
    ASSERT_TRUE(grid.openEditor());
    auto* memo = grid.findChild<MemoCellEditor*>();
    ASSERT_NE(memo, nullptr);
    memo->showPopup();
    // "Aços Paraná" has 11 characters, " S.A. " adds 6, the two emoji 2 and the next space 1,
    // which makes 20. The rest, "e filiais", is dropped.
    memo->memo()->insertPlainText(QString::fromUtf8(" S.A. \xF0\x9F\x98\x80\xF0\x9F\x98\x80 e filiais"));
    EXPECT_EQ(data().fieldByName("FORNECEDOR").asString(),
              QString::fromUtf8("Aços Paraná S.A. \xF0\x9F\x98\x80\xF0\x9F\x98\x80 ")); // 20 characters
    // The editor must show the cut text too, not only store it.
    EXPECT_EQ(memo->memo()->toPlainText(), data().fieldByName("FORNECEDOR").asString());
}
