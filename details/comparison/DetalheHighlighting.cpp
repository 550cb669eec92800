// Divergent values in light red: the item cells, the items without counterpart and the header
// totals and payment terms. The comparison was read at the load: painting asks it, never the
// database. Every highlighted value says why in its tool tip.
#include "details/form/RConsoleDivergenciasComprasDetalhe.h"

#include "details/comparison/CellToolTips.h"
#include "details/comparison/HeaderComparison.h"
#include "ui/Colors.h"
#include "ui/DBLabel.h"
#include "ui/GridView.h"
#include "ui/Luminosity.h"

namespace erp::details {

namespace {

const QString kCodigoMaterial = QStringLiteral("CODIGO_MATERIAL");

QVariant materialOf(const dataset::Dataset& items, int record) {
    const dataset::Field* field = items.findField(kCodigoMaterial);
    return field ? items.valueAt(record, field->index()) : QVariant();
}

} // namespace

void TF_RConsoleDivergenciasComprasDetalhe::paintItemCell(ItemSide side, ui::CellDrawInfo& cell) const {
    if (!comparacaoCarregada_ || !cell.gridColumn || cell.gridColumn->field.isEmpty())
        return;
    const dataset::Dataset& items = side == ItemSide::Order ? static_cast<const dataset::Dataset&>(Q_ItensOC)
                                                            : static_cast<const dataset::Dataset&>(Q_ItensEntrada);
    if (!comparacao.verdict(side, materialOf(items, cell.record), cell.gridColumn->name).divergent)
        return;
    // Over the selection colours as well: a divergent value stays visible on the focused row.
    cell.background = ui::colorFromBgr(ui::kDivergenceBgr);
    cell.textColor = Qt::black;
}

void TF_RConsoleDivergenciasComprasDetalhe::view_ItensOCCustomDrawCell(ui::CellDrawInfo& cell) const {
    paintItemCell(ItemSide::Order, cell);
}

void TF_RConsoleDivergenciasComprasDetalhe::view_ItensEntradaCustomDrawCell(ui::CellDrawInfo& cell) const {
    paintItemCell(ItemSide::Invoice, cell);
}

void TF_RConsoleDivergenciasComprasDetalhe::view_ItensOcorrenciasCustomDrawCell(ui::CellDrawInfo& cell) {
    if (cell.selected || !cell.view || !cell.gridColumn || cell.gridColumn->field.isEmpty())
        return;
    const QColor odd = cell.view->oddRowColor();
    const QColor header = cell.gridColumn->headerColor;
    if (!odd.isValid() || !header.isValid())
        return;
    // Odd rows get the slightly darker shade, so the rows still alternate inside the columns.
    cell.background = ui::AjustaLuminosidade(header, cell.background == odd ? 85 : 90);
}

QString TF_RConsoleDivergenciasComprasDetalhe::explicacaoCelula(ItemSide side, int record, int column) const {
    const ui::GridView* grid = side == ItemSide::Order ? grd_ItensOC : grd_ItensEntrada;
    if (!comparacaoCarregada_ || column < 0 || column >= grid->columnCount())
        return {};
    const dataset::Dataset& items = side == ItemSide::Order ? static_cast<const dataset::Dataset&>(Q_ItensOC)
                                                            : static_cast<const dataset::Dataset&>(Q_ItensEntrada);
    const Verdict verdict = comparacao.verdict(side, materialOf(items, record), grid->column(column).name);
    return verdict.divergent ? verdict.explanation : QString();
}

void TF_RConsoleDivergenciasComprasDetalhe::installCellExplanations() {
    toolTipsOC_ = new CellToolTips(grd_ItensOC, [this](int record, int column) {
        return explicacaoCelula(ItemSide::Order, record, column);
    });
    toolTipsEntrada_ = new CellToolTips(grd_ItensEntrada, [this](int record, int column) {
        return explicacaoCelula(ItemSide::Invoice, record, column);
    });
}

// The order's and the invoice's total and payment terms, compared as the texts the user reads:
// both labels of a pair turn light red when they differ and say why in their tool tips.
void TF_RConsoleDivergenciasComprasDetalhe::DestacaDivergenciaCabecalho() {
    struct Pair {
        HeaderValue which;
        const char* orderField;
        const char* invoiceField;
        ui::DBLabel* orderLabel;
        ui::DBLabel* invoiceLabel;
    };
    const Pair pairs[] = {
        {HeaderValue::ValorTotal, "VALOR_TOTAL_OC", "VALOR_TOTAL", DBTextValorTotalOC, DBTextValorTotalNE},
        {HeaderValue::PrazoPagamento, "PRAZO_PAGAMENTO_OC", "DESCRICAO_CONDICAO_PAGAMENTO", DBTextPrazoPagamentoOC,
         DBTextPrazoPagamentoNE},
    };
    const dataset::Query& row = occurrence_;
    for (const Pair& pair : pairs) {
        const Verdict verdict = compareHeader(pair.which, row.fieldByName(QLatin1String(pair.orderField)).value(),
                                              row.fieldByName(QLatin1String(pair.invoiceField)).value());
        // Values that agree sit on the form's own background, like any other label.
        const QColor background =
            verdict.divergent ? ui::colorFromBgr(ui::kDivergenceBgr) : palette().color(QPalette::Button);
        for (ui::DBLabel* label : {pair.orderLabel, pair.invoiceLabel}) {
            label->setBackgroundColor(background);
            label->setToolTip(verdict.divergent ? verdict.explanation : QString());
        }
    }
}

} // namespace erp::details
