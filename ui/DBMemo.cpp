#include "ui/DBMemo.h"

#include "ui/EventGuard.h"
#include "ui/TextLimit.h"

#include <QTextCursor>

namespace erp::ui {

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent) {
    connect(&link_, &FieldLink::changed, this, &DBMemo::refresh);
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::userEdited);
}

DBMemo::DBMemo(dataset::DataSource* source, const QString& fieldName, QWidget* parent) : DBMemo(parent) {
    link_.setFieldName(fieldName);
    link_.setDataSource(source);
}

void DBMemo::refresh() {
    if (writing_)
        return;
    const dataset::Field* field = link_.field();
    const QString text = field && link_.canModify() ? field->asString() : QString();
    if (text == toPlainText())
        return;
    refreshing_ = true;
    setPlainText(text);
    refreshing_ = false;
}

void DBMemo::userEdited() {
    if (refreshing_ || isReadOnly())
        return;
    dataset::Field* field = link_.field();
    if (!field || !link_.canModify())
        return;
    writing_ = true;
    EventGuard::run([&] {
        if (!field->dataset().isEditing())
            field->dataset().edit();
        // Input stops at the field's size, as in the grids' editors.
        int cursor = 0;
        const QString kept = keepWithinSize(field->asString(), toPlainText(), field->size(), &cursor);
        if (kept != toPlainText()) {
            refreshing_ = true;
            setPlainText(kept);
            QTextCursor at = textCursor();
            at.setPosition(cursor);
            setTextCursor(at);
            refreshing_ = false;
        }
        field->setValue(kept);
    });
    writing_ = false;
}

} // namespace erp::ui
