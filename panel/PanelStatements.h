#pragma once

#include <QStringList>

namespace erp::panel {

// The panel's statements share their parameters: the company (:codigo_empresa) and the
// period as a half-open range of date-times (:data_inicial included, :data_final, the day
// after the period's last day, excluded). An occurrence belongs to the period it was
// recorded in; a resolution to the period it was closed in. An occurrence is resolved once
// the resolve closed it: awaiting approval ("A") or resolved ("R"), with its closing date.

inline QStringList occurrencesOfPeriodLines() {
    return {
        QStringLiteral("  FROM VELDO_MAT.nota_entrada_ocorrencia no"),
        QStringLiteral(
            "  JOIN VELDO_MAT.nota_entrada ne ON ne.sequencial_nota_entrada = no.sequencial_nota_entrada"),
        QStringLiteral(" WHERE ne.codigo_empresa = :codigo_empresa"),
        QStringLiteral("   AND no.data_registro >= :data_inicial"),
        QStringLiteral("   AND no.data_registro < :data_final"),
    };
}

// One row per supplier of the invoices, the one with most occurrences first. The money is
// the invoice total minus the order total; an occurrence without an order adds nothing to
// it.
inline const QStringList& fornecedoresSql() {
    static const QStringList lines = [] {
        QStringList all{
            QStringLiteral("SELECT ne.codigo_fornecedor CODIGO_FORNECEDOR,"),
            QStringLiteral("       f.razao_social RAZAO_SOCIAL,"),
            QStringLiteral("       count(*) OCORRENCIAS,"),
            QStringLiteral("       sum(ne.valor_total - oc.valor_total) DIFERENCA_VALOR"),
        };
        QStringList from = occurrencesOfPeriodLines();
        from.insert(
            2, QStringLiteral(
                   "  LEFT JOIN VELDO_MAT.ordem_compra oc ON oc.ano_ordem_compra = no.ano_ordem_compra"));
        from.insert(
            3,
            QStringLiteral(
                "                                     AND oc.numero_ordem_compra = no.numero_ordem_compra"));
        from.insert(4,
                    QStringLiteral(
                        "  LEFT JOIN VELDO_MAT.fornecedor f ON f.codigo_fornecedor = ne.codigo_fornecedor"));
        all << from;
        all << QStringLiteral(" GROUP BY ne.codigo_fornecedor, f.razao_social")
            << QStringLiteral(" ORDER BY OCORRENCIAS DESC, ne.codigo_fornecedor");
        return all;
    }();
    return lines;
}

// The divergence items of each supplier's occurrences, in all and per kind. Counted apart
// from the occurrences, which a join with their items would repeat.
inline const QStringList& itensSql() {
    static const QStringList lines = [] {
        QStringList all{
            QStringLiteral("SELECT ne.codigo_fornecedor CODIGO_FORNECEDOR,"),
            QStringLiteral("       count(*) ITENS,"),
            QStringLiteral("       count(case when i.tipo_divergencia = 'NO' then 1 end) ITENS_NO,"),
            QStringLiteral("       count(case when i.tipo_divergencia = 'NF' then 1 end) ITENS_NF"),
        };
        QStringList from = occurrencesOfPeriodLines();
        from.insert(2, QStringLiteral("  JOIN VELDO_MAT.nota_entrada_ocorr_item i"));
        from.insert(3, QStringLiteral("    ON i.id_nota_entrada_ocorrencia = no.id_nota_entrada_ocorrencia"));
        all << from;
        all << QStringLiteral(" GROUP BY ne.codigo_fornecedor");
        return all;
    }();
    return lines;
}

// The resolved occurrences of the period, each with its invoice's entry and its closing: the
// panel averages the days between them per supplier (fractions of a day included).
inline const QStringList& resolucoesSql() {
    static const QStringList lines = [] {
        QStringList all{
            QStringLiteral("SELECT ne.codigo_fornecedor CODIGO_FORNECEDOR,"),
            QStringLiteral("       ne.data_entrada DATA_ENTRADA,"),
            QStringLiteral("       no.data_fechamento DATA_FECHAMENTO"),
        };
        all << occurrencesOfPeriodLines();
        all << QStringLiteral("   AND no.situacao in ('A', 'R')");
        return all;
    }();
    return lines;
}

// How often each occurrence type classified the items of each supplier's resolved
// occurrences: per supplier, the most used first (ties to the lowest type).
inline const QStringList& tiposResolucaoSql() {
    static const QStringList lines = [] {
        QStringList all{
            QStringLiteral("SELECT ne.codigo_fornecedor CODIGO_FORNECEDOR,"),
            QStringLiteral("       i.id_ocorrencias_compras ID_OCORRENCIAS_COMPRAS,"),
            QStringLiteral("       t.descricao DESCRICAO,"),
            QStringLiteral("       count(*) VEZES"),
        };
        QStringList from = occurrencesOfPeriodLines();
        from.insert(2, QStringLiteral("  JOIN VELDO_MAT.nota_entrada_ocorr_item i"));
        from.insert(3, QStringLiteral("    ON i.id_nota_entrada_ocorrencia = no.id_nota_entrada_ocorrencia"));
        from.insert(4, QStringLiteral("  JOIN VELDO_MAT.ocorrencias_compras t ON t.id_ocorrencias_compras = "
                                      "i.id_ocorrencias_compras"));
        all << from;
        all << QStringLiteral("   AND no.situacao in ('A', 'R')")
            << QStringLiteral(" GROUP BY ne.codigo_fornecedor, i.id_ocorrencias_compras, t.descricao")
            << QStringLiteral(" ORDER BY ne.codigo_fornecedor, VEZES DESC, i.id_ocorrencias_compras");
        return all;
    }();
    return lines;
}

// Per month ("YYYY-MM"), the occurrences recorded (ABERTAS) and, in rows of their own, the
// occurrences closed (RESOLVIDAS) in the period; months with neither are absent.
inline const QStringList& mesesSql() {
    static const QStringList lines{
        QStringLiteral("SELECT to_char(no.data_registro, 'YYYY-MM') MES, count(*) ABERTAS, 0 RESOLVIDAS"),
        QStringLiteral("  FROM VELDO_MAT.nota_entrada_ocorrencia no"),
        QStringLiteral(
            "  JOIN VELDO_MAT.nota_entrada ne ON ne.sequencial_nota_entrada = no.sequencial_nota_entrada"),
        QStringLiteral(" WHERE ne.codigo_empresa = :codigo_empresa"),
        QStringLiteral("   AND no.data_registro >= :data_inicial"),
        QStringLiteral("   AND no.data_registro < :data_final"),
        QStringLiteral(" GROUP BY to_char(no.data_registro, 'YYYY-MM')"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT to_char(no.data_fechamento, 'YYYY-MM') MES, 0 ABERTAS, count(*) RESOLVIDAS"),
        QStringLiteral("  FROM VELDO_MAT.nota_entrada_ocorrencia no"),
        QStringLiteral(
            "  JOIN VELDO_MAT.nota_entrada ne ON ne.sequencial_nota_entrada = no.sequencial_nota_entrada"),
        QStringLiteral(" WHERE ne.codigo_empresa = :codigo_empresa"),
        QStringLiteral("   AND no.situacao in ('A', 'R')"),
        QStringLiteral("   AND no.data_fechamento >= :data_inicial"),
        QStringLiteral("   AND no.data_fechamento < :data_final"),
        QStringLiteral(" GROUP BY to_char(no.data_fechamento, 'YYYY-MM')"),
    };
    return lines;
}

} // namespace erp::panel
