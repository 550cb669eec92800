/*
 * Drives the resolve and the undo of purchase occurrences through the details form's button and
 * compares what the database holds before and after. Most tests share one path: set up stored
 * rows, load the form, choose a type per item, script the dialogs to come, click, then read the
 * rows back. The same click resolves or undoes depending on the state the form loaded, which the
 * button's caption shows. Equal dumps around a click prove that it left nothing behind, while the
 * trace class shows which package procedures ran and in what order. One test drives the workflow
 * object directly, without the form.
 */
#include "dataset/Transaction.h"
#include "details/items/StoredOccurrenceItems.h"
#include "details/workflow/ItemActions.h"
#include "details/workflow/OccurrenceWorkflow.h"
#include "details/workflow/WorkflowStatements.h"
#include "erpdb/data/DemoData.h"
#include "tests/details/WorkflowFixture.h"
#include "tests/support/db/QueryPlan.h"

#include <sqlite3.h>

using namespace erp;
using namespace erp::details;
using namespace erp::details::test;

namespace {

// The package's procedures as the engine ran them, with their arguments written in.
class ProcedureTrace {
public:
    // The connection must run on SQLite: the cast is to a reference, so another engine throws
    // std::bad_cast here. The handle is borrowed, and the connection has to outlive the trace
    // because the destructor uses the handle again.
    explicit ProcedureTrace(dataset::Connection& connection)
        : db_(dynamic_cast<sqlite::SqliteEngine&>(connection.engine()).handle()) {
        // SQLITE_TRACE_STMT calls back as a statement starts to run, so the recorded order is the
        // order of execution. A connection has one trace callback at a time, so a second trace on
        // the same connection would replace this one.
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &ProcedureTrace::traced, this);
    }
    // An empty mask with a null callback ends the tracing. Without it the connection would go on
    // calling back with a pointer to a destroyed object.
    ~ProcedureTrace() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    // SQLite holds the address of this very object. A copy would not be the one that receives
    // calls, and its destructor would end the tracing of the first.
    ProcedureTrace(const ProcedureTrace&) = delete;
    ProcedureTrace& operator=(const ProcedureTrace&) = delete;

    const QStringList& calls() const { return calls_; }

private:
    // Static because SQLite takes a plain function pointer; the object comes back through the
    // context argument. For this event the third argument is the running statement and the fourth
    // its SQL text with the parameters not yet filled in.
    static int traced(unsigned, void* self, void* statement, void* text) {
        const QString sql = QString::fromUtf8(static_cast<const char*>(text));
        const int at = int(sql.indexOf("PKG_NOTA_ENTRADA_OCORR_ITEM", 0, Qt::CaseInsensitive));
        // SQLite reports the statements inside triggers as text that starts with "--", so those
        // are left out. Calls whose name holds RETORNA_ are left out too, so the tests' expected
        // lists need not name them.
        if (at < 0 || sql.startsWith("--") || sql.contains("RETORNA_", Qt::CaseInsensitive))
            return 0;
        // The expanded text has the bound values in place of the parameters. It is allocated by
        // SQLite and belongs to the caller, so it is released with sqlite3_free once the QString
        // has its own copy.
        char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        // The package name is 27 characters long, so 28 skips it and one separator. The position
        // was found in the unexpanded text, so it fits here only while no parameter stands before
        // the name.
        QString call = QString::fromUtf8(expanded).mid(at + 28);
        sqlite3_free(expanded);
        // Cuts after the first closing parenthesis, so an argument that itself held one would
        // shorten the recorded call. With no parenthesis at all, indexOf gives -1 and the call
        // becomes empty.
        call = call.left(call.indexOf(')') + 1);
        // Removes what is left of a separator longer than one character, so that the recorded call
        // begins with the procedure's own name.
        while (call.startsWith('_'))
            call.remove(0, 1);
        static_cast<ProcedureTrace*>(self)->calls_ << call;
        return 0;
    }
    sqlite3* db_;
    QStringList calls_;
};

// Shared by the two tests that clear the order's delivery forecast before resolving a
// payment-terms item.
const QString kMissingForecast =
    QStringLiteral("ATENÇÃO! É necessário informar o Prazo de Entrega na aba Entrega antes de "
                   "Gerar as Parcelas Pagamento. Por favor verifique.");

} // namespace

// An action is found by the pair of item kind and operation text. The same text under the other
// kind, in another letter case, with a trailing blank, or empty, gives no action instead of an
// error.
TEST(ItemActions, EachCodeActsOnlyForItsKindAndExactSpelling) {
    struct Case {
        const char* tipo;
        const char* operacao;
        ItemAction::Kind kind;
        const char* marker;
    };
    using K = ItemAction::Kind;
    // The last column is the item's marker field and stays empty for actions that set none.
    // Partial delivery has a kind of its own although it names a marker, since it is set only
    // under a condition on the ordered quantity.
    const Case cases[] = {
        {"NO", "EXCLUIR ITEM", K::Procedure, ""},
        {"NO", "ALTERAR PRAZO PAGAMENTO", K::PaymentTerms, ""},
        {"NO", "ACEITAR ENTREGA PARCIAL", K::PartialDelivery, "ACEITA_ENTREGA_PARCIAL"},
        {"NF", "LIBERAR PARA NF DEVOLUÇÃO PARCIAL", K::Marker, "NECESSITA_DEVOLUCAO_PARCIAL"},
        {"NF", "EXCLUIR ITEM", K::None, ""}, // a code of the other kind
        {"NO", "RECUSAR NOTA", K::None, ""},
        {"NO", "excluir item", K::None, ""},  // letter case counts
        {"NO", "EXCLUIR ITEM ", K::None, ""}, // so do blanks
        {"XX", "EXCLUIR ITEM", K::None, ""},
        {"NO", "", K::None, ""},
    };
    for (const Case& c : cases) {
        // The operation texts hold accented letters, so they are read as UTF-8; otherwise the
        // exact comparison would fail for "DEVOLUÇÃO".
        const ItemAction action = itemActionFor(c.tipo, QString::fromUtf8(c.operacao));
        EXPECT_EQ(action.kind, c.kind) << c.tipo << " " << c.operacao;
        EXPECT_EQ(action.marker, QString::fromUtf8(c.marker)) << c.operacao;
    }
    // Both corrections have the same kind of call and differ in the field name written into it, so
    // that argument is checked here.
    EXPECT_TRUE(itemActionFor("NO", "CORRIGIR VALOR DO ITEM").call.contains("'VALOR'"));
    EXPECT_TRUE(itemActionFor("NO", "CORRIGIR QUANTIDADE").call.contains("'QUANTIDADE'"));
}

// Every action code in one resolve: the order changed by the package in the items' order, the
// markers and history lines, every item approved, the occurrence resolved and the invoice
// analysed; then the undo puts the order back as it was.
TEST_F(WorkflowTest, ResolveAppliesEveryActionAndUndoPutsTheOrderBack) {
    // One kind for each item, in key order from kFirstItem. The types chosen below pair with them
    // by position: item 0 is "NO" with type 6, item 6 is "NF" with type 11, item 11 is "NF" with
    // type 15.
    items({"NO", "NO", "NO", "NO", "NO", "NO", "NF", "NF", "NF", "NF", "NO", "NF"});
    load();
    choose(
        {6, 1, 2, 3, 4, 5, 11, 12, 13, 14, 7, 15}); // the partial delivery before the quantity is corrected
    const QStringList before = dump();
    // The order's items are kept apart from the full dump because the undo restores them, while
    // the database as a whole does not return to its earlier state.
    const QStringList orderBefore = storedOrderItems();

    script->expectConfirm(kResolveQuestion, true);
    {
        // The block ends the trace before the undo, so the list holds the calls of the resolution
        // alone.
        ProcedureTrace trace(connection);
        click();
        // Twelve items give eleven calls: one for the order's history, which comes first, and one
        // for each of the ten items whose type has an action. Types 7 and 15 add none. Joining the
        // lines compares the order as well and prints the whole list on a failure.
        EXPECT_EQ(
            trace.calls().join("\n").toStdString(),
            QStringList(
                {"GERA_HISTORICO_ALTERACOES_OC(1.0)",
                 "INSERE_ITEM_OCORRENCIA_LOG(1001.0, 1.0, 'Marcado para \"Aceitar Entrega Parcial\"')",
                 "EXCLUIR_ITEM_FALTANTE_OC(2026.0, 101.0, 1.0, 1001.0)",
                 "INCLUIR_ITEM_NAO_SOLICITADO_OC(2026.0, 101.0, 1.0, 1001.0)",
                 "CORRIGIR_ITEM_OC(2026.0, 101.0, 'QUANTIDADE', 1.0)",
                 "CORRIGIR_ITEM_OC(2026.0, 101.0, 'VALOR', 1.0)",
                 "ALTERAR_PRAZO_PAGAMENTO_OC(2026.0, 101.0, 1001.0, '2026-11-20 00:00:00')",
                 "INSERE_ITEM_OCORRENCIA_LOG(1001.0, 1.0, 'Marcado para \"Recusar Nota\"')",
                 "INSERE_ITEM_OCORRENCIA_LOG(1001.0, 1.0, 'Marcado para \"Liberar Ajustes\"')",
                 "INSERE_ITEM_OCORRENCIA_LOG(1001.0, 1.0, 'Marcado para \"Liberar NF de Complemento\"')",
                 "INSERE_ITEM_OCORRENCIA_LOG(1001.0, 1.0, 'Marcado para \"Liberar NF para Devolução "
                 "Parcial\"')"})
                .join("\n")
                .toStdString());
    }
    EXPECT_EQ(occurrenceSituation(), "R");
    EXPECT_EQ(invoiceSituation(), "L");
    // The items without an action are approved as well, so the loop runs over all twelve.
    for (int key = kFirstItem; key < kFirstItem + 12; ++key) {
        EXPECT_EQ(item(key, "situacao"), "A") << key;
        EXPECT_EQ(item(key, "usuario_aprovacao"), erpdb::kDemoUser) << key;
        EXPECT_NE(item(key, "data_aprovacao"), "") << key;
    }
    EXPECT_EQ(item(kFirstItem + 2, "id_ocorrencias_compras"), "2");
    EXPECT_EQ(item(kFirstItem + 2, "justificativa"), "Conferido com o fornecedor.");
    EXPECT_EQ(item(kFirstItem, "aceita_entrega_parcial"), "1");
    EXPECT_EQ(item(kFirstItem + 6, "necessita_devolucao_integral"), "1");
    EXPECT_EQ(item(kFirstItem + 7, "necessita_ajustes"), "1");
    EXPECT_EQ(item(kFirstItem + 8, "necessita_complemento"), "1");
    EXPECT_EQ(item(kFirstItem + 9, "necessita_devolucao_parcial"), "1");
    // Type 15 has no action, so the last item is approved with its marker still off.
    EXPECT_EQ(item(kFirstItem + 11, "necessita_ajustes"), "0");
    for (const char* line : {"Marcado para \"Aceitar Entrega Parcial\"", "Marcado para \"Recusar Nota\"",
                             "Marcado para \"Liberar Ajustes\"", "Marcado para \"Liberar NF de Complemento\"",
                             "Marcado para \"Liberar NF para Devolução Parcial\""})
        EXPECT_EQ(historyLines(QString::fromUtf8(line)), 1) << line;
    EXPECT_NE(storedOrderItems(), orderBefore);
    EXPECT_EQ(console->MainTable.fieldByName("SITUACAO").asString(), "R");
    EXPECT_EQ(console->MainTable.fieldByName("USUARIO_FECHAMENTO").asString(), erpdb::kDemoUser);
    EXPECT_EQ(form->btnFechar->text(), "&Desfazer Resolução");
    // The run must end its own transaction; one left open would hold the changes back from other
    // connections.
    EXPECT_FALSE(connection.inTransaction());

    // The form is now in undo mode, so the same click asks a different question and takes the
    // reverse path.
    script->expectConfirm(kResolvedUndoQuestion, true);
    click();
    EXPECT_EQ(occurrenceSituation(), "P");
    EXPECT_EQ(invoiceSituation(), "O");
    EXPECT_EQ(item(kFirstItem, "situacao"), "P");
    EXPECT_EQ(item(kFirstItem, "usuario_aprovacao"), "");
    EXPECT_EQ(item(kFirstItem + 6, "necessita_devolucao_integral"), "0"); // markers put back
    EXPECT_EQ(storedOrderItems(), orderBefore);
    EXPECT_EQ(form->btnFechar->text(), "&Resolver");
    EXPECT_TRUE(console->MainTable.fieldByName("USUARIO_FECHAMENTO").isNull());
    EXPECT_NE(dump(), before); // history and the order's change log keep what happened
}

// The question, the two checks and a refused post of the edited row end the click before
// anything is written.
TEST_F(WorkflowTest, ChecksEndTheClickWithoutWriting) {
    // One row per way to end the click. A null edited text leaves the row untouched, and a null
    // warning means that the click ends at the question itself.
    struct Case {
        const char* name;
        std::vector<int> types; // -1 keeps the type stored with the item
        const char* edited;     // a justification typed into the current row, left unposted
        bool asked;             // the question comes before the checks
        const char* warning;
        bool stillEditing;
    };
    // Together the rows fix the order of the steps: the edited row is posted, then the question is
    // asked, then the checks run. A refused post therefore comes with no question, and a No to the
    // question leaves the row already posted with its new text.
    const Case cases[] = {
        {"no to the question after editing a row", {1, 7}, "revisto", true, nullptr, false},
        {"a missing type",
         {1, 0},
         nullptr,
         true,
         "Deve ser informado o campo \"Ocorrência\" para todas as divergências.",
         false},
        {"a stored type that needs a justification, without one",
         {7, -1},
         nullptr,
         true,
         "Existem divergências que é obrigatório informar o campo \"Justificativa\".",
         false},
        {"a blank justification refused when the row is posted",
         {2, 7},
         " \t ",
         false,
         "A Ocorrência informada exige o preenchimento do campo \"Justificativa\".",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        items({"NO", "NO"});
        // Stores type 2 with the second item for the case that keeps the stored type with -1. The
        // other cases choose a type for that item themselves.
        exec(QStringLiteral("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM SET ID_OCORRENCIAS_COMPRAS = 2 WHERE "
                            "ID_NOTA_ENTRADA_OCORR_ITEM = %1")
                 .arg(kFirstItem + 1));
        load();
        choose(c.types);
        if (c.edited) {
            form->memItensOcorencias.edit();
            form->memItensOcorencias.fieldByName("JUSTIFICATIVA").setValue(QString::fromUtf8(c.edited));
        }
        const QStringList before = dump();
        // The answer is Yes only where a warning is to follow, because the checks are reached only
        // after a Yes. The first case has no warning and answers No.
        if (c.asked)
            script->expectConfirm(kResolveQuestion, c.warning != nullptr);
        if (c.warning)
            script->expectWarning(QString::fromUtf8(c.warning));
        click();
        // A row whose post was refused stays in edit with the typed text, so the user can correct
        // it. The other cases leave no edit open.
        EXPECT_EQ(form->memItensOcorencias.isEditing(), c.stillEditing);
        if (c.edited) {
            EXPECT_EQ(form->memItensOcorencias.fieldByName("JUSTIFICATIVA").asString(),
                      QString::fromUtf8(c.edited));
        }
        EXPECT_EQ(dump(), before);
        EXPECT_FALSE(connection.inTransaction());
        EXPECT_EQ(form->btnFechar->text(), "&Resolver");
        // Drops the edit that the refused post leaves open, so the form does not end the round
        // with an unposted row.
        form->memItensOcorencias.cancel();
    }
}

// A payment-terms item while the order has no delivery forecast: the error, everything of the
// run rolled back (the order change of the item before it too), and the form ready to try again.
TEST_F(WorkflowTest, AMissingDeliveryForecastRollsBackTheWholeRun) {
    items({"NO", "NO"});
    exec("UPDATE VELDO_MAT.ORDEM_COMPRA SET PREVISAO_ENTREGA = NULL WHERE NUMERO_ORDEM_COMPRA = 101");
    console->MainTable.refreshRecord();
    load();
    // Type 3 corrects the quantity in the order and comes first; type 5 then fails on the missing
    // forecast. So there is an order change to roll back when the error arrives.
    choose({3, 5});
    const QStringList before = dump();
    script->expectConfirm(kResolveQuestion, true);
    script->expectError(kMissingForecast);
    click();
    // Covers the first item's correction too: an error in the second item must not leave the first
    // one applied.
    EXPECT_EQ(dump(), before);
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(form->btnFechar->text(), "&Resolver");
    EXPECT_EQ(console->MainTable.fieldByName("SITUACAO").asString(), "P");
    EXPECT_FALSE(console->MainTable.isEditing());
    // The stored items and the user's choices are two data sets. After the failure the stored ones
    // read pending again, while the choices keep what was picked.
    EXPECT_EQ(form->Q_ItensOcorencias.fieldByName("SITUACAO").asString(), "P");
    EXPECT_EQ(form->memItensOcorencias.fieldByName("ID_OCORRENCIAS_COMPRAS").asFloat(),
              3); // the choices stay

    // The form is neither loaded nor filled again before the second click, so this success depends
    // on the choices that the failed run kept.
    exec("UPDATE VELDO_MAT.ORDEM_COMPRA SET PREVISAO_ENTREGA = '2026-11-20 00:00:00' WHERE "
         "NUMERO_ORDEM_COMPRA = 101");
    console->MainTable.refreshRecord();
    script->expectConfirm(kResolveQuestion, true);
    click();
    EXPECT_EQ(occurrenceSituation(), "R");
    EXPECT_EQ(item(kFirstItem + 1, "situacao"), "A");
}

// The invoice brings 48. Against an order for 50 the delivery is partial and gets its marker and
// history line; against 48 or 40 it gets neither. The item is approved and the occurrence resolved
// in all three rounds.
TEST_F(WorkflowTest, APartialDeliveryIsMarkedOnlyWhenTheOrderAskedForMore) {
    for (const double ordered : {50.0, 48.0, 40.0}) {
        SCOPED_TRACE(ordered);
        items({"NO"});
        invoiceItems({{1002, 48}});
        orderItems({{1002, ordered}});
        // Each round leaves the occurrence resolved, the invoice analysed and perhaps a history
        // line. Clearing the log keeps the count to one round, and the next two updates make the
        // occurrence open for resolving again.
        exec("DELETE FROM VELDO_MAT.NOTA_ENTRADA_OCORR_LOG WHERE ID_NOTA_ENTRADA_OCORRENCIA = 1");
        exec("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORRENCIA SET SITUACAO = 'P' WHERE ID_NOTA_ENTRADA_OCORRENCIA = "
             "1");
        exec("UPDATE VELDO_MAT.NOTA_ENTRADA SET SITUACAO = 'O' WHERE SEQUENCIAL_NOTA_ENTRADA = 1001");
        console->MainTable.refreshRecord();
        load();
        choose({6});
        script->expectConfirm(kResolveQuestion, true);
        click();
        const bool partial = ordered > 48;
        EXPECT_EQ(item(kFirstItem, "aceita_entrega_parcial"), partial ? "1" : "0");
        EXPECT_EQ(historyLines("Marcado para \"Aceitar Entrega Parcial\""), partial ? 1 : 0);
        EXPECT_EQ(item(kFirstItem, "situacao"), "A");
        EXPECT_EQ(occurrenceSituation(), "R");
    }
}

// A type that needs an approver: that item waits with no action, the others still get theirs,
// the order's history is not generated and the invoice keeps its situation.
TEST_F(WorkflowTest, AnItemNeedingApprovalWaitsAndTheOccurrenceAwaitsApproval) {
    items({"NO", "NO", "NO"});
    load();
    // Type 8 needs an approver and stands first, so the two calls expected below also show that a
    // waiting item does not stop those after it.
    choose({8, 1, 1});
    script->expectConfirm(kResolveQuestion, true);
    ProcedureTrace trace(connection);
    click();
    EXPECT_EQ(trace.calls().join("\n").toStdString(),
              QStringList({"EXCLUIR_ITEM_FALTANTE_OC(2026.0, 101.0, 1.0, 1001.0)",
                           "EXCLUIR_ITEM_FALTANTE_OC(2026.0, 101.0, 1.0, 1001.0)"})
                  .join("\n")
                  .toStdString());
    EXPECT_EQ(item(kFirstItem, "situacao"), "N");
    EXPECT_EQ(item(kFirstItem, "usuario_aprovacao"), "");
    // The choice is stored with the waiting item although it has no approval yet.
    EXPECT_EQ(item(kFirstItem, "id_ocorrencias_compras"), "8");
    EXPECT_EQ(item(kFirstItem + 1, "situacao"), "A");
    EXPECT_EQ(occurrenceSituation(), "A");
    EXPECT_EQ(invoiceSituation(), "O");
    // An occurrence awaiting approval already counts as one to undo, not one to resolve again.
    EXPECT_EQ(form->btnFechar->text(), "&Desfazer Resolução");
}

// The invoice's situation is checked before the question, so the click brings only the warning.
// Each refusal leaves the occurrence resolved, which is why it is set up once, ahead of the loop.
TEST_F(WorkflowTest, UndoIsRefusedForAClosedCancelledOrDeniedInvoice) {
    occurrence("R", {"A"});
    for (const char* situation : {"F", "C", "R"}) {
        SCOPED_TRACE(situation);
        exec(QStringLiteral(
                 "UPDATE VELDO_MAT.NOTA_ENTRADA SET SITUACAO = '%1' WHERE SEQUENCIAL_NOTA_ENTRADA = 1001")
                 .arg(situation));
        console->MainTable.refreshRecord();
        load();
        ASSERT_EQ(form->btnFechar->text(), "&Desfazer Resolução");
        const QStringList before = dump();
        script->expectWarning(
            "Somente é permitido desfazer a resolução das Ocorrências se a situação da Nota for \"Aberta\"!");
        click();
        EXPECT_EQ(dump(), before);
    }
}

// An occurrence awaiting approval is asked about by its order; No leaves everything as it is.
TEST_F(WorkflowTest, UndoOfAnOccurrenceAwaitingApprovalNamesTheOrder) {
    occurrence("A", {"N", "A"});
    load();
    const QStringList before = dump();
    // The question for this state names year and number of the order, unlike the one asked for a
    // resolved occurrence.
    script->expectConfirm("Deseja desfazer a resolução das Ocorrências da Ordem de Compra 2026/101 ?", false);
    click();
    EXPECT_EQ(dump(), before);

    script->expectConfirm("Deseja desfazer a resolução das Ocorrências da Ordem de Compra 2026/101 ?", true);
    click();
    EXPECT_EQ(occurrenceSituation(), "P");
    // The item that waited and the one already approved both go back to pending.
    EXPECT_EQ(item(9001, "situacao"), "P");
    EXPECT_EQ(item(9002, "situacao"), "P");
    EXPECT_EQ(invoiceSituation(), "O");
    EXPECT_EQ(form->btnFechar->text(), "&Resolver");
}

// The row vanishes after the form has loaded it and a type was chosen for it. The run passes over
// it, resolves with the item that is left, and the reload then shows that one item.
TEST_F(WorkflowTest, AnItemGoneFromTheDatabaseIsSkippedWithoutAMessage) {
    items({"NO", "NO"});
    load();
    choose({7, 7});
    exec(QStringLiteral("DELETE FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM WHERE ID_NOTA_ENTRADA_OCORR_ITEM = %1")
             .arg(kFirstItem + 1));
    script->expectConfirm(kResolveQuestion, true);
    click();
    EXPECT_EQ(item(kFirstItem, "situacao"), "A");
    EXPECT_EQ(occurrenceSituation(), "R");
    EXPECT_EQ(form->memItensOcorencias.recordCount(), 1);
}

// A transaction open before the click is the run's: committed with it, or rolled back with it.
TEST_F(WorkflowTest, ATransactionAlreadyOpenEndsWithTheRun) {
    items({"NO"});
    load();
    choose({5});
    // Order 102 has no part in this occurrence. Its remark serves as a witness of whether the
    // caller's own write was kept or lost with the run.
    const QString before =
        value("SELECT observacao FROM veldo_mat.ordem_compra WHERE numero_ordem_compra = 102");
    connection.startTransaction();
    exec("UPDATE VELDO_MAT.ORDEM_COMPRA SET OBSERVACAO = 'antes do clique' WHERE NUMERO_ORDEM_COMPRA = 102");
    // The forecast is cleared inside the open transaction, so the rollback brings it back as well.
    // That lets the second click below succeed without setting it again.
    exec("UPDATE VELDO_MAT.ORDEM_COMPRA SET PREVISAO_ENTREGA = NULL WHERE NUMERO_ORDEM_COMPRA = 101");
    console->MainTable.refreshRecord();
    script->expectConfirm(kResolveQuestion, true);
    script->expectError(kMissingForecast);
    click();
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(value("SELECT observacao FROM veldo_mat.ordem_compra WHERE numero_ordem_compra = 102"), before);

    // Same outer write, now with a run that succeeds: its commit must carry the earlier update
    // along.
    connection.startTransaction();
    exec("UPDATE VELDO_MAT.ORDEM_COMPRA SET OBSERVACAO = 'antes do clique' WHERE NUMERO_ORDEM_COMPRA = 102");
    script->expectConfirm(kResolveQuestion, true);
    click();
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(value("SELECT observacao FROM veldo_mat.ordem_compra WHERE numero_ordem_compra = 102"),
              "antes do clique");
    EXPECT_EQ(occurrenceSituation(), "R");
}

// Someone else resolved the occurrence after the form loaded it: nothing is applied a second
// time, the user is told, and the form shows what is stored.
TEST_F(WorkflowTest, AnOccurrenceResolvedMeanwhileIsNotResolvedAgain) {
    items({"NO", "NO"});
    load();
    choose({3, 7});
    dataset::Connection other;
    db.connect(other);
    {
        // The query ends with this block, so the second connection has no statement open when the
        // click starts its own work.
        dataset::Query resolve(other);
        resolve.setSql("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM SET SITUACAO = 'A' WHERE "
                       "ID_NOTA_ENTRADA_OCORRENCIA = 1");
        resolve.execSQL();
        resolve.setSql("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORRENCIA SET SITUACAO = 'R' WHERE "
                       "ID_NOTA_ENTRADA_OCORRENCIA = 1");
        resolve.execSQL();
    }
    // Taken after the other connection's writes, so an equal dump later means that the click added
    // nothing to them.
    const QStringList before = dump();
    script->expectConfirm(kResolveQuestion, true);
    script->expectWarning("A ocorrência foi alterada por outro usuário. Os dados serão recarregados.");
    ProcedureTrace trace(connection);
    click();
    EXPECT_TRUE(trace.calls().isEmpty()) << trace.calls().join("\n").toStdString();
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(console->MainTable.fieldByName("SITUACAO").asString(), "R");
    EXPECT_EQ(form->btnFechar->text(), "&Desfazer Resolução");
}

// Every lookup is planned with the keys it is run with, and an empty list means that no table is
// read from end to end. A change to one of these statements or to the indexes behind them shows up
// here.
TEST_F(WorkflowTest, TheWorkflowsStatementsReadByIndex) {
    const std::vector<std::pair<QString, QVariant>> invoice{{"sequencial_nota_Entrada", 1001.0}};
    EXPECT_EQ(erp::test::fullScans(connection, notaAnalisadaSql(), invoice), QStringList());
    EXPECT_EQ(erp::test::fullScans(connection, notaAguardandoAnaliseSql(), invoice), QStringList());
    EXPECT_EQ(erp::test::fullScans(connection, entregaParcialSql(),
                                   {{"ano_ordem_compra", 2026.0}, {"numero_ordem_compra", 101.0}}),
              QStringList());
    EXPECT_EQ(
        erp::test::fullScans(connection, situacaoOcorrenciaSql(), {{"id_nota_entrada_ocorrencia", 1.0}}),
        QStringList());
}

// The reload after the commit fails: the error is shown, the resolution stays stored, and the
// form stays in undo mode, so that the next click cannot resolve a second time.
TEST_F(WorkflowTest, AFailureAfterTheCommitLeavesTheFormInUndoMode) {
    items({"NO"});
    load();
    choose({3});
    // Once the resolution is committed, every read of the invoice's items is interrupted, so that
    // the reload fails after the occurrence items were read again.
    sqlite3* raw = dynamic_cast<sqlite::SqliteEngine&>(connection.engine()).handle();
    // Shared by the two hooks below: the write hook sets the flag and the progress handler reads
    // it. It lives on the stack, so both hooks must be gone before the test ends.
    struct Reads {
        sqlite3* db;
        bool refused = false;
    } reads{raw};
    // With a step of 1 the handler is asked about as often as SQLite allows. A nonzero result
    // interrupts the running statement, which then fails with an error; zero lets it go on.
    sqlite3_progress_handler(
        raw, 1,
        [](void* context) {
            auto* state = static_cast<Reads*>(context);
            if (!state->refused)
                return 0;
            // The handler is not told which statement it was called for, so it walks through the
            // connection's prepared statements and looks for a busy one, that is one started and
            // not yet finished or reset.
            for (sqlite3_stmt* stmt = sqlite3_next_stmt(state->db, nullptr); stmt;
                 stmt = sqlite3_next_stmt(state->db, stmt)) {
                const QByteArray sql = QByteArray(sqlite3_sql(stmt)).toUpper();
                if (sqlite3_stmt_busy(stmt) && sql.trimmed().startsWith("SELECT") &&
                    sql.contains("ITEM_ENTRADA"))
                    return 1;
            }
            return 0;
        },
        &reads);
    connection.beforeWrite = [&](const QString& statement) {
        if (statement == QLatin1String("COMMIT"))
            reads.refused = true; // from the commit's end on: a COMMIT reads nothing
    };
    script->expectConfirm(kResolveQuestion, true);
    // No text is given because the message comes from the interrupted read; what matters is that
    // an error is shown.
    script->expectError();
    click();
    // Both hooks are removed before the checks, which read the database themselves, and before the
    // undo, which needs to read the items normally.
    connection.beforeWrite = nullptr;
    sqlite3_progress_handler(raw, 0, nullptr, nullptr);
    EXPECT_EQ(occurrenceSituation(), "R");
    EXPECT_EQ(item(kFirstItem, "situacao"), "A");
    EXPECT_EQ(form->btnFechar->text(), "&Desfazer Resolução");
    EXPECT_FALSE(connection.inTransaction());

    // The next click is the undo.
    script->expectConfirm(kResolvedUndoQuestion, true);
    click();
    EXPECT_EQ(occurrenceSituation(), "P");
    EXPECT_EQ(form->btnFechar->text(), "&Resolver");
}

// Another window resolves one occurrence through the same unit the form's button uses, with no
// details form at all: the console's row, the stored items set up as the form sets them up, and
// choices of its own. A snapshot older than what is stored is refused before any write.
TEST_F(WorkflowTest, OneOccurrenceResolvesWithoutTheDetailsForm) {
    using dataset::FieldType;
    items({"NO", "NF"});
    dataset::Query stored(connection);
    configureStoredItems(stored);
    stored.paramByName("ID_NOTA_ENTRADA_OCORRENCIA").setAsFloat(kOccurrence);
    stored.open();
    // The caller brings its own table of choices, with the key, the kind and the fields that
    // describe the chosen type.
    dataset::MemTable choices({{"ID_NOTA_ENTRADA_OCORR_ITEM", FieldType::Double},
                               {"TIPO_DIVERGENCIA", FieldType::String, 2},
                               {"ID_OCORRENCIAS_COMPRAS", FieldType::Double},
                               {"JUSTIFICATIVA", FieldType::String, 500},
                               {"DESCRICAO_OCORRENCIA_COMPRAS", FieldType::String, 100},
                               {"NECESSITA_JUSTIFICATIVA", FieldType::Double},
                               {"NECESSITA_APROVACAO", FieldType::Double},
                               {"OPERACAO", FieldType::String, 50}});
    choices.open();
    for (const auto& [key, kind, type] :
         {std::tuple{kFirstItem, "NO", 3}, std::tuple{kFirstItem + 1, "NF", 15}}) {
        choices.append();
        choices.fieldByName("ID_NOTA_ENTRADA_OCORR_ITEM").setValue(double(key));
        choices.fieldByName("TIPO_DIVERGENCIA").setValue(QString::fromLatin1(kind));
        // Called while the row is still being appended. It brings the type into the row, which the
        // test never sets by hand, yet type 3 is found stored with the first item further down.
        ASSERT_TRUE(chooseOccurrenceType(connection, choices, type));
        choices.fieldByName("JUSTIFICATIVA").setValue("Conferido com o fornecedor.");
        choices.post();
    }

    OccurrenceWorkflow workflow(console->MainTable, stored, choices);
    // Kept from before the resolution on purpose: it is valid for the resolve and outdated for the
    // undo.
    const OccurrenceSnapshot before = workflow.loaded();
    workflow.resolve(before);
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(occurrenceSituation(), "R");
    EXPECT_EQ(invoiceSituation(), "L");
    EXPECT_EQ(item(kFirstItem, "id_ocorrencias_compras"), "3");
    EXPECT_EQ(item(kFirstItem + 1, "situacao"), "A");
    EXPECT_EQ(console->MainTable.fieldByName("SITUACAO").asString(), "R"); // the row reads as stored

    const QStringList resolved = dump();
    // The occurrence went from pending to resolved since the snapshot, so the undo throws and must
    // close its transaction on the way out.
    EXPECT_THROW(workflow.undo(before), StaleOccurrence);
    EXPECT_FALSE(connection.inTransaction());
    workflow.discardUnstored();
    EXPECT_EQ(dump(), resolved);
}

// Resolving the same items again and again, each time with another type: every undo puts the
// markers back as they were before its resolution, so only the latest type's marker is ever set.
TEST_F(WorkflowTest, UndoPutsBackTheMarkersItsResolutionSet) {
    // The order matters: position m belongs to type 11 + m. Type 13, for example, gives 13 - 11 =
    // 2, the complement marker, and the other three must read "0".
    const char* const markers[] = {"necessita_devolucao_integral", "necessita_ajustes",
                                   "necessita_complemento", "necessita_devolucao_parcial"};
    items({"NF", "NO"});
    // Type 11 comes back at the end, to show that a marker once set and undone can be set again.
    for (int type : {11, 12, 13, 14, 11}) {
        SCOPED_TRACE(type);
        load();
        choose({type, 6}); // the NO item accepts the partial delivery
        script->expectConfirm(kResolveQuestion, true);
        click();
        // An assertion that stops the test, because the next question in the script would not fit
        // a form that is still in resolve mode.
        ASSERT_EQ(occurrenceSituation(), "R");
        for (int m = 0; m < 4; ++m)
            EXPECT_EQ(item(kFirstItem, markers[m]), m == type - 11 ? "1" : "0") << markers[m];
        EXPECT_EQ(item(kFirstItem + 1, "aceita_entrega_parcial"), "1");

        script->expectConfirm(kResolvedUndoQuestion, true);
        click();
        ASSERT_EQ(occurrenceSituation(), "P");
        for (const char* marker : markers)
            EXPECT_EQ(item(kFirstItem, marker), "0") << marker;
        EXPECT_EQ(item(kFirstItem + 1, "aceita_entrega_parcial"), "0");
    }
}

// Another open occurrence of the same invoice and order: the payment terms that this one's
// resolution changes are recorded under it, with or without approval, and its undo gives the
// order its installments back.
TEST_F(WorkflowTest, PaymentTermsStayWithTheOccurrenceResolvedBesideAnotherOpenOne) {
    exec("INSERT INTO VELDO_MAT.NOTA_ENTRADA_OCORRENCIA (ID_NOTA_ENTRADA_OCORRENCIA, SEQUENCIAL_NOTA_ENTRADA,"
         " ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, SITUACAO) VALUES (99, 1001, 2026, 101, 'P')");
    // The count comes back as text, so it is compared with "0" and not with a number.
    const QString installments = "SELECT count(*) FROM veldo_mat.ordem_compra_parcela WHERE ano_ordem_compra "
                                 "= 2026 AND numero_ordem_compra = 101";
    const QString recordedUnder =
        "SELECT count(*) FROM veldo_mat.oc_resolucao_alteracao WHERE id_nota_entrada_ocorrencia = %1";
    const struct {
        const char* name;
        int other; // the second item's type
        const char* situation;
        const char* undoQuestion;
    } cases[] = {
        {"without approval", 7, "R",
         "Ocorrências Aprovadas! Deseja remover a aprovação e desfazer os ajustes?"},
        {"with approval", 8, "A",
         "Deseja desfazer a resolução das Ocorrências da Ordem de Compra 2026/101 ?"},
    };
    items({"NO", "NO"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each round without installments. Those counted after the resolution are then its
        // own, and a count of zero after the undo is exactly the earlier state.
        exec("DELETE FROM VELDO_MAT.ORDEM_COMPRA_PARCELA WHERE ANO_ORDEM_COMPRA = 2026 AND "
             "NUMERO_ORDEM_COMPRA = 101");
        load();
        choose({5, c.other});
        script->expectConfirm(kResolveQuestion, true);
        click();
        ASSERT_EQ(occurrenceSituation(), c.situation);
        EXPECT_NE(value(installments), "0");
        EXPECT_NE(value(recordedUnder.arg(1)), "0");
        // The other open occurrence, 99, shares invoice and order with this one, so a record found
        // by those two alone could land under the wrong occurrence.
        EXPECT_EQ(value(recordedUnder.arg(99)), "0");

        script->expectConfirm(c.undoQuestion, true);
        click();
        EXPECT_EQ(occurrenceSituation(), "P");
        EXPECT_EQ(value(installments), "0");
    }
}

// An occurrence resolved before its order changes were recorded cannot be undone here: the
// undo says so, names the order, and changes nothing.
TEST_F(WorkflowTest, AnUndoOfOrderChangesNeverRecordedIsRefused) {
    // The resolved state is written straight into the tables, with type 3, which corrects the
    // order's quantity. As no resolution ran, there is no record of an order change to reverse.
    occurrence("R", {"A"});
    exec("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM SET ID_OCORRENCIAS_COMPRAS = 3 WHERE "
         "ID_NOTA_ENTRADA_OCORRENCIA = 1");
    load();
    ASSERT_EQ(form->btnFechar->text(), "&Desfazer Resolução");
    const QStringList before = dump();
    // The refusal comes only after the user has said Yes, so it has to roll back whatever the undo
    // had begun.
    script->expectConfirm(kResolvedUndoQuestion, true);
    script->expectError(
        "ORA-20006: As alterações que a resolução da ocorrência 1 fez na Ordem de Compra 2026/101 "
        "não foram registradas e não podem ser desfeitas automaticamente; desfaça-as manualmente "
        "na Ordem de Compra 2026/101. A resolução não foi desfeita.");
    click();
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(form->btnFechar->text(), "&Desfazer Resolução");
}
