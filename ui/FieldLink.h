#pragma once

#include "dataset/DataSource.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace erp::ui {

// What a data-aware control is bound to: a data source and a field name. It tells the control
// whenever the shown value may have changed (open, close, scroll, edit, state change), and
// finds the field anew each time, since a reopened dataset has new fields.
class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(QObject* parent = nullptr) : QObject(parent) {}

    void setDataSource(dataset::DataSource* source);
    dataset::DataSource* dataSource() const { return source_; }
    void setFieldName(const QString& name);
    const QString& fieldName() const { return fieldName_; }

    dataset::Dataset* dataset() const { return source_ ? source_->dataset() : nullptr; }
    // The bound field while the dataset is open and has it; nullptr otherwise.
    dataset::Field* field() const;
    // The field's display text on the current row; empty when there is nothing to show.
    QString displayText() const;
    bool canModify() const;

signals:
    void changed();
    void stateChanged();

private:
    QPointer<dataset::DataSource> source_;
    QString fieldName_;
};

} // namespace erp::ui
