// Loading the details of the console's current occurrence: the item grids, the comparison
// behind their colours, the occurrence items and the form's mode; the history on every change
// of the lower tab.
#include "details/form/RConsoleDivergenciasComprasDetalhe.h"

#include "ui/DBLabel.h"
#include "ui/GridView.h"
#include "ui/WidgetGuards.h"

#include <QSignalBlocker>
#include <QTabWidget>

namespace erp::details {

namespace {

const QString kSequencialNotaEntrada = QStringLiteral("SEQUENCIAL_NOTA_ENTRADA");
const QString kCodigoMaterial = QStringLiteral("CODIGO_MATERIAL");

} // namespace

// A null key of the current row is passed as 0.
double TF_RConsoleDivergenciasComprasDetalhe::currentKey(const QString& field) const {
    return occurrence_.fieldByName(field).asFloat();
}

void TF_RConsoleDivergenciasComprasDetalhe::reopen(dataset::Query& query, const QString& keyField) {
    query.close();
    query.paramByName(keyField).setAsFloat(currentKey(keyField));
    query.open();
}

void TF_RConsoleDivergenciasComprasDetalhe::FormShow() {
    CarregaDetalhe();
}

void TF_RConsoleDivergenciasComprasDetalhe::CarregaDetalhe() {
    loadDetails(OccurrenceItems::ToRead);
}

void TF_RConsoleDivergenciasComprasDetalhe::loadDetails(OccurrenceItems items) {
    // Until the comparison has been read for these items, no cell claims to differ.
    comparacaoCarregada_ = false;
    comparacao.clear();

    // The items of both sides; the invoice's first item brings the order grid to its material.
    {
        ui::GridLoading loading(grd_ItensOC);
        reopen(Q_ItensOC, kSequencialNotaEntrada);
    }
    {
        // Shown once loaded: the grid is not redrawn empty in between.
        ui::GridUpdate quiet(grd_ItensEntrada);
        reopen(Q_ItensEntrada, kSequencialNotaEntrada);
    }
    comparacao.load(occurrence_.connection(), currentKey(kSequencialNotaEntrada));
    comparacaoCarregada_ = true;
    grd_ItensOC->viewport()->update();
    grd_ItensEntrada->viewport()->update();

    // The occurrence's items, which decide the resolve button's mode.
    if (items == OccurrenceItems::ToRead)
        CarregaItensOcorrencias();

    // Back to the first tabs, without the tab-change handlers: the conference and the
    // history keep what they last read until the user changes tab.
    {
        const QSignalBlocker upper(PageControl1);
        const QSignalBlocker lower(pgItensOcorrencias);
        PageControl1->setCurrentIndex(0);
        pgItensOcorrencias->setCurrentIndex(0);
    }

    // What the conference tab shows of the reception and of how divergences are cleared.
    ConfiguraRecepcaoFisica();
    ConfiguraBaixaDivergencia();

    // The stored occurrence decides what the resolve button does.
    setMode(storedMode());

    DestacaDivergenciaCabecalho();
}

// The order grid follows the invoice grid to the first order item of the same material; with
// no such item it stays where it was. Nothing follows the order grid.
void TF_RConsoleDivergenciasComprasDetalhe::Q_ItensEntradaAfterScroll() {
    if (!Q_ItensOC.isActive() || Q_ItensEntrada.isEmpty())
        return;
    const QVariant material = Q_ItensEntrada.fieldByName(kCodigoMaterial).value();
    if (material.isNull())
        return;
    Q_ItensOC.locate(kCodigoMaterial, material.toDouble());
}

// Every change of the lower tab, either way, reads the invoice's log again.
void TF_RConsoleDivergenciasComprasDetalhe::pgItensOcorrenciasChange() {
    reopen(Q_Historico, kSequencialNotaEntrada);
}

} // namespace erp::details
