#pragma once

#include <QFrame>
#include <QLineEdit>
#include <QPointer>

class QPlainTextEdit;
class QToolButton;

namespace erp::ui {

// A cell editor with a search button at its right end.
class ButtonLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ButtonLineEdit(const QString& hint, QWidget* parent = nullptr);

signals:
    void buttonClicked();
};

// A memo cell: the text on one line and a button that drops down the whole text in a memo
// with both scroll bars. Typing in the cell opens the memo too; Ctrl+Enter in the memo ends the
// edit as Enter in the cell does. The memo is the popup's only
// child, so the popup belongs to the editor and taking the focus there does not end the edit.
class MemoCellEditor : public QFrame {
    Q_OBJECT
public:
    MemoCellEditor(int popupWidth, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }
    // Characters the memo takes at most (0: no limit); typing and pasting stop there.
    void setMaxLength(int size) { maxLength_ = size; }
    void showPopup(const QString& typed = {});
    bool isPopupVisible() const;
    QPlainTextEdit* memo() const { return memo_; }

signals:
    void textEdited(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void memoChanged();

    QLineEdit* line_;
    QToolButton* button_;
    QFrame* popup_;
    QPlainTextEdit* memo_;
    QString text_;
    int popupWidth_;
    bool readOnly_ = false;
    bool settingMemo_ = false;
    int maxLength_ = 0;
};

} // namespace erp::ui
