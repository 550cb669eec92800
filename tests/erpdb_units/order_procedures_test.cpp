// The occurrence package's procedures on a purchase order: each change, the checks, calling
// twice, the caller's transaction, history lines and the undo of exactly what an occurrence
// changed.

#include "tests/erpdb_units/UnitsDatabase.h"

#include <QSysInfo>

#include <sstream>

using erp::erpdb::testing::UnitsDatabase;

namespace {

// Order 2024/15 and invoice 100 disagree on every point the procedures correct: material 11
// ordered but not invoiced, 13 invoiced but not ordered, 10 with another quantity, 12 with
// another price (and a price adjustment), and other payment terms. Order 2024/16 is settled
// and belongs to occurrence 8 of invoice 200; occurrence 9 is a second one of 2024/15.
const char* const kFixture = R"sql(
    INSERT INTO VELDO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES
        (10, 'PARAFUSO', 'UN'), (11, 'PORCA', 'UN'), (12, 'ARRUELA', 'UN'), (13, 'REBITE', 'UN');
    INSERT INTO VELDO_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_EMPRESA, CODIGO_FORNECEDOR,
        DATA_EMISSAO, PREVISAO_ENTREGA, VALOR_TOTAL, CODIGO_INDICE, USUARIO_CRIACAO, DATA_CRIACAO, DATA_BAIXA) VALUES
        (2024, 15, 1, 1, '2024-02-20 00:00:00', '2024-03-10 00:00:00', 250.0, 1, 'ANA', '2024-02-20 09:15:00', NULL),
        (2024, 16, 1, 1, '2024-01-05 00:00:00', NULL, 40, 1, 'ANA', '2024-01-05 10:00:00', '2024-02-01 00:00:00');
    INSERT INTO VELDO_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, SEQUENCIA, CODIGO_MATERIAL,
        QUANTIDADE, CODIGO_UNIDADE_MEDIDA, VALOR_UNITARIO, VALOR_TOTAL, FRETE, USUARIO_INCLUSAO, DATA_INCLUSAO) VALUES
        (1, 2024, 15, 1, 10, 10.0, 'UN', 10.0, 100.0, NULL, 'ANA', '2024-02-20 09:15:00'),
        (2, 2024, 15, 2, 11, 5, 'UN', 20, 100, 0, 'ANA', '2024-02-20 09:15:00'),
        (3, 2024, 15, 3, 12, 5, 'UN', 10.25, 51.25, NULL, 'ANA', '2024-02-20 09:15:00'),
        (4, 2024, 16, 1, 11, 2, 'UN', 20, 40, NULL, 'ANA', '2024-01-05 10:00:00');
    UPDATE VELDO_MAT.ORDEM_COMPRA SET VALOR_TOTAL = 251.25 WHERE NUMERO_ORDEM_COMPRA = 15;
    INSERT INTO VELDO_MAT.ITEM_COMPRA_REAJUSTE (ID_ITEM_COMPRA_REAJUSTE, ID_ITEM_COMPRA, DATA_REAJUSTE, VALOR_UNITARIO,
        MOTIVO) VALUES (1, 3, '2024-01-15 00:00:00', 10, 'TABELA');
    INSERT INTO VELDO_MAT.ORDEM_COMPRA_PARCELA VALUES
        (2024, 15, 1, 30, '2024-04-09 00:00:00', 125.63), (2024, 15, 2, 60, '2024-05-09 00:00:00', 125.62);
    INSERT INTO VELDO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE,
        SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_FORNECEDOR, DATA_EMISSAO, VALOR_TOTAL, SITUACAO) VALUES
        (100, 1, 5001, '1', 1, 1, '2024-03-01 00:00:00', 208, 'O'),
        (200, 1, 5002, '1', 1, 1, '2024-01-20 00:00:00', 40, 'O');
    INSERT INTO VELDO_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE,
        CODIGO_UNIDADE_MEDIDA, UNIDADE_ENTRADA, QUANTIDADE_CONVERSAO, VALOR_UNITARIO, VALOR_TOTAL, DESCONTO_NOTA,
        VALOR_IPI) VALUES
        (1, 100, 10, 12, 'UN', 'UN', 12, 10, 120, 0, NULL),
        (2, 100, 12, 5, 'UN', 'UN', 5, 11, 55, 0, NULL),
        (3, 100, 13, 4, 'UN', 'CX', 0, 8, 32, 2, 3),
        (4, 200, 11, 2, 'UN', 'UN', 2, 20, 40, 0, NULL);
    INSERT INTO VELDO_MAT.ORDEM_COMPRA_ENTREGUE VALUES (100, 2024, 15), (200, 2024, 16);
    INSERT INTO VELDO_FIN.TITULO_PAGAR (ID_TITULO_PAGAR, CODIGO_EMPRESA, SEQUENCIAL_NOTA_ENTRADA, PARCELA,
        DATA_VENCIMENTO, VALOR) VALUES
        (1, 1, 100, 1, '2024-04-01 00:00:00', 104), (2, 1, 100, 2, '2024-05-01 00:00:00', 104);
    INSERT INTO VELDO_MAT.NOTA_ENTRADA_OCORRENCIA (ID_NOTA_ENTRADA_OCORRENCIA, SEQUENCIAL_NOTA_ENTRADA,
        ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, SITUACAO) VALUES
        (7, 100, 2024, 15, 'P'), (8, 200, 2024, 16, 'P'), (9, 100, 2024, 15, 'P'), (10, 100, NULL, NULL, 'P');
)sql";

// The procedures are called as SQL functions whose names join schema, package and procedure with
// double underscores, since a dotted name cannot be a function's name in SQLite.
const char* const kPackage = "VELDO_MAT__PKG_NOTA_ENTRADA_OCORR_ITEM__";

// The arguments are pasted in as SQL text, so a string needs its own quotes and NULL is written as
// such: call("CORRIGIR_ITEM_OC", "2024, 15, 'VALOR', 7"). Running the SELECT is what carries out
// the change.
std::string call(const std::string& procedure, const std::string& arguments) {
    return "SELECT " + std::string(kPackage) + procedure + "(" + arguments + ")";
}

// These are the tables compared to tell whether an order has changed. The history, the occurrence
// log and the OC_RESOLUCAO tables are left out, because lines written there may rightly outlive an
// undo; a test that cares about them has to query them itself.
const std::vector<std::string> kOrderTables = {"VELDO_MAT.ORDEM_COMPRA", "VELDO_MAT.ITEM_COMPRA",
                                               "VELDO_MAT.ITEM_COMPRA_REAJUSTE",
                                               "VELDO_MAT.ORDEM_COMPRA_PARCELA"};

// Takes a snapshot of the whole tables, not of one order, so a change that strays to another order
// shows up too. Two snapshots are equal only if the rows match in content and in the sequence
// dump() gives them.
std::vector<std::string> orderState(UnitsDatabase& db) {
    std::vector<std::string> all;
    for (const std::string& table : kOrderTables) {
        // The heading keeps rows of one table from being taken for rows of the next and shows in a
        // failure message where the difference lies.
        all.push_back("-- " + table);
        for (const std::string& row : db.dump(table))
            all.push_back(row);
    }
    return all;
}

// GoogleTest builds a new object of this class for each TEST_F, so each test starts with its own
// database and the ids of kFixture. That is what lets the tests expect fixed ids, such as 5 for
// the next item. Tests that loop over cases with a database each use plain TEST and load kFixture
// themselves.
class OrderProcedures : public ::testing::Test {
protected:
    void SetUp() override { db.exec(kFixture); }

    // Gives order 2024/15 on one line as material|quantity|unit price|total, each item closed by a
    // semicolon: "10|10|10|100;" is 10 pieces of material 10 at 10. Sorting by material keeps the
    // text the same when an undo puts a row back. The total is the stored VALOR_TOTAL, before the
    // item's discounts and taxes.
    std::string items() {
        const auto rows = db.rows(
            "SELECT CODIGO_MATERIAL, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL FROM VELDO_MAT.ITEM_COMPRA"
            " WHERE NUMERO_ORDEM_COMPRA = 15 ORDER BY CODIGO_MATERIAL");
        std::string out;
        for (const auto& r : rows)
            out += r + ";";
        return out;
    }
    // The number alone picks the order, because the fixture has no second order 15 in another
    // year. The value is the stored total, not a sum made here, so it shows whether the procedures
    // kept it in step with the items.
    std::string orderTotal() {
        return db.scalar("SELECT VALOR_TOTAL FROM VELDO_MAT.ORDEM_COMPRA WHERE NUMERO_ORDEM_COMPRA = 15");
    }
    // Each installment reads number|days|due date|value. Days and due date are stored apart, so
    // showing both reveals a change that updates one and forgets the other.
    std::string parcels() {
        std::string out;
        for (const auto& r :
             db.rows("SELECT NUMERO_PARCELA, DIAS, DATA_VENCIMENTO, VALOR FROM VELDO_MAT.ORDEM_COMPRA_PARCELA"
                     " WHERE NUMERO_ORDEM_COMPRA = 15 ORDER BY NUMERO_PARCELA"))
            out += r + ";";
        return out;
    }
    // The lines of all orders come oldest first, so back() is the newest one. The fixture inserts
    // none, which is why a test may expect an exact number of lines after its first call.
    std::vector<std::string> history() {
        return db.rows(
            "SELECT DESCRICAO FROM VELDO_MAT.ORDEM_COMPRA_HISTORICO ORDER BY ID_ORDEM_COMPRA_HISTORICO");
    }

    UnitsDatabase db;
};

} // namespace

TEST_F(OrderProcedures, RemovesTheItemsMissingFromTheInvoice) {
    // Reals must be accepted where whole numbers are meant: 2024.0 has to find order 2024, and the
    // history line must not show decimals. The half of the new total is 75.625, so the first
    // installment is rounded to 75.63 and the last takes the remaining 75.62, which keeps the sum
    // at 151.25.
    db.exec(call("EXCLUIR_ITEM_FALTANTE_OC", "2024.0, 15.0, 7.0, 100.0"));
    EXPECT_EQ(items(), "10|10|10|100;12|5|10.25|51.25;");
    EXPECT_EQ(orderTotal(), "151.25");
    // The installments keep their shares of the new total.
    EXPECT_EQ(parcels(), "1|30|2024-04-09 00:00:00|75.63;2|60|2024-05-09 00:00:00|75.62;");
    ASSERT_EQ(history().size(), 1u);
    EXPECT_EQ(history()[0],
              "Item excluído da Ordem de Compra 2024/15 pela ocorrência 7: material 11 - PORCA, "
              "quantidade 5, valor unitário 20.");
    // The other order's item of the same material must survive, although invoice 100 does not
    // carry that material.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VELDO_MAT.ITEM_COMPRA WHERE NUMERO_ORDEM_COMPRA = 16"), "1");
}

TEST_F(OrderProcedures, AddsTheInvoicedMaterialsTheOrderLacks) {
    // Material 13 was invoiced as 4 CX with a converted quantity of 0, so the item takes 4 and the
    // unit CX. Its price is (32 - 2) / 4 = 7.5. In the order's total the line counts 32 - 2 + 3 =
    // 33, hence 251.25 + 33 = 284.25.
    db.exec(call("INCLUIR_ITEM_NAO_SOLICITADO_OC", "2024, 15, 7, 100"));
    // Material 13 has no converted quantity: the invoiced one counts; the price is net of
    // the item's discount, the item keeps the invoice's total, discount and IPI.
    EXPECT_EQ(db.scalar("SELECT ID_ITEM_COMPRA, SEQUENCIA, QUANTIDADE, CODIGO_UNIDADE_MEDIDA, "
                        "VALOR_UNITARIO, VALOR_TOTAL,"
                        " DESCONTO_VALOR, VALOR_IPI, USUARIO_INCLUSAO FROM VELDO_MAT.ITEM_COMPRA WHERE "
                        "CODIGO_MATERIAL = 13"),
              "5|4|4|CX|7.5|32|2|3|COMPRADOR");
    EXPECT_EQ(orderTotal(), "284.25");
    // The id was drawn from the stored sequence, whose last value must now be the 5 just used, or
    // the next insertion would clash with it.
    EXPECT_EQ(
        db.scalar("SELECT ULTIMO_VALOR FROM VELDO.SEQUENCIAS WHERE NOME_SEQUENCIA = 'VELDO_MAT.ITEM_COMPRA'"),
        "5");
}

TEST_F(OrderProcedures, CorrectsQuantitiesOrUnitPricesFromTheInvoice) {
    // A quantity correction leaves prices alone: material 12 stays at 10.25 although the invoice
    // has 11. Material 10 goes from 10 to 12 pieces, which adds 20 to the line and to the order's
    // total.
    db.exec(call("CORRIGIR_ITEM_OC", "2024, 15, 'QUANTIDADE', 7"));
    EXPECT_EQ(items(), "10|12|10|120;11|5|20|100;12|5|10.25|51.25;");
    EXPECT_EQ(orderTotal(), "271.25");

    // The two corrections build on each other, so the total moves from 271.25 by the 55 - 51.25 =
    // 3.75 of material 12 to 275. The type is matched without regard to case.
    db.exec(call("CORRIGIR_ITEM_OC", "2024, 15, 'valor', 7"));
    EXPECT_EQ(items(), "10|12|10|120;11|5|20|100;12|5|11|55;");
    // Item 12 was priced by an adjustment: the correction is its newest one.
    EXPECT_EQ(db.scalar("SELECT VELDO_MAT__PKG_ORDEM_COMPRA__VALOR_UNITARIO_ATUALIZADO(3)"), "11");
    // The correction adds an adjustment beside the fixture's one and does not overwrite it, so the
    // earlier price of 10 stays on record.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VELDO_MAT.ITEM_COMPRA_REAJUSTE WHERE ID_ITEM_COMPRA = 3"), "2");
    EXPECT_EQ(orderTotal(), "275");
    EXPECT_EQ(history().back(),
              "Valor unitário do item 3 (material 12 - ARRUELA) corrigido de 10 para 11 pela ocorrência 7.");
}

TEST_F(OrderProcedures, CorrectedPriceIsWrittenInTheOrdersPriceIndex) {
    // The order's index is switched to one worth 2.5, dated before the invoice of 1 March. A price
    // taken over from the invoice has to be expressed in that index, so 11 becomes 11 / 2.5 = 4.4.
    db.exec("INSERT INTO VELDO_FIN.INDICE_VALOR VALUES (2, '2024-02-28 00:00:00', 2.5);"
            "UPDATE VELDO_MAT.ORDEM_COMPRA SET CODIGO_INDICE = 2 WHERE NUMERO_ORDEM_COMPRA = 15");
    db.exec(call("CORRIGIR_ITEM_OC", "2024, 15, 'VALOR', 7"));
    EXPECT_EQ(db.scalar("SELECT VALOR_UNITARIO FROM VELDO_MAT.ITEM_COMPRA WHERE ID_ITEM_COMPRA = 3"), "4.4");
}

TEST_F(OrderProcedures, CorrectedPriceCountsTheItemsDiscountOnce) {
    // The invoice sells material 12 at 12 less a discount of 5; the order item carries a
    // discount of 5 too, so its price becomes 12 and its value 60 - 5, the invoice's 55.
    db.exec("UPDATE VELDO_MAT.ITEM_COMPRA SET DESCONTO_VALOR = 5 WHERE ID_ITEM_COMPRA = 3;"
            "UPDATE VELDO_MAT.ITEM_ENTRADA SET VALOR_UNITARIO = 12, VALOR_TOTAL = 60, DESCONTO_NOTA = 5"
            " WHERE SEQUENCIAL_ITEM_ENTRADA = 2");
    db.exec(call("CORRIGIR_ITEM_OC", "2024, 15, 'VALOR', 7"));
    // The third figure of material 12 is the gross 5 x 12 = 60. Its discount shows in the order's
    // total alone: 100 + 100 + 60 - 5 = 255.
    EXPECT_EQ(items(), "10|10|10|100;11|5|20|100;12|5|12|60;");
    EXPECT_EQ(orderTotal(), "255");
}

TEST_F(OrderProcedures, PaymentTermsFollowTheInvoiceFromTheDeliveryForecast) {
    // No resolution has been started here, so of the two open occurrences of this invoice and
    // order, 7 and 9, the call settles on 9, as the history line shows. The new dates are the
    // payables' own, 1 April and 1 May, and the days are counted back to the forecast: 22 and 52.
    db.exec(call("ALTERAR_PRAZO_PAGAMENTO_OC", "2024, 15, 100, '2024-03-10 00:00:00'"));
    EXPECT_EQ(parcels(), "1|22|2024-04-01 00:00:00|125.63;2|52|2024-05-01 00:00:00|125.62;");
    EXPECT_EQ(history().back(),
              "Prazo de pagamento da Ordem de Compra 2024/15 alterado para 22/52 a partir da "
              "previsão de entrega 10/03/2024 (ocorrência 9).");
    // The forecast passed in counts, not the one stored on the order: NULL is refused although the
    // order has 10 March 2024. The test looks for the beginning of the message, which has more
    // text after it.
    EXPECT_NE(db.error(call("ALTERAR_PRAZO_PAGAMENTO_OC", "2024, 15, 100, NULL"))
                  .find("ORA-20004: Previsão de entrega"),
              std::string::npos);
}

TEST_F(OrderProcedures, CallingTwiceFindsNothingLeftToDo) {
    const std::string calls[] = {
        call("EXCLUIR_ITEM_FALTANTE_OC", "2024, 15, 7, 100"),
        call("INCLUIR_ITEM_NAO_SOLICITADO_OC", "2024, 15, 7, 100"),
        call("CORRIGIR_ITEM_OC", "2024, 15, 'QUANTIDADE', 7"),
        call("CORRIGIR_ITEM_OC", "2024, 15, 'VALOR', 7"),
        call("ALTERAR_PRAZO_PAGAMENTO_OC", "2024, 15, 100, '2024-03-10 00:00:00'"),
    };
    // Each statement runs twice in a row on the same database. The snapshot is taken between the
    // two runs, so the first may change what it likes and the second must change nothing. An empty
    // error text means success, so a procedure that answered the repetition with a refusal would
    // fail here.
    for (const std::string& sql : calls) {
        db.exec(sql);
        const auto state = orderState(db);
        const auto lines = history().size();
        EXPECT_EQ(db.error(sql), "") << sql;
        EXPECT_EQ(orderState(db), state) << sql;
        EXPECT_EQ(history().size(), lines) << sql;
    }
}

TEST_F(OrderProcedures, RefusesWhatItCannotDo) {
    // Messages are compared in full, since they are what the user gets to read. Occurrence 8 and
    // invoice 200 exist but belong to order 2024/16, which separates the cases of a wrong
    // combination (ORA-20002) from those of an unknown number (ORA-20001).
    const struct {
        std::string sql;
        const char* message;
    } cases[] = {
        {call("EXCLUIR_ITEM_FALTANTE_OC", "2024, 99, 7, 100"),
         "ORA-20001: Ordem de compra 2024/99 não encontrada."},
        {call("INCLUIR_ITEM_NAO_SOLICITADO_OC", "2024, 15, 70, 100"),
         "ORA-20001: Ocorrência 70 não encontrada."},
        {call("CORRIGIR_ITEM_OC", "2024, 15, 'QUANTIDADE', 8"),
         "ORA-20002: A ocorrência 8 não pertence à Ordem de Compra 2024/15."},
        {call("EXCLUIR_ITEM_FALTANTE_OC", "2024, 15, 7, 200"),
         "ORA-20002: A ocorrência 7 não é da nota de entrada 200."},
        {call("ALTERAR_PRAZO_PAGAMENTO_OC", "2024, 15, 200, '2024-03-10'"),
         "ORA-20002: A nota de entrada 200 não tem ocorrência da Ordem de Compra 2024/15."},
        {call("EXCLUIR_ITEM_FALTANTE_OC", "2024, 16, 8, 200"),
         "ORA-20003: Ordem de compra 2024/16 baixada em 01/02/2024; não pode ser alterada."},
        {call("CORRIGIR_ITEM_OC", "2024, 15, 'PRECO', 7"),
         "ORA-20004: Tipo de correção inválido: \"PRECO\"; use QUANTIDADE ou VALOR."},
        {call("ALTERAR_PRAZO_PAGAMENTO_OC", "2024, 15, 100, 'amanhã'"),
         "ORA-20004: Previsão de entrega da Ordem de Compra 2024/15 não informada ou inválida; não é "
         "possível gerar "
         "as parcelas de pagamento."},
        {call("EXCLUIR_ITEM_FALTANTE_OC", "2024, NULL, 7, 100"),
         "ORA-20004: número da ordem de compra não informado."},
        {call("INSERE_ITEM_OCORRENCIA_LOG", "200, 7, 'texto'"),
         "ORA-20002: A ocorrência 7 não é da nota de entrada 200."},
        {call("DESFAZER_ALTERACOES_OC", "70"), "ORA-20001: Ocorrência 70 não encontrada."},
    };
    const auto before = orderState(db);
    for (const auto& c : cases)
        EXPECT_EQ(db.error(c.sql), c.message) << c.sql;
    // The snapshot is compared once, after the last case, so a difference here may come from an
    // earlier refusal than the last.
    EXPECT_EQ(orderState(db), before);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VELDO_MAT.OC_RESOLUCAO_OCORRENCIA"), "0");
}

TEST_F(OrderProcedures, ResolveThenUndoRestoresTheOrderExactly) {
    const auto before = orderState(db);
    // The order of the calls matters for the last one: the review of occurrence 7 comes first and
    // marks its resolution as begun, which the payment-term procedure then goes by, as it is given
    // no occurrence.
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
    db.exec("BEGIN");
    for (const std::string& sql : resolve)
        db.exec(sql);
    db.exec("COMMIT");
    // Without this check the test would also pass if the calls had done nothing, since the undo
    // would then find the order unchanged. ASSERT ends the test there, as the rest would prove
    // nothing.
    ASSERT_NE(orderState(db), before);

    // One call reverses the work of five procedures: the removed item returns, the added one goes,
    // and quantities, prices, adjustments, installments and the total get their stored values
    // back. The records it worked from are then deleted, so a second undo finds nothing.
    db.exec(call("DESFAZER_ALTERACOES_OC", "7"));
    EXPECT_EQ(orderState(db), before);
    for (const char* log : {"OC_RESOLUCAO_OCORRENCIA", "OC_RESOLUCAO_ALTERACAO"})
        EXPECT_EQ(db.scalar(std::string("SELECT COUNT(*) FROM VELDO_MAT.") + log), "0") << log;
    // The undo leaves one line in the occurrence's log, under invoice and occurrence. The second
    // undo below must not add another.
    EXPECT_EQ(db.scalar("SELECT SEQUENCIAL_NOTA_ENTRADA, ID_NOTA_ENTRADA_OCORRENCIA, DESCRICAO"
                        " FROM VELDO_MAT.NOTA_ENTRADA_OCORR_LOG"),
              "100|7|Desfeitas as alterações da Ordem de Compra 2024/15.");

    // Nothing left to undo is no error and writes nothing.
    EXPECT_EQ(db.error(call("DESFAZER_ALTERACOES_OC", "7")), "");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VELDO_MAT.NOTA_ENTRADA_OCORR_LOG"), "1");
    EXPECT_EQ(orderState(db), before);
}

TEST_F(OrderProcedures, UndoOfAnOlderOccurrenceKeepsTheLaterOnesChanges) {
    const auto before = orderState(db);
    // After occurrence 7 removes material 11 the total is 151.25, and occurrence 9's correction of
    // material 10 brings it to 171.25. Undoing 7 must give 171.25 + 100 = 271.25; writing back the
    // total stored before 7, 251.25, would lose the 20 of occurrence 9.
    db.exec(call("EXCLUIR_ITEM_FALTANTE_OC", "2024, 15, 7, 100"));
    db.exec(call("CORRIGIR_ITEM_OC", "2024, 15, 'QUANTIDADE', 9"));
    // Occurrence 9's quantity stays, and so does its share of the order's total.
    EXPECT_EQ(db.error(call("DESFAZER_ALTERACOES_OC", "7")), "");
    EXPECT_EQ(items(), "10|12|10|120;11|5|20|100;12|5|10.25|51.25;");
    EXPECT_EQ(orderTotal(), "271.25");
    // The installments follow the same rule: half of 271.25 is 135.625, split into 135.63 and
    // 135.62.
    EXPECT_EQ(parcels(), "1|30|2024-04-09 00:00:00|135.63;2|60|2024-05-09 00:00:00|135.62;");
    // With the later occurrence undone as well, the order is back at its first state, although the
    // undos ran in the order of the changes and not backwards.
    db.exec(call("DESFAZER_ALTERACOES_OC", "9"));
    EXPECT_EQ(orderState(db), before);
}

TEST_F(OrderProcedures, UndoLeavesEditsMadeSinceToOtherValues) {
    db.exec(call("CORRIGIR_ITEM_OC", "2024, 15, 'QUANTIDADE', 7"));
    // Afterwards the buyer raises another item and writes an observation; the ERP keeps the
    // order's total in step.
    db.exec("UPDATE VELDO_MAT.ITEM_COMPRA SET QUANTIDADE = 7, VALOR_TOTAL = 140 WHERE ID_ITEM_COMPRA = 2;"
            "UPDATE VELDO_MAT.ORDEM_COMPRA SET OBSERVACAO = 'Entrega no depósito 2',"
            "       VALOR_TOTAL = VALOR_TOTAL + 40 WHERE NUMERO_ORDEM_COMPRA = 15");
    // The edits touch item 2 and the observation, which the correction of item 1 did not write, so
    // they do not stand in the way. The total did change since, from 271.25 to 311.25, but that is
    // no conflict: the undo takes off the correction's 20 and arrives at 291.25, which is 100 +
    // 140 + 51.25.
    EXPECT_EQ(db.error(call("DESFAZER_ALTERACOES_OC", "7")), "");
    EXPECT_EQ(items(), "10|10|10|100;11|7|20|140;12|5|10.25|51.25;");
    EXPECT_EQ(orderTotal(), "291.25");
    EXPECT_EQ(db.scalar("SELECT OBSERVACAO FROM VELDO_MAT.ORDEM_COMPRA WHERE NUMERO_ORDEM_COMPRA = 15"),
              "Entrega no depósito 2");
}

TEST_F(OrderProcedures, UndoRefusesToOverwriteAValueChangedSince) {
    // In each case the later edit hits the very thing the occurrence changed: a corrected quantity
    // (12, now 11), the price of an added item, and the id of a removed item that is in use again.
    // Putting the old value back would destroy the edit, so the undo has to refuse and name the
    // item.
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
    for (const auto& c : cases) {
        // The transaction is rolled back at the end of each case, so the next one starts from the
        // fixture again. Without that, the change and edit of one case would still be there for
        // the next.
        db.exec("BEGIN");
        // The change already holds the whole call with its arguments, so it needs just the package
        // prefix and not call().
        db.exec(std::string("SELECT ") + kPackage + c.change);
        db.exec(c.edit);
        const auto state = orderState(db);
        EXPECT_EQ(db.error(call("DESFAZER_ALTERACOES_OC", "7")), c.message) << c.change;
        EXPECT_EQ(orderState(db), state) << c.change;
        // The change records must outlive the refusal, or the undo could not be repeated once the
        // order has been put right.
        EXPECT_NE(db.scalar("SELECT COUNT(*) FROM VELDO_MAT.OC_RESOLUCAO_ALTERACAO"), "0") << c.change;
        db.exec("ROLLBACK");
    }
}

TEST_F(OrderProcedures, AReviewIsNoChangeOfTheOrder) {
    const auto before = orderState(db);
    db.exec(call("CORRIGIR_ITEM_OC", "2024, 15, 'QUANTIDADE', 7"));
    // The review of occurrence 9 comes after the change made by 7 and concerns the same order. It
    // must not count as a later change that the undo of 7 would have to respect or refuse over.
    db.exec(call("GERA_HISTORICO_ALTERACOES_OC", "9"));
    EXPECT_EQ(db.error(call("DESFAZER_ALTERACOES_OC", "7")), "");
    EXPECT_EQ(orderState(db), before);
}

TEST_F(OrderProcedures, UndoRefusesAnOrderSettledSinceTheChanges) {
    db.exec(call("EXCLUIR_ITEM_FALTANTE_OC", "2024, 15, 7, 100"));
    // The order was open when the item was removed and is settled afterwards. The undo has to look
    // at the order as it is now, and refuses with a wording of its own, different from the one for
    // a new change.
    db.exec("UPDATE VELDO_MAT.ORDEM_COMPRA SET DATA_BAIXA = '2024-04-02 00:00:00' WHERE NUMERO_ORDEM_COMPRA "
            "= 15");
    EXPECT_EQ(
        db.error(call("DESFAZER_ALTERACOES_OC", "7")),
        "ORA-20003: Ordem de compra 2024/15 baixada em 02/04/2024; as alterações não podem ser desfeitas.");
}

TEST_F(OrderProcedures, EverythingBelongsToTheCallersTransaction) {
    const auto before = orderState(db);
    db.exec("BEGIN");
    // The three calls write to different tables: the review marks the resolution and adds history,
    // the removal changes the order, and the last one writes to the occurrence's log. None of them
    // may commit on its own, or the rollback below could not take it back.
    db.exec(call("GERA_HISTORICO_ALTERACOES_OC", "7"));
    db.exec(call("EXCLUIR_ITEM_FALTANTE_OC", "2024, 15, 7, 100"));
    db.exec(call("INSERE_ITEM_OCORRENCIA_LOG", "100, 7, 'Marcado para \"Recusar Nota\"'"));
    // A failing call undoes only itself; the caller still decides about the rest.
    EXPECT_NE(db.error(call("CORRIGIR_ITEM_OC", "2024, 15, 'X', 7")), "");
    // The failed call must leave the transaction open with the earlier removal in it: of three
    // items, 2 remain. A count of 3 would mean that the failure had undone more than itself.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VELDO_MAT.ITEM_COMPRA WHERE NUMERO_ORDEM_COMPRA = 15"), "2");
    db.exec("ROLLBACK");
    EXPECT_EQ(orderState(db), before);
    // The snapshot does not cover these three tables, so they are counted one by one. The fixture
    // leaves them empty, so 0 is their state before the BEGIN.
    for (const char* table : {"OC_RESOLUCAO_OCORRENCIA", "ORDEM_COMPRA_HISTORICO", "NOTA_ENTRADA_OCORR_LOG"})
        EXPECT_EQ(db.scalar(std::string("SELECT COUNT(*) FROM VELDO_MAT.") + table), "0") << table;
}

TEST_F(OrderProcedures, AFailureHalfwayLeavesNothingBehind) {
    const auto before = orderState(db);
    // The trigger refuses any update of an order's total, which the removal needs in order to go
    // from 251.25 to 151.25. The failure thus comes after the arguments were accepted, and what
    // the call had written by then must go with it, without an open transaction to roll back.
    db.exec("CREATE TEMP TRIGGER refuse_total BEFORE UPDATE OF VALOR_TOTAL ON VELDO_MAT.ORDEM_COMPRA"
            " BEGIN SELECT RAISE(ABORT, 'total bloqueado'); END");
    EXPECT_EQ(db.error(call("EXCLUIR_ITEM_FALTANTE_OC", "2024, 15, 7, 100")), "total bloqueado");
    EXPECT_EQ(orderState(db), before);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VELDO_MAT.OC_RESOLUCAO_ALTERACAO"), "0");
    EXPECT_EQ(history().size(), 0u);
}

TEST_F(OrderProcedures, HistoryLinesOfTheOccurrenceLog) {
    // The user and the terminal are not arguments; the procedure fills them in from the session
    // and from the machine's host name. The invoice and occurrence are stored as 100 and 7
    // although given as reals.
    db.exec(call("INSERE_ITEM_OCORRENCIA_LOG", "100.0, 7.0, 'Marcado para \"Aceitar Entrega Parcial\"'"));
    const auto row =
        db.scalar("SELECT ID_NOTA_ENTRADA_OCORR_LOG, SEQUENCIAL_NOTA_ENTRADA, ID_NOTA_ENTRADA_OCORRENCIA,"
                  " USUARIO, NOME_TERMINAL, DESCRICAO, DATA GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]"
                  " [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' FROM VELDO_MAT.NOTA_ENTRADA_OCORR_LOG");
    EXPECT_EQ(row, "1|100|7|COMPRADOR|" + QSysInfo::machineHostName().toStdString() +
                       "|Marcado para \"Aceitar Entrega Parcial\"|1");
    // A text of blanks counts as no text at all and is refused.
    EXPECT_EQ(db.error(call("INSERE_ITEM_OCORRENCIA_LOG", "100, 7, '  '")),
              "ORA-20004: Texto do histórico não informado.");
}

TEST_F(OrderProcedures, ReviewMarksTheResolutionBegunAndRecordsTheDifferences) {
    // The review compares order and invoice without changing either. Its marker row tells later
    // calls which occurrence is being resolved, with the order and the user who began it.
    db.exec(call("GERA_HISTORICO_ALTERACOES_OC", "7"));
    EXPECT_EQ(
        db.scalar(
            "SELECT ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, USUARIO FROM VELDO_MAT.OC_RESOLUCAO_OCORRENCIA"
            " WHERE ID_NOTA_ENTRADA_OCORRENCIA = 7"),
        "2024|15|COMPRADOR");
    // The first line sums up the order before the resolution, with the total written with a
    // decimal comma. The differences follow in a fixed order: materials missing from the invoice,
    // quantities, prices, materials missing from the order, and payment terms, where 22/52 comes
    // from the payables' dates counted from the order's forecast.
    EXPECT_EQ(history(),
              (std::vector<std::string>{
                  "Ordem de Compra 2024/15 antes da resolução da ocorrência 7: 3 itens, valor total 251,25, "
                  "prazo de pagamento 30/60.",
                  "Material 11 - PORCA consta na Ordem de Compra (quantidade 5) e não na nota de entrada.",
                  "Material 10 - PARAFUSO: quantidade 10 na Ordem de Compra e 12 na nota de entrada.",
                  "Material 12 - ARRUELA: valor unitário 10 na Ordem de Compra e 11 na nota de entrada.",
                  "Material 13 - REBITE consta na nota de entrada (quantidade 4) e não na Ordem de Compra.",
                  "Prazo de pagamento 30/60 na Ordem de Compra e 22/52 na nota de entrada.",
              }));
    // An occurrence without an order has nothing to review.
    EXPECT_EQ(db.error(call("GERA_HISTORICO_ALTERACOES_OC", "10")), "");
    // Reviewing occurrence 10, whose order columns are null, succeeds without adding a marker.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VELDO_MAT.OC_RESOLUCAO_OCORRENCIA"), "1");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VELDO_MAT.OC_RESOLUCAO_ALTERACAO"), "0");
}

TEST(OrderProceduresOnDemoData, AnItemThatMatchesTheInvoiceKeepsItsPrice) {
    // Order 2026/101 has the invoice's unit prices and discounts already.
    UnitsDatabase db(erp::erpdb::CreateOptions::Content::Demo);
    // More than one occurrence may refer to the order, so MIN picks a single id to paste into the
    // call.
    const std::string occurrence =
        db.scalar("SELECT MIN(ID_NOTA_ENTRADA_OCORRENCIA) FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA"
                  " WHERE ANO_ORDEM_COMPRA = 2026 AND NUMERO_ORDEM_COMPRA = 101");
    const auto before = orderState(db);
    const std::string lines = db.scalar("SELECT COUNT(*) FROM VELDO_MAT.ORDEM_COMPRA_HISTORICO");
    // Price and discounts agree, so the correction must find no difference: it may neither rewrite
    // the price nor recalculate the order's total, nor add a history line. The figures below pin
    // the stored values themselves, beside the comparison with the snapshot.
    db.exec(call("CORRIGIR_ITEM_OC", "2026, 101, 'VALOR', " + occurrence));
    EXPECT_EQ(orderState(db), before);
    EXPECT_EQ(db.scalar("SELECT VALOR_UNITARIO FROM VELDO_MAT.ITEM_COMPRA WHERE ID_ITEM_COMPRA = 1"), "0.42");
    EXPECT_EQ(db.scalar("SELECT VALOR_TOTAL FROM VELDO_MAT.ORDEM_COMPRA WHERE NUMERO_ORDEM_COMPRA = 101"),
              "26302.5");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VELDO_MAT.ORDEM_COMPRA_HISTORICO"), lines);
}

TEST(OrderProceduresOnDemoData, ResolvingAndUndoingEveryOccurrenceRestoresTheOrders) {
    UnitsDatabase db(erp::erpdb::CreateOptions::Content::Demo);
    // The join drops occurrences that name no existing order. quote() turns the forecast into an
    // SQL literal, a quoted date or the word NULL, so the text can be pasted into the payment-term
    // call as it is.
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
        std::vector<std::string> key;
        std::stringstream fields(row);
        // Splits the row into occurrence, invoice, year, number and forecast. This works because
        // none of the five contains the | that separates the columns.
        for (std::string part; std::getline(fields, part, '|');)
            key.push_back(part);
        const std::string& id = key[0];
        const std::string order = key[2] + ", " + key[3];
        const auto before = orderState(db);
        // Some calls may refuse (a settled order, an invoice without terms); the undo must
        // still give back exactly what was there.
        db.exec("BEGIN");
        // These calls go through error() and its result is dropped, so a refusal does not stop the
        // run. The arguments differ in order: the item procedures take the occurrence before the
        // invoice, the corrections take the type before the occurrence, and the payment terms get
        // the invoice and the forecast without any occurrence.
        db.error(call("GERA_HISTORICO_ALTERACOES_OC", id));
        db.error(call("EXCLUIR_ITEM_FALTANTE_OC", order + ", " + id + ", " + key[1]));
        db.error(call("INCLUIR_ITEM_NAO_SOLICITADO_OC", order + ", " + id + ", " + key[1]));
        db.error(call("CORRIGIR_ITEM_OC", order + ", 'QUANTIDADE', " + id));
        db.error(call("CORRIGIR_ITEM_OC", order + ", 'VALOR', " + id));
        db.error(call("ALTERAR_PRAZO_PAGAMENTO_OC", order + ", " + key[1] + ", " + key[4]));
        db.exec("COMMIT");
        // Adds 1 when the resolution altered the order. An occurrence without effect is allowed,
        // but the check at the end asks for at least one that had an effect, or the whole loop
        // would prove nothing.
        changed += orderState(db) != before;
        EXPECT_EQ(db.error(call("DESFAZER_ALTERACOES_OC", id)), "") << "occurrence " << id;
        // As each undo restores the orders, the occurrences do not influence one another through
        // the order tables, even though they share one database.
        EXPECT_EQ(orderState(db), before) << "occurrence " << id;
    }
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
    // storeItem(71, 5) marks item 71, which belongs to occurrence 7, as resolved with type 5, a
    // change of payment terms, in situation 'A'. Passing "N" stands for an item whose action still
    // awaits approval. The function only builds the statement; it takes effect where the caller
    // runs it.
    return "UPDATE VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM SET ID_OCORRENCIAS_COMPRAS = " + std::to_string(type) +
           ", SITUACAO = '" + situation + "' WHERE ID_NOTA_ENTRADA_OCORR_ITEM = " + std::to_string(item);
}

// The call names order and invoice but no occurrence, so 7 and 9 both fit it. The cases below
// depend on that ambiguity.
const std::string kPaymentTerms = call("ALTERAR_PRAZO_PAGAMENTO_OC", "2024, 15, 100, '2024-03-10 00:00:00'");

} // namespace

// The payment-term procedure is not told the occurrence; whatever the run looks like, the
// change is recorded under the occurrence that the transaction resolves, and only that
// occurrence's undo reverses it.
TEST(ResolutionRecordsTable, PaymentTermsAreRecordedUnderTheOccurrenceBeingResolved) {
    // The resolved occurrence is the one whose items or review appear in the run; the other is the
    // second open one of the same order and invoice, which must end up without any record.
    struct Case {
        const char* name;
        std::string resolved;
        std::string other;
        std::vector<std::string> run; // one transaction, as the resolve makes it
    };
    // The cases vary what is known when the payment terms are changed. In the first and fourth, an
    // earlier call has already named occurrence 7. In the second, nothing points to it until its
    // item is stored afterwards, so a change first put under another occurrence has to end up
    // under 7. The last one resolves 9, so always choosing 7 would fail as well.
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
        // Each case needs a database of its own, because the run is committed and leaves markers
        // and records that would decide the next case's outcome.
        UnitsDatabase db;
        db.exec(kFixture);
        db.exec(kOccurrenceItems);
        const auto before = orderState(db);
        db.exec("BEGIN");
        for (const std::string& sql : c.run)
            db.exec(sql);
        db.exec("COMMIT");
        ASSERT_NE(orderState(db), before);
        // DISTINCT folds the changes of one occurrence into a single id, so the result is "7"
        // however many records there are, and "7,9" or the like if some went to the other one.
        EXPECT_EQ(db.scalar("SELECT group_concat(DISTINCT ID_NOTA_ENTRADA_OCORRENCIA)"
                            "  FROM VELDO_MAT.OC_RESOLUCAO_ALTERACAO"),
                  c.resolved);
        // Here DISTINCT is missing for a reason: a second marker, even for the same occurrence,
        // would show as "7,7".
        EXPECT_EQ(
            db.scalar(
                "SELECT group_concat(ID_NOTA_ENTRADA_OCORRENCIA) FROM VELDO_MAT.OC_RESOLUCAO_OCORRENCIA"),
            c.resolved);
        // The second column tests that the id inside the text matches the id in the row, so a line
        // whose occurrence was reassigned must have had its wording changed too. The expected
        // "7|1" also requires that scalar() finds the line at all.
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

        // The undo of the other occurrence must succeed and leave the order as resolved; a change
        // recorded under the wrong id would be reversed here. The undo of the resolved one then
        // has to bring back everything, in the fourth case the quantity correction as well.
        const auto resolved = orderState(db);
        EXPECT_EQ(db.error(call("DESFAZER_ALTERACOES_OC", c.other)), "");
        EXPECT_EQ(orderState(db), resolved);
        EXPECT_EQ(db.error(call("DESFAZER_ALTERACOES_OC", c.resolved)), "");
        EXPECT_EQ(orderState(db), before);
    }
}

// What an undo does follows from what the occurrence's resolution applied and recorded.
TEST(ResolutionRecordsTable, UndoRefusesOrReversesByWhatWasRecorded) {
    // An empty setup or edit is skipped, and an empty error means that the undo must succeed and
    // leave the order as it was before the resolution.
    struct Case {
        const char* name;
        std::string setup;                   // committed before the resolution
        std::vector<std::string> resolution; // one transaction
        std::string occurrence;
        std::string edit;  // made after the resolution, before the undo
        std::string error; // start of the undo's error, "" when it succeeds
    };
    // Used both as a resolution and, in one case, as setup, where occurrence 7 corrects the
    // quantity first so that occurrence 9 finds it right already.
    const std::string correct7 = call("CORRIGIR_ITEM_OC", "2024, 15, 'QUANTIDADE', 7");
    // What decides is the pair of stored items and records. An applied type that changes the
    // order, but without a record, gives ORA-20006, since the old values are unknown. If the
    // procedure did run and found nothing to change, the undo succeeds. An item awaiting approval,
    // or types 7 and 11, which do not alter the order, need no record. On a settled order
    // ORA-20003 comes before ORA-20006.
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
        if (!c.setup.empty())
            db.exec(c.setup);
        // Taken after the setup, so a successful undo has to keep what the setup did: in the
        // fourth case occurrence 7's quantity of 12 must survive the undo of 9.
        const auto before = orderState(db);
        db.exec("BEGIN");
        for (const std::string& sql : c.resolution)
            db.exec(sql);
        db.exec("COMMIT");
        if (!c.edit.empty())
            db.exec(c.edit);
        // Taken after the edit, so a refusal is measured against the order as the undo found it,
        // with the edit included.
        const auto resolved = orderState(db);
        const std::string error = db.error(call("DESFAZER_ALTERACOES_OC", c.occurrence));
        // Success needs a branch of its own: an empty expected text is the beginning of any
        // message, so the comparison of beginnings below would accept every error.
        if (c.error.empty()) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(orderState(db), before);
        } else {
            // Only the beginning is compared, so a case may stop at the part that matters, such as
            // the code and the date. A message shorter than expected is no problem for substr and
            // simply fails to match.
            EXPECT_EQ(error.substr(0, c.error.size()), c.error);
            EXPECT_EQ(orderState(db), resolved); // a refusal changes nothing
        }
    }
}

// A quantity correction carries the line's amounts that follow the quantity (10 -> 12 here),
// rounded to cents; the order's total and installments follow, and the undo gives back every
// stored value exactly.
TEST_F(OrderProcedures, QuantityCorrectionCarriesTheAmountsThatFollowIt) {
    // The line now carries 100 + 15 + 7.33 + 3.33 - 5 - 0.05 = 120.61, while the order's stored
    // total is still 251.25. The correction has to total the items afresh, and the undo has to
    // return to that stored 251.25, not to a sum of the items.
    db.exec("UPDATE VELDO_MAT.ITEM_COMPRA SET VALOR_IPI = 15, VALOR_ICMS_ST = 7.33, DESCONTO_VALOR = 5,"
            " DESCONTO_PROMOCIONAL = 0.05, DESCONTO_OUTROS = NULL, ACRESCIMO_VALOR = 0, FRETE = 3.33"
            " WHERE ID_ITEM_COMPRA = 1");
    const auto before = orderState(db);
    db.exec(call("CORRIGIR_ITEM_OC", "2024, 15, 'QUANTIDADE', 7"));
    // The factor is 12 / 10 = 1.2 for every amount. Rounding to cents shows in 7.33, which becomes
    // 8.796 and then 8.8, and in 3.33, which becomes 3.996 and then 4. A missing amount must stay
    // null, printed as ~, and not turn into 0.
    const struct {
        const char* column;
        const char* expected;
    } amounts[] = {
        {"QUANTIDADE", "12"},     {"VALOR_TOTAL", "120"},   {"VALOR_IPI", "18"},
        {"VALOR_ICMS_ST", "8.8"}, {"DESCONTO_VALOR", "6"},  {"DESCONTO_PROMOCIONAL", "0.06"},
        {"DESCONTO_OUTROS", "~"}, {"ACRESCIMO_VALOR", "0"}, {"FRETE", "4"},
    };
    for (const auto& a : amounts)
        EXPECT_EQ(db.scalar(std::string("SELECT ") + a.column +
                            " FROM VELDO_MAT.ITEM_COMPRA WHERE ID_ITEM_COMPRA = 1"),
                  a.expected)
            << a.column;
    // 120 + 18 + 8.8 + 4 - 6 - 0.06 for the corrected line, 100 and 51.25 for the others.
    EXPECT_EQ(orderTotal(), "295.99");
    // The installments are binary floating-point numbers, so their sum is rounded before it is
    // compared as text. It must equal the order's total to the cent, whatever the split between
    // the two.
    EXPECT_EQ(
        db.scalar(
            "SELECT ROUND(SUM(VALOR), 2) FROM VELDO_MAT.ORDEM_COMPRA_PARCELA WHERE NUMERO_ORDEM_COMPRA = 15"),
        "295.99");
    // The old amounts cannot be found by calculating backwards, since 8.8 / 1.2 is 7.333 and not
    // 7.33, so the undo depends on the recorded values.
    EXPECT_EQ(db.error(call("DESFAZER_ALTERACOES_OC", "7")), "");
    EXPECT_EQ(orderState(db), before);
}
