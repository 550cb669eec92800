// Resolving 100 pending occurrences at once through "Resolver Ocorrências Selecionadas" (its
// rows and suggestions read, every item classified in the dialog, the run with its progress
// window and summary), against resolving the same occurrences one by one through the same
// details' resolve without the dialog (goal: at most 1.3x); each side on its own copy of one
// generated database, processor time. Then the suggestions for 500 items on a generated
// database of 100,000 occurrences (the history read in one statement, then looked up), against
// their budget of 50 ms.
#include "BenchSupport.h"

#include "batch/BatchResolveDialog.h"
#include "batch/DetailsResolution.h"
#include "batch/Suggestions.h"
#include "console/RConsoleDivergenciasCompras.h"
#include "erpdb/EmbeddedDatabase.h"
#include "ui/FormBase.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <ctime>
#include <memory>

using namespace erp;

namespace {

constexpr int kOccurrences = 100;
constexpr double kType = 7; // "Aceitar divergência sem ajuste": asks for a justification
constexpr double kTypeNF = 15;

double processorMs() {
    return 1000.0 * double(std::clock()) / CLOCKS_PER_SEC;
}

void copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name);
}

// The first `count` pending occurrences of company 1, as the console lists them.
std::vector<double> pendingOccurrences(console::TF_RConsoleDivergenciasCompras& console, int count) {
    std::vector<double> ids;
    for (console.MainTable.first(); !console.MainTable.eof() && int(ids.size()) < count; console.MainTable.next())
        ids.push_back(console.MainTable.fieldByName(QStringLiteral("ID_NOTA_ENTRADA_OCORRENCIA")).asFloat());
    return ids;
}

// Every item of the dialog takes the type of its kind, with a justification, as typing its code does.
void classify(batch::BatchResolveDialog& dialog) {
    dataset::MemTable& rows = dialog.memItensLote;
    for (int record = 0; record < rows.recordCount(); ++record) {
        rows.setRecNo(record + 1);
        rows.edit();
        const bool nf = rows.fieldByName(QStringLiteral("TIPO_DIVERGENCIA")).asString() == QLatin1String("NF");
        rows.fieldByName(QStringLiteral("ID_OCORRENCIAS_COMPRAS")).setValue(nf ? kTypeNF : kType);
        dialog.codigoEditValueChanged();
        rows.fieldByName(QStringLiteral("JUSTIFICATIVA")).setValue(QStringLiteral("Conferido com o fornecedor."));
        rows.post();
    }
}

struct Side {
    QTemporaryDir folder;
    dataset::Connection connection;
    std::unique_ptr<console::TF_RConsoleDivergenciasCompras> console;

    explicit Side(const QString& original) {
        copyFolder(original, folder.path());
        bench::openAsOwnerInCompany(connection, folder.path(), 1);
        console = std::make_unique<console::TF_RConsoleDivergenciasCompras>(connection);
    }
    batch::ResolveOccurrence resolver() {
        return [this](const batch::PlannedOccurrence& planned) {
            return batch::resolveThroughDetails(console->MainTable, console->dsMainTable, planned);
        };
    }
};

double throughTheDialog(const QString& original, int& resolved) {
    Side side(original);
    const std::vector<double> ids = pendingOccurrences(*side.console, kOccurrences);
    ui::ScopedMessageScript script;
    script->expectConfirm(QStringLiteral("Deseja resolver %1 ocorrência(s)?").arg(ids.size()), true);
    const double start = processorMs();
    batch::BatchResolveDialog dialog(side.connection, ids, side.resolver());
    classify(dialog);
    std::function<void()> closeSummary = [&] {
        for (ui::FormBase* form : ui::FormBase::forms()) {
            if (form->objectName() == QLatin1String("F_ResultadoLote") && form->isVisible()) {
                form->close();
                return;
            }
        }
        QTimer::singleShot(0, closeSummary);
    };
    QTimer::singleShot(0, closeSummary);
    dialog.btnResolverClick();
    const double elapsed = processorMs() - start;
    resolved = 0;
    for (const batch::OccurrenceResult& result : dialog.results())
        resolved += result.outcome == batch::Outcome::Resolved ? 1 : 0;
    return elapsed;
}

// The same occurrences, the same choices, the same resolve: one by one, no dialog.
double oneByOne(const QString& original, int& resolved) {
    Side side(original);
    const std::vector<double> ids = pendingOccurrences(*side.console, kOccurrences);
    // The plan the dialog would make, read before the clock starts.
    batch::BatchResolveDialog reader(side.connection, ids, {});
    classify(reader);
    const std::vector<batch::PlannedOccurrence> planned = reader.plan();
    const auto resolve = side.resolver();
    const double start = processorMs();
    resolved = 0;
    for (const batch::PlannedOccurrence& occurrence : planned) {
        resolve(occurrence);
        ++resolved;
    }
    return processorMs() - start;
}

double suggestionsFor500Items(const QString& folder) {
    dataset::Connection connection;
    bench::openAsOwnerInCompany(connection, folder, 1);
    const double start = processorMs();
    const batch::SuggestionBook book(batch::readHistory(connection));
    int found = 0;
    for (int item = 0; item < 500; ++item) {
        const batch::DivergenceKind kind{item % 3 == 0 ? QStringLiteral("NF") : QStringLiteral("NO"),
                                         item % 3 == 0 ? QStringLiteral("F") : QStringLiteral("O")};
        found += book.suggest(1000 + item % 200, kind).exists() ? 1 : 0;
    }
    const double elapsed = processorMs() - start;
    std::printf("suggestions: %d of 500 items have one\n", found);
    return elapsed;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    erpdb::registerEmbeddedDatabase();
    QTemporaryDir small;
    bench::createGenerated(small.path(), 2 * kOccurrences + 20, 5);
    int viaDialog = 0, direct = 0;
    // Twice each, alternating; the second pair is the one compared (files and caches warm).
    throughTheDialog(small.path(), viaDialog);
    oneByOne(small.path(), direct);
    const double dialogMs = throughTheDialog(small.path(), viaDialog);
    const double directMs = oneByOne(small.path(), direct);
    std::printf("resolved: %d through the dialog, %d one by one\n", viaDialog, direct);
    bench::printComparison("100 occurrences through the dialog, against one by one", dialogMs, directMs, "ms", 1.3);

    QTemporaryDir big;
    bench::createGenerated(big.path(), 100000, 5);
    suggestionsFor500Items(big.path());
    bench::printComparison("suggestions for 500 items on 100,000 occurrences, against 50 ms",
                           suggestionsFor500Items(big.path()), 50, "ms", 1.0);
    return 0;
}
