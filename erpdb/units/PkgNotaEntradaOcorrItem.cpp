// Package VELDO_MAT.PKG_NOTA_ENTRADA_OCORR_ITEM: the payment-term texts of the occurrence
// screens and the procedures that resolve an occurrence on its purchase order, log its
// history and undo its changes.

#include "erpdb/units/OrderChangeLog.h"
#include "erpdb/units/OrderChanges.h"
#include "erpdb/units/OrderReview.h"
#include "erpdb/units/Packages.h"
#include "erpdb/units/PaymentTerms.h"
#include "erpdb/units/ResolutionTracker.h"

namespace erp::erpdb::units {

namespace {

// Runs a procedure's work all-or-nothing inside the caller's transaction.
template <typename Work> Result procedure(CallContext& call, Work&& work) {
    Savepoint savepoint(call.db);
    work();
    savepoint.release();
    return Result::null();
}

OrderKey orderArgument(const Arguments& args, int yearAt, int numberAt) {
    return {args.requiredNumber(yearAt, "ano da ordem de compra"),
            args.requiredNumber(numberAt, "número da ordem de compra")};
}

Result retornaCondicaoPagtoTitulo(CallContext& call, const Arguments& args) {
    const auto invoice = args.number(0, "sequencial da nota de entrada");
    if (!invoice)
        return Result::null();
    return Result::of(
        termsText(invoiceTerms(call.db, *invoice, args.date(call.db, 1, "previsão de entrega"))));
}

Result retornaCondicaoPagtoOc(CallContext& call, const Arguments& args) {
    const auto condition = args.number(0, "condição de pagamento");
    if (!condition)
        return Result::null();
    return Result::of(termsText(purchaseConditionTerms(call.db, *condition)));
}

Result geraHistoricoAlteracoesOc(CallContext& call, const Arguments& args) {
    const double occurrence = args.requiredNumber(0, "ocorrência");
    return procedure(call, [&] {
        noteOccurrenceInWork(call, occurrence);
        reviewOrderBeforeChanges(call, occurrence);
    });
}

Result excluirItemFaltanteOc(CallContext& call, const Arguments& args) {
    const OrderKey order = orderArgument(args, 0, 1);
    const double occurrence = args.requiredNumber(2, "ocorrência");
    const double invoice = args.requiredNumber(3, "sequencial da nota de entrada");
    return procedure(call, [&] {
        noteOccurrenceInWork(call, occurrence);
        removeItemsMissingFromInvoice(call, order, occurrence, invoice);
    });
}

Result incluirItemNaoSolicitadoOc(CallContext& call, const Arguments& args) {
    const OrderKey order = orderArgument(args, 0, 1);
    const double occurrence = args.requiredNumber(2, "ocorrência");
    const double invoice = args.requiredNumber(3, "sequencial da nota de entrada");
    return procedure(call, [&] {
        noteOccurrenceInWork(call, occurrence);
        addItemsOnlyInvoiced(call, order, occurrence, invoice);
    });
}

Result corrigirItemOc(CallContext& call, const Arguments& args) {
    const OrderKey order = orderArgument(args, 0, 1);
    const QString kind = args.text(2).value_or(QString()).trimmed().toUpper();
    Correction correction;
    if (kind == QLatin1String("QUANTIDADE"))
        correction = Correction::Quantity;
    else if (kind == QLatin1String("VALOR"))
        correction = Correction::UnitPrice;
    else
        raise(kBadArgument, QStringLiteral("Tipo de correção inválido: \"%1\"; use QUANTIDADE ou VALOR.")
                                .arg(args.text(2).value_or(QString())));
    const double occurrence = args.requiredNumber(3, "ocorrência");
    return procedure(call, [&] {
        noteOccurrenceInWork(call, occurrence);
        correctItems(call, order, correction, occurrence);
    });
}

Result alterarPrazoPagamentoOc(CallContext& call, const Arguments& args) {
    const OrderKey order = orderArgument(args, 0, 1);
    const double invoice = args.requiredNumber(2, "sequencial da nota de entrada");
    return procedure(call, [&] { changePaymentTerms(call, order, invoice, args.raw(3)); });
}

Result insereItemOcorrenciaLog(CallContext& call, const Arguments& args) {
    const double invoice = args.requiredNumber(0, "sequencial da nota de entrada");
    const double occurrence = args.requiredNumber(1, "ocorrência");
    const auto text = args.text(2);
    if (!text || text->trimmed().isEmpty())
        raise(kBadArgument, QStringLiteral("Texto do histórico não informado."));
    return procedure(call, [&] {
        requireOccurrenceOfInvoice(requireOccurrence(call.db, occurrence), invoice);
        noteOccurrenceInWork(call, occurrence);
        writeOccurrenceLog(call, invoice, occurrence, *text);
    });
}

Result desfazerAlteracoesOc(CallContext& call, const Arguments& args) {
    const double occurrenceId = args.requiredNumber(0, "ocorrência");
    return procedure(call, [&] {
        const Occurrence occurrence = requireOccurrence(call.db, occurrenceId);
        noteOccurrenceInWork(call, occurrenceId);
        const std::optional<OrderKey> order = undoOrderChanges(call, occurrenceId);
        if (!order)
            return; // the occurrence's resolution never began on its order
        writeOrderHistory(call, *order, occurrenceId,
                          QStringLiteral("Alterações da ocorrência %1 na Ordem de Compra %2 desfeitas.")
                              .arg(numberText(occurrenceId), order->label()));
        writeOccurrenceLog(
            call, occurrence.invoice, occurrenceId,
            QStringLiteral("Desfeitas as alterações da Ordem de Compra %1.").arg(order->label()));
    });
}

QStringList names(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* n : list)
        out << QString::fromUtf8(n);
    return out;
}

UnitDefinition unit(const char* name, UnitKind kind, std::initializer_list<const char*> arguments,
                    ScalarBody body) {
    return {{QStringLiteral("VELDO_MAT.PKG_NOTA_ENTRADA_OCORR_ITEM.") + QString::fromUtf8(name), kind,
             names(arguments)},
            body};
}

} // namespace

std::vector<UnitDefinition> pkgNotaEntradaOcorrItemUnits() {
    using K = UnitKind;
    return {
        unit("RETORNA_CONDICAO_PAGTO_TITULO", K::Function, {"SEQUENCIAL_NOTA_ENTRADA", "PREVISAO_ENTREGA"},
             retornaCondicaoPagtoTitulo),
        unit("RETORNA_CONDICAO_PAGTO_OC", K::Function, {"ID_CONDICAO_PAGAMENTO_COMPRA"},
             retornaCondicaoPagtoOc),
        unit("GERA_HISTORICO_ALTERACOES_OC", K::Procedure, {"ID_NOTA_ENTRADA_OCORRENCIA"},
             geraHistoricoAlteracoesOc),
        unit("EXCLUIR_ITEM_FALTANTE_OC", K::Procedure,
             {"ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA", "ID_NOTA_ENTRADA_OCORRENCIA",
              "SEQUENCIAL_NOTA_ENTRADA"},
             excluirItemFaltanteOc),
        unit("INCLUIR_ITEM_NAO_SOLICITADO_OC", K::Procedure,
             {"ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA", "ID_NOTA_ENTRADA_OCORRENCIA",
              "SEQUENCIAL_NOTA_ENTRADA"},
             incluirItemNaoSolicitadoOc),
        unit("CORRIGIR_ITEM_OC", K::Procedure,
             {"ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA", "TIPO_CORRECAO", "ID_NOTA_ENTRADA_OCORRENCIA"},
             corrigirItemOc),
        unit("ALTERAR_PRAZO_PAGAMENTO_OC", K::Procedure,
             {"ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA", "SEQUENCIAL_NOTA_ENTRADA", "PREVISAO_ENTREGA"},
             alterarPrazoPagamentoOc),
        unit("INSERE_ITEM_OCORRENCIA_LOG", K::Procedure,
             {"SEQUENCIAL_NOTA_ENTRADA", "ID_NOTA_ENTRADA_OCORRENCIA", "TEXTO"}, insereItemOcorrenciaLog),
        unit("DESFAZER_ALTERACOES_OC", K::Procedure, {"ID_NOTA_ENTRADA_OCORRENCIA"}, desfazerAlteracoesOc),
    };
}

} // namespace erp::erpdb::units
