// Cell editing. Editors write the field while the user types; everything that may show a
// dialog (the value-changed handlers, errors, posting the row) waits until the editor is
// closed or the event that closed it is over, never inside the editor's own key handling.
#include "dataset/Value.h"
#include "ui/EventGuard.h"
#include "ui/GridDelegate.h"
#include "ui/GridModel.h"
#include "ui/GridTreeView.h"
#include "ui/GridView.h"

#include <algorithm>

namespace erp::ui {

bool GridView::isEditorOpen() const {
    return editor_ != nullptr;
}

bool GridView::openEditor() {
    const QModelIndex current = tree_->currentIndex();
    if (!current.isValid() || model_->isDetailRow(current) ||
        !isCellEditable(model_->recordAt(current.row()), GridModel::gridColumn(current)))
        return false;
    tree_->edit(current);
    return isEditorOpen();
}

bool GridView::postEditor() {
    if (editor_)
        tree_->commitEditor(editor_);
    return flushEdits();
}

void GridView::cancelEditor() {
    if (editor_)
        tree_->finishEditor(editor_, QAbstractItemDelegate::RevertModelCache);
}

void GridView::discardEditor() {
    if (QWidget* editor = editor_) {
        editor_ = nullptr;
        tree_->finishEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void GridView::editorOpened(QWidget* editor) {
    editor_ = editor;
}

void GridView::editorClosed(QWidget* editor) {
    if (editor_ == editor)
        editor_ = nullptr;
}

void GridView::writeLive(const QModelIndex& index, const QVariant& value, QWidget* editor) {
    editor->setProperty(GridDelegate::touchedProperty, true);
    if (!index.isValid())
        return;
    const int record = model_->recordAt(index.row());
    const int column = GridModel::gridColumn(index);
    if (!isCellEditable(record, column))
        return;
    const dataset::Field* field = model_->fieldOf(column);
    // Half-typed numbers are not written; the end of the edit reports a number that stays wrong.
    if (dataset::isNumericType(field->type()) && value.metaType().id() == QMetaType::QString &&
        !value.toString().isEmpty() && !dataset::textToNumber(value.toString()))
        return;
    try {
        model_->writeValue(record, column, value);
        editor->setProperty(GridDelegate::writtenProperty, model_->value(record, column));
    } catch (...) {
        // The same write is tried again, and reported, when the edit ends.
    }
}

void GridView::commitCell(const QModelIndex& index, const QVariant& value, QWidget* editor) {
    if (!index.isValid() || !editor->property(GridDelegate::touchedProperty).toBool())
        return;
    const int record = model_->recordAt(index.row());
    const int column = GridModel::gridColumn(index);
    if (!isCellEditable(record, column))
        return;
    try {
        model_->writeValue(record, column, value);
    } catch (...) {
        // The cell shows the field: it goes back to what it was before the refused edit.
        if (config_.columns[size_t(column)].refusedTextToForm)
            pendingRefusals_.emplace_back(column, value.toString());
        else
            pendingError_ = std::current_exception();
        revertCell(editor);
        scheduleFlush();
        return;
    }
    const QVariant now = model_->value(record, column);
    if (!dataset::sameValue(editor->property(GridDelegate::originalValueProperty), now)) {
        editor->setProperty(GridDelegate::originalValueProperty, now);
        if (std::find(pendingChanges_.begin(), pendingChanges_.end(), column) == pendingChanges_.end())
            pendingChanges_.push_back(column);
        scheduleFlush();
    }
}

void GridView::revertCell(QWidget* editor) {
    const int record = editor->property(GridDelegate::recordProperty).toInt();
    const int column = editor->property(GridDelegate::columnProperty).toInt();
    if (!isCellEditable(record, column))
        return;
    try {
        model_->writeValue(record, column, editor->property(GridDelegate::originalValueProperty));
    } catch (...) {
        // Putting back what was there cannot be refused in a way worth telling the user.
    }
}

bool GridView::flushEdits() {
    const std::exception_ptr error = std::exchange(pendingError_, nullptr);
    const std::vector<int> columns = std::exchange(pendingChanges_, {});
    const auto refusals = std::exchange(pendingRefusals_, {});
    if (error)
        EventGuard::report(error);
    for (const auto& [column, text] : refusals)
        EventGuard::run([&] { emit editTextRefused(column, text); });
    for (int column : columns)
        EventGuard::run([&] { emit editValueChanged(column); });
    return !error && refusals.empty();
}

void GridView::scheduleFlush() {
    if (flushQueued_)
        return;
    flushQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            flushQueued_ = false;
            flushEdits();
        },
        Qt::QueuedConnection);
}

void GridView::queueButtonClick(int column) {
    // The handler usually sets the cell's field itself: the editor must be gone by then, or it
    // would write its older text back over the handler's value.
    QMetaObject::invokeMethod(
        this,
        [this, column] {
            if (QWidget* editor = editor_) {
                tree_->commitEditor(editor);
                discardEditor();
            }
            flushEdits();
            EventGuard::run([&] { emit buttonClicked(column); });
        },
        Qt::QueuedConnection);
}

} // namespace erp::ui
