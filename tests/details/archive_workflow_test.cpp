#include "tests/details/WorkflowFixture.h"
#include "tests/support/PdfTools.h"

#include <QFileInfo>
#include <QTimer>
#include <sqlite3.h>

namespace erp::details::test {
namespace {

// A resolution as the user makes it, followed by the archive of every item's report.
class ArchiveWorkflowTest : public WorkflowTest {
protected:
    // Three items, each with a justification of its own; `error`, when given, is the error box
    // the resolution is expected to end with.
    void resolveThree(const QString& justification, const QString& error = {}) {
        choose({1, 1, 1});
        dataset::MemTable& mem = form->memItensOcorencias;
        for (int record = 1; record <= 3; ++record) {
            mem.setRecNo(record);
            mem.edit();
            mem.fieldByName("JUSTIFICATIVA")
                .setValue(QStringLiteral("%1 %2").arg(justification).arg(kFirstItem + record - 1));
            mem.post();
        }
        mem.first();
        script->expectConfirm(kResolveQuestion, true);
        if (!error.isEmpty())
            script->expectError(error);
        click();
    }
    QString pathOf(int item) const {
        return temp.filePath(QStringLiteral("ConsoleDivergenciasOCORRENCIA_%1.pdf").arg(item));
    }
    QByteArray stored(int item) {
        dataset::Query query(connection);
        query.setSql(QStringLiteral("SELECT PDF_RELATORIO FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM WHERE "
                                    "ID_NOTA_ENTRADA_OCORR_ITEM = %1")
                         .arg(item));
        query.open();
        return query.fieldByName(QStringLiteral("PDF_RELATORIO")).value().toByteArray();
    }
    static QString text(const QByteArray& pdf) {
        return erp::test::runPdfTool(QStringLiteral("pdftotext"), {}, pdf).simplified();
    }
};

TEST_F(ArchiveWorkflowTest, EachItemOfAResolutionIsArchivedAndResolvingAgainReplacesIt) {
    items({"NO", "NO", "NO"});
    load();
    resolveThree(QStringLiteral("Primeira resolução do item"));
    ASSERT_EQ(occurrenceSituation(), "R");
    for (int item = kFirstItem; item < kFirstItem + 3; ++item) {
        QFile file(pathOf(item));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << item;
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(stored(item), bytes) << item;
        EXPECT_TRUE(text(bytes).contains(QStringLiteral("Primeira resolução do item %1").arg(item))) << item;
        EXPECT_FALSE(
            text(bytes).contains(QStringLiteral("item %1").arg(item == kFirstItem ? item + 1 : kFirstItem)))
            << item;
    }
    EXPECT_FALSE(form->Q_ItensOcorencias.filtered());
    EXPECT_EQ(form->memItensOcorencias.recNo(), 1); // the walk puts the cursor back

    // Undo, then resolve again with other words: files and stored documents are replaced.
    script->expectConfirm(kResolvedUndoQuestion, true);
    click();
    ASSERT_EQ(occurrenceSituation(), "P");
    resolveThree(QStringLiteral("Segunda resolução do item"));
    for (int item = kFirstItem; item < kFirstItem + 3; ++item) {
        EXPECT_TRUE(text(stored(item)).contains(QStringLiteral("Segunda resolução do item %1").arg(item)))
            << item;
        EXPECT_FALSE(text(stored(item)).contains(QStringLiteral("Primeira"))) << item;
        QFile file(pathOf(item));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), stored(item));
    }
}

TEST_F(ArchiveWorkflowTest, AFailureStoringTheSecondKeepsTheFirstAndTheResolution) {
    items({"NO", "NO", "NO"});
    load();
    refuseStoredReport(9002);
    resolveThree(QStringLiteral("Resolução do item"), QStringLiteral("gravação recusada"));

    EXPECT_EQ(occurrenceSituation(), "R");
    EXPECT_EQ(invoiceSituation(), "L");
    EXPECT_TRUE(text(stored(kFirstItem)).contains(QStringLiteral("Resolução do item 9001")));
    EXPECT_TRUE(stored(kFirstItem + 1).isEmpty());
    EXPECT_TRUE(stored(kFirstItem + 2).isEmpty()); // the walk stopped at the failure
    EXPECT_FALSE(form->Q_ItensOcorencias.filtered());
    EXPECT_EQ(form->btnFechar->text(), "&Desfazer Resolução");
}

TEST_F(ArchiveWorkflowTest, TheFocusedItemsArchivedReportOpensFromAPrivateFile) {
    items({"NO", "NO"});
    load();
    QStringList opened;
    TF_RConsoleDivergenciasComprasDetalhe::pdfViewer() = [&opened](const QString& path) {
        opened.append(path);
        return true;
    };
    struct RestoreViewer {
        std::function<bool(const QString&)> saved = TF_RConsoleDivergenciasComprasDetalhe::pdfViewer();
        ~RestoreViewer() { TF_RConsoleDivergenciasComprasDetalhe::pdfViewer() = saved; }
    } restore;
    ASSERT_NE(form->btnVisualizarPdf, nullptr);
    EXPECT_EQ(form->btnVisualizarPdf->toolTip(), "Visualizar PDF");
    EXPECT_FALSE(form->btnVisualizarPdf->isEnabled()); // nothing archived yet

    choose({1, 1});
    script->expectConfirm(kResolveQuestion, true);
    click();
    form->memItensOcorencias.setRecNo(2);
    ASSERT_TRUE(form->btnVisualizarPdf->isEnabled());
    form->btnVisualizarPdf->click();
    ASSERT_EQ(opened.size(), 1);
    QFile file(opened.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), stored(kFirstItem + 1));
    EXPECT_EQ(QFileInfo(opened.first()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    // An item without a stored report cannot be opened.
    exec(QStringLiteral("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM SET PDF_RELATORIO = NULL WHERE "
                        "ID_NOTA_ENTRADA_OCORR_ITEM = %1")
             .arg(kFirstItem));
    form->CarregaDetalhe();
    form->memItensOcorencias.setRecNo(1);
    EXPECT_FALSE(form->btnVisualizarPdf->isEnabled());
    form->memItensOcorencias.setRecNo(2);
    EXPECT_TRUE(form->btnVisualizarPdf->isEnabled());
}

// A report of long lists takes a while to print: the event loop runs after each report's
// layout and after each of its pages, not only between reports, so the windows repaint and
// answer while a large occurrence is archived.
TEST_F(ArchiveWorkflowTest, TheEventLoopRunsBetweenThePagesOfEachReport) {
    std::vector<std::pair<int, double>> many;
    for (int item = 0; item < 120; ++item)
        many.emplace_back(1001 + item % 10, 1);
    invoiceItems(many); // three pages a report
    items({"NO", "NO"});
    load();
    choose({1, 1});
    script->expectConfirm(kResolveQuestion, true);
    ASSERT_TRUE(form->resolveOccurrence());

    int turns = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&turns] { ++turns; });
    tick.start();
    form->ArquivaRelatorios();
    tick.stop();
    EXPECT_GE(turns, 2 * (1 + 3));
    EXPECT_FALSE(stored(kFirstItem + 1).isEmpty());
}

} // namespace
} // namespace erp::details::test
