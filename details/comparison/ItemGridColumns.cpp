/*
 * Builds the columns of either item grid from the shared table kItemGridColumns, taking names and
 * fields from the chosen side. The comparison finds its checks by the same column names, so grid
 * and highlighting stay in step.
 */
#include "details/comparison/ItemGridColumns.h"

#include "ui/GridTypes.h"

namespace erp::details {

namespace {

const QString kQuantity = QStringLiteral(",0.000;-,0.000");
const QString kMoney = QStringLiteral(",0.00;-,0.00");

} // namespace

std::vector<ui::GridColumn> itemGridColumns(ItemSide side) {
    const bool order = side == ItemSide::Order;
    std::vector<ui::GridColumn> columns;
    for (const ItemGridColumn& item : kItemGridColumns) {
        ui::GridColumn column(QString::fromUtf8(order ? item.order : item.invoice),
                              QString::fromUtf8(item.caption),
                              QString::fromUtf8(order ? item.orderField : item.invoiceField), 0, item.width);
        // Text columns keep the default alignment and format.
        if (item.format != ItemColumnFormat::Text)
            column.right().format(item.format == ItemColumnFormat::Quantity ? kQuantity : kMoney);
        columns.push_back(std::move(column));
    }
    // Year and number identify an order only together, so both are carried; having no table entry,
    // they have no check either.
    if (order) {
        columns.push_back(ui::GridColumn("view_ItensOCANO_ORDEM_COMPRA", "", "ANO_ORDEM_COMPRA").hidden());
        columns.push_back(
            ui::GridColumn("view_ItensOCNUMERO_ORDEM_COMPRA", "", "NUMERO_ORDEM_COMPRA").hidden());
    }
    return columns;
}

} // namespace erp::details
