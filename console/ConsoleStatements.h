#pragma once

#include <QStringList>

namespace erp::console {

// The companies the connected user may work with and that have sales parameters, each shown
// as "(NN) Name" (Oracle's TO_CHAR leaves a blank for the sign: "( 01) ..."), ordered by that text.
inline const QStringList& empresaSql() {
    static const QStringList lines{
        QStringLiteral("SELECT * FROM ("),
        QStringLiteral("  SELECT e.codigo_empresa CODIGO_EMPRESA,"),
        QStringLiteral("         '(' || to_char(e.codigo_empresa,'09') || ') ' || e.razao_social RAZAO_SOCIAL"),
        QStringLiteral("    FROM VELDO_FIS.empresa e, VELDO_VEN.parametros p"),
        QStringLiteral("   WHERE e.codigo_empresa in (SELECT codigo_empresa FROM VELDO.empresas_permitidas)"),
        QStringLiteral("     AND e.codigo_empresa = p.codigo_empresa"),
        QStringLiteral(")"),
        QStringLiteral("ORDER BY RAZAO_SOCIAL"),
    };
    return lines;
}

// The joins and filters of the occurrence list: one row per occurrence. The supplier
// condition on the quotation stays in the WHERE clause, as it filters the joined rows: only
// the quotation of the invoice's supplier, or none. An order approved at several levels
// joins its latest approval only (highest level, then latest date, then latest row), and the
// tax authority's document-access rows, which give the list no column, are not joined at all:
// either would repeat the occurrence, and the details and the write-back by key would then
// work on an arbitrary copy.
inline QStringList mainTableFromLines() {
    return {
        QStringLiteral("  FROM VELDO_MAT.nota_entrada_ocorrencia no"),
        QStringLiteral("  JOIN VELDO_MAT.nota_entrada ne ON ne.sequencial_nota_entrada = no.sequencial_nota_entrada"),
        QStringLiteral("  JOIN VELDO_MAT.ordem_compra oc ON oc.ano_ordem_compra = no.ano_ordem_compra"),
        QStringLiteral("                                AND oc.numero_ordem_compra = no.numero_ordem_compra"),
        QStringLiteral("  JOIN VELDO_MAT.categoria_nota_entrada t ON t.sequencial_categoria_entrada = ne.sequencial_categoria_entrada"),
        QStringLiteral("  LEFT JOIN VELDO_FIS.modelo_documento_efd md ON md.id_modelo_documento_efd = ne.id_modelo_documento_efd"),
        QStringLiteral("  LEFT JOIN VELDO_FIS.modelo_documento_efd mdc ON mdc.id_modelo_documento_efd = t.id_modelo_documento_efd"),
        QStringLiteral("  LEFT JOIN VELDO_MAT.fornecedor f ON f.codigo_fornecedor = ne.codigo_fornecedor"),
        QStringLiteral("  LEFT JOIN VELDO_MAT.fornecedor fo ON fo.codigo_fornecedor = oc.codigo_fornecedor"),
        QStringLiteral("  LEFT JOIN VELDO_MAT.cotacao_compra c ON c.ano_processo = oc.ano_processo"),
        QStringLiteral("                                      AND c.numero_processo = oc.numero_processo"),
        QStringLiteral("  LEFT JOIN VELDO_MAT.cotacao_compra_fornecedor cf ON cf.id_cotacao_compra = c.id_cotacao_compra"),
        QStringLiteral("  LEFT JOIN VELDO_MAT.condicao_pagamento_compra cp_oc"),
        QStringLiteral("         ON cp_oc.id_condicao_pagamento_compra = cf.id_condicao_pagamento_compra"),
        QStringLiteral("  LEFT JOIN VELDO_MAT.aprovacao_ordem_compra ac ON ac.ano_ordem_compra = oc.ano_ordem_compra"),
        QStringLiteral("                                             AND ac.numero_ordem_compra = oc.numero_ordem_compra"),
        QStringLiteral("         AND NOT EXISTS (SELECT 1 FROM VELDO_MAT.aprovacao_ordem_compra later"),
        QStringLiteral("                          WHERE later.ano_ordem_compra = ac.ano_ordem_compra"),
        QStringLiteral("                            AND later.numero_ordem_compra = ac.numero_ordem_compra"),
        QStringLiteral("                            AND (nvl(later.nivel, 0) > nvl(ac.nivel, 0)"),
        QStringLiteral("                                 OR (nvl(later.nivel, 0) = nvl(ac.nivel, 0) AND later.data > ac.data)"),
        QStringLiteral("                                 OR (nvl(later.nivel, 0) = nvl(ac.nivel, 0) AND later.data = ac.data"),
        QStringLiteral("                                     AND later.id_aprovacao_ordem_compra > ac.id_aprovacao_ordem_compra)))"),
        QStringLiteral(" WHERE nvl(cf.codigo_fornecedor, ne.codigo_fornecedor) = ne.codigo_fornecedor"),
    };
}

inline QStringList mainTableSelectLines() {
    return {
        QStringLiteral("SELECT no.*,"),
        QStringLiteral("       case no.situacao when 'P' then 'Pendente' when 'A' then 'Aguardando Aprovação'"),
        QStringLiteral("                        when 'R' then 'Resolvida' end DESCRICAO_SITUACAO,"),
        QStringLiteral("       nvl(md.codigo, mdc.codigo) CODIGO_MODELO_DOCUMENTO,"),
        QStringLiteral("       ne.especie ESPECIE,"),
        QStringLiteral("       ne.serie SERIE,"),
        QStringLiteral("       ne.NOTA_ENTRADA DOCUMENTO,"),
        QStringLiteral("       ne.data_emissao DATA_EMISSAO,"),
        QStringLiteral("       ne.data_entrada DATA_ENTRADA,"),
        QStringLiteral("       ne.codigo_fornecedor CODIGO_FORNECEDOR,"),
        QStringLiteral("       f.razao_social RAZAO_SOCIAL_FORNECEDOR,"),
        QStringLiteral("       ne.codigo_fornecedor || '   ' || f.razao_social DESCRICAO_FORNECEDOR,"),
        QStringLiteral("       ne.valor_total VALOR_TOTAL,"),
        QStringLiteral("       ne.usuario_criacao USUARIO_CRIACAO,"),
        QStringLiteral("       trunc(ne.data_criacao) DATA_CRIACAO,"),
        QStringLiteral("       ne.codigo_empresa CODIGO_EMPRESA,"),
        QStringLiteral("       DECODE(NE.DATA_BAIXA_DIVERGENCIA, NULL, DECODE(NE.SITUACAO, 'A', 'ABERTA', 'C', 'CANCELADA',"),
        QStringLiteral("              'R', 'DENEGADA', 'D', 'DIVERGÊNCIAS', 'V', 'ADVERTÊNCIAS', 'O', 'AG. ANÁLISE',"),
        QStringLiteral("              'L', 'ANALISADO', 'FECHADA'), 'FECHADA') DESCRICAO_SITUACAO_NE,"),
        QStringLiteral("       (select VELDO_MAT.Pkg_Nota_Entrada_Ocorr_Item.RETORNA_CONDICAO_PAGTO_TITULO("),
        QStringLiteral("               ne.sequencial_nota_entrada, oc.previsao_entrega) from dual) DESCRICAO_CONDICAO_PAGAMENTO,"),
        QStringLiteral("       ne.justificativa_baixa_divergen JUSTIFICATIVA_BAIXA_DIVERGEN,"),
        QStringLiteral("       ne.data_baixa_divergencia DATA_BAIXA_DIVERGENCIA,"),
        QStringLiteral("       ne.usuario_baixa_divergencia USUARIO_BAIXA_DIVERGENCIA,"),
        QStringLiteral("       ne.Sequencial_Categoria_Entrada SEQUENCIAL_CATEGORIA_ENTRADA,"),
        QStringLiteral("       ne.Sequencial_Condicao_Pagamento SEQUENCIAL_CONDICAO_PAGAMENTO,"),
        QStringLiteral("       ne.situacao SITUACAO_NE,"),
        QStringLiteral("       oc.data_emissao DATA_EMISSAO_OC,"),
        QStringLiteral("       oc.data_faturamento DATA_FATURAMENTO_OC,"),
        QStringLiteral("       oc.previsao_entrega PREVISAO_ENTREGA,"),
        QStringLiteral("       oc.codigo_empresa CODIGO_EMPRESA_OC,"),
        QStringLiteral("       oc.ano_ordem_compra || '/' || oc.numero_ordem_compra ANO_NUMERO_OC,"),
        QStringLiteral("       oc.codigo_fornecedor codigo_fornecedor_oc,"),
        QStringLiteral("       fo.razao_social razao_social_fornecedor_oc,"),
        QStringLiteral("       oc.codigo_fornecedor || '   ' || fo.razao_social DESCRICAO_FORNECEDOR_OC,"),
        QStringLiteral("       oc.valor_total VALOR_TOTAL_OC,"),
        QStringLiteral("       trunc(oc.data_criacao) DATA_CRIACAO_OC,"),
        QStringLiteral("       oc.usuario_criacao USUARIO_CRIACAO_OC,"),
        QStringLiteral("       ac.nome_usuario USUARIO_APROVADO_OC,"),
        QStringLiteral("       trunc(ac.data) DATA_APROVADO_OC,"),
        QStringLiteral("       oc.usuario_baixa usuario_baixa_oc,"),
        QStringLiteral("       oc.DATA_BAIXA DATA_BAIXA_OC,"),
        QStringLiteral("       (select VELDO_MAT.Pkg_Nota_Entrada_Ocorr_Item.RETORNA_CONDICAO_PAGTO_OC("),
        QStringLiteral("               cp_oc.Id_Condicao_Pagamento_Compra) from dual) PRAZO_PAGAMENTO_OC,"),
        QStringLiteral("       (select cfo.usuario_fechamento from VELDO_MAT.conferencia_fisica_oc cfo"),
        QStringLiteral("         where cfo.id_conferencia_fisica_oc = (select max(x.id_conferencia_fisica_oc)"),
        QStringLiteral("                                                 from VELDO_MAT.conferencia_fisica_oc x"),
        QStringLiteral("                                                where x.sequencial_nota_entrada = ne.sequencial_nota_entrada))"),
        QStringLiteral("         USUARIO_RECEPCAO_FISICA_NE,"),
        QStringLiteral("       (select cfo.data_fechamento from VELDO_MAT.conferencia_fisica_oc cfo"),
        QStringLiteral("         where cfo.id_conferencia_fisica_oc = (select max(x.id_conferencia_fisica_oc)"),
        QStringLiteral("                                                 from VELDO_MAT.conferencia_fisica_oc x"),
        QStringLiteral("                                                where x.sequencial_nota_entrada = ne.sequencial_nota_entrada))"),
        QStringLiteral("         DATA_RECEPCAO_FISICA_NE"),
    };
}

// The occurrence list of one company and situation: pending and awaiting-approval
// occurrences only while their invoice awaits analysis ("O"), resolved ones whatever it is.
inline const QStringList& mainTableSql() {
    static const QStringList lines = [] {
        QStringList all = mainTableSelectLines() + mainTableFromLines();
        all << QStringLiteral("   AND ne.codigo_empresa = :codigo_empresa")
            << QStringLiteral("   AND no.situacao = :situacao")
            << QStringLiteral("   AND ((:situacao in ('P','A') and ne.situacao = 'O') or (:situacao = 'R'))")
            << QStringLiteral(" ORDER BY no.id_nota_entrada_ocorrencia");
        return all;
    }();
    return lines;
}

// One occurrence row by its key, whatever its situation now: how the console re-reads the
// focused row (a resolved occurrence still reads back while the list shows pending ones).
inline const QStringList& mainTableFetchRowSql() {
    static const QStringList lines = [] {
        QStringList all = mainTableSelectLines() + mainTableFromLines();
        all << QStringLiteral("   AND no.id_nota_entrada_ocorrencia = :ID_NOTA_ENTRADA_OCORRENCIA");
        return all;
    }();
    return lines;
}

} // namespace erp::console
