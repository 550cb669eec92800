/*
 * Drives the divergence report from database rows to printed page and checks the result as a
 * reader would see it. In the archiving tests the rows are changed first, then the form is loaded
 * and archives an item, and the PDF is read back as positioned words, page texts or image lists.
 * Other tests stop at the laid-out page or build the report from an in-memory table. Order matters
 * throughout: a form shows what it held when loaded, so database changes come before loading or
 * are followed by a reload.
 */
#include "dataset/ErrorKinds.h"
#include "dataset/Errors.h"
#include "dataset/MemTable.h"
#include "dataset/Value.h"
#include "details/report/ReportLayout.h"
#include "details/report/ReportStatements.h"
#include "report/Layout.h"
#include "report/Painter.h"
#include "report/TextMetrics.h"
#include "tests/details/ReportFixture.h"
#include "tests/support/db/QueryPlan.h"

#include <QFileInfo>
#include <map>
#include <sqlite3.h>

namespace erp::details::test {
namespace {

using erp::test::findWord;
using erp::test::pdfWords;

// Written out in mm here rather than taken from the layout code, so a shift in the layout fails
// the tests instead of moving both sides. The blocks start at 6.35 + 46.567 + 1.588 = 54.505, the
// invoice half at 148.698 from the left, and the list captions at 98.113 from the top.
constexpr double kMargin = 6.35;
constexpr double kBlockTop = kMargin + 46.567 + 1.588;
constexpr double kOrderLeft = kMargin;
constexpr double kInvoiceLeft = kMargin + 142.348;
constexpr double kCaptionsTop = kBlockTop + 36.513 + 2.117 + 4.978;

// Where a word stands: its left edge (left-aligned texts) or its right edge (right-aligned),
// and its top, in mm from the page's corner.
struct Expected {
    // A right-aligned entry must equal the printed word, since a longer word would end elsewhere;
    // a left-aligned one need only begin it, because what follows does not move the left edge.
    QString word;
    bool rightAligned;
    double x;
    double top;
};

TEST_F(ReportTest, WordsStandWhereTheLayoutPutsThem) {
    items(1);
    // Must run before the form is loaded. The word "Quantidade" expected in the title block comes
    // from this description.
    exec(QStringLiteral("UPDATE VELDO_MAT.NOTA_ENTRADA_DIVERGENCIA SET DESCRICAO = 'Quantidade divergente' "
                        "WHERE ID_NOTA_ENTRADA_DIVERGENCIA = 1"));
    auto form = loadedDetails();
    form->ArquivaRelatorioItem(9001);
    const auto words = pdfWords(fileBytes(pathOf(9001)));

    // Offsets are summed from the page corner inward. The title's "Entrada", for one, must end at
    // 6.35 + 209.021 + 70.908 = 286.279 and have its top at 6.35 + 11.642 = 17.992.
    const std::vector<Expected> expected{
        // Title block.
        {QStringLiteral("Entrada"), true, kMargin + 209.021 + 70.908, kMargin + 11.642},
        {QStringLiteral("Divergência:"), true, kMargin + 8.731 + 18.521, kMargin + 20.902},
        {QStringLiteral("Quantidade"), false, kMargin + 28.84, kMargin + 20.902},
        {QStringLiteral("Tipo:"), true, kMargin + 20.108 + 7.144, kMargin + 25.4},
        {QStringLiteral("Ocorrência:"), true, kMargin + 9.525 + 17.727, kMargin + 29.634},
        {QStringLiteral("Justificativa:"), true, kMargin + 8.202 + 19.05, kMargin + 33.867},
        {QStringLiteral("Justificativa"), false, kMargin + 28.84, kMargin + 33.867},
        // Purchase-order block.
        {QStringLiteral("Empresa:"), true, kOrderLeft + 28.046, kBlockTop + 7.938},
        {QStringLiteral("Fornecedor:"), true, kOrderLeft + 28.046, kBlockTop + 16.933},
        {QStringLiteral("Faturamento:"), false, kOrderLeft + 53.181, kBlockTop + 21.431},
        {QStringLiteral("Pagamento:"), true, kOrderLeft + 28.046, kBlockTop + 30.427},
        {QStringLiteral("Aprovação"), false, kOrderLeft + 91.55, kBlockTop + 20.11},
        // Invoice block.
        {QStringLiteral("Documento:"), true, kInvoiceLeft + 24.336, kBlockTop + 12.435},
        {QStringLiteral("Modelo:"), true, kInvoiceLeft + 47.087, kBlockTop + 12.435},
        {QStringLiteral("Série:"), true, kInvoiceLeft + 81.474, kBlockTop + 12.435},
        {QStringLiteral("Entrada:"), true, kInvoiceLeft + 24.342, kBlockTop + 21.431},
        {QStringLiteral("Recepção"), false, kInvoiceLeft + 92.341, kBlockTop + 20.11},
        {QStringLiteral("Criação"), false, kInvoiceLeft + 92.345, kBlockTop + 7.408},
        // Item list captions, in their cells (right-aligned ones a hair from the right border).
        {QStringLiteral("Material"), false, kOrderLeft + 9.79, kCaptionsTop},
        {QStringLiteral("Total"), true, kOrderLeft + 121.444 + 12.177 - 0.1, kCaptionsTop},
        {QStringLiteral("Qtde."), true, kInvoiceLeft + 53.975 + 9.254 - 0.1, kCaptionsTop},
    };
    // Two tolerances are at work. A wide window, 1 mm down and 5 mm across, picks out which of
    // several equal words is meant, as "Entrada" and "Total" can occur in more than one place; the
    // checks after it then demand 0.3 mm.
    for (const Expected& e : expected) {
        const erp::test::PdfWord* found = nullptr;
        for (const auto& word : words) {
            const double x = e.rightAligned ? word.mm.right() : word.mm.left();
            const bool same = e.rightAligned ? word.text == e.word : word.text.startsWith(e.word);
            if (same && std::abs(word.mm.top() - e.top) < 1 && std::abs(x - e.x) < 5)
                found = &word;
        }
        // Gathers every place where the exact word was printed, as left..right and top, so that a
        // failed search reports where the word went and not just that it is absent.
        QString seen;
        for (const auto& word : words) {
            if (word.text == e.word)
                seen += QStringLiteral(" (%1..%2, %3)")
                            .arg(word.mm.left())
                            .arg(word.mm.right())
                            .arg(word.mm.top());
        }
        ASSERT_NE(found, nullptr) << e.word.toStdString() << " stands at" << seen.toStdString();
        EXPECT_NEAR(e.rightAligned ? found->mm.right() : found->mm.left(), e.x, 0.3) << e.word.toStdString();
        EXPECT_NEAR(found->mm.top(), e.top, 0.3) << e.word.toStdString();
    }
}

// A user's name says who answers for the order: one longer than its box once was prints whole,
// smaller, inside the box.
TEST_F(ReportTest, TheApprovingUsersNamePrintsWholeInsideItsBox) {
    items(1);
    auto form = loadedDetails();
    form->ArquivaRelatorioItem(9001);
    const auto words = pdfWords(fileBytes(pathOf(9001)));
    const QString name = QStringLiteral("MARCOS.OLIVEIRA"); // the fixture's approving user
    // Comparing the whole word is what proves the name was neither cut nor split; a shortened name
    // would not be found at all.
    const auto found =
        std::find_if(words.begin(), words.end(), [&](const auto& word) { return word.text == name; });
    ASSERT_NE(found, words.end());
    // The name starts at 111.125 mm and the border stands at 137.588, so with the half millimetre
    // kept free it has about 26 mm to fit in.
    EXPECT_NEAR(found->mm.left(), kOrderLeft + 104.775, 0.3);
    EXPECT_LT(found->mm.right(), kOrderLeft + 89.698 + 41.54 - 0.5); // the box's right border
}

// Checks the layout directly through its text dump, without a PDF or an archived file, because the
// dump states the font of each text.
TEST_F(ReportTest, OnlyTitlesHeadingsAndGroupCaptionsAreBold) {
    items(1);
    auto form = loadedDetails();
    const QStringList dump = report::dumpPage(report::layOut(form->ppRelatorio), 1);
    const std::vector<std::pair<QString, bool>> texts{
        {QStringLiteral("Relatório Divergência Nota Entrada"), true},
        {QStringLiteral("Justificativa:"), true},
        {QStringLiteral("Ordem de Compra"), true},
        {QStringLiteral("Recepção Física"), true},
        {QStringLiteral("Faturamento:"), false},
        {QStringLiteral("Valor Total:"), false},
        {QStringLiteral("Série:"), false},
        {QStringLiteral("Usuário:"), false},
        {QStringLiteral("Página 1 de 1"), false},
    };
    for (const auto& [text, bold] : texts) {
        // The separator in front ties the match to the start of a printed text, so a caption is
        // not found in the middle of a longer one.
        const QStringList lines = dump.filter(QLatin1Char('|') + text);
        // Without this a text missing from the page would pass, as the loop below would have no
        // lines to check.
        ASSERT_FALSE(lines.isEmpty()) << text.toStdString();
        for (const QString& line : lines)
            EXPECT_EQ(line.contains(QStringLiteral("pt bold")), bold) << line.toStdString();
    }
}

// Gives the order a different supplier from the invoice's, so the two halves must print different
// names. With equal suppliers a half reading the wrong dataset would go unnoticed.
TEST_F(ReportTest, InvoiceHalfNamesTheInvoicesSupplier) {
    items(1);
    exec(QStringLiteral(
             "UPDATE VELDO_MAT.ORDEM_COMPRA SET CODIGO_FORNECEDOR = 104 WHERE NUMERO_ORDEM_COMPRA = %1")
             .arg(kOrder));
    // The console's current record feeds the report's blocks and was read before the update, so it
    // has to be read again before the details are loaded.
    console->MainTable.refreshRecord();
    auto form = loadedDetails();
    form->ArquivaRelatorioItem(9001);
    const auto words = pdfWords(fileBytes(pathOf(9001)));
    const auto* order = findWord(words, QStringLiteral("Limpamax"));
    const auto* invoice = findWord(words, QStringLiteral("Tetraflex"));
    ASSERT_NE(order, nullptr);
    ASSERT_NE(invoice, nullptr);
    // The left edge of the invoice half, 148.698 mm, divides the page: the order's supplier must
    // begin before it and the invoice's after it.
    EXPECT_LT(order->mm.left(), kInvoiceLeft);
    EXPECT_GT(invoice->mm.left(), kInvoiceLeft);
}

TEST_F(ReportTest, EachItemGetsItsFileAndStoredDocumentAndAgainReplacesThem) {
    items(3);
    auto form = loadedDetails();
    // All three items are archived before any is checked, so an item that overwrote another's file
    // or stored document would show up below. The returned path uses the platform's separators.
    for (int item = 9001; item <= 9003; ++item)
        EXPECT_EQ(form->ArquivaRelatorioItem(item), QDir::toNativeSeparators(pathOf(item)));
    for (int item = 9001; item <= 9003; ++item) {
        const QByteArray file = fileBytes(pathOf(item));
        ASSERT_TRUE(file.startsWith("%PDF")) << item;
        // The stored document must be the same bytes as the file, not merely a report with the
        // same text: two separate printings could differ.
        EXPECT_EQ(stored(item), file) << item;
        const QString text = pdfText(file);
        // Its own item in the title block, the same halves for all.
        EXPECT_TRUE(text.contains(QStringLiteral("Justificativa do item %1").arg(item))) << item;
        // Each report must carry its own justification only. Printing the whole dataset, or a
        // stale current row, would bring in another item's number.
        for (int other = 9001; other <= 9003; ++other) {
            if (other == item)
                continue;
            EXPECT_FALSE(text.contains(QStringLiteral("item %1").arg(other))) << item;
        }
        EXPECT_TRUE(text.contains(QStringLiteral("Ordem de Compra")));
        EXPECT_TRUE(text.contains(QStringLiteral("Nota Entrada")));
        // The file must grant nothing to the group or to others, neither reading nor writing.
        EXPECT_EQ(QFileInfo(pathOf(item)).permissions() &
                      (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                  0);
    }
    // Archiving one item must not leave the form narrowed to it: the filter is off again and all
    // three rows are visible.
    EXPECT_FALSE(form->Q_ItensOcorencias.filtered());
    EXPECT_EQ(form->Q_ItensOcorencias.recordCount(), 3);

    // Printing again, after the justification changed, rewrites both.
    exec(QStringLiteral("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM SET JUSTIFICATIVA = 'Nova razão' WHERE "
                        "ID_NOTA_ENTRADA_OCORR_ITEM = 9002"));
    // The form still holds the old justification, so it must reload before the item is archived
    // again.
    form->CarregaDetalhe();
    form->ArquivaRelatorioItem(9002);
    EXPECT_TRUE(pdfText(fileBytes(pathOf(9002))).contains(QStringLiteral("Nova razão")));
    EXPECT_TRUE(pdfText(stored(9002)).contains(QStringLiteral("Nova razão")));
    // Only the item printed again is replaced; the stored document of its neighbour keeps its
    // text.
    EXPECT_TRUE(pdfText(stored(9001)).contains(QStringLiteral("Justificativa do item 9001")));
}

// Each page's text, as pdftotext separates them.
QStringList pageTexts(const QByteArray& pdf) {
    // pdftotext ends each page with a form feed, so three pages split into four parts, the last
    // one empty. Only that tail is dropped: a blank page in the middle still counts as a page.
    QStringList pages = erp::test::runPdfTool(QStringLiteral("pdftotext"), {}, pdf).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Sets 120 invoice rows against a single order row, so that one list runs over three pages while
// the other ends on the first.
TEST_F(ReportTest, LongListsGoOnUnderTheirCaptionsOnPagesThatNameWhatTheyContinue) {
    items(1);
    std::vector<std::pair<int, double>> many;
    // Materials 1001 to 1010 repeat in turn. The first row has 2.6 units to show the rounding; the
    // other 119 have one unit, so their totals read the same as their unit price.
    for (int item = 0; item < 120; ++item)
        many.emplace_back(1001 + item % 10, item == 0 ? 2.6 : 1);
    invoiceItems(many);
    orderItems({{1001, 123.6}});
    auto form = loadedDetails();
    // Confirms that repeated materials stay separate rows; were they merged, the list would be too
    // short to test page breaks.
    ASSERT_EQ(form->Q_ItensEntrada.recordCount(), 120);
    form->ArquivaRelatorioItem(9001);
    const QByteArray pdf = fileBytes(pathOf(9001));
    const auto words = pdfWords(pdf);
    // Invoice: 2.6 units at 10,00 -> "3" and "26,00"; order: 123.6 units -> "124", "1.236,00".
    EXPECT_NE(findWord(words, QStringLiteral("3")), nullptr);
    EXPECT_NE(findWord(words, QStringLiteral("26,00")), nullptr);
    EXPECT_NE(findWord(words, QStringLiteral("124")), nullptr);
    EXPECT_NE(findWord(words, QStringLiteral("1.236,00")), nullptr);
    // The unrounded quantity must not appear anywhere, while the amount of 26,00 is still worked
    // out from it and not from the printed 3.
    EXPECT_EQ(findWord(words, QStringLiteral("2,6")), nullptr);

    const QString info = erp::test::runPdfTool(QStringLiteral("pdfinfo"), {}, pdf);
    // The spaces are part of pdfinfo's column padding and have to match exactly.
    EXPECT_TRUE(info.contains(QStringLiteral("Pages:           3"))) << info.toStdString();
    const QStringList pages = pageTexts(pdf);
    ASSERT_EQ(pages.size(), 3);
    int unitPrices = 0;
    for (int page = 1; page <= 3; ++page) {
        const QString& text = pages.at(page - 1);
        EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de 3").arg(page))) << page;
        // Compares both ways: the continuation line must be on pages 2 and 3 and must be absent
        // from page 1, which has the full title block.
        EXPECT_EQ(text.contains(
                      QStringLiteral("Ocorrência 1 · Item 9001 · Ordem de Compra 2026/101 · Nota Entrada")),
                  page > 1)
            << text.left(300).toStdString();
        // The invoice list's captions head every page it prints on, above its rows; the page's
        // number stands in its top right corner.
        double captionsTop = 1000;
        // Both tops start at 1000, beyond any position on the page, and shrink to the highest
        // match. If caption and rows were both missing the difference would be 0, not the expected
        // 3.753, so the check below still fails.
        double firstRowTop = 1000;
        const erp::test::PdfWord* number = nullptr;
        for (const auto& word : words) {
            if (word.page != page)
                continue;
            if (word.text == QStringLiteral("Página"))
                number = &word;
            // The order list uses the same captions, so words left of the invoice half are passed
            // over.
            if (word.mm.left() < kInvoiceLeft)
                continue;
            if (word.text == QStringLiteral("Unitário"))
                captionsTop = std::min(captionsTop, word.mm.top());
            // The text alone is not enough, because a row of one unit prints 10,00 as its total
            // too. The right edge, 148.698 + 80.698 = 229.396, picks out the unit price and so
            // counts each row once.
            if (word.text == QStringLiteral("10,00") &&
                std::abs(word.mm.right() - (kInvoiceLeft + 80.698)) < 0.3) {
                firstRowTop = std::min(firstRowTop, word.mm.top());
                ++unitPrices;
            }
        }
        ASSERT_NE(number, nullptr) << page;
        EXPECT_NEAR(number->mm.top(), kMargin, 0.3) << page;
        EXPECT_GT(number->mm.left(), kMargin + 240) << page;
        EXPECT_NEAR(firstRowTop - captionsTop, 8.731 - 4.978, 0.3) << page;
        if (page > 1) { // under the line that names what the page continues
            // On later pages the captions move up to 6.35 + 6.35 + 4.978 = 17.678 mm, since no
            // title block or header blocks come before them.
            EXPECT_NEAR(captionsTop, kMargin + 6.35 + 4.978, 0.3) << page;
        }
    }
    EXPECT_EQ(unitPrices, 120); // every row once
}

// The report over the loaded form's datasets, its one occurrence item justified by `text`.
QByteArray reportWithJustification(TF_RConsoleDivergenciasComprasDetalhe& form,
                                   console::TF_RConsoleDivergenciasCompras& console, const QString& text) {
    // Stands in for the form's occurrence items, so that the justification can be of any length
    // without going through the database. The fields not given a value below stay unset.
    dataset::MemTable ocorrencia(
        {{QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM"), dataset::FieldType::Double},
         {QStringLiteral("DESCRICAO_DIVERGENCIA"), dataset::FieldType::String},
         {QStringLiteral("DESCRICAO_TIPO_DIVERGENCIA"), dataset::FieldType::String},
         {QStringLiteral("ID_OCORRENCIAS_COMPRAS"), dataset::FieldType::Double},
         {QStringLiteral("DESCRICAO_OCORRENCIA_COMPRAS"), dataset::FieldType::String},
         {QStringLiteral("JUSTIFICATIVA"), dataset::FieldType::String}});
    ocorrencia.open();
    ocorrencia.append();
    ocorrencia.fieldByName(QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM")).setValue(9001.0);
    ocorrencia.fieldByName(QStringLiteral("DESCRICAO_DIVERGENCIA"))
        .setValue(QStringLiteral("Preço divergente"));
    ocorrencia.fieldByName(QStringLiteral("JUSTIFICATIVA")).setValue(text);
    ocorrencia.post();
    // The report is given the addresses of the datasets, so the local table has to outlive the
    // layout. Both layout and printing finish before the return, and only the finished bytes
    // leave.
    report::Report report =
        buildRelatorio({&ocorrencia, &console.MainTable, &form.Q_ItensOC, &form.Q_ItensEntrada});
    return report::printToPdf(report::layOut(report), QStringLiteral("Teste"));
}

TEST_F(ReportTest, LongJustificationPrintsWholeAndMovesTheBlocksDown) {
    items(1);
    auto form = loadedDetails();
    // About 2,000 characters in six paragraphs, with accents, a blank line between paragraphs.
    constexpr int kWords = 132;
    QString text;
    for (int i = 1; i <= kWords; ++i) {
        text += QStringLiteral("justificação%1").arg(i);
        // A blank line follows words 25, 50, 75, 100 and 125, which makes five full paragraphs and
        // a sixth of seven words. Nothing follows the last word.
        text += i == kWords ? QString() : i % 25 == 0 ? QStringLiteral("\n\n") : QStringLiteral(" ");
    }
    // Guards the length the test relies on: 132 words of 12 letters, 288 digits and 136 separators
    // make 2008 characters.
    ASSERT_GE(text.size(), 2000);
    const auto words = pdfWords(reportWithJustification(*form, *console, text));

    double lowest = 0;
    std::map<int, const erp::test::PdfWord*> found;
    for (const auto& word : words) {
        if (!word.text.startsWith(QStringLiteral("justificação")))
            continue;
        // Skips the 12 letters of the word to get its number, which lets each word be followed on
        // its own.
        const int number = word.text.mid(12).toInt();
        // A number seen twice means a word was printed again, for instance at a line break.
        // Together with the count of 132 after the loop, this shows that nothing was lost or
        // repeated.
        EXPECT_EQ(found.count(number), 0u) << number;
        found[number] = &word;
        lowest = std::max(lowest, word.mm.bottom());
        EXPECT_EQ(word.page, 1);
        // The lines must wrap between 35.19 and 284.428 mm; the 0.05 only absorbs rounding.
        EXPECT_GE(word.mm.left(), kMargin + 28.84 - 0.05) << number;
        EXPECT_LE(word.mm.right(), kMargin + 28.84 + 249.238 + 0.05) << number;
    }
    ASSERT_EQ(int(found.size()), kWords);
    EXPECT_NEAR(found[1]->mm.top(), kMargin + 33.867, 0.3);
    // A paragraph starts two lines under the end of the one before.
    const double line = report::lineHeightMm(report::Font{QStringLiteral("Arial"), 9, false});
    // Word 25 ends the first paragraph and word 26 opens the second. The blank line between them
    // makes the step two line heights instead of one.
    EXPECT_NEAR(found[26]->mm.top() - found[25]->mm.top(), 2 * line, 0.3);
    // The blocks and their lists stand under the memo, at the distances of the design.
    const auto* heading = findWord(words, QStringLiteral("Empresa:"));
    ASSERT_NE(heading, nullptr);
    EXPECT_GT(heading->mm.top(), lowest);
    // Counts down from the last word: one line to the foot of the text, then 3.44 mm to the end of
    // the title block, 1.588 to the blocks and 7.938 to the caption. A growing text must therefore
    // push the blocks down without altering these gaps.
    EXPECT_NEAR(heading->mm.top(), found[kWords]->mm.top() + line + (46.567 - 33.867 - 9.26) + 1.588 + 7.938,
                0.3);
}

// Amounts as the demo occurrences carry them, and up to the largest the columns hold.
struct AmountCase {
    double value;
    QStringList mayBeHashes; // the columns too narrow to print it in 4 points
};

// A right-aligned number column of the item lists: its caption and where its values end.
struct NumberColumn {
    QString caption;
    // In mm from the left edge of its block, so one table of columns serves both the order and the
    // invoice list.
    double valueEnd;
    // Sections for positive and negative numbers, parted by a semicolon. The test formats the
    // expected text with it.
    QString format;
};

// Puts one amount in every number column of a row, in both lists, and rows of growing amounts
// under each other. A value may shrink, and in the named columns turn into hashes, but digits must
// never go missing.
TEST_F(ReportTest, EveryAmountPrintsWholeOrAsHashesNeverCut) {
    const QString amount = QStringLiteral("#,0.00;-#,0.00");
    const std::vector<NumberColumn> columns{
        {QStringLiteral("Qtde."), 62.177, QStringLiteral("#,0;-#,0")},
        {QStringLiteral("Unitário"), 80.698, amount},
        {QStringLiteral("IPI"), 87.313, amount},
        {QStringLiteral("ST"), 93.663, amount},
        {QStringLiteral("Acrésc."), 104.776, amount},
        {QStringLiteral("Desc."), 112.978, amount},
        {QStringLiteral("Frete"), 120.915, amount},
        {QStringLiteral("Total"), 132.028, amount},
    };
    // The first three amounts must be readable everywhere. Hashes are allowed from 21000 on, and
    // just in the columns listed with the amount.
    const std::vector<AmountCase> cases{
        {150, {}},
        {352, {}},
        {1050, {}},
        {21000, {QStringLiteral("IPI"), QStringLiteral("ST")}},
        {9999999.99,
         {QStringLiteral("IPI"), QStringLiteral("ST"), QStringLiteral("Desc."), QStringLiteral("Frete")}},
    };
    items(1);
    std::vector<std::pair<int, double>> lines;
    for (std::size_t i = 0; i < cases.size(); ++i)
        lines.emplace_back(1001 + int(i), 1);
    invoiceItems(lines);
    orderItems(lines);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // QString::number ignores the locale and writes a point, so 1050 becomes 1050.00, which
        // SQL accepts as a literal.
        const QString v = QString::number(cases[i].value, 'f', 2);
        const int material = 1001 + int(i);
        // arg() replaces every %1 at once, so all eight columns of the row take the same amount;
        // the material code ties the row to its case.
        exec(QStringLiteral(
                 "UPDATE VELDO_MAT.ITEM_ENTRADA SET QUANTIDADE = %1, VALOR_UNITARIO = %1, VALOR_TOTAL = %1,"
                 " VALOR_FRETE = %1, ACRESCIMO_NOTA = %1, DESCONTO_NOTA = %1, VALOR_ICMS_ST = %1,"
                 " VALOR_IPI = %1 WHERE SEQUENCIAL_NOTA_ENTRADA = %2 AND CODIGO_MATERIAL = %3")
                 .arg(v)
                 .arg(kInvoice)
                 .arg(material));
        exec(QStringLiteral(
                 "UPDATE VELDO_MAT.ITEM_COMPRA SET QUANTIDADE = %1, VALOR_UNITARIO = %1, VALOR_TOTAL = %1,"
                 " FRETE = %1, ACRESCIMO_VALOR = %1, DESCONTO_VALOR = %1, VALOR_ICMS_ST = %1,"
                 " VALOR_IPI = %1 WHERE NUMERO_ORDEM_COMPRA = %2 AND CODIGO_MATERIAL = %3")
                 .arg(v)
                 .arg(kOrder)
                 .arg(material));
    }
    exec(QStringLiteral(
             "UPDATE VELDO_MAT.ORDEM_COMPRA SET VALOR_TOTAL = 9999999.99 WHERE NUMERO_ORDEM_COMPRA = %1")
             .arg(kOrder));
    exec(QStringLiteral(
             "UPDATE VELDO_MAT.NOTA_ENTRADA SET VALOR_TOTAL = 9999999.99 WHERE SEQUENCIAL_NOTA_ENTRADA = %1")
             .arg(kInvoice));
    // The order and invoice totals were changed after the console read its record, so it is read
    // again before the form loads.
    console->MainTable.refreshRecord();
    auto form = loadedDetails();
    form->ArquivaRelatorioItem(9001);
    const auto words = pdfWords(fileBytes(pathOf(9001)));

    // Accepts a cell made of hashes alone; a mix of digits and hashes does not match.
    static const QRegularExpression hashes(QStringLiteral("^#+$"));
    for (const double blockLeft : {kOrderLeft, kInvoiceLeft}) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            // The row of the i-th material, found by its code.
            const erp::test::PdfWord* code = nullptr;
            for (const auto& word : words) {
                // The same material is listed in both halves, so the code must also end 8.202 mm
                // into the block being checked.
                if (word.text == QString::number(1001 + int(i)) &&
                    std::abs(word.mm.right() - (blockLeft + 8.202)) < 0.3)
                    code = &word;
            }
            ASSERT_NE(code, nullptr) << i;
            double previousRight = 0;
            for (const NumberColumn& column : columns) {
                // Quantities have no decimals, so 9999999.99 is expected there as 10.000.000 and
                // in the amount columns as 9.999.999,99.
                const QString expected = dataset::formatNumber(cases[i].value, column.format);
                const erp::test::PdfWord* value = nullptr;
                for (const auto& word : words) {
                    // A smaller size keeps the baseline: the word's foot rises by a smaller descent only.
                    if (word.page == code->page &&
                        std::abs(word.mm.right() - (blockLeft + column.valueEnd)) < 0.3 &&
                        std::abs(word.mm.bottom() - code->mm.bottom()) < 0.6)
                        value = &word;
                }
                const std::string where = QStringLiteral("%1 in %2 at %3")
                                              .arg(expected, column.caption)
                                              .arg(blockLeft)
                                              .toStdString();
                ASSERT_NE(value, nullptr) << where;
                if (cases[i].mayBeHashes.contains(column.caption)) {
                    EXPECT_TRUE(value->text == expected || hashes.match(value->text).hasMatch())
                        << where << " printed " << value->text.toStdString();
                } else {
                    EXPECT_EQ(value->text, expected) << where;
                }
                // Never run into the value before it, which would read as one longer number.
                if (column.caption != QStringLiteral("Unitário")) { // the unit of measure stands between
                    EXPECT_GT(value->mm.left() - previousRight, 0.4) << where;
                }
                // Kept up to date for the exempt column as well, so that IPI is measured against
                // the unit price and not against the quantity.
                previousRight = value->mm.right();
            }
        }
    }
    // The header blocks' totals.
    int totals = 0;
    for (const auto& word : words) {
        // The largest item row prints this same figure, so the left edges, 35.454 and 173.828 mm,
        // single out the two header totals.
        if (word.text == QStringLiteral("9.999.999,99") &&
            (std::abs(word.mm.left() - (kOrderLeft + 29.104)) < 0.3 ||
             std::abs(word.mm.left() - (kInvoiceLeft + 25.13)) < 0.3))
            ++totals;
    }
    EXPECT_EQ(totals, 2);
}

TEST_F(ReportTest, LogoIsReadOnceAndACompanyWithoutOnePrintsAnEmptyArea) {
    items(2);
    auto form = loadedDetails();
    {
        // Created after the form is loaded, so it counts what the two archive calls send. The
        // second call has to reuse the logo read by the first.
        StatementCounter counter(connection);
        form->ArquivaRelatorioItem(9001);
        form->ArquivaRelatorioItem(9002);
        EXPECT_EQ(counter.statements().filter(QStringLiteral("LOGOTIPO"), Qt::CaseInsensitive).size(), 1)
            << counter.statements().join('\n').toStdString();
    }
    // Looks at the second item's file, the one printed without a new read, to show that the reused
    // logo still reaches the page.
    const QString withLogo = erp::test::runPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list")},
                                                   fileBytes(pathOf(9002)));
    EXPECT_EQ(withLogo.split('\n', Qt::SkipEmptyParts).size(), 3)
        << withLogo.toStdString(); // header, rule, one image
    EXPECT_FALSE(withLogo.contains(QStringLiteral("jpeg"))) << withLogo.toStdString();

    exec(QStringLiteral("UPDATE VELDO_FIS.EMPRESA SET LOGOTIPO = NULL"));
    // A new form is needed because the first one has already read its logo and would go on
    // printing it.
    auto withoutLogo = loadedDetails();
    withoutLogo->ArquivaRelatorioItem(9001);
    const QByteArray pdf = fileBytes(pathOf(9001));
    // Two lines are just pdfimages' headings, so no image was drawn; the caption looked up
    // afterwards shows that the rest of the report was still printed.
    EXPECT_EQ(erp::test::runPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list")}, pdf)
                  .split('\n', Qt::SkipEmptyParts)
                  .size(),
              2);
    EXPECT_NE(findWord(pdfWords(pdf), QStringLiteral("Divergência:")), nullptr);
}

TEST_F(ReportTest, PlantedLinkIsReplacedNeverFollowed) {
    items(1);
    QFile victim(temp.filePath(QStringLiteral("alheio.txt")));
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("conteúdo de outro usuário");
    victim.close();
    // The link stands where the report is to be written. Opening that path for writing would go
    // through to the other file, so the old content checked below shows that the link itself was
    // replaced.
    ASSERT_TRUE(QFile::link(victim.fileName(), pathOf(9001)));
    auto form = loadedDetails();
    form->ArquivaRelatorioItem(9001);
    EXPECT_EQ(fileBytes(victim.fileName()), QByteArray("conteúdo de outro usuário"));
    const QFileInfo written(pathOf(9001));
    EXPECT_FALSE(written.isSymLink());
    EXPECT_TRUE(fileBytes(pathOf(9001)).startsWith("%PDF"));
    EXPECT_EQ(written.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

TEST_F(ReportTest, FailingStepLeavesTheItemsUnfilteredAndReachesTheCaller) {
    items(2);
    auto form = loadedDetails();
    // The file cannot take its name: a folder stands there.
    ASSERT_TRUE(QDir(temp.path()).mkdir(QStringLiteral("ConsoleDivergenciasOCORRENCIA_9001.pdf")));
    // The file step fails before anything is stored, so the database is left without a document
    // for an item that has no file.
    EXPECT_THROW(form->ArquivaRelatorioItem(9001), dataset::FileError);
    EXPECT_FALSE(form->Q_ItensOcorencias.filtered());
    EXPECT_EQ(form->Q_ItensOcorencias.recordCount(), 2);
    EXPECT_TRUE(stored(9001).isEmpty());

    // The database refuses to store the second item's document.
    refuseStoredReport(9002);
    // Caught by hand instead of with EXPECT_THROW, so that the message can be checked: the
    // database's own reason must reach the caller. Item 9002 has another file name, so the folder
    // made above is not in its way.
    try {
        form->ArquivaRelatorioItem(9002);
        ADD_FAILURE() << "the refusal did not reach the caller";
    } catch (const erp::dataset::DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("gravação recusada"))) << error.what();
    }
    // The filter must also come off when the failure happens in the later, storing step.
    EXPECT_FALSE(form->Q_ItensOcorencias.filtered());
}

TEST_F(DetailsTest, StoringTheReportFindsItsRowByKey) {
    // Looks at the query plan of the statement that stores the PDF; an empty list means no table
    // is read from end to end. The bound values are only there to fill its parameters.
    EXPECT_EQ(erp::test::fullScans(connection, gravaPdfRelatorioSql(),
                                   {{QStringLiteral("PDF_RELATORIO"), QByteArray("x")},
                                    {QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM"), 1.0}}),
              QStringList());
}

} // namespace
} // namespace erp::details::test
