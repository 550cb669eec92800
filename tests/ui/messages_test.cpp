#include "dataset/ErrorKinds.h"
#include "ui/EventGuard.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace erp;
using namespace erp::ui;

namespace {

std::function<void(const QString&)> failTest() {
    return [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); };
}

} // namespace

TEST(MessageScript, AnswersFromItsQueueAndRecordsWhatWasShown) {
    ScopedMessageScript script;
    script->onFailure = failTest();
    script->expectWarning("Ocorrência não localizada!")
        .expectConfirm("Confirma?", true)
        .expectConfirm("Confirma de novo?", false)
        .expectError();

    MessageService::warning("Ocorrência não localizada!");
    EXPECT_TRUE(MessageService::confirm("Confirma?"));
    EXPECT_FALSE(MessageService::confirm("Confirma de novo?"));
    MessageService::error("ORA-00001: unique constraint");

    EXPECT_EQ(script->pending(), 0);
    EXPECT_EQ(script->shownTexts(), QStringList({"Ocorrência não localizada!", "Confirma?",
                                                 "Confirma de novo?", "ORA-00001: unique constraint"}));
    EXPECT_EQ(script->shown().back().kind, MessageKind::Error);
}

TEST(MessageScript, ADialogTheScriptDidNotExpectIsAFailureAnsweredSafely) {
    struct Case {
        const char* name;
        std::function<void(MessageScript&)> expect;
    };
    const std::vector<Case> cases = {
        {"nothing expected", [](MessageScript&) {}},
        {"another kind", [](MessageScript& s) { s.expectWarning("Apagar?"); }},
        {"another text", [](MessageScript& s) { s.expectConfirm("Gravar?", true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedMessageScript script;
        QStringList failures;
        script->onFailure = [&](const QString& failure) { failures.append(failure); };
        c.expect(*script);
        EXPECT_FALSE(MessageService::confirm("Apagar?")); // never a Yes nobody scripted
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures.front().contains("Apagar?"));
        EXPECT_EQ(script->failures(), failures);
    }
}

TEST(MessageScript, ScopeRestoresThePreviousScript) {
    ScopedMessageScript outer;
    outer->onFailure = failTest();
    outer->expectWarning("fora");
    {
        ScopedMessageScript inner;
        inner->onFailure = failTest();
        inner->expectWarning("dentro");
        MessageService::warning("dentro");
    }
    MessageService::warning("fora");
    EXPECT_EQ(outer->shownTexts(), QStringList({"fora"}));
}

TEST(EventGuard, SilentAbortEndsQuietlyOtherErrorsGoToTheErrorDialog) {
    struct Case {
        const char* name;
        std::function<void()> handler;
        bool succeeds;
        QString dialog; // empty: no dialog
    };
    const std::vector<Case> cases = {
        {"normal end", [] {}, true, {}},
        {"silent abort", [] { throw dataset::SilentAbort(); }, false, {}},
        {"database error", [] { throw dataset::DatabaseError("ORA-02291: chave pai não encontrada"); }, false,
         "ORA-02291: chave pai não encontrada"},
        {"rule violation", [] { throw dataset::RuleViolation("Informe o prazo de entrega."); }, false,
         "Informe o prazo de entrega."},
        {"other exception", [] { throw std::runtime_error("arquivo não encontrado"); }, false,
         "arquivo não encontrado"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedMessageScript script;
        script->onFailure = failTest();
        if (!c.dialog.isEmpty())
            script->expectError(c.dialog);
        EXPECT_EQ(EventGuard::run(c.handler), c.succeeds);
        EXPECT_EQ(script->pending(), 0);
        EXPECT_EQ(int(script->shown().size()), c.dialog.isEmpty() ? 0 : 1);
    }
}

TEST(EventGuard, GuardedSlotsTakeTheSignalsArgumentsWhenTheyWantThem) {
    ScopedMessageScript script;
    script->onFailure = failTest();
    QPushButton button;
    button.setCheckable(true);
    bool checkedSeen = false;
    int plainCalls = 0;
    QObject::connect(&button, &QPushButton::toggled, guarded([&](bool checked) { checkedSeen = checked; }));
    QObject::connect(&button, &QPushButton::toggled, guarded([&] {
        ++plainCalls;
        throw dataset::SilentAbort();
    }));
    button.toggle();
    EXPECT_TRUE(checkedSeen);
    EXPECT_EQ(plainCalls, 1);
    EXPECT_TRUE(script->shown().empty());
}

TEST(EventGuard, ForwardedClickStopsTheCallerToo) {
    ScopedMessageScript script;
    script->onFailure = failTest();
    QPushButton button;
    QString raise;
    QObject::connect(&button, &QPushButton::clicked, guarded([&] {
        if (raise == "abort")
            throw dataset::SilentAbort();
        if (raise == "error")
            throw dataset::DatabaseError("falhou");
    }));

    bool callerWentOn = false;
    raise = "abort";
    EXPECT_FALSE(EventGuard::run([&] {
        EventGuard::forward([&] { button.click(); });
        callerWentOn = true;
    }));
    EXPECT_FALSE(callerWentOn);
    EXPECT_TRUE(script->shown().empty());

    // The error is shown once, by the outermost handler.
    raise = "error";
    script->expectError("falhou");
    EventGuard::run([&] {
        EventGuard::forward([&] { button.click(); });
        callerWentOn = true;
    });
    EXPECT_FALSE(callerWentOn);
    EXPECT_EQ(script->shown().size(), 1u);

    // A click that is not forwarded is the button's own business.
    raise = "error";
    script->expectError("falhou");
    EventGuard::run([&] {
        button.click();
        callerWentOn = true;
    });
    EXPECT_TRUE(callerWentOn);
}

TEST(MessageService, WithoutAScriptRealBoxesAskInPortuguese) {
    ASSERT_EQ(MessageService::script(), nullptr);
    QStringList captions;
    QString title;
    auto answer = [&](const QString& button) {
        QTimer::singleShot(0, [&, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            captions.clear();
            for (QAbstractButton* b : box->buttons())
                captions.append(b->text());
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == button)
                    b->click();
            }
        });
    };
    QGuiApplication::setApplicationDisplayName("Console Divergências Compras Suprimentos");
    answer("&Não");
    EXPECT_FALSE(MessageService::confirm("Desfazer a resolução?"));
    EXPECT_EQ(title, "Console Divergências Compras Suprimentos");
    captions.sort();
    EXPECT_EQ(captions, QStringList({"&Não", "&Sim"}));
    answer("&Sim");
    EXPECT_TRUE(MessageService::confirm("Desfazer a resolução?"));
    answer("OK");
    MessageService::warning("Ocorrência não localizada!");
    EXPECT_EQ(captions, QStringList({"OK"}));
}
