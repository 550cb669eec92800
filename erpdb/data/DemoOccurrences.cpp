#include "erpdb/data/DemoData.h"
#include "erpdb/data/DemoParts.h"

namespace erp::erpdb::demo {

namespace {

using raw::Inserter;

void divergences(sqlite3* db) {
    Inserter divergence(db, "VELDO_MAT.NOTA_ENTRADA_DIVERGENCIA",
                        {"ID_NOTA_ENTRADA_DIVERGENCIA", "SEQUENCIAL_NOTA_ENTRADA", "TIPO", "CODIGO_MATERIAL", "DESCRICAO", "VALOR_A", "VALOR_B", "USUARIO_CRIACAO", "DATA_CRIACAO"});
    // TIPO O: against the purchase order; F: against the physical reception; V: fiscal
    // values; P: payment terms.
    divergence.row({1, 1001, "O", 1002, "Quantidade faturada menor que a quantidade da ordem de compra - 1002 TAMPA ROSQUEÁVEL 28MM BRANCA", "48.000,000", "50.000,000", "ROBERTO.SILVA", "2026-11-20 10:15:00"});
    divergence.row({2, 1002, "O", 1003, "Valor unitário da nota maior que o da ordem de compra - 1003 AÇÚCAR CRISTAL TIPO 1", "3,9200", "3,8500", "ROBERTO.SILVA", "2026-11-24 08:35:00"});
    divergence.row({3, 1002, "F", 1003, "Peso recebido menor que o peso faturado - 1003 AÇÚCAR CRISTAL TIPO 1", "12.000,000", "11.940,000", "ROBERTO.SILVA", "2026-11-24 14:40:00"});
    divergence.row({4, 1003, "O", 1011, "Unidade de medida da nota (GL) diferente da ordem de compra (LT) - 1011 COALHO LÍQUIDO BOVINO", "GL", "LT", "ROBERTO.SILVA", "2026-11-26 09:05:00"});
    divergence.row({5, 1004, "O", 1005, "Quantidade faturada menor que a quantidade da ordem de compra - 1005 CAIXA DE PAPELÃO ONDULADO 12X1L", "2.000,000", "4.000,000", "ROBERTO.SILVA", "2026-11-05 13:25:00"});
    divergence.row({6, 1005, "O", 1005, "Valor unitário da nota maior que o da ordem de compra - 1005 CAIXA DE PAPELÃO ONDULADO 12X1L", "2,4100", "2,3500", "ROBERTO.SILVA", "2026-12-01 09:50:00"});
    divergence.row({7, 1005, "V", 1005, "Frete destacado na nota sem previsão na ordem de compra - 1005 CAIXA DE PAPELÃO ONDULADO 12X1L", "150,00", "0,00", "ROBERTO.SILVA", "2026-12-01 09:50:00"});
    divergence.row({8, 1006, "P", nullptr, "Prazo de pagamento da nota (28 DDL) diferente do prazo da ordem de compra (30/60 DDL)", "28 DDL", "30/60 DDL", "JULIANA.COSTA", "2026-12-02 14:15:00"});
    divergence.row({9, 1006, "O", 1006, "Material faturado não consta na ordem de compra - 1006 FILME STRETCH 500MM X 25 MICRAS", "10,000", "0,000", "JULIANA.COSTA", "2026-12-02 14:15:00"});
    divergence.row({10, 1006, "O", 1008, "Material da ordem de compra não faturado - 1008 LUVA NITRÍLICA AZUL TAMANHO M", "0,000", "10,000", "JULIANA.COSTA", "2026-12-02 14:15:00"});
    divergence.row({11, 1006, "V", 1009, "Valor do ICMS ST da nota diferente da ordem de compra - 1009 ÓLEO LUBRIFICANTE GRAU ALIMENTÍCIO ISO 68", "384,00", "352,00", "JULIANA.COSTA", "2026-12-02 14:15:00"});
    divergence.row({12, 1007, "P", nullptr, "Ordem de compra sem condição de pagamento negociada", "30 DDL", nullptr, "JULIANA.COSTA", "2026-12-03 11:05:00"});
    divergence.row({13, 1009, "O", 1010, "Valor unitário da nota maior que o da ordem de compra - 1010 LEITE EM PÓ INTEGRAL", "25,4000", "24,9000", "ROBERTO.SILVA", "2026-12-05 08:05:00"});
    divergence.row({14, 1010, "F", 1006, "Rolos avariados na recepção física - 1006 FILME STRETCH 500MM X 25 MICRAS", "60,000", "48,000", "ROBERTO.SILVA", "2026-10-22 11:00:00"});
    divergence.row({15, 1011, "O", nullptr, "Nota fiscal sem vínculo com ordem de compra", "45990", nullptr, "JULIANA.COSTA", "2026-12-07 10:05:00"});
    divergence.row({16, 2001, "F", 3001, "Peso recebido menor que o peso faturado - 3001 MEIA CARCAÇA BOVINA RESFRIADA", "4.400,000", "4.340,000", "ROBERTO.SILVA", "2026-12-02 16:50:00"});
    divergence.row({17, 2001, "O", 3001, "Valor unitário da nota maior que o da ordem de compra - 3001 MEIA CARCAÇA BOVINA RESFRIADA", "21,9000", "21,5000", "ROBERTO.SILVA", "2026-12-02 06:35:00"});
    divergence.row({18, 2001, "F", 3004, "Caixas recebidas com embalagem violada - 3004 CAIXA DE MIÚDOS BOVINOS CONGELADOS", "15", "14", "ROBERTO.SILVA", "2026-12-02 16:50:00"});
    divergence.row({19, 2002, "F", 2001, "Sacos rasgados na descarga - 2001 SAL GROSSO PARA CHARQUE", "400", "396", "ROBERTO.SILVA", "2026-11-27 13:10:00"});
    divergence.row({20, 2004, "O", 2003, "Valor unitário da nota maior que o da ordem de compra - 2003 ETIQUETA TÉRMICA 100X150MM", "12,5000", "12,0000", "ROBERTO.SILVA", "2026-11-12 10:05:00"});
    divergence.row({21, 3001, "V", 1005, "Frete destacado na nota sem previsão na ordem de compra - 1005 CAIXA DE PAPELÃO ONDULADO 12X1L", "90,00", "0,00", "AUDITOR", "2026-12-02 10:05:00"});
    divergence.row({22, 4001, "O", 1009, "Valor unitário da nota maior que o da ordem de compra - 1009 ÓLEO LUBRIFICANTE GRAU ALIMENTÍCIO ISO 68", "33,0000", "32,0000", "COMPRADOR", "2026-12-09 10:05:00"});
}

void occurrences(sqlite3* db) {
    const QByteArray demoUser = kDemoUser.toUtf8();
    const std::string buyer(demoUser.constData(), static_cast<std::size_t>(demoUser.size()));

    Inserter occurrence(db, "VELDO_MAT.NOTA_ENTRADA_OCORRENCIA",
                        {"ID_NOTA_ENTRADA_OCORRENCIA", "SEQUENCIAL_NOTA_ENTRADA", "ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA", "SITUACAO",
                         "USUARIO_REGISTRO", "DATA_REGISTRO", "USUARIO_FECHAMENTO", "DATA_FECHAMENTO"});
    occurrence.row({1, 1001, 2026, 101, "P", "ROBERTO.SILVA", "2026-11-20 10:15:00", nullptr, nullptr});
    occurrence.row({2, 1002, 2026, 102, "P", "ROBERTO.SILVA", "2026-11-24 14:40:00", nullptr, nullptr});
    occurrence.row({3, 1003, 2026, 103, "A", "ROBERTO.SILVA", "2026-11-26 09:05:00", buyer, "2026-11-27 10:30:00"});
    occurrence.row({4, 1004, 2026, 104, "R", "ROBERTO.SILVA", "2026-11-05 13:25:00", buyer, "2026-11-06 09:12:00"});
    occurrence.row({5, 1005, 2026, 104, "P", "ROBERTO.SILVA", "2026-12-01 09:50:00", nullptr, nullptr});
    occurrence.row({6, 1006, 2026, 105, "P", "JULIANA.COSTA", "2026-12-02 14:15:00", nullptr, nullptr});
    occurrence.row({7, 1007, 2026, 106, "P", "JULIANA.COSTA", "2026-12-03 11:05:00", nullptr, nullptr});
    occurrence.row({8, 1008, 2026, 107, "P", "JULIANA.COSTA", "2026-12-04 15:35:00", nullptr, nullptr});
    occurrence.row({9, 1009, 2026, 108, "P", "ROBERTO.SILVA", "2026-12-05 08:05:00", nullptr, nullptr});
    occurrence.row({10, 1010, 2026, 109, "R", "ROBERTO.SILVA", "2026-10-22 11:00:00", buyer, "2026-10-28 16:00:00"});
    occurrence.row({11, 1011, 2026, 110, "P", "JULIANA.COSTA", "2026-12-07 10:05:00", nullptr, nullptr});
    occurrence.row({20, 2001, 2026, 201, "P", "ROBERTO.SILVA", "2026-12-02 16:50:00", nullptr, nullptr});
    occurrence.row({21, 2002, 2026, 202, "A", "ROBERTO.SILVA", "2026-11-27 13:10:00", buyer, "2026-11-28 08:40:00"});
    occurrence.row({22, 2004, 2026, 203, "R", "ROBERTO.SILVA", "2026-11-12 10:05:00", buyer, "2026-11-12 17:20:00"});
    occurrence.row({30, 3001, 2026, 301, "P", "AUDITOR", "2026-12-02 10:05:00", nullptr, nullptr});
    occurrence.row({40, 4001, 2026, 401, "P", buyer, "2026-12-09 10:05:00", nullptr, nullptr});

    Inserter item(db, "VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM",
                  {"ID_NOTA_ENTRADA_OCORR_ITEM", "ID_NOTA_ENTRADA_OCORRENCIA", "ID_NOTA_ENTRADA_DIVERGENCIA", "TIPO_DIVERGENCIA",
                   "ID_OCORRENCIAS_COMPRAS", "JUSTIFICATIVA", "NECESSITA_DEVOLUCAO_INTEGRAL", "NECESSITA_AJUSTES",
                   "NECESSITA_COMPLEMENTO", "NECESSITA_DEVOLUCAO_PARCIAL", "ACEITA_ENTREGA_PARCIAL", "SITUACAO",
                   "USUARIO_CRIACAO", "DATA_CRIACAO", "USUARIO_APROVACAO", "DATA_APROVACAO"});
    // id, occurrence, divergence, kind, type, justification, five markers, situation, created, approved
    item.row({1, 1, 1, "NO", nullptr, nullptr, 0, 0, 0, 0, 0, "P", "ROBERTO.SILVA", "2026-11-20 10:15:00", nullptr, nullptr});
    item.row({2, 2, 2, "NO", nullptr, nullptr, 0, 0, 0, 0, 0, "P", "ROBERTO.SILVA", "2026-11-24 08:35:00", nullptr, nullptr});
    item.row({3, 2, 3, "NF", nullptr, nullptr, 0, 0, 0, 0, 0, "P", "ROBERTO.SILVA", "2026-11-24 14:40:00", nullptr, nullptr});
    item.row({4, 3, 4, "NO", 8, "Fornecedor fatura em galões de 5 litros; a quantidade convertida confere com a OC.", 0, 0, 0, 0, 0, "N", "ROBERTO.SILVA", "2026-11-26 09:05:00", nullptr, nullptr});
    item.row({5, 4, 5, "NO", 6, nullptr, 0, 0, 0, 0, 1, "A", "ROBERTO.SILVA", "2026-11-05 13:25:00", buyer, "2026-11-06 09:12:00"});
    item.row({6, 5, 6, "NO", nullptr, nullptr, 0, 0, 0, 0, 0, "P", "ROBERTO.SILVA", "2026-12-01 09:50:00", nullptr, nullptr});
    item.row({7, 5, 7, "NO", nullptr, nullptr, 0, 0, 0, 0, 0, "P", "ROBERTO.SILVA", "2026-12-01 09:50:00", nullptr, nullptr});
    item.row({8, 6, 8, "NO", nullptr, nullptr, 0, 0, 0, 0, 0, "P", "JULIANA.COSTA", "2026-12-02 14:15:00", nullptr, nullptr});
    item.row({9, 6, 9, "NO", nullptr, nullptr, 0, 0, 0, 0, 0, "P", "JULIANA.COSTA", "2026-12-02 14:15:00", nullptr, nullptr});
    item.row({10, 6, 10, "NO", nullptr, nullptr, 0, 0, 0, 0, 0, "P", "JULIANA.COSTA", "2026-12-02 14:15:00", nullptr, nullptr});
    item.row({11, 6, 11, "NO", nullptr, nullptr, 0, 0, 0, 0, 0, "P", "JULIANA.COSTA", "2026-12-02 14:15:00", nullptr, nullptr});
    item.row({12, 7, 12, "NO", 7, "Condição 30 DDL acertada por telefone com o fornecedor.", 0, 0, 0, 0, 0, "A", "JULIANA.COSTA", "2026-12-03 11:05:00", buyer, "2026-12-03 16:00:00"});
    item.row({13, 9, 13, "NO", nullptr, nullptr, 0, 0, 0, 0, 0, "P", "ROBERTO.SILVA", "2026-12-05 08:05:00", nullptr, nullptr});
    item.row({14, 10, 14, "NF", 12, nullptr, 0, 1, 0, 0, 0, "A", "ROBERTO.SILVA", "2026-10-22 11:00:00", buyer, "2026-10-28 16:00:00"});
    item.row({15, 11, 15, "NO", nullptr, nullptr, 0, 0, 0, 0, 0, "P", "JULIANA.COSTA", "2026-12-07 10:05:00", nullptr, nullptr});
    item.row({16, 20, 16, "NF", nullptr, nullptr, 0, 0, 0, 0, 0, "P", "ROBERTO.SILVA", "2026-12-02 16:50:00", nullptr, nullptr});
    item.row({17, 20, 17, "NO", nullptr, nullptr, 0, 0, 0, 0, 0, "P", "ROBERTO.SILVA", "2026-12-02 06:35:00", nullptr, nullptr});
    item.row({18, 20, 18, "NF", nullptr, nullptr, 0, 0, 0, 0, 0, "P", "ROBERTO.SILVA", "2026-12-02 16:50:00", nullptr, nullptr});
    item.row({19, 21, 19, "NF", 16, "Quebra de 4 sacos na descarga, registrada em foto pelo motorista.", 0, 0, 0, 0, 0, "N", "ROBERTO.SILVA", "2026-11-27 13:10:00", nullptr, nullptr});
    item.row({20, 22, 20, "NO", 4, "Reajuste da tabela de etiquetas de novembro, confirmado pelo fornecedor.", 0, 0, 0, 0, 0, "A", "ROBERTO.SILVA", "2026-11-12 10:05:00", buyer, "2026-11-12 17:20:00"});
    item.row({21, 30, 21, "NO", nullptr, nullptr, 0, 0, 0, 0, 0, "P", "AUDITOR", "2026-12-02 10:05:00", nullptr, nullptr});
    item.row({22, 40, 22, "NO", nullptr, nullptr, 0, 0, 0, 0, 0, "P", buyer, "2026-12-09 10:05:00", nullptr, nullptr});
}

void history(sqlite3* db) {
    const QByteArray demoUser = kDemoUser.toUtf8();
    const std::string buyer(demoUser.constData(), static_cast<std::size_t>(demoUser.size()));

    Inserter line(db, "VELDO_MAT.NOTA_ENTRADA_OCORR_LOG",
                  {"ID_NOTA_ENTRADA_OCORR_LOG", "SEQUENCIAL_NOTA_ENTRADA", "ID_NOTA_ENTRADA_OCORRENCIA", "ID_OCORRENCIAS_COMPRAS",
                   "DATA", "USUARIO", "TIPO_DIVERGENCIA", "OPERACAO", "NOME_TERMINAL", "DESCRICAO"});
    line.row({1, 1001, 1, nullptr, "2026-11-20 10:15:00", "ROBERTO.SILVA", "NO", nullptr, "ALMOX-PC01", "Ocorrência gerada na entrada da nota 45872."});
    line.row({2, 1002, 2, nullptr, "2026-11-24 14:40:00", "ROBERTO.SILVA", "NF", nullptr, "ALMOX-PC01", "Ocorrência gerada na conferência física da nota 118734."});
    line.row({3, 1003, 3, nullptr, "2026-11-26 09:05:00", "ROBERTO.SILVA", "NO", nullptr, "ALMOX-PC01", "Ocorrência gerada na entrada da nota 7781."});
    line.row({4, 1003, 3, 8, "2026-11-27 10:30:00", buyer, "NO", nullptr, "COMPRAS-PC03", "Ocorrência enviada para aprovação da gerência."});
    line.row({5, 1004, 4, nullptr, "2026-11-05 13:25:00", "ROBERTO.SILVA", "NO", nullptr, "ALMOX-PC01", "Ocorrência gerada na entrada da nota 20311."});
    line.row({6, 1004, 4, 6, "2026-11-06 09:12:00", buyer, "NO", "ACEITAR ENTREGA PARCIAL", "COMPRAS-PC03", "Marcado para \"Aceitar Entrega Parcial\""});
    line.row({7, 1004, 4, nullptr, "2026-11-06 09:12:00", buyer, nullptr, nullptr, "COMPRAS-PC03", "Ocorrências resolvidas; nota liberada como analisada."});
    line.row({8, 1010, 10, nullptr, "2026-10-22 11:00:00", "ROBERTO.SILVA", "NF", nullptr, "ALMOX-PC01", "Ocorrência gerada na conferência física da nota 12077."});
    line.row({9, 1010, 10, 12, "2026-10-28 16:00:00", buyer, "NF", "LIBERAR PARA AJUSTES", "COMPRAS-PC03", "Marcado para \"Liberar Ajustes\""});
    line.row({10, 1010, nullptr, nullptr, "2026-10-30 17:40:00", "HELENA.CASTRO", nullptr, nullptr, "GERENCIA-PC01", "Divergências baixadas na nota; nota fechada."});
    line.row({11, 2001, 20, nullptr, "2026-12-02 06:35:00", "ROBERTO.SILVA", "NO", nullptr, "CAMARA-PC02", "Ocorrência gerada na entrada da nota 66120."});
    line.row({12, 2001, 20, nullptr, "2026-12-02 16:50:00", "ROBERTO.SILVA", "NF", nullptr, "CAMARA-PC02", "Conferência física reaberta e fechada com diferença de peso."});
    line.row({13, 2002, 21, 16, "2026-11-28 08:40:00", buyer, "NF", nullptr, "COMPRAS-PC03", "Ocorrência enviada para aprovação da gerência."});
    line.row({14, 2004, 22, 4, "2026-11-12 17:20:00", buyer, "NO", "CORRIGIR VALOR DO ITEM", "COMPRAS-PC03", "OC 2026/203, material 2003: valor unitário alterado de 12,0000 para 12,5000."});

    // Company 2 clears divergences through the approval workflow.
    Inserter step(db, "VELDO_MAT.APROVACAO_DIVERGENCIA_WORKFLOW", {"ID_APROVACAO_DIVERG_WORKFLOW", "SEQUENCIAL_NOTA_ENTRADA", "NIVEL", "DATA", "USUARIO", "SITUACAO", "JUSTIFICATIVA"});
    step.row({1, 2001, 1, "2026-12-03 09:12:00", "HELENA.CASTRO", "V", "Diferença de peso dentro do histórico do fornecedor; aguarda a decisão da diretoria."});
    step.row({2, 2001, 2, nullptr, "ARMANDO.MOREIRA", nullptr, nullptr});
    step.row({3, 2002, 1, "2026-11-28 08:45:00", "HELENA.CASTRO", "P", nullptr});
    step.row({4, 2004, 1, "2026-11-12 17:00:00", "ARMANDO.MOREIRA", "A", "Aprovado o reajuste das etiquetas conforme tabela de novembro."});
    step.row({5, 1010, 1, "2026-10-29 10:00:00", "ARMANDO.MOREIRA", "R", "Reprovada a aceitação sem desconto; negociar abatimento."});
}

} // namespace

void insertOccurrences(sqlite3* db) {
    divergences(db);
    occurrences(db);
    history(db);
}

} // namespace erp::erpdb::demo
