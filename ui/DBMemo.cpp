#include "ui/DBMemo.h"

#include "ui/EventGuard.h"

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
        field->setValue(toPlainText());
    });
    writing_ = false;
}

} // namespace erp::ui
