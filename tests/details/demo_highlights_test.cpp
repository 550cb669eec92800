/*
 * Collects, over the listed occurrences of companies 1 and 2, a label for each kind of highlight
 * and button mode met, then checks the collected set against a fixed list. The rows come from the
 * console's own list statement and the highlights from the comparison classes, while the button
 * mode is worked out here from the situation and the item counts. No form is created. The set
 * lives across all the lists, so one occurrence need not show everything; the test fails when the
 * demo data has no example left of some expected kind.
 */
#include "console/ConsoleStatements.h"
#include "dataset/Query.h"
#include "details/comparison/DivergenceComparison.h"
#include "details/comparison/HeaderComparison.h"
#include "details/comparison/ItemGridColumns.h"
#include "tests/support/db/TestDatabase.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace erp;
using namespace erp::details;
using erp::test::TestDatabase;

// Must stay in the global namespace: GoogleTest finds it by argument-dependent lookup on QString,
// which does not search the unnamed namespace below. It makes a failed comparison print quoted
// text instead of a sequence of characters.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

const auto& kColumns = details::kItemGridColumns;

// Returns the first column of every row the statement gives for one invoice. Duplicates are kept,
// and no rows give an empty list. The statement has to use the parameter sequencial_nota_entrada,
// written in lower case in the callers and looked up here in upper case.
QList<double> column(dataset::Connection& connection, const QString& sql, double invoice) {
    dataset::Query query(connection);
    query.setSql(sql);
    query.paramByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setAsFloat(invoice);
    query.open();
    QList<double> values;
    for (int row = 0; row < query.recordCount(); ++row)
        values << query.valueAt(row, 0).toDouble();
    return values;
}

// Everything the details form of the demo occurrences that the demo user can list shows: each
// kind of highlight, an invoice without order, and each way the resolve button is chosen.
TEST(DemoHighlights, ListedOccurrencesShowEveryKindOfHighlightAndButtonMode) {
    TestDatabase db;
    dataset::Connection connection;
    db.connect(connection);

    QSet<QString> seen;
    for (const double company : {1.0, 2.0}) {
        for (const char* situation : {"P", "A", "R"}) {
            dataset::Query list(connection);
            list.setSqlLines(console::mainTableSql());
            list.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(company);
            list.paramByName(QStringLiteral("SITUACAO")).setAsString(QString::fromLatin1(situation));
            list.open();
            for (list.first(); !list.eof(); list.next()) {
                // Reads from the row the list stands on, so its results belong to this occurrence
                // only until list.next().
                const auto field = [&](const char* name) {
                    return list.fieldByName(QLatin1StringView(name)).value();
                };
                const double invoice = field("SEQUENCIAL_NOTA_ENTRADA").toDouble();
                DivergenceComparison comparison;
                // The verdicts asked for below depend on this load. The comparison is a new object
                // for each occurrence, so nothing carries over from the previous invoice.
                comparison.load(connection, invoice);

                const auto invoiceItems =
                    column(connection,
                           QStringLiteral("SELECT codigo_material FROM VELDO_MAT.item_entrada"
                                          " WHERE sequencial_nota_entrada = :sequencial_nota_entrada"),
                           invoice);
                // Goes through the delivered-order links, so an invoice tied to several orders
                // gets the items of all of them.
                const auto orderItems =
                    column(connection,
                           QStringLiteral(
                               "SELECT ic.codigo_material FROM VELDO_MAT.ordem_compra_entregue oc"
                               " JOIN VELDO_MAT.item_compra ic ON ic.ano_ordem_compra = oc.ano_ordem_compra"
                               "  AND ic.numero_ordem_compra = oc.numero_ordem_compra"
                               " WHERE oc.sequencial_nota_entrada = :sequencial_nota_entrada"),
                           invoice);
                if (orderItems.isEmpty())
                    seen << QStringLiteral("nota sem ordem de compra");
                // Adds the labels of one item. The material code is judged first, and an item
                // without a counterpart adds only that explanation, because the return skips its
                // other cells.
                const auto mark = [&](ItemSide side, double material) {
                    const Verdict code = comparison.verdict(
                        side, material,
                        side == ItemSide::Order ? QStringLiteral("view_ItensOCCODIGO_MATERIAL")
                                                : QStringLiteral("view_ItensEntradaCODIGO_MATERIAL"));
                    if (code.divergent) {
                        seen << code.explanation;
                        return;
                    }
                    for (const auto& column : kColumns) {
                        // Each side has its own field name but both share the caption, so a
                        // difference seen from either grid gives the same label.
                        const QString name =
                            QString::fromLatin1(side == ItemSide::Order ? column.order : column.invoice);
                        const Verdict cell = comparison.verdict(side, material, name);
                        if (cell.divergent) {
                            seen << QString::fromUtf8(column.caption);
                            EXPECT_FALSE(cell.explanation.isEmpty()) << name.toStdString();
                        }
                    }
                };
                for (const double material : invoiceItems)
                    mark(ItemSide::Invoice, material);
                for (const double material : orderItems)
                    mark(ItemSide::Order, material);

                // The order's value goes first and the invoice's second, here and for the payment
                // term.
                if (compareHeader(HeaderValue::ValorTotal, field("VALOR_TOTAL_OC"), field("VALOR_TOTAL"))
                        .divergent)
                    seen << QStringLiteral("Valor Total");
                if (compareHeader(HeaderValue::PrazoPagamento, field("PRAZO_PAGAMENTO_OC"),
                                  field("DESCRICAO_CONDICAO_PAGAMENTO"))
                        .divergent)
                    seen << QStringLiteral("Prazo Pagamento");

                dataset::Query items(connection);
                items.setSql(QStringLiteral(
                    "SELECT count(*), sum(case when situacao <> 'A' then 1 else 0 end)"
                    "  FROM VELDO_MAT.nota_entrada_ocorr_item WHERE id_nota_entrada_ocorrencia = :id"));
                items.paramByName(QStringLiteral("ID"))
                    .setAsFloat(field("ID_NOTA_ENTRADA_OCORRENCIA").toDouble());
                items.open();
                const int count = items.field(0).value().toInt();
                // Over no rows the SUM is NULL, which reads as 0. That is why the count is tested
                // first below: otherwise an occurrence without items would pass for one with all
                // items approved.
                const int notApproved = items.field(1).value().toInt();
                const QString situacao = field("SITUACAO").toString();
                // The situation outranks the items, which matter only while it is P. For example,
                // P with items A and P gives count 2 and notApproved 1, hence "resolver"; P with A
                // and A gives notApproved 0, hence the approved label.
                if (situacao != QLatin1String("P"))
                    seen << QStringLiteral("desfazer: situação ") + situacao;
                else if (count == 0)
                    seen << QStringLiteral("desfazer: sem itens");
                else if (notApproved == 0)
                    seen << QStringLiteral("desfazer: itens aprovados");
                else
                    seen << QStringLiteral("resolver");
            }
        }
    }

    // These texts must equal the collected labels exactly, including the column captions and the
    // explanations that come from the comparison code.
    QStringList expected{"Qtde",
                         "Und",
                         "Unitário",
                         "Acrésc.",
                         "Desconto",
                         "ST",
                         "Frete",
                         "IPI",
                         "Total",
                         "Material sem correspondente na ordem de compra",
                         "Material sem correspondente na nota de entrada",
                         "Valor Total",
                         "Prazo Pagamento",
                         "nota sem ordem de compra",
                         "resolver",
                         "desfazer: itens aprovados",
                         "desfazer: sem itens",
                         "desfazer: situação A",
                         "desfazer: situação R"};
    // Gathering the absent labels first makes a single failure name them all. Labels that were
    // seen but are not expected are ignored.
    QStringList missing;
    for (const QString& kind : expected) {
        if (!seen.contains(kind))
            missing << kind;
    }
    EXPECT_EQ(missing, QStringList());
}

} // namespace
