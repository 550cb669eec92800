/*
 * Maps a divergence kind and an operation name to the work an item needs when it is approved.
 * itemActionFor scans a fixed table and copies the matching row into an ItemAction. The resolve
 * run carries out that action, and the undo run looks it up again to learn which marker to clear,
 * so a changed row affects both.
 */
#include "details/workflow/ItemActions.h"

#include "connection/StoredUnitCalls.h"

#include <array>

namespace erp::details {

namespace {

using Kind = ItemAction::Kind;
namespace calls = connection::calls;

struct Row {
    const char* tipo;
    const char* operacao;
    Kind kind;
    // Null in rows that set a marker instead; procedure rows leave the next two fields null.
    const QString* call;
    const char* marker;
    const char* historyLine;
};

const std::array<Row, 10>& actionTable() {
    static const std::array<Row, 10> rows{{
        {"NO", "EXCLUIR ITEM", Kind::Procedure, &calls::kExcluirItemFaltanteOc, nullptr, nullptr},
        {"NO", "INCLUIR ITEM", Kind::Procedure, &calls::kIncluirItemNaoSolicitadoOc, nullptr, nullptr},
        {"NO", "CORRIGIR QUANTIDADE", Kind::Procedure, &calls::kCorrigirQuantidadeOc, nullptr, nullptr},
        {"NO", "CORRIGIR VALOR DO ITEM", Kind::Procedure, &calls::kCorrigirValorOc, nullptr, nullptr},
        {"NO", "ALTERAR PRAZO PAGAMENTO", Kind::PaymentTerms, &calls::kAlterarPrazoPagamentoOc, nullptr,
         nullptr},
        {"NO", "ACEITAR ENTREGA PARCIAL", Kind::PartialDelivery, nullptr, "ACEITA_ENTREGA_PARCIAL",
         "Marcado para \"Aceitar Entrega Parcial\""},
        {"NF", "RECUSAR NOTA", Kind::Marker, nullptr, "NECESSITA_DEVOLUCAO_INTEGRAL",
         "Marcado para \"Recusar Nota\""},
        {"NF", "LIBERAR PARA AJUSTES", Kind::Marker, nullptr, "NECESSITA_AJUSTES",
         "Marcado para \"Liberar Ajustes\""},
        {"NF", "LIBERAR PARA NF COMPLEMENTO", Kind::Marker, nullptr, "NECESSITA_COMPLEMENTO",
         "Marcado para \"Liberar NF de Complemento\""},
        {"NF", "LIBERAR PARA NF DEVOLUÇÃO PARCIAL", Kind::Marker, nullptr, "NECESSITA_DEVOLUCAO_PARCIAL",
         "Marcado para \"Liberar NF para Devolução Parcial\""},
    }};
    return rows;
}

} // namespace

ItemAction itemActionFor(const QString& tipoDivergencia, const QString& operacao) {
    for (const Row& row : actionTable()) {
        // Ç and Ã in one operation take two bytes each in UTF-8, so reading operacao as Latin-1
        // would never match that row; tipo is plain ASCII.
        if (tipoDivergencia != QLatin1String(row.tipo) || operacao != QString::fromUtf8(row.operacao))
            continue;
        ItemAction action;
        action.kind = row.kind;
        if (row.call)
            action.call = *row.call;
        // A null pointer becomes a null QString, so marker.isEmpty() tells putBackMarker there is
        // nothing to clear.
        action.marker = QString::fromUtf8(row.marker);
        action.historyLine = QString::fromUtf8(row.historyLine);
        return action;
    }
    return {};
}

} // namespace erp::details
