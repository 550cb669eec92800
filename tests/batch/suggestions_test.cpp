// The type suggested for each divergence from what the team chose before, and the two
// statements a run of many occurrences reads: the items of every chosen occurrence at once,
// and the history in one pass.
#include "batch/BatchStatements.h"
#include "batch/Suggestions.h"
#include "dataset/Connection.h"
#include "dataset/Query.h"
#include "tests/support/db/QueryPlan.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

using namespace erp;
using batch::DivergenceKind;
using batch::PastChoice;
using batch::Suggestion;
using batch::SuggestionBook;

namespace {

const DivergenceKind kPrice{QStringLiteral("NO"), QStringLiteral("O")};
const DivergenceKind kWeight{QStringLiteral("NF"), QStringLiteral("F")};

QDateTime day(int d) {
    return QDateTime(QDate(2026, 11, d), QTime(10, 0));
}

struct SuggestionCase {
    const char* name;
    std::vector<PastChoice> history;
    double supplier;
    DivergenceKind divergence;
    double type; // 0: no suggestion
    QString share;
    bool ownSupplier;
};

void PrintTo(const SuggestionCase& c, std::ostream* out) {
    *out << c.name;
}

class SuggestionRules : public testing::TestWithParam<SuggestionCase> {};

TEST_P(SuggestionRules, ChoosesAsTheTeamDid) {
    const SuggestionCase& c = GetParam();
    const Suggestion suggestion = SuggestionBook(c.history).suggest(c.supplier, c.divergence);
    EXPECT_EQ(suggestion.type, c.type);
    EXPECT_EQ(suggestion.share(), c.share);
    if (suggestion.exists()) {
        EXPECT_EQ(suggestion.ownSupplier, c.ownSupplier);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SuggestionRules,
    testing::Values(
        SuggestionCase{"NoHistoryNoSuggestion", {}, 101, kPrice, 0, QString(), false},
        SuggestionCase{
            "OtherKindIsNoHistory", {{101, kWeight, 12, 5, day(1)}}, 101, kPrice, 0, QString(), false},
        SuggestionCase{
            "SupplierHistoryWins",
            {{101, kPrice, 4, 2, day(1)}, {102, kPrice, 3, 9, day(2)}, {103, kPrice, 3, 4, day(3)}},
            101,
            kPrice,
            4,
            QStringLiteral("2 de 2"),
            true},
        SuggestionCase{
            "KindFallbackCountsEverySupplier",
            {{102, kPrice, 3, 5, day(2)}, {103, kPrice, 4, 4, day(3)}, {103, kPrice, 3, 2, day(4)}},
            101,
            kPrice,
            3,
            QStringLiteral("7 de 11"),
            false},
        SuggestionCase{"MostOftenWins",
                       {{101, kPrice, 4, 7, day(1)}, {101, kPrice, 3, 2, day(20)}},
                       101,
                       kPrice,
                       4,
                       QStringLiteral("7 de 9"),
                       true},
        SuggestionCase{
            "TieBrokenByTheMostRecentChoice",
            {{101, kPrice, 3, 3, day(5)}, {101, kPrice, 4, 3, day(9)}, {101, kPrice, 6, 3, day(7)}},
            101,
            kPrice,
            4,
            QStringLiteral("3 de 9"),
            true},
        SuggestionCase{"FullTieTakesTheLowestCode",
                       {{101, kPrice, 6, 1, day(5)}, {101, kPrice, 3, 1, day(5)}},
                       101,
                       kPrice,
                       3,
                       QStringLiteral("1 de 2"),
                       true},
        SuggestionCase{
            "CategoryTellsKindsApart",
            {{101, {QStringLiteral("NO"), QStringLiteral("P")}, 5, 4, day(1)}, {101, kPrice, 4, 1, day(1)}},
            101,
            kPrice,
            4,
            QStringLiteral("1 de 1"),
            true}),
    [](const testing::TestParamInfo<SuggestionCase>& info) { return std::string(info.param.name); });

// A resolved occurrence of demo supplier 105 (occurrence 4, invoice 1004) and of supplier 103
// (occurrence 22, invoice 2004), each with one "NO" item against the order.
class HistoryOnDatabase : public testing::Test {
protected:
    void SetUp() override {
        database_.connect(connection_);
        // A second resolved occurrence of supplier 105 whose item took the discontinued type 10,
        // and one whose item took type 6 again.
        database_.exec(QStringLiteral("INSERT INTO VELDO_MAT.NOTA_ENTRADA_OCORRENCIA "
                                      "(ID_NOTA_ENTRADA_OCORRENCIA, SEQUENCIAL_NOTA_ENTRADA,"
                                      " SITUACAO, DATA_FECHAMENTO) VALUES (90, 1004, 'R', "
                                      "TO_DATE('2026-11-30 10:00', 'YYYY-MM-DD HH24:MI'))"));
        database_.exec(
            QStringLiteral("INSERT INTO VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM, "
                           "ID_NOTA_ENTRADA_OCORRENCIA,"
                           " ID_NOTA_ENTRADA_DIVERGENCIA, TIPO_DIVERGENCIA, ID_OCORRENCIAS_COMPRAS, SITUACAO)"
                           " VALUES (90, 90, 5, 'NO', 10, 'A')"));
        database_.exec(
            QStringLiteral("INSERT INTO VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM, "
                           "ID_NOTA_ENTRADA_OCORRENCIA,"
                           " ID_NOTA_ENTRADA_DIVERGENCIA, TIPO_DIVERGENCIA, ID_OCORRENCIAS_COMPRAS, SITUACAO)"
                           " VALUES (91, 90, 5, 'NO', 10, 'A')"));
    }

    test::TestDatabase database_;
    dataset::Connection connection_;
};

TEST_F(HistoryOnDatabase, CountsResolvedChoicesOfTypesStillOffered) {
    const SuggestionBook book(batch::readHistory(connection_));
    // Supplier 105 chose the discontinued type 10 twice and type 6 once: 10 is never offered.
    const Suggestion own = book.suggest(105, kPrice);
    EXPECT_EQ(own.type, 6);
    EXPECT_EQ(own.share(), QStringLiteral("1 de 1"));
    EXPECT_TRUE(own.ownSupplier);
    // Supplier 101 has no history: every supplier's choices for the kind (6 once, 4 once; the
    // later one, occurrence 22 closed on 12/11, against occurrence 4 closed on 06/11).
    const Suggestion any = book.suggest(101, kPrice);
    EXPECT_EQ(any.type, 4);
    EXPECT_EQ(any.share(), QStringLiteral("1 de 2"));
    EXPECT_FALSE(any.ownSupplier);
    // A pending occurrence's items are no history (occurrence 1 has none typed, 3 awaits approval).
    EXPECT_FALSE(book.suggest(110, {QStringLiteral("NO"), QStringLiteral("O")}).ownSupplier);
}

TEST_F(HistoryOnDatabase, ReadsTheItemsOfEveryChosenOccurrenceAtOnce) {
    const QList<double> chosen{6, 1, 20};
    dataset::Query items(connection_);
    items.setSqlLines(batch::itensOcorrenciasSql(int(chosen.size())));
    for (int index = 0; index < chosen.size(); ++index)
        items.paramByName(batch::occurrenceParameter(index)).setAsFloat(chosen[index]);
    items.open();
    QStringList rows;
    for (items.first(); !items.eof(); items.next())
        rows << items.fieldByName(QStringLiteral("ID_NOTA_ENTRADA_OCORRENCIA")).asString() +
                    QLatin1Char('/') +
                    items.fieldByName(QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM")).asString() +
                    QLatin1Char('/') + items.fieldByName(QStringLiteral("CATEGORIA_DIVERGENCIA")).asString();
    // Grouped by supplier name; occurrence 6 (one item per category O, P, V) stands together.
    EXPECT_EQ(rows.size(), 8);
    EXPECT_TRUE(rows.contains(QStringLiteral("1/1/O")));
    EXPECT_TRUE(rows.contains(QStringLiteral("6/8/P")));
    EXPECT_TRUE(rows.contains(QStringLiteral("20/16/F")));
}

TEST_F(HistoryOnDatabase, NeitherStatementScansTheItemsPerRow) {
    std::vector<std::pair<QString, QVariant>> params;
    for (int index = 0; index < 3; ++index)
        params.emplace_back(batch::occurrenceParameter(index), 1.0);
    for (const QString& scan : test::fullScans(connection_, batch::itensOcorrenciasSql(3), params))
        ADD_FAILURE() << "items: " << scan.toStdString();
    for (const QString& scan : test::fullScans(connection_, batch::historicoTiposSql(), {}))
        EXPECT_FALSE(scan.contains(QLatin1String("NOTA_ENTRADA_OCORR_ITEM"), Qt::CaseInsensitive))
            << scan.toStdString();
}

// What the kept history must always equal: every resolved occurrence's typed items grouped
// anew, as the suggestions read them before the history was kept.
const QStringList kRecomputedHistory{
    QStringLiteral(
        "SELECT ne.codigo_fornecedor, i.tipo_divergencia, d.tipo categoria, i.id_ocorrencias_compras,"),
    QStringLiteral("       count(*) vezes, max(no.data_fechamento) ultima_escolha"),
    QStringLiteral("  FROM veldo_mat.nota_entrada_ocorrencia no"),
    QStringLiteral(
        "  JOIN veldo_mat.nota_entrada ne ON ne.sequencial_nota_entrada = no.sequencial_nota_entrada"),
    QStringLiteral("  JOIN veldo_mat.nota_entrada_ocorr_item i ON i.id_nota_entrada_ocorrencia = "
                   "no.id_nota_entrada_ocorrencia"),
    QStringLiteral("  JOIN veldo_mat.nota_entrada_divergencia d ON d.id_nota_entrada_divergencia = "
                   "i.id_nota_entrada_divergencia"),
    QStringLiteral(" WHERE no.situacao = 'R' AND i.id_ocorrencias_compras IS NOT NULL"),
    QStringLiteral(" GROUP BY ne.codigo_fornecedor, i.tipo_divergencia, d.tipo, i.id_ocorrencias_compras"),
};
const QStringList kKeptHistory{
    QStringLiteral("SELECT codigo_fornecedor, tipo_divergencia, categoria, id_ocorrencias_compras, vezes, "
                   "ultima_escolha"),
    QStringLiteral("  FROM veldo_mat.historico_tipo_ocorrencia"),
};

// One line per group: supplier, kind, category, type, times, latest choice; sorted.
QStringList groups(dataset::Connection& connection, const QStringList& sql) {
    dataset::Query query(connection);
    query.setSqlLines(sql);
    query.open();
    QStringList lines;
    for (int record = 0; record < query.recordCount(); ++record) {
        lines << QStringLiteral("%1 %2 %3 %4 x%5 %6")
                     .arg(query.valueAt(record, 0).toDouble())
                     .arg(query.valueAt(record, 1).toString(), query.valueAt(record, 2).toString())
                     .arg(query.valueAt(record, 3).toDouble())
                     .arg(query.valueAt(record, 4).toInt())
                     .arg(query.valueAt(record, 5).toDateTime().toString(Qt::ISODate));
    }
    lines.sort();
    return lines;
}

// Resolving writes the items' types first, then closes the occurrence; undoing touches the
// items while the occurrence is still resolved, then reopens it. The kept history follows each
// step, including an undo of a group's latest choice, whose tie-break comes back from the rest.
TEST_F(HistoryOnDatabase, KeptHistoryEqualsTheHistoryGroupedAnew) {
    const auto resolve = [&](int occurrence, const char* closed) {
        database_.exec(QStringLiteral("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORRENCIA SET SITUACAO = 'R', "
                                      "DATA_FECHAMENTO = TO_DATE('%1', 'YYYY-MM-DD HH24:MI') "
                                      "WHERE ID_NOTA_ENTRADA_OCORRENCIA = %2")
                           .arg(QLatin1String(closed))
                           .arg(occurrence));
    };
    const auto undo = [&](int occurrence) {
        database_.exec(QStringLiteral("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM SET SITUACAO = 'P' "
                                      "WHERE ID_NOTA_ENTRADA_OCORRENCIA = %1")
                           .arg(occurrence));
        database_.exec(QStringLiteral("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORRENCIA SET SITUACAO = 'P', "
                                      "DATA_FECHAMENTO = NULL WHERE ID_NOTA_ENTRADA_OCORRENCIA = %1")
                           .arg(occurrence));
    };
    const auto expectSame = [&](const char* step) {
        const QStringList recomputed = groups(connection_, kRecomputedHistory);
        EXPECT_EQ(groups(connection_, kKeptHistory), recomputed) << step;
        return recomputed;
    };
    expectSame("as created");

    // Occurrence 5 (supplier 105, like 4 and 90) takes type 6 for its order divergence, as 4
    // did, and for a fiscal one: the latest choice of occurrence 4's group. 3 and 21 leave
    // their approval.
    database_.exec(QStringLiteral("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM SET ID_OCORRENCIAS_COMPRAS = 6 "
                                  "WHERE ID_NOTA_ENTRADA_OCORRENCIA = 5"));
    resolve(5, "2026-12-10 08:00");
    resolve(3, "2026-12-10 09:00");
    resolve(21, "2026-12-10 10:00");
    const QStringList afterResolves = expectSame("after three resolves");
    EXPECT_TRUE(afterResolves.contains(QStringLiteral("105 NO O 6 x2 2026-12-10T08:00:00")))
        << afterResolves.join(QLatin1Char('\n')).toStdString();

    undo(5); // the group's latest choice: occurrence 4's closing time is the latest again
    const QStringList afterUndo = expectSame("after undoing the latest choice");
    EXPECT_TRUE(afterUndo.contains(QStringLiteral("105 NO O 6 x1 2026-11-06T09:12:00")))
        << afterUndo.join(QLatin1Char('\n')).toStdString();

    resolve(22, "2026-12-11 10:00"); // closed again at another time
    undo(4);                         // the group's only choice: the group goes
    database_.exec(QStringLiteral(
        "DELETE FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM WHERE ID_NOTA_ENTRADA_OCORR_ITEM = 91"));
    undo(21);
    resolve(5, "2026-12-12 08:00");
    const QStringList atTheEnd = expectSame("after the whole sequence");
    EXPECT_FALSE(atTheEnd.isEmpty());
}

} // namespace
