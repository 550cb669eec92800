// The units reached the way the product reaches them: its own Oracle statements, parameters
// bound as the screens bind them, through a connection to the embedded database.

#include "dataset/Connection.h"
#include "dataset/Errors.h"
#include "dataset/Query.h"
#include "erpdb/EmbeddedDatabase.h"
#include "erpdb/Security.h"
#include "erpdb/data/DatabaseCreator.h"
#include "erpdb/data/DemoData.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace erp;

namespace {

class ProductStatements : public ::testing::Test {
protected:
    void SetUp() override {
        erpdb::registerEmbeddedDatabase();
        const QString folder = dir.filePath(QStringLiteral("erp"));
        erpdb::CreateOptions options;
        options.content = erpdb::CreateOptions::Content::Empty;
        erpdb::createDatabase(folder, options);
        erpdb::setUserPassword(folder, erpdb::kDemoUser, QStringLiteral("senha"));
        erpdb::setRolePassword(folder, QStringLiteral("PAPEL123"));
        connection.settings().database = QStringLiteral("sqlite:") + folder;
        connection.settings().userName = erpdb::kDemoUser;
        connection.settings().password = QStringLiteral("senha");
        connection.open();
        run(QStringLiteral("SET ROLE VELDO_USER IDENTIFIED BY PAPEL123"));
        run(QStringLiteral(
            "INSERT INTO VELDO_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_EMPRESA,"
            " CODIGO_FORNECEDOR, PREVISAO_ENTREGA, VALOR_TOTAL) VALUES (2024, 15, 1, 1, '2024-03-10 "
            "00:00:00', 100)"));
        run(QStringLiteral(
            "INSERT INTO VELDO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA,"
            " SEQUENCIAL_CATEGORIA_ENTRADA, DATA_EMISSAO) VALUES (100, 1, 5001, 1, '2024-03-01 00:00:00')"));
        run(QStringLiteral(
            "INSERT INTO VELDO_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,"
            " CODIGO_MATERIAL, QUANTIDADE, QUANTIDADE_CAIXA) VALUES (1, 100, 10, 12, 2)"));
        run(QStringLiteral("INSERT INTO VELDO_FIN.TITULO_PAGAR (ID_TITULO_PAGAR, CODIGO_EMPRESA,"
                           " SEQUENCIAL_NOTA_ENTRADA, PARCELA, DATA_VENCIMENTO, VALOR)"
                           " VALUES (1, 1, 100, 1, '2024-04-09 00:00:00', 100)"));
        run(QStringLiteral(
            "INSERT INTO VELDO_MAT.NOTA_ENTRADA_OCORRENCIA (ID_NOTA_ENTRADA_OCORRENCIA,"
            " SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) VALUES (7, 100, 2024, 15)"));
    }

    void run(const QString& sql) {
        dataset::Query query(connection);
        query.setSql(sql);
        query.execSQL();
    }

    // The three-line anonymous block the screens send for a package procedure.
    void callBlock(const QString& callText, const std::vector<std::pair<QString, QVariant>>& params) {
        dataset::Query query(connection);
        query.setSqlLines({QStringLiteral("begin"), callText, QStringLiteral("end;")});
        for (const auto& [name, value] : params) {
            if (value.typeId() == QMetaType::QDateTime)
                query.paramByName(name).setAsDateTime(value.toDateTime());
            else if (value.typeId() == QMetaType::QString)
                query.paramByName(name).setAsString(value.toString());
            else
                query.paramByName(name).setAsFloat(value.toDouble());
        }
        query.execSQL();
    }

    QTemporaryDir dir;
    dataset::Connection connection;
};

} // namespace

TEST_F(ProductStatements, CompanyOfTheConnection) {
    dataset::Query set(connection);
    set.setSql(QStringLiteral("BEGIN VELDO.PKG_VELDO.SET_EMPRESA(:empresa); END;"));
    set.paramByName(QStringLiteral("empresa")).setAsFloat(7);
    set.execSQL();
    dataset::Query get(connection);
    get.setSql(QStringLiteral("select VELDO.PKG_VELDO.Get_Empresa EMPRESA from dual"));
    get.open();
    EXPECT_EQ(get.fieldByName(QStringLiteral("EMPRESA")).asInteger(), 7);
}

TEST_F(ProductStatements, ProceduresTakeTheWorkflowsArgumentsInOrder) {
    callBlock(
        QStringLiteral("VELDO_MAT.PKG_NOTA_ENTRADA_OCORR_ITEM.ALTERAR_PRAZO_PAGAMENTO_OC(:ANO_ORDEM_COMPRA, "
                       ":NUMERO_ORDEM_COMPRA, :SEQUENCIAL_NOTA_ENTRADA, :PREVISAO_ENTREGA);"),
        {{QStringLiteral("ANO_ORDEM_COMPRA"), 2024.0},
         {QStringLiteral("NUMERO_ORDEM_COMPRA"), 15.0},
         {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 100.0},
         {QStringLiteral("PREVISAO_ENTREGA"), QDateTime(QDate(2024, 3, 10), QTime(0, 0))}});
    callBlock(
        QStringLiteral(
            "VELDO_MAT.PKG_NOTA_ENTRADA_OCORR_ITEM.INSERE_ITEM_OCORRENCIA_LOG(:SEQUENCIAL_NOTA_ENTRADA, "
            ":ID_NOTA_ENTRADA_OCORRENCIA, :TEXTO);"),
        {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 100.0},
         {QStringLiteral("ID_NOTA_ENTRADA_OCORRENCIA"), 7.0},
         {QStringLiteral("TEXTO"), QStringLiteral("Marcado para \"Recusar Nota\"")}});

    dataset::Query check(connection);
    check.setSql(QStringLiteral("SELECT (SELECT DIAS FROM VELDO_MAT.ORDEM_COMPRA_PARCELA) DIAS,"
                                " (SELECT USUARIO FROM VELDO_MAT.NOTA_ENTRADA_OCORR_LOG) USUARIO FROM DUAL"));
    check.open();
    EXPECT_EQ(check.fieldByName(QStringLiteral("DIAS")).asInteger(), 30);
    EXPECT_EQ(check.fieldByName(QStringLiteral("USUARIO")).asString(), erpdb::kDemoUser);

    try {
        callBlock(QStringLiteral("VELDO_MAT.PKG_NOTA_ENTRADA_OCORR_ITEM.CORRIGIR_ITEM_OC(:ANO_ORDEM_COMPRA, "
                                 ":NUMERO_ORDEM_COMPRA, 'PRECO', :ID_NOTA_ENTRADA_OCORRENCIA);"),
                  {{QStringLiteral("ANO_ORDEM_COMPRA"), 2024.0},
                   {QStringLiteral("NUMERO_ORDEM_COMPRA"), 15.0},
                   {QStringLiteral("ID_NOTA_ENTRADA_OCORRENCIA"), 7.0}});
        ADD_FAILURE() << "an unknown correction kind was accepted";
    } catch (const dataset::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ORA-20004: Tipo de correção inválido"))) << e.what();
    }
}

TEST_F(ProductStatements, FunctionsInsideTheScreensQueries) {
    dataset::Query terms(connection);
    terms.setSql(QStringLiteral(
        "select (select "
        "VELDO_MAT.Pkg_Nota_Entrada_Ocorr_Item.RETORNA_CONDICAO_PAGTO_TITULO(ne.sequencial_nota_entrada,"
        " oc.previsao_entrega) from dual) DESCRICAO_CONDICAO_PAGAMENTO"
        " from VELDO_MAT.nota_entrada ne, VELDO_MAT.ordem_compra oc where ne.sequencial_nota_entrada = "
        ":seq"));
    terms.paramByName(QStringLiteral("seq")).setAsFloat(100);
    terms.open();
    EXPECT_EQ(terms.fieldByName(QStringLiteral("DESCRICAO_CONDICAO_PAGAMENTO")).asString(),
              QStringLiteral("30"));

    dataset::Query conference(connection);
    conference.setSqlLines(
        {QStringLiteral("SELECT PPL.*,"),
         QStringLiteral("SUBSTR(PPL.CODIGO_MATERIAL||' - '||PPL.DESCRICAO_MATERIAL,1,255) PRODUTO"),
         QStringLiteral("FROM TABLE(VELDO_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA("
                        ":P_SEQUENCIAL_NOTA_ENTRADA)) PPL"),
         QStringLiteral("ORDER BY PPL.CODIGO_MATERIAL")});
    conference.paramByName(QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA")).setAsFloat(100);
    conference.open();
    ASSERT_FALSE(conference.eof());
    EXPECT_TRUE(dataset::isNumericType(conference.fieldByName(QStringLiteral("PESO_NOTA")).type()));
    EXPECT_EQ(conference.fieldByName(QStringLiteral("PESO_NOTA")).asFloat(), 12);
    EXPECT_EQ(conference.fieldByName(QStringLiteral("DIFERENCA_QTDE")).asFloat(), -2);
}
