// Loading the details of an invoice of 500 items against an order of 500 items, with the first
// paint of both item grids, against the statements the load runs (recorded from one load, with
// their parameters' values) stepped to their end in a bare sqlite3_step loop on the same
// connection.
#include "BenchSupport.h"

#include "console/RConsoleDivergenciasCompras.h"
#include "dataset/Connection.h"
#include "dataset/Query.h"
#include "dataset/sqlite/SqliteEngine.h"
#include "details/form/RConsoleDivergenciasComprasDetalhe.h"
#include "erpdb/EmbeddedDatabase.h"
#include "erpdb/data/DatabaseCreator.h"
#include "ui/GridView.h"

#include <QApplication>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace erp;

namespace {

constexpr int kItems = 500;
dataset::Connection* g_connection = nullptr;
details::TF_RConsoleDivergenciasComprasDetalhe* g_form = nullptr;
std::vector<std::string> g_statements; // what one load runs, parameters filled in

sqlite3* handle() {
    return dynamic_cast<sqlite::SqliteEngine&>(g_connection->engine()).handle();
}

int recordStatement(unsigned, void*, void* stmt, void* text) {
    const char* sql = static_cast<const char*>(text);
    if (sql && std::string(sql).rfind("--", 0) == 0)
        return 0; // run by a trigger
    char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt));
    if (expanded)
        g_statements.emplace_back(expanded);
    sqlite3_free(expanded);
    return 0;
}

void loadAndPaint() {
    g_form->CarregaDetalhe();
    g_form->grd_ItensOC->viewport()->grab();
    g_form->grd_ItensEntrada->viewport()->grab();
}

void BM_DetailsStatementsBareStep(benchmark::State& state) {
    sqlite3* db = handle();
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const std::string& sql : g_statements) {
            sqlite3_stmt* stmt = nullptr;
            erp::bench::check(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), db);
            rows += erp::bench::readEveryRow(stmt);
            sqlite3_finalize(stmt);
        }
    }
    state.counters["statements"] = double(g_statements.size());
    state.counters["rows"] = rows;
}

void BM_CarregaDetalheAndFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        loadAndPaint();
        // The grabs paint the grids into pictures and leave the window's own paint of what the
        // load changed pending: the next load's "loading" repaint would paint both grids a
        // second time. The window paints it here, outside the measured time.
        state.PauseTiming();
        QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        state.ResumeTiming();
    }
    const int items = g_form->Q_ItensEntrada.recordCount() + g_form->Q_ItensOC.recordCount();
    if (items != 2 * kItems)
        state.SkipWithError("the grids do not hold the generated items");
    state.counters["items"] = items;
}

} // namespace

BENCHMARK(BM_DetailsStatementsBareStep)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_CarregaDetalheAndFirstPaint)->Apply(erp::bench::medianOfFive);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    erpdb::registerEmbeddedDatabase();
    QTemporaryDir dir;
    const QString folder = dir.filePath("erp");
    erp::bench::createGenerated(folder, 1, kItems); // invoice 1 against order 2026/1

    dataset::Connection connection;
    erp::bench::openAsOwnerInCompany(connection, folder, 1);
    g_connection = &connection;

    console::TF_RConsoleDivergenciasCompras console(connection);
    details::TF_RConsoleDivergenciasComprasDetalhe form(console.MainTable, console.dsMainTable);
    form.setWindowState(Qt::WindowNoState);
    form.resize(1280, 800);
    form.show(); // the first load
    QApplication::processEvents();
    g_form = &form;

    sqlite3_trace_v2(handle(), SQLITE_TRACE_STMT, &recordStatement, nullptr);
    loadAndPaint();
    sqlite3_trace_v2(handle(), 0, nullptr, nullptr);
    std::printf("one load runs %zu statements; %d invoice items, %d order items\n", g_statements.size(),
                form.Q_ItensEntrada.recordCount(), form.Q_ItensOC.recordCount());

    erp::bench::initializeInterleaved(argc, argv);
    erp::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    erp::bench::printRatio(reporter, "Details load and first paint, 500 items against 500",
                           "BM_CarregaDetalheAndFirstPaint", "BM_DetailsStatementsBareStep", 1.5);
    benchmark::Shutdown();
    return 0;
}
