#pragma once

#include "ui/FieldLink.h"

#include <QPlainTextEdit>

namespace erp::ui {

// A memo bound to a text field of the current row. Read-only memos only show the field; an
// editable one puts the dataset in edit mode at the first keystroke and keeps the field equal
// to what is typed, so a post from anywhere (a button, a row change) stores the typed text.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
    DBMemo(dataset::DataSource* source, const QString& fieldName, QWidget* parent = nullptr);

    void setDataSource(dataset::DataSource* source) { link_.setDataSource(source); }
    dataset::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& fieldName) { link_.setFieldName(fieldName); }
    const QString& dataField() const { return link_.fieldName(); }

private:
    void refresh();
    void userEdited();

    FieldLink link_;
    bool refreshing_ = false;
    bool writing_ = false;
};

} // namespace erp::ui
