// The pipelined functions: a product's composition and an invoice's reception conference.

#include "tests/erpdb_units/UnitsDatabase.h"

using erp::erpdb::testing::UnitsDatabase;

namespace {

// Kit 1 (material 20) is a top (2) and four legs (3); each leg holds two screws (4), and the
// screw's own composition names the kit again, a loop the explosion must cut.
const char* const kProducts = R"sql(
    INSERT INTO VELDO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, PERCENTUAL_TOLERANCIA) VALUES
        (20, 'KIT MESA', NULL), (21, 'TAMPO', NULL), (22, 'PE', NULL), (23, 'PARAFUSO', NULL),
        (30, 'FARINHA', 2), (31, 'ACUCAR', NULL), (32, 'SAL', NULL), (33, 'OVO', NULL);
    INSERT INTO VELDO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, DESCRICAO, ROMANEIO_COMPOSICAO,
        APURACAO_QUANTIDADE_EXPEDIDA) VALUES
        (1, 20, 'KIT MESA', 1, 0), (2, 21, 'TAMPO', 0, 0), (3, 22, 'PE', 0, 1), (4, 23, 'PARAFUSO', 0, 1),
        (10, 30, 'FARINHA', 0, 1), (11, 31, 'ACUCAR', 0, 1), (12, 33, 'OVO', 0, 1);
    INSERT INTO VELDO_VEN.COMPOSICAO VALUES (1, 2, 1), (1, 3, 4), (3, 4, 2), (4, 1, 1);
)sql";

// Invoice 300 of supplier 1 (partner 50) and what happened to its goods: receptions by product
// (the kit came as its parts) and by material, a reception of another supplier's invoice with
// the same number, re-invoicing, stock adjustments, a complementary and a return invoice.
const char* const kConference = R"sql(
    INSERT INTO VELDO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (1, 'MOINHO', 50);
    INSERT INTO VELDO_MAT.NOTA_ENTRADA_PARAMETROS (CODIGO_EMPRESA, PERCENTUAL_TOLERANCIA) VALUES (1, 1);
    INSERT INTO VELDO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, POSSUI_RECEPCAO_FISICA)
        VALUES (2, 'COMPRA', 1);
    INSERT INTO VELDO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE,
        SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_FORNECEDOR, NOTA_COMPLEMENTO, SERIE_COMPLEMENTO, SITUACAO) VALUES
        (300, 1, 7001, '1', 2, 1, NULL, NULL, 'O'),
        (301, 1, 7050, '1', 2, 1, 7001, '1', 'F'),
        (302, 1, 7001, '1', 2, 2, NULL, NULL, 'O');
    INSERT INTO VELDO_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE,
        QUANTIDADE_CAIXA) VALUES
        (1, 300, 20, 100, 5), (2, 300, 30, 120, 6), (3, 300, 30, 80, 4), (4, 300, 31, 50, 2), (5, 300, 32, 10, 1),
        (6, 301, 32, 1, 0);
    INSERT INTO VELDO_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, NUMERO_NOTA_ENTRADA, SERIE, ID_ENTIDADE)
        VALUES (1, 1, 7001, '1', 50), (2, 1, 7001, '1', 99);
    INSERT INTO VELDO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,
        QUANTIDADE, PESO) VALUES (1, 1, 2, 1, 40), (2, 1, 3, 4, 58);
    INSERT INTO VELDO_VEN.ITEM_RECEPCAO_MATERIAL (ID_ITEM_RECEPCAO_MATERIAL, ID_RECEPCAO_PRODUTO, CODIGO_MATERIAL,
        QUANTIDADE, PESO) VALUES
        (1, 1, 30, 9, 195), (2, 1, 31, 2, 50.4), (3, 1, 32, NULL, 12), (4, 1, 33, 3, 6), (5, 2, 31, 5, 500);
    INSERT INTO VELDO_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, SEQUENCIAL_NOTA_ENTRADA,
        REFATURAMENTO, RECEPCAO_FISICA) VALUES (1, 1, 300, 1, 0);
    INSERT INTO VELDO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, NUMERO_PEDIDO, SITUACAO) VALUES (900, 1, 1, 'F');
    INSERT INTO VELDO_VEN.BOLETIM_PEDIDO_REFATURADO VALUES (1, 1, 900);
    INSERT INTO VELDO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE,
        TIPO_UNIDADE_MEDIDA, QUANTIDADE_EXPEDIDO) VALUES (1, 900, 10, 3, 'P', NULL);
    INSERT INTO VELDO_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE (ID_CONTA_CORRENTE_ESTOQUE_AJ, SEQUENCIAL_NOTA_ENTRADA,
        SEQUENCIAL_ITEM_ENTRADA, CODIGO_MATERIAL, OPERACAO, QUANTIDADE) VALUES
        (1, 300, 2, 30, 'S', 5), (2, 300, NULL, 33, 'E', 6);
    INSERT INTO VELDO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SITUACAO) VALUES (1, 1, 1, 'I');
    INSERT INTO VELDO_MAT.NOTA_DEVOLUCAO (ID_NOTA_DEVOLUCAO, CODIGO_EMPRESA, SEQUENCIAL_NOTA_SAIDA) VALUES (1, 1, 1);
    INSERT INTO VELDO_MAT.ENTRADA_NOTA_DEVOLUCAO VALUES (1, 1, 300);
    INSERT INTO VELDO_MAT.ITEM_NOTA_DEVOLUCAO VALUES (1, 1, 32, 1, 0);
)sql";

} // namespace

TEST(Composition, ExplodesEveryLevelWithQuantitiesPerProduct) {
    UnitsDatabase db;
    db.exec(kProducts);
    const char* const columns =
        "SELECT SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, SEQUENCIAL_PRODUTO_PAI, CODIGO_MATERIAL_PAI,"
        " CODIGO_MATERIAL_PRINCIPAL, QUANTIDADE, NIVEL FROM ";
    EXPECT_EQ(db.rows(std::string(columns) + "VELDO_VEN__PKG_PRODUTO__PPL_COMPOSICAO(1.0, 5.0, 0)"),
              (std::vector<std::string>{"2|21|1|20|20|1|1", "3|22|1|20|20|4|1", "4|23|3|22|20|8|2"}));
    EXPECT_EQ(db.rows(std::string(columns) + "VELDO_VEN__PKG_PRODUTO__PPL_COMPOSICAO(1, 5, 1)").size(), 2u);
    EXPECT_TRUE(db.rows(std::string(columns) + "VELDO_VEN__PKG_PRODUTO__PPL_COMPOSICAO(2, 5, 0)").empty());
    EXPECT_TRUE(db.rows(std::string(columns) + "VELDO_VEN__PKG_PRODUTO__PPL_COMPOSICAO(NULL, 5, 0)").empty());
}

TEST(Composition, ArgumentsMayComeFromAnotherTableOfTheQuery) {
    UnitsDatabase db;
    db.exec(kProducts);
    db.exec("INSERT INTO VELDO_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
            "CODIGO_MATERIAL,"
            " CODIGO_ALMOXARIFADO, QUANTIDADE) VALUES (1, 300, 20, 5, 1), (2, 300, 30, 5, 1)");
    EXPECT_EQ(db.scalar("SELECT ppl.CODIGO_MATERIAL_PRINCIPAL FROM VELDO_MAT.ITEM_ENTRADA i"
                        "  JOIN VELDO_VEN.PRODUTO p ON p.CODIGO_MATERIAL = i.CODIGO_MATERIAL,"
                        "       VELDO_VEN__PKG_PRODUTO__PPL_COMPOSICAO(p.SEQUENCIAL_PRODUTO, "
                        "i.CODIGO_ALMOXARIFADO, 0) ppl"
                        " WHERE i.SEQUENCIAL_NOTA_ENTRADA = 300 AND ppl.SEQUENCIAL_PRODUTO = 4"),
              "20");
}

TEST(ReceptionConference, FiguresPerMaterialAndHowToResolve) {
    UnitsDatabase db;
    db.exec(kProducts);
    db.exec(kConference);
    const auto rows = db.rows(
        "SELECT CODIGO_MATERIAL, DESCRICAO_MATERIAL, TOLERANCIA, QTDE_NOTA, PESO_NOTA, QTDE_RECEPCAO, "
        "PESO_RECEPCAO,"
        " QTDE_REFATURAMENTO, PESO_REFATURAMENTO, AJUSTE_ENTRADA_PC, AJUSTE_ENTRADA, AJUSTE_SAIDA_PC, "
        "AJUSTE_SAIDA,"
        " QUANTIDADE_SAIDA, PESO_SAIDA, QTDE_NF_COMPLEMENTO, PESO_NF_COMPLEMENTO, QTDE_NF_DEVOLUCAO, "
        "PESO_NF_DEVOLUCAO,"
        " DIFERENCA_QTDE, DIFERENCA_PESO, COMO_RESOLVER"
        " FROM VELDO_MAT__PKG_NOTA_ENTRADA__PPL_DIVERGENCIA_NOTA(300.0) PPL ORDER BY PPL.CODIGO_MATERIAL");
    const std::vector<std::string> expected{
        // The kit came as its parts: the top counts one piece, the legs as counted.
        "20|KIT MESA|1|5|100|5|98|0|0|0|0|0|0|0|0|0|0|0|0|0|-2|Recebido a menos que o faturado: emita NF de "
        "devolução "
        "parcial, refature a diferença ou lance um ajuste de saída.",
        // Short by 5 kg, adjusted out, 3 kg re-invoiced (and already invoiced out): within 2%.
        "30|FARINHA|2|10|200|9|195|1|3|0|0|0|5|1|3|0|0|0|0|0|3|Diferença dentro da tolerância de 2%; nenhuma "
        "ação "
        "necessária.",
        // Another supplier's invoice with the same number does not count.
        "31|ACUCAR|1|2|50|2|50.4|0|0|0|0|0|0|0|0|0|0|0|0|0|0.4|Diferença dentro da tolerância de 1%; nenhuma "
        "ação "
        "necessária.",
        "32|SAL|1|1|10|1|12|0|0|0|0|0|0|0|0|0|1|0|1|0|2|Recebido a mais que o faturado: solicite ao "
        "fornecedor NF de "
        "complemento ou lance um ajuste de entrada.",
        "33|OVO|1|0|0|3|6|0|0|0|6|0|0|0|0|0|0|0|0|3|0|Material recebido sem constar na nota: devolva-o ao "
        "fornecedor "
        "ou solicite NF de complemento.",
    };
    EXPECT_EQ(rows, expected);
}

TEST(ReceptionConference, NumbersAreDeclaredAsNumbers) {
    UnitsDatabase db;
    db.exec(kProducts);
    db.exec(kConference);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.handle(),
                                 "SELECT * FROM VELDO_MAT__PKG_NOTA_ENTRADA__PPL_DIVERGENCIA_NOTA(300)", -1,
                                 &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_column_count(stmt), 22); // the argument column stays hidden
    EXPECT_STREQ(sqlite3_column_decltype(stmt, 0), "NUMBER(10)");
    EXPECT_STREQ(sqlite3_column_decltype(stmt, 4), "NUMBER");
    EXPECT_STREQ(sqlite3_column_decltype(stmt, 21), "VARCHAR2(4000)");
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_type(stmt, 4), SQLITE_INTEGER);
    sqlite3_finalize(stmt);
}

TEST(ReceptionConference, AnInvoiceWithoutReceptionsShowsItsItemsShort) {
    UnitsDatabase db;
    db.exec(kProducts);
    db.exec(kConference);
    EXPECT_EQ(db.rows("SELECT CODIGO_MATERIAL, PESO_NOTA, PESO_RECEPCAO, DIFERENCA_PESO"
                      " FROM VELDO_MAT__PKG_NOTA_ENTRADA__PPL_DIVERGENCIA_NOTA(301)"),
              (std::vector<std::string>{"32|1|0|-1"}));
    EXPECT_TRUE(db.rows("SELECT * FROM VELDO_MAT__PKG_NOTA_ENTRADA__PPL_DIVERGENCIA_NOTA(999)").empty());
    EXPECT_TRUE(db.rows("SELECT * FROM VELDO_MAT__PKG_NOTA_ENTRADA__PPL_DIVERGENCIA_NOTA(NULL)").empty());
}
