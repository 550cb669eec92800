// Opening a query and fetching 100,000 rows of ten mixed columns through the data layer,
// against a bare sqlite3_step loop reading the same values from the same file: the time, and
// the memory it takes to hold the rows (the peak resident size each side adds, each measured in
// a fresh process of its own, against a bare loop that keeps the values in a vector of rows
// and one text buffer).
#include "BenchSupport.h"

#include "dataset/Connection.h"
#include "dataset/Query.h"
#include "dataset/sqlite/DatabaseFolder.h"
#include "dataset/sqlite/SqliteEngine.h"
#include "erpdb/EmbeddedDatabase.h"
#include "erpdb/data/DatabaseCreator.h"
#include "erpdb/data/DemoData.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>
#include <fstream>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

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

double statusMb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(std::strlen(key) + 1)) / 1024; // "VmHWM:   1234 kB"
    }
    return 0;
}

// Forgets the process's peak resident size (Linux 4.0 and later): the peak then starts again
// from what is resident now.
void resetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The values of a row as a bare loop keeps them: numbers inline, each text as where it starts
// in one shared buffer (it ends where the next begins).
struct BareRow {
    qint64 id, codigo, flag;
    double qtde, preco;
    std::uint32_t textStart[5];
    std::uint8_t nullTexts;
};

// Runs in a child process: opens the side's connection, then prints what holding the rows adds
// to the peak resident size, and that peak, in MB.
int measurePeakMemory(const QString& side) {
    double before = 0;
    double peak = 0;
    if (side == QLatin1String("bare")) {
        sqlite3* db = nullptr;
        erp::bench::check(sqlite3_open(sqlite::catalogFilePath(g_folder).toUtf8().constData(), &db), db);
        const QByteArray attach = QStringLiteral("ATTACH '%1' AS VELDO_MAT")
                                      .arg(sqlite::schemaFilePath(g_folder, "VELDO_MAT"))
                                      .toUtf8();
        erp::bench::check(sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr), db);
        resetPeakMemory();
        before = statusMb("VmRSS:");
        std::vector<BareRow> rows;
        std::string texts;
        sqlite3_stmt* stmt = nullptr;
        erp::bench::check(sqlite3_prepare_v2(db, kSelect, -1, &stmt, nullptr), db);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            BareRow& row = rows.emplace_back();
            row.id = sqlite3_column_int64(stmt, 0);
            row.codigo = sqlite3_column_int64(stmt, 1);
            row.flag = sqlite3_column_int64(stmt, 2);
            row.qtde = sqlite3_column_double(stmt, 3);
            row.preco = sqlite3_column_double(stmt, 4);
            row.nullTexts = 0;
            for (int column = 5; column < 10; ++column) {
                row.textStart[column - 5] = std::uint32_t(texts.size());
                if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)))
                    texts.append(text, size_t(sqlite3_column_bytes(stmt, column)));
                else
                    row.nullTexts |= std::uint8_t(1 << (column - 5));
            }
        }
        sqlite3_finalize(stmt);
        peak = statusMb("VmHWM:");
        if (rows.size() != size_t(kRows))
            return 1;
        benchmark::DoNotOptimize(texts.data());
        sqlite3_close(db);
    } else {
        dataset::Connection connection;
        erp::bench::openAsOwner(connection, g_folder);
        dataset::Query query(connection);
        query.setSql(QString::fromLatin1(kSelect));
        resetPeakMemory();
        before = statusMb("VmRSS:");
        query.open();
        peak = statusMb("VmHWM:");
        if (query.recordCount() != kRows)
            return 1;
    }
    std::printf("%.3f %.3f\n", peak - before, peak);
    return 0;
}

// Each side in a fresh process, so that neither reuses memory the other freed.
bool peakMemoryOf(const char* side, double& increase, double& peak) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--peak-memory-of"), QString::fromLatin1(side), g_folder});
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return false;
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 2)
        return false;
    increase = figures[0].toDouble();
    peak = figures[1].toDouble();
    return true;
}

void printPeakMemory() {
    double bareIncrease = 0, barePeak = 0, layerIncrease = 0, layerPeak = 0;
    if (!peakMemoryOf("bare", bareIncrease, barePeak) || !peakMemoryOf("layer", layerIncrease, layerPeak)) {
        erp::bench::printComparison("Peak memory holding 100,000 rows x 10 columns", 0, 0, "MB", 2.0);
        return;
    }
    std::printf("peak resident size of the whole process: %.1f MB through the data layer, %.1f MB bare\n",
                layerPeak, barePeak);
    erp::bench::printComparison("Peak memory holding 100,000 rows x 10 columns", layerIncrease, bareIncrease,
                                "MB", 2.0);
}

} // namespace

BENCHMARK(BM_BareSqliteStep)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_DataLayerOpen)->Apply(erp::bench::medianOfFive);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    erpdb::registerEmbeddedDatabase();
    if (argc == 4 && std::strcmp(argv[1], "--peak-memory-of") == 0) {
        g_folder = QString::fromLocal8Bit(argv[3]);
        return measurePeakMemory(QString::fromLocal8Bit(argv[2]));
    }
    QTemporaryDir dir;
    g_folder = dir.filePath("erp");
    erpdb::CreateOptions options;
    options.content = erpdb::CreateOptions::Content::Empty;
    erpdb::createDatabase(g_folder, options);
    fillBenchTable(g_folder);

    printPeakMemory();

    erp::bench::initializeInterleaved(argc, argv);
    erp::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    erp::bench::printRatio(reporter, "Query open + fetch of 100,000 rows x 10 columns", "BM_DataLayerOpen",
                           "BM_BareSqliteStep", 1.2);
    benchmark::Shutdown();
    return 0;
}
