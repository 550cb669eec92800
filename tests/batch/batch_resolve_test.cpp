// Resolving many occurrences at once: each in a transaction of its own through the details'
// resolve, a failure or a stale occurrence kept to itself, a cancel between two occurrences,
// items without a choice keeping their occurrence out, and the road from the console's button.
#include "batch/BatchItems.h"
#include "batch/BatchOpener.h"
#include "batch/BatchResolveDialog.h"
#include "batch/BatchSummary.h"
#include "batch/DetailsResolution.h"
#include "console/RConsoleDivergenciasCompras.h"
#include "dataset/Errors.h"
#include "dataset/Query.h"
#include "details/items/OccurrenceTypeChoice.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/GridView.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

using namespace erp;
using batch::Outcome;

namespace {

// Demo company 1 with its pending list on the console; the reports a resolution archives go to
// a temporary folder of the test's own.
class BatchResolveTest : public ::testing::Test {
protected:
    test::TestDatabase db;
    QTemporaryDir temp;
    QByteArray savedTmpDir = qgetenv("TMPDIR");
    dataset::Connection connection;
    ui::ScopedMessageScript script;
    std::unique_ptr<console::TF_RConsoleDivergenciasCompras> console;
    QString summary; // the counts line of the last summary shown

    void SetUp() override {
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        script->onFailure = [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); };
        db.connect(connection);
        value("BEGIN VELDO.PKG_VELDO.SET_EMPRESA(1); END;", false);
        console = std::make_unique<console::TF_RConsoleDivergenciasCompras>(connection);
    }
    void TearDown() override {
        console::TF_RConsoleDivergenciasCompras::setBatchResolver(nullptr);
        EXPECT_EQ(script->pending(), 0) << "a dialog the test expected was not shown";
        console.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qputenv("TMPDIR", savedTmpDir);
    }

    QString value(const QString& sql, bool read = true) {
        dataset::Query query(connection);
        query.setSql(sql);
        if (!read) {
            query.execSQL();
            return {};
        }
        query.open();
        return query.isEmpty() ? QStringLiteral("<nenhum>") : query.field(0).asString();
    }
    QString situation(int occurrence) {
        return value(QStringLiteral("SELECT situacao FROM veldo_mat.nota_entrada_ocorrencia"
                                    " WHERE id_nota_entrada_ocorrencia = %1")
                         .arg(occurrence));
    }
    QString itemRows(int occurrence) {
        dataset::Query query(connection);
        query.setSql(
            QStringLiteral(
                "SELECT id_nota_entrada_ocorr_item || ':' || nvl(id_ocorrencias_compras, 0) || ':' ||"
                " situacao FROM veldo_mat.nota_entrada_ocorr_item"
                " WHERE id_nota_entrada_ocorrencia = %1 ORDER BY 1")
                .arg(occurrence));
        query.open();
        QStringList rows;
        for (query.first(); !query.eof(); query.next())
            rows << query.field(0).asString();
        return rows.join(QLatin1Char(' '));
    }

    // The clerk's choice for an item of the dialog, as typing its code does.
    static void choose(batch::BatchResolveDialog& dialog, int item, double type,
                       const QString& justification = QStringLiteral("Conferido com o fornecedor.")) {
        dataset::MemTable& rows = dialog.memItensLote;
        ASSERT_TRUE(rows.locate(QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM"), double(item))) << item;
        rows.edit();
        rows.fieldByName(QStringLiteral("ID_OCORRENCIAS_COMPRAS")).setValue(type);
        dialog.codigoEditValueChanged();
        rows.fieldByName(QStringLiteral("JUSTIFICATIVA")).setValue(justification);
        rows.post();
    }

    // Closes the summary once it shows, keeping its counts line.
    void closeSummaryWhenShown() {
        QTimer::singleShot(0, [this] {
            for (ui::FormBase* form : ui::FormBase::forms()) {
                if (form->objectName() == QLatin1String("F_ResultadoLote") && form->isVisible()) {
                    summary = form->findChild<QLabel*>(QStringLiteral("lblTotais"))->text();
                    form->close();
                    return;
                }
            }
            closeSummaryWhenShown();
        });
    }

    std::unique_ptr<batch::BatchResolveDialog> dialog(std::vector<double> occurrences,
                                                      batch::ResolveOccurrence resolve = {}) {
        if (!resolve)
            resolve = [this](const batch::PlannedOccurrence& planned) {
                return batch::resolveThroughDetails(console->MainTable, console->dsMainTable, planned);
            };
        return std::make_unique<batch::BatchResolveDialog>(connection, std::move(occurrences),
                                                           std::move(resolve));
    }

    // Occurrences 1 (one item against the order), 2 (one against the order, one against the
    // reception) and 5 (two against the order), each item given a type that needs no approval.
    void classifyThree(batch::BatchResolveDialog& form) {
        choose(form, 1, 3);  // corrigir a quantidade da OC
        choose(form, 2, 7);  // aceitar sem ajuste (asks for a justification)
        choose(form, 3, 15); // diferença de peso na tolerância
        choose(form, 6, 7);
        choose(form, 7, 7);
    }
};

TEST_F(BatchResolveTest, AFailingOccurrenceIsRolledBackAndTheOthersGoOn) {
    const QString secondBefore = itemRows(2);
    const QString orderBefore = value("SELECT quantidade FROM veldo_mat.item_compra WHERE ano_ordem_compra = "
                                      "2026 AND numero_ordem_compra = 101"
                                      " AND codigo_material = 1002");
    auto form = dialog({1, 2, 5}, [this](const batch::PlannedOccurrence& planned) {
        // The second occurrence's run meets a database failure at its third write.
        int writes = 0;
        if (planned.id == 2)
            connection.beforeWrite = [&](const QString&) {
                if (++writes == 3)
                    throw dataset::DatabaseError(QStringLiteral("falha simulada na gravação"));
            };
        const auto reset = qScopeGuard([this] { connection.beforeWrite = nullptr; });
        return batch::resolveThroughDetails(console->MainTable, console->dsMainTable, planned);
    });
    classifyThree(*form);
    script->expectConfirm(QStringLiteral("Deseja resolver 3 ocorrência(s)?"), true);
    closeSummaryWhenShown();
    form->btnResolverClick();

    ASSERT_EQ(form->results().size(), 3u);
    EXPECT_EQ(form->results()[0].outcome, Outcome::Resolved);
    EXPECT_EQ(form->results()[1].outcome, Outcome::Failed);
    EXPECT_EQ(form->results()[1].message, QStringLiteral("falha simulada na gravação"));
    EXPECT_EQ(form->results()[2].outcome, Outcome::Resolved);
    EXPECT_EQ(summary,
              QStringLiteral("Resolvidas: 2 · Aguardando aprovação: 0 · Falharam: 1 · Não iniciadas: 0"));
    EXPECT_EQ(situation(1), QStringLiteral("R"));
    EXPECT_EQ(situation(5), QStringLiteral("R"));
    EXPECT_EQ(situation(2), QStringLiteral("P"));
    EXPECT_EQ(itemRows(2), secondBefore);
    EXPECT_FALSE(connection.inTransaction());
    // Occurrence 1's own action reached the order; the archive stored each resolved item's report.
    EXPECT_NE(value("SELECT quantidade FROM veldo_mat.item_compra WHERE ano_ordem_compra = 2026"
                    " AND numero_ordem_compra = 101 AND codigo_material = 1002"),
              orderBefore);
    EXPECT_EQ(value("SELECT count(*) FROM veldo_mat.nota_entrada_ocorr_item WHERE id_nota_entrada_ocorrencia "
                    "IN (1, 5)"
                    " AND pdf_relatorio IS NOT NULL"),
              QStringLiteral("3"));
}

TEST_F(BatchResolveTest, AnOccurrenceChangedByAnotherUserIsLeftAsThatUserLeftIt) {
    auto form = dialog({1, 2, 5});
    classifyThree(*form);
    // Someone else resolves occurrence 2 while the clerk classifies.
    db.exec(QStringLiteral(
        "UPDATE VELDO_MAT.NOTA_ENTRADA_OCORRENCIA SET SITUACAO = 'A' WHERE ID_NOTA_ENTRADA_OCORRENCIA = 2"));
    const QString secondBefore = itemRows(2);
    script->expectConfirm(QStringLiteral("Deseja resolver 3 ocorrência(s)?"), true);
    closeSummaryWhenShown();
    form->btnResolverClick();

    ASSERT_EQ(form->results().size(), 3u);
    EXPECT_EQ(form->results()[1].outcome, Outcome::Failed);
    EXPECT_FALSE(form->results()[1].message.isEmpty());
    EXPECT_EQ(situation(2), QStringLiteral("A"));
    EXPECT_EQ(itemRows(2), secondBefore);
    EXPECT_EQ(situation(1), QStringLiteral("R"));
    EXPECT_EQ(situation(5), QStringLiteral("R"));
}

TEST_F(BatchResolveTest, ItemsWithoutAChoiceKeepTheirOccurrenceOut) {
    auto form = dialog({1, 2, 5});
    choose(*form, 1, 3);
    choose(*form, 2, 7, QStringLiteral("   ")); // its type asks for a justification
    choose(*form, 3, 15);
    // Occurrence 5 keeps no type on item 7.
    choose(*form, 6, 7);
    const std::vector<batch::PlannedOccurrence> planned = form->plan();
    ASSERT_EQ(planned.size(), 3u);
    EXPECT_TRUE(planned[0].whyLeftOut.isEmpty());
    EXPECT_EQ(planned[1].whyLeftOut,
              QStringLiteral("Divergência sem a justificativa que a ocorrência exige."));
    EXPECT_EQ(planned[2].whyLeftOut, QStringLiteral("Divergência sem ocorrência informada."));

    script->expectConfirm(QStringLiteral("Deseja resolver 1 ocorrência(s)? 2 ficará(ão) de fora por falta de "
                                         "ocorrência ou de justificativa."),
                          true);
    closeSummaryWhenShown();
    form->btnResolverClick();
    EXPECT_EQ(summary,
              QStringLiteral("Resolvidas: 1 · Aguardando aprovação: 0 · Falharam: 0 · Não iniciadas: 2"));
    EXPECT_EQ(situation(2), QStringLiteral("P"));
    EXPECT_EQ(situation(5), QStringLiteral("P"));
}

TEST_F(BatchResolveTest, ACancelLeavesTheRestNotStarted) {
    std::vector<batch::PlannedOccurrence> planned(3);
    for (int i = 0; i < 3; ++i)
        planned[size_t(i)].id = i + 1;
    std::vector<double> resolved;
    const auto results = batch::runBatch(
        planned,
        [&](const batch::PlannedOccurrence& occurrence) {
            resolved.push_back(occurrence.id);
            return batch::Resolution{occurrence.id == 1, {}};
        },
        [](int index, int, const batch::PlannedOccurrence&) { return index < 1; });
    EXPECT_EQ(resolved, std::vector<double>{1});
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].outcome, Outcome::AwaitingApproval);
    EXPECT_EQ(results[1].outcome, Outcome::NotStarted);
    EXPECT_EQ(results[2].outcome, Outcome::NotStarted);
    EXPECT_EQ(results[2].message, QStringLiteral("Cancelada pelo usuário antes de começar."));
}

TEST_F(BatchResolveTest, SuggestionsCountOnlyOnceAccepted) {
    // Demo supplier 105's resolved occurrence 4 took type 6 for a divergence against the order's
    // values: occurrence 5 (the same supplier) gets it suggested for its unit price divergence;
    // its freight divergence (fiscal values) has no history, so no suggestion.
    auto form = dialog({5});
    dataset::MemTable& rows = form->memItensLote;
    ASSERT_EQ(rows.recordCount(), 2);
    const auto at = [&](int record, const QString& field) {
        return rows.valueAt(record, rows.fieldByName(field).index());
    };
    EXPECT_EQ(at(0, "ID_NOTA_ENTRADA_OCORR_ITEM").toDouble(), 6);
    EXPECT_EQ(at(0, "ID_OCORRENCIAS_COMPRAS").toDouble(), 6);
    EXPECT_EQ(at(0, batch::kSugestao).toString(), QStringLiteral("1 de 1"));
    EXPECT_FALSE(batch::hasChosenType(rows, 0));
    EXPECT_TRUE(at(1, "ID_OCORRENCIAS_COMPRAS").isNull());
    EXPECT_TRUE(at(1, batch::kSugestao).toString().isEmpty());
    EXPECT_EQ(form->plan()[0].whyLeftOut, QStringLiteral("Ocorrência sugerida ainda não aceita."));

    form->grd_ItensLote->treeView()->selectAll();
    form->btnAceitarSugestoesClick();
    EXPECT_TRUE(batch::hasChosenType(rows, 0));
    EXPECT_EQ(form->plan()[0].whyLeftOut, QStringLiteral("Divergência sem ocorrência informada."));
    // "Aplicar a todos" gives the freight divergence the same type, since it is of the same kind.
    rows.first();
    form->grd_ItensLote->treeView()->selectAll(); // what the rows' change of values let go of
    form->btnAplicarTodosClick();
    EXPECT_TRUE(batch::hasChosenType(rows, 1));
    EXPECT_EQ(at(1, "ID_OCORRENCIAS_COMPRAS").toDouble(), 6);
    EXPECT_TRUE(form->plan()[0].whyLeftOut.isEmpty());
}

// By keyboard alone: the dialog opens on the first row's type; a code typed there, Tab to the
// justification, its text typed into the memo and Ctrl+Enter classify the row, and "Resolver"
// finds its occurrence ready.
TEST_F(BatchResolveTest, AClerkClassifiesARowWithoutTheMouse) {
    auto form = dialog({1});
    ui::test::showActive(*form);
    ui::GridView* grid = form->grd_ItensLote;
    ASSERT_EQ(grid->focusedRecord(), 0);
    ASSERT_EQ(grid->focusedColumn(),
              grid->findColumn(QStringLiteral("view_ItensLoteID_OCORRENCIAS_COMPRAS")));

    ui::test::typeText(QStringLiteral("7")); // typing opens the cell's editor
    ui::test::pressKey(Qt::Key_Tab);         // to the description, read-only
    ui::test::pressKey(Qt::Key_Tab);
    ASSERT_EQ(grid->focusedColumn(), grid->findColumn(QStringLiteral("view_ItensLoteJUSTIFICATIVA")));
    ui::test::typeText(QStringLiteral("Acertado com o fornecedor"));
    ui::test::pressKey(Qt::Key_Return, Qt::ControlModifier);
    script->expectConfirm(QStringLiteral("Deseja resolver 1 ocorrência(s)?"), false);
    form->btnResolver->click();

    dataset::MemTable& rows = form->memItensLote;
    const auto at = [&](const char* field) { return rows.valueAt(0, rows.fieldByName(field).index()); };
    EXPECT_EQ(at("ID_OCORRENCIAS_COMPRAS").toDouble(), 7);
    EXPECT_EQ(at("DESCRICAO_OCORRENCIA_COMPRAS").toString(),
              QStringLiteral("Aceitar divergência sem ajuste"));
    EXPECT_EQ(at("JUSTIFICATIVA").toString(), QStringLiteral("Acertado com o fornecedor"));
}

// The clerk's road: the pending list, two rows chosen with Ctrl, "Resolver Selecionadas", the
// types typed in the dialog, "Resolver", the summary; the console then lists what is left.
TEST_F(BatchResolveTest, FromTheConsoleButtonToTheListReadAgain) {
    console::TF_RConsoleDivergenciasCompras::setBatchResolver(&batch::openBatchResolve);
    ui::GridView* grid = console->grd_Ocorrencias;
    const int pendingBefore = console->MainTable.recordCount();
    // Ctrl+click on each row: the rows' indexes are taken first, as moving the cursor selects
    // its row alone.
    std::vector<QPersistentModelIndex> rows;
    for (const double id : {1.0, 5.0}) {
        ASSERT_TRUE(console->MainTable.locate(QStringLiteral("ID_NOTA_ENTRADA_OCORRENCIA"), id));
        rows.emplace_back(grid->treeView()->currentIndex());
    }
    for (const QPersistentModelIndex& row : rows)
        grid->treeView()->selectionModel()->select(row,
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(grid->selectedRecords().size(), 2u);
    script->expectConfirm(QStringLiteral("Deseja resolver 2 ocorrência(s)?"), true);
    QTimer::singleShot(0, [this] {
        for (ui::FormBase* form : ui::FormBase::forms()) {
            auto* batchForm = dynamic_cast<batch::BatchResolveDialog*>(form);
            if (!batchForm)
                continue;
            choose(*batchForm, 1, 3);
            choose(*batchForm, 6, 7);
            choose(*batchForm, 7, 7);
            closeSummaryWhenShown();
            batchForm->btnResolver->click();
        }
    });
    console->btnResolverSelecionadas->click();
    EXPECT_EQ(summary,
              QStringLiteral("Resolvidas: 2 · Aguardando aprovação: 0 · Falharam: 0 · Não iniciadas: 0"));
    EXPECT_EQ(console->MainTable.recordCount(), pendingBefore - 2);
    EXPECT_FALSE(console->MainTable.locate(QStringLiteral("ID_NOTA_ENTRADA_OCORRENCIA"), 1.0));
}

} // namespace
