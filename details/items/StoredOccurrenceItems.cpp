/*
 * Gives the query its statements and update table, plus two handlers: one sets the key and write
 * roles at each opening, the other writes each post through.
 */
#include "details/items/StoredOccurrenceItems.h"

#include "dataset/Query.h"
#include "details/items/OccurrenceItemStatements.h"

namespace erp::details {

void configureStoredItems(dataset::Query& items) {
    // Static, so the afterOpen handler can still read it after this function has returned.
    static const QStringList joinedColumns{
        QStringLiteral("DESCRICAO_DIVERGENCIA"),
        QStringLiteral("DESCRICAO_TIPO_DIVERGENCIA"),
        QStringLiteral("DESCRICAO_SITUACAO"),
        QStringLiteral("DESCRICAO_OCORRENCIA_COMPRAS"),
        QStringLiteral("NECESSITA_JUSTIFICATIVA"),
        QStringLiteral("NECESSITA_APROVACAO"),
        QStringLiteral("OPERACAO"),
    };
    items.setSqlLines(itensOcorrenciasSql());
    items.setCachedUpdates(true);
    items.setUpdateTable(QStringLiteral("VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM"));
    items.setFetchRowSql(itemOcorrenciaFetchRowSql());
    items.afterOpen = [&items](dataset::Dataset&) {
        items.setKeyFields({QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM")});
        for (const QString& joined : joinedColumns)
            items.fieldByName(joined).writeRoles().inUpdate = false;
    };
    // The write comes first: a row read back before it would still carry the previous type's
    // description and flags.
    items.afterPost = [&items](dataset::Dataset&) {
        items.applyUpdates();
        items.refreshRecord();
    };
}

} // namespace erp::details
