// The history of chosen occurrence types that the database keeps: counted once when a database
// is created, and a database made before it was kept is refused with what to do, never read as
// an empty history.

#include "dataset/Connection.h"
#include "dataset/Errors.h"
#include "erpdb/data/DatabaseCheck.h"
#include "erpdb/data/DatabaseCreator.h"
#include "tests/erpdb_data/RawDatabase.h"
#include "tests/support/db/TestDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using erp::test::TestDatabase;
namespace dataset = erp::dataset;
namespace erpdb = erp::erpdb;

// The kept history and the resolved occurrences' typed items grouped anew, row for row.
void expectKeptAsGroupedAnew(const QString& folder) {
    // The rows are read through RawDatabase rather than a product connection, and both queries run
    // on the same open database.
    erpdb::testing::RawDatabase db(folder);
    // The first four columns identify a history row. Both queries sort by them and list their
    // columns in the same order, because the comparison below goes by position.
    const auto kept =
        db.rows("SELECT CODIGO_FORNECEDOR, TIPO_DIVERGENCIA, CATEGORIA, ID_OCORRENCIAS_COMPRAS,"
                " VEZES, ULTIMA_ESCOLHA FROM VELDO_MAT.HISTORICO_TIPO_OCORRENCIA ORDER BY 1, 2, 3, 4");
    // Only items of occurrences in situation R that have a type chosen are counted. Three such
    // items sharing supplier, divergence kind, category and type must give one row with a count of
    // 3 and the latest of their closing dates.
    const auto regrouped =
        db.rows("SELECT ne.CODIGO_FORNECEDOR, i.TIPO_DIVERGENCIA, d.TIPO, i.ID_OCORRENCIAS_COMPRAS, count(*),"
                " max(no.DATA_FECHAMENTO) FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA no"
                " JOIN VELDO_MAT.NOTA_ENTRADA ne ON ne.SEQUENCIAL_NOTA_ENTRADA = no.SEQUENCIAL_NOTA_ENTRADA"
                " JOIN VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM i ON i.ID_NOTA_ENTRADA_OCORRENCIA = "
                "no.ID_NOTA_ENTRADA_OCORRENCIA"
                " JOIN VELDO_MAT.NOTA_ENTRADA_DIVERGENCIA d ON d.ID_NOTA_ENTRADA_DIVERGENCIA = "
                "i.ID_NOTA_ENTRADA_DIVERGENCIA"
                " WHERE no.SITUACAO = 'R' AND i.ID_OCORRENCIAS_COMPRAS IS NOT NULL"
                " GROUP BY 1, 2, 3, 4 ORDER BY 1, 2, 3, 4");
    // Two empty results would compare equal and prove nothing, so the data must hold at least one
    // resolved, typed item.
    EXPECT_FALSE(regrouped.empty());
    EXPECT_EQ(kept, regrouped);
}

TEST(ChoiceHistory, IsCountedWhenTheDemoAndGeneratedDatabasesAreCreated) {
    const TestDatabase demo;
    expectKeptAsGroupedAnew(demo.folder());

    // The database goes into a subfolder that createDatabase makes itself; the temporary root
    // removes it when the test ends.
    QTemporaryDir root;
    erpdb::CreateOptions options;
    options.content = erpdb::CreateOptions::Content::Generated;
    options.occurrences = 400;
    options.itemsPerInvoice = 3;
    const QString generated = root.filePath(QStringLiteral("generated"));
    erpdb::createDatabase(generated, options);
    expectKeptAsGroupedAnew(generated);
}

TEST(ChoiceHistory, ADatabaseMadeBeforeItIsRefusedWithWhatToDo) {
    const TestDatabase database;
    // Removing the history table together with these triggers and the view leaves the structure of
    // a database created before the history was kept. The table goes last, after the other
    // objects.
    database.changeStructure("DROP TRIGGER VELDO_MAT.HISTORICO_TIPO_RESOLVIDA;"
                             " DROP TRIGGER VELDO_MAT.HISTORICO_TIPO_DESFEITA;"
                             " DROP TRIGGER VELDO_MAT.HISTORICO_TIPO_ITEM_INCLUIDO;"
                             " DROP TRIGGER VELDO_MAT.HISTORICO_TIPO_ITEM_EXCLUIDO;"
                             " DROP VIEW VELDO_MAT.ITEM_TIPO_OCORRENCIA;"
                             " DROP TABLE VELDO_MAT.HISTORICO_TIPO_OCORRENCIA");
    dataset::Connection connection;
    try {
        // Opening has to throw: the next line is reached only when the connection was accepted.
        database.connect(connection);
        ADD_FAILURE() << "a database without the history opened";
    } catch (const dataset::DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("versão anterior")))
            << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("erpdb create --force")))
            << error.message().toStdString();
    }
    // The check gives its findings as a list instead of throwing. Each filter must leave exactly
    // one entry, so the missing table and the advice to recreate are each reported once, neither
    // left out nor repeated.
    const QStringList faults = erpdb::checkDatabase(database.folder());
    EXPECT_TRUE(faults.filter(QStringLiteral("the table HISTORICO_TIPO_OCORRENCIA is missing")).size() == 1)
        << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(faults.filter(QStringLiteral("recreate the database with \"erpdb create --force\"")).size() ==
                1)
        << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
