#pragma once

#include "console/RConsoleDivergenciasCompras.h"
#include "dataset/Query.h"
#include "dataset/sqlite/SqliteEngine.h"
#include "details/comparison/CellToolTips.h"
#include "details/form/RConsoleDivergenciasComprasDetalhe.h"
#include "tests/support/db/TestDatabase.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace erp::details::test {

// Counts the statements the engine starts on a connection while it lives (statements run by
// triggers aside).
class StatementCounter {
public:
    explicit StatementCounter(dataset::Connection& connection)
        : db_(dynamic_cast<sqlite::SqliteEngine&>(connection.engine()).handle()) {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementCounter::traced, this);
    }
    ~StatementCounter() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    StatementCounter(const StatementCounter&) = delete;
    StatementCounter& operator=(const StatementCounter&) = delete;

    int count() const { return int(statements_.size()); }
    const QStringList& statements() const { return statements_; }

private:
    static int traced(unsigned, void* self, void*, void* text) {
        const char* sql = static_cast<const char*>(text);
        if (sql && std::strncmp(sql, "--", 2) != 0)
            static_cast<StatementCounter*>(self)->statements_.append(QString::fromUtf8(sql).left(80));
        return 0;
    }

    sqlite3* db_;
    QStringList statements_;
};

// The demo database with a console of company 1 on occurrence 1 (invoice 1001, which delivers
// order 2026/101). Tests give the invoice and the order the items they are about, and change
// the occurrence as they need; any dialog a test does not expect fails it.
class DetailsTest : public ::testing::Test {
protected:
    static constexpr int kOccurrence = 1;
    static constexpr int kInvoice = 1001;
    static constexpr int kOrder = 101;

    erp::test::TestDatabase db;
    // The user's temporary folder, where resolutions leave their reports: one of the test's own.
    QTemporaryDir temp;
    QByteArray savedTmpDir = qgetenv("TMPDIR");
    dataset::Connection connection;
    ui::ScopedMessageScript script;
    std::unique_ptr<console::TF_RConsoleDivergenciasCompras> console;

    void SetUp() override {
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        script->onFailure = [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); };
        db.connect(connection);
        exec("BEGIN VELDO.PKG_VELDO.SET_EMPRESA(1); END;");
        console = std::make_unique<console::TF_RConsoleDivergenciasCompras>(connection);
        ASSERT_TRUE(console->MainTable.locate("ID_NOTA_ENTRADA_OCORRENCIA", double(kOccurrence)));
    }
    void TearDown() override {
        console::TF_RConsoleDivergenciasCompras::setDetailsOpener(nullptr);
        EXPECT_EQ(script->pending(), 0) << "a dialog the test expected was not shown";
        console.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qputenv("TMPDIR", savedTmpDir);
    }

    // The database refuses to store the report of one occurrence item ("gravação recusada"): a
    // trigger written into the schema file behind the product's back.
    void refuseStoredReport(int item) {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open((db.folder() + QStringLiteral("/VELDO_MAT.db")).toUtf8().constData(), &raw),
                  SQLITE_OK);
        const QByteArray trigger =
            QStringLiteral(
                "CREATE TRIGGER recusa_pdf BEFORE UPDATE OF PDF_RELATORIO ON NOTA_ENTRADA_OCORR_ITEM"
                " WHEN NEW.ID_NOTA_ENTRADA_OCORR_ITEM = %1 BEGIN SELECT RAISE(ABORT, 'gravação recusada'); "
                "END")
                .arg(item)
                .toUtf8();
        EXPECT_EQ(sqlite3_exec(raw, trigger.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(raw);
        sqlite3_close(raw);
    }

    void exec(const QString& sql) {
        dataset::Query query(connection);
        query.setSql(sql);
        query.execSQL();
    }

    // The invoice's items as (material, quantity), all at 10,00 a unit and nothing else charged.
    void invoiceItems(const std::vector<std::pair<int, double>>& items) {
        exec(QStringLiteral("DELETE FROM VELDO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1").arg(kInvoice));
        int key = 9000;
        for (const auto& [material, quantity] : items)
            exec(QStringLiteral("INSERT INTO VELDO_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,"
                                " CODIGO_MATERIAL, QUANTIDADE, CODIGO_UNIDADE_MEDIDA, UNIDADE_ENTRADA, QUANTIDADE_CONVERSAO,"
                                " VALOR_UNITARIO, VALOR_TOTAL, VALOR_FRETE, ACRESCIMO_NOTA, DESCONTO_NOTA, VALOR_ICMS_ST,"
                                " VALOR_IPI) VALUES (%1, %2, %3, %4, 'UN', 'UN', %4, 10, %4 * 10, 0, 0, 0, 0, 0)")
                     .arg(++key)
                     .arg(kInvoice)
                     .arg(material)
                     .arg(quantity));
    }

    // The order's items, alike.
    void orderItems(const std::vector<std::pair<int, double>>& items) {
        exec(QStringLiteral("DELETE FROM VELDO_MAT.ITEM_COMPRA WHERE ANO_ORDEM_COMPRA = 2026 AND NUMERO_ORDEM_COMPRA = %1")
                 .arg(kOrder));
        int key = 9000;
        for (const auto& [material, quantity] : items)
            exec(QStringLiteral("INSERT INTO VELDO_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA,"
                                " CODIGO_MATERIAL, QUANTIDADE, CODIGO_UNIDADE_MEDIDA, VALOR_UNITARIO, VALOR_TOTAL, FRETE,"
                                " ACRESCIMO_VALOR, DESCONTO_VALOR, DESCONTO_PROMOCIONAL, DESCONTO_OUTROS, VALOR_ICMS_ST,"
                                " VALOR_IPI) VALUES (%1, 2026, %2, %3, %4, 'UN', 10, %4 * 10, 0, 0, 0, 0, 0, 0, 0)")
                     .arg(++key)
                     .arg(kOrder)
                     .arg(material)
                     .arg(quantity));
    }

    // The occurrence's situation and its items' situations (an empty list: no items).
    void occurrence(const QString& situation, const QStringList& itemSituations) {
        exec(QStringLiteral("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORRENCIA SET SITUACAO = '%1' WHERE ID_NOTA_ENTRADA_OCORRENCIA = %2")
                 .arg(situation)
                 .arg(kOccurrence));
        exec(QStringLiteral("DELETE FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM WHERE ID_NOTA_ENTRADA_OCORRENCIA = %1").arg(kOccurrence));
        int key = 9000;
        for (const QString& itemSituation : itemSituations)
            exec(QStringLiteral("INSERT INTO VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM,"
                                " ID_NOTA_ENTRADA_OCORRENCIA, ID_NOTA_ENTRADA_DIVERGENCIA, TIPO_DIVERGENCIA, SITUACAO)"
                                " VALUES (%1, %2, 1, 'NO', '%3')")
                     .arg(++key)
                     .arg(kOccurrence)
                     .arg(itemSituation));
        console->MainTable.refreshRecord();
    }

    // A details form on the console's current row, loaded as its showing would load it.
    std::unique_ptr<TF_RConsoleDivergenciasComprasDetalhe> loadedDetails() {
        auto form =
            std::make_unique<TF_RConsoleDivergenciasComprasDetalhe>(console->MainTable, console->dsMainTable);
        form->CarregaDetalhe();
        return form;
    }
};

} // namespace erp::details::test
