#include "ui/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace erp::ui {

RadioGroup::RadioGroup(QWidget* parent)
    : QGroupBox(parent), buttons_(new QButtonGroup(this)), layout_(new QGridLayout(this)) {
    buttons_->setExclusive(true);
    // The group takes the focus for its chosen button (or its first), so that a label's
    // accelerator reaches it; Tab and the arrow keys then work on the buttons themselves.
    setFocusPolicy(Qt::TabFocus);
    connect(buttons_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) {
            updateFocusProxy();
            emit changed(id);
        }
    });
}

void RadioGroup::updateFocusProxy() {
    QAbstractButton* target = buttons_->checkedButton();
    if (!target && !values_.isEmpty())
        target = buttons_->button(0);
    setFocusProxy(target);
}

void RadioGroup::setColumns(int columns) {
    columns_ = qMax(1, columns);
    relayout();
}

void RadioGroup::addItem(const QString& caption, const QString& value) {
    auto* button = new QRadioButton(caption, this);
    buttons_->addButton(button, int(values_.size()));
    values_.append(value);
    relayout();
    updateFocusProxy();
}

QRadioButton* RadioGroup::button(int index) const {
    return qobject_cast<QRadioButton*>(buttons_->button(index));
}

int RadioGroup::itemIndex() const {
    return buttons_->checkedId();
}

void RadioGroup::setItemIndex(int index) {
    if (index == itemIndex())
        return;
    if (QAbstractButton* chosen = buttons_->button(index)) {
        chosen->setChecked(true);
        return;
    }
    // No item: an exclusive group only lets go of its checked button while not exclusive.
    if (QAbstractButton* current = buttons_->checkedButton()) {
        buttons_->setExclusive(false);
        current->setChecked(false);
        buttons_->setExclusive(true);
        updateFocusProxy();
        emit changed(-1);
    }
}

QString RadioGroup::value() const {
    const int index = itemIndex();
    return index < 0 ? QString() : values_.at(index);
}

void RadioGroup::relayout() {
    for (QAbstractButton* button : buttons_->buttons())
        layout_->removeWidget(button);
    for (int i = 0; i < int(values_.size()); ++i)
        layout_->addWidget(buttons_->button(i), i / columns_, i % columns_);
}

} // namespace erp::ui
