// The occurrence package's procedures that change a purchase order: each change, the checks,
// calling twice, the caller's transaction, the review and the history lines.

#include "tests/erpdb_units/OrderProceduresFixture.h"

#include <QSysInfo>

using namespace erp::erpdb::testing;

// The arguments come as reals, and the call must still read them as whole numbers: the history
// line below spells them 2024/15 and 7. Material 11 is the one ordered item that invoice 100 does
// not carry, so its row goes and the total falls to 251.25 - 100 = 151.25.
TEST_F(OrderProcedures, RemovesTheItemsMissingFromTheInvoice) {
    db.exec(call("EXCLUIR_ITEM_FALTANTE_OC", "2024.0, 15.0, 7.0, 100.0"));
    EXPECT_EQ(items(), "10|10|10|100;12|5|10.25|51.25;");
    EXPECT_EQ(orderTotal(), "151.25");
    // The installments keep their shares of the new total.
    EXPECT_EQ(parcels(), "1|30|2024-04-09 00:00:00|75.63;2|60|2024-05-09 00:00:00|75.62;");
    ASSERT_EQ(history().size(), 1u);
    EXPECT_EQ(history()[0],
              "Item excluído da Ordem de Compra 2024/15 pela ocorrência 7: material 11 - PORCA, "
              "quantidade 5, valor unitário 20.");
    // Order 2024/16 has an item of material 11 too, so this count catches a removal that goes by
    // material and forgets the order.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VELDO_MAT.ITEM_COMPRA WHERE NUMERO_ORDEM_COMPRA = 16"), "1");
}

TEST_F(OrderProcedures, AddsTheInvoicedMaterialsTheOrderLacks) {
    // The new price is (32 - 2) / 4 = 7.5, while the item's stored total stays at the gross 32.
    // The order's total takes the line net of discount and with its tax: 251.25 + 32 - 2 + 3 =
    // 284.25. Id 5 follows the four items of both orders, sequence 4 the three items of this one.
    db.exec(call("INCLUIR_ITEM_NAO_SOLICITADO_OC", "2024, 15, 7, 100"));
    // Material 13 has no converted quantity: the invoiced one counts; the price is net of
    // the item's discount, the item keeps the invoice's total, discount and IPI.
    EXPECT_EQ(db.scalar("SELECT ID_ITEM_COMPRA, SEQUENCIA, QUANTIDADE, CODIGO_UNIDADE_MEDIDA, "
                        "VALOR_UNITARIO, VALOR_TOTAL,"
                        " DESCONTO_VALOR, VALOR_IPI, USUARIO_INCLUSAO FROM VELDO_MAT.ITEM_COMPRA WHERE "
                        "CODIGO_MATERIAL = 13"),
              "5|4|4|CX|7.5|32|2|3|COMPRADOR");
    EXPECT_EQ(orderTotal(), "284.25");
    // The stored sequence has to move along with the id given out; left behind, it would offer an
    // id already in use.
    EXPECT_EQ(
        db.scalar("SELECT ULTIMO_VALOR FROM VELDO.SEQUENCIAS WHERE NOME_SEQUENCIA = 'VELDO_MAT.ITEM_COMPRA'"),
        "5");
}

TEST_F(OrderProcedures, CorrectsQuantitiesOrUnitPricesFromTheInvoice) {
    // Material 10 is the one whose quantity differs, 10 against 12 invoiced, so its total becomes
    // 12 x 10 = 120 and the order's 251.25 + 20 = 271.25. Material 11 is not on the invoice and
    // keeps its quantity.
    db.exec(call("CORRIGIR_ITEM_OC", "2024, 15, 'QUANTIDADE', 7"));
    EXPECT_EQ(items(), "10|12|10|120;11|5|20|100;12|5|10.25|51.25;");
    EXPECT_EQ(orderTotal(), "271.25");

    // The correction type is accepted in lower case as well. Material 10 already has the invoice's
    // price, so the change falls on material 12: 5 x 11 = 55, and the order's total is 120 + 100 +
    // 55 = 275.
    db.exec(call("CORRIGIR_ITEM_OC", "2024, 15, 'valor', 7"));
    EXPECT_EQ(items(), "10|12|10|120;11|5|20|100;12|5|11|55;");
    // Item 12 was priced by an adjustment: the correction is its newest one.
    EXPECT_EQ(db.scalar("SELECT VELDO_MAT__PKG_ORDEM_COMPRA__VALOR_UNITARIO_ATUALIZADO(3)"), "11");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VELDO_MAT.ITEM_COMPRA_REAJUSTE WHERE ID_ITEM_COMPRA = 3"), "2");
    EXPECT_EQ(orderTotal(), "275");
    // The old price in the text is 10, the adjustment in force, not the 10.25 stored on the item's
    // row.
    EXPECT_EQ(history().back(),
              "Valor unitário do item 3 (material 12 - ARRUELA) corrigido de 10 para 11 pela ocorrência 7.");
}

TEST_F(OrderProcedures, CorrectedPriceIsWrittenInTheOrdersPriceIndex) {
    db.exec("INSERT INTO VELDO_FIN.INDICE_VALOR VALUES (2, '2024-02-28 00:00:00', 2.5);"
            "UPDATE VELDO_MAT.ORDEM_COMPRA SET CODIGO_INDICE = 2 WHERE NUMERO_ORDEM_COMPRA = 15");
    // With the order priced in an index worth 2.5, the invoice's 11 has to be divided before it is
    // stored: 11 / 2.5 = 4.4.
    db.exec(call("CORRIGIR_ITEM_OC", "2024, 15, 'VALOR', 7"));
    EXPECT_EQ(db.scalar("SELECT VALOR_UNITARIO FROM VELDO_MAT.ITEM_COMPRA WHERE ID_ITEM_COMPRA = 3"), "4.4");
}

TEST_F(OrderProcedures, CorrectedPriceCountsTheItemsDiscountOnce) {
    // The invoice sells material 12 at 12 less a discount of 5; the order item carries a
    // discount of 5 too, so its price becomes 12 and its value 60 - 5, the invoice's 55.
    db.exec("UPDATE VELDO_MAT.ITEM_COMPRA SET DESCONTO_VALOR = 5 WHERE ID_ITEM_COMPRA = 3;"
            "UPDATE VELDO_MAT.ITEM_ENTRADA SET VALOR_UNITARIO = 12, VALOR_TOTAL = 60, DESCONTO_NOTA = 5"
            " WHERE SEQUENCIAL_ITEM_ENTRADA = 2");
    // A price net of the invoice's discount, (60 - 5) / 5 = 11, would let the item's own discount
    // count a second time and value the line at 55 - 5 = 50. With 12 the order's total is 100 +
    // 100 + 55 = 255.
    db.exec(call("CORRIGIR_ITEM_OC", "2024, 15, 'VALOR', 7"));
    EXPECT_EQ(items(), "10|10|10|100;11|5|20|100;12|5|12|60;");
    EXPECT_EQ(orderTotal(), "255");
}

TEST_F(OrderProcedures, PaymentTermsFollowTheInvoiceFromTheDeliveryForecast) {
    // The days run from the forecast to the due dates of the invoice's payables: from 10 March to
    // 1 April is 22, to 1 May 52. The amounts stay at the order's 125.63 and 125.62 and do not
    // become the payables' 104 each.
    db.exec(call("ALTERAR_PRAZO_PAGAMENTO_OC", "2024, 15, 100, '2024-03-10 00:00:00'"));
    EXPECT_EQ(parcels(), "1|22|2024-04-01 00:00:00|125.63;2|52|2024-05-01 00:00:00|125.62;");
    EXPECT_EQ(history().back(),
              "Prazo de pagamento da Ordem de Compra 2024/15 alterado para 22/52 a partir da "
              "previsão de entrega 10/03/2024 (ocorrência 9).");
    // The terms already match the invoice by now, yet a missing forecast is still refused: the
    // argument check does not wait for something to change.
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
    // The calls share one database, so each works on what the earlier ones left. The repeated call
    // must succeed, not refuse, and add no history line.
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
    // The codes in these cases follow the kind of refusal: ORA-20001 for a row that does not
    // exist, ORA-20002 for rows that exist but do not belong together, ORA-20003 for a settled
    // order, ORA-20004 for a missing or invalid argument.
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
    EXPECT_EQ(orderState(db), before);
    // A refused call must not leave the occurrence marked as being resolved either.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VELDO_MAT.OC_RESOLUCAO_OCORRENCIA"), "0");
}

TEST_F(OrderProcedures, EverythingBelongsToTheCallersTransaction) {
    const auto before = orderState(db);
    db.exec("BEGIN");
    db.exec(call("GERA_HISTORICO_ALTERACOES_OC", "7"));
    db.exec(call("EXCLUIR_ITEM_FALTANTE_OC", "2024, 15, 7, 100"));
    db.exec(call("INSERE_ITEM_OCORRENCIA_LOG", "100, 7, 'Marcado para \"Recusar Nota\"'"));
    // A failing call undoes only itself; the caller still decides about the rest.
    EXPECT_NE(db.error(call("CORRIGIR_ITEM_OC", "2024, 15, 'X', 7")), "");
    // Three items less material 11 make 2. Had the failing call rolled back the whole transaction,
    // the count would be 3 again.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VELDO_MAT.ITEM_COMPRA WHERE NUMERO_ORDEM_COMPRA = 15"), "2");
    db.exec("ROLLBACK");
    EXPECT_EQ(orderState(db), before);
    for (const char* table : {"OC_RESOLUCAO_OCORRENCIA", "ORDEM_COMPRA_HISTORICO", "NOTA_ENTRADA_OCORR_LOG"})
        EXPECT_EQ(db.scalar(std::string("SELECT COUNT(*) FROM VELDO_MAT.") + table), "0") << table;
}

TEST_F(OrderProcedures, AFailureHalfwayLeavesNothingBehind) {
    const auto before = orderState(db);
    // The removal has to write a new order total, so the trigger makes the call fail from within,
    // past its argument checks. The item, the change records and the history must then be as
    // before, and the trigger's own text reaches the caller. A temporary trigger may name a table
    // of another attached database, which an ordinary one may not.
    db.exec("CREATE TEMP TRIGGER refuse_total BEFORE UPDATE OF VALOR_TOTAL ON VELDO_MAT.ORDEM_COMPRA"
            " BEGIN SELECT RAISE(ABORT, 'total bloqueado'); END");
    EXPECT_EQ(db.error(call("EXCLUIR_ITEM_FALTANTE_OC", "2024, 15, 7, 100")), "total bloqueado");
    EXPECT_EQ(orderState(db), before);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VELDO_MAT.OC_RESOLUCAO_ALTERACAO"), "0");
    EXPECT_EQ(history().size(), 0u);
}

TEST_F(OrderProcedures, HistoryLinesOfTheOccurrenceLog) {
    db.exec(call("INSERE_ITEM_OCORRENCIA_LOG", "100.0, 7.0, 'Marcado para \"Aceitar Entrega Parcial\"'"));
    const auto row =
        db.scalar("SELECT ID_NOTA_ENTRADA_OCORR_LOG, SEQUENCIAL_NOTA_ENTRADA, ID_NOTA_ENTRADA_OCORRENCIA,"
                  " USUARIO, NOME_TERMINAL, DESCRICAO, DATA GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]"
                  " [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' FROM VELDO_MAT.NOTA_ENTRADA_OCORR_LOG");
    // The final 1 is the result of the GLOB on DATA: the time of writing is not known beforehand,
    // so its shape is checked instead of its value.
    EXPECT_EQ(row, "1|100|7|COMPRADOR|" + QSysInfo::machineHostName().toStdString() +
                       "|Marcado para \"Aceitar Entrega Parcial\"|1");
    EXPECT_EQ(db.error(call("INSERE_ITEM_OCORRENCIA_LOG", "100, 7, '  '")),
              "ORA-20004: Texto do histórico não informado.");
}

TEST_F(OrderProcedures, ReviewMarksTheResolutionBegunAndRecordsTheDifferences) {
    db.exec(call("GERA_HISTORICO_ALTERACOES_OC", "7"));
    EXPECT_EQ(
        db.scalar(
            "SELECT ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, USUARIO FROM VELDO_MAT.OC_RESOLUCAO_OCORRENCIA"
            " WHERE ID_NOTA_ENTRADA_OCORRENCIA = 7"),
        "2024|15|COMPRADOR");
    // Comparing the whole vector fixes the order of the lines as well as their text. The price of
    // material 12 is given as 10, the adjustment, not the stored 10.25.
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
    // The one row is occurrence 7's; occurrence 10, which names no order, adds none. A review
    // writes no change record, so an undo has nothing to reverse from it.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VELDO_MAT.OC_RESOLUCAO_OCORRENCIA"), "1");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VELDO_MAT.OC_RESOLUCAO_ALTERACAO"), "0");
}

TEST(OrderProceduresOnDemoData, AnItemThatMatchesTheInvoiceKeepsItsPrice) {
    // Order 2026/101 has the invoice's unit prices and discounts already.
    UnitsDatabase db(erp::erpdb::CreateOptions::Content::Demo);
    const std::string occurrence =
        db.scalar("SELECT MIN(ID_NOTA_ENTRADA_OCORRENCIA) FROM VELDO_MAT.NOTA_ENTRADA_OCORRENCIA"
                  " WHERE ANO_ORDEM_COMPRA = 2026 AND NUMERO_ORDEM_COMPRA = 101");
    // The history count is taken next to the order's state because a correction that rewrote equal
    // values would leave the state alike and could still add a line.
    const auto before = orderState(db);
    const std::string lines = db.scalar("SELECT COUNT(*) FROM VELDO_MAT.ORDEM_COMPRA_HISTORICO");
    db.exec(call("CORRIGIR_ITEM_OC", "2026, 101, 'VALOR', " + occurrence));
    EXPECT_EQ(orderState(db), before);
    EXPECT_EQ(db.scalar("SELECT VALOR_UNITARIO FROM VELDO_MAT.ITEM_COMPRA WHERE ID_ITEM_COMPRA = 1"), "0.42");
    EXPECT_EQ(db.scalar("SELECT VALOR_TOTAL FROM VELDO_MAT.ORDEM_COMPRA WHERE NUMERO_ORDEM_COMPRA = 101"),
              "26302.5");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM VELDO_MAT.ORDEM_COMPRA_HISTORICO"), lines);
}

// A quantity correction carries the line's amounts that follow the quantity (10 -> 12 here),
// rounded to cents; the order's total and installments follow, and the undo gives back every
// stored value exactly.
TEST_F(OrderProcedures, QuantityCorrectionCarriesTheAmountsThatFollowIt) {
    // This raises the line's worth but leaves the order's stored total at 251.25. Adding just the
    // line's difference, 144.74 - 120.61, would give 275.38; the 295.99 expected below requires
    // summing the items afresh.
    db.exec("UPDATE VELDO_MAT.ITEM_COMPRA SET VALOR_IPI = 15, VALOR_ICMS_ST = 7.33, DESCONTO_VALOR = 5,"
            " DESCONTO_PROMOCIONAL = 0.05, DESCONTO_OUTROS = NULL, ACRESCIMO_VALOR = 0, FRETE = 3.33"
            " WHERE ID_ITEM_COMPRA = 1");
    const auto before = orderState(db);
    db.exec(call("CORRIGIR_ITEM_OC", "2024, 15, 'QUANTIDADE', 7"));
    // Each amount is multiplied by 12 / 10 = 1.2 and rounded: 7.33 gives 8.796 and so 8.8, 3.33
    // gives 3.996 and so 4. A null stays null, which the query helper prints as ~, and a zero
    // stays zero.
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
    EXPECT_EQ(
        db.scalar(
            "SELECT ROUND(SUM(VALOR), 2) FROM VELDO_MAT.ORDEM_COMPRA_PARCELA WHERE NUMERO_ORDEM_COMPRA = 15"),
        "295.99");
    // Dividing by 1.2 would not do for the undo: 8.8 / 1.2 is 7.33 only after rounding. The
    // comparison asks for the stored values themselves.
    EXPECT_EQ(db.error(call("DESFAZER_ALTERACOES_OC", "7")), "");
    EXPECT_EQ(orderState(db), before);
}
