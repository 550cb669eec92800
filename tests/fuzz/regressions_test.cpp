// Every input that ever made a fuzz target fail, and the seed corpus, checked with the
// targets' own properties, without libFuzzer.

#include "fuzz/FuzzProperties.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QFileInfoList inputs(const QString& folder, const char* target) {
    return QDir(QStringLiteral(ERP_FUZZ_DIR "/%1/%2").arg(folder, QString::fromUtf8(target)))
        .entryInfoList(QDir::Files, QDir::Name);
}

void replay(const erp::fuzz::Target& target, const QFileInfoList& files) {
    for (const QFileInfo& file : files) {
        QFile input(file.filePath());
        ASSERT_TRUE(input.open(QIODevice::ReadOnly)) << file.filePath().toStdString();
        EXPECT_EQ(target.check(input.readAll()).toStdString(), "") << file.filePath().toStdString();
    }
}

} // namespace

TEST(FuzzRegressions, EveryInputThatFailedOnceHoldsNow) {
    qsizetype replayed = 0;
    for (const erp::fuzz::Target& target : erp::fuzz::targets()) {
        const QFileInfoList files = inputs(QStringLiteral("regressions"), target.name);
        replayed += files.size();
        replay(target, files);
    }
    EXPECT_GT(replayed, 0) << "no regression input found under " ERP_FUZZ_DIR;
}

TEST(FuzzRegressions, TheSeedCorpusHolds) {
    for (const erp::fuzz::Target& target : erp::fuzz::targets()) {
        const QFileInfoList files = inputs(QStringLiteral("corpus"), target.name);
        EXPECT_FALSE(files.isEmpty()) << target.name;
        replay(target, files);
    }
}
