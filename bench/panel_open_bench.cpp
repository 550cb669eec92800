// Opening the supplier panel on a generated database of 100,000 occurrences (company 1, the
// twelve months up to a fixed day), against the panel's statements alone in a bare
// sqlite3_step loop on the same connection; then the peak memory of opening the console, and
// of opening the panel over it.
#include "BenchSupport.h"

#include "console/RConsoleDivergenciasCompras.h"
#include "dataset/Connection.h"
#include "dataset/sqlite/SqliteEngine.h"
#include "dataset/sqlite/oracle/SqlRewriter.h"
#include "erpdb/EmbeddedDatabase.h"
#include "panel/PainelFornecedores.h"
#include "panel/PanelStatements.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>

using namespace erp;

namespace {

constexpr int kOccurrences = 100000;
const QDate kToday(2026, 12, 5); // the generated occurrences run from January 2025 to early December 2026
// Both pointers refer to objects on main's stack and are set there before the benchmarks run.
dataset::Connection* g_connection = nullptr;
console::TF_RConsoleDivergenciasCompras* g_console = nullptr;

// Binds by parameter name, so one function serves all five statements whatever the order or number
// of their parameters. A name that is neither the company nor the start date receives the end
// date, so a statement with a further parameter needs its own branch here.
void bindPanelParameters(sqlite3_stmt* stmt) {
    const panel::Period period = panel::lastTwelveMonths(kToday);
    const QByteArray from = period.from.startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    // The end is midnight after the period's last day, so that the hours of that day lie before
    // it: a last day of 2026-12-05 gives 2026-12-06 00:00:00.
    const QByteArray to =
        period.to.addDays(1).startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    // SQLite numbers parameters from 1, and the names it returns include the leading colon.
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
        const QByteArray name = QByteArray(sqlite3_bind_parameter_name(stmt, i)).toUpper();
        if (name == ":CODIGO_EMPRESA")
            sqlite3_bind_double(stmt, i, 1);
        else if (name == ":DATA_INICIAL")
            sqlite3_bind_text(stmt, i, from.constData(), int(from.size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_text(stmt, i, to.constData(), int(to.size()), SQLITE_TRANSIENT);
    }
}

void BM_PanelStatementsBareStep(benchmark::State& state) {
    auto* engine = dynamic_cast<sqlite::SqliteEngine*>(&g_connection->engine());
    sqlite3* db = engine->handle();
    // The rewriting from Oracle's dialect is done once, outside the timed loop; preparing,
    // binding, stepping and finalizing are timed on every pass.
    std::vector<QByteArray> statements;
    for (const QStringList* lines : {&panel::fornecedoresSql(), &panel::itensSql(), &panel::resolucoesSql(),
                                     &panel::tiposResolucaoSql(), &panel::mesesSql()})
        statements.push_back(sqlite::rewriteOracleSql(lines->join('\n')).sql.toUtf8());
    int rows = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter shows the rows of one pass and not a total that grows
        // with the iterations.
        rows = 0;
        for (const QByteArray& sql : statements) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
                throw std::runtime_error(sqlite3_errmsg(db));
            bindPanelParameters(stmt);
            rows += erp::bench::readEveryRow(stmt);
            sqlite3_finalize(stmt);
        }
    }
    state.counters["rows"] = rows;
}

// Times the form's construction and destruction together. The figures are read straight after the
// constructor, with no separate load call.
void BM_OpenPanel(benchmark::State& state) {
    int suppliers = 0;
    for (auto _ : state) {
        panel::TF_PainelFornecedores form(*g_console, kToday);
        suppliers = int(form.figures().suppliers.size());
    }
    // An empty panel would open quickly and look like a good result, so it is reported as an
    // error.
    if (suppliers == 0)
        state.SkipWithError("the panel found no supplier in the period");
    state.counters["suppliers"] = suppliers;
}

// The peak resident memory since the last reset, in MB; Linux only (negative elsewhere).
double peakMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The kernel gives this line in kB, after the label's six characters: 204800 kB is
        // returned as 200 MB.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

// Makes the peak start again from the memory resident now.
bool resetPeak() {
    // Writing 5 to this file makes Linux reset the process's peak resident size to its current
    // one.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// Takes two differences, each from its own baseline. With 200 MB before, a peak of 260 while the
// console opens, 240 resident after it and a peak of 270 with the panel, it prints 60 for the
// console and 30 for the panel.
void printMemory(dataset::Connection& connection) {
    if (!resetPeak()) {
        std::printf("peak memory: not measured (no /proc/self/clear_refs)\n");
        return;
    }
    const double before = peakMegabytes();
    auto console = std::make_unique<console::TF_RConsoleDivergenciasCompras>(connection);
    const double withConsole = peakMegabytes();
    // Without this second reset, a high peak from opening the console could hide what the panel
    // adds. The console stays open, so its memory belongs to the new baseline.
    resetPeak();
    const double consoleResident = peakMegabytes();
    { panel::TF_PainelFornecedores form(*console, kToday); }
    // The panel is already destroyed here, but the peak still includes what it used.
    const double withPanel = peakMegabytes();
    std::printf(
        "peak memory: console open %.1f MB above the %.1f MB before it; panel open %.1f MB above the console"
        " (goal under 50 MB)%s\n",
        withConsole - before, before, withPanel - consoleResident,
        withPanel - consoleResident < 50 ? "" : "  ABOVE GOAL");
}

} // namespace

BENCHMARK(BM_PanelStatementsBareStep)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_OpenPanel)->Apply(erp::bench::medianOfFive);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    erpdb::registerEmbeddedDatabase();
    QTemporaryDir dir;
    const QString folder = dir.filePath("erp");
    QElapsedTimer timer;
    timer.start();
    erp::bench::createGenerated(folder, kOccurrences, 1);
    std::printf("generated %d occurrences in %.1f s\n", kOccurrences, double(timer.elapsed()) / 1000);

    dataset::Connection connection;
    erp::bench::openAsOwnerInCompany(connection, folder, 1);
    g_connection = &connection;
    // Measured before the benchmarks and before their console exists, so that memory they leave
    // with the process does not blur the baselines. The console it opens is gone when it returns.
    printMemory(connection);
    // Declared after the connection it uses, so it is destroyed first.
    console::TF_RConsoleDivergenciasCompras console(connection);
    g_console = &console;

    erp::bench::initializeInterleaved(argc, argv);
    erp::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    erp::bench::printRatio(reporter, "Panel open, 100,000 occurrences, twelve months", "BM_OpenPanel",
                           "BM_PanelStatementsBareStep", 1.3);
    const double seconds = reporter.seconds("BM_OpenPanel");
    // A second goal, absolute this time: the ratio above could be met while both sides are slow.
    std::printf("Panel open: %.0f ms (goal at most 1000 ms)%s\n", seconds * 1e3,
                seconds <= 1.0 ? "" : "  ABOVE GOAL");
    benchmark::Shutdown();
    return 0;
}
