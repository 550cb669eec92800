#pragma once

#include "ui/FieldLink.h"

#include <QColor>
#include <QLabel>

namespace erp::ui {

// A label that shows one field of the current row of a data source, in the field's display
// format, and follows scrolling, edits and refreshes. With auto-size on it is always exactly as
// wide as its text, so a background colour marks the value only.
class DBLabel : public QLabel {
    Q_OBJECT
public:
    explicit DBLabel(QWidget* parent = nullptr);
    DBLabel(dataset::DataSource* source, const QString& fieldName, QWidget* parent = nullptr);

    void setDataSource(dataset::DataSource* source) { link_.setDataSource(source); }
    dataset::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& fieldName) { link_.setFieldName(fieldName); }
    const QString& dataField() const { return link_.fieldName(); }

    void setAutoSize(bool autoSize);
    bool autoSize() const { return autoSize_; }
    // An invalid colour makes the label transparent again.
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const;
    void setTextColor(const QColor& color);

private:
    void refresh();

    FieldLink link_;
    bool autoSize_ = false;
};

} // namespace erp::ui
