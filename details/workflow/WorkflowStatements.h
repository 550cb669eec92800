#pragma once

#include <QStringList>

namespace erp::details {

// The invoice released as analysed after a resolve in which no item awaits approval.
inline const QStringList& notaAnalisadaSql() {
    static const QStringList lines{
        QStringLiteral("update veldo_mat.nota_entrada set situacao = 'L'"),
        QStringLiteral("where sequencial_nota_Entrada = :sequencial_nota_Entrada"),
    };
    return lines;
}

// The invoice back to awaiting analysis after an undo.
inline const QStringList& notaAguardandoAnaliseSql() {
    static const QStringList lines{
        QStringLiteral("update veldo_mat.nota_entrada set situacao = 'O'"),
        QStringLiteral("where sequencial_nota_Entrada = :sequencial_nota_Entrada"),
    };
    return lines;
}

// Every invoice item delivered against the order (over all of the order's invoices) beside the
// order's item of the same material: a delivery is partial where the order asked for more.
inline const QStringList& entregaParcialSql() {
    static const QStringList lines{
        QStringLiteral("select i.quantidade quantidade_ne, ic.quantidade quantidade_oc"),
        QStringLiteral("from veldo_mat.ordem_compra_entregue e,"),
        QStringLiteral("veldo_mat.item_entrada          i,"),
        QStringLiteral("veldo_mat.item_compra           ic"),
        QStringLiteral("where ic.codigo_material        = i.codigo_material"),
        QStringLiteral("and ic.numero_ordem_compra    = e.numero_ordem_compra"),
        QStringLiteral("and ic.ano_ordem_compra       = e.ano_ordem_compra"),
        QStringLiteral("and i.sequencial_nota_entrada = e.sequencial_nota_entrada"),
        QStringLiteral("and e.ano_ordem_compra        = :ano_ordem_compra"),
        QStringLiteral("and e.numero_ordem_compra     = :numero_ordem_compra"),
    };
    return lines;
}

// The stored situations of an occurrence and of its invoice, read inside the run's transaction
// to tell whether someone else resolved or undid the occurrence since the form loaded it.
inline const QStringList& situacaoOcorrenciaSql() {
    static const QStringList lines{
        QStringLiteral("select o.situacao, n.situacao situacao_ne"),
        QStringLiteral("  from veldo_mat.nota_entrada_ocorrencia o"),
        QStringLiteral(
            "  join veldo_mat.nota_entrada n on n.sequencial_nota_entrada = o.sequencial_nota_entrada"),
        QStringLiteral(" where o.id_nota_entrada_ocorrencia = :id_nota_entrada_ocorrencia"),
    };
    return lines;
}

} // namespace erp::details
