#include "erpdb/data/DatabaseCreator.h"

#include "dataset/Errors.h"
#include "tests/erpdb_data/RawDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <unistd.h>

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
    EXPECT_EQ(db.scalar("SELECT ULTIMO_VALOR FROM VELDO.SEQUENCIAS WHERE NOME_SEQUENCIA = "
                        "'VELDO_MAT.NOTA_ENTRADA_OCORR_LOG'"),
              "0");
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
    EXPECT_THROW(createDatabase(path("base"), empty()), dataset::DatabaseError);
    RawDatabase(path("base")).rows("UPDATE DB_USERS SET PASSWORD_HASH = 'x'");
    createDatabase(path("base"), empty(true));
    EXPECT_EQ(RawDatabase(path("base")).scalar("SELECT MIN(PASSWORD_HASH) FROM DB_USERS"), "!");
    EXPECT_EQ(entries(root.path()), QStringList({"base", "db"}));
}

// What --force finds in the folder it is to replace, and whether it may.
TEST_F(DatabaseCreatorTest, ForceReplacesAFolderOnlyWhenItHoldsADatabaseAndNothingElse) {
    const auto write = [](const QString& path, const QByteArray& content = {}) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    };
    const struct Case {
        const char* what;
        std::function<bool(const QString&)> prepare; // given the folder
        const char* refusal;                         // in the message; null when the folder is replaced
    } cases[] = {
        {"an empty SYS.db beside documents",
         [&](const QString& f) {
             return QDir().mkpath(f) && write(f + "/SYS.db") && write(f + "/relatorio.pdf", "%PDF");
         },
         "it holds relatorio.pdf, which is not part of a database"},
        {"an empty SYS.db alone", [&](const QString& f) { return QDir().mkpath(f) && write(f + "/SYS.db"); },
         "its SYS.db is missing or is not a database catalogue"},
        {"a database with a folder inside",
         [&](const QString& f) {
             createDatabase(f, empty());
             return QDir().mkpath(f + "/fotos");
         },
         "it holds fotos, which is not part of a database"},
        {"a database with hidden files",
         [&](const QString& f) {
             createDatabase(f, empty());
             return write(f + "/.a") && write(f + "/.b") && write(f + "/SYS.db.bak");
         },
         "it holds .a, .b, SYS.db.bak, which are not part of a database"},
        {"schema files without a catalogue",
         [&](const QString& f) { return QDir().mkpath(f) && write(f + "/VELDO.db"); },
         "its SYS.db is missing or is not a database catalogue"},
        {"a database with its journals",
         [&](const QString& f) {
             createDatabase(f, empty());
             return write(f + "/VELDO_MAT.db-journal") && write(f + "/SYS.db-mj0A1B2C3D");
         },
         nullptr},
    };
    for (const Case& c : cases) {
        const QString folder = root.filePath(QString::fromUtf8(c.what).replace(' ', '-'));
        ASSERT_TRUE(c.prepare(folder)) << c.what;
        const QStringList before = entries(folder);
        QString message;
        try {
            createDatabase(folder, empty(true));
        } catch (const dataset::DatabaseError& error) {
            message = error.message();
        }
        if (c.refusal) {
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.refusal)))
                << c.what << ": " << message.toStdString();
            EXPECT_EQ(entries(folder), before) << c.what;
        } else {
            EXPECT_EQ(message, QString()) << c.what;
            EXPECT_EQ(entries(folder), QStringList({"SYS.db", "VELDO.db", "VELDO_FIN.db", "VELDO_FIS.db",
                                                    "VELDO_MAT.db", "VELDO_VEN.db"}));
        }
    }
    // A link to a database is not replaced by a folder of its own.
    createDatabase(path("real"), empty());
    ASSERT_TRUE(QFile::link(path("real"), path("link")));
    EXPECT_THROW(createDatabase(path("link"), empty(true)), dataset::DatabaseError);
    EXPECT_TRUE(QFileInfo(path("link")).isSymLink());
}

TEST_F(DatabaseCreatorTest, ATrailingSlashNamesTheFolderAndKilledCreatesLeaveNothingForLong) {
    // What a create killed half-way leaves beside its target, and a create still running.
    QDir().mkpath(path(".db.new-0123456789ab/sub"));
    QDir().mkpath(path(".db.new-ba9876543210"));
    const int running =
        ::open(QFile::encodeName(path(".db.new-ba9876543210")).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(running, 0);
    ASSERT_EQ(::flock(running, LOCK_EX), 0);

    createDatabase(path("db") + "/", empty());
    ::close(running);
    EXPECT_EQ(entries(root.path()), QStringList({".db.new-ba9876543210", "db"}));
    EXPECT_TRUE(entries(path("db")).contains("SYS.db"));
    createDatabase(path("db") + "/", empty(true));
    EXPECT_EQ(entries(root.path()), QStringList({"db"}));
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
