/*
 * Fixes the text formats of the connection settings and of the log file by comparing exact
 * results. SettingsText is built from one string and then asked for values by name. LogFile gets a
 * folder and a clock function, so the tests choose the date that ends up in file names and time
 * stamps. Its output is read back as raw bytes, which makes line endings and encoding part of what
 * is checked.
 */
#include "connection/LogFile.h"
#include "connection/SettingsText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace erp::connection;

TEST(SettingsText, NamesMatchWithoutCaseOrTrimmingAndTheFirstLineWins) {
    // The text mixes all three line endings: CR LF, LF and CR alone. Only the first '=' splits a
    // line, so the password keeps its own as "a=b=c", and a line without '=' has no value.
    const SettingsText settings(QStringLiteral("server name=sqlite:/x\r\nUSER NAME =ana\nUSER NAME=bia\r"
                                               "PASSWORD=a=b=c\rDEFAULT COMPANY=\nSEM IGUAL\nUSER NAME=caio"));
    EXPECT_EQ(settings.value("SERVER NAME"), "sqlite:/x");
    EXPECT_EQ(settings.value("USER NAME"), "bia"); // "USER NAME " (blank before '=') is another name
    EXPECT_EQ(settings.value("PASSWORD"), "a=b=c");
    EXPECT_EQ(settings.value("DEFAULT COMPANY"), "");
    EXPECT_EQ(settings.value("AUSENTE"), "");
    EXPECT_EQ(settings.value("SEM IGUAL"), "");
    EXPECT_EQ(SettingsText(QString()).value("PASSWORD"), "");
    // One very long line without '=' is handled like any other unknown name.
    EXPECT_EQ(SettingsText(QString(100000, QLatin1Char('x'))).value("PASSWORD"), "");
}

TEST(SettingsText, LinesSplitEvenAroundTextThatIsNoValidUnicode) {
    // An unpaired surrogate in one value leaves the other lines as they are.
    QString text = QStringLiteral("SERVER NAME=sqlite:/x\r\nPASSWORD=a");
    // The high surrogate is followed by "b" rather than a low one. It is appended on its own
    // because a C++ literal may not spell a lone surrogate.
    text += QChar(0xD800);
    text += QStringLiteral("b\nUSER NAME=ana\rDEFAULT COMPANY=2");
    const SettingsText settings(text);
    EXPECT_EQ(settings.value("SERVER NAME"), "sqlite:/x");
    EXPECT_EQ(settings.value("PASSWORD"), QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"));
    EXPECT_EQ(settings.value("USER NAME"), "ana");
    EXPECT_EQ(settings.value("DEFAULT COMPANY"), "2");
}

namespace {

// The clock reads now at every save, so a test moves time by assigning to it. The log is declared
// last because it uses both other members, and its function holds this, so the fixture must stay
// where it was built.
struct LogFixture {
    QTemporaryDir dir;
    QDateTime now{QDate(2024, 3, 5), QTime(8, 9, 10)};
    LogFile log{dir.path(), [this] { return now; }};

    // A file that cannot be opened gives "<missing>", which keeps it apart from an empty one.
    QByteArray read(const QString& name) const {
        QFile file(QDir(dir.path()).filePath("LogPDV/" + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

} // namespace

TEST(LogFile, NamesFollowTheDayAndPrefix) {
    LogFixture f;
    f.log.save("Compra registrada", "");
    f.log.save("Outra", "Compras");
    // 5 March 2024 becomes 240305. An empty prefix stands for "Notificacoes_", while a given
    // prefix is joined to the date without an underscore.
    EXPECT_EQ(f.read("Notificacoes_240305.txt"), "05/03/2024 08:09:10 - Compra registrada\r\n");
    EXPECT_EQ(f.read("Compras240305.txt"), "05/03/2024 08:09:10 - Outra\r\n");
}

TEST(LogFile, LineFormsAndAppending) {
    LogFixture f;
    f.log.save("INICIO do processamento", "");
    f.log.save("passo um", "");
    // With both words present the line is treated as INICIO: no time, and no blank line after it
    // as FIM would add.
    f.log.save("INICIO e FIM juntos", "");
    f.log.save("fim em minúsculas", "");
    // The clock moves to 08:10:15 on the same day, so the file stays the same.
    f.now = f.now.addSecs(65);
    f.log.save("FIM do processamento", "");
    EXPECT_EQ(f.read("Notificacoes_240305.txt"),
              QByteArray("INICIO do processamento\r\n"
                         "05/03/2024 08:09:10 - passo um\r\n"
                         "INICIO e FIM juntos\r\n"
                         "05/03/2024 08:09:10 - ") +
                  QString::fromUtf8("fim em minúsculas").toLocal8Bit() +
                  QByteArray("\r\n"
                             "FIM do processamento\r\n\r\n"));
}

TEST(LogFile, AFolderThatCannotBeCreatedIsSkippedButAnUnwritableFileIsAnError) {
    QTemporaryDir dir;
    QFile blocker(QDir(dir.path()).filePath("arquivo"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QDateTime now(QDate(2024, 3, 5), QTime(8, 0));
    // The log folder would have to lie beneath a regular file, so creating it fails, and save then
    // returns quietly.
    LogFile underAFile(blocker.fileName(), [&] { return now; });
    EXPECT_NO_THROW(underAFile.save("nada", ""));

    LogFile log(dir.path(), [&] { return now; });
    ASSERT_TRUE(QDir(dir.path()).mkpath("LogPDV/Notificacoes_240305.txt")); // a folder where the file goes
    EXPECT_THROW(log.save("texto", ""), LogWriteError);
}

TEST(LogFile, APrefixThatLeavesTheLogFolderIsRefusedAndWritesNothing) {
    LogFixture f;
    // Both kinds of slash are refused on every platform, and so is ".." without a slash, as in
    // "a..b".
    for (const char* prefix : {"../fora", "sub/arquivo", "..\\fora", "a..b"}) {
        EXPECT_THROW(f.log.save("texto", QString::fromLatin1(prefix)), LogWriteError) << prefix;
    }
    QDir root(f.dir.path());
    // From LogPDV, "../fora" would land in this root. An empty root also shows that the refusal
    // comes before the log folder is created.
    EXPECT_EQ(root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList()) << "nothing was created";
    EXPECT_FALSE(QFile::exists(QDir(f.dir.path() + "/..").filePath("fora240305.txt")));
}

TEST(LogFile, LineBreaksInsideAMessageBecomeCrLf) {
    LogFixture f;
    // CR LF counts as one break, so no blank line appears, and only the first line of a message
    // gets the time.
    f.log.save("linha um\nlinha dois\r\nlinha tres\rfim", "");
    f.log.save("INICIO\nbloco", "");
    EXPECT_EQ(f.read("Notificacoes_240305.txt"),
              QByteArray("05/03/2024 08:09:10 - linha um\r\nlinha dois\r\nlinha tres\r\nfim\r\n"
                         "INICIO\r\nbloco\r\n"));
}
