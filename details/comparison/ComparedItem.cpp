// The tool tips of highlighted cells: the two values the database compared, formatted as the
// grids format them, and why they count as different, since the compared values are not
// always the ones the cells show.

#include "details/comparison/ComparedItem.h"
#include "dataset/Value.h"

namespace erp::details {

namespace {

const QString kMoney = QStringLiteral(",0.00;-,0.00");
const QString kQuantity = QStringLiteral(",0.000;-,0.000");
// Updated prices may carry more decimals than the grid shows; those are what made them differ.
const QString kPrice = QStringLiteral(",0.00####;-,0.00####");

QString formatted(const QVariant& value, const QString& picture) {
    if (dataset::isNull(value))
        return QStringLiteral("vazio");
    if (dataset::isNumber(value) && !picture.isEmpty())
        return dataset::formatNumber(value.toDouble(), picture);
    return dataset::valueToText(value);
}

bool isZeroOrNull(const QVariant& value) {
    return dataset::isNull(value) || value.toDouble() == 0.0;
}

QString reasonFor(const ComparedItem& item, Check check) {
    switch (check) {
    case Check::Qtde:
        if (!dataset::isNull(item.quantidadeConversao) && item.quantidadeConversao.toDouble() == 0.0)
            return QStringLiteral("quantidade convertida 0 lida como 1");
        if (!dataset::sameValue(item.quantidadeConversao, item.quantidadeItem))
            return QStringLiteral("quantidade da nota convertida para a unidade da ordem; a nota mostra %1")
                .arg(formatted(item.quantidadeItem, kQuantity));
        return QStringLiteral("quantidades diferentes");
    case Check::Valor:
        if (!isZeroOrNull(item.descontoItem) ||
            !dataset::sameValue(item.quantidadeConversao, item.quantidadeItem))
            return QStringLiteral("valor unitário atualizado pelo índice; na nota, total menos desconto "
                                  "dividido pela quantidade convertida");
        return QStringLiteral("valor unitário atualizado pelo índice");
    case Check::Unidade:
        return QStringLiteral("unidade de entrada da nota");
    case Check::ValorTotal:
        return QStringLiteral("valores totais diferentes");
    case Check::Frete:
        if (dataset::isNull(item.freteItem))
            return QStringLiteral("frete vazio na nota conta como 0");
        return QStringLiteral("fretes diferentes");
    case Check::Acrescimos:
        return QStringLiteral("acréscimos diferentes");
    case Check::Descontos:
        if (!isZeroOrNull(item.outrosDescontosOc))
            return QStringLiteral("na ordem, soma dos descontos de valor, promocional e outros");
        return QStringLiteral("descontos diferentes");
    case Check::IcmsSt:
        return QStringLiteral("valores de ICMS ST diferentes");
    case Check::Ipi:
        return QStringLiteral("valores de IPI diferentes");
    }
    return {};
}

QString pictureOf(Check check) {
    switch (check) {
    case Check::Qtde:
        return kQuantity;
    case Check::Unidade:
        return {};
    default:
        return kMoney;
    }
}

} // namespace

QString explainDivergence(const ComparedItem& item, Check check) {
    const size_t i = size_t(check);
    // The order's price is shown as updated and converted, before the rounding that compared it.
    const QString order = check == Check::Valor && !dataset::isNull(item.valorAtualizadoOc)
                              ? formatted(item.valorAtualizadoOc, kPrice)
                              : formatted(item.orderSide[i], pictureOf(check));
    QString reason = reasonFor(item, check);
    // Only the unit price is converted: the order's other amounts stay in the order's index.
    const bool orderAmount = check != Check::Qtde && check != Check::Valor && check != Check::Unidade;
    if (orderAmount && item.codigoIndiceOc.toDouble() != 1.0)
        reason +=
            QStringLiteral("; ordem em %1, sem conversão").arg(dataset::valueToText(item.descricaoIndiceOc));
    if (!item.ownInvoice)
        reason += QStringLiteral("; comparado com a nota %1").arg(dataset::valueToText(item.notaEntrada));
    return QStringLiteral("Ordem: %1 — Nota: %2 (%3)")
        .arg(order, formatted(item.invoiceSide[i], pictureOf(check)), reason);
}

} // namespace erp::details
