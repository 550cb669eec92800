// The undo of exactly what an occurrence changed on a purchase order, and the record of
// each resolution's changes that it reverses by.

#include "tests/erpdb_units/OrderProceduresFixture.h"

#include <sstream>

using namespace erp::erpdb::testing;

// Six calls resolve occurrence 7, changing items, quantity, unit value and payment terms, and a
// single undo has to bring the whole snapshot of the order back, not just the last step.
TEST_F(OrderProcedures, ResolveThenUndoRestoresTheOrderExactly) {
    const auto before = orderState(db);
    const std::string resolve[] = {
        call("GERA_HISTORICO_ALTERACOES_OC", "7"),
        call("EXCLUIR_ITEM_FALTANTE_OC", "2024, 15, 7, 100"),
        call("INCLUIR_ITEM_NAO_SOLICITADO_OC", "2024, 15, 7, 100"),
        call("CORRIGIR_ITEM_OC", "2024, 15, 'QUANTIDADE', 7"),
        call("CORRIGIR_ITEM_OC", "2024, 15, 'VALOR', 7"),
        // Handed the invoice only, it works for occurrence 7, whose resolution is under way,
        // not for 9, the invoice's other open occurrence of the order.
        call("ALTERAR_PRAZO_PAGAMENTO_OC", "2024, 15, 100, '2024-03-10 00:00:00'"),
    };
    // The calls share one transaction because the payment-term call carries no occurrence number.
    // Run in a transaction of its own, it would have nothing beside it that points to occurrence
    // 7.
    db.exec("BEGIN");
    for (const std::string& sql : resolve)
        db.exec(sql);
    db.exec("COMMIT");
    // If the calls had left the order as it was, the comparison after the undo would hold even for
    // an undo that does nothing, so the test stops here.
    ASSERT_NE(orderState(db), before);

    db.exec(call("DESFAZER_ALTERACOES_OC", "7"));
    EXPECT_EQ(orderState(db), before);
    // A completed undo uses up its records. With both tables empty, the repeated call further down
    // has nothing to reverse by.
    for (const char* log : {"OC_RESOLUCAO_OCORRENCIA", "OC_RESOLUCAO_ALTERACAO"})
        EXPECT_EQ(db.scalar(std::string("SELECT COUNT(*) FROM VELDO_MAT.") + log), "0") << log;
    EXPECT_EQ(db.scalar("SELECT SEQUENCIAL_NOTA_ENTRADA, ID_NOTA_ENTRADA_OCORRENCIA, DESCRICAO"
                        " FROM VELDO_MAT.NOTA_ENTRADA_OCORR_LOG"),
              "100|7|Desfeitas as alterações da Ordem de Compra 2024/15.");

    // Nothing left to undo is no error and writes nothing.
    EXPECT_EQ(db.error(call("DESFAZER_ALTERACOES_OC", "7")), "");
    // The count is still the one row written by the first undo, so a repeated call adds no second
    // entry to the invoice's log.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VELDO_MAT.NOTA_ENTRADA_OCORR_LOG"), "1");
    EXPECT_EQ(orderState(db), before);
}

// Two occurrences change the same order and are undone oldest first. Each undo may take back its
// own part only, so the order returns to the starting snapshot after the second one.
TEST_F(OrderProcedures, UndoOfAnOlderOccurrenceKeepsTheLaterOnesChanges) {
    const auto before = orderState(db);
    // The order starts at 251.25. Occurrence 7 drops item 2, worth 5 x 20 = 100, and occurrence 9
    // then raises item 1 from 10 to 12 pieces, worth 20 more.
    db.exec(call("EXCLUIR_ITEM_FALTANTE_OC", "2024, 15, 7, 100"));
    db.exec(call("CORRIGIR_ITEM_OC", "2024, 15, 'QUANTIDADE', 9"));
    // Occurrence 9's quantity stays, and so does its share of the order's total.
    EXPECT_EQ(db.error(call("DESFAZER_ALTERACOES_OC", "7")), "");
    EXPECT_EQ(items(), "10|12|10|120;11|5|20|100;12|5|10.25|51.25;");
    // Undoing occurrence 7 adds the 100 of item 2 back but keeps the 20 of occurrence 9: 251.25 +
    // 20 = 271.25. Writing back the total stored before occurrence 7 would give 251.25 and lose
    // the later correction.
    EXPECT_EQ(orderTotal(), "271.25");
    // The parcels follow the new total. Half of 271.25 is 135.625, so the first parcel takes the
    // odd cent and the two still add up to 271.25. The due dates lie 30 and 60 days after
    // 2024-03-10.
    EXPECT_EQ(parcels(), "1|30|2024-04-09 00:00:00|135.63;2|60|2024-05-09 00:00:00|135.62;");
    db.exec(call("DESFAZER_ALTERACOES_OC", "9"));
    EXPECT_EQ(orderState(db), before);
}

TEST_F(OrderProcedures, UndoLeavesEditsMadeSinceToOtherValues) {
    // The correction takes item 1 from 10 to 12 pieces and the order's total from 251.25 to
    // 271.25.
    db.exec(call("CORRIGIR_ITEM_OC", "2024, 15, 'QUANTIDADE', 7"));
    // Afterwards the buyer raises another item and writes an observation; the ERP keeps the
    // order's total in step.
    db.exec("UPDATE VELDO_MAT.ITEM_COMPRA SET QUANTIDADE = 7, VALOR_TOTAL = 140 WHERE ID_ITEM_COMPRA = 2;"
            "UPDATE VELDO_MAT.ORDEM_COMPRA SET OBSERVACAO = 'Entrega no depósito 2',"
            "       VALOR_TOTAL = VALOR_TOTAL + 40 WHERE NUMERO_ORDEM_COMPRA = 15");
    EXPECT_EQ(db.error(call("DESFAZER_ALTERACOES_OC", "7")), "");
    EXPECT_EQ(items(), "10|10|10|100;11|7|20|140;12|5|10.25|51.25;");
    // The total is reversed by its difference, not by its old value: 271.25 + 40 from the buyer's
    // edit - 20 from the undo = 291.25, which is again the sum of the items, 100 + 140 + 51.25.
    EXPECT_EQ(orderTotal(), "291.25");
    EXPECT_EQ(db.scalar("SELECT OBSERVACAO FROM VELDO_MAT.ORDEM_COMPRA WHERE NUMERO_ORDEM_COMPRA = 15"),
              "Entrega no depósito 2");
}

// Each case edits the very thing the undo would have to write: a corrected quantity, an included
// item that the undo would remove, and a removed item whose row exists again. The whole message is
// compared, since it tells the user which item and column to look at.
TEST_F(OrderProcedures, UndoRefusesToOverwriteAValueChangedSince) {
    const struct {
        const char* change;
        const char* edit;
        const char* message;
    } cases[] = {
        {"CORRIGIR_ITEM_OC(2024, 15, 'QUANTIDADE', 7)",
         "UPDATE VELDO_MAT.ITEM_COMPRA SET QUANTIDADE = 11 WHERE ID_ITEM_COMPRA = 1",
         "ORA-20005: Não é possível desfazer as alterações da ocorrência 7 na Ordem de Compra 2024/15: o "
         "item 1 "
         "(material 10 - PARAFUSO) mudou em QUANTIDADE depois delas; confira a ordem antes de desfazer."},
        {"INCLUIR_ITEM_NAO_SOLICITADO_OC(2024, 15, 7, 100)",
         "UPDATE VELDO_MAT.ITEM_COMPRA SET VALOR_UNITARIO = 8 WHERE CODIGO_MATERIAL = 13",
         "ORA-20005: Não é possível desfazer as alterações da ocorrência 7 na Ordem de Compra 2024/15: o "
         "item 5 "
         "(material 13 - REBITE) mudou em VALOR_UNITARIO depois delas; confira a ordem antes de desfazer."},
        {"EXCLUIR_ITEM_FALTANTE_OC(2024, 15, 7, 100)",
         "INSERT INTO VELDO_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, "
         "CODIGO_MATERIAL, QUANTIDADE) VALUES (2, 2024, 15, 11, 1)",
         "ORA-20005: Não é possível desfazer as alterações da ocorrência 7 na Ordem de Compra 2024/15: o "
         "item 2 "
         "(material 11 - PORCA) foi incluído de novo depois delas; confira a ordem antes de desfazer."},
    };
    // Every case runs in a transaction that is rolled back at the end, so the next one starts from
    // the fixture's order. The refused undo must therefore leave that transaction open.
    for (const auto& c : cases) {
        db.exec("BEGIN");
        db.exec(std::string("SELECT ") + kPackage + c.change);
        db.exec(c.edit);
        // Taken after the manual edit, so the later comparison proves that the refusal keeps the
        // edit and reverses no part of the change.
        const auto state = orderState(db);
        EXPECT_EQ(db.error(call("DESFAZER_ALTERACOES_OC", "7")), c.message) << c.change;
        EXPECT_EQ(orderState(db), state) << c.change;
        // The records must outlive a refusal; without them the undo could not be tried again once
        // the order has been put right.
        EXPECT_NE(db.scalar("SELECT COUNT(*) FROM VELDO_MAT.OC_RESOLUCAO_ALTERACAO"), "0") << c.change;
        db.exec("ROLLBACK");
    }
}

// The review of occurrence 9 comes after the correction made for 7, yet it must neither count as a
// later change that blocks the undo nor leave a trace in the order's snapshot.
TEST_F(OrderProcedures, AReviewIsNoChangeOfTheOrder) {
    const auto before = orderState(db);
    db.exec(call("CORRIGIR_ITEM_OC", "2024, 15, 'QUANTIDADE', 7"));
    db.exec(call("GERA_HISTORICO_ALTERACOES_OC", "9"));
    EXPECT_EQ(db.error(call("DESFAZER_ALTERACOES_OC", "7")), "");
    EXPECT_EQ(orderState(db), before);
}

// The settlement date is checked at the time of the undo, so an order that was open when it was
// changed is still refused once DATA_BAIXA is filled.
TEST_F(OrderProcedures, UndoRefusesAnOrderSettledSinceTheChanges) {
    db.exec(call("EXCLUIR_ITEM_FALTANTE_OC", "2024, 15, 7, 100"));
    db.exec("UPDATE VELDO_MAT.ORDEM_COMPRA SET DATA_BAIXA = '2024-04-02 00:00:00' WHERE NUMERO_ORDEM_COMPRA "
            "= 15");
    EXPECT_EQ(
        db.error(call("DESFAZER_ALTERACOES_OC", "7")),
        "ORA-20003: Ordem de compra 2024/15 baixada em 02/04/2024; as alterações não podem ser desfeitas.");
}

TEST(OrderProceduresOnDemoData, ResolvingAndUndoingEveryOccurrenceRestoresTheOrders) {
    UnitsDatabase db(erp::erpdb::CreateOptions::Content::Demo);
    // quote() returns the delivery date as an SQL literal, or the bare word NULL when there is
    // none, so the field can be pasted into the call below as it stands.
    const auto occurrences = db.rows(
        "SELECT o.ID_NOTA_ENTRADA_OCORRENCIA, o.SEQUENCIAL_NOTA_ENTRADA, o.ANO_ORDEM_COMPRA, "
        "o.NUMERO_ORDEM_COMPRA,"
        "       quote(oc.PREVISAO_ENTREGA)"
        "  FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA o"
        "  JOIN VELDO_MAT.ORDEM_COMPRA oc"
        "    ON oc.ANO_ORDEM_COMPRA = o.ANO_ORDEM_COMPRA AND oc.NUMERO_ORDEM_COMPRA = o.NUMERO_ORDEM_COMPRA");
    ASSERT_FALSE(occurrences.empty());
    int changed = 0;
    for (const std::string& row : occurrences) {
        // The fields follow the SELECT: 0 is the occurrence, 1 the invoice, 2 and 3 the order's
        // year and number, 4 the quoted date. Adding a column in between shifts these indexes.
        std::vector<std::string> key;
        std::stringstream fields(row);
        for (std::string part; std::getline(fields, part, '|');)
            key.push_back(part);
        const std::string& id = key[0];
        const std::string order = key[2] + ", " + key[3];
        const auto before = orderState(db);
        // Some calls may refuse (a settled order, an invoice without terms); the undo must
        // still give back exactly what was there.
        db.exec("BEGIN");
        // error() is used here to run the call without failing the test on a refusal; the returned
        // message is dropped on purpose.
        db.error(call("GERA_HISTORICO_ALTERACOES_OC", id));
        db.error(call("EXCLUIR_ITEM_FALTANTE_OC", order + ", " + id + ", " + key[1]));
        db.error(call("INCLUIR_ITEM_NAO_SOLICITADO_OC", order + ", " + id + ", " + key[1]));
        db.error(call("CORRIGIR_ITEM_OC", order + ", 'QUANTIDADE', " + id));
        db.error(call("CORRIGIR_ITEM_OC", order + ", 'VALOR', " + id));
        db.error(call("ALTERAR_PRAZO_PAGAMENTO_OC", order + ", " + key[1] + ", " + key[4]));
        db.exec("COMMIT");
        // Counts the occurrences whose calls really changed something, for the check after the
        // loop.
        changed += orderState(db) != before;
        EXPECT_EQ(db.error(call("DESFAZER_ALTERACOES_OC", id)), "") << "occurrence " << id;
        // This also protects the following rounds: each occurrence starts from the order as the
        // previous undo left it.
        EXPECT_EQ(orderState(db), before) << "occurrence " << id;
    }
    // If every call had refused, each undo would trivially match its snapshot; at least one real
    // change is needed for the loop to prove anything.
    EXPECT_GT(changed, 0);
}

namespace {

// Occurrences 7 and 9 are both open on invoice 100 and order 2024/15; 8 is of the settled
// order 2024/16. Their items' stored types and situations say what a resolution applied.
const char* const kOccurrenceItems = R"sql(
    INSERT INTO VELDO_MAT.OCORRENCIAS_COMPRAS (ID_OCORRENCIAS_COMPRAS, DESCRICAO, TIPO_DIVERGENCIA, OPERACAO) VALUES
        (1, 'Excluir', 'NO', 'EXCLUIR ITEM'), (3, 'Quantidade', 'NO', 'CORRIGIR QUANTIDADE'),
        (5, 'Prazo', 'NO', 'ALTERAR PRAZO PAGAMENTO'), (7, 'Aceitar', 'NO', NULL), (11, 'Recusar', 'NF', 'RECUSAR NOTA');
    INSERT INTO VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM, ID_NOTA_ENTRADA_OCORRENCIA,
        TIPO_DIVERGENCIA, SITUACAO) VALUES (71, 7, 'NO', 'P'), (72, 7, 'NO', 'P'), (91, 9, 'NO', 'P'), (81, 8, 'NO', 'P');
)sql";

// The resolve stores an item right after applying its action (or leaving it for approval).
std::string storeItem(int item, int type, const char* situation = "A") {
    // Type numbers refer to the rows inserted above, for example 3 for a quantity correction and 5
    // for payment terms. The item number decides the occurrence: 71 and 72 belong to 7, 91 to 9
    // and 81 to 8.
    return "UPDATE VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM SET ID_OCORRENCIAS_COMPRAS = " + std::to_string(type) +
           ", SITUACAO = '" + situation + "' WHERE ID_NOTA_ENTRADA_OCORR_ITEM = " + std::to_string(item);
}

const std::string kPaymentTerms = call("ALTERAR_PRAZO_PAGAMENTO_OC", "2024, 15, 100, '2024-03-10 00:00:00'");

} // namespace

// The payment-term procedure is not told the occurrence; whatever the run looks like, the
// change is recorded under the occurrence that the transaction resolves, and only that
// occurrence's undo reverses it.
TEST(ResolutionRecordsTable, PaymentTermsAreRecordedUnderTheOccurrenceBeingResolved) {
    // A case is one order of steps within a transaction. The occurrence may be named before the
    // payment-term call, or only by the item stored after it, as in the last case, where the
    // change must end up under 9 and not under 7.
    struct Case {
        const char* name;
        std::string resolved;
        std::string other;
        std::vector<std::string> run; // one transaction, as the resolve makes it
    };
    const std::vector<Case> cases = {
        {"no approval: the review names it first",
         "7",
         "9",
         {call("GERA_HISTORICO_ALTERACOES_OC", "7"), kPaymentTerms, storeItem(71, 5)}},
        {"approval: the payment-term item comes first",
         "7",
         "9",
         {kPaymentTerms, storeItem(71, 5), storeItem(72, 7, "N"),
          "UPDATE VELDO_MAT.NOTA_ENTRADA_OCORRENCIA SET SITUACAO = 'A' WHERE ID_NOTA_ENTRADA_OCORRENCIA = "
          "7"}},
        {"approval: after another item of the occurrence",
         "7",
         "9",
         {storeItem(72, 7, "N"), kPaymentTerms, storeItem(71, 5)}},
        {"approval: after a quantity correction of the occurrence",
         "7",
         "9",
         {call("CORRIGIR_ITEM_OC", "2024, 15, 'QUANTIDADE', 7"), storeItem(72, 3), kPaymentTerms,
          storeItem(71, 5)}},
        {"approval: the resolved one is the other's guess", "9", "7", {kPaymentTerms, storeItem(91, 5)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new database for each case, because records or history left by one run would show up
        // in the queries of the next.
        UnitsDatabase db;
        db.exec(kFixture);
        db.exec(kOccurrenceItems);
        const auto before = orderState(db);
        db.exec("BEGIN");
        for (const std::string& sql : c.run)
            db.exec(sql);
        db.exec("COMMIT");
        ASSERT_NE(orderState(db), before);
        EXPECT_EQ(db.scalar("SELECT group_concat(DISTINCT ID_NOTA_ENTRADA_OCORRENCIA)"
                            "  FROM VELDO_MAT.OC_RESOLUCAO_ALTERACAO"),
                  c.resolved);
        // There is no DISTINCT here, so this also demands a single row: a second one for the same
        // occurrence would read "7,7".
        EXPECT_EQ(
            db.scalar(
                "SELECT group_concat(ID_NOTA_ENTRADA_OCORRENCIA) FROM VELDO_MAT.OC_RESOLUCAO_OCORRENCIA"),
            c.resolved);
        // The history row has to name the occurrence twice, in its column and in its text. For
        // occurrence 7 the expected "7|1" means that the description ends in "(ocorrência 7).".
        EXPECT_EQ(db.scalar("SELECT ID_NOTA_ENTRADA_OCORRENCIA, DESCRICAO LIKE '%(ocorrência ' || "
                            "ID_NOTA_ENTRADA_OCORRENCIA || ').'"
                            "  FROM VELDO_MAT.ORDEM_COMPRA_HISTORICO WHERE DESCRICAO LIKE 'Prazo de "
                            "pagamento da Ordem%'"),
                  c.resolved + "|1");
        // Sequences stay in the order the changes were made.
        EXPECT_EQ(
            db.scalar(
                "SELECT COUNT(DISTINCT SEQUENCIA) = MAX(SEQUENCIA) FROM VELDO_MAT.OC_RESOLUCAO_ALTERACAO"),
            "1");

        const auto resolved = orderState(db);
        // Undoing the other open occurrence succeeds but must change nothing, which shows that the
        // payment terms were not recorded under it as well.
        EXPECT_EQ(db.error(call("DESFAZER_ALTERACOES_OC", c.other)), "");
        EXPECT_EQ(orderState(db), resolved);
        EXPECT_EQ(db.error(call("DESFAZER_ALTERACOES_OC", c.resolved)), "");
        EXPECT_EQ(orderState(db), before);
    }
}

// What an undo does follows from what the occurrence's resolution applied and recorded.
TEST(ResolutionRecordsTable, UndoRefusesOrReversesByWhatWasRecorded) {
    // The outcome depends on two things: whether a stored item's type and situation say that the
    // order was changed, and whether that change was recorded. An applied change without a record
    // is refused. One still awaiting approval, or a type that does not alter the order, leaves
    // nothing to undo and succeeds.
    struct Case {
        const char* name;
        std::string setup;                   // committed before the resolution
        std::vector<std::string> resolution; // one transaction
        std::string occurrence;
        std::string edit;  // made after the resolution, before the undo
        std::string error; // start of the undo's error, "" when it succeeds
    };
    const std::string correct7 = call("CORRIGIR_ITEM_OC", "2024, 15, 'QUANTIDADE', 7");
    const std::vector<Case> cases = {
        {"recorded changes", "", {correct7, storeItem(71, 3)}, "7", "", ""},
        {"recorded changes, order settled since",
         "",
         {correct7, storeItem(71, 3)},
         "7",
         "UPDATE VELDO_MAT.ORDEM_COMPRA SET DATA_BAIXA = '2024-03-20 00:00:00' WHERE NUMERO_ORDEM_COMPRA = "
         "15",
         "ORA-20003: Ordem de compra 2024/15 baixada em 20/03/2024"},
        {"recorded changes, value edited since",
         "",
         {correct7, storeItem(71, 3)},
         "7",
         "UPDATE VELDO_MAT.ITEM_COMPRA SET QUANTIDADE = 11 WHERE ID_ITEM_COMPRA = 1",
         "ORA-20005: Não é possível desfazer as alterações da ocorrência 7"},
        {"applied with nothing left to change",
         correct7,
         {call("CORRIGIR_ITEM_OC", "2024, 15, 'QUANTIDADE', 9"), storeItem(91, 3)},
         "9",
         "",
         ""},
        {"unrecorded order change",
         "",
         {storeItem(71, 3), "UPDATE VELDO_MAT.ITEM_COMPRA SET QUANTIDADE = 12 WHERE ID_ITEM_COMPRA = 1"},
         "7",
         "",
         "ORA-20006: As alterações que a resolução da ocorrência 7 fez na Ordem de Compra 2024/15 não foram "
         "registradas e não podem ser desfeitas automaticamente; desfaça-as manualmente na Ordem de Compra "
         "2024/15. A resolução não foi desfeita."},
        {"unrecorded order change on a settled order",
         "",
         {storeItem(81, 1)},
         "8",
         "",
         "ORA-20003: Ordem de compra 2024/16 baixada em 01/02/2024"},
        {"unrecorded, the change awaits approval", "", {storeItem(71, 3, "N")}, "7", "", ""},
        {"markers and history only", "", {storeItem(71, 7), storeItem(72, 11)}, "7", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitsDatabase db;
        db.exec(kFixture);
        db.exec(kOccurrenceItems);
        // In the one case with a setup, occurrence 7 has already raised the quantity to 12, so the
        // same correction for 9 finds nothing to change. Its undo must then succeed without
        // lowering the quantity.
        if (!c.setup.empty())
            db.exec(c.setup);
        // Taken after the setup, so a successful undo is expected to keep what the setup changed.
        const auto before = orderState(db);
        db.exec("BEGIN");
        for (const std::string& sql : c.resolution)
            db.exec(sql);
        db.exec("COMMIT");
        if (!c.edit.empty())
            db.exec(c.edit);
        // Taken after the edit, unlike the first snapshot. Cases that expect success therefore
        // have no edit; one that altered the order could not match the earlier snapshot.
        const auto resolved = orderState(db);
        const std::string error = db.error(call("DESFAZER_ALTERACOES_OC", c.occurrence));
        if (c.error.empty()) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(orderState(db), before);
        } else {
            // Compares only the start of the message, so a case may leave out the wording that
            // follows. An undo that wrongly succeeds yields an empty string and fails here.
            EXPECT_EQ(error.substr(0, c.error.size()), c.error);
            EXPECT_EQ(orderState(db), resolved); // a refusal changes nothing
        }
    }
}
