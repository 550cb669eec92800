#include "ui/MessageService.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>

namespace erp::ui {

namespace {

// Scripted answers are logged at debug level: QT_LOGGING_RULES="erp.ui.messages.debug=true".
Q_LOGGING_CATEGORY(messagesLog, "erp.ui.messages", QtInfoMsg)

std::shared_ptr<MessageScript>& installedScript() {
    static std::shared_ptr<MessageScript> script;
    return script;
}

QString answerName(MessageAnswer answer) {
    switch (answer) {
    case MessageAnswer::Ok:
        return QStringLiteral("Ok");
    case MessageAnswer::Yes:
        return QStringLiteral("Yes");
    case MessageAnswer::No:
        return QStringLiteral("No");
    }
    return {};
}

MessageAnswer safeAnswer(MessageKind kind) {
    return kind == MessageKind::Confirmation ? MessageAnswer::No : MessageAnswer::Ok;
}

bool answerFits(MessageKind kind, MessageAnswer answer) {
    return kind == MessageKind::Confirmation ? answer != MessageAnswer::Ok : answer == MessageAnswer::Ok;
}

} // namespace

QString messageKindName(MessageKind kind) {
    switch (kind) {
    case MessageKind::Warning:
        return QStringLiteral("warning");
    case MessageKind::Confirmation:
        return QStringLiteral("confirmation");
    case MessageKind::Error:
        return QStringLiteral("error");
    }
    return {};
}

MessageScript& MessageScript::expect(MessageKind kind, const QString& text, MessageAnswer answer) {
    if (!answerFits(kind, answer))
        answer = safeAnswer(kind);
    queue_.push_back({kind, text, answer});
    return *this;
}

MessageAnswer MessageScript::answer(MessageKind kind, const QString& text) {
    shown_.push_back({kind, text});
    if (queue_.empty()) {
        fail(QStringLiteral("unexpected %1 dialog: \"%2\"").arg(messageKindName(kind), text));
        return safeAnswer(kind);
    }
    const Expectation next = queue_.front();
    queue_.pop_front();
    if (next.kind != kind || (!next.text.isEmpty() && next.text != text)) {
        fail(QStringLiteral("expected %1 dialog \"%2\", got %3 dialog \"%4\"")
                 .arg(messageKindName(next.kind), next.text, messageKindName(kind), text));
        return safeAnswer(kind);
    }
    return next.answer;
}

QStringList MessageScript::shownTexts() const {
    QStringList texts;
    for (const Shown& message : shown_)
        texts.append(message.text);
    return texts;
}

void MessageScript::fail(const QString& description) {
    failures_.append(description);
    if (onFailure)
        onFailure(description);
    else
        qCritical("MessageScript: %s", qPrintable(description));
}

void MessageService::warning(const QString& text) {
    show(MessageKind::Warning, text);
}

bool MessageService::confirm(const QString& text) {
    return show(MessageKind::Confirmation, text) == MessageAnswer::Yes;
}

void MessageService::error(const QString& text) {
    show(MessageKind::Error, text);
}

void MessageService::setScript(std::shared_ptr<MessageScript> script) {
    installedScript() = std::move(script);
}

std::shared_ptr<MessageScript> MessageService::script() {
    return installedScript();
}

MessageAnswer MessageService::show(MessageKind kind, const QString& text) {
    // Keep the script alive even if the answering code installs another one.
    if (const std::shared_ptr<MessageScript> script = installedScript()) {
        const MessageAnswer answer = script->answer(kind, text);
        qCDebug(messagesLog, "dialog (%s) \"%s\" answered %s", qPrintable(messageKindName(kind)),
                qPrintable(text), qPrintable(answerName(answer)));
        return answer;
    }
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QGuiApplication::applicationDisplayName());
    box.setText(text);
    // Button captions are the product's own: Qt's translations may not be installed.
    switch (kind) {
    case MessageKind::Warning:
        box.setIcon(QMessageBox::Warning);
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        break;
    case MessageKind::Confirmation: {
        box.setIcon(QMessageBox::Question);
        QPushButton* yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.exec();
        return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        break;
    }
    box.exec();
    return MessageAnswer::Ok;
}

ScopedMessageScript::ScopedMessageScript()
    : script_(std::make_shared<MessageScript>()), previous_(MessageService::script()) {
    MessageService::setScript(script_);
}

ScopedMessageScript::~ScopedMessageScript() {
    MessageService::setScript(previous_);
}

} // namespace erp::ui
