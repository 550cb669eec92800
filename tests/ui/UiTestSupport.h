#pragma once

#include "dataset/DataSource.h"
#include "dataset/MemTable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QMouseEvent>
#include <QTabBar>
#include <QWidget>
#include <memory>
#include <ostream>
#include <vector>

// Readable failure messages for Qt's strings.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace erp::ui::test {

// An open in-memory table holding the given rows, positioned on its first row.
inline std::unique_ptr<dataset::MemTable> makeTable(std::vector<dataset::FieldDef> fields,
                                                    const std::vector<std::vector<QVariant>>& rows) {
    auto table = std::make_unique<dataset::MemTable>(std::move(fields));
    table->open();
    for (const auto& row : rows) {
        table->append();
        for (size_t i = 0; i < row.size(); ++i)
            table->field(int(i)).setValue(row[i]);
        table->post();
    }
    table->first();
    return table;
}

// A table and its data source, kept together.
struct Table {
    Table(std::vector<dataset::FieldDef> fields, const std::vector<std::vector<QVariant>>& rows)
        : data(makeTable(std::move(fields), rows)) {
        source.setDataset(data.get());
    }
    std::unique_ptr<dataset::MemTable> data;
    dataset::DataSource source;
};

// Shows a top-level widget and gives it the keyboard focus, as a user's window would have.
inline void showActive(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    window.activateWindow();
    QApplication::processEvents();
}

// Delivers a key press and release to whatever widget has the focus (or to `target`); returns
// whether the press was accepted by the widget it went to.
inline bool pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {},
                     QWidget* target = nullptr) {
    QWidget* receiver = target ? target : QApplication::focusWidget();
    if (!receiver)
        return false;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(receiver, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(receiver, &release);
    return press.isAccepted();
}

inline void typeText(const QString& text) {
    for (const QChar c : text)
        pressKey(int(c.toUpper().unicode()), Qt::NoModifier, QString(c));
}

inline void mouse(QWidget* widget, QEvent::Type type, const QPoint& position) {
    QMouseEvent event(type, position, widget->mapToGlobal(position), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void click(QWidget* widget, const QPoint& position) {
    mouse(widget, QEvent::MouseButtonPress, position);
    mouse(widget, QEvent::MouseButtonRelease, position);
}

// The accelerator letters ("&x") that more than one button, label, group box or tab of `window`
// claims, each with the texts that claim it. Qt treats such a letter as ambiguous: it only moves the focus
// between its owners and never clicks.
inline QStringList clashingAccelerators(const QWidget& window) {
    QMap<QChar, QStringList> owners;
    auto note = [&](const QString& text) {
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text.at(i) != u'&')
                continue;
            if (text.at(i + 1) != u'&')
                owners[text.at(i + 1).toLower()].append(text);
            ++i; // "&&" is a plain ampersand
        }
    };
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        note(button->text());
    for (const QLabel* label : window.findChildren<QLabel*>())
        note(label->text());
    for (const QGroupBox* group : window.findChildren<QGroupBox*>())
        note(group->title());
    for (const QTabBar* tabs : window.findChildren<QTabBar*>()) {
        for (int i = 0; i < tabs->count(); ++i)
            note(tabs->tabText(i));
    }
    QStringList clashes;
    for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
        if (it.value().size() > 1)
            clashes.append(QString(it.key()) + QStringLiteral(": ") + it.value().join(QStringLiteral(", ")));
    }
    return clashes;
}

inline QColor pixel(QWidget* widget, const QPoint& position) {
    return widget->grab().toImage().pixelColor(position);
}

} // namespace erp::ui::test
