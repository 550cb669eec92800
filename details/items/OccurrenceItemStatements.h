#pragma once

#include "dataset/SqlText.h"

#include <QStringList>

namespace erp::details {

// The items of one occurrence with their divergence, kind, situation and chosen type. An item
// without a type (or whose type is gone) is still listed; one whose divergence is gone is not.
inline const QStringList& itensOcorrenciasSql() {
    static const QStringList lines{
        QStringLiteral("SELECT i.*,"),
        QStringLiteral("       d.descricao descricao_divergencia,"),
        QStringLiteral("       case i.tipo_divergencia when 'NO' then 'Nota Entrada x Ordem Compra'"),
        QStringLiteral("                               when 'NF' then 'Nota Entrada x Físico' end "
                       "descricao_tipo_divergencia,"),
        QStringLiteral(
            "       case i.situacao when 'P' then 'Pendente' when 'N' then 'Aguardando Aprovação'"),
        QStringLiteral("                       when 'A' then 'Aprovada' when 'R' then 'Reprovada' end "
                       "descricao_situacao,"),
        QStringLiteral("       o.descricao descricao_ocorrencia_Compras,"),
        QStringLiteral("       nvl(o.necessita_justificativa,0) necessita_justificativa,"),
        QStringLiteral("       nvl(o.necessita_aprovacao,0) necessita_aprovacao,"),
        QStringLiteral("       o.operacao"),
        QStringLiteral("  FROM veldo_mat.nota_entrada_ocorr_item i"),
        QStringLiteral("  JOIN veldo_mat.nota_entrada_divergencia d ON d.id_nota_entrada_divergencia = "
                       "i.id_nota_entrada_divergencia"),
        QStringLiteral("  LEFT JOIN veldo_mat.ocorrencias_compras o ON o.id_ocorrencias_compras = "
                       "i.id_ocorrencias_compras"),
        QStringLiteral(" WHERE i.id_nota_entrada_ocorrencia = :id_nota_entrada_ocorrencia"),
    };
    return lines;
}

// One occurrence item, read again after its row was written: the items' statement located by
// the item's key instead of the occurrence, so the type's description and flags come back too.
inline const QStringList& itemOcorrenciaFetchRowSql() {
    static const QStringList lines = [] {
        QStringList all = itensOcorrenciasSql();
        all.removeLast(); // the occurrence filter
        all.append(QStringLiteral(" WHERE i.id_nota_entrada_ocorr_item = :id_nota_entrada_ocorr_item"));
        return all;
    }();
    return lines;
}

// The active occurrence types of one divergence kind, as the search dialog lists them. The kind
// is the item's own stored text, written as a quoted literal so no quote in it ends the literal.
inline QString tiposOcorrenciaPesquisaSql(const QString& tipoDivergencia) {
    return QStringLiteral("SELECT t.descricao \"Descrição\", t.id_ocorrencias_compras \"Código\"\n"
                          "  FROM veldo_mat.ocorrencias_compras t\n"
                          " WHERE t.ativo = 1\n"
                          "   AND t.tipo_divergencia = ") +
           dataset::sqlTextLiteral(tipoDivergencia) + QStringLiteral("\n ORDER BY t.descricao");
}

// One active occurrence type of one divergence kind, by the code the user typed.
inline QStringList tipoOcorrenciaPorCodigoSql(const QString& tipoDivergencia) {
    return {QStringLiteral("SELECT t.descricao, t.id_ocorrencias_compras, t.necessita_justificativa,"),
            QStringLiteral("       t.necessita_aprovacao, t.operacao"),
            QStringLiteral("FROM veldo_mat.ocorrencias_compras t"),
            QStringLiteral("WHERE t.ativo = 1"),
            QStringLiteral("and t.id_ocorrencias_compras = :id_ocorrencias_compras"),
            QStringLiteral("AND t.tipo_divergencia = ") + dataset::sqlTextLiteral(tipoDivergencia)};
}

} // namespace erp::details
