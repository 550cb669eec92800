#pragma once

#include "dataset/DataSource.h"
#include "dataset/Query.h"
#include "ui/FormBase.h"

#include <QDateTime>
#include <functional>
#include <vector>

class QToolButton;

namespace erp::ui {
class DBLookupComboBox;
class GridView;
class RadioGroup;
} // namespace erp::ui

namespace erp::console {

// The "Console Divergências Compras Suprimentos": the divergence occurrences of one company
// and situation. Its current row is the occurrence the details form works on.
class TF_RConsoleDivergenciasCompras : public ui::FormBase {
    Q_OBJECT
public:
    // Builds the form and runs FormCreate: database errors leave the constructor.
    explicit TF_RConsoleDivergenciasCompras(dataset::Connection& connection);
    ~TF_RConsoleDivergenciasCompras() override;

    // The clock check and the showing: modal waits for the form to close and destroys it
    // (also when the clocks disagree and it is never shown); modeless returns at once.
    void AbreConsole(bool modal);

    // How the details form is opened from this console; it receives the occurrence list, whose
    // current row it works on, and the list's data source. An error leaves it.
    using DetailsOpener = std::function<void(dataset::Query& occurrence, dataset::DataSource* occurrenceRow)>;
    static void setDetailsOpener(DetailsOpener opener);

    // How "&Painel" opens the supplier panel for this console; nothing happens without one.
    using PanelOpener = std::function<void(TF_RConsoleDivergenciasCompras&)>;
    static void setPanelOpener(PanelOpener opener);

    // Lists the pending occurrences of `company` whose invoice comes from `supplier`: the list
    // is narrowed until the user asks for another situation or presses "Localiza".
    void MostraPendentesFornecedor(double company, double supplier);

    // How the occurrences selected in the pending list are resolved at once; it receives the
    // console and the chosen occurrences' ids in the list's order. An error leaves it.
    using BatchResolver = std::function<void(TF_RConsoleDivergenciasCompras&, const std::vector<double>&)>;
    static void setBatchResolver(BatchResolver resolver);

    // The computer's clock, replaceable so the check can be tried with any difference.
    static void setLocalClock(std::function<QDateTime()> clock);

    dataset::Query Q_Empresa;
    dataset::DataSource* DsQ_Empresa;
    dataset::Query MainTable;
    dataset::DataSource* dsMainTable;

    ui::DBLookupComboBox* ComboEmpresa = nullptr;
    ui::RadioGroup* rgSituacao = nullptr;
    ui::GridView* grd_Ocorrencias = nullptr;
    QToolButton* btnDetalhe = nullptr;
    QToolButton* btnLocaliza = nullptr;
    QToolButton* btnPainel = nullptr;
    QToolButton* btnResolverSelecionadas = nullptr;
    QToolButton* btnSair = nullptr;

    // Event handlers (bound in buildForm).
    void FormCreate();
    void btnDetalheClick();
    void view_OcorrenciasDblClick();
    void btnLocalizaClick();
    void btnPainelClick();
    void btnResolverSelecionadasClick();
    void rgSituacaoPropertiesChange();
    void btnSairClick();
    void MainTableAfterOpen();
    void MainTableAfterPost();

protected:
    void formKeyPress(QKeyEvent* event) override;

private:
    void buildForm();
    QWidget* buildToolBar();
    QWidget* buildFilters();
    void buildGrid();
    void reloadList();
    void clearSupplierFilter();
};

// The console opened last; null when none is open.
extern TF_RConsoleDivergenciasCompras* F_RConsoleDivergenciasCompras;

// What the export does: creates a console on `connection` and opens it.
void Ex_F_RConsoleDivergenciasCompras(dataset::Connection& connection, bool modal);

} // namespace erp::console
