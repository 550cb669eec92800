// The header values of order and invoice are compared as the labels show them: by their text
// forms, so two nulls agree and a null never agrees with a value.

#include "details/comparison/HeaderComparison.h"
#include "dataset/Value.h"

namespace erp::details {

namespace {

// For the tool tip only: compareHeader() decides on the plain text forms, not on the two-decimal
// total made here.
QString shown(HeaderValue which, const QVariant& value) {
    if (dataset::isNull(value))
        return QStringLiteral("não informado");
    if (which == HeaderValue::ValorTotal && dataset::isNumber(value))
        return dataset::formatNumber(value.toDouble(), QStringLiteral(",0.00;-,0.00"));
    return dataset::valueToText(value);
}

// Expects two sides already found to differ, so a null order value means that the invoice has one,
// and the other way round.
QString reason(HeaderValue which, const QVariant& orderValue, const QVariant& invoiceValue) {
    const bool total = which == HeaderValue::ValorTotal;
    if (dataset::isNull(orderValue))
        return total ? QStringLiteral("valor total informado só na nota")
                     : QStringLiteral("prazo de pagamento informado só na nota");
    if (dataset::isNull(invoiceValue))
        return total ? QStringLiteral("valor total informado só na ordem")
                     : QStringLiteral("prazo de pagamento informado só na ordem");
    return total ? QStringLiteral("valores totais diferentes")
                 : QStringLiteral("prazos de pagamento diferentes");
}

} // namespace

Verdict compareHeader(HeaderValue which, const QVariant& orderValue, const QVariant& invoiceValue) {
    // Nulls are settled before any texts are compared, so a null cannot match a value through its
    // text form.
    const bool bothNull = dataset::isNull(orderValue) && dataset::isNull(invoiceValue);
    if (bothNull || (!dataset::isNull(orderValue) && !dataset::isNull(invoiceValue) &&
                     dataset::valueToText(orderValue) == dataset::valueToText(invoiceValue)))
        return {};
    // With no order terms and "30 dias" on the invoice this gives "Ordem: não informado — Nota: 30
    // dias (prazo de pagamento informado só na nota)". The single arg() call fills all places at
    // once, so a "%1" inside a value stays as it is.
    return Verdict{true, QStringLiteral("Ordem: %1 — Nota: %2 (%3)")
                             .arg(shown(which, orderValue), shown(which, invoiceValue),
                                  reason(which, orderValue, invoiceValue))};
}

} // namespace erp::details
