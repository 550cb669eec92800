// The physical-reception conference of the invoice: its lists are read each time the user
// selects the tab; what it shows of the reception (by the invoice's entry category) and of the
// clearing (by the company's parameter) is set at every load.
#include "details/form/RConsoleDivergenciasComprasDetalhe.h"

#include "details/conference/ConferenceStatements.h"
#include "ui/WidgetGuards.h"
#include "ui/Colors.h"
#include "ui/GridView.h"
#include "ui/WidgetGuards.h"

#include <QGroupBox>
#include <QTabWidget>

namespace erp::details {

namespace {

const QString kSequencialNotaEntrada = QStringLiteral("SEQUENCIAL_NOTA_ENTRADA");

// Columns of the reception grid that switch when the category receives by material: the
// piece column of these bands goes, and the weight column speaks of quantities.
const QStringList kPieceColumns{
    QStringLiteral("RecepcaoFisicaDBQtdeNota"), QStringLiteral("RecepcaoFisicaDBQtdeRecepcao"),
    QStringLiteral("RecepcaoFisicaDBQtdeCompl"), QStringLiteral("RecepcaoFisicaDBQtdeDev"),
    QStringLiteral("RecepcaoFisicaDBDifQtde")};
const QStringList kWeightColumns{
    QStringLiteral("RecepcaoFisicaDBPesoNota"), QStringLiteral("RecepcaoFisicaDBPesoRecepcao"),
    QStringLiteral("RecepcaoFisicaDBPesoCompl"), QStringLiteral("RecepcaoFisicaDBPesoDev"),
    QStringLiteral("RecepcaoFisicaDBDifPeso")};

const QColor kOrderDivergenceText = ui::colorFromBgr(255); // #FF0000
const QColor kOtherDivergenceText = ui::colorFromBgr(0);
const QColor kSelectedText = ui::colorFromBgr(16777215);      // #FFFFFF
const QColor kSelectedBackground = ui::colorFromBgr(6956042); // #0A246A

// For the queries whose parameter is not named as the current row's field.
void reopenWith(dataset::Query& query, const QString& param, double key) {
    query.close();
    query.paramByName(param).setAsFloat(key);
    query.open();
}

} // namespace

void TF_RConsoleDivergenciasComprasDetalhe::PageControl1Change() {
    if (PageControl1->currentWidget() == TabSheetConferencia) {
        const double invoice = currentKey(kSequencialNotaEntrada);
        reopen(Q_Compra, kSequencialNotaEntrada);
        {
            // The materials and their components are laid out once, when both are read.
            const ui::GridUpdate quiet(grd_RecepcaoFisica);
            reopenWith(Q_DivergenciaRecepcaoFisica, QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA"), invoice);
            reopenWith(Q_DivergenciaRecepcaoFisicaDet, QStringLiteral("P_SEQUENCIAL_NOTA"), invoice);
        }
        // The component rows were read whatever the items are; they show only for an invoice
        // with a composite product.
        grd_RecepcaoFisica->setChildLevelVisible(ExisteItemComposicao());
    }
    ConfiguraBaixaDivergencia();
}

// Opens the component rows of every material that has some, and focuses the first material.
void TF_RConsoleDivergenciasComprasDetalhe::Q_DivergenciaRecepcaoFisicaDetAfterOpen() {
    if (!Q_DivergenciaRecepcaoFisica.isActive() || Q_DivergenciaRecepcaoFisica.isEmpty())
        return;
    Q_DivergenciaRecepcaoFisica.first();
    if (!Q_DivergenciaRecepcaoFisicaDet.isEmpty())
        grd_RecepcaoFisica->expandAll();
}

void TF_RConsoleDivergenciasComprasDetalhe::ConfiguraRecepcaoFisica() {
    dataset::Query categoria(occurrence_.connection());
    categoria.setSqlLines(categoriaSql());
    categoria.paramByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))
        .setAsFloat(currentKey(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")));
    categoria.open();
    if (categoria.isEmpty())
        return; // the group stays as the last load left it
    const auto flag = [&](const char* name) {
        return categoria.fieldByName(QLatin1String(name)).asInteger() == 1;
    };
    const bool porMaterial = flag("POSSUI_RECEPCAO_MATERIAL");
    if (!flag("POSSUI_RECEPCAO_FISICA") && !flag("SOLICITAR_BOLETIM_OCORRENCIA") && !porMaterial) {
        grpRecepcaoFisica->hide();
        return;
    }
    grpRecepcaoFisica->show();
    // A category received by material counts quantities, not pieces and kilograms.
    for (const QString& column : kPieceColumns)
        grd_RecepcaoFisica->setColumnVisible(column, !porMaterial);
    for (const QString& column : kWeightColumns)
        grd_RecepcaoFisica->setColumnCaption(column, porMaterial ? QStringLiteral("Quantidade")
                                                                 : QStringLiteral("Kg"));
}

void TF_RConsoleDivergenciasComprasDetalhe::ConfiguraBaixaDivergencia() {
    dataset::Query parametro(occurrence_.connection());
    parametro.setSqlLines(parametroBaixaSql());
    parametro.paramByName(QStringLiteral("codigo_empresa"))
        .setAsFloat(currentKey(QStringLiteral("CODIGO_EMPRESA")));
    parametro.open();
    // A company without parameters clears its divergences on the invoice.
    const int forma = parametro.isEmpty()
                          ? 0
                          : parametro.fieldByName(QStringLiteral("FORMA_BAIXAR_DIVERGENCIA")).asInteger();
    if (forma != 0) {
        Panel36->hide();
        pnlWorkflow->show();
        reopen(qryWorkflow, kSequencialNotaEntrada);
    } else {
        Panel36->show();
        pnlWorkflow->hide();
    }
}

bool TF_RConsoleDivergenciasComprasDetalhe::ExisteItemComposicao() const {
    dataset::Query composicao(occurrence_.connection());
    composicao.setSqlLines(composicaoSql());
    composicao.paramByName(QStringLiteral("p_sequencial_nota_entrada"))
        .setAsFloat(currentKey(kSequencialNotaEntrada));
    composicao.open();
    return !composicao.isEmpty();
}

// Divergences against the purchase order (type "O") read in red, the others in black; the
// selected row is white on dark blue, whatever its type. Every cell takes its row's colours.
void TF_RConsoleDivergenciasComprasDetalhe::view_ConferenciaCustomDrawCell(ui::CellDrawInfo& cell) {
    const bool ordem =
        cell.view->displayText(cell.record, QStringLiteral("cxGrdConferenciaDBTipo")) == QLatin1String("O");
    cell.textColor = ordem ? kOrderDivergenceText : kOtherDivergenceText;
    if (cell.selected) {
        cell.textColor = kSelectedText;
        cell.background = kSelectedBackground;
    }
}

} // namespace erp::details
