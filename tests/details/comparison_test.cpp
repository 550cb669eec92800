/*
 * Checks which grid cells a comparison of an invoice with its purchase orders marks and how each
 * mark is explained, then, without a database, the header comparison and the lightening of
 * colours. The fixture inserts one order, one invoice and the link between them. A test adds items
 * that differ in chosen columns, calls load for an invoice, and asks for verdicts by side,
 * material code and grid column name. Rows must be inserted before load, because verdicts are
 * answered from what load read.
 */
#include "dataset/Errors.h"
#include "dataset/Query.h"
#include "dataset/sqlite/SqliteEngine.h"
#include "details/comparison/ComparisonStatements.h"
#include "details/comparison/DivergenceComparison.h"
#include "details/comparison/HeaderComparison.h"
#include "details/comparison/ItemGridColumns.h"
#include "tests/support/db/QueryPlan.h"
#include "tests/support/db/TestDatabase.h"
#include "ui/Luminosity.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>

using namespace erp;
using namespace erp::details;
using erp::test::TestDatabase;

// GoogleTest finds this by argument-dependent lookup, so it must stay in the global namespace,
// where QString is declared. Without it a failed check would print a string as a sequence of
// characters, also inside a QStringList.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Values = std::map<QString, QString>; // column -> SQL literal

const auto& kColumns = details::kItemGridColumns;

// An empty ERP database with the few rows the comparison reads. Items agree by default (10
// units at 10,00, nothing else); each test changes what it is about.
class ComparisonTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the database must be declared before the
    // connection that uses it.
    TestDatabase db{erpdb::CreateOptions::Content::Empty};
    dataset::Connection connection;
    DivergenceComparison comparison;

    void SetUp() override {
        db.connect(connection);
        exec(
            "INSERT INTO VELDO_FIN.INDICE (CODIGO_INDICE, DESCRICAO, PERIODICIDADE) VALUES (1, 'REAL', 'D')");
        exec("INSERT INTO VELDO_FIN.INDICE (CODIGO_INDICE, DESCRICAO, PERIODICIDADE) VALUES (2, 'DÓLAR "
             "COMERCIAL', 'D')");
        // The rate is dated 20 November and invoice() issues on the 24th, so converting at the
        // invoice date means reaching back to an earlier rate.
        exec("INSERT INTO VELDO_FIN.INDICE_VALOR (CODIGO_INDICE, DATA, VALOR) VALUES (2, '2026-11-20 "
             "00:00:00', 5.5)");
        for (int material = 5001; material <= 5030; ++material)
            exec(QStringLiteral(
                     "INSERT INTO VELDO_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (%1, 'MATERIAL %1')")
                     .arg(material));
        // Order 2026/101 and invoice 1, number 9001, are already linked when a test body starts.
        order(101);
        invoice(1, 9001);
        deliver(1, 101);
    }

    void exec(const QString& sql) {
        dataset::Query query(connection);
        query.setSql(sql);
        query.execSQL();
    }

    void order(int number, int index = 1) {
        exec(QStringLiteral(
                 "INSERT INTO VELDO_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_EMPRESA,"
                 " CODIGO_FORNECEDOR, DATA_EMISSAO, CODIGO_INDICE) VALUES (2026, %1, 1, 1, '2026-11-01 "
                 "00:00:00', %2)")
                 .arg(number)
                 .arg(index));
    }
    void invoice(int key, int number) {
        exec(QStringLiteral(
                 "INSERT INTO VELDO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA,"
                 " SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_FORNECEDOR, DATA_EMISSAO, CODIGO_INDICE)"
                 " VALUES (%1, 1, %2, 1, 1, '2026-11-24 00:00:00', 1)")
                 .arg(key)
                 .arg(number));
    }
    // The INSERT names no columns, so its values must follow the table's own column order: invoice
    // key, order year, order number. The year 2026 must agree with the one in order() and
    // orderItem().
    void deliver(int invoiceKey, int orderNumber) {
        exec(QStringLiteral("INSERT INTO VELDO_MAT.ORDEM_COMPRA_ENTREGUE VALUES (%1, 2026, %2)")
                 .arg(invoiceKey)
                 .arg(orderNumber));
    }

    // Values go into the statement as written: text needs its own quotes, as in "'UN'", and NULL
    // must have none. Both lists are filled in the same pass, which keeps each literal under its
    // column.
    static QString insert(const char* table, Values values) {
        QStringList columns, literals;
        for (const auto& [column, literal] : values) {
            columns << column;
            literals << literal;
        }
        return QStringLiteral("INSERT INTO VELDO_MAT.%1 (%2) VALUES (%3)")
            .arg(QLatin1StringView(table), columns.join(QLatin1Char(',')), literals.join(QLatin1Char(',')));
    }
    // Assignment replaces a default that is already there; std::map::insert would keep the old
    // value and silently drop the test's change.
    static void merge(Values& into, const Values& changes) {
        for (const auto& [column, literal] : changes)
            into[column] = literal;
    }

    // The defaults are consistent with each other: 10 units at 10 make the total of 100. A test
    // that changes one of the three may need to change another to keep a second column from being
    // marked.
    void orderItem(int id, int orderNumber, int material, const Values& changes = {}) {
        Values values{{"ID_ITEM_COMPRA", QString::number(id)},
                      {"ANO_ORDEM_COMPRA", "2026"},
                      {"NUMERO_ORDEM_COMPRA", QString::number(orderNumber)},
                      {"CODIGO_MATERIAL", QString::number(material)},
                      {"QUANTIDADE", "10"},
                      {"CODIGO_UNIDADE_MEDIDA", "'UN'"},
                      {"VALOR_UNITARIO", "10"},
                      {"VALOR_TOTAL", "100"},
                      {"FRETE", "0"},
                      {"ACRESCIMO_VALOR", "0"},
                      {"DESCONTO_VALOR", "0"},
                      {"DESCONTO_PROMOCIONAL", "0"},
                      {"DESCONTO_OUTROS", "0"},
                      {"VALOR_ICMS_ST", "0"},
                      {"VALOR_IPI", "0"}};
        merge(values, changes);
        exec(insert("ITEM_COMPRA", values));
    }
    // The quantity and unit exist twice, as shown in the grid and as compared: QUANTIDADE against
    // QUANTIDADE_CONVERSAO, CODIGO_UNIDADE_MEDIDA against UNIDADE_ENTRADA. The compared unit price
    // comes from the total, the discount and the converted quantity, by default (100 - 0) / 10 =
    // 10, so changing VALOR_TOTAL alone can also mark "Unitário".
    void invoiceItem(int id, int invoiceKey, int material, const Values& changes = {}) {
        Values values{{"SEQUENCIAL_ITEM_ENTRADA", QString::number(id)},
                      {"SEQUENCIAL_NOTA_ENTRADA", QString::number(invoiceKey)},
                      {"CODIGO_MATERIAL", QString::number(material)},
                      {"QUANTIDADE", "10"},
                      {"CODIGO_UNIDADE_MEDIDA", "'UN'"},
                      {"UNIDADE_ENTRADA", "'UN'"},
                      {"QUANTIDADE_CONVERSAO", "10"},
                      {"VALOR_UNITARIO", "10"},
                      {"VALOR_TOTAL", "100"},
                      {"VALOR_FRETE", "0"},
                      {"ACRESCIMO_NOTA", "0"},
                      {"DESCONTO_NOTA", "0"},
                      {"VALOR_ICMS_ST", "0"},
                      {"VALOR_IPI", "0"}};
        merge(values, changes);
        exec(insert("ITEM_ENTRADA", values));
    }
    // One material on both documents of the base fixture.
    void pair(int material, const Values& orderChanges, const Values& invoiceChanges) {
        // The material code also serves as the id of both items. Items added beside a pair
        // therefore need ids outside the codes in use, such as 1 or 6000.
        orderItem(material, 101, material, orderChanges);
        invoiceItem(material, 1, material, invoiceChanges);
    }

    // The captions of the columns marked in a material's row of one grid.
    QStringList marked(ItemSide side, int material) const {
        // Captions are collected in table order, so expected lists must be written in that order
        // too. A material without a counterpart gives the whole table.
        QStringList captions;
        for (const auto& column : kColumns) {
            const QString name = QLatin1StringView(side == ItemSide::Order ? column.order : column.invoice);
            if (comparison.verdict(side, material, name).divergent)
                captions << QString::fromUtf8(column.caption);
        }
        return captions;
    }
    Verdict verdict(ItemSide side, int material, const char* caption) const {
        for (const auto& column : kColumns) {
            // Both captions become QStrings because comparing the const char pointers would
            // compare addresses, not text.
            if (QString::fromUtf8(column.caption) == QString::fromUtf8(caption))
                return comparison.verdict(
                    side, material,
                    QLatin1StringView(side == ItemSide::Order ? column.order : column.invoice));
        }
        // A misspelt caption fails the test here but doesn't stop it; the default Verdict only
        // lets the caller go on.
        ADD_FAILURE() << "no column " << caption;
        return {};
    }
};

TEST_F(ComparisonTest, EachColumnIsMarkedByItsOwnComparison) {
    struct Case {
        int material;
        Values order;
        Values invoice;
        QStringList expected;
        const char* what;
    };
    // Several rows change a second value to keep the unit price equal. In 5006 the price stays 120
    // / 12 = 10, so just quantity and total differ. In 5007 the converted quantity 0 counts as 1,
    // giving (100 - 5) / 1 = 95, the order's price. In 5010 the discounts add up to 2 + 3 + 5 = 10
    // and the price is (100 - 10) / 10 = 9. In 5002 a total of 130 would give 13 against 10, but
    // the null discount leaves the price unmarked.
    const Case cases[] = {
        {5001, {}, {}, {}, "agreeing items"},
        {5002,
         {},
         {{"DESCONTO_NOTA", "NULL"}, {"VALOR_TOTAL", "130"}},
         {"Total"},
         "a null invoice discount never marks the unit price"},
        {5003,
         {{"VALOR_ICMS_ST", "5"}, {"VALOR_IPI", "NULL"}},
         {{"VALOR_ICMS_ST", "NULL"}, {"VALOR_IPI", "3"}},
         {},
         "a null on either side of ST or IPI never marks"},
        {5004, {{"FRETE", "NULL"}}, {{"VALOR_FRETE", "7"}}, {}, "a null order freight never marks"},
        {5005,
         {{"FRETE", "4"}},
         {{"VALOR_FRETE", "NULL"}},
         {"Frete"},
         "a null invoice freight is compared as 0"},
        {5006,
         {},
         {{"QUANTIDADE_CONVERSAO", "12"}, {"VALOR_TOTAL", "120"}},
         {"Qtde", "Total"},
         "the converted quantity is compared, not the one shown"},
        {5007,
         {{"QUANTIDADE", "1"}, {"VALOR_UNITARIO", "95"}},
         {{"QUANTIDADE", "5"}, {"QUANTIDADE_CONVERSAO", "0"}, {"DESCONTO_NOTA", "5"}},
         {"Desconto"},
         "a converted quantity 0 is read as 1, the unit price as total minus discount"},
        {5008, {}, {{"UNIDADE_ENTRADA", "'CX'"}}, {"Und"}, "the entry unit is compared, not the one shown"},
        {5009, {}, {{"ACRESCIMO_NOTA", "3"}}, {"Acrésc."}, "surcharges"},
        {5010,
         {{"DESCONTO_VALOR", "2"},
          {"DESCONTO_PROMOCIONAL", "3"},
          {"DESCONTO_OUTROS", "5"},
          {"VALOR_UNITARIO", "9"}},
         {{"DESCONTO_NOTA", "10"}},
         {},
         "the order's three discounts are summed"},
        {5011,
         {{"VALOR_ICMS_ST", "4"}, {"VALOR_IPI", "8"}},
         {{"VALOR_ICMS_ST", "4.5"}, {"VALOR_IPI", "8.01"}},
         {"ST", "IPI"},
         "taxes"},
        {5012, {{"VALOR_UNITARIO", "10.004"}}, {}, {}, "the order's price rounds to 10,00"},
        {5013, {{"VALOR_UNITARIO", "10.006"}}, {}, {"Unitário"}, "the order's price rounds to 10,01"},
        {5014,
         {{"VALOR_UNITARIO", "9.90"}, {"VALOR_TOTAL", "99"}},
         {{"VALOR_TOTAL", "99"}},
         {"Unitário"},
         "the order's price is the updated one"},
    };
    for (const auto& c : cases)
        pair(c.material, c.order, c.invoice);
    // Item 5014 is stored at 9.90, which equals the invoice's 99 / 10. The readjustment to 10.25,
    // dated between the order and the invoice, is what makes "Unitário" differ, so the test fails
    // if the stored price is used.
    exec("INSERT INTO VELDO_MAT.ITEM_COMPRA_REAJUSTE (ID_ITEM_COMPRA_REAJUSTE, ID_ITEM_COMPRA, "
         "DATA_REAJUSTE, VALOR_UNITARIO)"
         " VALUES (1, 5014, '2026-11-10 00:00:00', 10.25)");

    comparison.load(connection, 1);
    // Each material appears once on each document, so both grids must mark the same columns.
    for (const auto& c : cases) {
        EXPECT_EQ(marked(ItemSide::Invoice, c.material), c.expected) << c.what;
        EXPECT_EQ(marked(ItemSide::Order, c.material), c.expected) << c.what;
    }
}

TEST_F(ComparisonTest, OrderPriceInAnotherIndexIsConvertedAtTheInvoiceIssueDate) {
    order(102, 2);
    deliver(1, 102);
    // The unit price is converted and the total is not: 13 x 5.5 = 71.5 matches 715 / 10, while
    // 130 is compared directly with 715. Hence "Total" is marked and "Unitário" isn't.
    orderItem(1, 102, 5001, {{"VALOR_UNITARIO", "13"}, {"VALOR_TOTAL", "130"}});
    invoiceItem(1, 1, 5001, {{"VALOR_TOTAL", "715"}}); // 10 at 71,50 = 13,00 x 5,50
    order(103, 3);                                     // an index with no row: no comparison at all
    deliver(1, 103);
    orderItem(2, 103, 5002);
    invoiceItem(2, 1, 5002);

    comparison.load(connection, 1);
    EXPECT_EQ(marked(ItemSide::Invoice, 5001), QStringList{"Total"});
    EXPECT_EQ(
        verdict(ItemSide::Invoice, 5001, "Total").explanation,
        "Ordem: 130,00 — Nota: 715,00 (valores totais diferentes; ordem em DÓLAR COMERCIAL, sem conversão)");
    // Order 103 does carry this material; the whole row is marked because index 3 has no row in
    // INDICE.
    EXPECT_EQ(marked(ItemSide::Invoice, 5002).size(), std::size(kColumns));
}

TEST_F(ComparisonTest, MaterialWithoutCounterpartIsMarkedAcrossTheRow) {
    pair(5001, {}, {});
    invoiceItem(2, 1, 5002); // invoiced, not ordered
    orderItem(3, 101, 5003); // ordered, not invoiced

    comparison.load(connection, 1);
    EXPECT_EQ(marked(ItemSide::Invoice, 5002).size(), std::size(kColumns));
    EXPECT_EQ(marked(ItemSide::Order, 5003).size(), std::size(kColumns));
    EXPECT_EQ(verdict(ItemSide::Invoice, 5002, "Código").explanation,
              "Material sem correspondente na ordem de compra");
    EXPECT_EQ(verdict(ItemSide::Order, 5003, "Material").explanation,
              "Material sem correspondente na nota de entrada");
    // "Código" and "Material" of a matched material never are; a null code matches nothing.
    EXPECT_TRUE(marked(ItemSide::Order, 5001).isEmpty());
    EXPECT_TRUE(
        comparison.verdict(ItemSide::Invoice, QVariant(), QStringLiteral("view_ItensEntradaNOME_MATERIAL"))
            .divergent);
}

TEST_F(ComparisonTest, InvoiceWithoutOrderHasNoCounterpartForAnyItem) {
    // Order 101 exists, but without a deliver() call nothing links it to invoice 2.
    invoice(2, 9002);
    invoiceItem(1, 2, 5001);
    comparison.load(connection, 2);
    EXPECT_EQ(marked(ItemSide::Invoice, 5001).size(), std::size(kColumns));
}

// An order delivered in two halves: each invoice's own items are judged against the order
// by that invoice's own row, however the invoice keys sort.
TEST_F(ComparisonTest, EachInvoiceOfAnOrderDecidesForItsOwnItems) {
    // The order's price is 2.35. The first invoice gives 4700 / 2000 = 2.35 and agrees; the second
    // gives 4820 / 2000 = 2.41 and is marked, as is its freight of 150. Both deliver 2000 of 4000
    // units, so quantity and total differ for either one.
    orderItem(1, 101, 5001, {{"QUANTIDADE", "4000"}, {"VALOR_UNITARIO", "2.35"}, {"VALOR_TOTAL", "9400"}});
    orderItem(2, 101, 5002); // delivered whole by the first invoice
    invoiceItem(1, 1, 5001,
                {{"QUANTIDADE", "2000"}, {"QUANTIDADE_CONVERSAO", "2000"}, {"VALOR_TOTAL", "4700"}});
    invoiceItem(2, 1, 5002, {{"VALOR_IPI", "5"}});
    invoice(2, 9002);
    deliver(2, 101);
    invoiceItem(3, 2, 5001,
                {{"QUANTIDADE", "2000"},
                 {"QUANTIDADE_CONVERSAO", "2000"},
                 {"VALOR_TOTAL", "4820"},
                 {"VALOR_FRETE", "150"}});

    comparison.load(connection, 2);
    EXPECT_EQ(marked(ItemSide::Invoice, 5001), QStringList({"Qtde", "Unitário", "Frete", "Total"}));
    EXPECT_EQ(marked(ItemSide::Order, 5001), QStringList({"Qtde", "Unitário", "Frete", "Total"}));
    // An order item this invoice does not carry is still judged by the invoice that does.
    EXPECT_EQ(marked(ItemSide::Order, 5002), QStringList{"IPI"});
    // Invoice 2 is loaded, yet this row was decided by invoice 1, so the explanation has to name
    // that invoice's number.
    EXPECT_EQ(verdict(ItemSide::Order, 5002, "IPI").explanation,
              "Ordem: 0,00 — Nota: 5,00 (valores de IPI diferentes; comparado com a nota 9001)");

    // Loading the other invoice with the same object must replace the earlier verdicts: "Unitário"
    // and "Frete" are no longer marked.
    comparison.load(connection, 1);
    EXPECT_EQ(marked(ItemSide::Invoice, 5001), QStringList({"Qtde", "Total"}));
}

TEST_F(ComparisonTest, SameMaterialTwiceIsDecidedByTheFirstItem) {
    pair(5001, {}, {{"VALOR_IPI", "1"}});
    // This second item, with the higher id, differs in ST where the first differs in IPI. An "ST"
    // in the result would mean that the later item had overridden the first or been merged with
    // it.
    invoiceItem(6000, 1, 5001, {{"VALOR_ICMS_ST", "1"}});
    comparison.load(connection, 1);
    EXPECT_EQ(marked(ItemSide::Invoice, 5001), QStringList{"IPI"});
}

TEST_F(ComparisonTest, HighlightedCellsExplainThemselves) {
    pair(5001, {{"VALOR_UNITARIO", "10.006"}}, {});
    pair(5002, {}, {{"QUANTIDADE_CONVERSAO", "12"}, {"VALOR_TOTAL", "120"}});
    pair(5003, {{"FRETE", "4"}}, {{"VALOR_FRETE", "NULL"}});
    pair(5004, {{"CODIGO_UNIDADE_MEDIDA", "'LT'"}}, {{"UNIDADE_ENTRADA", "'GL'"}});
    pair(5005, {{"VALOR_TOTAL", "1500"}}, {{"VALOR_TOTAL", "1499.99"}, {"VALOR_UNITARIO", "150"}});
    comparison.load(connection, 1);

    // The explanation shows the stored 10,006, not the rounded 10,01 that decides the mark, so the
    // reader can see where the difference comes from.
    EXPECT_EQ(verdict(ItemSide::Order, 5001, "Unitário").explanation,
              "Ordem: 10,006 — Nota: 10,00 (valor unitário atualizado pelo índice)");
    EXPECT_EQ(verdict(ItemSide::Invoice, 5002, "Qtde").explanation,
              "Ordem: 10,000 — Nota: 12,000 (quantidade da nota convertida para a unidade da ordem; a nota "
              "mostra 10,000)");
    EXPECT_EQ(verdict(ItemSide::Invoice, 5003, "Frete").explanation,
              "Ordem: 4,00 — Nota: 0,00 (frete vazio na nota conta como 0)");
    EXPECT_EQ(verdict(ItemSide::Invoice, 5004, "Und").explanation,
              "Ordem: LT — Nota: GL (unidade de entrada da nota)");
    EXPECT_EQ(verdict(ItemSide::Invoice, 5005, "Total").explanation,
              "Ordem: 1.500,00 — Nota: 1.499,99 (valores totais diferentes)");
    // An agreeing cell has no explanation, even in a row where another cell is marked.
    EXPECT_TRUE(verdict(ItemSide::Invoice, 5005, "IPI").explanation.isEmpty());
}

// Painting asks for a verdict per cell and per repaint: only the load may reach the database.
TEST_F(ComparisonTest, LoadRunsOneStatementAndVerdictsNone) {
    // The remainder by 3 gives IPI values of 0, 1 and 2, so the repaints below meet both agreeing
    // and marked rows.
    for (int material = 5001; material <= 5020; ++material)
        pair(material, {}, {{"VALOR_IPI", QString::number(material % 3)}});

    struct Counter {
        int comparisons = 0;
        int any = 0;
    } counter;
    sqlite3* handle = dynamic_cast<sqlite::SqliteEngine&>(connection.engine()).handle();
    // SQLite takes a plain function pointer, so the lambda can't capture and the counter travels
    // as the context argument. For this event the third argument is the prepared statement, from
    // which sqlite3_sql reads the text.
    sqlite3_trace_v2(
        handle, SQLITE_TRACE_STMT,
        [](unsigned, void* context, void* statement, void*) {
            auto* count = static_cast<Counter*>(context);
            ++count->any;
            // The stored functions the statement calls run statements of their own.
            if (QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))
                    .contains("ORDEM_COMPRA_ENTREGUE"))
                ++count->comparisons;
            return 0;
        },
        &counter);

    comparison.load(connection, 1);
    EXPECT_EQ(counter.comparisons, 1);
    EXPECT_EQ(comparison.statementsRun(), 1);

    // The total is noted after load because its stored functions may run further statements; from
    // here on the count must not move.
    const int afterLoad = counter.any;
    for (int repaint = 0; repaint < 3; ++repaint) {
        // The range ends at 5021, one past the last pair, so a material without a counterpart is
        // also shown to cost no statement.
        for (int material = 5001; material <= 5021; ++material) {
            marked(ItemSide::Order, material);
            marked(ItemSide::Invoice, material);
        }
    }
    EXPECT_EQ(counter.any, afterLoad);
    // The counter is a local variable and the connection outlives it, so tracing must stop before
    // the test returns or a later statement would write through a dangling pointer.
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
}

TEST_F(ComparisonTest, StatementReachesEveryTableThroughAnIndex) {
    pair(5001, {}, {});
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // scans that were found.
    EXPECT_EQ(test::fullScans(connection, divergenciaNotaXOcSql(),
                              {{QStringLiteral("sequencial_nota_entrada"), 1.0}}),
              QStringList());
}

TEST_F(ComparisonTest, DatabaseErrorLeavesLoadAndForgetsTheEarlierInvoice) {
    pair(5001, {}, {});
    comparison.load(connection, 1);
    // This row must start out agreeing; otherwise the final check would pass even if the failed
    // load had kept the old verdicts.
    ASSERT_FALSE(comparison.verdict(ItemSide::Invoice, 5001, QStringLiteral("view_ItensEntradaVALOR_TOTAL"))
                     .divergent);
    connection.close();
    EXPECT_THROW(comparison.load(connection, 1), dataset::DatabaseError);
    // After the failed load the material is treated as having no counterpart, so a cell is marked
    // rather than left looking as if it agreed.
    EXPECT_TRUE(comparison.verdict(ItemSide::Invoice, 5001, QStringLiteral("view_ItensEntradaVALOR_TOTAL"))
                    .divergent);
}

TEST(HeaderComparison, ComparesTheTextsTheLabelsShow) {
    struct Case {
        HeaderValue which;
        QVariant order;
        QVariant invoice;
        const char* explanation; // empty: they agree
    };
    const Case cases[] = {
        {HeaderValue::ValorTotal, 1500.0, 1500.0, ""},
        {HeaderValue::ValorTotal, 1500, 1500.0, ""},
        {HeaderValue::ValorTotal, 1500.0, 1499.99,
         "Ordem: 1.500,00 — Nota: 1.499,99 (valores totais diferentes)"},
        {HeaderValue::ValorTotal, QVariant(), QVariant(), ""},
        {HeaderValue::ValorTotal, QVariant(), 10.0,
         "Ordem: não informado — Nota: 10,00 (valor total informado só na nota)"},
        {HeaderValue::PrazoPagamento, "30/60 DDL", "30/60 DDL", ""},
        {HeaderValue::PrazoPagamento, "30/60 DDL", "28 DDL",
         "Ordem: 30/60 DDL — Nota: 28 DDL (prazos de pagamento diferentes)"},
        {HeaderValue::PrazoPagamento, QVariant(), "30 DDL",
         "Ordem: não informado — Nota: 30 DDL (prazo de pagamento informado só na nota)"},
        {HeaderValue::PrazoPagamento, "30 DDL", QVariant(),
         "Ordem: 30 DDL — Nota: não informado (prazo de pagamento informado só na ordem)"},
    };
    for (const auto& c : cases) {
        const Verdict v = compareHeader(c.which, c.order, c.invoice);
        // The expected text also tells whether a mark is expected: an empty one stands for
        // agreement, so the flag and the explanation can't disagree unnoticed.
        EXPECT_EQ(v.divergent, *c.explanation != '\0') << c.explanation;
        EXPECT_EQ(v.explanation, QString::fromUtf8(c.explanation));
    }
}

TEST(AjustaLuminosidade, LightensTheHeaderColourToTheShadesOfTheTintedColumns) {
    // Each component may be off by 2 to allow for rounding. EXPECT_PRED2 reports both arguments
    // when the check fails, which a plain EXPECT_TRUE would not.
    const auto near = [](const QColor& actual, const QColor& expected) {
        return std::abs(actual.red() - expected.red()) <= 2 &&
               std::abs(actual.green() - expected.green()) <= 2 &&
               std::abs(actual.blue() - expected.blue()) <= 2;
    };
    const QColor header(0xFE, 0xE7, 0x89);
    EXPECT_PRED2(near, ui::AjustaLuminosidade(header, 85), QColor(0xFE, 0xF5, 0xCE));
    EXPECT_PRED2(near, ui::AjustaLuminosidade(header, 90), QColor(0xFE, 0xFB, 0xE9));
    // Greys stay grey; past 94 % the luminance passes the scale and the components cap.
    EXPECT_PRED2(near, ui::AjustaLuminosidade(QColor(0x80, 0x80, 0x80), 50), QColor(0x88, 0x88, 0x88));
    // These checks allow no tolerance: 100 gives exactly white, 150 gives the same as 100, and a
    // negative percentage gives exactly black. QColor equality also compares the colour model, so
    // the result must be an RGB colour.
    EXPECT_EQ(ui::AjustaLuminosidade(header, 100), QColor(Qt::white));
    EXPECT_EQ(ui::AjustaLuminosidade(header, 150), ui::AjustaLuminosidade(header, 100));
    EXPECT_EQ(ui::AjustaLuminosidade(header, -5), QColor(Qt::black));
}

} // namespace
