// Who may use a database's files: the owner alone by default whatever the umask, or one Unix
// group when asked; journals the engine writes later follow; `erpdb check` tells what is loose
// or broken.

#include "dataset/Connection.h"
#include "dataset/Query.h"
#include "dataset/sqlite/DatabaseFolder.h"
#include "dataset/sqlite/SqliteEngine.h"
#include "erpdb/EmbeddedDatabase.h"
#include "erpdb/data/DemoData.h"
#include "tests/erpdb/ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using erp::test::erpdb;
using erp::test::ToolOutcome;
namespace sqlite = erp::sqlite;

// The process's umask for one scope; child processes inherit it.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous_;
};

struct stat statOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        ADD_FAILURE() << "cannot stat " << path.toStdString();
    return info;
}

mode_t modeOf(const QString& path) {
    return statOf(path).st_mode & 07777;
}

// A group of the user running the tests, other than their primary group when they have one:
// then a file that takes the folder's group shows it.
gid_t sharedGroup() {
    std::vector<gid_t> groups(std::size_t(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(std::size_t(std::max(::getgroups(int(groups.size()), groups.data()), 0)));
    for (gid_t group : groups) {
        if (group != ::getegid() && ::getgrgid(group))
            return group;
    }
    return ::getegid();
}

QStringList databaseFiles(const QString& folder) {
    QStringList files{sqlite::catalogFilePath(folder)};
    for (const QString& schema : sqlite::erpSchemaNames())
        files.append(sqlite::schemaFilePath(folder, schema));
    return files;
}

// Opens the database as its owner's tools do, starts writing in a transaction and gives the
// journal's mode and group while it exists.
struct stat journalDuringAWrite(const QString& folder) {
    erp::erpdb::registerEmbeddedDatabase();
    erp::dataset::Connection connection;
    connection.settings().database = QStringLiteral("sqlite:") + folder;
    connection.settings().userName = erp::erpdb::kDemoUser;
    connection.settings().engineOptions.insert(QLatin1String(sqlite::SqliteEngine::kTrustedLocalOption),
                                               true);
    connection.open();
    connection.startTransaction();
    erp::dataset::Query update(connection);
    update.setSql(QStringLiteral("UPDATE VELDO.SEQUENCIAS SET ULTIMO_VALOR = ULTIMO_VALOR + 1"));
    update.execSQL();
    const QString journal =
        sqlite::schemaFilePath(folder, QStringLiteral("VELDO")) + QStringLiteral("-journal");
    EXPECT_TRUE(QFile::exists(journal)) << "no journal while writing";
    const struct stat info = statOf(journal);
    connection.rollback();
    return info;
}

} // namespace

TEST(FolderAccess, CreatedFilesAndJournalsKeepTheirModesWhateverTheUmask) {
    const gid_t group = sharedGroup();
    const QString groupName = QString::fromLocal8Bit(::getgrgid(group)->gr_name);
    const struct Case {
        const char* what;
        QStringList options;
        mode_t folderMode;
        mode_t fileMode;
        gid_t group;
    } cases[] = {
        {"private", {}, 0700, 0600, ::getegid()},
        {"shared", {"--group", groupName}, 02770, 0660, group},
    };
    const ScopedUmask permissive(0);
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString folder = dir.filePath(QLatin1String(c.what));
        const ToolOutcome created =
            erpdb(QStringList{"create", folder, "--occurrences", "2", "--items", "1"} + c.options);
        ASSERT_EQ(created.exitCode, 0) << c.what << ": " << created.err.toStdString();

        EXPECT_EQ(modeOf(folder), c.folderMode) << c.what;
        EXPECT_EQ(statOf(folder).st_gid, c.group) << c.what;
        for (const QString& file : databaseFiles(folder)) {
            EXPECT_EQ(modeOf(file), c.fileMode) << c.what << " " << file.toStdString();
            EXPECT_EQ(statOf(file).st_gid, c.group) << c.what << " " << file.toStdString();
        }
        const struct stat journal = journalDuringAWrite(folder);
        EXPECT_EQ(journal.st_mode & 07777, c.fileMode) << c.what;
        EXPECT_EQ(journal.st_gid, c.group) << c.what;

        const ToolOutcome check = erpdb({"check", folder});
        EXPECT_EQ(check.exitCode, 0) << c.what << ": " << check.out.toStdString();
        EXPECT_EQ(check.out, folder + ": ok\n");
    }
}

TEST(FolderAccess, AnUnknownGroupLeavesNothingBehind) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("erp");
    const ToolOutcome created = erpdb({"create", folder, "--demo", "--group", "grupo-que-nao-existe"});
    EXPECT_EQ(created.exitCode, 1);
    EXPECT_TRUE(created.err.contains("grupo-que-nao-existe")) << created.err.toStdString();
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST(FolderAccess, CheckReportsLooseModesMissingFilesAndDamage) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("erp");
    ASSERT_EQ(erpdb({"create", folder, "--occurrences", "2", "--items", "1"}).exitCode, 0);
    ASSERT_EQ(erpdb({"check", folder}).exitCode, 0);

    // What an older version or a plain copy leaves: readable by every user of the machine.
    const QString fin = sqlite::schemaFilePath(folder, QStringLiteral("VELDO_FIN"));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(fin).constData(), 0644), 0);
    ToolOutcome check = erpdb({"check", folder});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out, folder + ": mode 0755 lets every user of the machine in\n" + fin +
                             ": mode 0644 lets every user of the machine in\n");
    const ToolOutcome opened = erpdb({"sql", folder, "SELECT COUNT(*) N FROM VELDO_FIN.CONDICAO_PAGAMENTO"});
    EXPECT_EQ(opened.exitCode, 0) << "a loose database still opens: " << opened.err.toStdString();

    // A page overwritten with junk and a file gone.
    const QString mat = sqlite::schemaFilePath(folder, QStringLiteral("VELDO_MAT"));
    {
        QFile file(mat);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_GT(file.size(), 4 * 4096);
        file.seek(3 * 4096);
        file.write(QByteArray(4096, '\xff'));
    }
    const QString fis = sqlite::schemaFilePath(folder, QStringLiteral("VELDO_FIS"));
    ASSERT_TRUE(QFile::remove(fis));
    check = erpdb({"check", folder});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_TRUE(check.out.contains(fis + ": missing\n")) << check.out.toStdString();
    EXPECT_TRUE(check.out.contains(mat + ": ")) << check.out.toStdString();
    for (const QString& intact :
         {sqlite::catalogFilePath(folder), sqlite::schemaFilePath(folder, "VELDO_VEN")})
        EXPECT_FALSE(check.out.contains(intact + ": ")) << check.out.toStdString();

    EXPECT_EQ(erpdb({"check", dir.filePath("nada")}).exitCode, 1);
}
