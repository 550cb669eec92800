#pragma once

#include "details/form/DetailsStatements.h"
#include "search/SearchSql.h"

#include <QStringList>

namespace erp::details {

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
           search::sqlTextLiteral(tipoDivergencia) + QStringLiteral("\n ORDER BY t.descricao");
}

// One active occurrence type of one divergence kind, by the code the user typed.
inline QStringList tipoOcorrenciaPorCodigoSql(const QString& tipoDivergencia) {
    return {QStringLiteral("SELECT t.descricao, t.id_ocorrencias_compras, t.necessita_justificativa,"),
            QStringLiteral("       t.necessita_aprovacao, t.operacao"),
            QStringLiteral("FROM veldo_mat.ocorrencias_compras t"),
            QStringLiteral("WHERE t.ativo = 1"),
            QStringLiteral("and t.id_ocorrencias_compras = :id_ocorrencias_compras"),
            QStringLiteral("AND t.tipo_divergencia = ") + search::sqlTextLiteral(tipoDivergencia)};
}

} // namespace erp::details
