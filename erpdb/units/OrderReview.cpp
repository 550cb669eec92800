#include "erpdb/units/OrderReview.h"

#include "erpdb/units/InvoiceMaterials.h"
#include "erpdb/units/OrderChangeLog.h"
#include "erpdb/units/PaymentTerms.h"

#include <QStringList>
#include <cmath>
#include <map>

namespace erp::erpdb::units {

namespace {

struct OrderedMaterial {
    double quantity = 0;
    std::optional<double> unitPrice; // updated price of its first item
};

} // namespace

void reviewOrderBeforeChanges(CallContext& call, double occurrenceId) {
    const Occurrence occurrence = requireOccurrence(call.db, occurrenceId);
    if (!occurrence.order)
        return;
    const OrderKey order = *occurrence.order;

    Statement header(call.db,
                     QStringLiteral("SELECT VALOR_TOTAL, PREVISAO_ENTREGA FROM VELDO_MAT.ORDEM_COMPRA"
                                    " WHERE ANO_ORDEM_COMPRA = ?1 AND NUMERO_ORDEM_COMPRA = ?2"));
    header.bind(1, order.year).bind(2, order.number);
    if (!header.next())
        raise(kNotFound, QStringLiteral("Ordem de compra %1 não encontrada.").arg(order.label()));
    const std::optional<double> total = header.optNumber(0);
    const std::optional<QString> forecast = header.isNull(1) ? std::nullopt : std::optional(header.text(1));

    markResolutionStarted(call, occurrenceId, order);

    std::map<double, OrderedMaterial> ordered;
    Statement items(
        call.db,
        QStringLiteral("SELECT ID_ITEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE FROM VELDO_MAT.ITEM_COMPRA"
                       " WHERE ANO_ORDEM_COMPRA = ?1 AND NUMERO_ORDEM_COMPRA = ?2"
                       " ORDER BY ID_ITEM_COMPRA"));
    items.bind(1, order.year).bind(2, order.number);
    int itemCount = 0;
    while (items.next()) {
        ++itemCount;
        auto [it, first] = ordered.try_emplace(items.number(1));
        it->second.quantity += items.number(2);
        if (first)
            it->second.unitPrice = updatedUnitPrice(call.db, items.number(0));
    }

    const std::optional<QString> orderTermsText = termsText(orderTerms(call.db, order.year, order.number));
    const std::optional<QString> invoiceTermsText =
        termsText(invoiceTerms(call.db, occurrence.invoice, forecast));
    const QString none = QStringLiteral("não definido");

    QStringList lines;
    lines << QStringLiteral(
                 "Ordem de Compra %1 antes da resolução da ocorrência %2: %3 itens, valor total %4, "
                 "prazo de pagamento %5.")
                 .arg(order.label(), numberText(occurrenceId), QString::number(itemCount),
                      total ? numberText(*total) : none, orderTermsText.value_or(none));

    const std::vector<InvoiceMaterial> invoiced = invoiceMaterials(call.db, occurrence.invoice);
    for (const auto& [material, o] : ordered)
        if (!findMaterial(invoiced, material))
            lines << QStringLiteral(
                         "Material %1 consta na Ordem de Compra (quantidade %2) e não na nota de entrada.")
                         .arg(materialLabel(call.db, material), numberText(o.quantity));
    for (const InvoiceMaterial& m : invoiced) {
        const auto found = ordered.find(m.material);
        if (found == ordered.end()) {
            lines << QStringLiteral(
                         "Material %1 consta na nota de entrada (quantidade %2) e não na Ordem de Compra.")
                         .arg(materialLabel(call.db, m.material), numberText(m.quantity));
            continue;
        }
        const OrderedMaterial& o = found->second;
        if (std::fabs(o.quantity - m.quantity) >= 0.0005)
            lines << QStringLiteral("Material %1: quantidade %2 na Ordem de Compra e %3 na nota de entrada.")
                         .arg(materialLabel(call.db, m.material), numberText(o.quantity),
                              numberText(m.quantity));
        const double invoicePrice = std::round(m.netUnitPrice() * 100) / 100;
        if (o.unitPrice && std::fabs(std::round(*o.unitPrice * 100) / 100 - invoicePrice) >= 0.005)
            lines << QStringLiteral(
                         "Material %1: valor unitário %2 na Ordem de Compra e %3 na nota de entrada.")
                         .arg(materialLabel(call.db, m.material), numberText(*o.unitPrice),
                              numberText(invoicePrice));
    }
    if (orderTermsText != invoiceTermsText)
        lines << QStringLiteral("Prazo de pagamento %1 na Ordem de Compra e %2 na nota de entrada.")
                     .arg(orderTermsText.value_or(none), invoiceTermsText.value_or(none));

    for (const QString& line : lines)
        writeOrderHistory(call, order, occurrenceId, line);
}

} // namespace erp::erpdb::units
