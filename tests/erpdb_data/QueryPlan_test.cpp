#include "console/ConsoleStatements.h"
#include "details/comparison/ComparisonStatements.h"
#include "details/conference/ConferenceStatements.h"
#include "details/form/LoadingStatements.h"
#include "details/items/OccurrenceItemStatements.h"
#include "details/report/ReportStatements.h"
#include "details/workflow/WorkflowStatements.h"
#include "erpdb/data/DatabaseCreator.h"

#include "tests/erpdb_data/ProductConnection.h"
#include "tests/erpdb_data/RawDatabase.h"
#include "tests/support/db/QueryPlan.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace erp::erpdb {
namespace {

using testing::ProductConnection;
using testing::RawDatabase;
using Params = ProductConnection::Params;

// Every statement the screens run, as the engine runs it, must reach the large tables through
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
        createDatabase(folder(), options);
    }
    static void TearDownTestSuite() {
        delete root_;
        root_ = nullptr;
    }
    static QString folder() { return root_->filePath("g"); }

    // The plan's lines that read a stored table whole. The rows of a table function called
    // with its arguments, and a statement's own inline view or subquery, are read whole by
    // design.
    static QStringList tableScans(ProductConnection& product, const QStringList& sql, const Params& params) {
        QStringList found;
        for (const QString& scan : erp::test::fullScans(product.connection(), sql, params))
            if ((!scan.contains(" VIRTUAL TABLE INDEX ") || scan.contains(" INDEX 0:")) &&
                scan.compare(QLatin1String("SCAN tmp"), Qt::CaseInsensitive) != 0 &&
                !scan.contains("(subquery") && !scan.contains("CONSTANT ROW"))
                found << scan;
        return found;
    }

private:
    static QTemporaryDir* root_;
};

QTemporaryDir* QueryPlanTest::root_ = nullptr;

TEST_F(QueryPlanTest, ScreensReachLargeTablesThroughIndexes) {
    ProductConnection product(folder());
    const Params invoice{{"sequencial_nota_entrada", 5.0}};
    const struct {
        const char* name;
        QStringList sql;
        Params params;
    } statements[] = {
        {"occurrence list", console::mainTableSql(), {{"codigo_empresa", 1.0}, {"situacao", "P"}}},
        {"occurrence re-read", console::mainTableFetchRowSql(), {{"ID_NOTA_ENTRADA_OCORRENCIA", 5.0}}},
        {"item comparison", details::divergenciaNotaXOcSql(), invoice},
        {"order items", details::itensOCSql(), invoice},
        {"invoice items", details::itensEntradaSql(), invoice},
        {"history", details::historicoSql(), invoice},
        {"occurrence items", details::itensOcorrenciasSql(), {{"id_nota_entrada_ocorrencia", 5.0}}},
        {"divergence list", details::compraSql(), invoice},
        {"workflow", details::workflowSql(), invoice},
        {"category", details::categoriaSql(), {{"SEQUENCIAL_CATEGORIA_ENTRADA", 1.0}}},
        {"clearing parameter", details::parametroBaixaSql(), {{"codigo_empresa", 1.0}}},
        {"composition check", details::composicaoSql(), {{"p_sequencial_nota_entrada", 5.0}}},
        {"reception", details::divergenciaRecepcaoFisicaSql(), {{"P_SEQUENCIAL_NOTA_ENTRADA", 5.0}}},
        {"reception per material", details::divergenciaRecepcaoFisicaDetSql(), {{"P_SEQUENCIAL_NOTA", 5.0}}},
        {"partial delivery check",
         details::entregaParcialSql(),
         {{"ano_ordem_compra", 2026.0}, {"numero_ordem_compra", 5.0}}},
        {"invoice analysed", details::notaAnalisadaSql(), invoice},
        {"invoice back to analysis", details::notaAguardandoAnaliseSql(), invoice},
        {"occurrence situation", details::situacaoOcorrenciaSql(), {{"id_nota_entrada_ocorrencia", 5.0}}},
        {"report archive",
         details::gravaPdfRelatorioSql(),
         {{"PDF_RELATORIO", QByteArray("x")}, {"ID_NOTA_ENTRADA_OCORR_ITEM", 5.0}}},
        // the data layer's write-back of an edited row, by its key
        {"resolve write-back",
         {"UPDATE VELDO_MAT.NOTA_ENTRADA_OCORRENCIA SET SITUACAO = :SITUACAO",
          " WHERE ID_NOTA_ENTRADA_OCORRENCIA = :ID_NOTA_ENTRADA_OCORRENCIA"},
         {{"SITUACAO", "R"}, {"ID_NOTA_ENTRADA_OCORRENCIA", 5.0}}},
    };
    for (const auto& statement : statements)
        EXPECT_EQ(tableScans(product, statement.sql, statement.params), QStringList()) << statement.name;
    // and the check does see a full scan when there is one
    EXPECT_EQ(
        tableScans(product, {"SELECT * FROM VELDO_MAT.ITEM_ENTRADA WHERE VALOR_TOTAL = :v"}, {{"v", 1.0}}),
        QStringList({"SCAN VELDO_MAT.ITEM_ENTRADA"}));
}

// The stored units read an invoice's payable titles with a statement of their own, in SQLite's
// syntax, inside the functions the occurrence list calls.
TEST_F(QueryPlanTest, UnitsReachPayableTitlesThroughAnIndex) {
    RawDatabase db(folder());
    std::vector<std::string> scans;
    for (const std::string& line :
         db.rows("EXPLAIN QUERY PLAN SELECT t.VALOR FROM VELDO_MAT.NOTA_ENTRADA ne"
                 "  JOIN VELDO_FIN.TITULO_PAGAR t ON t.SEQUENCIAL_NOTA_ENTRADA = ne.SEQUENCIAL_NOTA_ENTRADA"
                 " WHERE ne.SEQUENCIAL_NOTA_ENTRADA = 5 ORDER BY t.DATA_VENCIMENTO"))
        if (line.find("|SCAN ") != std::string::npos)
            scans.push_back(line);
    EXPECT_EQ(scans, std::vector<std::string>());
}

} // namespace
} // namespace erp::erpdb
