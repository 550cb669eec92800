// Loading the details of the console's current occurrence: the item grids, the comparison
// behind their colours, the occurrence items, the situation colour and the resolve button's
// mode; the history on every change of the lower tab.
#include "details/form/RConsoleDivergenciasComprasDetalhe.h"

#include "console/RConsoleDivergenciasCompras.h"
#include "details/form/GridGuards.h"
#include "ui/Colors.h"
#include "ui/DBLabel.h"
#include "ui/GridView.h"

#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

namespace erp::details {

namespace {

const QString kSequencialNotaEntrada = QStringLiteral("SEQUENCIAL_NOTA_ENTRADA");
const QString kCodigoMaterial = QStringLiteral("CODIGO_MATERIAL");

const QColor kResolvedColor = ui::colorFromBgr(16711680); // #0000FF
const QColor kOpenColor = ui::colorFromBgr(255);           // #FF0000

} // namespace

// A null key of the current row is passed as 0.
double TF_RConsoleDivergenciasComprasDetalhe::currentKey(const QString& field) const {
    return console_.MainTable.fieldByName(field).asFloat();
}

void TF_RConsoleDivergenciasComprasDetalhe::reopen(dataset::Query& query, const QString& keyField) {
    query.close();
    query.paramByName(keyField).setAsFloat(currentKey(keyField));
    query.open();
}

void TF_RConsoleDivergenciasComprasDetalhe::FormShow() { CarregaDetalhe(); }

void TF_RConsoleDivergenciasComprasDetalhe::CarregaDetalhe() {
    // Until the comparison has been read for these items, no cell claims to differ.
    comparacaoCarregada_ = false;
    comparacao.clear();

    // The items of both sides; the invoice's first item brings the order grid to its material.
    {
        GridLoading loading(grd_ItensOC);
        reopen(Q_ItensOC, kSequencialNotaEntrada);
    }
    {
        // Shown once loaded: the grid is not redrawn empty in between.
        GridUpdate quiet(grd_ItensEntrada);
        reopen(Q_ItensEntrada, kSequencialNotaEntrada);
    }
    comparacao.load(console_.MainTable.connection(), currentKey(kSequencialNotaEntrada));
    comparacaoCarregada_ = true;
    grd_ItensOC->viewport()->update();
    grd_ItensEntrada->viewport()->update();

    // The occurrence's items, which decide the resolve button's mode.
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

    // Resolved occurrences read in blue, the others in red.
    const QString situacao = console_.MainTable.fieldByName(QStringLiteral("SITUACAO")).asString();
    DBTextSituacao->setTextColor(situacao == QLatin1String("R") ? kResolvedColor : kOpenColor);

    // Only a pending occurrence with an item still to approve can be resolved, and only then
    // are its items classified.
    const bool resolve = situacao == QLatin1String("P") && !TodosItensAprovados();
    setResolveMode(resolve);
    grd_ItensOcorrencias->setEditing(resolve);

    DestacaDivergenciaCabecalho();
}

void TF_RConsoleDivergenciasComprasDetalhe::setResolveMode(bool resolve) {
    // The caption is also the mode the button's click reads.
    btnFechar->setIcon(QIcon(imgBotaoFechar[resolve ? 0 : 1]));
    btnFechar->setText(resolve ? QStringLiteral("&Resolver") : QStringLiteral("&Desfazer Resolução"));
    btnFechar->setToolTip(resolve ? QStringLiteral("Resolver as Divergências, Gera as Ocorrências e Libera para Aprovação.")
                                  : QStringLiteral("Desfaz a resolução das Divergências"));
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
