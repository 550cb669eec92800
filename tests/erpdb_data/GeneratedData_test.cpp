#include "console/ConsoleStatements.h"
#include "erpdb/data/DatabaseCreator.h"

#include "tests/erpdb_data/ProductConnection.h"
#include "tests/erpdb_data/RawDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace erp::erpdb {
namespace {

using testing::ProductConnection;
using testing::RawDatabase;
using Rows = std::vector<std::string>;

class GeneratedDataTest : public ::testing::Test {
protected:
    QTemporaryDir root;

    QString generate(const char* name, int occurrences, int items, unsigned seed) {
        CreateOptions options;
        options.content = CreateOptions::Content::Generated;
        options.occurrences = occurrences;
        options.itemsPerInvoice = items;
        options.seed = seed;
        const QString folder = root.filePath(QLatin1String(name));
        createDatabase(folder, options);
        return folder;
    }

    static Rows dump(RawDatabase& db) {
        Rows all;
        for (const char* table : {"VELDO_MAT.NOTA_ENTRADA", "VELDO_MAT.ITEM_ENTRADA", "VELDO_MAT.ITEM_COMPRA",
                                  "VELDO_MAT.NOTA_ENTRADA_OCORRENCIA", "VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM", "VELDO_FIN.TITULO_PAGAR"}) {
            const Rows rows = db.rows(std::string("SELECT * FROM ") + table + " ORDER BY 1, 2");
            all.insert(all.end(), rows.begin(), rows.end());
        }
        return all;
    }

    // How many occurrences the console lists for the company and situation.
    static std::size_t listed(const QString& folder, int company, const char* situation) {
        ProductConnection product(folder);
        return product
            .rows(console::mainTableSql(),
                  {{"codigo_empresa", company}, {"situacao", QString::fromLatin1(situation)}},
                  {"ID_NOTA_ENTRADA_OCORRENCIA"})
            .size();
    }
};

TEST_F(GeneratedDataTest, HalfTheOccurrencesArePendingInTheFirstCompanyAndTheRestSpread) {
    const QString folder = generate("g", 301, 3, 7);
    RawDatabase db(folder);

    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA"), "301");
    EXPECT_EQ(db.scalar("SELECT COUNT(*), COUNT(DISTINCT SEQUENCIAL_NOTA_ENTRADA) FROM VELDO_MAT.ITEM_ENTRADA"), "903|301");
    EXPECT_EQ(db.scalar("SELECT COUNT(*), COUNT(DISTINCT CODIGO_MATERIAL || '/' || NUMERO_ORDEM_COMPRA) FROM VELDO_MAT.ITEM_COMPRA"), "903|903");
    // the console's own list: one row per pending occurrence, no duplicates
    EXPECT_EQ(listed(folder, 1, "P"), 151u);

    const Rows spread = db.rows("SELECT DISTINCT NE.CODIGO_EMPRESA || O.SITUACAO FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA O"
                                "  JOIN VELDO_MAT.NOTA_ENTRADA NE USING (SEQUENCIAL_NOTA_ENTRADA) ORDER BY 1");
    EXPECT_EQ(spread, Rows({"1A", "1P", "1R", "2A", "2P", "2R", "3A", "3P", "3R"}));
    // situations agree between occurrence, invoice and items
    EXPECT_EQ(db.count("SELECT 1 FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA O JOIN VELDO_MAT.NOTA_ENTRADA NE USING (SEQUENCIAL_NOTA_ENTRADA)"
                       " WHERE (O.SITUACAO IN ('P', 'A') AND NE.SITUACAO <> 'O') OR (O.SITUACAO = 'R' AND NE.SITUACAO NOT IN ('L', 'F'))"
                       "    OR (O.SITUACAO = 'P') <> (O.USUARIO_FECHAMENTO IS NULL)"),
              0);
    EXPECT_EQ(db.rows("SELECT O.SITUACAO || ':' || GROUP_CONCAT(DISTINCT I.SITUACAO) FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA O"
                      "  JOIN VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM I USING (ID_NOTA_ENTRADA_OCORRENCIA) GROUP BY O.SITUACAO ORDER BY 1"),
              Rows({"A:N,A", "P:P", "R:A"}));
    EXPECT_EQ(db.scalar("SELECT GROUP_CONCAT(DISTINCT TIPO_DIVERGENCIA) FROM (SELECT TIPO_DIVERGENCIA FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM ORDER BY 1)"),
              "NF,NO");
    // every occurrence has a divergent first item on its invoice
    EXPECT_EQ(db.count("SELECT 1 FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA O WHERE NOT EXISTS ("
                       " SELECT 1 FROM VELDO_MAT.ITEM_ENTRADA IE JOIN VELDO_MAT.ITEM_COMPRA IC ON IC.ID_ITEM_COMPRA = IE.SEQUENCIAL_ITEM_ENTRADA"
                       "  WHERE IE.SEQUENCIAL_NOTA_ENTRADA = O.SEQUENCIAL_NOTA_ENTRADA"
                       "    AND (IE.QUANTIDADE <> IC.QUANTIDADE OR IE.VALOR_UNITARIO <> IC.VALOR_UNITARIO OR IE.VALOR_FRETE <> IC.FRETE))"),
              0);
}

TEST_F(GeneratedDataTest, SameSeedGivesTheSameDatabaseAndAnotherSeedAnother) {
    RawDatabase first(generate("a", 40, 4, 99));
    RawDatabase second(generate("b", 40, 4, 99));
    RawDatabase other(generate("c", 40, 4, 100));
    const Rows reference = dump(first);
    EXPECT_EQ(dump(second), reference);
    EXPECT_NE(dump(other), reference);
}

TEST_F(GeneratedDataTest, DemoUserSeesTheFirstCompany) {
    const QString folder = generate("g", 2, 1, 1);
    ProductConnection product(folder);
    EXPECT_EQ(product.rows(console::empresaSql(), {}, {"CODIGO_EMPRESA", "RAZAO_SOCIAL"}).front(),
              "1|( 01) Laticínios Serra Azul S.A.");
    EXPECT_EQ(listed(folder, 1, "P"), 1u);
}

} // namespace
} // namespace erp::erpdb
