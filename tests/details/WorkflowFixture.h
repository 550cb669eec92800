#pragma once

#include "details/items/OccurrenceTypeChoice.h"
#include "tests/details/DetailsFixture.h"
#include "tests/support/db/DatabaseDump.h"

#include <QRegularExpression>
#include <QToolButton>

namespace erp::details::test {

// Occurrence 1 (invoice 1001, order 2026/101) with the items a test gives it, a details form
// loaded on it, and the means to classify its items and read back what is stored.
class WorkflowTest : public DetailsTest {
protected:
    static inline const QString kResolveQuestion =
        QStringLiteral("Deseja resolver as Ocorrências da Ordem de Compra 2026/101 ?");
    static inline const QString kResolvedUndoQuestion =
        QStringLiteral("Ocorrências Aprovadas! Deseja remover a aprovação e desfazer os ajustes?");
    static constexpr int kFirstItem = 9001;

    std::unique_ptr<TF_RConsoleDivergenciasComprasDetalhe> form;

    // One pending item per kind given ("NO" or "NF"), without a stored type.
    void items(const QStringList& kinds) {
        exec(QStringLiteral(
                 "DELETE FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM WHERE ID_NOTA_ENTRADA_OCORRENCIA = %1")
                 .arg(kOccurrence));
        int key = kFirstItem;
        for (const QString& kind : kinds)
            exec(QStringLiteral(
                     "INSERT INTO VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM,"
                     " ID_NOTA_ENTRADA_OCORRENCIA, ID_NOTA_ENTRADA_DIVERGENCIA, TIPO_DIVERGENCIA, SITUACAO,"
                     " NECESSITA_DEVOLUCAO_INTEGRAL, NECESSITA_AJUSTES, NECESSITA_COMPLEMENTO,"
                     " NECESSITA_DEVOLUCAO_PARCIAL, ACEITA_ENTREGA_PARCIAL)"
                     " VALUES (%1, %2, 1, '%3', 'P', 0, 0, 0, 0, 0)")
                     .arg(key++)
                     .arg(kOccurrence)
                     .arg(kind));
        console->MainTable.refreshRecord();
    }

    void load() { form = loadedDetails(); }

    // The user's choice of a type for each item, in the grid's order, made as the grid makes it;
    // a justification is written for every item chosen. A negative type keeps the item as it was
    // loaded, a type 0 leaves it without one.
    void choose(const std::vector<int>& types) {
        dataset::MemTable& mem = form->memItensOcorencias;
        ASSERT_EQ(mem.recordCount(), int(types.size()));
        for (int record = 0; record < int(types.size()); ++record) {
            if (types[size_t(record)] < 0)
                continue;
            mem.setRecNo(record + 1);
            if (types[size_t(record)] == 0) {
                mem.edit(); // no type
                mem.fieldByName("ID_OCORRENCIAS_COMPRAS").setValue(0.0);
            } else {
                ASSERT_TRUE(chooseOccurrenceType(connection, mem, types[size_t(record)]))
                    << types[size_t(record)];
            }
            mem.fieldByName("JUSTIFICATIVA").setValue("Conferido com o fornecedor.");
            mem.post();
        }
        mem.first();
    }

    void click() { form->btnFechar->click(); }

    QString value(const QString& sql) {
        dataset::Query query(connection);
        query.setSql(sql);
        query.open();
        return query.isEmpty() ? QStringLiteral("<nenhum>") : query.field(0).asString();
    }
    QString occurrenceSituation() {
        return value(QStringLiteral(
            "SELECT situacao FROM veldo_mat.nota_entrada_ocorrencia WHERE id_nota_entrada_ocorrencia = 1"));
    }
    QString invoiceSituation() {
        return value(QStringLiteral(
            "SELECT situacao FROM veldo_mat.nota_entrada WHERE sequencial_nota_entrada = 1001"));
    }
    QString item(int key, const QString& column) {
        return value(
            QStringLiteral(
                "SELECT %1 FROM veldo_mat.nota_entrada_ocorr_item WHERE id_nota_entrada_ocorr_item = %2")
                .arg(column)
                .arg(key));
    }
    int historyLines(const QString& text) {
        return value(QStringLiteral("SELECT count(*) FROM veldo_mat.nota_entrada_ocorr_log WHERE "
                                    "id_nota_entrada_ocorrencia = 1"
                                    " AND descricao = '%1'")
                         .arg(QString(text).replace("'", "''")))
            .toInt();
    }
    QStringList dump() const { return erp::test::dumpDatabase(db.folder()); }
    // The purchase orders' items as stored.
    QStringList storedOrderItems() const {
        return dump().filter(QRegularExpression("^VELDO_MAT\\.ITEM_COMPRA\\|"));
    }
};

} // namespace erp::details::test
