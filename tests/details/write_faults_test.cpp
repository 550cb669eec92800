#include "dataset/Errors.h"
#include "tests/details/WorkflowFixture.h"

#include <iostream>

using namespace erp;
using namespace erp::details::test;

namespace {

// Makes every write of a run fail in turn, the k-th for every k, on the same form: after each
// failure the stored data (all five schema files and the catalogue) must be exactly as before
// the click, the error box must show the failure, and the next click must work as the first.
class WriteFaultsTest : public WorkflowTest {
protected:
    // The writes of one run of the button (its commit included), counted on a run whose
    // commit fails, so that it leaves nothing behind either.
    int countWrites(const QString& question) {
        int writes = 0;
        connection.beforeWrite = [&](const QString& statement) {
            ++writes;
            if (statement == QLatin1String("COMMIT"))
                throw dataset::DatabaseError("falha simulada no commit");
        };
        script->expectConfirm(question, true);
        script->expectError("falha simulada no commit");
        click();
        connection.beforeWrite = nullptr;
        return writes;
    }

    // Returns the number of write points tried.
    int sweep(const QString& question, const QString& caption) {
        const QStringList before = dump();
        const int total = countWrites(question);
        EXPECT_EQ(dump(), before);
        for (int k = 1; k <= total; ++k) {
            SCOPED_TRACE(k);
            int writes = 0;
            const QString failure = QStringLiteral("falha simulada na gravação %1").arg(k);
            connection.beforeWrite = [&](const QString&) {
                if (++writes == k)
                    throw dataset::DatabaseError(failure);
            };
            script->expectConfirm(question, true);
            script->expectError(failure);
            click();
            connection.beforeWrite = nullptr;
            EXPECT_EQ(dump(), before);
            EXPECT_FALSE(connection.inTransaction());
            EXPECT_EQ(form->btnFechar->text(), caption);
            EXPECT_TRUE(form->btnFechar->isEnabled());
            EXPECT_FALSE(console->MainTable.isEditing());
            EXPECT_FALSE(console->MainTable.updatesPending());
            EXPECT_FALSE(form->Q_ItensOcorencias.updatesPending());
            if (::testing::Test::HasFailure())
                return k;
        }
        return total;
    }
};

} // namespace

TEST_F(WriteFaultsTest, EveryWriteOfAResolveAndOfAnUndoCanFailWithoutATrace) {
    items({"NO", "NO", "NO", "NO", "NO", "NO", "NF", "NF", "NF", "NF", "NO", "NF"});
    // Without installments the order's payment terms surely change, as its quantities do.
    exec("DELETE FROM VELDO_MAT.ORDEM_COMPRA_PARCELA WHERE ANO_ORDEM_COMPRA = 2026 AND NUMERO_ORDEM_COMPRA = 101");
    load();
    choose({6, 1, 2, 3, 4, 5, 11, 12, 13, 14, 7, 15});
    const QStringList orderItems = storedOrderItems();

    const int resolveWrites = sweep(kResolveQuestion, "&Resolver");
    script->expectConfirm(kResolveQuestion, true);
    click();
    ASSERT_EQ(occurrenceSituation(), "R");
    ASSERT_EQ(invoiceSituation(), "L");
    EXPECT_NE(value("SELECT count(*) FROM veldo_mat.ordem_compra_parcela WHERE numero_ordem_compra = 101"), "0");
    EXPECT_NE(storedOrderItems(), orderItems);

    const int undoWrites = sweep(kResolvedUndoQuestion, "&Desfazer Resolução");
    script->expectConfirm(kResolvedUndoQuestion, true);
    click();
    EXPECT_EQ(occurrenceSituation(), "P");
    EXPECT_EQ(invoiceSituation(), "O");

    // GERA, 10 actions' calls and history lines, 12 item rows, the invoice, the console row,
    // the commit; the undo: its procedure, 12 item rows, the console row, the invoice, the commit.
    EXPECT_EQ(resolveWrites, 1 + 10 + 12 + 1 + 1 + 1);
    EXPECT_EQ(undoWrites, 1 + 12 + 1 + 1 + 1);
    std::cout << "[ write points ] resolve " << resolveWrites << ", undo " << undoWrites << ", together "
              << resolveWrites + undoWrites << std::endl;
}
