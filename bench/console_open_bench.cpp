// Opening the console on a generated database of 100,000 occurrences (half of them pending in
// company 1), against the console's list statement alone in a bare sqlite3_step loop on the
// same connection, and against the time a clerk may wait for the window; and the engine's
// Oracle grammar check of that statement against the opening.
#include "BenchSupport.h"

#include "console/ConsoleStatements.h"
#include "console/RConsoleDivergenciasCompras.h"
#include "dataset/Connection.h"
#include "dataset/Query.h"
#include "dataset/sqlite/SqliteEngine.h"
#include "dataset/sqlite/oracle/Functions.h"
#include "dataset/sqlite/oracle/OracleGrammar.h"
#include "dataset/sqlite/oracle/SqlRewriter.h"
#include "erpdb/EmbeddedDatabase.h"
#include "erpdb/data/DatabaseCreator.h"
#include "erpdb/data/DemoData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <stdexcept>

using namespace erp;

namespace {

constexpr int kOccurrences = 100000;
constexpr int kPendingInCompany = kOccurrences / 2 - 1000; // about half: the rest spread elsewhere
constexpr double kWindowGoalMs = 1500;
dataset::Connection* g_connection = nullptr;

void bareStep(benchmark::State& state, const QString& oracleSql) {
    auto* engine = dynamic_cast<sqlite::SqliteEngine*>(&g_connection->engine());
    sqlite3* db = engine->handle();
    const QByteArray sql = sqlite::rewriteOracleSql(oracleSql).sql.toUtf8();
    int rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
            const QByteArray name = QByteArray(sqlite3_bind_parameter_name(stmt, i)).toUpper();
            if (name == ":CODIGO_EMPRESA")
                sqlite3_bind_double(stmt, i, 1);
            else
                sqlite3_bind_text(stmt, i, "P", 1, SQLITE_STATIC);
        }
        rows = erp::bench::readEveryRow(stmt);
        sqlite3_finalize(stmt);
    }
    state.counters["rows"] = rows;
}

void BM_MainTableBareStep(benchmark::State& state) {
    bareStep(state, console::mainTableSql().join('\n'));
}

void BM_OpenConsole(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        console::TF_RConsoleDivergenciasCompras form(*g_connection);
        rows = form.MainTable.recordCount();
    }
    if (rows < kPendingInCompany)
        state.SkipWithError("the console listed fewer rows than generated");
    state.counters["rows"] = rows;
}

// The engine checks a statement the first time it prepares it; the console's list is the
// longest statement the product sends.
void BM_CheckMainTableGrammar(benchmark::State& state) {
    const sqlite::OracleGrammar grammar(sqlite::oracleFunctionNames());
    const QString sql = console::mainTableSql().join('\n');
    for (auto _ : state)
        grammar.check(sql);
}

} // namespace

BENCHMARK(BM_MainTableBareStep)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_OpenConsole)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_CheckMainTableGrammar)->Apply(erp::bench::medianOfFive);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    erpdb::registerEmbeddedDatabase();
    QTemporaryDir dir;
    const QString folder = dir.filePath("erp");
    QElapsedTimer timer;
    timer.start();
    erp::bench::createGenerated(folder, kOccurrences, 5);
    std::printf("generated %d occurrences in %.1f s\n", kOccurrences, double(timer.elapsed()) / 1000);

    dataset::Connection connection;
    erp::bench::openAsOwnerInCompany(connection, folder, 1);
    g_connection = &connection;

    erp::bench::initializeInterleaved(argc, argv);
    erp::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    erp::bench::printRatio(reporter, "Console open, 100,000 occurrences", "BM_OpenConsole",
                           "BM_MainTableBareStep", 1.3);
    erp::bench::printComparison("Console open, 100,000 occurrences, against the time a clerk may wait",
                                reporter.seconds("BM_OpenConsole") * 1e3, kWindowGoalMs, "ms", 1.0);
    erp::bench::printRatio(reporter, "Oracle grammar check of the list statement, against the console open",
                           "BM_CheckMainTableGrammar", "BM_OpenConsole", 0.05);
    benchmark::Shutdown();
    return 0;
}
