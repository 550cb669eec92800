#pragma once

// Order 2024/15 and invoice 100 in an empty database, and how the order procedures' tests
// call the occurrence package and read the order back.

#include "tests/erpdb_units/UnitsDatabase.h"

#include <string>
#include <vector>

namespace erp::erpdb::testing {

// Order 2024/15 and invoice 100 disagree on every point the procedures correct: material 11
// ordered but not invoiced, 13 invoiced but not ordered, 10 with another quantity, 12 with
// another price (and a price adjustment), and other payment terms. Order 2024/16 is settled
// and belongs to occurrence 8 of invoice 200; occurrence 9 is a second one of 2024/15.
inline const char* const kFixture = R"sql(
    INSERT INTO VELDO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES
        (10, 'PARAFUSO', 'UN'), (11, 'PORCA', 'UN'), (12, 'ARRUELA', 'UN'), (13, 'REBITE', 'UN');
    INSERT INTO VELDO_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_EMPRESA, CODIGO_FORNECEDOR,
        DATA_EMISSAO, PREVISAO_ENTREGA, VALOR_TOTAL, CODIGO_INDICE, USUARIO_CRIACAO, DATA_CRIACAO, DATA_BAIXA) VALUES
        (2024, 15, 1, 1, '2024-02-20 00:00:00', '2024-03-10 00:00:00', 250.0, 1, 'ANA', '2024-02-20 09:15:00', NULL),
        (2024, 16, 1, 1, '2024-01-05 00:00:00', NULL, 40, 1, 'ANA', '2024-01-05 10:00:00', '2024-02-01 00:00:00');
    INSERT INTO VELDO_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, SEQUENCIA, CODIGO_MATERIAL,
        QUANTIDADE, CODIGO_UNIDADE_MEDIDA, VALOR_UNITARIO, VALOR_TOTAL, FRETE, USUARIO_INCLUSAO, DATA_INCLUSAO) VALUES
        (1, 2024, 15, 1, 10, 10.0, 'UN', 10.0, 100.0, NULL, 'ANA', '2024-02-20 09:15:00'),
        (2, 2024, 15, 2, 11, 5, 'UN', 20, 100, 0, 'ANA', '2024-02-20 09:15:00'),
        (3, 2024, 15, 3, 12, 5, 'UN', 10.25, 51.25, NULL, 'ANA', '2024-02-20 09:15:00'),
        (4, 2024, 16, 1, 11, 2, 'UN', 20, 40, NULL, 'ANA', '2024-01-05 10:00:00');
    UPDATE VELDO_MAT.ORDEM_COMPRA SET VALOR_TOTAL = 251.25 WHERE NUMERO_ORDEM_COMPRA = 15;
    INSERT INTO VELDO_MAT.ITEM_COMPRA_REAJUSTE (ID_ITEM_COMPRA_REAJUSTE, ID_ITEM_COMPRA, DATA_REAJUSTE, VALOR_UNITARIO,
        MOTIVO) VALUES (1, 3, '2024-01-15 00:00:00', 10, 'TABELA');
    INSERT INTO VELDO_MAT.ORDEM_COMPRA_PARCELA VALUES
        (2024, 15, 1, 30, '2024-04-09 00:00:00', 125.63), (2024, 15, 2, 60, '2024-05-09 00:00:00', 125.62);
    INSERT INTO VELDO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE,
        SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_FORNECEDOR, DATA_EMISSAO, VALOR_TOTAL, SITUACAO) VALUES
        (100, 1, 5001, '1', 1, 1, '2024-03-01 00:00:00', 208, 'O'),
        (200, 1, 5002, '1', 1, 1, '2024-01-20 00:00:00', 40, 'O');
    INSERT INTO VELDO_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE,
        CODIGO_UNIDADE_MEDIDA, UNIDADE_ENTRADA, QUANTIDADE_CONVERSAO, VALOR_UNITARIO, VALOR_TOTAL, DESCONTO_NOTA,
        VALOR_IPI) VALUES
        (1, 100, 10, 12, 'UN', 'UN', 12, 10, 120, 0, NULL),
        (2, 100, 12, 5, 'UN', 'UN', 5, 11, 55, 0, NULL),
        (3, 100, 13, 4, 'UN', 'CX', 0, 8, 32, 2, 3),
        (4, 200, 11, 2, 'UN', 'UN', 2, 20, 40, 0, NULL);
    INSERT INTO VELDO_MAT.ORDEM_COMPRA_ENTREGUE VALUES (100, 2024, 15), (200, 2024, 16);
    INSERT INTO VELDO_FIN.TITULO_PAGAR (ID_TITULO_PAGAR, CODIGO_EMPRESA, SEQUENCIAL_NOTA_ENTRADA, PARCELA,
        DATA_VENCIMENTO, VALOR) VALUES
        (1, 1, 100, 1, '2024-04-01 00:00:00', 104), (2, 1, 100, 2, '2024-05-01 00:00:00', 104);
    INSERT INTO VELDO_MAT.NOTA_ENTRADA_OCORRENCIA (ID_NOTA_ENTRADA_OCORRENCIA, SEQUENCIAL_NOTA_ENTRADA,
        ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, SITUACAO) VALUES
        (7, 100, 2024, 15, 'P'), (8, 200, 2024, 16, 'P'), (9, 100, 2024, 15, 'P'), (10, 100, NULL, NULL, 'P');
)sql";

inline const char* const kPackage = "VELDO_MAT__PKG_NOTA_ENTRADA_OCORR_ITEM__";

inline std::string call(const std::string& procedure, const std::string& arguments) {
    return "SELECT " + std::string(kPackage) + procedure + "(" + arguments + ")";
}

inline const std::vector<std::string> kOrderTables = {"VELDO_MAT.ORDEM_COMPRA", "VELDO_MAT.ITEM_COMPRA",
                                                      "VELDO_MAT.ITEM_COMPRA_REAJUSTE",
                                                      "VELDO_MAT.ORDEM_COMPRA_PARCELA"};

inline std::vector<std::string> orderState(UnitsDatabase& db) {
    std::vector<std::string> all;
    for (const std::string& table : kOrderTables) {
        all.push_back("-- " + table);
        for (const std::string& row : db.dump(table))
            all.push_back(row);
    }
    return all;
}

class OrderProcedures : public ::testing::Test {
protected:
    void SetUp() override { db.exec(kFixture); }

    std::string items() {
        const auto rows = db.rows(
            "SELECT CODIGO_MATERIAL, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL FROM VELDO_MAT.ITEM_COMPRA"
            " WHERE NUMERO_ORDEM_COMPRA = 15 ORDER BY CODIGO_MATERIAL");
        std::string out;
        for (const auto& r : rows)
            out += r + ";";
        return out;
    }
    std::string orderTotal() {
        return db.scalar("SELECT VALOR_TOTAL FROM VELDO_MAT.ORDEM_COMPRA WHERE NUMERO_ORDEM_COMPRA = 15");
    }
    std::string parcels() {
        std::string out;
        for (const auto& r :
             db.rows("SELECT NUMERO_PARCELA, DIAS, DATA_VENCIMENTO, VALOR FROM VELDO_MAT.ORDEM_COMPRA_PARCELA"
                     " WHERE NUMERO_ORDEM_COMPRA = 15 ORDER BY NUMERO_PARCELA"))
            out += r + ";";
        return out;
    }
    std::vector<std::string> history() {
        return db.rows(
            "SELECT DESCRICAO FROM VELDO_MAT.ORDEM_COMPRA_HISTORICO ORDER BY ID_ORDEM_COMPRA_HISTORICO");
    }

    UnitsDatabase db;
};

} // namespace erp::erpdb::testing
