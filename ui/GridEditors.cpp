#include "ui/GridEditors.h"

#include "ui/TextLimit.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>
#include <QToolButton>

namespace erp::ui {

namespace {

// The ellipsis glyph of a search button, drawn so it needs no image file.
QIcon ellipsisIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int x : {3, 7, 11})
        painter.drawRect(x, 10, 2, 2);
    return QIcon(pixmap);
}

QString oneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

} // namespace

ButtonLineEdit::ButtonLineEdit(const QString& hint, QWidget* parent) : QLineEdit(parent) {
    QAction* search = addAction(ellipsisIcon(), QLineEdit::TrailingPosition);
    search->setObjectName(QStringLiteral("searchButton"));
    search->setToolTip(hint);
    connect(search, &QAction::triggered, this, &ButtonLineEdit::buttonClicked);
}

MemoCellEditor::MemoCellEditor(int popupWidth, QWidget* parent)
    : QFrame(parent), line_(new QLineEdit(this)), button_(new QToolButton(this)),
      popup_(new QFrame(this, Qt::Popup)), memo_(new QPlainTextEdit(popup_)), popupWidth_(popupWidth) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    line_->setFrame(false);
    line_->setReadOnly(true);
    layout->addWidget(line_);
    button_->setText(QStringLiteral("…"));
    button_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(button_);
    setFocusProxy(line_);
    line_->installEventFilter(this);

    popup_->setFrameShape(QFrame::Box);
    auto* popupLayout = new QHBoxLayout(popup_);
    popupLayout->setContentsMargins(1, 1, 1, 1);
    popupLayout->addWidget(memo_);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    popup_->installEventFilter(this);
    memo_->installEventFilter(this);

    connect(button_, &QToolButton::clicked, this, [this] { showPopup(); });
    connect(memo_, &QPlainTextEdit::textChanged, this, &MemoCellEditor::memoChanged);
}

void MemoCellEditor::setText(const QString& text) {
    text_ = text;
    line_->setText(oneLine(text));
    if (memo_->toPlainText() != text) {
        settingMemo_ = true;
        memo_->setPlainText(text);
        settingMemo_ = false;
    }
}

void MemoCellEditor::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    memo_->setReadOnly(readOnly);
}

void MemoCellEditor::showPopup(const QString& typed) {
    const int width = popupWidth_ > 0 ? popupWidth_ : qMax(this->width(), 200);
    QPoint below = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        below.setX(qMin(below.x(), area.right() - width));
        if (below.y() + 160 > area.bottom())
            below.setY(mapToGlobal(QPoint(0, 0)).y() - 160);
    }
    popup_->setGeometry(QRect(below, QSize(width, 160)));
    popup_->show();
    memo_->setFocus();
    memo_->moveCursor(QTextCursor::End);
    if (!typed.isEmpty() && !readOnly_)
        memo_->insertPlainText(typed);
}

bool MemoCellEditor::isPopupVisible() const {
    return popup_->isVisible();
}

bool MemoCellEditor::eventFilter(QObject* watched, QEvent* event) {
    // The cell's line holds the focus, but the grid watches the editor itself: it must see the
    // keys that end the edit and the loss of focus.
    if (watched == line_ && event->type() == QEvent::FocusOut) {
        QCoreApplication::sendEvent(this, event);
        return false;
    }
    if (watched == line_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Enter:
        case Qt::Key_Return:
        case Qt::Key_Escape:
            QCoreApplication::sendEvent(this, event);
            return true;
        default:
            break;
        }
        const bool dropDown = key->key() == Qt::Key_F2 || key->key() == Qt::Key_F4 ||
                              (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier));
        const bool typing = !readOnly_ && !key->text().isEmpty() && key->text().at(0).isPrint() &&
                            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (dropDown || typing) {
            showPopup(typing ? key->text() : QString());
            return true;
        }
    }
    if (watched == memo_ && event->type() == QEvent::KeyPress) {
        // Enter writes a new line in the memo; Ctrl+Enter ends the cell's edit, as Enter in the
        // cell would, so a justification is written without the mouse.
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & Qt::ControlModifier)) {
            popup_->hide();
            QKeyEvent enter(QEvent::KeyPress, key->key(), Qt::NoModifier);
            QCoreApplication::sendEvent(this, &enter);
            return true;
        }
    }
    if (watched == popup_ && event->type() == QEvent::Hide)
        line_->setFocus();
    return QFrame::eventFilter(watched, event);
}

void MemoCellEditor::memoChanged() {
    if (settingMemo_ || readOnly_)
        return;
    const QString typed = memo_->toPlainText();
    int cursor = 0;
    const QString kept = keepWithinSize(text_, typed, maxLength_, &cursor);
    if (kept != typed) {
        settingMemo_ = true;
        memo_->setPlainText(kept);
        QTextCursor at = memo_->textCursor();
        at.setPosition(cursor);
        memo_->setTextCursor(at);
        settingMemo_ = false;
        if (kept == text_)
            return; // nothing of the edit fits
    }
    text_ = kept;
    line_->setText(oneLine(text_));
    emit textEdited(text_);
}

} // namespace erp::ui
