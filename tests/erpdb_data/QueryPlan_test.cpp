#include "erpdb/data/DatabaseCreator.h"

#include "tests/erpdb_data/ConsoleStatements.h"
#include "tests/erpdb_data/RawDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace erp::erpdb {
namespace {

using testing::RawDatabase;

// Every statement the screens run, in SQLite syntax, must reach the large tables through
// an index: a generated database of a few hundred occurrences is enough for the planner to
// show a full scan, since without statistics it does not depend on the data.
class QueryPlanTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new QTemporaryDir;
        CreateOptions options;
        options.content = CreateOptions::Content::Generated;
        options.occurrences = 300;
        options.itemsPerInvoice = 3;
        createDatabase(root_->filePath("g"), options);
    }
    static void TearDownTestSuite() {
        delete root_;
        root_ = nullptr;
    }

    RawDatabase db{root_->filePath("g")};

    // The plan's lines that read a whole table.
    std::vector<std::string> scans(const std::string& sql) {
        std::vector<std::string> found;
        for (const auto& line : db.rows("EXPLAIN QUERY PLAN " + sql)) {
            const std::string detail = line.substr(line.rfind('|') + 1);
            if (detail.rfind("SCAN ", 0) == 0 && detail.find("CONSTANT ROW") == std::string::npos &&
                detail.find("(subquery") == std::string::npos && detail.rfind("SCAN tmp", 0) != 0)
                found.push_back(detail);
        }
        return found;
    }

private:
    static QTemporaryDir* root_;
};

QTemporaryDir* QueryPlanTest::root_ = nullptr;

TEST_F(QueryPlanTest, ScreensReachLargeTablesThroughIndexes) {
    const std::string material = db.scalar("SELECT MIN(CODIGO_MATERIAL) FROM VELDO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 5");
    const std::pair<const char*, std::string> statements[] = {
        {"occurrence list", testing::occurrenceList(1, "P")},
        {"occurrence re-read", "SELECT * FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA WHERE ID_NOTA_ENTRADA_OCORRENCIA = 5"},
        {"item comparison", testing::itemComparison(5, std::stoi(material))},
        {"composition check", testing::compositionCheck(5)},
        {"order items",
         "SELECT ic.*, m.NOME FROM VELDO_MAT.ORDEM_COMPRA_ENTREGUE oc, VELDO_MAT.ITEM_COMPRA ic, VELDO_MAT.V_MATERIAL m"
         " WHERE m.CODIGO_MATERIAL = ic.CODIGO_MATERIAL AND ic.NUMERO_ORDEM_COMPRA = oc.NUMERO_ORDEM_COMPRA"
         "   AND ic.ANO_ORDEM_COMPRA = oc.ANO_ORDEM_COMPRA AND oc.SEQUENCIAL_NOTA_ENTRADA = 5 ORDER BY ic.CODIGO_MATERIAL"},
        {"invoice items",
         "SELECT MATERIAL.CODIGO_MATERIAL, COALESCE("
         "  (SELECT PT.DESCRICAO_EXPORTACAO FROM VELDO_MAT.MATERIAL M, VELDO_VEN.PRODUTO PT, VELDO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BODI,"
         "          VELDO_VEN.BOLETIM_OCORRENCIA_DEV BOD, VELDO_VEN.CONTAINER_PRODUTO CTNP"
         "    WHERE BODI.SEQUENCIAL_PRODUTO = PT.SEQUENCIAL_PRODUTO AND BODI.ID_BOLETIM_OCORRENCIA_DEV = BOD.ID_BOLETIM_OCORRENCIA_DEV"
         "      AND PT.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND BODI.SEQUENCIAL_PEDIDO = CTNP.SEQUENCIAL_PEDIDO"
         "      AND CTNP.SEQUENCIAL_PRODUTO = PT.SEQUENCIAL_PRODUTO AND M.CODIGO_MATERIAL = MATERIAL.CODIGO_MATERIAL"
         "      AND BOD.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA LIMIT 1),"
         "  (SELECT PT.DESCRICAO_FATURAMENTO FROM VELDO_MAT.MATERIAL M, VELDO_VEN.PRODUTO PT, VELDO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BODI,"
         "          VELDO_VEN.BOLETIM_OCORRENCIA_DEV BOD"
         "    WHERE BODI.SEQUENCIAL_PRODUTO = PT.SEQUENCIAL_PRODUTO AND BODI.ID_BOLETIM_OCORRENCIA_DEV = BOD.ID_BOLETIM_OCORRENCIA_DEV"
         "      AND PT.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND M.CODIGO_MATERIAL = MATERIAL.CODIGO_MATERIAL"
         "      AND BOD.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA LIMIT 1),"
         "  MATERIAL.NOME), i.QUANTIDADE, i.VALOR_UNITARIO"
         "  FROM VELDO_MAT.ITEM_ENTRADA i JOIN VELDO_MAT.MATERIAL ON MATERIAL.CODIGO_MATERIAL = i.CODIGO_MATERIAL"
         "  LEFT JOIN VELDO_MAT.UNIDADE_MEDIDA um ON i.UNIDADE_ENTRADA = um.CODIGO_UNIDADE_MEDIDA"
         " WHERE i.SEQUENCIAL_NOTA_ENTRADA = 5 ORDER BY i.CODIGO_MATERIAL"},
        {"history",
         "SELECT ID_NOTA_ENTRADA_OCORR_LOG, DESCRICAO FROM VELDO_MAT.NOTA_ENTRADA_OCORR_LOG h WHERE h.SEQUENCIAL_NOTA_ENTRADA = 5 ORDER BY DATA DESC"},
        {"occurrence items",
         "SELECT i.*, d.DESCRICAO, o.DESCRICAO, o.OPERACAO FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM i"
         "  JOIN VELDO_MAT.NOTA_ENTRADA_DIVERGENCIA d ON d.ID_NOTA_ENTRADA_DIVERGENCIA = i.ID_NOTA_ENTRADA_DIVERGENCIA"
         "  LEFT JOIN VELDO_MAT.OCORRENCIAS_COMPRAS o ON o.ID_OCORRENCIAS_COMPRAS = i.ID_OCORRENCIAS_COMPRAS"
         " WHERE i.ID_NOTA_ENTRADA_OCORRENCIA = 5"},
        {"divergence list", "SELECT DESCRICAO, VALOR_A, VALOR_B, TIPO FROM VELDO_MAT.NOTA_ENTRADA_DIVERGENCIA WHERE SEQUENCIAL_NOTA_ENTRADA = 5"},
        {"workflow", "SELECT W.DATA, W.USUARIO FROM VELDO_MAT.APROVACAO_DIVERGENCIA_WORKFLOW W WHERE W.SEQUENCIAL_NOTA_ENTRADA = 5"},
        {"category",
         "SELECT CN.POSSUI_RECEPCAO_FISICA, MDE.CODIGO FROM VELDO_MAT.CATEGORIA_NOTA_ENTRADA CN"
         "  LEFT JOIN VELDO_FIS.MODELO_DOCUMENTO_EFD MDE ON CN.ID_MODELO_DOCUMENTO_EFD = MDE.ID_MODELO_DOCUMENTO_EFD"
         " WHERE CN.SEQUENCIAL_CATEGORIA_ENTRADA = 1"},
        {"clearing parameter", "SELECT FORMA_BAIXAR_DIVERGENCIA FROM VELDO_MAT.NOTA_ENTRADA_PARAMETROS WHERE CODIGO_EMPRESA = 1"},
        {"partial delivery check",
         "SELECT i.QUANTIDADE, ic.QUANTIDADE FROM VELDO_MAT.ORDEM_COMPRA_ENTREGUE e, VELDO_MAT.ITEM_ENTRADA i, VELDO_MAT.ITEM_COMPRA ic"
         " WHERE ic.CODIGO_MATERIAL = i.CODIGO_MATERIAL AND ic.NUMERO_ORDEM_COMPRA = e.NUMERO_ORDEM_COMPRA"
         "   AND ic.ANO_ORDEM_COMPRA = e.ANO_ORDEM_COMPRA AND i.SEQUENCIAL_NOTA_ENTRADA = e.SEQUENCIAL_NOTA_ENTRADA"
         "   AND e.ANO_ORDEM_COMPRA = 2026 AND e.NUMERO_ORDEM_COMPRA = 5"},
        {"received by material",
         "SELECT i.PESO FROM VELDO_VEN.ITEM_RECEPCAO_MATERIAL i, VELDO_VEN.RECEPCAO_PRODUTO r, VELDO_MAT.NOTA_ENTRADA n"
         " WHERE i.ID_RECEPCAO_PRODUTO = r.ID_RECEPCAO_PRODUTO AND n.NOTA_ENTRADA = r.NUMERO_NOTA_ENTRADA AND n.SERIE = r.SERIE"
         "   AND n.SEQUENCIAL_NOTA_ENTRADA = 5"},
        {"component parent",
         "SELECT MAX(prc.CODIGO_MATERIAL) FROM VELDO_VEN.COMPOSICAO c, VELDO_VEN.PRODUTO prc, VELDO_MAT.ITEM_ENTRADA ie2"
         " WHERE prc.SEQUENCIAL_PRODUTO = c.SEQUENCIAL_PRODUTO AND (c.SEQUENCIAL_PRODUTO_FILHO = 502 OR c.SEQUENCIAL_PRODUTO = 502)"
         "   AND ie2.CODIGO_MATERIAL = prc.CODIGO_MATERIAL AND ie2.SEQUENCIAL_NOTA_ENTRADA = 5"},
        {"complementary invoices",
         "SELECT ie.QUANTIDADE FROM VELDO_MAT.ITEM_ENTRADA ie, VELDO_MAT.NOTA_ENTRADA ne_complemento, VELDO_MAT.NOTA_ENTRADA ne"
         " WHERE ie.SEQUENCIAL_NOTA_ENTRADA = ne_complemento.SEQUENCIAL_NOTA_ENTRADA AND ne_complemento.SITUACAO = 'F'"
         "   AND ne.NOTA_ENTRADA = ne_complemento.NOTA_COMPLEMENTO AND ne.SERIE = ne_complemento.SERIE_COMPLEMENTO"
         "   AND ne.SEQUENCIAL_NOTA_ENTRADA = 5"},
        {"stock adjustments",
         "SELECT cce.QUANTIDADE FROM VELDO_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE cce WHERE cce.OPERACAO = 'E' AND cce.SEQUENCIAL_NOTA_ENTRADA = 5"},
        {"payable titles", "SELECT DATA_VENCIMENTO FROM VELDO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 5 ORDER BY DATA_VENCIMENTO"},
        {"resolve write-back", "UPDATE VELDO_MAT.NOTA_ENTRADA_OCORRENCIA SET SITUACAO = 'R' WHERE ID_NOTA_ENTRADA_OCORRENCIA = 5"},
        {"invoice release", "UPDATE VELDO_MAT.NOTA_ENTRADA SET SITUACAO = 'L' WHERE SEQUENCIAL_NOTA_ENTRADA = 5"},
        {"report archive", "UPDATE VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM SET PDF_RELATORIO = NULL WHERE ID_NOTA_ENTRADA_OCORR_ITEM = 5"},
    };
    for (const auto& [name, sql] : statements)
        EXPECT_EQ(scans(sql), std::vector<std::string>()) << name;
    // and the check does see a full scan when there is one
    EXPECT_EQ(scans("SELECT * FROM VELDO_MAT.ITEM_ENTRADA WHERE VALOR_TOTAL = 1"), std::vector<std::string>({"SCAN VELDO_MAT.ITEM_ENTRADA"}));
}

} // namespace
} // namespace erp::erpdb
