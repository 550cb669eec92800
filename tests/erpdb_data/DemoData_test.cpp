#include "console/ConsoleStatements.h"
#include "details/comparison/ComparisonStatements.h"
#include "details/conference/ConferenceStatements.h"
#include "erpdb/data/DatabaseCreator.h"

#include "tests/erpdb_data/ProductConnection.h"
#include "tests/erpdb_data/RawDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace erp::erpdb {
namespace {

using testing::ProductConnection;
using testing::RawDatabase;
using Rows = std::vector<std::string>;

// One demo database for the whole suite: these tests only read it (the product's statements
// run as a login whose password they set).
class DemoDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new QTemporaryDir;
        CreateOptions options;
        options.content = CreateOptions::Content::Demo;
        createDatabase(folder(), options);
    }
    static void TearDownTestSuite() {
        delete root_;
        root_ = nullptr;
    }
    static QString folder() { return root_->filePath("demo"); }

    RawDatabase db{folder()};

private:
    static QTemporaryDir* root_;
};

QTemporaryDir* DemoDataTest::root_ = nullptr;

std::vector<std::string> firstColumn(const Rows& rows) {
    std::vector<std::string> result;
    for (const auto& row : rows)
        result.push_back(row.substr(0, row.find('|')));
    return result;
}

// The console's list of one company and situation, as the console runs it.
Rows occurrenceList(ProductConnection& product, int company, const char* situation,
                    const QStringList& columns) {
    return product.rows(console::mainTableSql(),
                        {{"codigo_empresa", company}, {"situacao", QString::fromLatin1(situation)}}, columns);
}

Rows companyList(ProductConnection& product) {
    return product.rows(console::empresaSql(), {}, {"CODIGO_EMPRESA", "RAZAO_SOCIAL"});
}

// How the details form compares one invoice item with the order: the material, then its nine
// flags (quantity, unit price, unit, total, freight, surcharge, discount, ST, IPI) of the row
// that decides for it, the invoice's own, which the statement puts first; "<no row>" when the
// order has no item of that material.
std::string itemComparison(ProductConnection& product, int invoice, int material) {
    const QStringList columns{"CODIGO_MATERIAL",           "DIVERGENCIA_QTDE",
                              "DIVERGENCIA_VALOR",         "DIVERGENCIA_UNIDADE",
                              "DIVERGENCIA_VALOR_TOTAL",   "DIVERGENCIA_FRETE",
                              "DIVERGENCIA_ACRESCIMOS",    "DIVERGENCIA_DESCONTOS",
                              "DIVERGENCIA_VALOR_ICMS_ST", "DIVERGENCIA_VALOR_IPI"};
    for (const std::string& row :
         product.rows(details::divergenciaNotaXOcSql(), {{"sequencial_nota_entrada", invoice}}, columns)) {
        const auto split = row.find('|');
        if (row.substr(0, split) != std::to_string(material))
            continue;
        std::string flags = row.substr(split + 1);
        std::erase(flags, '|');
        return std::to_string(material) + "|" + flags;
    }
    return "<no row>";
}

// The rows by which the conference tab tells that an invoice carries a composition.
std::size_t compositionRows(ProductConnection& product, int invoice) {
    return product.rows(details::composicaoSql(), {{"p_sequencial_nota_entrada", invoice}}, {}).size();
}

TEST_F(DemoDataTest, ConsoleListsOccurrencesOfEachCompanyAndSituation) {
    struct Case {
        int company;
        const char* situation;
        Rows ids;
    };
    const Case cases[] = {
        // one row per occurrence although order 2026/102 has two approvals; 9's invoice is not "O"
        {1, "P", {"1", "2", "5", "6", "7", "8", "11"}},
        {1, "A", {"3"}},
        {1, "R", {"4", "10"}}, // 10's invoice is closed ("F") and still listed
        {2, "P", {"20"}},
        {2, "A", {"21"}}, // once, although its access key came back twice from the tax authority
        {2, "R", {"22"}},
        {3, "P", {"30"}},
    };
    ProductConnection product(folder());
    for (const auto& c : cases)
        EXPECT_EQ(occurrenceList(product, c.company, c.situation, {"ID_NOTA_ENTRADA_OCORRENCIA"}), c.ids)
            << c.company << c.situation;

    // The latest conference names who received the goods; the order side has its terms, as the
    // package tells them: the days of each installment.
    EXPECT_EQ(occurrenceList(product, 2, "P",
                             {"ID_NOTA_ENTRADA_OCORRENCIA", "SITUACAO_NE", "CODIGO_MODELO_DOCUMENTO",
                              "RAZAO_SOCIAL_FORNECEDOR", "RAZAO_SOCIAL_FORNECEDOR_OC", "PRAZO_PAGAMENTO_OC",
                              "USUARIO_APROVADO_OC", "USUARIO_RECEPCAO_FISICA_NE"}),
              Rows({"20|O|55|Pecuária Três Lagoas Ltda|Pecuária Três Lagoas Ltda|28|ARMANDO.MOREIRA|ROBERTO.SILVA"}));
}

TEST_F(DemoDataTest, DemoUserChoosesAmongItsCompaniesWithSalesParameters) {
    ProductConnection buyer(folder());
    EXPECT_EQ(companyList(buyer),
              Rows({"1|( 01) Laticínios Serra Azul S.A.", "2|( 02) Frigorífico Vale do Itajaí Ltda"}));
    ProductConnection auditor(folder(), QStringLiteral("AUDITOR"));
    EXPECT_EQ(firstColumn(companyList(auditor)), Rows({"1", "2", "3"}));
    EXPECT_EQ(db.rows("SELECT CODIGO_EMPRESA, FORMA_BAIXAR_DIVERGENCIA FROM VELDO_MAT.NOTA_ENTRADA_PARAMETROS ORDER BY 1"),
              Rows({"1|0", "2|1"}));
}

TEST_F(DemoDataTest, CatalogueHasEveryActionOfEachKindAndTheTypesTheRulesNeed) {
    const std::pair<const char*, const char*> actions[] = {
        {"NO", "EXCLUIR ITEM"},         {"NO", "INCLUIR ITEM"},           {"NO", "CORRIGIR QUANTIDADE"},
        {"NO", "CORRIGIR VALOR DO ITEM"}, {"NO", "ALTERAR PRAZO PAGAMENTO"}, {"NO", "ACEITAR ENTREGA PARCIAL"},
        {"NF", "RECUSAR NOTA"},         {"NF", "LIBERAR PARA AJUSTES"},   {"NF", "LIBERAR PARA NF COMPLEMENTO"},
        {"NF", "LIBERAR PARA NF DEVOLUÇÃO PARCIAL"},
    };
    for (const auto& [kind, action] : actions)
        EXPECT_GE(db.count(std::string("SELECT 1 FROM VELDO_MAT.OCORRENCIAS_COMPRAS WHERE ATIVO = 1 AND TIPO_DIVERGENCIA = '") +
                           kind + "' AND OPERACAO = '" + action + "'"),
                  1)
            << kind << " " << action;
    for (const char* kind : {"NO", "NF"}) {
        const std::string of = std::string(" FROM VELDO_MAT.OCORRENCIAS_COMPRAS WHERE TIPO_DIVERGENCIA = '") + kind + "'";
        EXPECT_GE(db.count("SELECT 1" + of + " AND ATIVO = 1 AND OPERACAO IS NULL"), 1) << kind;
        EXPECT_GE(db.count("SELECT 1" + of + " AND ATIVO = 1 AND NECESSITA_JUSTIFICATIVA = 1"), 1) << kind;
        EXPECT_GE(db.count("SELECT 1" + of + " AND ATIVO = 1 AND NECESSITA_APROVACAO = 1"), 1) << kind;
        EXPECT_GE(db.count("SELECT 1" + of + " AND ATIVO = 0"), 1) << kind;
    }
}

TEST_F(DemoDataTest, OccurrenceItemsCoverBothKindsInEverySituationTheWorkflowSets) {
    EXPECT_EQ(db.rows("SELECT DISTINCT TIPO_DIVERGENCIA || SITUACAO FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM ORDER BY 1"),
              Rows({"NFA", "NFN", "NFP", "NOA", "NON", "NOP"}));
    // 7: every item approved (opens to undo); 8: no items at all
    EXPECT_EQ(db.rows("SELECT ID_NOTA_ENTRADA_OCORRENCIA, COUNT(I.ID_NOTA_ENTRADA_OCORR_ITEM), SUM(I.SITUACAO <> 'A')"
                      "  FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA O LEFT JOIN VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM I USING (ID_NOTA_ENTRADA_OCORRENCIA)"
                      " WHERE O.ID_NOTA_ENTRADA_OCORRENCIA IN (7, 8) GROUP BY 1 ORDER BY 1"),
              Rows({"7|1|0", "8|0|~"}));
    // The forecast-less order of occurrence 6 has a payment-terms divergence to classify.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA O"
                        "  JOIN VELDO_MAT.ORDEM_COMPRA OC USING (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA)"
                        "  JOIN VELDO_MAT.NOTA_ENTRADA_DIVERGENCIA D ON D.SEQUENCIAL_NOTA_ENTRADA = O.SEQUENCIAL_NOTA_ENTRADA"
                        " WHERE O.ID_NOTA_ENTRADA_OCORRENCIA = 6 AND OC.PREVISAO_ENTREGA IS NULL AND D.TIPO = 'P'"),
              "1");
}

TEST_F(DemoDataTest, FirstCompanyHasAValidBitmapLogoAndTheSecondNone) {
    // 'BM', file size, pixel offset 54, 120 x 40, 24 bits per pixel
    EXPECT_EQ(db.scalar("SELECT CAST(SUBSTR(LOGOTIPO, 1, 2) AS TEXT), LENGTH(LOGOTIPO), HEX(SUBSTR(LOGOTIPO, 3, 4)),"
                        "       HEX(SUBSTR(LOGOTIPO, 11, 4)), HEX(SUBSTR(LOGOTIPO, 19, 8)), HEX(SUBSTR(LOGOTIPO, 29, 2))"
                        "  FROM VELDO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1"),
              "BM|14454|76380000|36000000|7800000028000000|1800");
    EXPECT_EQ(db.scalar("SELECT LOGOTIPO IS NULL FROM VELDO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2"), "1");
}

TEST_F(DemoDataTest, EntryCategoriesCoverTheReceptionFlagCombinations) {
    EXPECT_EQ(db.rows("SELECT DISTINCT POSSUI_RECEPCAO_FISICA || SOLICITAR_BOLETIM_OCORRENCIA || POSSUI_RECEPCAO_MATERIAL"
                      "  FROM VELDO_MAT.CATEGORIA_NOTA_ENTRADA ORDER BY 1"),
              Rows({"000", "010", "100", "101", "110"}));
    // the console's model: the invoice's own, else its category's
    EXPECT_EQ(db.rows("SELECT NE.SEQUENCIAL_NOTA_ENTRADA, COALESCE(MD.CODIGO, MDC.CODIGO) FROM VELDO_MAT.NOTA_ENTRADA NE"
                      "  JOIN VELDO_MAT.CATEGORIA_NOTA_ENTRADA T USING (SEQUENCIAL_CATEGORIA_ENTRADA)"
                      "  LEFT JOIN VELDO_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = NE.ID_MODELO_DOCUMENTO_EFD"
                      "  LEFT JOIN VELDO_FIS.MODELO_DOCUMENTO_EFD MDC ON MDC.ID_MODELO_DOCUMENTO_EFD = T.ID_MODELO_DOCUMENTO_EFD"
                      " WHERE NE.SEQUENCIAL_NOTA_ENTRADA IN (1001, 1010, 2002) ORDER BY 1"),
              Rows({"1001|55", "1010|01", "2002|01"}));
}

TEST_F(DemoDataTest, ItemValuesProduceTheDivergencesTheGridsShow) {
    // flags: quantity, unit price, unit, total, freight, surcharge, discount, ST, IPI
    struct Case {
        int invoice;
        int material;
        const char* flags;
    };
    const Case cases[] = {
        {1001, 1001, "000000000"}, // matching carton
        {1001, 1002, "100100001"}, // caps short: quantity, total, IPI
        {1002, 1003, "010100000"}, // sugar price
        // dollar order: the unit price agrees after adjustment and conversion; totals are
        // compared unconverted
        {1003, 1004, "000100000"},
        {1003, 1011, "001100000"}, // rennet invoiced in another unit
        {1004, 1005, "100100000"}, // order delivered by two invoices: each decides for itself
        {1005, 1005, "110110000"}, // the second half costs more and carries freight
        {1006, 1007, "000001000"}, // detergent: the drums' deposit is a surcharge
        {1006, 1009, "010000110"}, // oil: ST and discount (and so the net unit price)
        {2002, 2001, "000000000"}, // salt matches once converted to sacks
        {2001, 3001, "010100000"},
    };
    ProductConnection product(folder());
    for (const auto& c : cases)
        EXPECT_EQ(itemComparison(product, c.invoice, c.material), std::to_string(c.material) + "|" + c.flags)
            << c.invoice << "/" << c.material;
    // Invoice items without an order counterpart: the whole row is highlighted.
    EXPECT_EQ(itemComparison(product, 1006, 1006), "<no row>");
    EXPECT_EQ(itemComparison(product, 1011, 1002), "<no row>");
}

TEST_F(DemoDataTest, ConferenceOfTheMeatInvoiceHasEverySourceOfComponentRows) {
    ProductConnection product(folder());
    EXPECT_EQ(compositionRows(product, 2001), 2u);
    EXPECT_EQ(compositionRows(product, 1001), 0u);
    const std::pair<const char*, const char*> sources[] = {
        {"reception by material", "SELECT 1 FROM VELDO_VEN.ITEM_RECEPCAO_MATERIAL I JOIN VELDO_VEN.RECEPCAO_PRODUTO R USING (ID_RECEPCAO_PRODUTO)"
                                  " JOIN VELDO_MAT.NOTA_ENTRADA N ON N.NOTA_ENTRADA = R.NUMERO_NOTA_ENTRADA AND N.SERIE = R.SERIE"
                                  " WHERE N.SEQUENCIAL_NOTA_ENTRADA = 2001"},
        {"reception by product", "SELECT 1 FROM VELDO_VEN.ITEM_RECEPCAO_PRODUTO I JOIN VELDO_VEN.RECEPCAO_PRODUTO R USING (ID_RECEPCAO_PRODUTO)"
                                 " JOIN VELDO_MAT.NOTA_ENTRADA N ON N.NOTA_ENTRADA = R.NUMERO_NOTA_ENTRADA AND N.SERIE = R.SERIE"
                                 " JOIN VELDO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR AND F.ID_ENTIDADE = R.ID_ENTIDADE"
                                 " WHERE N.SEQUENCIAL_NOTA_ENTRADA = 2001 AND I.SEQUENCIAL_PRODUTO_ORIGEM IS NOT NULL"},
        {"re-invoicing", "SELECT 1 FROM VELDO_VEN.ITEM_PEDIDO IT JOIN VELDO_VEN.BOLETIM_PEDIDO_REFATURADO B USING (SEQUENCIAL_PEDIDO)"
                         " JOIN VELDO_VEN.BOLETIM_OCORRENCIA_DEV BO USING (ID_BOLETIM_OCORRENCIA_DEV)"
                         " WHERE BO.REFATURAMENTO = 1 AND BO.RECEPCAO_FISICA = 0 AND BO.SEQUENCIAL_NOTA_ENTRADA = 2001"},
        {"returned lots", "SELECT 1 FROM VELDO_VEN.ITEM_LOTE_DEVOLUCAO L JOIN VELDO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI USING (ID_BOLETIM_OCORRENCIA_DEV_ITEM)"
                          " JOIN VELDO_VEN.BOLETIM_OCORRENCIA_DEV BO USING (ID_BOLETIM_OCORRENCIA_DEV) WHERE BO.SEQUENCIAL_NOTA_ENTRADA = 2001"},
        {"complementary invoice", "SELECT 1 FROM VELDO_MAT.ITEM_ENTRADA IE JOIN VELDO_MAT.NOTA_ENTRADA C USING (SEQUENCIAL_NOTA_ENTRADA)"
                                  " JOIN VELDO_MAT.NOTA_ENTRADA NE ON NE.NOTA_ENTRADA = C.NOTA_COMPLEMENTO AND NE.SERIE = C.SERIE_COMPLEMENTO"
                                  " WHERE C.SITUACAO = 'F' AND NE.SEQUENCIAL_NOTA_ENTRADA = 2001 AND NE.CODIGO_FORNECEDOR = C.CODIGO_FORNECEDOR"},
        {"issued return", "SELECT 1 FROM VELDO_MAT.ITEM_NOTA_DEVOLUCAO I JOIN VELDO_MAT.ENTRADA_NOTA_DEVOLUCAO ED USING (ID_ENTRADA_NOTA_DEVOLUCAO)"
                          " JOIN VELDO_MAT.NOTA_DEVOLUCAO ND USING (ID_NOTA_DEVOLUCAO) JOIN VELDO_MAT.NOTA_SAIDA NS USING (SEQUENCIAL_NOTA_SAIDA)"
                          " WHERE NS.SITUACAO = 'I' AND ED.SEQUENCIAL_NOTA_ENTRADA = 2001"},
        {"adjustment in", "SELECT 1 FROM VELDO_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE WHERE OPERACAO = 'E' AND SEQUENCIAL_NOTA_ENTRADA = 2001"},
        {"adjustment out", "SELECT 1 FROM VELDO_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE WHERE OPERACAO = 'S' AND SEQUENCIAL_NOTA_ENTRADA = 2001"},
        {"export description", "SELECT 1 FROM VELDO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BODI JOIN VELDO_VEN.BOLETIM_OCORRENCIA_DEV BOD USING (ID_BOLETIM_OCORRENCIA_DEV)"
                               " JOIN VELDO_VEN.CONTAINER_PRODUTO C ON C.SEQUENCIAL_PEDIDO = BODI.SEQUENCIAL_PEDIDO AND C.SEQUENCIAL_PRODUTO = BODI.SEQUENCIAL_PRODUTO"
                               " WHERE BOD.SEQUENCIAL_NOTA_ENTRADA = 2001"},
        {"workflow", "SELECT 1 FROM VELDO_MAT.APROVACAO_DIVERGENCIA_WORKFLOW WHERE SEQUENCIAL_NOTA_ENTRADA = 2001"},
    };
    for (const auto& [name, sql] : sources)
        EXPECT_GE(db.count(sql), 1) << name;
    // Components find their parent among the invoice's items.
    EXPECT_EQ(db.rows("SELECT DISTINCT PRC.CODIGO_MATERIAL FROM VELDO_VEN.COMPOSICAO C"
                      "  JOIN VELDO_VEN.PRODUTO PRC ON PRC.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO"
                      "  JOIN VELDO_MAT.ITEM_ENTRADA IE ON IE.CODIGO_MATERIAL = PRC.CODIGO_MATERIAL AND IE.SEQUENCIAL_NOTA_ENTRADA = 2001"
                      " ORDER BY 1"),
              Rows({"3001", "3004"}));
}

TEST_F(DemoDataTest, PayableTitlesFallDueAfterTheDeliveryForecast) {
    EXPECT_EQ(db.rows("SELECT DATA_VENCIMENTO, VALOR FROM VELDO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 1001 ORDER BY PARCELA"),
              Rows({"2026-12-20 00:00:00|8707.99", "2027-01-19 00:00:00|8707.99", "2027-02-18 00:00:00|8708.02"}));
    // no forecast on order 2026/105: counted from the invoice's issue date
    EXPECT_EQ(db.rows("SELECT DATA_VENCIMENTO FROM VELDO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 1006"),
              Rows({"2026-12-29 00:00:00"}));
}

TEST_F(DemoDataTest, EveryReferenceResolves) {
    const std::pair<const char*, const char*> orphans[] = {
        {"occurrence invoice", "SELECT 1 FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA O LEFT JOIN VELDO_MAT.NOTA_ENTRADA N USING (SEQUENCIAL_NOTA_ENTRADA) WHERE N.SEQUENCIAL_NOTA_ENTRADA IS NULL"},
        {"occurrence order", "SELECT 1 FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA O LEFT JOIN VELDO_MAT.ORDEM_COMPRA C USING (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) WHERE C.CODIGO_EMPRESA IS NULL"},
        {"item divergence", "SELECT 1 FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM I LEFT JOIN VELDO_MAT.NOTA_ENTRADA_DIVERGENCIA D USING (ID_NOTA_ENTRADA_DIVERGENCIA) WHERE D.TIPO IS NULL"},
        {"item type", "SELECT 1 FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM I LEFT JOIN VELDO_MAT.OCORRENCIAS_COMPRAS T USING (ID_OCORRENCIAS_COMPRAS) WHERE I.ID_OCORRENCIAS_COMPRAS IS NOT NULL AND T.DESCRICAO IS NULL"},
        {"invoice item material", "SELECT 1 FROM VELDO_MAT.ITEM_ENTRADA I LEFT JOIN VELDO_MAT.MATERIAL M USING (CODIGO_MATERIAL) WHERE M.NOME IS NULL"},
        {"order item material", "SELECT 1 FROM VELDO_MAT.ITEM_COMPRA I LEFT JOIN VELDO_MAT.MATERIAL M USING (CODIGO_MATERIAL) WHERE M.NOME IS NULL"},
        {"entry unit", "SELECT 1 FROM VELDO_MAT.ITEM_ENTRADA I LEFT JOIN VELDO_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = I.UNIDADE_ENTRADA WHERE U.DESCRICAO IS NULL"},
        {"delivered order", "SELECT 1 FROM VELDO_MAT.ORDEM_COMPRA_ENTREGUE E LEFT JOIN VELDO_MAT.ORDEM_COMPRA C USING (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) WHERE C.CODIGO_EMPRESA IS NULL"},
        {"invoice supplier", "SELECT 1 FROM VELDO_MAT.NOTA_ENTRADA N LEFT JOIN VELDO_MAT.FORNECEDOR F USING (CODIGO_FORNECEDOR) WHERE F.RAZAO_SOCIAL IS NULL"},
        {"invoice category", "SELECT 1 FROM VELDO_MAT.NOTA_ENTRADA N LEFT JOIN VELDO_MAT.CATEGORIA_NOTA_ENTRADA C USING (SEQUENCIAL_CATEGORIA_ENTRADA) WHERE C.DESCRICAO IS NULL"},
        {"product material", "SELECT 1 FROM VELDO_VEN.PRODUTO P LEFT JOIN VELDO_MAT.MATERIAL M USING (CODIGO_MATERIAL) WHERE M.NOME IS NULL"},
        {"order index", "SELECT 1 FROM VELDO_MAT.ORDEM_COMPRA O LEFT JOIN VELDO_FIN.INDICE I USING (CODIGO_INDICE) WHERE I.DESCRICAO IS NULL"},
    };
    for (const auto& [name, sql] : orphans)
        EXPECT_EQ(db.count(sql), 0) << name;
    // Writers take keys from here: it starts at the largest loaded key.
    EXPECT_EQ(db.scalar("SELECT ULTIMO_VALOR FROM VELDO.SEQUENCIAS WHERE NOME_SEQUENCIA = 'VELDO_MAT.NOTA_ENTRADA_OCORR_LOG'"),
              db.scalar("SELECT MAX(ID_NOTA_ENTRADA_OCORR_LOG) FROM VELDO_MAT.NOTA_ENTRADA_OCORR_LOG"));
}

} // namespace
} // namespace erp::erpdb
