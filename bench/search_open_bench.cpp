// The search dialog over a statement of 100,000 rows: opening it (statement, grid, showing,
// confirming) and one search in it, each against the same wrapped statement in a bare
// sqlite3_step loop on the same connection.
#include "BenchSupport.h"

#include "dataset/Connection.h"
#include "dataset/Query.h"
#include "dataset/sqlite/DatabaseFolder.h"
#include "dataset/sqlite/SqliteEngine.h"
#include "dataset/sqlite/oracle/SqlRewriter.h"
#include "erpdb/EmbeddedDatabase.h"
#include "erpdb/data/DatabaseCreator.h"
#include "erpdb/data/DemoData.h"
#include "search/PesquisaGlobal.h"
#include "ui/FormBase.h"
#include "ui/GridView.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <sqlite3.h>
#include <stdexcept>

using namespace erp;

namespace {

constexpr int kRows = 100000;
const QString kCallerSql =
    QStringLiteral("SELECT t.descricao \"Descrição\", t.id \"Código\", t.tipo \"Tipo\", "
                   "t.quantidade \"Quantidade\" FROM veldo_mat.bench_tipos t WHERE t.ativo = 1");
// Upper case, "Contendo": rows 1, 10-19, 100-199, ... 10000-19999 and 100000 (11,112 rows).
const QString kTyped = QStringLiteral("consumo 1");

dataset::Connection* g_connection = nullptr;

void fillBenchTable(const QString& folder) {
    sqlite3* db = nullptr;
    erp::bench::check(sqlite3_open(sqlite::schemaFilePath(folder, "VELDO_MAT").toUtf8().constData(), &db),
                      db);
    erp::bench::check(
        sqlite3_exec(db,
                     "CREATE TABLE BENCH_TIPOS (ID NUMBER(10) PRIMARY KEY, DESCRICAO VARCHAR2(100), "
                     "TIPO VARCHAR2(2), ATIVO NUMBER(1), QUANTIDADE NUMBER(15,3)); BEGIN;",
                     nullptr, nullptr, nullptr),
        db);
    sqlite3_stmt* insert = nullptr;
    erp::bench::check(
        sqlite3_prepare_v2(db, "INSERT INTO BENCH_TIPOS VALUES (?,?,?,1,?)", -1, &insert, nullptr), db);
    for (int i = 1; i <= kRows; ++i) {
        const QByteArray description =
            QStringLiteral("Material de consumo %1 da divergência").arg(i).toUtf8();
        sqlite3_bind_int(insert, 1, i);
        sqlite3_bind_text(insert, 2, description.constData(), int(description.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, i % 2 ? "NO" : "NF", -1, SQLITE_STATIC);
        sqlite3_bind_double(insert, 4, i * 0.125);
        erp::bench::check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    erp::bench::check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// The statements exactly as the dialog sends them, in the SQLite dialect the engine runs.
QByteArray openStatement() {
    return sqlite::rewriteOracleSql(search::openLines(kCallerSql, {}).join('\n')).sql.toUtf8();
}

QByteArray searchStatement() {
    QStringList lines = search::openLines(kCallerSql, {});
    search::replaceWhereLine(lines,
                             search::whereLine("Descrição", "Contendo", kTyped, search::LetterCase::Upper));
    return sqlite::rewriteOracleSql(lines.join('\n')).sql.toUtf8();
}

void bareStep(benchmark::State& state, const QByteArray& sql) {
    sqlite3* db = dynamic_cast<sqlite::SqliteEngine&>(g_connection->engine()).handle();
    int rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        erp::bench::check(sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr), db);
        rows = erp::bench::readEveryRow(stmt);
        sqlite3_finalize(stmt);
    }
    state.counters["rows"] = rows;
}

void BM_OpenBareStep(benchmark::State& state) {
    bareStep(state, openStatement());
}

// The dialog's dataset alone on the same statement: how much of the dialog's time is the data
// layer's reading of the rows into memory.
void BM_OpenDatasetOnly(benchmark::State& state) {
    dataset::Query query(*g_connection);
    query.setSqlLines(search::openLines(kCallerSql, {}));
    for (auto _ : state) {
        query.close();
        query.open();
    }
    state.counters["rows"] = query.recordCount();
}

void BM_SearchBareStep(benchmark::State& state) {
    bareStep(state, searchStatement());
}

// One dialog for every iteration, as the library keeps one: its window and columns are made
// on the first call, outside the measured loops.
search::TF_PesquisaGlobal7* g_dialog = nullptr;

QVariant openAndConfirm() {
    search::TF_PesquisaGlobal7& d = *g_dialog;
    QTimer::singleShot(0, d.form(), [&d] { d.B_OK->click(); });
    return d.Open(kCallerSql, 2, 1, 3, search::pgWordSearch, {});
}

void BM_Open(benchmark::State& state) {
    openAndConfirm();
    for (auto _ : state) {
        if (openAndConfirm().toInt() != 1)
            state.SkipWithError("the dialog did not return the first row");
    }
    state.counters["rows"] = kRows;
}

void BM_Search(benchmark::State& state) {
    search::TF_PesquisaGlobal7& d = *g_dialog;
    int rows = 0;
    // The searches run inside the modal loop, as the user's would.
    QTimer::singleShot(0, d.form(), [&] {
        d.Word_Search->setText(kTyped);
        for (auto _ : state) {
            d.B_Localiza->click(); // many rows: the dialog stays open
            rows = d.cdsMain.recordCount();
        }
        d.B_OK->click();
    });
    d.Open(kCallerSql, 2, 1, 3, search::pgWordSearch, {});
    state.counters["rows"] = rows;
}

} // namespace

BENCHMARK(BM_OpenBareStep)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_OpenDatasetOnly)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_Open)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_SearchBareStep)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_Search)->Apply(erp::bench::medianOfFive);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    erpdb::registerEmbeddedDatabase();
    QTemporaryDir dir;
    const QString folder = dir.filePath("erp");
    erpdb::CreateOptions options;
    options.content = erpdb::CreateOptions::Content::Empty;
    erpdb::createDatabase(folder, options);
    fillBenchTable(folder);

    dataset::Connection connection;
    erp::bench::openAsOwner(connection, folder);
    g_connection = &connection;
    search::TF_PesquisaGlobal7 searchDialog(connection);
    g_dialog = &searchDialog;

    erp::bench::initializeInterleaved(argc, argv);
    erp::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    erp::bench::printRatio(reporter, "Search dialog Open, 100,000 rows", "BM_Open", "BM_OpenBareStep", 1.3);
    erp::bench::printRatio(reporter, "  of which the dataset alone (data layer, for reference)",
                           "BM_OpenDatasetOnly", "BM_OpenBareStep", 1.5);
    erp::bench::printRatio(reporter, "Search dialog search, 11,112 of 100,000 rows", "BM_Search",
                           "BM_SearchBareStep", 1.3);
    benchmark::Shutdown();
    return 0;
}
