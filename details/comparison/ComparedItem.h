#pragma once

// One row of the item comparison as the explanations need it; internal to the comparison.

#include <QString>
#include <QVariant>
#include <array>

namespace erp::details {

// The nine values compared, in the order of the flags of the comparison statement.
enum class Check { Qtde, Valor, Unidade, ValorTotal, Frete, Acrescimos, Descontos, IcmsSt, Ipi };
inline constexpr int kCheckCount = 9;

struct ComparedItem {
    bool ownInvoice = true; // false: the row of another invoice that delivers the same order
    QVariant notaEntrada;   // that invoice's number
    std::array<QVariant, kCheckCount> invoiceSide; // the values compared, invoice side
    std::array<QVariant, kCheckCount> orderSide;   // the values compared, order side
    std::array<bool, kCheckCount> flags{};
    QVariant quantidadeItem;      // the quantity the invoice grid shows
    QVariant quantidadeConversao; // the converted quantity as stored (0 is compared as 1)
    QVariant descontoItem;        // the invoice item's discount as stored
    QVariant freteItem;           // the invoice item's freight as stored
    QVariant outrosDescontosOc;   // the order item's promotional and other discounts
    QVariant valorAtualizadoOc;   // the order's updated unit price, converted, before rounding
    QVariant codigoIndiceOc;      // the price index the order is written in (1: plain money)
    QVariant descricaoIndiceOc;
};

// Why the two sides of one flagged value count as different, in the user's words:
// "Ordem: 10,006 — Nota: 10,00 (valor unitário atualizado pelo índice)".
QString explainDivergence(const ComparedItem& item, Check check);

} // namespace erp::details
