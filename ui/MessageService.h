#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace erp::ui {

enum class MessageKind { Warning, Confirmation, Error };
enum class MessageAnswer { Ok, Yes, No };

QString messageKindName(MessageKind kind);

// Answers the product's dialogs from a queue instead of a person: every dialog shown is
// recorded, each takes the next expectation, and a dialog nobody expected (or of another kind
// or text) is a failure, reported through onFailure and answered Ok / No so the run goes on.
class MessageScript {
public:
    struct Shown {
        MessageKind kind;
        QString text;
    };

    // An empty expected text accepts any text of that kind.
    MessageScript& expect(MessageKind kind, const QString& text = {},
                          MessageAnswer answer = MessageAnswer::Ok);
    MessageScript& expectWarning(const QString& text = {}) { return expect(MessageKind::Warning, text); }
    MessageScript& expectError(const QString& text = {}) { return expect(MessageKind::Error, text); }
    MessageScript& expectConfirm(const QString& text, bool yes) {
        return expect(MessageKind::Confirmation, text, yes ? MessageAnswer::Yes : MessageAnswer::No);
    }

    MessageAnswer answer(MessageKind kind, const QString& text);

    const std::vector<Shown>& shown() const { return shown_; }
    QStringList shownTexts() const;
    const QStringList& failures() const { return failures_; }
    int pending() const { return int(queue_.size()); }

    // Called with a description of every failure; the default logs it as critical.
    std::function<void(const QString&)> onFailure;

private:
    struct Expectation {
        MessageKind kind;
        QString text;
        MessageAnswer answer;
    };
    void fail(const QString& description);

    std::deque<Expectation> queue_;
    std::vector<Shown> shown_;
    QStringList failures_;
};

// Every message box of the product goes through here: real QMessageBoxes titled with the
// application's name, or the installed script.
class MessageService {
public:
    static void warning(const QString& text);
    static bool confirm(const QString& text); // Yes / No
    static void error(const QString& text);

    static void setScript(std::shared_ptr<MessageScript> script);
    static std::shared_ptr<MessageScript> script();

private:
    static MessageAnswer show(MessageKind kind, const QString& text);
};

// Installs a script for the lifetime of this object and puts the previous one back afterwards.
class ScopedMessageScript {
public:
    ScopedMessageScript();
    ~ScopedMessageScript();
    ScopedMessageScript(const ScopedMessageScript&) = delete;
    ScopedMessageScript& operator=(const ScopedMessageScript&) = delete;

    MessageScript& operator*() const { return *script_; }
    MessageScript* operator->() const { return script_.get(); }

private:
    std::shared_ptr<MessageScript> script_;
    std::shared_ptr<MessageScript> previous_;
};

} // namespace erp::ui
