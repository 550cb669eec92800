#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

namespace erp::dataset {
class Connection;
}

namespace erp::connection {

// The ERP's stored units as the product calls them. Procedures are called as an anonymous
// block of three lines: "begin", the call, "end;".

inline const QString kSetEmpresaSql = QStringLiteral("BEGIN VELDO.PKG_VELDO.SET_EMPRESA(:empresa); END;");

namespace calls {
inline const QString kGeraHistoricoAlteracoesOc = QStringLiteral(
    "VELDO_MAT.PKG_NOTA_ENTRADA_OCORR_ITEM.GERA_HISTORICO_ALTERACOES_OC(:ID_NOTA_ENTRADA_OCORRENCIA);");
inline const QString kExcluirItemFaltanteOc =
    QStringLiteral("VELDO_MAT.PKG_NOTA_ENTRADA_OCORR_ITEM.EXCLUIR_ITEM_FALTANTE_OC(:ANO_ORDEM_COMPRA, "
                   ":NUMERO_ORDEM_COMPRA, :ID_NOTA_ENTRADA_OCORRENCIA, :SEQUENCIAL_NOTA_ENTRADA);");
inline const QString kIncluirItemNaoSolicitadoOc =
    QStringLiteral("VELDO_MAT.PKG_NOTA_ENTRADA_OCORR_ITEM.INCLUIR_ITEM_NAO_SOLICITADO_OC(:ANO_ORDEM_COMPRA, "
                   ":NUMERO_ORDEM_COMPRA, :ID_NOTA_ENTRADA_OCORRENCIA, :SEQUENCIAL_NOTA_ENTRADA);");
inline const QString kCorrigirQuantidadeOc =
    QStringLiteral("VELDO_MAT.PKG_NOTA_ENTRADA_OCORR_ITEM.CORRIGIR_ITEM_OC(:ANO_ORDEM_COMPRA, :NUMERO_ORDEM_COMPRA, "
                   "'QUANTIDADE', :ID_NOTA_ENTRADA_OCORRENCIA);");
inline const QString kCorrigirValorOc =
    QStringLiteral("VELDO_MAT.PKG_NOTA_ENTRADA_OCORR_ITEM.CORRIGIR_ITEM_OC(:ANO_ORDEM_COMPRA, :NUMERO_ORDEM_COMPRA, "
                   "'VALOR', :ID_NOTA_ENTRADA_OCORRENCIA);");
inline const QString kAlterarPrazoPagamentoOc =
    QStringLiteral("VELDO_MAT.PKG_NOTA_ENTRADA_OCORR_ITEM.ALTERAR_PRAZO_PAGAMENTO_OC(:ANO_ORDEM_COMPRA, "
                   ":NUMERO_ORDEM_COMPRA, :SEQUENCIAL_NOTA_ENTRADA, :PREVISAO_ENTREGA);");
inline const QString kInsereItemOcorrenciaLog =
    QStringLiteral("VELDO_MAT.PKG_NOTA_ENTRADA_OCORR_ITEM.INSERE_ITEM_OCORRENCIA_LOG(:SEQUENCIAL_NOTA_ENTRADA, "
                   ":ID_NOTA_ENTRADA_OCORRENCIA, :TEXTO);");
inline const QString kDesfazerAlteracoesOc = QStringLiteral(
    "VELDO_MAT.PKG_NOTA_ENTRADA_OCORR_ITEM.DESFAZER_ALTERACOES_OC(:ID_NOTA_ENTRADA_OCORRENCIA);");
} // namespace calls

// The three-line block that runs one of the calls above.
inline QStringList procedureBlock(const QString& call) {
    return {QStringLiteral("begin"), call, QStringLiteral("end;")};
}

// A parameter of a call: its name and value. Numbers are bound as floating-point values,
// date-times as date-times, texts as texts.
using CallArgument = std::pair<QString, QVariant>;

// Runs one procedure call as the three-line block on a new query of `connection`; the
// query is released on every path. Errors of the database propagate.
void callProcedure(dataset::Connection& connection, const QString& call, const std::vector<CallArgument>& arguments);

} // namespace erp::connection
