#pragma once

#include "dataset/Connection.h"
#include "dataset/Value.h"
#include "search/PesquisaGlobal.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/FormBase.h"
#include "ui/GridView.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest> // qt_sendShortcutOverrideEvent: offers a key to the shortcut map first
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace erp::search::test {

// The occurrence-type statement the details form sends, for the "NF" kind. Its rows, in this
// order: 15 "Aceitar diferença de peso dentro da tolerância", 16 "Aceitar quebra de carga com
// aprovação da gerência", 13 "Liberar para NF de complemento", 14 "Liberar para NF de devolução
// parcial", 12 "Liberar para ajustes de estoque", 11 "Recusar a nota fiscal".
inline const QString kTypeSql =
    QStringLiteral("SELECT t.descricao \"Descrição\", t.id_ocorrencias_compras \"Código\"\n"
                   "FROM veldo_mat.ocorrencias_compras t\n"
                   "WHERE t.ativo = 1 AND t.tipo_divergencia = 'NF'\n"
                   "ORDER BY t.descricao");

// A search dialog on a fresh demo database; the user's part is played from inside the modal
// loop, as a person would act on the shown window.
class SearchDialogTest : public ::testing::Test {
public: // the steps of a table of cases play the user through these
    erp::test::TestDatabase db;
    dataset::Connection connection;
    ui::ScopedMessageScript script;
    std::unique_ptr<TF_PesquisaGlobal7> dialog;

    void SetUp() override {
        db.connect(connection);
        dialog = std::make_unique<TF_PesquisaGlobal7>(connection);
    }
    void TearDown() override {
        EXPECT_TRUE(script->failures().isEmpty()) << script->failures().join('\n').toStdString();
    }

    ui::FormBase* window() { return dialog->form(); }

    // Opens the dialog and runs `user` once its window is up. The user is expected to close
    // the window; a window left open is a failure (and is cancelled so the test ends).
    QVariant open(const std::function<void()>& user, pgStyle style = pgWordSearch,
                  const QString& sql = kTypeSql, int resultField = 2, int defaultField = 1,
                  int defaultOperator = 1, const QString& order = {}) {
        QTimer::singleShot(0, window(), [&] {
            QApplication::setActiveWindow(window());
            QApplication::processEvents();
            user();
            if (window()->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                window()->reject();
            }
        });
        return dialog->Open(sql, resultField, defaultField, defaultOperator, style, order);
    }

    // A key pressed on the window: shortcuts first, then the control with the focus.
    void press(int key, const QString& text = {}) {
        if (qt_sendShortcutOverrideEvent(window()->windowHandle(), 0, key, Qt::NoModifier, text))
            return;
        QWidget* focus = window()->focusWidget();
        ASSERT_NE(focus, nullptr);
        ui::test::pressKey(key, Qt::NoModifier, text, focus);
    }

    void typeSearch(const QString& text) {
        window(); // the box exists once the window does
        dialog->Word_Search->setText(text);
    }

    QWidget* focus() { return window()->focusWidget(); }
    bool focusInGrid() { return focus() && dialog->DBGrid1->isAncestorOf(focus()); }

    // The rows the grid shows, as the values of one of its columns.
    QList<QVariant> column(const QString& name) {
        QList<QVariant> values;
        const int c = dialog->DBGrid1->findColumn(name);
        for (int row = 0; row < dialog->DBGrid1->rowCount(); ++row)
            values.append(dialog->DBGrid1->value(dialog->DBGrid1->recordAt(row), c));
        return values;
    }
    QList<int> codes() {
        QList<int> result;
        for (const QVariant& value : column(QStringLiteral("Código")))
            result.append(value.toInt());
        return result;
    }
};

} // namespace erp::search::test
