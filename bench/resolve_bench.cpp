// Resolving an occurrence of 50 items that all carry actions, and undoing it, through the
// details form, against the same stored-unit calls and row writes (recorded from one run of
// each, with their parameters' values) run directly on the engine in one transaction. The
// resolve is measured twice: without the report archive that follows its commit, and with it,
// against the same writes plus the same 50 reports drawn bare with QPainter into a QPdfWriter.
#include "BenchSupport.h"

#include "connection/SharedQueries.h"
#include "console/RConsoleDivergenciasCompras.h"
#include "dataset/Query.h"
#include "details/form/RConsoleDivergenciasComprasDetalhe.h"
#include "details/items/OccurrenceTypeChoice.h"
#include "erpdb/EmbeddedDatabase.h"
#include "erpdb/data/DatabaseCreator.h"
#include "report/Layout.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QToolButton>

using namespace erp;

namespace {

constexpr int kItems = 50;
// Every action code in turn: order procedures, the partial delivery, the physical markers.
constexpr int kTypes[] = {1, 2, 3, 4, 5, 6, 11, 12, 13, 14};

dataset::Connection* g_connection = nullptr;
details::TF_RConsoleDivergenciasComprasDetalhe* g_form = nullptr;
std::vector<std::string> g_resolveWrites;
std::vector<std::string> g_archiveWrites; // the reports stored after the resolve's commit
std::vector<std::string> g_undoWrites;
std::vector<std::string>* g_recording = nullptr;
std::vector<report::Document> g_reports; // each item's report as the archive lays it out

sqlite3* handle() {
    return dynamic_cast<sqlite::SqliteEngine&>(g_connection->engine()).handle();
}

// Records the writes the product starts itself: statements that change data and the package's
// procedure calls, not the statements the procedures run inside (those run again when the
// calls are replayed) and not the reads.
int recordWrite(unsigned, void*, void* statement, void* text) {
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    const std::string sql = static_cast<const char*>(text);
    for (sqlite3_stmt* other = sqlite3_next_stmt(handle(), nullptr); other;
         other = sqlite3_next_stmt(handle(), other)) {
        if (other != stmt && sqlite3_stmt_busy(other))
            return 0; // run by a stored unit or a trigger
    }
    const bool procedure = sql.find("PKG_NOTA_ENTRADA_OCORR_ITEM") != std::string::npos &&
                           sql.find("RETORNA_") == std::string::npos;
    if (!procedure && sqlite3_stmt_readonly(stmt))
        return 0;
    for (const char* control : {"BEGIN", "COMMIT", "ROLLBACK", "SAVEPOINT", "RELEASE"}) {
        if (sql.rfind(control, 0) == 0)
            return 0; // the replay has its own transaction
    }
    char* expanded = sqlite3_expanded_sql(stmt);
    g_recording->emplace_back(expanded);
    sqlite3_free(expanded);
    return 0;
}

void choose() {
    dataset::MemTable& mem = g_form->memItensOcorencias;
    for (int record = 0; record < mem.recordCount(); ++record) {
        const double type = kTypes[record % std::size(kTypes)];
        mem.setRecNo(record + 1);
        if (!details::chooseOccurrenceType(*g_connection, mem, type))
            throw std::runtime_error("no occurrence type " + std::to_string(type));
        mem.fieldByName(QStringLiteral("JUSTIFICATIVA"))
            .setValue(QStringLiteral("Conferido com o fornecedor."));
        mem.post();
    }
}

void click(const QString& expectedCaption) {
    if (g_form->btnFechar->text() != expectedCaption)
        throw std::runtime_error("the button is not in the expected mode");
    ui::ScopedMessageScript script;
    script->expectConfirm(QString(), true);
    g_form->btnFechar->click();
    if (script->shown().size() != 1)
        throw std::runtime_error(("the run showed " + script->shownTexts().join(" / ")).toStdString());
}

void resolve() {
    choose();
    click(QStringLiteral("&Resolver"));
}

// The resolve alone: what the click does before it archives the reports.
void resolveWithoutArchive() {
    if (g_form->btnFechar->text() != QStringLiteral("&Resolver"))
        throw std::runtime_error("the button is not in the expected mode");
    ui::ScopedMessageScript script;
    script->expectConfirm(QString(), true);
    if (!g_form->resolveOccurrence())
        throw std::runtime_error(("the run showed " + script->shownTexts().join(" / ")).toStdString());
}
void undo() {
    click(QStringLiteral("&Desfazer Resolução"));
}

void replay(const std::vector<std::string>& statements) {
    sqlite3* db = handle();
    erp::bench::check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    for (const std::string& sql : statements) {
        sqlite3_stmt* stmt = nullptr;
        erp::bench::check(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), db);
        int rc = SQLITE_ROW;
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        erp::bench::check(rc, db);
    }
    erp::bench::check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

void BM_ResolveWritesOnTheEngine(benchmark::State& state) {
    for (auto _ : state) {
        replay(g_resolveWrites);
        state.PauseTiming();
        replay(g_undoWrites);
        state.ResumeTiming();
    }
    state.counters["writes"] = double(g_resolveWrites.size());
}

void BM_ResolveWritesAndBareReports(benchmark::State& state) {
    for (auto _ : state) {
        replay(g_resolveWrites);
        replay(g_archiveWrites);
        for (const report::Document& document : g_reports)
            benchmark::DoNotOptimize(erp::bench::drawBare(document));
        state.PauseTiming();
        replay(g_undoWrites);
        state.ResumeTiming();
    }
    state.counters["reports"] = double(g_reports.size());
}

void BM_ResolveWithoutArchive(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        choose();
        state.ResumeTiming();
        resolveWithoutArchive();
        state.PauseTiming();
        undo();
        state.ResumeTiming();
    }
}

void BM_ResolveThroughTheForm(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        choose();
        state.ResumeTiming();
        click(QStringLiteral("&Resolver"));
        state.PauseTiming();
        undo();
        state.ResumeTiming();
    }
}

void BM_UndoWritesOnTheEngine(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        replay(g_resolveWrites);
        state.ResumeTiming();
        replay(g_undoWrites);
    }
    state.counters["writes"] = double(g_undoWrites.size());
}

void BM_UndoThroughTheForm(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        resolve();
        state.ResumeTiming();
        undo();
    }
}

} // namespace

BENCHMARK(BM_ResolveWritesOnTheEngine)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_ResolveWithoutArchive)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_ResolveWritesAndBareReports)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_ResolveThroughTheForm)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_UndoWritesOnTheEngine)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_UndoThroughTheForm)->Apply(erp::bench::medianOfFive);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("TMPDIR", dir.path().toLocal8Bit()); // the archive's files go here
    erpdb::registerEmbeddedDatabase();
    const QString folder = dir.filePath("erp");
    erpdb::CreateOptions options;
    options.content = erpdb::CreateOptions::Content::Demo;
    erpdb::createDatabase(folder, options);

    dataset::Connection connection;
    erp::bench::openAsOwner(connection, folder);
    g_connection = &connection;
    {
        dataset::Query setup(connection);
        setup.setSql(QStringLiteral("BEGIN VELDO.PKG_VELDO.SET_EMPRESA(1); END;"));
        setup.execSQL();
        // Occurrence 1 (order 2026/101) with 50 items, of the kind each action code asks for.
        setup.setSql(QStringLiteral(
            "DELETE FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM WHERE ID_NOTA_ENTRADA_OCORRENCIA = 1"));
        setup.execSQL();
        for (int item = 0; item < kItems; ++item) {
            const bool physical = kTypes[item % std::size(kTypes)] > 10;
            setup.setSql(
                QStringLiteral(
                    "INSERT INTO VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM,"
                    " ID_NOTA_ENTRADA_OCORRENCIA, ID_NOTA_ENTRADA_DIVERGENCIA, TIPO_DIVERGENCIA, SITUACAO)"
                    " VALUES (%1, 1, 1, '%2', 'P')")
                    .arg(9001 + item)
                    .arg(physical ? QStringLiteral("NF") : QStringLiteral("NO")));
            setup.execSQL();
        }
    }

    console::TF_RConsoleDivergenciasCompras console(connection);
    if (!console.MainTable.locate(QStringLiteral("ID_NOTA_ENTRADA_OCORRENCIA"), 1.0))
        throw std::runtime_error("occurrence 1 is not listed");
    details::TF_RConsoleDivergenciasComprasDetalhe form(console.MainTable, console.dsMainTable);
    form.CarregaDetalhe();
    g_form = &form;

    g_recording = &g_resolveWrites;
    sqlite3_trace_v2(handle(), SQLITE_TRACE_STMT, &recordWrite, nullptr);
    choose();
    resolveWithoutArchive();
    g_recording = &g_archiveWrites;
    form.ArquivaRelatorios();
    // Each item's report as the archive of that resolution laid it out.
    sqlite3_trace_v2(handle(), 0, nullptr, nullptr);
    for (int record = 0; record < form.Q_ItensOcorencias.recordCount(); ++record) {
        const double item =
            form.Q_ItensOcorencias
                .valueAt(
                    record,
                    form.Q_ItensOcorencias.fieldByName(QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM")).index())
                .toDouble();
        form.Q_ItensOcorencias.setFilter(QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM = %1").arg(item));
        form.Q_ItensOcorencias.setFiltered(true);
        g_reports.push_back(report::layOut(form.ppRelatorio));
        form.Q_ItensOcorencias.setFiltered(false);
    }
    sqlite3_trace_v2(handle(), SQLITE_TRACE_STMT, &recordWrite, nullptr);
    g_recording = &g_undoWrites;
    undo();
    sqlite3_trace_v2(handle(), 0, nullptr, nullptr);
    std::printf("a resolve of %d items writes %zu times and archives %zu reports, an undo writes %zu times\n",
                form.memItensOcorencias.recordCount(), g_resolveWrites.size(), g_reports.size(),
                g_undoWrites.size());

    erp::bench::initializeInterleaved(argc, argv);
    erp::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    erp::bench::printRatio(reporter, "Resolve of 50 items with actions, without the archive",
                           "BM_ResolveWithoutArchive", "BM_ResolveWritesOnTheEngine", 1.5);
    erp::bench::printRatio(reporter, "Resolve of 50 items with actions, with the archive of 50 reports",
                           "BM_ResolveThroughTheForm", "BM_ResolveWritesAndBareReports", 1.5);
    erp::bench::printRatio(reporter, "Undo of 50 items", "BM_UndoThroughTheForm", "BM_UndoWritesOnTheEngine",
                           1.5);
    benchmark::Shutdown();
    return 0;
}
