// Printing and storing one occurrence item's divergence report (layout from the datasets, PDF,
// private file, UPDATE of the stored document) against drawing the same texts, lines,
// rectangles and image at the same positions with a bare QPdfWriter/QPainter loop; and archiving
// occurrences of 10 and 50 items, which should cost the same per item.
#include "BenchSupport.h"

#include "console/RConsoleDivergenciasCompras.h"
#include "dataset/Connection.h"
#include "dataset/Query.h"
#include "details/form/RConsoleDivergenciasComprasDetalhe.h"
#include "erpdb/EmbeddedDatabase.h"
#include "erpdb/data/DatabaseCreator.h"
#include "report/Layout.h"

#include <QApplication>
#include <QTemporaryDir>

using namespace erp;

namespace {

constexpr int kInvoiceItems = 20;
constexpr int kOccurrenceItems = 50;
constexpr int kFirstItem = 900001;
details::TF_RConsoleDivergenciasComprasDetalhe* g_form = nullptr;
report::Document g_document; // what one item's report draws, laid out once

// The baseline: every element of the laid-out page drawn straight with QPainter.
void BM_BareQPainterLoop(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(erp::bench::drawBare(g_document));
    state.counters["elements"] = double(g_document.items.size());
}

void BM_ArchiveOneItem(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(g_form->ArquivaRelatorioItem(kFirstItem));
}

void BM_ArchiveOccurrence(benchmark::State& state) {
    const int items = int(state.range(0));
    for (auto _ : state) {
        for (int item = 0; item < items; ++item)
            g_form->ArquivaRelatorioItem(kFirstItem + item);
    }
    state.counters["items"] = items;
}

void exec(dataset::Connection& connection, const QString& sql) {
    dataset::Query query(connection);
    query.setSql(sql);
    query.execSQL();
}

} // namespace

BENCHMARK(BM_BareQPainterLoop)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_ArchiveOneItem)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_ArchiveOccurrence)->Arg(10)->Arg(kOccurrenceItems)->Apply(erp::bench::medianOfFive);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temp;
    qputenv("TMPDIR", temp.path().toLocal8Bit()); // the archive's files go here
    erpdb::registerEmbeddedDatabase();
    const QString folder = temp.filePath("erp");
    erp::bench::createGenerated(folder, 1, kInvoiceItems);

    dataset::Connection connection;
    erp::bench::openAsOwnerInCompany(connection, folder, 1);
    // The occurrence gets 50 items, each justified, on its first divergence.
    for (int item = 0; item < kOccurrenceItems; ++item)
        exec(connection,
             QStringLiteral(
                 "INSERT INTO VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM,"
                 " ID_NOTA_ENTRADA_OCORRENCIA, ID_NOTA_ENTRADA_DIVERGENCIA, TIPO_DIVERGENCIA, SITUACAO,"
                 " JUSTIFICATIVA) SELECT %1, ID_NOTA_ENTRADA_OCORRENCIA, ID_NOTA_ENTRADA_DIVERGENCIA,"
                 " TIPO_DIVERGENCIA, 'P', 'Justificativa do item %1' FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM"
                 " WHERE ROWNUM = 1")
                 .arg(kFirstItem + item));

    console::TF_RConsoleDivergenciasCompras console(connection);
    details::TF_RConsoleDivergenciasComprasDetalhe form(console.MainTable, console.dsMainTable);
    form.CarregaDetalhe();
    g_form = &form;
    form.ArquivaRelatorioItem(kFirstItem); // reads the logo, as the first report of a form does
    form.Q_ItensOcorencias.setFilter(QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM = %1").arg(kFirstItem));
    form.Q_ItensOcorencias.setFiltered(true);
    g_document = report::layOut(form.ppRelatorio);
    form.Q_ItensOcorencias.setFiltered(false);
    std::printf(
        "one report: %d page(s), %zu elements; %d invoice items, %d order items, %d occurrence items\n",
        g_document.pageCount, g_document.items.size(), form.Q_ItensEntrada.recordCount(),
        form.Q_ItensOC.recordCount(), form.Q_ItensOcorencias.recordCount());

    erp::bench::initializeInterleaved(argc, argv);
    erp::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    erp::bench::printRatio(reporter, "Print and store one item's report against a bare QPainter loop",
                           "BM_ArchiveOneItem", "BM_BareQPainterLoop", 2.0);
    const double ten = reporter.seconds("BM_ArchiveOccurrence/10") / 10;
    const double fifty = reporter.seconds("BM_ArchiveOccurrence/50") / kOccurrenceItems;
    // Linear: about 1.
    erp::bench::printComparison("Per item in an occurrence of 50 items, against one of 10", fifty * 1e3,
                                ten * 1e3, "ms", 1.2);
    benchmark::Shutdown();
    return 0;
}
