#include "ui/DBLookupComboBox.h"

#include "dataset/Value.h"
#include "ui/EventGuard.h"
#include "ui/Formats.h"

namespace erp::ui {

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    connect(this, &QComboBox::activated, this, &DBLookupComboBox::chosenByUser);
}

void DBLookupComboBox::setDropDownRows(int rows) {
    setMaxVisibleItems(rows);
    // Styles whose lists pop up over the whole screen (Fusion, the default where the desktop
    // names none, and macOS) ignore the row count unless told to drop down as a plain list.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
}

void DBLookupComboBox::setListSource(dataset::DataSource* source) {
    if (source_ == source)
        return;
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        connect(source_, &dataset::DataSource::dataChanged, this, &DBLookupComboBox::reload);
        connect(source_, &dataset::DataSource::recordChanged, this, &DBLookupComboBox::reload);
    }
    reload();
}

void DBLookupComboBox::setKeyField(const QString& name) {
    keyField_ = name;
    reload();
}

void DBLookupComboBox::setListField(const QString& name) {
    listField_ = name;
    reload();
}

QVariant DBLookupComboBox::keyValue() const {
    return key_;
}

void DBLookupComboBox::setKeyValue(const QVariant& key) {
    const int index = indexOfKey(key);
    const QVariant chosen = index < 0 ? QVariant() : itemData(index);
    const bool changed = !dataset::sameValue(chosen, key_);
    key_ = chosen;
    setCurrentIndex(index);
    if (index >= 0)
        moveListCursor(index);
    if (changed)
        emit keyValueChanged();
}

void DBLookupComboBox::reload() {
    const QSignalBlocker quiet(this);
    clear();
    dataset::Dataset* list = source_ ? source_->dataset() : nullptr;
    const dataset::Field* key = list && list->isActive() ? list->findField(keyField_) : nullptr;
    const dataset::Field* shown = list && list->isActive() ? list->findField(listField_) : nullptr;
    if (key && shown) {
        // One item per row, in the dataset's order: item i is record i.
        for (int record = 0; record < list->recordCount(); ++record) {
            const QVariant text = list->valueAt(record, shown->index());
            addItem(displayText(text, shown->type(), shown->displayFormat()),
                    list->valueAt(record, key->index()));
        }
    }
    setCurrentIndex(indexOfKey(key_));
}

void DBLookupComboBox::chosenByUser(int index) {
    key_ = index < 0 ? QVariant() : itemData(index);
    EventGuard::run([&] { moveListCursor(index); });
    emit keyValueChanged();
}

int DBLookupComboBox::indexOfKey(const QVariant& key) const {
    if (dataset::isNull(key))
        return -1;
    for (int i = 0; i < count(); ++i) {
        if (dataset::sameValue(itemData(i), key))
            return i;
    }
    return -1;
}

void DBLookupComboBox::moveListCursor(int index) {
    dataset::Dataset* list = source_ ? source_->dataset() : nullptr;
    if (list && list->isActive() && index >= 0 && index < list->recordCount())
        list->setRecNo(index + 1);
}

} // namespace erp::ui
