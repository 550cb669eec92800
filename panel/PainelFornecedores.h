#pragma once

#include "dataset/DataSource.h"
#include "dataset/MemTable.h"
#include "panel/PanelFigures.h"
#include "ui/FormBase.h"

#include <QDate>
#include <QPointer>

class QLabel;
class QLineEdit;
class QToolButton;

namespace erp::console {
class TF_RConsoleDivergenciasCompras;
}
namespace erp::ui {
class GridView;
}

namespace erp::panel {

class PanelCharts;

// Where the divergences of the console's company come from, for a period: the suppliers with
// most occurrences by divergence kind, occurrences recorded and resolved per month, and a
// table per supplier. A supplier's row leads back to the console, narrowed to its pending
// occurrences.
class TF_PainelFornecedores : public ui::FormBase {
    Q_OBJECT
public:
    // Opens on the company chosen in the console, for the twelve months ending at `today`.
    // Database errors leave the constructor.
    explicit TF_PainelFornecedores(console::TF_RConsoleDivergenciasCompras& console,
                                   const QDate& today = QDate::currentDate());
    ~TF_PainelFornecedores() override;

    double company() const { return company_; }
    const PanelFigures& figures() const { return figures_; }

    dataset::MemTable memFornecedores;
    dataset::DataSource* dsFornecedores;

    QLineEdit* edtDataInicial = nullptr;
    QLineEdit* edtDataFinal = nullptr;
    QLabel* lblAviso = nullptr;          // why the period typed was refused
    QLabel* lblSemOcorrencias = nullptr; // the sentence of an empty period
    PanelCharts* charts = nullptr;
    ui::GridView* grd_Fornecedores = nullptr;
    QToolButton* btnAtualizar = nullptr;
    QToolButton* btnSalvarImagem = nullptr;
    QToolButton* btnFechar = nullptr;

    // Event handlers (bound in buildForm).
    void FormCreate();
    void btnAtualizarClick();
    void btnSalvarImagemClick();
    void btnFecharClick();
    void chtFornecedoresClick(int supplier); // index into figures().suppliers
    void grd_FornecedoresDblClick();

protected:
    void formKeyPress(QKeyEvent* event) override;

private:
    void buildForm();
    QWidget* buildToolBar();
    QWidget* buildPeriod();
    void buildGrid();
    void showFigures();
    void showPendingOfFocusedSupplier();

    QPointer<console::TF_RConsoleDivergenciasCompras> console_;
    dataset::Connection& connection_;
    double company_ = 0;
    QString companyName_;
    Period period_;
    PanelFigures figures_;
};

} // namespace erp::panel
