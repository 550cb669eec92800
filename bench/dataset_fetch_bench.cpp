// Opening a query and fetching 100,000 rows of ten mixed columns through the data layer,
// against a bare sqlite3_step loop reading the same values from the same file.
#include "BenchSupport.h"

#include "dataset/Connection.h"
#include "dataset/Query.h"
#include "dataset/sqlite/DatabaseFolder.h"
#include "dataset/sqlite/SqliteEngine.h"
#include "erpdb/EmbeddedDatabase.h"
#include "erpdb/data/DatabaseCreator.h"
#include "erpdb/data/DemoData.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <stdexcept>

using namespace erp;

namespace {

constexpr int kRows = 100000;
const char* const kSelect =
    "SELECT ID, CODIGO, FLAG, QTDE, PRECO, NOME, UNIDADE, SITUACAO, DATA_MOVIMENTO, OBS "
    "FROM VELDO_MAT.BENCH_ROWS";

QString g_folder;

void fillBenchTable(const QString& folder) {
    sqlite3* db = nullptr;
    erp::bench::check(sqlite3_open(sqlite::schemaFilePath(folder, "VELDO_MAT").toUtf8().constData(), &db),
                      db);
    erp::bench::check(
        sqlite3_exec(db,
                     "CREATE TABLE BENCH_ROWS (ID NUMBER(10) PRIMARY KEY, CODIGO NUMBER(8), FLAG NUMBER(1), "
                     "QTDE NUMBER(15,3), PRECO NUMBER(15,2), NOME VARCHAR2(60), UNIDADE VARCHAR2(6), "
                     "SITUACAO CHAR(1), DATA_MOVIMENTO DATE, OBS VARCHAR2(200)); BEGIN;",
                     nullptr, nullptr, nullptr),
        db);
    sqlite3_stmt* insert = nullptr;
    erp::bench::check(
        sqlite3_prepare_v2(db, "INSERT INTO BENCH_ROWS VALUES (?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr),
        db);
    for (int i = 1; i <= kRows; ++i) {
        const QByteArray name = QStringLiteral("Material de consumo número %1").arg(i).toUtf8();
        const QByteArray date = QStringLiteral("2024-%1-%2 10:%3:00")
                                    .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                    .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                                    .toUtf8();
        sqlite3_bind_int(insert, 1, i);
        sqlite3_bind_int(insert, 2, 100000 + i % 5000);
        sqlite3_bind_int(insert, 3, i % 2);
        sqlite3_bind_double(insert, 4, i * 0.125);
        sqlite3_bind_double(insert, 5, 10.5 + i % 100);
        sqlite3_bind_text(insert, 6, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 7, i % 3 ? "UN" : "KG", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 8, i % 4 ? "P" : "R", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 9, date.constData(), int(date.size()), SQLITE_TRANSIENT);
        if (i % 2)
            sqlite3_bind_text(insert, 10, "Observação da linha", -1, SQLITE_STATIC);
        else
            sqlite3_bind_null(insert, 10);
        erp::bench::check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    erp::bench::check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

void BM_BareSqliteStep(benchmark::State& state) {
    sqlite3* db = nullptr;
    erp::bench::check(sqlite3_open(sqlite::catalogFilePath(g_folder).toUtf8().constData(), &db), db);
    const QByteArray attach = QStringLiteral("ATTACH '%1' AS VELDO_MAT")
                                  .arg(sqlite::schemaFilePath(g_folder, "VELDO_MAT"))
                                  .toUtf8();
    erp::bench::check(sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr), db);
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        erp::bench::check(sqlite3_prepare_v2(db, kSelect, -1, &stmt, nullptr), db);
        double sum = 0;
        size_t bytes = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            sum += double(sqlite3_column_int64(stmt, 0)) + double(sqlite3_column_int64(stmt, 1)) +
                   double(sqlite3_column_int64(stmt, 2)) + sqlite3_column_double(stmt, 3) +
                   sqlite3_column_double(stmt, 4);
            for (int column = 5; column < 10; ++column) {
                const unsigned char* text = sqlite3_column_text(stmt, column);
                bytes += text ? size_t(sqlite3_column_bytes(stmt, column)) : 0;
            }
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_close(db);
}

void BM_DataLayerOpen(benchmark::State& state) {
    dataset::Connection connection;
    erp::bench::openAsOwner(connection, g_folder);
    dataset::Query query(connection);
    query.setSql(QString::fromLatin1(kSelect));
    for (auto _ : state) {
        query.close();
        query.open();
        if (query.recordCount() != kRows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(query.valueAt(kRows - 1, 9));
    }
}

} // namespace

BENCHMARK(BM_BareSqliteStep)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_DataLayerOpen)->Apply(erp::bench::medianOfFive);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    erpdb::registerEmbeddedDatabase();
    QTemporaryDir dir;
    g_folder = dir.filePath("erp");
    erpdb::CreateOptions options;
    options.content = erpdb::CreateOptions::Content::Empty;
    erpdb::createDatabase(g_folder, options);
    fillBenchTable(g_folder);

    erp::bench::initializeInterleaved(argc, argv);
    erp::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    erp::bench::printRatio(reporter, "Query open + fetch of 100,000 rows x 10 columns", "BM_DataLayerOpen",
                           "BM_BareSqliteStep", 1.5);
    benchmark::Shutdown();
    return 0;
}
