// A typical resolution driven as a person would through the plug-in as a host loads it: the
// entry points, the console, the details, the classification of every item (one by typing its
// code, one by the search dialog), the resolve, then the undo; the dialogs are the real
// message boxes, answered by clicking their buttons.
#include "connection/RolePassword.h"
#include "dataset/Query.h"
#include "erpdb/data/DemoData.h"
#include "tests/support/db/TestDatabase.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>

using erp::test::TestDatabase;

namespace {

using Step = std::function<void(QWidget*)>;

class ResolveEndToEnd : public ::testing::Test {
protected:
    TestDatabase db;
    QTemporaryDir files;
    QStringList boxes; // every message box shown, in order
    QByteArray savedTmpDir = qgetenv("TMPDIR");

    // The reports a resolution archives go to a temporary folder of the test's own.
    void SetUp() override { qputenv("TMPDIR", files.path().toLocal8Bit()); }
    void TearDown() override { qputenv("TMPDIR", savedTmpDir); }

    // Runs `step` once `ready` holds for the active modal window; a window that never comes
    // fails the test and every modal window is closed, so that nothing waits for ever.
    void when(const std::function<bool(QWidget*)>& ready, Step step, const char* what) {
        auto* timer = new QTimer;
        auto* clock = new QElapsedTimer;
        clock->start();
        QObject::connect(timer, &QTimer::timeout, [=, this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && ready(modal)) {
                timer->stop();
                timer->deleteLater();
                delete clock;
                step(modal);
                if (::testing::Test::HasFailure())
                    closeEverything();
                return;
            }
            if (clock->elapsed() > 20000) {
                timer->stop();
                timer->deleteLater();
                delete clock;
                ADD_FAILURE() << "never shown: " << what;
                closeEverything();
            }
        });
        timer->start(10);
    }
    // After a failure nothing may keep waiting: every window is closed, innermost first, each
    // once control is back in its own loop.
    static void closeEverything() {
        QTimer::singleShot(0, [] {
            if (QWidget* open = QApplication::activeModalWidget()) {
                if (auto* box = qobject_cast<QMessageBox*>(open))
                    box->reject();
                else
                    open->close();
                closeEverything();
            }
        });
    }
    void whenWindow(const QString& name, Step step) {
        when([name](QWidget* w) { return w->objectName() == name; }, std::move(step), qPrintable(name));
    }
    // Answers the next message box with the button of `role`.
    void answer(QMessageBox::ButtonRole role) {
        when([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
             [this, role](QWidget* w) {
                 auto* box = static_cast<QMessageBox*>(w);
                 boxes << box->text();
                 for (QAbstractButton* button : box->buttons()) {
                     if (box->buttonRole(button) == role) {
                         button->click();
                         return;
                     }
                 }
                 ADD_FAILURE() << "no such button on " << box->text().toStdString();
                 box->reject();
             },
             "a message box");
    }

    static QTreeView* tree(QWidget* form, const char* grid) {
        QWidget* view = form->findChild<QWidget*>(QLatin1String(grid));
        return view ? view->findChild<QTreeView*>() : nullptr;
    }
    static int column(QTreeView* view, const QString& caption) {
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            if (view->model()->headerData(c, Qt::Horizontal).toString() == caption &&
                !view->isColumnHidden(c))
                return c;
        }
        return -1;
    }
    static void activate(QWidget* window) {
        QApplication::setActiveWindow(window);
        window->activateWindow();
        QApplication::processEvents();
    }
    static QString cell(QTreeView* view, int row, int c) {
        return view->model()->index(row, c).data().toString();
    }

    QString stored(const QString& sql) {
        erp::dataset::Connection connection(QStringLiteral("check"));
        db.connect(connection);
        erp::dataset::Query query(connection);
        query.setSql(sql);
        query.open();
        return query.isEmpty() ? QString() : query.field(0).asString();
    }
    QString orderedQuantity() {
        return stored("SELECT quantidade FROM veldo_mat.item_compra WHERE ano_ordem_compra = 2026"
                      " AND numero_ordem_compra = 101 AND codigo_material = 1002");
    }
};

} // namespace

TEST_F(ResolveEndToEnd, AnOccurrenceIsResolvedChangingItsOrderAndUndoneChangingItBack) {
    // Occurrence 1 (order 2026/101, invoice 1001) gets a second divergence, of the physical kind.
    db.exec("INSERT INTO VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM, "
            "ID_NOTA_ENTRADA_OCORRENCIA,"
            " ID_NOTA_ENTRADA_DIVERGENCIA, TIPO_DIVERGENCIA, SITUACAO, USUARIO_CRIACAO) VALUES (9002, 1, 1, "
            "'NF', 'P', 'ROBERTO.SILVA')");
    const QString quantityBefore = orderedQuantity();
    ASSERT_EQ(quantityBefore, "50000");

    QFile role(files.filePath("role"));
    ASSERT_TRUE(role.open(QIODevice::WriteOnly));
    role.write(TestDatabase::kRolePassword.toLatin1() + "\n");
    role.close();
    role.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    qputenv(erp::connection::kRolePasswordFileVariable, role.fileName().toLocal8Bit());

    void* plugin = dlopen(ERP_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plugin, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<void (*)(uintptr_t, uintptr_t, const char*)>(dlsym(plugin, "DBSyncXE"));
    auto setEmpresa = reinterpret_cast<void (*)(double)>(dlsym(plugin, "SetEmpresa"));
    auto openConsole =
        reinterpret_cast<void (*)(uintptr_t, uintptr_t)>(dlsym(plugin, "Ex_F_RConsoleDivergenciasCompras"));
    auto libExit = reinterpret_cast<void (*)()>(dlsym(plugin, "LibExit"));
    auto lastError = reinterpret_cast<const char* (*)()>(dlsym(plugin, "LibLastError"));
    ASSERT_TRUE(dbSync && setEmpresa && openConsole && libExit && lastError);

    const QByteArray settings =
        ("SERVER NAME=" + db.databaseText() + "\r\nUSER NAME=" + erp::erpdb::kDemoUser +
         "\r\nPASSWORD=" + TestDatabase::kPassword + "\r\nDEFAULT COMPANY=1\r\n")
            .toLocal8Bit();
    dbSync(0, 0, settings.constData());
    ASSERT_STREQ(lastError(), "");
    setEmpresa(1);
    ASSERT_STREQ(lastError(), "");

    QString afterResolve;
    QString afterUndo;
    QString buttonAfterResolve;
    QString buttonAfterUndo;
    QStringList classified;

    // The console: the occurrence of order 2026/101, opened by its button.
    whenWindow("F_RConsoleDivergenciasCompras", [&](QWidget* console) {
        QTreeView* list = tree(console, "grd_Ocorrencias");
        ASSERT_NE(list, nullptr);
        int row = -1;
        for (int r = 0; r < list->model()->rowCount() && row < 0; ++r)
            for (int c = 0; c < list->model()->columnCount(); ++c)
                if (cell(list, r, c) == "1001") // the invoice of order 2026/101
                    row = r;
        ASSERT_GE(row, 0) << "row 0: " << [&] {
            QStringList cells;
            for (int c = 0; c < list->model()->columnCount(); ++c)
                cells << cell(list, 0, c);
            return cells.join(" | ").toStdString();
        }();
        list->setCurrentIndex(list->model()->index(row, 0));

        // The details: the first item by its code, the second by the search dialog.
        whenWindow("F_RConsoleDivergenciasComprasDetalhe", [&](QWidget* details) {
            QTreeView* itemsView = tree(details, "grd_ItensOcorrencias");
            ASSERT_NE(itemsView, nullptr);
            const int code = column(itemsView, QString::fromUtf8("Ocorrência"));
            ASSERT_GE(code, 0);
            ASSERT_EQ(itemsView->model()->rowCount(), 2);
            activate(details);
            itemsView->setFocus();
            itemsView->setCurrentIndex(itemsView->model()->index(0, code));
            itemsView->edit(itemsView->currentIndex());
            auto* editor = itemsView->viewport()->findChild<QLineEdit*>();
            ASSERT_NE(editor, nullptr);
            QTest::keyClicks(editor, "3");
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();

            itemsView->setCurrentIndex(itemsView->model()->index(1, code));
            itemsView->edit(itemsView->currentIndex());
            auto* searchCell = itemsView->viewport()->findChild<QLineEdit*>();
            ASSERT_NE(searchCell, nullptr);
            whenWindow("F_PesquisaGlobal7", [&](QWidget* search) {
                search->findChild<QLineEdit*>("Word_Search")->setText("Liberar para ajustes");
                auto* find = search->findChild<QAbstractButton*>("B_Localiza");
                ASSERT_NE(find, nullptr);
                find->click(); // one type found: the dialog closes with it
            });
            // Back in the details once the search has closed with the type chosen.
            when([details, itemsView,
                  code](QWidget* w) { return w == details && cell(itemsView, 1, code) == "12"; },
                 [&, details, itemsView, code](QWidget*) {
                     classified << cell(itemsView, 0, code) << cell(itemsView, 1, code);
                     auto* resolve = details->findChild<QToolButton*>("btnFechar");
                     answer(QMessageBox::YesRole);
                     resolve->click();
                     afterResolve = orderedQuantity();
                     buttonAfterResolve = resolve->text();
                     answer(QMessageBox::YesRole);
                     resolve->click();
                     afterUndo = orderedQuantity();
                     buttonAfterUndo = resolve->text();
                     details->findChild<QToolButton*>("btnSair")->click();
                 },
                 "the details with both items classified");
            searchCell->findChild<QAction*>("searchButton")->trigger();
        });
        console->findChild<QToolButton*>("btnDetalhe")->click(); // returns once the details close
        console->findChild<QToolButton*>("btnSair")->click();
    });
    openConsole(0, 1);
    EXPECT_STREQ(lastError(), "");
    libExit();

    EXPECT_EQ(classified, QStringList({"3", "12"}));
    EXPECT_EQ(boxes,
              QStringList({QString::fromUtf8("Deseja resolver as Ocorrências da Ordem de Compra 2026/101 ?"),
                           QString::fromUtf8(
                               "Ocorrências Aprovadas! Deseja remover a aprovação e desfazer os ajustes?")}));
    EXPECT_EQ(afterResolve, "48000"); // the order now asks for what was invoiced
    EXPECT_EQ(buttonAfterResolve, QString::fromUtf8("&Desfazer Resolução"));
    EXPECT_EQ(afterUndo, quantityBefore);
    EXPECT_EQ(buttonAfterUndo, "&Resolver");
    EXPECT_EQ(
        stored("SELECT situacao FROM veldo_mat.nota_entrada_ocorrencia WHERE id_nota_entrada_ocorrencia = 1"),
        "P");
    EXPECT_EQ(stored("SELECT necessita_ajustes FROM veldo_mat.nota_entrada_ocorr_item WHERE "
                     "id_nota_entrada_ocorr_item = 9002"),
              "0"); // the undo put the marker back
}
