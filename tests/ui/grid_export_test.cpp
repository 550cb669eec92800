/*
 * Exports a grid to real files in a temporary folder and reads them back, both by calling
 * writeGridExport directly and by pressing Ctrl+E as a user would. The workbook is checked for
 * typed values, number formats and highlighting, and the CSV file for the displayed texts. Save
 * dialogs and messages are answered by scripts that have to be filled before the key is pressed,
 * since the whole export runs inside that key press. Failed and cancelled exports are judged by
 * what remains in the folder.
 */
#include "tests/ui/UiTestSupport.h"
#include "tests/ui/WorkbookReader.h"
#include "ui/Colors.h"
#include "ui/GridExport.h"
#include "ui/GridView.h"
#include "ui/MessageService.h"
#include "ui/SaveFileDialog.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace erp;
using namespace erp::ui;
using namespace erp::ui::test;

namespace {

// Blue sits in the high byte: 12895487 is 0xC4C4FF, read from the low end as red FF, green C4,
// blue C4.
constexpr quint32 kDivergence = 12895487; // #FFC4C4
constexpr quint32 kOddRow = 16053492;     // #F4F4F4

// Values that an export can easily spoil: leading zeros, quotes and separators, a line break, a
// text that looks like a formula, nulls beside a zero and an empty text, and a date with a time of
// day.
std::vector<std::vector<QVariant>> itemRows() {
    return {
        {"00123", "Parafuso \"sextavado\"; 10mm", 1500.5, 1234567.891,
         QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"0456", "Arruela\nlisa", -2.25, 2.5, QDateTime(QDate(2024, 3, 6), QTime(14, 0))},
        {"789", "=SOMA(A1:A2)", 0.0, QVariant(), QVariant()},
        {"X1", "", 3.0, -10.0, QDateTime(QDate(2024, 12, 31), QTime(0, 0))},
    };
}

// The order must match the values in itemRows, which are assigned by position.
std::vector<dataset::FieldDef> itemFields() {
    using dataset::FieldType;
    return {{"CODIGO", FieldType::String},
            {"DESCRICAO", FieldType::String},
            {"QTDE", FieldType::Double},
            {"VALOR", FieldType::Double},
            {"EMISSAO", FieldType::DateTime}};
}

// Parses CSV with ';' between fields, quoted fields and CRLF between records.
std::vector<QStringList> parseCsv(const QString& text) {
    // Starts with one empty record, so fields always have a record to go to. A field is stored
    // when the ';' or CRLF after it is met.
    std::vector<QStringList> records(1);
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote stands for one quote character. The look-ahead must
            // come before the test for a closing quote, which would otherwise end the field too
            // early.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            records.back().append(field);
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            records.back().append(field);
            field.clear();
            records.emplace_back();
            ++i;
        } else {
            field += c;
        }
    }
    // The CRLF after the last record opens one more that stays empty. Dropping it gives 5 records
    // for a caption line and four rows, not 6.
    if (records.back().isEmpty() && field.isEmpty())
        records.pop_back();
    return records;
}

// Item rows in a banded grid with a hidden column, striped rows and a highlighting hook that
// marks negative quantities and colours large amounts, as the item grids of the details do.
class GridExportTest : public ::testing::Test {
protected:
    GridExportTest() {
        messages->onFailure = [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); };
        saves->onFailure = [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); };
        // The title holds characters that do not suit a file name; the suggested name is checked
        // against it later.
        grid.setWindowTitle("Itens: Ordem/Nota");
        grid.setBands({{"Item", 0}, {"Valores", 0}});
        grid.setColumns({GridColumn("colCODIGO", "Código", "CODIGO", 0, 60),
                         GridColumn("colDESCRICAO", "Descrição", "DESCRICAO", 0, 200),
                         GridColumn("colOCULTA", "Oculta", "CODIGO", 0).hidden(),
                         GridColumn("colQTDE", "Qtde", "QTDE", 1, 80).right().format(",0.000;-,0.000"),
                         GridColumn("colVALOR", "Valor", "VALOR", 1, 110).right().format("###,###,##0.00"),
                         GridColumn("colEMISSAO", "Emissão", "EMISSAO", 1, 90).format("dd/mm/yyyy")});
        grid.setOddRowColor(colorFromBgr(kOddRow));
        // The hook works on the record's value, not on its displayed text. A null converts to 0
        // and so gets neither colour.
        grid.setCustomDrawCell([this](CellDrawInfo& cell) {
            const QVariant value = grid.value(cell.record, cell.column);
            if (cell.gridColumn->name == QLatin1String("colQTDE") && value.toDouble() < 0)
                cell.background = colorFromBgr(kDivergence);
            if (cell.gridColumn->name == QLatin1String("colVALOR") && value.toDouble() > 1000)
                cell.textColor = Qt::red;
            // Lets a test break an export midway. The default of -1 matches no record.
            if (failOnRecord == cell.record)
                throw std::runtime_error("falha no desenho");
        });
        setRows(itemRows());
        grid.resize(700, 300);
    }

    void setRows(const std::vector<std::vector<QVariant>>& rows) {
        // The grid lets go of the old source first, because the next line destroys the table that
        // owns it.
        grid.setDataSource(nullptr);
        table = std::make_unique<Table>(itemFields(), rows);
        grid.setDataSource(&table->source);
    }

    QString file(const QString& name) const { return dir.filePath(name); }
    // Hidden files are listed too, so a temporary file with a dot name could not go unnoticed.
    // Subfolders are left out.
    QStringList leftInFolder() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    // A file that cannot be opened reads as empty, so a comparison fails instead of the helper.
    QByteArray contents(const QString& name) const {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The shortcut needs an active window with the focus in the grid's view. With the answers
    // scripted, the export is over when this returns.
    void pressCtrlE() {
        showActive(grid);
        grid.treeView()->setFocus();
        pressKey(Qt::Key_E, Qt::ControlModifier, QString(), grid.treeView());
    }

    QTemporaryDir dir;
    ScopedMessageScript messages;
    ScopedSaveFileScript saves;
    // Declared before the grid and therefore destroyed after it, so the grid never outlives its
    // data source.
    std::unique_ptr<Table> table;
    int failOnRecord = -1;
    GridView grid;
};

} // namespace

TEST_F(GridExportTest, WorkbookHoldsTypedCellsUnderMergedBandsWithTheScreensColours) {
    ASSERT_TRUE(writeGridExport(grid, file("itens.xlsx"), ExportFormat::Xlsx));
    const Workbook book = readWorkbook(file("itens.xlsx"));

    // Bands merged over their visible columns, captions below, frozen and filtered.
    EXPECT_EQ(book.merged, (QStringList{"A1:B1", "C1:E1"}));
    EXPECT_EQ(book.text("A1"), "Item");
    EXPECT_EQ(book.text("C1"), "Valores");
    EXPECT_TRUE(book.at("C1").bold);
    QStringList captions;
    for (const char* ref : {"A2", "B2", "C2", "D2", "E2"})
        captions.append(book.text(ref));
    EXPECT_EQ(captions, (QStringList{"Código", "Descrição", "Qtde", "Valor", "Emissão"}));
    EXPECT_FALSE(book.has("F2")) << "the hidden column stays out";
    // Row 1 holds the bands, row 2 the captions, and records start in row 3. Freezing at A3 keeps
    // both heading rows in sight, and four records end at row 6.
    EXPECT_EQ(book.frozenAt, "A3");
    EXPECT_EQ(book.autoFilter, "A2:E6");
    EXPECT_EQ(book.rowCount, 6);
    for (int c : {0, 1, 3, 4, 5}) { // widths follow the grid's; a sheet's digit is 7 pixels wide
        // Sheet columns count from 1 and skip the hidden grid column 2. Grid column 1 becomes
        // sheet column 2, while 3 stays 3 because the two shifts cancel out.
        const int sheetColumn = c < 2 ? c + 1 : c;
        EXPECT_NEAR(book.widths.value(sheetColumn) * 7, grid.columnWidth(c), 0.5) << c;
    }

    // Codes stay texts, numbers are numbers with the grid's pictures, dates are dates.
    EXPECT_EQ(book.at("A3").type, "s");
    EXPECT_EQ(book.text("A3"), "00123");
    EXPECT_EQ(book.text("B3"), "Parafuso \"sextavado\"; 10mm");
    EXPECT_EQ(book.at("C3").type, "");
    EXPECT_DOUBLE_EQ(book.number("C3"), 1500.5);
    // The grid's picture is rewritten in the workbook's notation: the leading comma becomes "#,##"
    // and the minus sign is escaped as a literal.
    EXPECT_EQ(book.at("C3").format, "#,##0.000;\\-#,##0.000");
    EXPECT_DOUBLE_EQ(book.number("D3"), 1234567.891);
    EXPECT_EQ(book.at("D3").format, "#,##0.00");
    EXPECT_DOUBLE_EQ(book.number("E3"), serialDay(QDateTime(QDate(2024, 3, 5), QTime(0, 0))));
    EXPECT_EQ(book.at("E3").format, "dd/mm/yyyy");
    // The time survives as a fraction of the day, 14/24 for 14:00, even though the cell's format
    // shows only the date. Hence the small tolerance.
    EXPECT_NEAR(book.number("E4"), serialDay(QDateTime(QDate(2024, 3, 6), QTime(14, 0))), 1e-9);
    EXPECT_EQ(book.text("B4"), "Arruela\nlisa");
    EXPECT_EQ(book.text("B5"), "=SOMA(A1:A2)") << "a text, never a formula";
    EXPECT_EQ(book.at("B5").type, "s");
    // Null and zero must stay apart: D5 has no cell at all, while C5 in the same row holds a 0.
    EXPECT_FALSE(book.has("D5")) << "a null amount is an empty cell";
    EXPECT_DOUBLE_EQ(book.number("C5"), 0);

    // Highlighting comes from the grid's hook; the plain row stripes do not travel.
    EXPECT_EQ(book.at("C4").fill, "FFFFC4C4");
    EXPECT_EQ(book.at("C3").fill, "");
    EXPECT_EQ(book.at("B4").fill, "") << "odd-row stripe";
    EXPECT_EQ(book.at("D3").font, "FFFF0000");
    EXPECT_EQ(book.at("D4").font, "");
    EXPECT_EQ(book.sheetName, "Planilha1");
    // Also proves that no temporary file stays beside the finished workbook.
    EXPECT_EQ(leftInFolder(), QStringList{"itens.xlsx"});
}

TEST_F(GridExportTest, OnlyTheRowsTheGridShowsAreExported) {
    table->data->setFilter("CODIGO = 'X1'");
    table->data->setFiltered(true);
    ASSERT_EQ(grid.rowCount(), 1);
    ASSERT_TRUE(writeGridExport(grid, file("filtrado.xlsx"), ExportFormat::Xlsx));
    const Workbook book = readWorkbook(file("filtrado.xlsx"));
    EXPECT_EQ(book.text("A3"), "X1");
    EXPECT_DOUBLE_EQ(book.number("D3"), -10);
    EXPECT_FALSE(book.has("A4"));
    // Two heading rows and the single record that passes the filter end the range at row 3.
    EXPECT_EQ(book.autoFilter, "A2:E3");
}

TEST_F(GridExportTest, CsvRoundTripsTextsNumbersAndDates) {
    ASSERT_TRUE(writeGridExport(grid, file("itens.csv"), ExportFormat::Csv));
    const QByteArray bytes = contents("itens.csv");
    // An ASSERT, because the three bytes of the UTF-8 mark are cut off below before parsing.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains("\"Parafuso \"\"sextavado\"\"; 10mm\""));
    const std::vector<QStringList> records = parseCsv(QString::fromUtf8(bytes.mid(3)));
    // The captions and four records; the bands have no line in a CSV file.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0], (QStringList{"Código", "Descrição", "Qtde", "Valor", "Emissão"}));
    // Numbers are written as texts with the grid's decimals, a decimal comma and no thousands
    // separators. 1234567.891 becomes "1234567,89", whereas the workbook keeps the full value.
    EXPECT_EQ(records[1],
              (QStringList{"00123", "Parafuso \"sextavado\"; 10mm", "1500,500", "1234567,89", "05/03/2024"}));
    EXPECT_EQ(records[2], (QStringList{"0456", "Arruela\nlisa", "-2,250", "2,50", "06/03/2024"}));
    // The apostrophe keeps a spreadsheet from reading the text as a formula. Negative numbers such
    // as -10,00 in the next record get none.
    EXPECT_EQ(records[3], (QStringList{"789", "'=SOMA(A1:A2)", "0,000", "", ""}));
    EXPECT_EQ(records[4], (QStringList{"X1", "", "3,000", "-10,00", "31/12/2024"}));
}

TEST_F(GridExportTest, ACancelledOrFailedExportLeavesNothingBehind) {
    std::vector<std::vector<QVariant>> many;
    for (int i = 0; i < 700; ++i)
        many.push_back({QString::number(i), "item", double(i), double(i) * 1.5, QVariant()});
    setRows(many);
    const struct {
        const char* name;
        ExportFormat format;
        bool cancel; // else the hook fails on a row
    } cases[] = {{"a.xlsx", ExportFormat::Xlsx, true},
                 {"a.csv", ExportFormat::Csv, true},
                 {"b.xlsx", ExportFormat::Xlsx, false},
                 {"b.csv", ExportFormat::Csv, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An older export under the same name stays exactly as it was.
        {
            // The inner block closes the file, so its content is on disk before the export starts.
            QFile older(file(c.name));
            ASSERT_TRUE(older.open(QIODevice::WriteOnly));
            older.write("anterior");
        }
        int calls = 0;
        failOnRecord = c.cancel ? -1 : 600;
        // Returning false asks the export to stop. Cancelling is answered with a false result,
        // while an exception from the hook passes through to the caller.
        const ExportProgress progress = [&](int written) {
            ++calls;
            return !(c.cancel && written >= 512);
        };
        if (c.cancel)
            EXPECT_FALSE(writeGridExport(grid, file(c.name), c.format, progress));
        else
            EXPECT_THROW(writeGridExport(grid, file(c.name), c.format, progress), std::runtime_error);
        // Cancelling comes with the third report, the first to reach 512 rows. A failure on record
        // 600 is met after three reports as well, before a fourth is due.
        EXPECT_EQ(calls, 3);
        EXPECT_EQ(contents(c.name), "anterior");
        EXPECT_EQ(leftInFolder(), QStringList{QString::fromLatin1(c.name)});
        // Clears the folder for the next case, whose listing must hold its own file and nothing
        // else.
        QFile::remove(file(c.name));
    }
}

TEST_F(GridExportTest, CtrlEAsksWhereAndTheDialogRemembersTheFolder) {
    QDir(dir.path()).mkdir("outra");
    // Answers are used up in order, one for each Ctrl+E below; the second argument is the index of
    // the chosen file type.
    saves->choose(file("lista"), 0);              // no suffix: the chosen type's is added
    saves->choose(file("outra/dados"), 1);        // the CSV choice
    saves->choose(file("outra/planilha.csv"), 0); // a typed suffix wins over the type
    saves->cancel();
    for (int i = 0; i < 4; ++i)
        pressCtrlE();

    ASSERT_EQ(saves->requests().size(), 4u);
    const SaveFileRequest& first = saves->requests()[0];
    EXPECT_EQ(first.caption, "Exportar para Excel");
    EXPECT_EQ(first.filters, (QStringList{"Pasta de Trabalho do Excel (*.xlsx)",
                                          "CSV (separado por ponto e vírgula) (*.csv)"}));
    // Comes from the window title "Itens: Ordem/Nota" with the colon and the slash removed.
    EXPECT_EQ(first.fileName, "Itens OrdemNota.xlsx");
    // The second dialog opens where the first file was saved, and the fourth in the folder of the
    // third.
    EXPECT_EQ(saves->requests()[1].folder, dir.path());
    EXPECT_EQ(saves->requests()[3].folder, file("outra"));

    EXPECT_EQ(readWorkbook(file("lista.xlsx")).text("A3"), "00123");
    EXPECT_TRUE(contents("outra/dados.csv").startsWith("\xEF\xBB\xBF"));
    // The mark at the start shows that this is CSV, although the Excel type was selected.
    EXPECT_TRUE(contents("outra/planilha.csv").startsWith("\xEF\xBB\xBF"));
}

TEST_F(GridExportTest, ReplacingAFileAsksFirst) {
    {
        QFile older(file("lista.xlsx"));
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("anterior");
    }
    const QString question = exportOverwriteQuestion(file("lista.xlsx"));
    EXPECT_EQ(question, "O arquivo \"" + file("lista.xlsx") + "\" já existe. Deseja substituí-lo?");
    saves->choose(file("lista.xlsx"));
    // A refusal must leave the old content untouched; the second round confirms and gets a
    // readable workbook.
    messages->expectConfirm(question, false);
    pressCtrlE();
    EXPECT_EQ(contents("lista.xlsx"), "anterior");

    saves->choose(file("lista.xlsx"));
    messages->expectConfirm(question, true);
    pressCtrlE();
    EXPECT_EQ(readWorkbook(file("lista.xlsx")).text("A1"), "Item");
    EXPECT_EQ(messages->pending(), 0);
}

TEST_F(GridExportTest, AFolderThatTakesNoFileIsAnErrorShownToTheUser) {
    // The folder "sumiu" was never created, so the file cannot be written there.
    saves->choose(file("sumiu/lista.xlsx"));
    messages->expectError();
    pressCtrlE();
    ASSERT_EQ(messages->shownTexts().size(), 1);
    // Only the beginning is compared; the reason after the colon is left open.
    EXPECT_TRUE(messages->shownTexts()[0].startsWith("Não foi possível gravar o arquivo \"" +
                                                     file("sumiu/lista.xlsx") + "\": "))
        << messages->shownTexts()[0].toStdString();
    EXPECT_TRUE(leftInFolder().isEmpty());
}

TEST_F(GridExportTest, TheContextMenuOffersTheExportUnlessTheFormHasItsOwnMenu) {
    showActive(grid);
    QStringList offered;
    // Must be set before the event is sent: the open menu holds up sendEvent, and the timer fires
    // while it waits. Closing the menu there lets the test go on.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                offered.append(action->text() + " " + action->shortcut().toString());
            menu->close();
        }
    });
    const QPoint at = grid.cellRect(0, 0).center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &request);
    EXPECT_EQ(offered, QStringList{"Exportar para Excel... Ctrl+E"});

    GridOptions options = grid.options();
    options.exportable = false;
    grid.setOptions(options);
    QContextMenuEvent again(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &again);
    EXPECT_FALSE(again.isAccepted()) << "the request goes on to the form";
    pressCtrlE(); // the save script fails the test if anything is asked
    EXPECT_TRUE(saves->requests().empty());
}

TEST_F(GridExportTest, ALongListShowsProgressThatCancelsTheExport) {
    std::vector<std::vector<QVariant>> many;
    for (int i = 0; i < 3000; ++i)
        many.push_back({QString::number(i), "item", double(i), double(i) * 1.5, QVariant()});
    setRows(many);
    saves->choose(file("longa.xlsx"));
    bool cancelled = false;
    QTimer watcher; // the user clicks "Cancelar" as soon as the dialog shows
    // An interval of 0 makes the timer fire whenever events are processed, so the dialog is caught
    // while the export is still running. The flag keeps the click to a single one.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(widget);
            if (progress && progress->isVisible() && !cancelled) {
                EXPECT_EQ(progress->labelText(), "Exportando 3.000 linhas...");
                progress->cancel();
                cancelled = true;
            }
        }
    });
    watcher.start(0);
    pressCtrlE();
    watcher.stop();
    // Without this check, an export that never showed its dialog could go unnoticed.
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(leftInFolder().isEmpty()) << leftInFolder().join(' ').toStdString();
}
