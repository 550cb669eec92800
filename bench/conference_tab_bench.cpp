// Selecting the conference tab of an invoice of 500 items, a fifth of them kits received as
// their parts, with the first paint of its two grids, against the statements the selection
// runs (recorded from one selection, with their parameters' values) stepped to their end in a
// bare sqlite3_step loop on the same connection. Expanding a row reads nothing and is not
// part of the baseline.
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
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTemporaryDir>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace erp;

namespace {

constexpr int kItems = 500;
constexpr int kKits = kItems / 5;
dataset::Connection* g_connection = nullptr;
details::TF_RConsoleDivergenciasComprasDetalhe* g_form = nullptr;
std::vector<std::string> g_statements; // what one selection runs, parameters filled in

sqlite3* handle() {
    return dynamic_cast<sqlite::SqliteEngine&>(g_connection->engine()).handle();
}

// Statements that the database's own units run while one of the selection's statements steps
// (the conference's table function reads its tables so) are part of that statement's cost, not
// statements of their own.
bool insideAnotherStatement(sqlite3* db, sqlite3_stmt* self) {
    for (sqlite3_stmt* other = sqlite3_next_stmt(db, nullptr); other; other = sqlite3_next_stmt(db, other)) {
        if (other != self && sqlite3_stmt_busy(other))
            return true;
    }
    return false;
}

int recordStatement(unsigned, void*, void* stmt, void* text) {
    const char* sql = static_cast<const char*>(text);
    if (sql && std::string(sql).rfind("--", 0) == 0)
        return 0; // run by a trigger
    auto* statement = static_cast<sqlite3_stmt*>(stmt);
    if (insideAnotherStatement(handle(), statement))
        return 0;
    char* expanded = sqlite3_expanded_sql(statement);
    if (expanded)
        g_statements.emplace_back(expanded);
    sqlite3_free(expanded);
    return 0;
}

// Back on the items without their tab's handler, so that the conference tab can be selected
// again.
void backOnTheItems() {
    const QSignalBlocker quiet(g_form->PageControl1);
    g_form->PageControl1->setCurrentWidget(g_form->TabSheetItens);
}

// Counts the paints of the widgets it watches: the selection's one paint must reach both grids.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        return false;
    }
    std::map<QObject*, int> paints;
};
PaintCounter* g_paints = nullptr;

// What the event loop does after the tab changed: the rows in sight get their component views,
// then the window is painted, both grids with it, once (the first paint); the views of the
// previous reading go. Grabbing the grids after that would paint them a second time.
void selectAndPaint() {
    g_form->PageControl1->setCurrentWidget(g_form->TabSheetConferencia);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_ConferenceStatementsBareStep(benchmark::State& state) {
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

void BM_SelectConferenceTabAndFirstPaint(benchmark::State& state) {
    g_paints->paints.clear();
    for (auto _ : state) {
        // Showing the items tab again is no part of selecting the conference.
        state.PauseTiming();
        backOnTheItems();
        state.ResumeTiming();
        selectAndPaint();
    }
    int expanded = 0;
    for (int row = 0; row < g_form->grd_RecepcaoFisica->rowCount(); ++row)
        expanded += g_form->grd_RecepcaoFisica->isExpanded(g_form->grd_RecepcaoFisica->recordAt(row));
    if (g_form->Q_DivergenciaRecepcaoFisica.recordCount() != kItems || expanded != kKits)
        state.SkipWithError("the reception grid does not hold the generated items and kits");
    for (QObject* grid : {g_form->grd_Conferencia->viewport(), g_form->grd_RecepcaoFisica->viewport()}) {
        if (g_paints->paints[grid] < int(state.iterations()))
            state.SkipWithError("a selection ended without painting both grids");
    }
    state.counters["materials"] = g_form->Q_DivergenciaRecepcaoFisica.recordCount();
    state.counters["expanded"] = expanded;
}

} // namespace

BENCHMARK(BM_ConferenceStatementsBareStep)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_SelectConferenceTabAndFirstPaint)->Apply(erp::bench::medianOfFive);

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
    PaintCounter paints;
    g_paints = &paints;
    form.grd_Conferencia->viewport()->installEventFilter(&paints);
    form.grd_RecepcaoFisica->viewport()->installEventFilter(&paints);
    backOnTheItems();
    selectAndPaint(); // the tab's widgets laid out once, as after a user's first look

    backOnTheItems();
    sqlite3_trace_v2(handle(), SQLITE_TRACE_STMT, &recordStatement, nullptr);
    selectAndPaint();
    sqlite3_trace_v2(handle(), 0, nullptr, nullptr);
    std::printf("one selection runs %zu statements; %d materials, %d component rows\n", g_statements.size(),
                form.Q_DivergenciaRecepcaoFisica.recordCount(),
                form.Q_DivergenciaRecepcaoFisicaDet.recordCount());

    erp::bench::initializeInterleaved(argc, argv);
    erp::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    erp::bench::printRatio(reporter, "Conference tab selection and first paint, 500 items with 100 kits",
                           "BM_SelectConferenceTabAndFirstPaint", "BM_ConferenceStatementsBareStep", 1.5);
    benchmark::Shutdown();
    return 0;
}
