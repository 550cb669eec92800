#include "ui/FieldLink.h"

namespace erp::ui {

void FieldLink::setDataSource(dataset::DataSource* source) {
    if (source_ == source)
        return;
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        connect(source_, &dataset::DataSource::dataChanged, this, &FieldLink::changed);
        connect(source_, &dataset::DataSource::recordChanged, this, &FieldLink::changed);
        connect(source_, &dataset::DataSource::scrolled, this, &FieldLink::changed);
        connect(source_, &dataset::DataSource::stateChanged, this, &FieldLink::stateChanged);
        connect(source_, &dataset::DataSource::stateChanged, this, &FieldLink::changed);
    }
    emit changed();
}

void FieldLink::setFieldName(const QString& name) {
    if (fieldName_ == name)
        return;
    fieldName_ = name;
    emit changed();
}

dataset::Field* FieldLink::field() const {
    dataset::Dataset* data = dataset();
    if (!data || !data->isActive() || fieldName_.isEmpty())
        return nullptr;
    return data->findField(fieldName_);
}

QString FieldLink::displayText() const {
    const dataset::Field* bound = field();
    if (!bound)
        return {};
    if (bound->dataset().isEmpty() && !bound->dataset().isEditing())
        return {};
    return bound->displayText();
}

bool FieldLink::canModify() const {
    const dataset::Field* bound = field();
    return bound && (bound->dataset().isEditing() || !bound->dataset().isEmpty());
}

} // namespace erp::ui
