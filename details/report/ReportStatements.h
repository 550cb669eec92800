#pragma once

#include <QStringList>

namespace erp::details {

// Stores an occurrence item's report, replacing the one stored before.
inline const QStringList& gravaPdfRelatorioSql() {
    static const QStringList lines{
        QStringLiteral("UPDATE VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM "),
        QStringLiteral("   SET PDF_RELATORIO = :PDF_RELATORIO  "),
        QStringLiteral(" WHERE ID_NOTA_ENTRADA_OCORR_ITEM = :ID_NOTA_ENTRADA_OCORR_ITEM"),
    };
    return lines;
}

} // namespace erp::details
