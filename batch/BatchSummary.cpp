/*
 * Copies a run's results into an in-memory table and shows them in a modal grid under a line of
 * totals. The form's constructor does the whole job: it fills the table, attaches it to the data
 * source, then builds the label, the grid and the close button. The grid reads through that
 * source, while the totals are counted straight from the results.
 */
#include "batch/BatchSummary.h"

#include "dataset/DataSource.h"
#include "dataset/MemTable.h"
#include "ui/Colors.h"
#include "ui/FormBase.h"
#include "ui/GridView.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace erp::batch {

namespace {

using dataset::FieldType;

// All three bytes are 244 (244 × 65536 + 244 × 256 + 244), so BGR and RGB order give the same
// grey.
constexpr quint32 kOddRowBgr = 16053492; // #F4F4F4

class SummaryForm : public ui::FormBase {
public:
    explicit SummaryForm(const std::vector<OccurrenceResult>& results)
        : ui::FormBase(QStringLiteral("F_ResultadoLote")),
          rows_({{QStringLiteral("ID_NOTA_ENTRADA_OCORRENCIA"), FieldType::Double},
                 {QStringLiteral("NOTA"), FieldType::String, 30},
                 {QStringLiteral("FORNECEDOR"), FieldType::String, 100},
                 {QStringLiteral("RESULTADO"), FieldType::String, 30},
                 {QStringLiteral("MENSAGEM"), FieldType::String, 2000}}),
          source_(new dataset::DataSource(this)) {
        setWindowTitle(QStringLiteral("Resultado da Resolução"));
        resize(900, 420);
        rows_.open();
        for (const OccurrenceResult& result : results) {
            rows_.append();
            // Values are written by position, so these indexes must follow the field list in the
            // initializer above.
            rows_.field(0).setValue(result.occurrence.id);
            rows_.field(1).setValue(result.occurrence.invoice);
            rows_.field(2).setValue(result.occurrence.supplier);
            rows_.field(3).setValue(outcomeText(result.outcome));
            rows_.field(4).setValue(result.message);
            rows_.post();
        }
        rows_.commitUpdates();
        rows_.first();
        source_->setDataset(&rows_);

        auto* layout = new QVBoxLayout(this);
        auto* counts = new QLabel(summaryLine(results), this);
        counts->setObjectName(QStringLiteral("lblTotais"));
        layout->addWidget(counts);
        auto* grid = new ui::GridView(this);
        grid->setObjectName(QStringLiteral("grd_ResultadoLote"));
        using ui::GridColumn;
        // The third argument of each column names a field of `rows_`; a field renamed there must
        // be renamed here too.
        grid->setColumns(
            {GridColumn("view_ResultadoID", "Ocorrência", "ID_NOTA_ENTRADA_OCORRENCIA", 0, 80).right(),
             GridColumn("view_ResultadoNOTA", "Nota", "NOTA", 0, 90),
             GridColumn("view_ResultadoFORNECEDOR", "Fornecedor", "FORNECEDOR", 0, 220),
             GridColumn("view_ResultadoRESULTADO", "Resultado", "RESULTADO", 0, 140),
             GridColumn("view_ResultadoMENSAGEM", "Mensagem", "MENSAGEM", 0, 340)});
        ui::GridOptions options;
        options.bandHeaderVisible = false;
        options.wholeRowSelection = true;
        grid->setOptions(options);
        grid->setOddRowColor(ui::colorFromBgr(kOddRowBgr));
        grid->setDataSource(source_);
        // The stretch of 1 gives the grid the height that the totals and the button row leave
        // over.
        layout->addWidget(grid, 1);
        auto* close = new QPushButton(QStringLiteral("&Fechar"), this);
        close->setObjectName(QStringLiteral("btnFecharResultado"));
        connect(close, &QPushButton::clicked, this, &QWidget::close);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(close);
        layout->addLayout(buttons);
    }

private:
    dataset::MemTable rows_;
    dataset::DataSource* source_;
};

} // namespace

QString summaryLine(const std::vector<OccurrenceResult>& results) {
    // Indexed by the numeric value of `Outcome`, from Resolved = 0 to NotStarted = 3: another
    // outcome needs a larger array and its own place in the text below. Resolved, Failed, Resolved
    // gives {2, 0, 1, 0}.
    int counts[4] = {0, 0, 0, 0};
    for (const OccurrenceResult& result : results)
        ++counts[int(result.outcome)];
    return QStringLiteral("Resolvidas: %1 · Aguardando aprovação: %2 · Falharam: %3 · Não iniciadas: %4")
        .arg(counts[int(Outcome::Resolved)])
        .arg(counts[int(Outcome::AwaitingApproval)])
        .arg(counts[int(Outcome::Failed)])
        .arg(counts[int(Outcome::NotStarted)]);
}

void showBatchSummary(const std::vector<OccurrenceResult>& results, QWidget*) {
    auto* form = new SummaryForm(results);
    // The constructor has already copied the values it shows, so the form keeps no reference to
    // `results`; `release` has to wait until the modal display returns.
    form->showModal();
    form->release();
}

} // namespace erp::batch
