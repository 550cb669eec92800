#include "dataset/ErrorKinds.h"
#include "details/report/ReportStatements.h"
#include "tests/details/ReportFixture.h"
#include "tests/support/db/QueryPlan.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace erp::details::test {
namespace {

using erp::test::findWord;
using erp::test::pdfWords;

constexpr double kMargin = 6.35;
constexpr double kBlockTop = kMargin + 46.567 + 1.588;
constexpr double kOrderLeft = kMargin;
constexpr double kInvoiceLeft = kMargin + 142.348;
constexpr double kCaptionsTop = kBlockTop + 36.513 + 2.117 + 4.978;

// Where a word stands: its left edge (left-aligned texts) or its right edge (right-aligned),
// and its top, in mm from the page's corner.
struct Expected {
    QString word;
    bool rightAligned;
    double x;
    double top;
};

TEST_F(ReportTest, WordsStandWhereTheLayoutPutsThem) {
    items(1);
    exec(QStringLiteral("UPDATE VELDO_MAT.NOTA_ENTRADA_DIVERGENCIA SET DESCRICAO = 'Quantidade divergente' "
                        "WHERE ID_NOTA_ENTRADA_DIVERGENCIA = 1"));
    auto form = loadedDetails();
    form->ArquivaRelatorioItem(9001);
    const auto words = pdfWords(fileBytes(pathOf(9001)));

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
    for (const Expected& e : expected) {
        const erp::test::PdfWord* found = nullptr;
        for (const auto& word : words) {
            const double x = e.rightAligned ? word.mm.right() : word.mm.left();
            const bool same = e.rightAligned ? word.text == e.word : word.text.startsWith(e.word);
            if (same && std::abs(word.mm.top() - e.top) < 1 && std::abs(x - e.x) < 5)
                found = &word;
        }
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

TEST_F(ReportTest, InvoiceHalfNamesTheInvoicesSupplier) {
    items(1);
    exec(QStringLiteral(
             "UPDATE VELDO_MAT.ORDEM_COMPRA SET CODIGO_FORNECEDOR = 104 WHERE NUMERO_ORDEM_COMPRA = %1")
             .arg(kOrder));
    console->MainTable.refreshRecord();
    auto form = loadedDetails();
    form->ArquivaRelatorioItem(9001);
    const auto words = pdfWords(fileBytes(pathOf(9001)));
    const auto* order = findWord(words, QStringLiteral("Limpamax"));
    const auto* invoice = findWord(words, QStringLiteral("Tetraflex"));
    ASSERT_NE(order, nullptr);
    ASSERT_NE(invoice, nullptr);
    EXPECT_LT(order->mm.left(), kInvoiceLeft);
    EXPECT_GT(invoice->mm.left(), kInvoiceLeft);
}

TEST_F(ReportTest, EachItemGetsItsFileAndStoredDocumentAndAgainReplacesThem) {
    items(3);
    auto form = loadedDetails();
    for (int item = 9001; item <= 9003; ++item)
        EXPECT_EQ(form->ArquivaRelatorioItem(item), QDir::toNativeSeparators(pathOf(item)));
    for (int item = 9001; item <= 9003; ++item) {
        const QByteArray file = fileBytes(pathOf(item));
        ASSERT_TRUE(file.startsWith("%PDF")) << item;
        EXPECT_EQ(stored(item), file) << item;
        const QString text = pdfText(file);
        // Its own item in the title block, the same halves for all.
        EXPECT_TRUE(text.contains(QStringLiteral("Justificativa do item %1").arg(item))) << item;
        for (int other = 9001; other <= 9003; ++other) {
            if (other == item)
                continue;
            EXPECT_FALSE(text.contains(QStringLiteral("item %1").arg(other))) << item;
        }
        EXPECT_TRUE(text.contains(QStringLiteral("Ordem de Compra")));
        EXPECT_TRUE(text.contains(QStringLiteral("Nota Entrada")));
        EXPECT_EQ(QFileInfo(pathOf(item)).permissions() &
                      (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                  0);
    }
    EXPECT_FALSE(form->Q_ItensOcorencias.filtered());
    EXPECT_EQ(form->Q_ItensOcorencias.recordCount(), 3);

    // Printing again, after the justification changed, rewrites both.
    exec(QStringLiteral("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM SET JUSTIFICATIVA = 'Nova razão' WHERE "
                        "ID_NOTA_ENTRADA_OCORR_ITEM = 9002"));
    form->CarregaDetalhe();
    form->ArquivaRelatorioItem(9002);
    EXPECT_TRUE(pdfText(fileBytes(pathOf(9002))).contains(QStringLiteral("Nova razão")));
    EXPECT_TRUE(pdfText(stored(9002)).contains(QStringLiteral("Nova razão")));
    EXPECT_TRUE(pdfText(stored(9001)).contains(QStringLiteral("Justificativa do item 9001")));
}

TEST_F(ReportTest, QuantitiesRoundAmountsKeepTwoDecimalsListsContinueOnTheNextPage) {
    items(1);
    std::vector<std::pair<int, double>> many;
    for (int item = 0; item < 50; ++item)
        many.emplace_back(1001 + item % 10, item == 0 ? 2.6 : 1);
    invoiceItems(many);
    orderItems({{1001, 123.6}});
    auto form = loadedDetails();
    ASSERT_EQ(form->Q_ItensEntrada.recordCount(), 50);
    form->ArquivaRelatorioItem(9001);
    const QByteArray pdf = fileBytes(pathOf(9001));
    const auto words = pdfWords(pdf);
    // Invoice: 2.6 units at 10,00 -> "3" and "26,00"; order: 123.6 units -> "124", "1.236,00".
    EXPECT_NE(findWord(words, QStringLiteral("3")), nullptr);
    EXPECT_NE(findWord(words, QStringLiteral("26,00")), nullptr);
    EXPECT_NE(findWord(words, QStringLiteral("124")), nullptr);
    EXPECT_NE(findWord(words, QStringLiteral("1.236,00")), nullptr);
    EXPECT_EQ(findWord(words, QStringLiteral("2,6")), nullptr);
    // Fifty invoice items do not fit under the title block: the list goes on at the next page's top.
    int lastPage = 0;
    for (const auto& word : words)
        lastPage = std::max(lastPage, word.page);
    EXPECT_EQ(lastPage, 2);
    const QString info = erp::test::runPdfTool(QStringLiteral("pdfinfo"), {}, pdf);
    EXPECT_TRUE(info.contains(QStringLiteral("Pages:           2"))) << info.toStdString();
    EXPECT_TRUE(
        info.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12][.\\d]* x 595[.\\d]* pts"))))
        << info.toStdString();
    double topOfPage2 = 1000;
    for (const auto& word : words) {
        if (word.page == 2)
            topOfPage2 = std::min(topOfPage2, word.mm.top());
    }
    EXPECT_NEAR(topOfPage2, kMargin, 0.3);
}

TEST_F(ReportTest, LongJustificationIsCutAndTheTitleBlockNeverGrows) {
    items(1);
    QString longText;
    for (int i = 1; i <= 80; ++i)
        longText += QStringLiteral("palavra%1 ").arg(i);
    exec(QStringLiteral("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM SET JUSTIFICATIVA = '%1' WHERE "
                        "ID_NOTA_ENTRADA_OCORR_ITEM = 9001")
             .arg(longText));
    auto form = loadedDetails();
    form->ArquivaRelatorioItem(9001);
    const auto words = pdfWords(fileBytes(pathOf(9001)));
    EXPECT_NE(findWord(words, QStringLiteral("palavra1")), nullptr);
    EXPECT_EQ(findWord(words, QStringLiteral("palavra80")), nullptr);
    double lowest = 0;
    for (const auto& word : words) {
        if (word.text.startsWith(QLatin1String("palavra"))) {
            lowest = std::max(lowest, word.mm.bottom());
            EXPECT_LE(word.mm.right(), kMargin + 28.84 + 249.238 + 0.05) << word.text.toStdString();
        }
    }
    EXPECT_LE(lowest, kMargin + 33.867 + 9.26 + 0.3);
    const auto* heading = findWord(words, QStringLiteral("Empresa:"));
    ASSERT_NE(heading, nullptr);
    EXPECT_NEAR(heading->mm.top(), kBlockTop + 7.938, 0.3);
}

TEST_F(ReportTest, LogoIsReadOnceAndACompanyWithoutOnePrintsAnEmptyArea) {
    items(2);
    auto form = loadedDetails();
    {
        StatementCounter counter(connection);
        form->ArquivaRelatorioItem(9001);
        form->ArquivaRelatorioItem(9002);
        EXPECT_EQ(counter.statements().filter(QStringLiteral("LOGOTIPO"), Qt::CaseInsensitive).size(), 1)
            << counter.statements().join('\n').toStdString();
    }
    const QString withLogo = erp::test::runPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list")},
                                                   fileBytes(pathOf(9002)));
    EXPECT_EQ(withLogo.split('\n', Qt::SkipEmptyParts).size(), 3)
        << withLogo.toStdString(); // header, rule, one image
    EXPECT_FALSE(withLogo.contains(QStringLiteral("jpeg"))) << withLogo.toStdString();

    exec(QStringLiteral("UPDATE VELDO_FIS.EMPRESA SET LOGOTIPO = NULL"));
    auto withoutLogo = loadedDetails();
    withoutLogo->ArquivaRelatorioItem(9001);
    const QByteArray pdf = fileBytes(pathOf(9001));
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
    EXPECT_THROW(form->ArquivaRelatorioItem(9001), dataset::FileError);
    EXPECT_FALSE(form->Q_ItensOcorencias.filtered());
    EXPECT_EQ(form->Q_ItensOcorencias.recordCount(), 2);
    EXPECT_TRUE(stored(9001).isEmpty());

    // The database refuses to store the second item's document.
    refuseStoredReport(9002);
    try {
        form->ArquivaRelatorioItem(9002);
        ADD_FAILURE() << "the refusal did not reach the caller";
    } catch (const erp::dataset::DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("gravação recusada"))) << error.what();
    }
    EXPECT_FALSE(form->Q_ItensOcorencias.filtered());
}

TEST_F(DetailsTest, StoringTheReportFindsItsRowByKey) {
    EXPECT_EQ(erp::test::fullScans(connection, gravaPdfRelatorioSql(),
                                   {{QStringLiteral("PDF_RELATORIO"), QByteArray("x")},
                                    {QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM"), 1.0}}),
              QStringList());
}

} // namespace
} // namespace erp::details::test
