// Who may use a database's files: the owner alone by default whatever the umask, or one Unix
// group when asked; journals the engine writes later follow; `erpdb check` tells what is loose
// or broken.

#include "dataset/Connection.h"
#include "dataset/Errors.h"
#include "dataset/Query.h"
#include "dataset/sqlite/DatabaseFolder.h"
#include "dataset/sqlite/FolderVfs.h"
#include "dataset/sqlite/SqliteEngine.h"
#include "erpdb/EmbeddedDatabase.h"
#include "erpdb/data/DemoData.h"
#include "tests/erpdb/ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <grp.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using erp::test::erpdb;
using erp::test::ToolOutcome;
namespace sqlite = erp::sqlite;

// The process's umask for one scope; child processes inherit it.
class ScopedUmask {
public:
    // umask() hands back the mask it replaces, so the one call both sets the new mask and saves
    // the old one for the destructor.
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }
    // A copy would put the old mask back twice, the first time while the original scope still
    // relies on the new one.
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous_;
};

// A failed stat is recorded as a test failure but does not stop the test, and the caller then gets
// a zeroed struct. An ASSERT cannot be used here, because it needs a function returning void.
// Links are followed, so the result describes the target.
struct stat statOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        ADD_FAILURE() << "cannot stat " << path.toStdString();
    return info;
}

mode_t modeOf(const QString& path) {
    // Drops the file type and keeps the permission bits along with setuid, setgid and sticky. A
    // shared folder whose st_mode is 042770 gives 02770, so the setgid bit takes part in the
    // comparisons.
    return statOf(path).st_mode & 07777;
}

// A group of the user running the tests, other than their primary group when they have one:
// then a file that takes the folder's group shows it.
gid_t sharedGroup() {
    // The first call, given a size of 0, asks how many groups there are. The second fills the
    // vector, which is then cut to the number really written. A return of -1 is clamped to 0 in
    // both, since it would otherwise become a huge size.
    std::vector<gid_t> groups(std::size_t(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(std::size_t(std::max(::getgroups(int(groups.size()), groups.data()), 0)));
    for (gid_t group : groups) {
        // A group without a name in the system's database is passed over: the tool takes the group
        // by name, and the test reads gr_name from the same lookup.
        if (group != ::getegid() && ::getgrgid(group))
            return group;
    }
    // With no other named group the primary one serves. The modes are still tested then, but a
    // file that took the folder's group looks the same as one that took the process's.
    return ::getegid();
}

QStringList databaseFiles(const QString& folder) {
    // The catalogue comes first, followed by the schema files in the order erpSchemaNames() gives
    // them.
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
    // The update is what brings the journal into being: SQLite creates it at the first change to a
    // file, not when the transaction begins.
    update.execSQL();
    const QString journal =
        sqlite::schemaFilePath(folder, QStringLiteral("VELDO")) + QStringLiteral("-journal");
    EXPECT_TRUE(QFile::exists(journal)) << "no journal while writing";
    // Must come before the rollback, which ends the transaction the journal belongs to. The
    // rollback also leaves the sequences as they were, so the caller can go on to check the same
    // database.
    const struct stat info = statOf(journal);
    connection.rollback();
    return info;
}

} // namespace

// Creates one private and one shared database with the tool, then compares the mode and group of
// the folder, of its files and of a journal written by this process. A final check must agree that
// both forms are in order.
TEST(FolderAccess, CreatedFilesAndJournalsKeepTheirModesWhateverTheUmask) {
    const gid_t group = sharedGroup();
    // getgrgid() returns storage that later calls may overwrite, so the name is copied into a
    // QString at once.
    const QString groupName = QString::fromLocal8Bit(::getgrgid(group)->gr_name);
    // The expected outcome for each form. The leading 2 in 02770 is the setgid bit, through which
    // new files in the folder take the folder's group instead of that of the process creating
    // them.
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
    // A mask of 0 removes no permission bits, so a mode that relied on the umask to be narrowed
    // would show up too wide. It covers the tool's processes, which inherit it, and the journal
    // written in this one.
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

// The tool must fail with the group's name in its message and leave the parent directory empty.
// Hidden entries are counted as well, so a half-made folder or temporary file under a dotted name
// would fail the test.
TEST(FolderAccess, AnUnknownGroupLeavesNothingBehind) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("erp");
    const ToolOutcome created = erpdb({"create", folder, "--demo", "--group", "grupo-que-nao-existe"});
    EXPECT_EQ(created.exitCode, 1);
    EXPECT_TRUE(created.err.contains("grupo-que-nao-existe")) << created.err.toStdString();
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// Works on one database in two stages: first it loosens modes, which check reports while the
// database still opens, then it damages and removes files. The loosened modes stay in place during
// the second stage.
TEST(FolderAccess, CheckReportsLooseModesMissingFilesAndDamage) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("erp");
    ASSERT_EQ(erpdb({"create", folder, "--occurrences", "2", "--items", "1"}).exitCode, 0);
    ASSERT_EQ(erpdb({"check", folder}).exitCode, 0);

    // What an older version or a plain copy leaves: readable by every user of the machine.
    const QString fin = sqlite::schemaFilePath(folder, QStringLiteral("VELDO_FIN"));
    // chmod sets the mode exactly, without regard to the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(fin).constData(), 0644), 0);
    ToolOutcome check = erpdb({"check", folder});
    EXPECT_EQ(check.exitCode, 1);
    // Comparing the whole output fixes the order, folder before file, and shows that the files
    // left at their created modes are not mentioned.
    EXPECT_EQ(check.out, folder + ": mode 0755 lets every user of the machine in\n" + fin +
                             ": mode 0644 lets every user of the machine in\n");
    const ToolOutcome opened = erpdb({"sql", folder, "SELECT COUNT(*) N FROM VELDO_FIN.CONDICAO_PAGAMENTO"});
    EXPECT_EQ(opened.exitCode, 0) << "a loose database still opens: " << opened.err.toStdString();

    // A page overwritten with junk and a file gone.
    const QString mat = sqlite::schemaFilePath(folder, QStringLiteral("VELDO_MAT"));
    {
        // Opening with ReadWrite keeps the existing content. The inner scope closes the file, so
        // the junk has been written out before the tool reads it.
        QFile file(mat);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Blocks 0 to 3 of 4096 bytes must exist, 16384 bytes in all, so that the write at offset
        // 12288 replaces content instead of extending the file. The start of the file, with
        // SQLite's header, stays as it was.
        ASSERT_GT(file.size(), 4 * 4096);
        file.seek(3 * 4096);
        file.write(QByteArray(4096, '\xff'));
    }
    const QString fis = sqlite::schemaFilePath(folder, QStringLiteral("VELDO_FIS"));
    ASSERT_TRUE(QFile::remove(fis));
    check = erpdb({"check", folder});
    EXPECT_EQ(check.exitCode, 1);
    // Looks for parts of the output, not the whole of it, because the mode reports from the first
    // stage are still there and only the path is expected of the damage line.
    EXPECT_TRUE(check.out.contains(fis + ": missing\n")) << check.out.toStdString();
    EXPECT_TRUE(check.out.contains(mat + ": ")) << check.out.toStdString();
    for (const QString& intact :
         {sqlite::catalogFilePath(folder), sqlite::schemaFilePath(folder, "VELDO_VEN")})
        EXPECT_FALSE(check.out.contains(intact + ": ")) << check.out.toStdString();

    // A folder that does not exist counts as a failed check too.
    EXPECT_EQ(erpdb({"check", dir.filePath("nada")}).exitCode, 1);
}

namespace {

// QFile::rename does not replace an existing file, so the swap goes through a third name: a
// becomes a.x, b becomes a, a.x becomes b. The chain stops at the first rename that fails.
bool swapFiles(const QString& a, const QString& b) {
    return QFile::rename(a, a + ".x") && QFile::rename(b, a) && QFile::rename(a + ".x", b);
}

// Truncates in place, so the file keeps its mode and owner. SQLite accepts a file of zero bytes as
// an empty database, so the refusal has to come from a check of what the file holds.
bool emptyFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

bool copyOver(const QString& from, const QString& to) {
    // QFile::copy refuses to overwrite, so the target has to go first.
    return QFile::remove(to) && QFile::copy(from, to);
}

// Why opening the database as the product does fails; empty when it opens.
QString openFailure(const QString& folder) {
    erp::erpdb::registerEmbeddedDatabase();
    erp::dataset::Connection connection;
    connection.settings().database = QStringLiteral("sqlite:") + folder;
    connection.settings().userName = erp::erpdb::kDemoUser;
    connection.settings().engineOptions.insert(QLatin1String(sqlite::SqliteEngine::kTrustedLocalOption),
                                               true);
    // Just DatabaseError is turned into text. Another kind of exception leaves the function and
    // fails the test that called it.
    try {
        connection.open();
    } catch (const erp::dataset::DatabaseError& error) {
        return error.message();
    }
    return {};
}

} // namespace

// Each case creates its own database, replaces or empties some files and expects the same fault
// from two sides: the check tool in English and the product's own open in Portuguese. The last
// part shows the contrast, a file of the right kind with a table missing, which is reported but
// still opens.
TEST(FolderAccess, FilesThatAreNotTheOnesTheyShouldBeAreReportedAndNeverOpened) {
    QTemporaryDir dir;
    const QString original = dir.filePath("original");
    ASSERT_EQ(erpdb({"create", original, "--occurrences", "2", "--items", "1"}).exitCode, 0);
    // Maps the null used in the table below to the catalogue's path, and a schema name to that
    // schema's file.
    auto file = [](const QString& folder, const char* schema) {
        return schema ? sqlite::schemaFilePath(folder, QLatin1String(schema))
                      : sqlite::catalogFilePath(folder);
    };
    const struct Case {
        const char* what;
        // Returns false when the damage could not be done, which stops the test before it judges
        // an undamaged database.
        std::function<bool(const QString&)> damage;
        const char* faultyFile; // the schema whose file the first fault names; null: the catalogue
        const char* checkSays;
        const char* openSays;
    } cases[] = {
        {"schema files emptied",
         [&](const QString& f) {
             bool ok = true;
             // Once a file cannot be emptied, the && skips the rest and the case reports failure.
             for (const QString& schema : sqlite::erpSchemaNames())
                 ok = ok && emptyFile(sqlite::schemaFilePath(f, schema));
             return ok;
         },
         "VELDO", "not a file of this database", "não é um arquivo deste banco de dados"},
        {"catalogue emptied", [&](const QString& f) { return emptyFile(file(f, nullptr)); }, nullptr,
         "not a file of this database", "não é um arquivo deste banco de dados"},
        {"one schema copied over another",
         [&](const QString& f) { return copyOver(file(f, "VELDO_FIS"), file(f, "VELDO_FIN")); }, "VELDO_FIN",
         "holds the database's VELDO_FIS.db instead", "contém o arquivo VELDO_FIS.db"},
        {"two schemas swapped",
         [&](const QString& f) { return swapFiles(file(f, "VELDO_MAT"), file(f, "VELDO_VEN")); }, "VELDO_MAT",
         "holds the database's VELDO_VEN.db instead", "contém o arquivo VELDO_VEN.db"},
        {"a file of another program",
         [&](const QString& f) {
             // The old file is removed first, so sqlite3_open creates a new one in its place. The
             // result is a sound SQLite database, and what gives it away is its content, not its
             // format.
             sqlite3* other = nullptr;
             const bool ok = QFile::remove(file(f, "VELDO")) &&
                             sqlite3_open(file(f, "VELDO").toUtf8().constData(), &other) == SQLITE_OK &&
                             sqlite3_exec(other, "CREATE TABLE NOTAS (TEXTO TEXT)", nullptr, nullptr,
                                          nullptr) == SQLITE_OK;
             // Closing is right on the failure paths as well: sqlite3_open normally hands back a
             // handle even when it fails, and closing a null one does nothing.
             sqlite3_close(other);
             return ok;
         },
         "VELDO", "not a file of this database", "não é um arquivo deste banco de dados"},
    };
    for (const Case& c : cases) {
        // The case's description doubles as its folder name, with "two schemas swapped" becoming
        // "two-schemas-swapped", so the descriptions must differ from each other.
        const QString folder = dir.filePath(QString::fromUtf8(c.what).replace(' ', '-'));
        ASSERT_EQ(erpdb({"create", folder, "--occurrences", "2", "--items", "1"}).exitCode, 0);
        ASSERT_TRUE(c.damage(folder)) << c.what;
        const QString faulty = file(folder, c.faultyFile);

        const ToolOutcome check = erpdb({"check", folder});
        EXPECT_EQ(check.exitCode, 1) << c.what;
        // A substring is enough here, as one kind of damage can touch several files: after a swap,
        // both of them hold the wrong schema.
        EXPECT_TRUE(check.out.contains(faulty + ": " + c.checkSays))
            << c.what << ": " << check.out.toStdString();
        const QString refused = openFailure(folder);
        // The refusal puts a space after the path, where check puts a colon.
        EXPECT_TRUE(refused.contains(faulty + " ")) << c.what << ": " << refused.toStdString();
        EXPECT_TRUE(refused.contains(QString::fromUtf8(c.openSays)))
            << c.what << ": " << refused.toStdString();
    }

    // A file of the right kind that lost one of its objects.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file(original, "VELDO_FIN").toUtf8().constData(), &db), SQLITE_OK);
    // The cases above worked on folders of their own, so this database is still as created and the
    // dropped table is its one fault. That is why the whole output can be compared below.
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE INDICE_VALOR", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const ToolOutcome check = erpdb({"check", original});
    EXPECT_EQ(check.out, file(original, "VELDO_FIN") + ": the table INDICE_VALOR is missing\n");
    EXPECT_EQ(openFailure(original), QString()) << "a damaged file of the right kind still opens";
}

// Runs check on one database whose modes are reset for each case, with a single mismatch between
// the folder and one file. The exact output shows that nothing besides that mismatch is reported.
TEST(FolderAccess, CheckReportsGroupAccessThatDoesNotMatchTheFolder) {
    const ScopedUmask usual(022);
    QTemporaryDir dir;
    const QString folder = dir.filePath("erp");
    ASSERT_EQ(erpdb({"create", folder, "--occurrences", "2", "--items", "1"}).exitCode, 0);
    const QString fin = sqlite::schemaFilePath(folder, QStringLiteral("VELDO_FIN"));
    const QString group = QString::fromLocal8Bit(::getgrgid(::getegid())->gr_name);
    const struct Case {
        const char* what;
        mode_t folderMode;
        mode_t fileMode;
        QString expected;
    } cases[] = {
        {"private folder, a file its group may read", 0700, 0640,
         fin + ": mode 0640 lets the group " + group + " in, but the folder is not shared with it\n"},
        {"private folder open to its group", 0750, 0600,
         folder + ": mode 0750 lets the group " + group + " in, but the folder is not shared with it\n"},
        {"shared folder, a file its group cannot write", 02770, 0640,
         fin + ": mode 0640 keeps the folder's group " + group + " from reading and writing it\n"},
    };
    for (const Case& c : cases) {
        // Every file as the folder's form wants it, then the one fault.
        const mode_t fileMode = (c.folderMode & S_ISGID) ? 0660 : 0600;
        for (const QString& path : databaseFiles(folder))
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), fileMode), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
        // Has to follow the loop above, which sets this file too and would wipe out the fault. In
        // the 0750 case it sets 0600 again, and the folder's own mode is what is wrong.
        ASSERT_EQ(::chmod(QFile::encodeName(fin).constData(), c.fileMode), 0);
        const ToolOutcome check = erpdb({"check", folder});
        EXPECT_EQ(check.exitCode, 1) << c.what;
        EXPECT_EQ(check.out, c.expected) << c.what;
    }
}

namespace {

// Where the writer of a commit across files dies: right after the cross-file journal was
// created (nothing refers to it yet), or just before removing it, the commit's last step
// (every file written, their journals still referring to it).
enum class KillPoint { SuperJournalCreated, BeforeCommitPoint };

// SQLite calls the two functions below through plain function pointers, so they find their
// settings in globals. These are set in the child after the fork and keep their initial values in
// the test process.
KillPoint g_killPoint = KillPoint::SuperJournalCreated;
sqlite3_vfs* g_folderVfs = nullptr;

int openAndMaybeDie(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    // The real open runs first, so the cross-file journal is on disk when the process ends. It is
    // given its own VFS, not the wrapper that was called. _exit skips destructors and exit
    // handlers, so nothing gets a chance to tidy up.
    const int rc = g_folderVfs->xOpen(g_folderVfs, name, file, flags, outFlags);
    if ((flags & SQLITE_OPEN_SUPER_JOURNAL) && g_killPoint == KillPoint::SuperJournalCreated)
        ::_exit(0);
    return rc;
}

int deleteAndMaybeDie(sqlite3_vfs*, const char* name, int syncDir) {
    // SQLite puts "-mj" in the name of a cross-file journal, which sets this deletion apart from
    // those of the ordinary "-journal" files. Exiting before the real delete leaves the file in
    // place.
    if (QByteArray(name).contains("-mj") && g_killPoint == KillPoint::BeforeCommitPoint)
        ::_exit(0);
    return g_folderVfs->xDelete(g_folderVfs, name, syncDir);
}

// In a child process: writes two schema files in one transaction through the engine's file
// layer and dies at `point`, as a process killed there would.
void killedCrossFileWrite(const QString& folder, KillPoint point) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit on the paths below and does not return into the test
    // framework. Its exit code tells the parent what happened: 0 for dying at the chosen point, 2
    // for a failed open, 3 for a commit that ran to its end.
    if (child == 0) {
        g_killPoint = point;
        g_folderVfs = sqlite3_vfs_find(sqlite::folderVfsName());
        // A copy of the real VFS with two functions replaced, so other operations behave as in the
        // product. It is static because SQLite keeps the pointer it is given at registration.
        static sqlite3_vfs dying = *g_folderVfs;
        dying.zName = "erp-folder-dying";
        dying.xOpen = &openAndMaybeDie;
        dying.xDelete = &deleteAndMaybeDie;
        // The 0 leaves the default VFS alone; the wrapper is used where a URI names it.
        sqlite3_vfs_register(&dying, 0);
        sqlite3* db = nullptr;
        // SQLite creates and deletes the cross-file journal through the VFS of the main database,
        // so it is the catalogue's URI that must name the wrapper.
        const QByteArray uri =
            sqlite::readWriteUri(sqlite::catalogFilePath(folder))
                .replace(QLatin1String(sqlite::folderVfsName()), QLatin1String(dying.zName))
                .toUtf8();
        if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr) !=
            SQLITE_OK)
            ::_exit(2);
        sqlite::attachErpSchemas(db, folder, false);
        // Two files have to change in the same transaction, since SQLite needs no cross-file
        // journal to commit a change to one.
        sqlite3_exec(db,
                     "BEGIN; UPDATE VELDO.SEQUENCIAS SET ULTIMO_VALOR = ULTIMO_VALOR + 100; "
                     "UPDATE VELDO_FIN.CONDICAO_PAGAMENTO SET ATIVO = 1 - ATIVO; COMMIT",
                     nullptr, nullptr, nullptr);
        ::_exit(3); // the commit went through: the kill point was never reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WIFEXITED rules out a child ended by a signal, whose status would otherwise say nothing
    // about the kill point.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer did not die where asked";
}

QStringList superJournals(const QString& folder) {
    // SQLite names the cross-file journal after the main database, here the catalogue, and adds
    // "-mj" with a suffix of its own.
    return QDir(folder).entryList({"SYS.db-mj*"}, QDir::Files | QDir::Hidden);
}

// Joins one sum from each written file into a single text, so that sums of 40 and 3 read "40/3"
// and one comparison covers both files. The text stays empty when the database cannot be opened.
QString sumOfWrittenValues(const QString& folder) {
    sqlite3* db = nullptr;
    QString sum;
    if (sqlite3_open_v2(sqlite::catalogFilePath(folder).toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
        sqlite::attachErpSchemas(db, folder, false);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT (SELECT SUM(ULTIMO_VALOR) FROM VELDO.SEQUENCIAS) || '/' || "
                           "(SELECT SUM(ATIVO) FROM VELDO_FIN.CONDICAO_PAGAMENTO)",
                           -1, &stmt, nullptr);
        // The text belongs to the statement, so it is copied into the QString before the statement
        // is finalized.
        if (sqlite3_step(stmt) == SQLITE_ROW)
            sum = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return sum;
}

} // namespace

// Each case kills a writer, confirms that its journal was left behind, then opens the database
// once as the product does. That open is what has to clear the journal and undo the half-done
// commit, so the checks of both come after it.
TEST(FolderAccess, AWriterKilledInACommitAcrossFilesLeavesNothingAfterTheNextOpen) {
    const ScopedUmask usual(022); // what made the left-over readable by every user
    const struct Case {
        const char* what;
        KillPoint point;
    } cases[] = {
        {"killed once the cross-file journal exists", KillPoint::SuperJournalCreated},
        {"killed before the commit point", KillPoint::BeforeCommitPoint},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString folder = dir.filePath(QString::fromUtf8(c.what).replace(' ', '-'));
        ASSERT_EQ(erpdb({"create", folder, "--demo"}).exitCode, 0);
        // Taken before the writer runs, as the state the database must return to.
        const QString before = sumOfWrittenValues(folder);

        killedCrossFileWrite(folder, c.point);
        const QStringList left = superJournals(folder);
        // An ASSERT, because the next line takes the first entry and the list must not be empty.
        ASSERT_EQ(left.size(), 1) << c.what;
        // The file was created under umask 022, which would let 0644 through, so 0600 has to come
        // from the mode the file layer asks for.
        EXPECT_EQ(modeOf(QDir(folder).filePath(left.first())), mode_t(0600)) << c.what;

        EXPECT_EQ(openFailure(folder), QString()) << c.what;
        EXPECT_EQ(superJournals(folder), QStringList()) << c.what;
        EXPECT_EQ(sumOfWrittenValues(folder), before) << c.what << ": the transaction is undone as a whole";
        const ToolOutcome check = erpdb({"check", folder});
        EXPECT_EQ(check.out, folder + ": ok\n") << c.what;
    }
}
