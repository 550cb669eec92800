#pragma once

#include "dataset/DataSource.h"

#include <QComboBox>
#include <QPointer>
#include <QVariant>

namespace erp::ui {

// A drop-down list over the rows of a list data source: shows the list field, keeps the key
// field of the chosen row. It is bound to no data field of its own; choosing a row (by the user
// or through setKeyValue) moves the list dataset's cursor to that row.
class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);

    void setListSource(dataset::DataSource* source);
    dataset::DataSource* listSource() const { return source_; }
    void setKeyField(const QString& name);
    const QString& keyField() const { return keyField_; }
    void setListField(const QString& name);
    const QString& listField() const { return listField_; }
    // How many rows the list shows when it drops down, whatever the style.
    void setDropDownRows(int rows);
    int dropDownRows() const { return maxVisibleItems(); }

    // Null when nothing is chosen. Setting a key that no row has clears the choice; a chosen key
    // outlives a reload of the list and is shown again when its row comes back.
    QVariant keyValue() const;
    void setKeyValue(const QVariant& key);

signals:
    void keyValueChanged();

private:
    void reload();
    void chosenByUser(int index);
    int indexOfKey(const QVariant& key) const;
    void moveListCursor(int index);

    QPointer<dataset::DataSource> source_;
    QString keyField_;
    QString listField_;
    QVariant key_;
};

} // namespace erp::ui
