#include "erpdb/data/DemoParts.h"

#include <cmath>

namespace erp::erpdb::demo {

namespace {

using raw::Inserter;

void quotations(sqlite3* db) {
    Inserter quotation(db, "VELDO_MAT.COTACAO_COMPRA", {"ID_COTACAO_COMPRA", "ANO_PROCESSO", "NUMERO_PROCESSO", "CODIGO_EMPRESA", "DATA_COTACAO", "USUARIO", "SITUACAO"});
    quotation.row({1, 2026, 31, 1, "2026-10-20 09:30:00", "COMPRADOR", "F"});
    quotation.row({2, 2026, 32, 1, "2026-10-22 10:10:00", "COMPRADOR", "F"});
    quotation.row({3, 2026, 33, 1, "2026-10-27 15:00:00", "COMPRADOR", "F"});
    quotation.row({4, 2026, 34, 1, "2026-10-15 08:45:00", "COMPRADOR", "F"});
    quotation.row({5, 2026, 35, 1, "2026-11-10 11:20:00", "COMPRADOR", "F"});
    quotation.row({6, 2026, 36, 1, "2026-11-12 14:00:00", "COMPRADOR", "F"});
    quotation.row({7, 2026, 37, 1, "2026-11-13 09:00:00", "COMPRADOR", "F"});
    quotation.row({8, 2026, 38, 1, "2026-10-01 10:00:00", "COMPRADOR", "F"});
    quotation.row({9, 2026, 39, 1, "2026-11-20 16:30:00", "COMPRADOR", "F"});
    quotation.row({10, 2026, 41, 2, "2026-11-16 08:00:00", "COMPRADOR", "F"});
    quotation.row({11, 2026, 42, 2, "2026-11-03 13:40:00", "COMPRADOR", "F"});
    quotation.row({12, 2026, 43, 2, "2026-10-28 10:15:00", "COMPRADOR", "F"});
    quotation.row({13, 2026, 51, 3, "2026-11-17 09:50:00", "AUDITOR", "F"});

    // Each order's supplier won its quotation with the payment terms given here; losing
    // bids show that only the invoice supplier's terms count.
    Inserter bid(db, "VELDO_MAT.COTACAO_COMPRA_FORNECEDOR", {"ID_COTACAO_COMPRA_FORNECEDOR", "ID_COTACAO_COMPRA", "CODIGO_FORNECEDOR", "ID_CONDICAO_PAGAMENTO_COMPRA", "VALOR_TOTAL", "PRAZO_ENTREGA_DIAS", "VENCEDOR"});
    bid.row({1, 1, 101, 3, 26312.50, 20, 1});
    bid.row({2, 1, 103, 2, 27100.00, 15, 0});
    bid.row({3, 2, 102, 4, 46680.00, 25, 1});
    bid.row({4, 3, 110, 2, 2816.00, 30, 1});
    bid.row({5, 4, 105, 2, 9400.00, 20, 1});
    bid.row({6, 4, 103, 5, 9880.00, 20, 0});
    bid.row({7, 5, 104, 5, 18659.00, 15, 1});
    bid.row({8, 6, 109, 2, 3150.00, 10, 1});
    bid.row({9, 7, 111, 2, 49800.00, 10, 1});
    bid.row({10, 8, 103, 5, 2310.00, 15, 1});
    bid.row({11, 9, 101, 2, 1700.00, 10, 1});
    bid.row({12, 10, 107, 6, 97540.00, 10, 1});
    bid.row({13, 11, 108, 2, 11200.00, 20, 1});
    bid.row({14, 12, 103, 5, 6300.00, 15, 1});
    bid.row({15, 13, 105, 2, 5875.00, 20, 1});
}

void orders(sqlite3* db) {
    Inserter order(db, "VELDO_MAT.ORDEM_COMPRA",
                   {"ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA", "CODIGO_EMPRESA", "CODIGO_FORNECEDOR", "DATA_EMISSAO", "DATA_FATURAMENTO",
                    "PREVISAO_ENTREGA", "CODIGO_INDICE", "ANO_PROCESSO", "NUMERO_PROCESSO", "CODIGO_ALMOXARIFADO", "SITUACAO",
                    "OBSERVACAO", "USUARIO_CRIACAO", "DATA_CRIACAO", "USUARIO_BAIXA", "DATA_BAIXA"});
    order.row({2026, 101, 1, 101, "2026-10-21 00:00:00", "2026-11-18 00:00:00", "2026-11-20 00:00:00", 1, 2026, 31, 2, "A", "Embalagens para a linha UHT.", "COMPRADOR", "2026-10-21 10:02:11", nullptr, nullptr});
    order.row({2026, 102, 1, 102, "2026-10-23 00:00:00", "2026-11-21 00:00:00", "2026-11-24 00:00:00", 1, 2026, 32, 1, "A", "Açúcar para doce de leite, entrega a granel.", "COMPRADOR", "2026-10-23 14:37:50", nullptr, nullptr});
    order.row({2026, 103, 1, 110, "2026-10-28 00:00:00", "2026-11-24 00:00:00", "2026-11-26 00:00:00", 2, 2026, 33, 1, "A", "Insumos importados cotados em dólar.", "COMPRADOR", "2026-10-28 09:15:00", nullptr, nullptr});
    order.row({2026, 104, 1, 105, "2026-10-16 00:00:00", "2026-11-03 00:00:00", "2026-11-05 00:00:00", 1, 2026, 34, 2, "A", "Entrega em duas remessas de 2.000 caixas.", "COMPRADOR", "2026-10-16 11:48:03", nullptr, nullptr});
    order.row({2026, 105, 1, 104, "2026-11-11 00:00:00", "2026-12-01 00:00:00", nullptr, 1, 2026, 35, 1, "A", "Produtos de limpeza CIP e lubrificação.", "COMPRADOR", "2026-11-11 16:20:45", nullptr, nullptr});
    order.row({2026, 106, 1, 106, "2026-11-18 00:00:00", "2026-12-02 00:00:00", "2026-12-03 00:00:00", 1, nullptr, nullptr, 1, "A", "Compra direta sem cotação.", "COMPRADOR", "2026-11-18 08:05:30", nullptr, nullptr});
    order.row({2026, 107, 1, 109, "2026-11-13 00:00:00", "2026-12-03 00:00:00", "2026-12-04 00:00:00", 1, 2026, 36, 1, "A", nullptr, "COMPRADOR", "2026-11-13 10:00:00", nullptr, nullptr});
    order.row({2026, 108, 1, 111, "2026-11-14 00:00:00", "2026-12-04 00:00:00", "2026-12-05 00:00:00", 1, 2026, 37, 1, "A", nullptr, "COMPRADOR", "2026-11-14 09:12:00", nullptr, nullptr});
    order.row({2026, 109, 1, 103, "2026-10-02 00:00:00", "2026-10-20 00:00:00", "2026-10-22 00:00:00", 1, 2026, 38, 2, "B", nullptr, "COMPRADOR", "2026-10-02 15:33:21", "HELENA.CASTRO", "2026-10-30 17:40:00"});
    order.row({2026, 110, 1, 101, "2026-11-21 00:00:00", "2026-12-04 00:00:00", "2026-12-07 00:00:00", 1, 2026, 39, 2, "A", nullptr, "COMPRADOR", "2026-11-21 11:11:11", nullptr, nullptr});
    order.row({2026, 201, 2, 107, "2026-11-17 00:00:00", "2026-12-01 00:00:00", "2026-12-02 00:00:00", 1, 2026, 41, 3, "A", "Carcaças para desossa, SIF 4127.", "COMPRADOR", "2026-11-17 07:45:00", nullptr, nullptr});
    order.row({2026, 202, 2, 108, "2026-11-04 00:00:00", "2026-11-25 00:00:00", "2026-11-27 00:00:00", 1, 2026, 42, 4, "A", nullptr, "COMPRADOR", "2026-11-04 14:00:00", nullptr, nullptr});
    order.row({2026, 203, 2, 103, "2026-10-29 00:00:00", "2026-11-10 00:00:00", "2026-11-12 00:00:00", 1, 2026, 43, 4, "B", nullptr, "COMPRADOR", "2026-10-29 10:30:00", "COMPRADOR", "2026-11-13 09:00:00"});
    order.row({2026, 301, 3, 105, "2026-11-18 00:00:00", "2026-12-01 00:00:00", "2026-12-02 00:00:00", 1, 2026, 51, 5, "A", nullptr, "AUDITOR", "2026-11-18 10:00:00", nullptr, nullptr});
    order.row({2026, 401, 4, 109, "2026-11-25 00:00:00", "2026-12-08 00:00:00", "2026-12-09 00:00:00", 1, nullptr, nullptr, nullptr, "A", nullptr, "COMPRADOR", "2026-11-25 10:00:00", nullptr, nullptr});

    Inserter item(db, "VELDO_MAT.ITEM_COMPRA",
                  {"ID_ITEM_COMPRA", "ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA", "SEQUENCIA", "CODIGO_MATERIAL", "QUANTIDADE",
                   "CODIGO_UNIDADE_MEDIDA", "VALOR_UNITARIO", "VALOR_TOTAL", "FRETE", "ACRESCIMO_VALOR", "DESCONTO_VALOR",
                   "DESCONTO_PROMOCIONAL", "DESCONTO_OUTROS", "VALOR_ICMS_ST", "VALOR_IPI", "USUARIO_INCLUSAO", "DATA_INCLUSAO"});
    // id, order, seq, material, qty, unit, unit price, total, freight, surcharge, discounts (3), ST, IPI
    item.row({1, 2026, 101, 1, 1001, 50000.0, "UN", 0.42, 21000.00, 0.0, 0.0, 210.00, 0.0, 0.0, 0.0, 1050.00, "COMPRADOR", "2026-10-21 10:02:11"});
    item.row({2, 2026, 101, 2, 1002, 50000.0, "UN", 0.085, 4250.00, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 212.50, "COMPRADOR", "2026-10-21 10:02:11"});
    item.row({3, 2026, 102, 1, 1003, 12000.0, "KG", 3.85, 46200.00, 480.00, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, "COMPRADOR", "2026-10-23 14:37:50"});
    item.row({4, 2026, 103, 1, 1004, 40.0, "UN", 12.50, 500.00, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, "COMPRADOR", "2026-10-28 09:15:00"});
    item.row({5, 2026, 103, 2, 1011, 20.0, "LT", 8.00, 160.00, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, "COMPRADOR", "2026-10-28 09:15:00"});
    item.row({6, 2026, 104, 1, 1005, 4000.0, "UN", 2.35, 9400.00, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, "COMPRADOR", "2026-10-16 11:48:03"});
    item.row({7, 2026, 105, 1, 1007, 600.0, "LT", 18.90, 11340.00, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 567.00, "COMPRADOR", "2026-11-11 16:20:45"});
    item.row({8, 2026, 105, 2, 1009, 200.0, "LT", 32.00, 6400.00, 0.0, 0.0, 0.0, 0.0, 0.0, 352.00, 0.0, "COMPRADOR", "2026-11-11 16:20:45"});
    item.row({9, 2026, 105, 3, 1008, 10.0, "CX", 45.00, 450.00, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, "COMPRADOR", "2026-11-11 16:20:45"});
    item.row({10, 2026, 106, 1, 1008, 100.0, "CX", 45.00, 4500.00, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, "COMPRADOR", "2026-11-18 08:05:30"});
    item.row({11, 2026, 106, 2, 1006, 30.0, "RL", 38.50, 1155.00, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, "COMPRADOR", "2026-11-18 08:05:30"});
    item.row({12, 2026, 107, 1, 1009, 100.0, "LT", 31.50, 3150.00, 0.0, 0.0, 0.0, 0.0, 0.0, nullptr, nullptr, "COMPRADOR", "2026-11-13 10:00:00"});
    item.row({13, 2026, 108, 1, 1010, 2000.0, "KG", 24.90, 49800.00, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, "COMPRADOR", "2026-11-14 09:12:00"});
    item.row({14, 2026, 109, 1, 1006, 60.0, "RL", 38.50, 2310.00, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, "COMPRADOR", "2026-10-02 15:33:21"});
    item.row({15, 2026, 110, 1, 1002, 20000.0, "UN", 0.085, 1700.00, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, "COMPRADOR", "2026-11-21 11:11:11"});
    item.row({16, 2026, 201, 1, 3001, 4400.0, "KG", 21.50, 94600.00, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, "COMPRADOR", "2026-11-17 07:45:00"});
    item.row({17, 2026, 201, 2, 3004, 300.0, "KG", 9.80, 2940.00, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, "COMPRADOR", "2026-11-17 07:45:00"});
    item.row({18, 2026, 202, 1, 2001, 400.0, "SC", 28.00, 11200.00, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, "COMPRADOR", "2026-11-04 14:00:00"});
    item.row({19, 2026, 203, 1, 2002, 10000.0, "UN", 0.39, 3900.00, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, "COMPRADOR", "2026-10-29 10:30:00"});
    item.row({20, 2026, 203, 2, 2003, 200.0, "RL", 12.50, 2500.00, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, "COMPRADOR", "2026-10-29 10:30:00"});
    item.row({21, 2026, 301, 1, 1005, 2500.0, "UN", 2.35, 5875.00, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, "AUDITOR", "2026-11-18 10:00:00"});
    item.row({22, 2026, 401, 1, 1009, 50.0, "LT", 33.00, 1650.00, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, "COMPRADOR", "2026-11-25 10:00:00"});

    // The ferment's dollar price was raised before invoicing; the updated price counts.
    Inserter adjustment(db, "VELDO_MAT.ITEM_COMPRA_REAJUSTE", {"ID_ITEM_COMPRA_REAJUSTE", "ID_ITEM_COMPRA", "DATA_REAJUSTE", "VALOR_UNITARIO", "MOTIVO", "USUARIO"});
    adjustment.row({1, 4, "2026-11-10 00:00:00", 13.00, "Reajuste de tabela do fabricante (carta 2026/118).", "COMPRADOR"});

    Inserter approval(db, "VELDO_MAT.APROVACAO_ORDEM_COMPRA", {"ID_APROVACAO_ORDEM_COMPRA", "ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA", "NIVEL", "NOME_USUARIO", "DATA"});
    approval.row({1, 2026, 101, 1, "MARCOS.OLIVEIRA", "2026-10-21 15:20:00"});
    // Above the manager's limit: approved at two levels.
    approval.row({2, 2026, 102, 1, "MARCOS.OLIVEIRA", "2026-10-23 16:02:00"});
    approval.row({3, 2026, 102, 2, "HELENA.CASTRO", "2026-10-24 09:41:00"});
    approval.row({4, 2026, 103, 1, "MARCOS.OLIVEIRA", "2026-10-28 11:00:00"});
    approval.row({5, 2026, 104, 1, "MARCOS.OLIVEIRA", "2026-10-16 17:30:00"});
    approval.row({6, 2026, 105, 1, "MARCOS.OLIVEIRA", "2026-11-12 08:10:00"});
    approval.row({7, 2026, 107, 1, "MARCOS.OLIVEIRA", "2026-11-13 15:00:00"});
    approval.row({8, 2026, 108, 1, "HELENA.CASTRO", "2026-11-14 10:00:00"});
    approval.row({9, 2026, 109, 1, "MARCOS.OLIVEIRA", "2026-10-02 17:00:00"});
    approval.row({10, 2026, 110, 1, "MARCOS.OLIVEIRA", "2026-11-21 14:00:00"});
    approval.row({11, 2026, 201, 1, "ARMANDO.MOREIRA", "2026-11-17 10:00:00"});
    approval.row({12, 2026, 202, 1, "ARMANDO.MOREIRA", "2026-11-04 16:00:00"});
    approval.row({13, 2026, 203, 1, "ARMANDO.MOREIRA", "2026-10-29 15:00:00"});
    approval.row({14, 2026, 301, 1, "AUDITOR", "2026-11-18 11:00:00"});
}

void invoices(sqlite3* db) {
    const std::string key1001 = accessKey("35", "2611", "11222333000181", "55", 1, 45872, 10458721);
    const std::string key1002 = accessKey("35", "2611", "22333444000172", "55", 2, 118734, 21187340);
    const std::string key1003 = accessKey("35", "2611", "33444555000163", "55", 1, 7781, 30077810);
    const std::string key2001 = accessKey("50", "2612", "44555666000154", "55", 1, 66120, 40661200);
    const std::string key2002 = accessKey("24", "2611", "55666777000145", "55", 1, 5540, 50055400);

    Inserter invoice(db, "VELDO_MAT.NOTA_ENTRADA",
                     {"SEQUENCIAL_NOTA_ENTRADA", "CODIGO_EMPRESA", "NOTA_ENTRADA", "SERIE", "ESPECIE", "ID_MODELO_DOCUMENTO_EFD",
                      "CHAVE_ACESSO_NFE", "SEQUENCIAL_CATEGORIA_ENTRADA", "CODIGO_FORNECEDOR", "DATA_EMISSAO", "DATA_ENTRADA",
                      "SEQUENCIAL_CONDICAO_PAGAMENTO", "NOTA_COMPLEMENTO", "SERIE_COMPLEMENTO", "SITUACAO",
                      "JUSTIFICATIVA_BAIXA_DIVERGEN", "DATA_BAIXA_DIVERGENCIA", "USUARIO_BAIXA_DIVERGENCIA", "USUARIO_CRIACAO", "DATA_CRIACAO"});
    invoice.row({1001, 1, 45872, "1", "NFE", nullptr, key1001, 1, 101, "2026-11-18 00:00:00", "2026-11-20 00:00:00", 3, nullptr, nullptr, "O", nullptr, nullptr, nullptr, "ROBERTO.SILVA", "2026-11-20 10:12:40"});
    invoice.row({1002, 1, 118734, "2", "NFE", 1, key1002, 3, 102, "2026-11-21 00:00:00", "2026-11-24 00:00:00", 4, nullptr, nullptr, "O", nullptr, nullptr, nullptr, "ROBERTO.SILVA", "2026-11-24 08:30:00"});
    invoice.row({1003, 1, 7781, "1", "NFE", nullptr, key1003, 2, 110, "2026-11-24 00:00:00", "2026-11-26 00:00:00", 2, nullptr, nullptr, "O", nullptr, nullptr, nullptr, "ROBERTO.SILVA", "2026-11-26 09:00:00"});
    invoice.row({1004, 1, 20311, "1", "NFE", nullptr, nullptr, 1, 105, "2026-11-03 00:00:00", "2026-11-05 00:00:00", 2, nullptr, nullptr, "L", nullptr, nullptr, nullptr, "ROBERTO.SILVA", "2026-11-05 13:22:00"});
    invoice.row({1005, 1, 20388, "1", "NFE", nullptr, nullptr, 1, 105, "2026-11-27 00:00:00", "2026-12-01 00:00:00", 2, nullptr, nullptr, "O", nullptr, nullptr, nullptr, "ROBERTO.SILVA", "2026-12-01 09:45:00"});
    invoice.row({1006, 1, 9921, "1", "NFE", nullptr, nullptr, 2, 104, "2026-12-01 00:00:00", "2026-12-02 00:00:00", 6, nullptr, nullptr, "O", nullptr, nullptr, nullptr, "JULIANA.COSTA", "2026-12-02 14:10:00"});
    invoice.row({1007, 1, 3310, "1", "NFE", nullptr, nullptr, 2, 106, "2026-12-02 00:00:00", "2026-12-03 00:00:00", 2, nullptr, nullptr, "O", nullptr, nullptr, nullptr, "JULIANA.COSTA", "2026-12-03 11:00:00"});
    invoice.row({1008, 1, 55102, "1", "NFE", nullptr, nullptr, 2, 109, "2026-12-03 00:00:00", "2026-12-04 00:00:00", 2, nullptr, nullptr, "O", nullptr, nullptr, nullptr, "JULIANA.COSTA", "2026-12-04 15:30:00"});
    invoice.row({1009, 1, 88410, "1", "NFE", nullptr, nullptr, 1, 111, "2026-12-04 00:00:00", "2026-12-05 00:00:00", 2, nullptr, nullptr, "D", nullptr, nullptr, nullptr, "ROBERTO.SILVA", "2026-12-05 08:00:00"});
    invoice.row({1010, 1, 12077, "1", "NF", 2, nullptr, 1, 103, "2026-10-20 00:00:00", "2026-10-22 00:00:00", 5, nullptr, nullptr, "F",
                 "Filme com espessura abaixo do especificado. Fornecedor concedeu desconto de 20% na próxima compra (e-mail de 29/10).",
                 "2026-10-30 17:40:00", "HELENA.CASTRO", "ROBERTO.SILVA", "2026-10-22 09:00:00"});
    invoice.row({1011, 1, 45990, "1", "NFE", nullptr, nullptr, 2, 101, "2026-12-04 00:00:00", "2026-12-07 00:00:00", 2, nullptr, nullptr, "O", nullptr, nullptr, nullptr, "JULIANA.COSTA", "2026-12-07 10:00:00"});
    invoice.row({2001, 2, 66120, "1", "NFE", nullptr, key2001, 8, 107, "2026-12-01 00:00:00", "2026-12-02 00:00:00", 6, nullptr, nullptr, "O", nullptr, nullptr, nullptr, "ROBERTO.SILVA", "2026-12-02 06:30:00"});
    invoice.row({2002, 2, 5540, "1", "NFE", nullptr, key2002, 4, 108, "2026-11-25 00:00:00", "2026-11-27 00:00:00", 2, nullptr, nullptr, "O", nullptr, nullptr, nullptr, "ROBERTO.SILVA", "2026-11-27 13:00:00"});
    invoice.row({2003, 2, 66190, "1", "NFE", nullptr, nullptr, 6, 107, "2026-12-05 00:00:00", "2026-12-07 00:00:00", 1, 66120, "1", "F", nullptr, nullptr, nullptr, "ROBERTO.SILVA", "2026-12-07 08:00:00"});
    invoice.row({2004, 2, 30125, "1", "NFE", nullptr, nullptr, 2, 103, "2026-11-10 00:00:00", "2026-11-12 00:00:00", 5, nullptr, nullptr, "L", nullptr, nullptr, nullptr, "ROBERTO.SILVA", "2026-11-12 10:00:00"});
    invoice.row({3001, 3, 20455, "1", "NFE", nullptr, nullptr, 1, 105, "2026-12-01 00:00:00", "2026-12-02 00:00:00", 2, nullptr, nullptr, "O", nullptr, nullptr, nullptr, "AUDITOR", "2026-12-02 10:00:00"});
    invoice.row({4001, 4, 8870, "1", "NFE", nullptr, nullptr, 2, 109, "2026-12-08 00:00:00", "2026-12-09 00:00:00", 2, nullptr, nullptr, "O", nullptr, nullptr, nullptr, "COMPRADOR", "2026-12-09 10:00:00"});

    // The imported order is in dollars: its invoice is priced at the updated dollar price
    // times the rate of the issue date, so the converted prices agree.
    const double dollar = dollarOn(calendarDay("2026-11-24"));
    const double fermentPrice = std::round(13.00 * dollar * 100.0) / 100.0;
    const double rennetPrice = std::round(8.00 * dollar * 100.0) / 100.0;

    Inserter item(db, "VELDO_MAT.ITEM_ENTRADA",
                  {"SEQUENCIAL_ITEM_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA", "CODIGO_MATERIAL", "CODIGO_ALMOXARIFADO", "QUANTIDADE",
                   "CODIGO_UNIDADE_MEDIDA", "UNIDADE_ENTRADA", "QUANTIDADE_CONVERSAO", "QUANTIDADE_CAIXA", "VALOR_UNITARIO",
                   "VALOR_TOTAL", "VALOR_FRETE", "ACRESCIMO_NOTA", "DESCONTO_NOTA", "VALOR_ICMS_ST", "VALOR_IPI"});
    // id, invoice, material, warehouse, qty, unit, entry unit, converted qty, boxes, unit price, total, freight, surcharge, discount, ST, IPI
    item.row({1, 1001, 1001, 2, 50000.0, "UN", "UN", 50000.0, 100.0, 0.42, 21000.00, 0.0, 0.0, 210.00, 0.0, 1050.00});
    item.row({2, 1001, 1002, 2, 48000.0, "UN", "UN", 48000.0, 48.0, 0.085, 4080.00, 0.0, 0.0, 0.0, 0.0, 204.00});
    item.row({3, 1002, 1003, 1, 12000.0, "KG", "KG", 12000.0, nullptr, 3.92, 47040.00, 480.00, 0.0, 0.0, 0.0, 0.0});
    item.row({4, 1003, 1004, 1, 40.0, "UN", "UN", 40.0, 4.0, fermentPrice, 40 * fermentPrice, 0.0, 0.0, 0.0, 0.0, 0.0});
    item.row({5, 1003, 1011, 1, 4.0, "GL", "GL", 20.0, nullptr, 5 * rennetPrice, 20 * rennetPrice, 0.0, 0.0, 0.0, 0.0, 0.0});
    item.row({6, 1004, 1005, 2, 2000.0, "UN", "UN", 2000.0, 80.0, 2.35, 4700.00, 0.0, 0.0, 0.0, 0.0, 0.0});
    item.row({7, 1005, 1005, 2, 2000.0, "UN", "UN", 2000.0, 80.0, 2.41, 4820.00, 150.00, 0.0, 0.0, 0.0, 0.0});
    // The detergent comes in returnable drums: the supplier adds a deposit the order never had.
    item.row({8, 1006, 1007, 1, 600.0, "LT", "LT", 600.0, 12.0, 18.90, 11340.00, 0.0, 90.00, 0.0, 0.0, 567.00});
    item.row({9, 1006, 1009, 1, 200.0, "LT", "LT", 200.0, 10.0, 32.00, 6400.00, 0.0, 0.0, 50.00, 384.00, 0.0});
    item.row({10, 1006, 1006, 1, 10.0, "RL", "RL", 10.0, nullptr, 38.50, 385.00, 0.0, 0.0, 0.0, 0.0, 0.0});
    item.row({11, 1007, 1008, 1, 100.0, "CX", "CX", 100.0, nullptr, 45.00, 4500.00, 0.0, 0.0, 0.0, 0.0, 0.0});
    item.row({12, 1007, 1006, 1, 30.0, "RL", "RL", 30.0, nullptr, 38.50, 1155.00, 0.0, 0.0, 0.0, 0.0, 0.0});
    item.row({13, 1008, 1009, 1, 100.0, "LT", "LT", 100.0, 5.0, 31.50, 3150.00, nullptr, nullptr, nullptr, nullptr, nullptr});
    item.row({14, 1009, 1010, 1, 2000.0, "KG", "KG", 2000.0, 80.0, 25.40, 50800.00, 0.0, 0.0, 0.0, 0.0, 0.0});
    item.row({15, 1010, 1006, 2, 60.0, "RL", "RL", 60.0, nullptr, 38.50, 2310.00, 0.0, 0.0, 0.0, 0.0, 0.0});
    item.row({16, 1011, 1002, 2, 20000.0, "UN", "UN", 20000.0, 20.0, 0.085, 1700.00, 0.0, 0.0, 0.0, 0.0, 0.0});
    item.row({17, 2001, 3001, 3, 4400.0, "KG", "KG", 4400.0, 40.0, 21.90, 96360.00, 0.0, 0.0, 0.0, 0.0, 0.0});
    item.row({18, 2001, 3004, 3, 300.0, "KG", "KG", 300.0, 15.0, 9.80, 2940.00, 0.0, 0.0, 0.0, 0.0, 0.0});
    // Salt invoiced by weight; converted to the order's sacks it agrees with the order.
    item.row({19, 2002, 2001, 4, 10000.0, "KG", "SC", 400.0, 400.0, 1.12, 11200.00, 0.0, 0.0, 0.0, 0.0, 0.0});
    item.row({20, 2003, 3003, 3, 12.5, "KG", "KG", 12.5, 1.0, 21.90, 273.75, 0.0, 0.0, 0.0, 0.0, 0.0});
    item.row({21, 2004, 2002, 4, 10000.0, "UN", "UN", 10000.0, 20.0, 0.39, 3900.00, 0.0, 0.0, 0.0, 0.0, 0.0});
    item.row({22, 2004, 2003, 4, 200.0, "RL", "RL", 200.0, nullptr, 12.50, 2500.00, 0.0, 0.0, 0.0, 0.0, 0.0});
    item.row({23, 3001, 1005, 5, 2500.0, "UN", "UN", 2500.0, 100.0, 2.35, 5875.00, 90.00, 0.0, 0.0, 0.0, 0.0});
    item.row({24, 4001, 1009, nullptr, 50.0, "LT", "LT", 50.0, nullptr, 33.00, 1650.00, 0.0, 0.0, 0.0, 0.0, 0.0});

    // Invoice 1011 delivers nothing on record (it was entered without its order); order
    // 2026/104 is delivered by two invoices.
    Inserter delivered(db, "VELDO_MAT.ORDEM_COMPRA_ENTREGUE", {"SEQUENCIAL_NOTA_ENTRADA", "ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA"});
    const std::pair<int, int> links[] = {{1001, 101}, {1002, 102}, {1003, 103}, {1004, 104}, {1005, 104},
                                         {1006, 105}, {1007, 106}, {1008, 107}, {1009, 108}, {1010, 109},
                                         {2001, 201}, {2002, 202}, {2004, 203}, {3001, 301}, {4001, 401}};
    for (const auto& [invoiceKey, orderNumber] : links)
        delivered.row({invoiceKey, 2026, orderNumber});

    // Documents retrieved from the tax authority; invoice 2002's key came back twice.
    Inserter document(db, "VELDO_FIS.MDE_CONSULTARETORNO", {"ID_MDE_CONSULTARETORNO", "CODIGO_EMPRESA", "CHAVE", "CNPJ_EMITENTE", "NOME_EMITENTE", "DATA_EMISSAO", "VALOR_NF", "SITUACAO_NFE", "DATA_CONSULTA"});
    document.row({1, 1, key1001, "11222333000181", "EMBALAGENS TETRAFLEX LTDA", "2026-11-18 00:00:00", 26124.00, "1", "2026-11-19 07:00:00"});
    document.row({2, 1, key1002, "22333444000172", "USINA SANTA CLARA ACUCAR E ALCOOL SA", "2026-11-21 00:00:00", 47520.00, "1", "2026-11-22 07:00:00"});
    document.row({3, 2, key2001, "44555666000154", "PECUARIA TRES LAGOAS LTDA", "2026-12-01 00:00:00", 99300.00, "1", "2026-12-01 19:00:00"});
    document.row({4, 2, key2002, "55666777000145", "SALINAS MOSSORO COMERCIO DE SAL LTDA", "2026-11-25 00:00:00", 11200.00, "1", "2026-11-26 07:00:00"});
    document.row({5, 2, key2002, "55666777000145", "SALINAS MOSSORO COMERCIO DE SAL LTDA", "2026-11-25 00:00:00", 11200.00, "1", "2026-11-28 07:00:00"});
}

// Header totals follow from the items, and each invoice's payable titles from its payment
// condition: due DIAS days after the delivery forecast of the order it delivers, or after
// its issue date when that order has none (or it delivers none).
void totalsAndTitles(sqlite3* db) {
    raw::execute(db, R"(
UPDATE VELDO_MAT.ORDEM_COMPRA SET VALOR_TOTAL = (
    SELECT ROUND(SUM(I.VALOR_TOTAL + IFNULL(I.FRETE, 0) + IFNULL(I.ACRESCIMO_VALOR, 0) + IFNULL(I.VALOR_ICMS_ST, 0)
                     + IFNULL(I.VALOR_IPI, 0) - IFNULL(I.DESCONTO_VALOR, 0) - IFNULL(I.DESCONTO_PROMOCIONAL, 0)
                     - IFNULL(I.DESCONTO_OUTROS, 0)), 2)
      FROM VELDO_MAT.ITEM_COMPRA I
     WHERE I.ANO_ORDEM_COMPRA = ORDEM_COMPRA.ANO_ORDEM_COMPRA AND I.NUMERO_ORDEM_COMPRA = ORDEM_COMPRA.NUMERO_ORDEM_COMPRA);

UPDATE VELDO_MAT.NOTA_ENTRADA SET
    VALOR_PRODUTOS = (SELECT ROUND(SUM(I.VALOR_TOTAL), 2) FROM VELDO_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA),
    VALOR_FRETE = (SELECT ROUND(SUM(IFNULL(I.VALOR_FRETE, 0)), 2) FROM VELDO_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA),
    VALOR_DESCONTO = (SELECT ROUND(SUM(IFNULL(I.DESCONTO_NOTA, 0)), 2) FROM VELDO_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA),
    VALOR_IPI = (SELECT ROUND(SUM(IFNULL(I.VALOR_IPI, 0)), 2) FROM VELDO_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA),
    VALOR_ICMS_ST = (SELECT ROUND(SUM(IFNULL(I.VALOR_ICMS_ST, 0)), 2) FROM VELDO_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA);
UPDATE VELDO_MAT.NOTA_ENTRADA SET VALOR_TOTAL = ROUND(VALOR_PRODUTOS + VALOR_FRETE + VALOR_IPI + VALOR_ICMS_ST - VALOR_DESCONTO
    + (SELECT IFNULL(SUM(I.ACRESCIMO_NOTA), 0) FROM VELDO_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA), 2);

INSERT INTO VELDO_FIN.TITULO_PAGAR (ID_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_NOTA_ENTRADA, NUMERO_DOCUMENTO,
                                    PARCELA, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, SITUACAO)
SELECT ROW_NUMBER() OVER (ORDER BY NE.SEQUENCIAL_NOTA_ENTRADA, P.NUMERO_PARCELA),
       NE.CODIGO_EMPRESA, NE.CODIGO_FORNECEDOR, NE.SEQUENCIAL_NOTA_ENTRADA,
       NE.NOTA_ENTRADA || '/' || P.NUMERO_PARCELA, P.NUMERO_PARCELA, NE.DATA_EMISSAO,
       DATETIME(COALESCE((SELECT MIN(OC.PREVISAO_ENTREGA)
                            FROM VELDO_MAT.ORDEM_COMPRA_ENTREGUE E
                            JOIN VELDO_MAT.ORDEM_COMPRA OC ON OC.ANO_ORDEM_COMPRA = E.ANO_ORDEM_COMPRA
                                                          AND OC.NUMERO_ORDEM_COMPRA = E.NUMERO_ORDEM_COMPRA
                           WHERE E.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA), NE.DATA_EMISSAO),
                '+' || P.DIAS || ' days'),
       ROUND(NE.VALOR_TOTAL * P.PERCENTUAL / 100, 2),
       CASE WHEN NE.SITUACAO = 'F' THEN 'P' ELSE 'A' END
  FROM VELDO_MAT.NOTA_ENTRADA NE
  JOIN VELDO_FIN.CONDICAO_PAGAMENTO_PARCELA P ON P.SEQUENCIAL_CONDICAO_PAGAMENTO = NE.SEQUENCIAL_CONDICAO_PAGAMENTO
 WHERE NE.SITUACAO NOT IN ('C', 'R');
)");
}

} // namespace

void insertPurchases(sqlite3* db) {
    quotations(db);
    orders(db);
    invoices(db);
    totalsAndTitles(db);
}

} // namespace erp::erpdb::demo
