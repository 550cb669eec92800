// The read-only functions: payment-term texts, price indices and updated order prices.

#include "tests/erpdb_units/UnitsDatabase.h"

using erp::erpdb::testing::UnitsDatabase;

namespace {

const char* const kPaymentTerms = R"sql(
    INSERT INTO VELDO_MAT.CONDICAO_PAGAMENTO_COMPRA VALUES (1, '30/60/90 DDL', 1), (2, 'A VISTA', 1), (3, 'SEM PARCELAS', 1);
    INSERT INTO VELDO_MAT.CONDICAO_PAGAMENTO_COMPRA_PARC VALUES
        (1, 1, 30, 33.34), (1, 3, 90, 33.33), (1, 2, 60, 33.33), (2, 1, 0, 100);
    INSERT INTO VELDO_FIN.CONDICAO_PAGAMENTO VALUES (5, '30/60/90', 1);
    INSERT INTO VELDO_FIN.CONDICAO_PAGAMENTO_PARCELA VALUES (5, 1, 30, 33.34), (5, 2, 60, 33.33), (5, 3, 90, 33.33);
    INSERT INTO VELDO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SEQUENCIAL_CATEGORIA_ENTRADA,
                                        DATA_EMISSAO, SEQUENCIAL_CONDICAO_PAGAMENTO)
    VALUES (100, 1, 5001, 1, '2024-03-01 00:00:00', 5),
           (101, 1, 5002, 1, '2024-03-01 00:00:00', 5),
           (102, 1, 5003, 1, '2024-03-01 00:00:00', NULL);
    -- Titles out of order, one due late in the day, one cancelled.
    INSERT INTO VELDO_FIN.TITULO_PAGAR (ID_TITULO_PAGAR, CODIGO_EMPRESA, SEQUENCIAL_NOTA_ENTRADA, PARCELA,
                                        DATA_VENCIMENTO, VALOR, SITUACAO)
    VALUES (1, 1, 101, 2, '2024-04-30 00:00:00', 500, 'A'),
           (2, 1, 101, 1, '2024-03-31 15:30:00', 500, 'P'),
           (3, 1, 101, 3, '2024-05-30 00:00:00', 500, 'C');
)sql";

std::string invoiceTerms(UnitsDatabase& db, const std::string& invoice, const std::string& forecast) {
    return db.scalar("SELECT VELDO_MAT__PKG_NOTA_ENTRADA_OCORR_ITEM__RETORNA_CONDICAO_PAGTO_TITULO(" +
                     invoice + ", " + forecast + ")");
}

std::string orderTerms(UnitsDatabase& db, const std::string& condition) {
    return db.scalar("SELECT VELDO_MAT__PKG_NOTA_ENTRADA_OCORR_ITEM__RETORNA_CONDICAO_PAGTO_OC(" + condition +
                     ")");
}

} // namespace

TEST(PaymentTermTexts, PurchaseConditionsReadAsDaysInInstallmentOrder) {
    UnitsDatabase db;
    db.exec(kPaymentTerms);
    EXPECT_EQ(orderTerms(db, "1.0"), "30/60/90");
    EXPECT_EQ(orderTerms(db, "2"), "À VISTA");
    EXPECT_EQ(orderTerms(db, "3"), "~"); // a condition without installments says nothing
    EXPECT_EQ(orderTerms(db, "99"), "~");
    EXPECT_EQ(orderTerms(db, "NULL"), "~");
}

TEST(PaymentTermTexts, InvoiceTermsComeFromTitlesThenFromItsCondition) {
    UnitsDatabase db;
    db.exec(kPaymentTerms);
    // Titles counted from the issue date, or from the delivery forecast when there is one;
    // the time of day of a due date does not count, cancelled titles do not either.
    EXPECT_EQ(invoiceTerms(db, "101.0", "NULL"), "30/60");
    EXPECT_EQ(invoiceTerms(db, "101", "'2024-03-10 08:00:00'"), "21/51");
    // Without titles the invoice's payment condition speaks.
    EXPECT_EQ(invoiceTerms(db, "100", "'2024-03-10 00:00:00'"), "30/60/90");
    EXPECT_EQ(invoiceTerms(db, "102", "NULL"), "~");
    EXPECT_EQ(invoiceTerms(db, "999", "NULL"), "~");
    EXPECT_EQ(invoiceTerms(db, "NULL", "NULL"), "~");
}

TEST(PaymentTermTexts, EqualTermsGiveEqualTextsOnBothSides) {
    UnitsDatabase db;
    db.exec(kPaymentTerms);
    EXPECT_EQ(invoiceTerms(db, "100", "NULL"), orderTerms(db, "1"));
    // Titles due on the forecast day itself and a cash purchase condition.
    db.exec("INSERT INTO VELDO_FIN.TITULO_PAGAR (ID_TITULO_PAGAR, CODIGO_EMPRESA, SEQUENCIAL_NOTA_ENTRADA, "
            "PARCELA,"
            " DATA_VENCIMENTO, VALOR) VALUES (9, 1, 102, 1, '2024-03-20 00:00:00', 10)");
    EXPECT_EQ(invoiceTerms(db, "102", "'2024-03-20 00:00:00'"), orderTerms(db, "2"));
}

TEST(PriceIndex, ValueIsTheLatestOnOrBeforeTheDay) {
    UnitsDatabase db;
    db.exec("INSERT INTO VELDO_FIN.INDICE VALUES (1, 'REAL', 'D'), (2, 'DOLAR', 'D');"
            "INSERT INTO VELDO_FIN.INDICE_VALOR VALUES (2, '2024-03-01 00:00:00', 5.0),"
            " (2, '2024-03-05 00:00:00', 5.25), (2, '2024-03-08 00:00:00', 5.5)");
    const struct {
        const char* arguments;
        const char* value;
    } cases[] = {
        {"2, '2024-03-05 10:00:00'", "5.25"}, // the day's own value, whatever the time
        {"2, '2024-03-05'", "5.25"},
        {"2.0, '2024-03-07 23:59:59'", "5.25"}, // no value that day: the latest before
        {"2, '2024-12-31 00:00:00'", "5.5"},
        {"2, '2024-02-29 00:00:00'", "~"}, // before the first value
        {"1, '2024-03-05 00:00:00'", "~"}, // an index without values
        {"3, '2024-03-05 00:00:00'", "~"},
        {"2, NULL", "~"},
        {"NULL, '2024-03-05 00:00:00'", "~"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db.scalar(std::string("SELECT VELDO_FIN__VALOR_INDICE(") + c.arguments + ")"), c.value)
            << c.arguments;
}

TEST(UpdatedUnitPrice, LatestAdjustmentUpToTodayElseTheItemPrice) {
    UnitsDatabase db;
    db.exec(
        "INSERT INTO VELDO_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, "
        "CODIGO_MATERIAL,"
        " QUANTIDADE, VALOR_UNITARIO) VALUES (1, 2024, 15, 10, 5, 10.5), (2, 2024, 15, 11, 5, 20);"
        "INSERT INTO VELDO_MAT.ITEM_COMPRA_REAJUSTE (ID_ITEM_COMPRA_REAJUSTE, ID_ITEM_COMPRA, DATA_REAJUSTE,"
        " VALOR_UNITARIO) VALUES (1, 2, '2024-02-10 00:00:00', 21.5), (2, 2, '2024-01-10 00:00:00', 21),"
        " (3, 2, '2999-01-01 00:00:00', 99)");
    const auto price = [&](const char* item) {
        return db.scalar(std::string("SELECT VELDO_MAT__PKG_ORDEM_COMPRA__VALOR_UNITARIO_ATUALIZADO(") +
                         item + ")");
    };
    EXPECT_EQ(price("1.0"), "10.5");
    EXPECT_EQ(price("2"), "21.5");
    EXPECT_EQ(price("3"), "~");
    EXPECT_EQ(price("NULL"), "~");
}
