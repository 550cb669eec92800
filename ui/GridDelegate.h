#pragma once

#include <QStyledItemDelegate>
#include <memory>

namespace erp::ui {

class GridView;
class TextWidths;

// Paints the data cells (row colours, selection, the custom-draw hook, the text) and creates
// the cell editors. Editors write to the field as the user types, so that a post from anywhere
// stores what is on the screen; the value-changed notification waits until the edit ends.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(GridView& view);
    ~GridDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    // The value an editor holds, in the form the field takes it.
    static QVariant editorValue(QWidget* editor);
    // Properties every editor carries: the cell's value when the edit began, and the cell.
    static constexpr const char* originalValueProperty = "erpOriginalValue";
    static constexpr const char* recordProperty = "erpRecord";
    static constexpr const char* columnProperty = "erpColumn";
    // The value the editor last wrote to the field: while the field holds it, the editor keeps
    // its own text ("7," is on its way to "7,5", not a 7 to show again).
    static constexpr const char* writtenProperty = "erpWritten";
    // Set at the user's first change: an editor only opened and closed writes nothing (a date
    // editor would otherwise drop the time of the value it showed).
    static constexpr const char* touchedProperty = "erpTouched";

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    // The text as it fits the cell: cut with an ellipsis when it is wider.
    QString fitted(const QString& text, const QStyleOptionViewItem& option, int width) const;

    GridView& view_;
    mutable std::unique_ptr<TextWidths> figures_; // in the cells' font
};

} // namespace erp::ui
