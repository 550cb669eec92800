// A user resolving occurrence 1 in a process of its own: the real console and details form,
// offscreen, the question answered Yes by script. Arguments: the database folder and the type
// chosen for each item, in the grid's order ("6,1,2"). It says "ready" once the form is loaded,
// "running" as it clicks the button when a line arrives on its input, then lists the dialogs it
// was shown and says "done"; it says "committing" whenever a write transaction commits, the
// resolution's first. The parent may kill it at any moment in between.
#include "console/RConsoleDivergenciasCompras.h"
#include "dataset/Query.h"
#include "dataset/sqlite/SqliteEngine.h"
#include "details/form/RConsoleDivergenciasComprasDetalhe.h"
#include "details/items/OccurrenceTypeChoice.h"
#include "erpdb/EmbeddedDatabase.h"
#include "erpdb/data/DemoData.h"
#include "tests/support/db/TestDatabase.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QToolButton>
#include <cstdio>
#include <iostream>
#include <sqlite3.h>
#include <string>

using namespace erp;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::cerr << "usage: resolve_child FOLDER TYPES\n";
        return 2;
    }
    try {
        erpdb::registerEmbeddedDatabase();
        dataset::Connection connection;
        connection.settings().database = QStringLiteral("sqlite:") + QString::fromLocal8Bit(argv[1]);
        connection.settings().userName = erpdb::kDemoUser;
        connection.settings().password = test::TestDatabase::kPassword;
        connection.open();
        {
            dataset::Query prepare(connection);
            prepare.setSql(QStringLiteral("SET ROLE VELDO_USER IDENTIFIED BY ") +
                           test::TestDatabase::kRolePassword);
            prepare.execSQL();
            prepare.setSql(QStringLiteral("BEGIN VELDO.PKG_VELDO.SET_EMPRESA(1); END;"));
            prepare.execSQL();
        }
        console::TF_RConsoleDivergenciasCompras console(connection);
        if (!console.MainTable.locate(QStringLiteral("ID_NOTA_ENTRADA_OCORRENCIA"), 1.0))
            throw std::runtime_error("occurrence 1 is not listed");
        details::TF_RConsoleDivergenciasComprasDetalhe form(console.MainTable, console.dsMainTable);
        form.CarregaDetalhe();

        dataset::MemTable& mem = form.memItensOcorencias;
        const QStringList types = QString::fromLatin1(argv[2]).split(QLatin1Char(','));
        for (int record = 0; record < types.size() && record < mem.recordCount(); ++record) {
            const double type = types[record].toDouble();
            mem.setRecNo(record + 1);
            if (!details::chooseOccurrenceType(connection, mem, type))
                throw std::runtime_error("no occurrence type " + types[record].toStdString());
            mem.fieldByName(QStringLiteral("JUSTIFICATIVA"))
                .setValue(QStringLiteral("Conferido com o fornecedor."));
            mem.post();
        }

        ui::ScopedMessageScript script;
        script->onFailure = [](const QString&) {}; // every dialog is listed below
        script->expectConfirm(QString(), true);
        std::cout << "ready" << std::endl;
        std::string line;
        std::getline(std::cin, line);
        sqlite3_commit_hook(
            dynamic_cast<sqlite::SqliteEngine&>(connection.engine()).handle(),
            [](void*) {
                std::cout << "committing" << std::endl;
                return 0; // go on with the commit
            },
            nullptr);
        std::cout << "running" << std::endl;
        form.btnFechar->click();
        for (const ui::MessageScript::Shown& shown : script->shown())
            std::cout << "dialog: " << ui::messageKindName(shown.kind).toStdString() << ": "
                      << shown.text.toStdString() << std::endl;
        std::cout << "done" << std::endl;
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
        return 1;
    }
    return 0;
}
