#include "erpdb/data/DatabaseCreator.h"

#include "dataset/Errors.h"
#include "tests/erpdb_data/RawDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace erp::erpdb {
namespace {

using testing::RawDatabase;

CreateOptions empty(bool force = false) {
    CreateOptions options;
    options.content = CreateOptions::Content::Empty;
    options.force = force;
    return options;
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

class DatabaseCreatorTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString path(const char* name) const { return root.filePath(QLatin1String(name)); }
};

TEST_F(DatabaseCreatorTest, CreatesTheCatalogueAndEveryErpSchemaWithTheirObjects) {
    createDatabase(path("db"), empty());

    EXPECT_EQ(entries(path("db")), QStringList({"SYS.db", "VELDO.db", "VELDO_FIN.db", "VELDO_FIS.db", "VELDO_MAT.db", "VELDO_VEN.db"}));
    // Nothing but the database is left beside it.
    EXPECT_EQ(entries(root.path()), QStringList({"db"}));

    RawDatabase db(path("db"));
    EXPECT_EQ(db.rows("SELECT USERNAME, PASSWORD_HASH FROM DB_USERS ORDER BY USERNAME"),
              (std::vector<std::string>{"AUDITOR|!", "COMPRADOR|!"}));
    const std::pair<const char*, const char*> objects[] = {
        {"VELDO", "EMPRESAS_PERMITIDAS"},       {"VELDO", "SEQUENCIAS"},
        {"VELDO_MAT", "NOTA_ENTRADA_OCORRENCIA"}, {"VELDO_MAT", "V_MATERIAL"},
        {"VELDO_VEN", "COMPOSICAO"},            {"VELDO_FIS", "MODELO_DOCUMENTO_EFD"},
        {"VELDO_FIN", "INDICE_VALOR"},
    };
    for (const auto& [schema, name] : objects)
        EXPECT_EQ(db.count(std::string("SELECT 1 FROM ") + schema + ".sqlite_master WHERE name = '" + name + "'"), 1)
            << schema << "." << name;
    // Views only work when each file's views reference their own file.
    EXPECT_EQ(db.count("SELECT * FROM VELDO.EMPRESAS_PERMITIDAS"), 0);
    EXPECT_EQ(db.count("SELECT * FROM VELDO_MAT.V_MATERIAL"), 0);
    EXPECT_EQ(db.scalar("SELECT ULTIMO_VALOR FROM VELDO.SEQUENCIAS WHERE NOME_SEQUENCIA = 'VELDO_MAT.NOTA_ENTRADA_OCORR_LOG'"), "0");
    EXPECT_EQ(db.scalar("PRAGMA VELDO_MAT.journal_mode"), "delete");
}

TEST_F(DatabaseCreatorTest, ReplacesOnlyAnEarlierDatabaseAndOnlyWhenForced) {
    QDir().mkpath(path("db"));
    QFile keep(path("db/notas.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();

    // A folder of other files is never replaced, forced or not.
    EXPECT_THROW(createDatabase(path("db"), empty()), dataset::DatabaseError);
    EXPECT_THROW(createDatabase(path("db"), empty(true)), dataset::DatabaseError);
    EXPECT_EQ(entries(path("db")), QStringList({"notas.txt"}));

    createDatabase(path("base"), empty());
    QFile extra(path("base/notas.txt"));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.close();
    EXPECT_THROW(createDatabase(path("base"), empty()), dataset::DatabaseError);
    createDatabase(path("base"), empty(true));
    EXPECT_FALSE(entries(path("base")).contains("notas.txt"));
    EXPECT_TRUE(entries(path("base")).contains("VELDO_MAT.db"));
    EXPECT_EQ(entries(root.path()), QStringList({"base", "db"}));
}

TEST_F(DatabaseCreatorTest, AcceptsAnExistingEmptyFolder) {
    QDir().mkpath(path("db"));
    createDatabase(path("db"), empty());
    EXPECT_TRUE(entries(path("db")).contains("SYS.db"));
}

TEST_F(DatabaseCreatorTest, LeavesNothingBehindWhenItFails) {
    QFile file(path("plain-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_THROW(createDatabase(path("plain-file/db"), empty()), dataset::DatabaseError);
    EXPECT_THROW(createDatabase(path("plain-file"), empty()), dataset::DatabaseError); // a file, not a folder

    CreateOptions bad;
    bad.content = CreateOptions::Content::Generated;
    bad.occurrences = 10;
    bad.itemsPerInvoice = 0;
    EXPECT_THROW(createDatabase(path("db"), bad), dataset::DatabaseError);

    EXPECT_EQ(entries(root.path()), QStringList({"plain-file"}));
}

} // namespace
} // namespace erp::erpdb
