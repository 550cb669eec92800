#include "erpdb/data/DemoParts.h"

namespace erp::erpdb::demo {

namespace {

using raw::Inserter;

void conferences(sqlite3* db) {
    // Invoice 2001's conference was reopened: the latest one names who closed it.
    Inserter conference(db, "VELDO_MAT.CONFERENCIA_FISICA_OC",
                        {"ID_CONFERENCIA_FISICA_OC", "SEQUENCIAL_NOTA_ENTRADA", "ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA", "SITUACAO",
                         "USUARIO_ABERTURA", "DATA_ABERTURA", "USUARIO_FECHAMENTO", "DATA_FECHAMENTO"});
    conference.row({1, 1001, 2026, 101, "F", "ROBERTO.SILVA", "2026-11-20 08:00:00", "ROBERTO.SILVA", "2026-11-20 11:05:00"});
    conference.row({2, 1002, 2026, 102, "F", "ROBERTO.SILVA", "2026-11-24 09:00:00", "ROBERTO.SILVA", "2026-11-24 14:35:00"});
    conference.row({3, 2001, 2026, 201, "F", "JULIANA.COSTA", "2026-12-02 06:40:00", "JULIANA.COSTA", "2026-12-02 10:20:00"});
    conference.row({4, 2001, 2026, 201, "F", "ROBERTO.SILVA", "2026-12-02 14:00:00", "ROBERTO.SILVA", "2026-12-02 16:45:00"});
    conference.row({5, 1004, 2026, 104, "F", "ROBERTO.SILVA", "2026-11-05 10:00:00", "ROBERTO.SILVA", "2026-11-05 12:30:00"});
    conference.row({6, 1010, 2026, 109, "F", "ROBERTO.SILVA", "2026-10-22 09:30:00", "ROBERTO.SILVA", "2026-10-22 10:50:00"});
    conference.row({7, 3001, 2026, 301, "A", "AUDITOR", "2026-12-02 10:00:00", nullptr, nullptr});
}

void receptions(sqlite3* db) {
    Inserter reception(db, "VELDO_VEN.RECEPCAO_PRODUTO",
                       {"ID_RECEPCAO_PRODUTO", "CODIGO_EMPRESA", "NUMERO_NOTA_ENTRADA", "SERIE", "ID_ENTIDADE", "DATA_RECEPCAO", "USUARIO", "SITUACAO"});
    reception.row({1, 2, 66120, "1", 5107, "2026-12-02 10:15:00", "JULIANA.COSTA", "F"});
    reception.row({2, 1, 118734, "2", 5102, "2026-11-24 14:30:00", "ROBERTO.SILVA", "F"});
    reception.row({3, 1, 45872, "1", 5101, "2026-11-20 11:00:00", "ROBERTO.SILVA", "F"});
    reception.row({4, 1, 12077, "1", 5103, "2026-10-22 10:45:00", "ROBERTO.SILVA", "F"});
    reception.row({5, 1, 20311, "1", 5105, "2026-11-05 12:20:00", "ROBERTO.SILVA", "F"});

    // The half carcasses arrive as their quarters (received products whose origin is the
    // invoiced kit); the offal boxes as boxes, plus loose livers counted by material.
    Inserter byProduct(db, "VELDO_VEN.ITEM_RECEPCAO_PRODUTO",
                       {"ID_ITEM_RECEPCAO_PRODUTO", "ID_RECEPCAO_PRODUTO", "SEQUENCIAL_PRODUTO", "SEQUENCIAL_PRODUTO_ORIGEM", "QUANTIDADE", "PESO"});
    byProduct.row({1, 1, 502, 501, 20.0, 2150.0});
    byProduct.row({2, 1, 503, 501, 20.0, 2190.0});
    byProduct.row({3, 1, 504, nullptr, 14.0, 280.0});

    Inserter byMaterial(db, "VELDO_VEN.ITEM_RECEPCAO_MATERIAL",
                        {"ID_ITEM_RECEPCAO_MATERIAL", "ID_RECEPCAO_PRODUTO", "CODIGO_MATERIAL", "QUANTIDADE", "PESO"});
    byMaterial.row({1, 1, 3005, 4.0, 20.0});
    byMaterial.row({2, 2, 1003, 1.0, 11940.0});
    byMaterial.row({3, 3, 1001, 50000.0, 1400.0});
    byMaterial.row({4, 3, 1002, 48000.0, 96.0});
    byMaterial.row({5, 4, 1006, 48.0, 153.6});
    byMaterial.row({6, 5, 1005, 2000.0, 700.0});
}

void returnReports(sqlite3* db) {
    Inserter order(db, "VELDO_VEN.PEDIDO", {"SEQUENCIAL_PEDIDO", "CODIGO_EMPRESA", "NUMERO_PEDIDO", "CODIGO_CLIENTE", "DATA_PEDIDO", "SITUACAO"});
    order.row({9001, 2, 18840, 7001, "2026-11-15 00:00:00", "F"});
    order.row({9002, 2, 18911, 7002, "2026-12-04 00:00:00", "A"});

    Inserter orderItem(db, "VELDO_VEN.ITEM_PEDIDO",
                       {"SEQUENCIAL_ITEM_PEDIDO", "SEQUENCIAL_PEDIDO", "SEQUENCIAL_PRODUTO", "QUANTIDADE", "TIPO_UNIDADE_MEDIDA", "QUANTIDADE_EXPEDIDO", "VALOR_UNITARIO"});
    orderItem.row({1, 9001, 504, 40.0, "U", 40.0, 214.00});
    orderItem.row({2, 9001, 501, 10.0, "U", 10.0, 2640.00});
    // The re-invoiced box goes out by weight.
    orderItem.row({3, 9002, 504, 20.0, "P", 1.0, 10.70});

    // The offal boxes were sold for export: shipped in a container.
    Inserter container(db, "VELDO_VEN.CONTAINER_PRODUTO", {"ID_CONTAINER_PRODUTO", "SEQUENCIAL_PEDIDO", "SEQUENCIAL_PRODUTO", "NUMERO_CONTAINER", "QUANTIDADE"});
    container.row({1, 9001, 504, "MSCU 482913-0", 40.0});

    Inserter report(db, "VELDO_VEN.BOLETIM_OCORRENCIA_DEV",
                    {"ID_BOLETIM_OCORRENCIA_DEV", "CODIGO_EMPRESA", "SEQUENCIAL_NOTA_ENTRADA", "REFATURAMENTO", "RECEPCAO_FISICA", "OBSERVACAO", "USUARIO", "DATA"});
    report.row({1, 2, 2001, 1, 0, "Uma caixa de miúdos com embalagem violada e uma meia carcaça com hematoma; caixa refaturada ao cliente.", "JULIANA.COSTA", "2026-12-02 11:00:00"});

    Inserter reportItem(db, "VELDO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM",
                        {"ID_BOLETIM_OCORRENCIA_DEV_ITEM", "ID_BOLETIM_OCORRENCIA_DEV", "SEQUENCIAL_PRODUTO", "SEQUENCIAL_PEDIDO", "QUANTIDADE", "PESO"});
    reportItem.row({1, 1, 504, 9001, 1.0, 20.0});
    reportItem.row({2, 1, 501, 9001, 1.0, 110.0});

    Inserter lot(db, "VELDO_VEN.ITEM_LOTE_DEVOLUCAO",
                 {"ID_ITEM_LOTE_DEVOLUCAO", "ID_BOLETIM_OCORRENCIA_DEV_ITEM", "SEQUENCIAL_PRODUTO", "LOTE", "QUANTIDADE", "PESO"});
    lot.row({1, 1, 505, "L26-1187", 2.0, 10.0});
    lot.row({2, 1, 506, "L26-1187", 2.0, 4.0});

    Inserter reinvoiced(db, "VELDO_VEN.BOLETIM_PEDIDO_REFATURADO", {"ID_BOLETIM_PEDIDO_REFATURADO", "ID_BOLETIM_OCORRENCIA_DEV", "SEQUENCIAL_PEDIDO"});
    reinvoiced.row({1, 1, 9002});
}

void returnsAndAdjustments(sqlite3* db) {
    // Two offal hearts went back to the supplier on an issued outgoing invoice.
    Inserter outgoing(db, "VELDO_MAT.NOTA_SAIDA", {"SEQUENCIAL_NOTA_SAIDA", "CODIGO_EMPRESA", "NOTA_SAIDA", "SERIE", "CODIGO_FORNECEDOR", "DATA_EMISSAO", "VALOR_TOTAL", "SITUACAO"});
    outgoing.row({1, 2, 1203, "1", 107, "2026-12-04 00:00:00", 39.20, "I"});
    outgoing.row({2, 2, 1207, "1", 107, "2026-12-05 00:00:00", 98.00, "D"});

    Inserter giveBack(db, "VELDO_MAT.NOTA_DEVOLUCAO", {"ID_NOTA_DEVOLUCAO", "CODIGO_EMPRESA", "SEQUENCIAL_NOTA_SAIDA", "MOTIVO", "USUARIO", "DATA"});
    giveBack.row({1, 2, 1, "Corações com data de validade vencida.", "JULIANA.COSTA", "2026-12-04 09:00:00"});
    giveBack.row({2, 2, 2, "Fígados com cristais de gelo (recongelamento).", "JULIANA.COSTA", "2026-12-05 09:00:00"});

    Inserter link(db, "VELDO_MAT.ENTRADA_NOTA_DEVOLUCAO", {"ID_ENTRADA_NOTA_DEVOLUCAO", "ID_NOTA_DEVOLUCAO", "SEQUENCIAL_NOTA_ENTRADA"});
    link.row({1, 1, 2001});
    link.row({2, 2, 2001});

    Inserter returned(db, "VELDO_MAT.ITEM_NOTA_DEVOLUCAO", {"ID_ITEM_NOTA_DEVOLUCAO", "ID_ENTRADA_NOTA_DEVOLUCAO", "CODIGO_MATERIAL", "QUANTIDADE_DIGITADA", "QUANTIDADE_CAIXA_DIGITADA"});
    returned.row({1, 1, 3006, 4.0, 2.0});
    // its outgoing invoice is not issued yet, so it does not count
    returned.row({2, 2, 3005, 10.0, 2.0});

    Inserter adjustment(db, "VELDO_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE",
                        {"ID_CONTA_CORRENTE_ESTOQUE_AJ", "SEQUENCIAL_NOTA_ENTRADA", "SEQUENCIAL_ITEM_ENTRADA", "CODIGO_MATERIAL", "CODIGO_ALMOXARIFADO",
                         "OPERACAO", "QUANTIDADE", "MOTIVO", "USUARIO", "DATA"});
    adjustment.row({1, 2001, 17, 3002, 3, "E", 1.0, "Quarto dianteiro recebido sem etiqueta de rastreabilidade.", "ROBERTO.SILVA", "2026-12-02 16:30:00"});
    adjustment.row({2, 2001, 18, 3006, 3, "S", 2.0, "Corações descartados por avaria na embalagem.", "ROBERTO.SILVA", "2026-12-02 16:35:00"});
}

} // namespace

void insertReceptions(sqlite3* db) {
    conferences(db);
    receptions(db);
    returnReports(db);
    returnsAndAdjustments(db);
}

} // namespace erp::erpdb::demo
