// Resolving a large occurrence through the details form: 300 items on an invoice of 300 items
// against an order of 300 items (generated). Every item's report holds both whole item lists,
// so the archive after the commit prints 300 reports of 600 rows: its cost grows with the
// square of the size. Measured once (a run takes minutes): the resolve without the archive,
// the archive against the same reports drawn bare with QPainter into a QPdfWriter, and the
// longest time the window went without its event loop while the reports were written.
#include "BenchSupport.h"

#include "console/RConsoleDivergenciasCompras.h"
#include "dataset/Query.h"
#include "details/form/RConsoleDivergenciasComprasDetalhe.h"
#include "details/items/OccurrenceTypeChoice.h"
#include "erpdb/EmbeddedDatabase.h"
#include "report/Layout.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <stdexcept>
#include <string>

using namespace erp;

namespace {

constexpr int kItems = 300;
constexpr int kFirstItem = 900001;
// Every action code in turn: order procedures, the partial delivery, the physical markers.
constexpr int kTypes[] = {1, 2, 3, 4, 5, 6, 11, 12, 13, 14};

void exec(dataset::Connection& connection, const QString& sql) {
    dataset::Query query(connection);
    query.setSql(sql);
    query.execSQL();
}

// Each item takes its type as the user's choice gives it, with a justification.
void choose(dataset::Connection& connection, dataset::MemTable& mem) {
    for (int record = 0; record < mem.recordCount(); ++record) {
        const double type = kTypes[record % std::size(kTypes)];
        mem.setRecNo(record + 1);
        if (!details::chooseOccurrenceType(connection, mem, type))
            throw std::runtime_error("no occurrence type " + std::to_string(type));
        mem.fieldByName(QStringLiteral("JUSTIFICATIVA"))
            .setValue(QStringLiteral("Conferido com o fornecedor."));
        mem.post();
    }
}

double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temp;
    qputenv("TMPDIR", temp.path().toLocal8Bit()); // the archive's files go here
    erpdb::registerEmbeddedDatabase();
    const QString folder = temp.filePath("erp");
    erp::bench::createGenerated(folder, 1, kItems);

    dataset::Connection connection;
    erp::bench::openAsOwnerInCompany(connection, folder, 1);
    // The occurrence of invoice 1 gets 300 items on its first divergence.
    exec(connection,
         QStringLiteral("DELETE FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM WHERE ID_NOTA_ENTRADA_OCORR_ITEM <> "
                        "(SELECT MIN(ID_NOTA_ENTRADA_OCORR_ITEM) FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM)"));
    for (int item = 0; item < kItems; ++item) {
        const bool physical = kTypes[item % std::size(kTypes)] > 10;
        exec(connection,
             QStringLiteral("INSERT INTO VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM,"
                            " ID_NOTA_ENTRADA_OCORRENCIA, ID_NOTA_ENTRADA_DIVERGENCIA, TIPO_DIVERGENCIA,"
                            " SITUACAO) SELECT %1, ID_NOTA_ENTRADA_OCORRENCIA, ID_NOTA_ENTRADA_DIVERGENCIA,"
                            " '%2', 'P' FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM"
                            " WHERE ID_NOTA_ENTRADA_OCORR_ITEM < %3")
                 .arg(kFirstItem + item)
                 .arg(physical ? QStringLiteral("NF") : QStringLiteral("NO"))
                 .arg(kFirstItem));
    }
    exec(connection,
         QStringLiteral("DELETE FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM WHERE ID_NOTA_ENTRADA_OCORR_ITEM < %1")
             .arg(kFirstItem));

    console::TF_RConsoleDivergenciasCompras console(connection);
    details::TF_RConsoleDivergenciasComprasDetalhe form(console.MainTable, console.dsMainTable);
    form.CarregaDetalhe();
    std::printf("%d occurrence items; %d invoice items, %d order items\n",
                form.memItensOcorencias.recordCount(), form.Q_ItensEntrada.recordCount(),
                form.Q_ItensOC.recordCount());
    choose(connection, form.memItensOcorencias);

    QElapsedTimer clock;
    clock.start();
    double cpu = processorSeconds();
    {
        ui::ScopedMessageScript script;
        script->expectConfirm(QString(), true);
        if (!form.resolveOccurrence()) {
            std::printf("the resolve failed: %s\n", qPrintable(script->shownTexts().join(" / ")));
            return 1;
        }
    }
    const double resolveMs = double(clock.nsecsElapsed()) / 1e6;
    const double resolveCpuMs = (processorSeconds() - cpu) * 1e3;

    // While the reports are written, a timer counts how long the event loop was out of reach.
    qint64 longestGapNs = 0;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    clock.restart();
    cpu = processorSeconds();
    sinceTick.start();
    tick.start();
    form.ArquivaRelatorios();
    tick.stop();
    const double archiveMs = double(clock.nsecsElapsed()) / 1e6;
    const double archiveCpuMs = (processorSeconds() - cpu) * 1e3;

    // The same reports, laid out as the archive did and drawn bare.
    std::vector<report::Document> reports;
    const int idField =
        form.Q_ItensOcorencias.fieldByName(QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM")).index();
    for (int record = 0; record < form.Q_ItensOcorencias.recordCount(); ++record) {
        const double item = form.Q_ItensOcorencias.valueAt(record, idField).toDouble();
        form.Q_ItensOcorencias.setFilter(QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM = %1").arg(item));
        form.Q_ItensOcorencias.setFiltered(true);
        reports.push_back(report::layOut(form.ppRelatorio));
        form.Q_ItensOcorencias.setFiltered(false);
    }
    clock.restart();
    cpu = processorSeconds();
    for (const report::Document& document : reports)
        benchmark::DoNotOptimize(erp::bench::drawBare(document));
    const double bareMs = double(clock.nsecsElapsed()) / 1e6;
    const double bareCpuMs = (processorSeconds() - cpu) * 1e3;

    std::printf("one report: %d pages, %zu elements\n", reports.empty() ? 0 : reports.front().pageCount,
                reports.empty() ? size_t(0) : reports.front().items.size());
    std::printf("resolve without the archive: %.0f ms (%.0f ms of processor time)\n", resolveMs,
                resolveCpuMs);
    std::printf("archive of %zu reports: %.0f ms (%.0f ms of processor time), %.1f ms a report\n",
                reports.size(), archiveMs, archiveCpuMs,
                archiveMs / double(std::max<size_t>(1, reports.size())));
    std::printf("the same reports drawn bare: %.0f ms (%.0f ms of processor time)\n", bareMs, bareCpuMs);
    erp::bench::printComparison("Archive of 300 reports of 300 + 300 rows, against drawing them bare (cpu)",
                                archiveCpuMs, bareCpuMs, "ms", 1.5);
    // A window that answers within a quarter of a second still feels alive.
    erp::bench::printComparison("Longest wait of the window's event loop while archiving, against 250 ms",
                                double(longestGapNs) / 1e6, 250, "ms", 1.0);
    return 0;
}
