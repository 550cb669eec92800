#include "ui/DBLabel.h"

namespace erp::ui {

DBLabel::DBLabel(QWidget* parent) : QLabel(parent) {
    connect(&link_, &FieldLink::changed, this, &DBLabel::refresh);
}

DBLabel::DBLabel(dataset::DataSource* source, const QString& fieldName, QWidget* parent) : DBLabel(parent) {
    link_.setFieldName(fieldName);
    link_.setDataSource(source);
}

void DBLabel::setAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    setSizePolicy(autoSize ? QSizePolicy::Fixed : QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    if (autoSize_)
        adjustSize();
}

void DBLabel::setBackgroundColor(const QColor& color) {
    QPalette palette = this->palette();
    if (color.isValid()) {
        palette.setColor(QPalette::Window, color);
        setAutoFillBackground(true);
    } else {
        palette.setColor(QPalette::Window, parentWidget() ? parentWidget()->palette().color(QPalette::Window)
                                                          : QPalette().color(QPalette::Window));
        setAutoFillBackground(false);
    }
    setPalette(palette);
}

QColor DBLabel::backgroundColor() const {
    return autoFillBackground() ? palette().color(QPalette::Window) : QColor();
}

void DBLabel::setTextColor(const QColor& color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

void DBLabel::refresh() {
    const QString text = link_.displayText();
    if (text == this->text())
        return;
    setText(text);
    if (autoSize_)
        adjustSize();
}

} // namespace erp::ui
