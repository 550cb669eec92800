#pragma once

#include "batch/BatchRun.h"
#include "dataset/MemTable.h"
#include "ui/FormBase.h"

#include <vector>

class QLabel;
class QPushButton;

namespace erp::dataset {
class Connection;
class DataSource;
} // namespace erp::dataset

namespace erp::ui {
class GridView;
struct CellDrawInfo;
} // namespace erp::ui

namespace erp::batch {

// "Resolver Ocorrências Selecionadas": every divergence item of the occurrences chosen on the
// console, each with the type stored for it or the one the team's history suggests, classified
// as on the details form (by code or by the search dialog, with the justification its type asks
// for), then resolved occurrence by occurrence, each in a transaction of its own, once the clerk
// confirms the whole run.
class BatchResolveDialog : public ui::FormBase {
    Q_OBJECT
public:
    // Reads the items of `occurrences` (in the order given) and the suggestions; `resolve` runs
    // one occurrence (the details' resolve).
    BatchResolveDialog(dataset::Connection& connection, std::vector<double> occurrences,
                       ResolveOccurrence resolve);

    // The rows the clerk classifies; nothing in it reaches the database before the run.
    dataset::MemTable memItensLote;
    dataset::DataSource* DS_memItensLote;

    ui::GridView* grd_ItensLote = nullptr;
    QLabel* lblResumo = nullptr;
    QPushButton* btnAceitarSugestoes = nullptr;
    QPushButton* btnAplicarTodos = nullptr;
    QPushButton* btnAgruparTipo = nullptr;
    QPushButton* btnResolver = nullptr;
    QPushButton* btnFechar = nullptr;

    // The plan of the run as the rows stand: one entry per occurrence, in the console's order.
    std::vector<PlannedOccurrence> plan() const;
    // What the last run did; empty before one.
    const std::vector<OccurrenceResult>& results() const { return results_; }

    // Handlers (bound in buildForm).
    void btnAceitarSugestoesClick();
    void btnAplicarTodosClick();
    void btnAgruparTipoClick();
    void btnResolverClick();
    void codigoButtonClick();
    void codigoEditValueChanged();

protected:
    void formKeyPress(QKeyEvent* event) override;

private:
    void buildForm();
    void buildGrid();
    void reloadItems();
    void chooseType(double code);
    void typeNotFound();
    void acceptSuggestion(int record);
    void refreshSummaryLine();
    void updateJustificationEditable();
    void drawCell(ui::CellDrawInfo& cell) const;

    dataset::Connection& connection_;
    std::vector<double> occurrences_;
    ResolveOccurrence resolve_;
    bool byKind_ = false;
    std::vector<OccurrenceResult> results_;
};

} // namespace erp::batch
