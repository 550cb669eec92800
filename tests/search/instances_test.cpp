// The two library-wide search dialogs: made after Global_Library, released before it.
#include "connection/GlobalLibrary.h"
#include "dataset/Errors.h"
#include "search/SearchDialogs.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/FormBase.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace erp;
using namespace erp::search;

TEST(SearchDialogs, RunOnGlobalLibrarysConnectionAndGoFirstInOrderWhenReleased) {
    // Before Global_Library there is no connection to give them: neither is made.
    ASSERT_EQ(connection::Global_Library, nullptr);
    EXPECT_THROW(createSearchDialogs(), dataset::DatabaseError);
    EXPECT_EQ(F_PesquisaGlobal7, nullptr);
    EXPECT_EQ(F_PesquisaGlobalXE, nullptr);

    connection::Global_Library = new connection::TGlobal_Library();
    createSearchDialogs();
    ASSERT_NE(F_PesquisaGlobal7, nullptr);
    ASSERT_NE(F_PesquisaGlobalXE, nullptr);
    EXPECT_STREQ(F_PesquisaGlobal7->metaObject()->className(), "erp::search::TF_PesquisaGlobal7");
    EXPECT_STREQ(F_PesquisaGlobalXE->metaObject()->className(), "erp::search::TF_PesquisaGlobalXE");
    EXPECT_EQ(F_PesquisaGlobalXE->form()->objectName(), "F_PesquisaGlobalXE");
    for (TF_PesquisaGlobal* dialog : {static_cast<TF_PesquisaGlobal*>(F_PesquisaGlobal7),
                                      static_cast<TF_PesquisaGlobal*>(F_PesquisaGlobalXE)})
        EXPECT_EQ(&dialog->cdsMain.connection(), &connection::Global_Library->DBXConnection);
    const QPointer<ui::FormBase> window = F_PesquisaGlobal7->form();

    // Each reference is cleared before its dialog goes, while Global_Library is still there.
    QStringList released;
    auto record = [&](const char* name) {
        released.append(QStringLiteral("%1 (7: %2, XE: %3, library: %4)")
                            .arg(name)
                            .arg(F_PesquisaGlobal7 ? "set" : "cleared")
                            .arg(F_PesquisaGlobalXE ? "set" : "cleared")
                            .arg(connection::Global_Library ? "set" : "cleared"));
    };
    QObject::connect(F_PesquisaGlobal7, &QObject::destroyed, [&] { record("F_PesquisaGlobal7"); });
    QObject::connect(F_PesquisaGlobalXE, &QObject::destroyed, [&] { record("F_PesquisaGlobalXE"); });
    releaseSearchDialogs();
    EXPECT_EQ(released, (QStringList{"F_PesquisaGlobal7 (7: cleared, XE: set, library: set)",
                                     "F_PesquisaGlobalXE (7: cleared, XE: cleared, library: set)"}));
    EXPECT_TRUE(window.isNull());
    delete std::exchange(connection::Global_Library, nullptr);
}
