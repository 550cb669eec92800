#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace erp::ui {

// A framed group of radio buttons laid out in columns, each item with a caption and the value
// it stands for.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(QWidget* parent = nullptr);

    void setColumns(int columns);
    int columns() const { return columns_; }
    void addItem(const QString& caption, const QString& value);
    int count() const { return int(values_.size()); }
    QRadioButton* button(int index) const;

    // -1 when no item is chosen.
    int itemIndex() const;
    void setItemIndex(int index);
    // The value of the chosen item; empty when none is chosen.
    QString value() const;

signals:
    // The chosen item changed, by the user or by code.
    void changed(int index);

private:
    void relayout();
    void updateFocusProxy();

    QButtonGroup* buttons_;
    QGridLayout* layout_;
    QStringList values_;
    int columns_ = 1;
};

} // namespace erp::ui
