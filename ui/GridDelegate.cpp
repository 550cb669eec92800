#include "ui/GridDelegate.h"

#include "dataset/Dataset.h"
#include "dataset/Value.h"
#include "ui/GridEditors.h"
#include "ui/GridModel.h"
#include "ui/GridTreeView.h"
#include "ui/GridView.h"
#include "ui/TextLimit.h"
#include "ui/TextWidths.h"

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>

namespace erp::ui {

namespace {

const QDate noDate(1752, 9, 14); // QDateEdit cannot be empty: its minimum stands for null

QString oneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

QString editText(const QVariant& value) {
    return dataset::valueToText(value);
}

int textFieldSize(const dataset::Dataset* data, const QString& fieldName) {
    const dataset::Field* field = data && !fieldName.isEmpty() ? data->findField(fieldName) : nullptr;
    return field && field->type() == dataset::FieldType::String ? field->size() : 0;
}

} // namespace

GridDelegate::GridDelegate(GridView& view) : QStyledItemDelegate(&view), view_(view) {}

GridDelegate::~GridDelegate() = default;

QString GridDelegate::fitted(const QString& text, const QStyleOptionViewItem& option, int width) const {
    // Cutting measures the text whole; most cells hold figures, whose width costs much less.
    if (!figures_ || figures_->font() != option.font)
        figures_ = std::make_unique<TextWidths>(option.font);
    return figures_->elidedRight(text, width);
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    const GridModel& model = *view_.model_;
    if (model.isDetailRow(index) || index.column() == 0) {
        painter->fillRect(option.rect, option.palette.color(QPalette::Base));
        return;
    }
    const GridConfig& config = view_.config_;
    const int column = GridModel::gridColumn(index);
    const GridColumn& def = config.columns[size_t(column)];
    const QModelIndex current = view_.tree_->currentIndex();
    const bool selected = view_.rowSelected(index);
    const bool focusedCell = selected && current.column() == index.column();
    // Rows chosen together (multiSelect) show whole, as the rows they are.
    const bool chosenRow = config.options.multiSelect && !model.isDetailRow(index) &&
                           view_.tree_->selectionModel()->isRowSelected(index.row(), index.parent());
    const bool highlighted = (selected && (config.options.wholeRowSelection || focusedCell)) || chosenRow;
    const bool active = view_.tree_->hasFocus() || view_.tree_->isAncestorOf(QApplication::focusWidget());

    CellDrawInfo info;
    info.view = &view_;
    info.column = column;
    info.gridColumn = &def;
    info.record = model.recordAt(index.row());
    info.row = index.row();
    info.selected = selected;
    info.focused = focusedCell;
    info.rect = option.rect;
    info.text = model.displayText(info.record, column);
    info.painter = painter;
    const QPalette::ColorGroup group = active ? QPalette::Active : QPalette::Inactive;
    if (highlighted) {
        info.background = option.palette.color(group, QPalette::Highlight);
        info.textColor = option.palette.color(group, QPalette::HighlightedText);
    } else {
        const QColor& rowColor = index.row() % 2 == 1 ? config.oddRowColor : config.evenRowColor;
        info.background = rowColor.isValid() ? rowColor : option.palette.color(QPalette::Base);
        info.textColor = option.palette.color(QPalette::Text);
    }

    if (config.customDrawCell) {
        painter->save();
        try {
            config.customDrawCell(info);
        } catch (...) {
            view_.reportLater(std::current_exception());
        }
        painter->restore();
        if (info.done)
            return;
    }

    painter->fillRect(option.rect, info.background);
    // The pen and the font are all a cell changes: put back by hand, they cost far less than
    // saving and restoring the painter's whole state for every cell.
    const QPen pen = painter->pen();
    const QFont font = painter->font();
    painter->setPen(option.palette.color(QPalette::Midlight));
    const QLine gridLines[]{{option.rect.topRight(), option.rect.bottomRight()},
                            {option.rect.bottomLeft(), option.rect.bottomRight()}};
    painter->drawLines(gridLines, 2);
    const QRect textRect = option.rect.adjusted(3, 0, -3, 0);
    painter->setFont(option.font);
    painter->setPen(info.textColor);
    const QString text = def.editor == EditorKind::Memo ? oneLine(info.text) : info.text;
    painter->drawText(textRect, int(def.alignment | Qt::AlignVCenter),
                      fitted(text, option, textRect.width()));
    if (focusedCell && !config.options.wholeRowSelection && active) {
        painter->setPen(QPen(info.textColor, 1, Qt::DotLine));
        painter->drawRect(option.rect.adjusted(0, 0, -2, -2));
    }
    painter->setFont(font);
    painter->setPen(pen);
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (view_.model_->isDetailRow(index))
        return QSize(option.rect.width(), view_.detailRowHeight(index.parent().row()));
    return QSize(64, view_.rowHeight());
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
    const GridModel& model = *view_.model_;
    const int column = GridModel::gridColumn(index);
    const GridColumn& def = view_.config_.columns[size_t(column)];
    const bool readOnly = !view_.isCellEditable(model.recordAt(index.row()), column);
    const QPersistentModelIndex cell(index);
    QWidget* editor = nullptr;
    switch (def.editor) {
    case EditorKind::Date: {
        auto* date = new QDateEdit(parent);
        date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        date->setCalendarPopup(true);
        date->setMinimumDate(noDate);
        date->setSpecialValueText(QStringLiteral(" "));
        date->setReadOnly(readOnly);
        connect(date, &QDateEdit::userDateChanged, this,
                [this, cell, date] { view_.writeLive(cell, editorValue(date), date); });
        editor = date;
        break;
    }
    case EditorKind::Memo: {
        auto* memo = new MemoCellEditor(def.popupWidth, parent);
        memo->setReadOnly(readOnly);
        connect(memo, &MemoCellEditor::textEdited, this,
                [this, cell, memo](const QString& text) { view_.writeLive(cell, text, memo); });
        editor = memo;
        break;
    }
    case EditorKind::Button: {
        auto* line = new ButtonLineEdit(def.buttonHint, parent);
        line->setReadOnly(readOnly);
        connect(line, &ButtonLineEdit::buttonClicked, this,
                [this, column] { view_.queueButtonClick(column); });
        connect(line, &QLineEdit::textEdited, this,
                [this, cell, line](const QString& text) { view_.writeLive(cell, text, line); });
        editor = line;
        break;
    }
    case EditorKind::Text: {
        auto* line = new QLineEdit(parent);
        line->setReadOnly(readOnly);
        connect(line, &QLineEdit::textEdited, this,
                [this, cell, line](const QString& text) { view_.writeLive(cell, text, line); });
        editor = line;
        break;
    }
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setFrame(false);
        line->setAlignment(def.alignment & Qt::AlignHorizontal_Mask);
    }
    // Input stops at the field's size: a longer text would only be refused when written.
    if (const int size = textFieldSize(view_.dataset(), def.field); size > 0) {
        if (auto* memo = qobject_cast<MemoCellEditor*>(editor))
            memo->setMaxLength(size);
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setValidator(new SizeValidator(size, line));
    }
    editor->setProperty(originalValueProperty, model.data(index, Qt::EditRole));
    editor->setProperty(recordProperty, model.recordAt(index.row()));
    editor->setProperty(columnProperty, column);
    editor->setAutoFillBackground(true);
    view_.editorOpened(editor);
    return editor;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QVariant value = index.data(Qt::EditRole);
    const QVariant written = editor->property(writtenProperty);
    if (written.isValid() && dataset::sameValue(written, value))
        return;
    const QSignalBlocker quiet(editor); // filling the editor is no edit by the user
    if (auto* date = qobject_cast<QDateEdit*>(editor)) {
        const QDate shown = dataset::isNull(value) ? noDate : value.toDateTime().date();
        if (date->date() != shown)
            date->setDate(shown);
    } else if (auto* memo = qobject_cast<MemoCellEditor*>(editor)) {
        if (memo->text() != editText(value))
            memo->setText(editText(value));
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        if (line->text() != editText(value))
            line->setText(editText(value));
    }
    editor->setProperty(writtenProperty, value);
}

QVariant GridDelegate::editorValue(QWidget* editor) {
    if (auto* date = qobject_cast<QDateEdit*>(editor))
        return date->date() == noDate ? QVariant() : QVariant(QDateTime(date->date(), QTime(0, 0)));
    if (auto* memo = qobject_cast<MemoCellEditor*>(editor))
        return memo->text();
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line->text();
    return {};
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    view_.commitCell(index, editorValue(editor), editor);
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex&) const {
    editor->setGeometry(option.rect.adjusted(0, 0, -1, -1));
}

void GridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    view_.editorClosed(editor);
    QStyledItemDelegate::destroyEditor(editor, index);
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress && view_.config_.options.enterMovesToNextCell) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Enter || key->key() == Qt::Key_Return;
        if (enter && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Enter ends the cell's edit and goes on to the next cell, as Tab does.
            view_.tree_->endingEditWithEnter();
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace erp::ui
