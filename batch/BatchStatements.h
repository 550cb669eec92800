#pragma once

#include <QStringList>

namespace erp::batch {

// The most occurrences one statement names: Oracle takes at most 1,000 expressions in a list.
constexpr int kMaxOccurrencesPerStatement = 1000;

// The parameter that carries the `index`-th occurrence (from 0) of a list statement.
inline QString occurrenceParameter(int index) {
    return QStringLiteral("o%1").arg(index + 1);
}

// Every divergence item of `count` occurrences (parameters :o1 .. :oN), with what the dialog
// shows of its occurrence, invoice and supplier, the divergence's category (the kind of
// difference: O order, F physical reception, V fiscal values, P payment terms) and the type
// stored for it, if any. Items whose divergence row is gone are left out, as in the details.
// Grouped by supplier, then occurrence, then item, so that a supplier's items stand together.
inline QStringList itensOcorrenciasSql(int count) {
    QStringList names;
    for (int index = 0; index < count; ++index)
        names << QLatin1Char(':') + occurrenceParameter(index);
    return {
        QStringLiteral("SELECT no.id_nota_entrada_ocorrencia ID_NOTA_ENTRADA_OCORRENCIA,"),
        QStringLiteral("       i.id_nota_entrada_ocorr_item ID_NOTA_ENTRADA_OCORR_ITEM,"),
        QStringLiteral("       ne.nota_entrada DOCUMENTO,"),
        QStringLiteral("       ne.serie SERIE,"),
        QStringLiteral("       ne.codigo_fornecedor CODIGO_FORNECEDOR,"),
        QStringLiteral("       f.razao_social RAZAO_SOCIAL_FORNECEDOR,"),
        QStringLiteral("       d.descricao DESCRICAO_DIVERGENCIA,"),
        QStringLiteral("       d.tipo CATEGORIA_DIVERGENCIA,"),
        QStringLiteral("       i.tipo_divergencia TIPO_DIVERGENCIA,"),
        QStringLiteral("       case i.tipo_divergencia when 'NO' then 'Nota Entrada x Ordem Compra'"),
        QStringLiteral("                               when 'NF' then 'Nota Entrada x Físico' end "
                       "DESCRICAO_TIPO_DIVERGENCIA,"),
        QStringLiteral("       i.id_ocorrencias_compras ID_OCORRENCIAS_COMPRAS,"),
        QStringLiteral("       o.descricao DESCRICAO_OCORRENCIA_COMPRAS,"),
        QStringLiteral("       i.justificativa JUSTIFICATIVA,"),
        QStringLiteral("       nvl(o.necessita_justificativa,0) NECESSITA_JUSTIFICATIVA,"),
        QStringLiteral("       nvl(o.necessita_aprovacao,0) NECESSITA_APROVACAO,"),
        QStringLiteral("       o.operacao OPERACAO"),
        QStringLiteral("  FROM veldo_mat.nota_entrada_ocorrencia no"),
        QStringLiteral(
            "  JOIN veldo_mat.nota_entrada ne ON ne.sequencial_nota_entrada = no.sequencial_nota_entrada"),
        QStringLiteral("  LEFT JOIN veldo_mat.fornecedor f ON f.codigo_fornecedor = ne.codigo_fornecedor"),
        QStringLiteral("  JOIN veldo_mat.nota_entrada_ocorr_item i ON i.id_nota_entrada_ocorrencia = "
                       "no.id_nota_entrada_ocorrencia"),
        QStringLiteral("  JOIN veldo_mat.nota_entrada_divergencia d ON d.id_nota_entrada_divergencia = "
                       "i.id_nota_entrada_divergencia"),
        QStringLiteral("  LEFT JOIN veldo_mat.ocorrencias_compras o ON o.id_ocorrencias_compras = "
                       "i.id_ocorrencias_compras"),
        QStringLiteral(" WHERE no.id_nota_entrada_ocorrencia IN (") + names.join(QStringLiteral(", ")) +
            QLatin1Char(')'),
        QStringLiteral(" ORDER BY f.razao_social, ne.codigo_fornecedor, no.id_nota_entrada_ocorrencia, "
                       "i.id_nota_entrada_ocorr_item"),
    };
}

// What the team chose before: for each supplier, kind of divergence (the item's kind and the
// divergence's category) and occurrence type, how many items of resolved occurrences took that
// type and when the last of them was closed. Only types still offered for that kind count.
// The database keeps these counts as occurrences are resolved and undone (a few hundred rows),
// so the suggestions never walk the tens of thousands of items of the whole history.
inline QStringList historicoTiposSql() {
    return {
        QStringLiteral("SELECT h.codigo_fornecedor CODIGO_FORNECEDOR,"),
        QStringLiteral("       h.tipo_divergencia TIPO_DIVERGENCIA,"),
        QStringLiteral("       h.categoria CATEGORIA_DIVERGENCIA,"),
        QStringLiteral("       h.id_ocorrencias_compras ID_OCORRENCIAS_COMPRAS,"),
        QStringLiteral("       h.vezes VEZES,"),
        QStringLiteral("       h.ultima_escolha ULTIMA_ESCOLHA"),
        QStringLiteral("  FROM veldo_mat.historico_tipo_ocorrencia h"),
        QStringLiteral(
            "  JOIN veldo_mat.ocorrencias_compras o ON o.id_ocorrencias_compras = h.id_ocorrencias_compras"),
        QStringLiteral(" WHERE o.ativo = 1"),
        QStringLiteral("   AND o.tipo_divergencia = h.tipo_divergencia"),
        QStringLiteral("   AND h.vezes > 0"),
    };
}

} // namespace erp::batch
