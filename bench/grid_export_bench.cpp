// Exporting a 50,000-row list shaped like the console's (14 visible columns under three bands:
// numbers, dates and texts) to a workbook and to CSV, against the grid's own reading of every
// cell that the export starts from (display text and custom-draw hook, as a full repaint asks).
// Most of a workbook's time is libxlsxwriter's own (its XML, its number printing and the zip
// compression); the goals guard against the export's own share growing.
#include "BenchSupport.h"

#include "dataset/DataSource.h"
#include "dataset/MemTable.h"
#include "ui/Colors.h"
#include "ui/GridExport.h"
#include "ui/GridView.h"

#include <QApplication>
#include <QTemporaryDir>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

using namespace erp;

namespace {

constexpr int kRows = 50000;
// Non-owning pointer to the grid that lives on main's stack. Main sets it and g_folder before the
// benchmarks run, because a benchmark function receives nothing but its State.
ui::GridView* g_grid = nullptr;
QString g_folder;

// Makes the same calls for each visible cell that a repaint would, but draws nothing. The text
// lengths are summed and handed to DoNotOptimize so that the compiler cannot drop the reading as
// unused work.
void BM_ReadEveryCell(benchmark::State& state) {
    const ui::GridConfig& config = g_grid->config();
    for (auto _ : state) {
        size_t characters = 0;
        for (int row = 0; row < g_grid->rowCount(); ++row) {
            for (int c = 0; c < g_grid->columnCount(); ++c) {
                if (!g_grid->column(c).visible)
                    continue;
                // A new cell for every position, so a background set by the hook for one cell
                // never carries over to the next.
                ui::CellDrawInfo cell;
                cell.view = g_grid;
                cell.column = c;
                cell.gridColumn = &g_grid->column(c);
                cell.record = g_grid->recordAt(row);
                cell.row = row;
                cell.text = g_grid->displayText(cell.record, c);
                // The hook runs after the display text is filled in, and the length is taken after
                // the hook, so a text it replaced would be the one counted.
                config.customDrawCell(cell);
                characters += size_t(cell.text.size());
            }
        }
        benchmark::DoNotOptimize(characters);
    }
}

// Shared body of both export benchmarks. Every iteration writes to the same path, and a false
// result marks the run as failed, so that an unfinished export is not reported as a time.
void exportTo(benchmark::State& state, ui::ExportFormat format, const char* name) {
    const QString path = g_folder + QLatin1Char('/') + QLatin1String(name);
    for (auto _ : state) {
        if (!ui::writeGridExport(*g_grid, path, format))
            state.SkipWithError("the export was cancelled");
    }
}

void BM_ExportXlsx(benchmark::State& state) {
    exportTo(state, ui::ExportFormat::Xlsx, "lista.xlsx");
}

void BM_ExportCsv(benchmark::State& state) {
    exportTo(state, ui::ExportFormat::Csv, "lista.csv");
}

std::unique_ptr<dataset::MemTable> makeList() {
    using dataset::FieldType;
    auto table = std::make_unique<dataset::MemTable>(
        std::vector<dataset::FieldDef>{{"ID", FieldType::Double},
                                       {"SITUACAO", FieldType::String},
                                       {"MODELO", FieldType::String},
                                       {"ESPECIE", FieldType::String},
                                       {"SERIE", FieldType::String},
                                       {"DOCUMENTO", FieldType::Double},
                                       {"EMISSAO", FieldType::DateTime},
                                       {"ENTRADA", FieldType::DateTime},
                                       {"FORNECEDOR", FieldType::Double},
                                       {"RAZAO_SOCIAL", FieldType::String},
                                       {"ANO", FieldType::Double},
                                       {"NUMERO", FieldType::Double},
                                       {"EMISSAO_OC", FieldType::DateTime},
                                       {"VALOR", FieldType::Double}});
    table->open();
    // A fixed start day keeps the list the same from run to run. With i % 300 reaching 299,
    // EMISSAO ends on 28 October 2026 and ENTRADA two days later.
    const QDateTime day(QDate(2026, 1, 2), QTime(0, 0));
    for (int i = 0; i < kRows; ++i) {
        table->append();
        // The values stand in the order of the field definitions above, since the loop below pairs
        // them by index. Row i = 9999, for example, gets ID 10000, supplier 499 and VALOR 999 *
        // 10.25 = 10239.75.
        const QVariant values[] = {double(i + 1),
                                   "Pendente",
                                   "55",
                                   "NFE",
                                   "001",
                                   double(100000 + i),
                                   day.addDays(i % 300),
                                   day.addDays(i % 300 + 2),
                                   double(i % 500),
                                   QStringLiteral("Fornecedor %1 Ltda.").arg(i % 500),
                                   2026.0,
                                   double(i % 9000),
                                   day.addDays(i % 280),
                                   (i % 1000) * 10.25};
        for (int f = 0; f < 14; ++f)
            table->field(f).setValue(values[f]);
        table->post();
    }
    table->first();
    return table;
}

} // namespace

// Registration happens during static initialization, before main has built the grid, which is why
// the functions reach it through g_grid.
BENCHMARK(BM_ReadEveryCell)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_ExportXlsx)->Apply(erp::bench::medianOfFive);
BENCHMARK(BM_ExportCsv)->Apply(erp::bench::medianOfFive);

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, which is when Qt picks its platform plugin;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_folder = dir.path();
    // Table, source and grid are declared in the order they depend on each other, so they are
    // destroyed in reverse and the grid goes before the data it shows.
    std::unique_ptr<dataset::MemTable> table = makeList();
    dataset::DataSource source;
    source.setDataset(table.get());

    using ui::GridColumn;
    ui::GridView grid;
    grid.setBands({{"Ocorrência", 0}, {"Nota de Entrada", 0}, {"Ordem de Compra", 0}});
    std::vector<GridColumn> columns;
    const char* const fields[] = {"ID",        "SITUACAO", "MODELO",     "ESPECIE",    "SERIE",
                                  "DOCUMENTO", "EMISSAO",  "ENTRADA",    "FORNECEDOR", "RAZAO_SOCIAL",
                                  "ANO",       "NUMERO",   "EMISSAO_OC", "VALOR"};
    // The nested choice gives the band index: fields 0 and 1 go to band 0, fields 2 to 9 to band
    // 1, and fields 10 to 13 to band 2.
    for (int f = 0; f < 14; ++f)
        columns.emplace_back(QString("col%1").arg(fields[f]), fields[f], fields[f],
                             f < 2    ? 0
                             : f < 10 ? 1
                                      : 2,
                             80);
    // Applies to VALOR alone, the last column added, and must come before setColumns receives the
    // list.
    columns.back().format("###,###,##0.00").right();
    grid.setColumns(columns);
    grid.setOddRowColor(ui::colorFromBgr(16053492));
    // Called for every cell, so the cheap name test comes first and the value is read for colVALOR
    // alone. VALOR passes 9000 once i % 1000 reaches 879 (9009.75, after 8999.5 at 878), which
    // colours 121 rows in every 1000.
    grid.setCustomDrawCell([&grid](ui::CellDrawInfo& cell) {
        if (cell.gridColumn->name == QLatin1String("colVALOR") &&
            grid.value(cell.record, cell.column).toDouble() > 9000)
            cell.background = ui::colorFromBgr(12895487);
    });
    grid.setDataSource(&source);
    g_grid = &grid;

    erp::bench::initializeInterleaved(argc, argv);
    erp::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Results are found by benchmark name, so these strings must match the registered functions.
    // The last number is the goal for the ratio to the plain reading.
    erp::bench::printRatio(reporter, "Workbook of 50,000 rows", "BM_ExportXlsx", "BM_ReadEveryCell", 15.0);
    erp::bench::printRatio(reporter, "CSV of 50,000 rows", "BM_ExportCsv", "BM_ReadEveryCell", 4.0);
#ifdef Q_OS_UNIX
    // The peak covers the whole process so far, with the list, the grid and the exports together,
    // not one benchmark's share.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.0f MB\n", double(usage.ru_maxrss) / 1024);
#endif
    benchmark::Shutdown();
    return 0;
}
