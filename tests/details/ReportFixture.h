/*
 * Sets up an occurrence with a chosen number of pending items and reads back an item's report as
 * the file in the temporary folder, as the bytes stored in the database, or as text extracted from
 * PDF bytes.
 */
#pragma once

#include "tests/details/DetailsFixture.h"
#include "tests/support/PdfTools.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace erp::details::test {

// The details fixture whose occurrence's items carry their own justifications: item 9000 + i
// justifies "Justificativa do item 900i".
class ReportTest : public DetailsTest {
protected:
    // `count` pending items, each with its own justification.
    void items(int count) {
        QStringList situations;
        for (int i = 0; i < count; ++i)
            situations.append(QStringLiteral("P"));
        occurrence(QStringLiteral("P"), situations);
        // One arg call fills both places: for i = 2, item 9002 gets "Justificativa do item 9002".
        // An UPDATE that matches no row isn't an SQL error.
        for (int i = 1; i <= count; ++i)
            exec(QStringLiteral(
                     "UPDATE VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM SET JUSTIFICATIVA = 'Justificativa do item %1'"
                     " WHERE ID_NOTA_ENTRADA_OCORR_ITEM = %1")
                     .arg(9000 + i));
    }

    QString pathOf(int item) const {
        return temp.filePath(QStringLiteral("ConsoleDivergenciasOCORRENCIA_%1.pdf").arg(item));
    }

    // A missing file and an empty one both give an empty array, so equal bytes alone don't prove
    // that a report exists.
    static QByteArray fileBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QByteArray stored(int item) {
        dataset::Query query(connection);
        query.setSql(QStringLiteral("SELECT PDF_RELATORIO FROM VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM WHERE "
                                    "ID_NOTA_ENTRADA_OCORR_ITEM = :ID"));
        query.paramByName(QStringLiteral("ID")).setAsFloat(item);
        query.open();
        return query.fieldByName(QStringLiteral("PDF_RELATORIO")).value().toByteArray();
    }

    static QString pdfText(const QByteArray& pdf) {
        return erp::test::runPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout")}, pdf);
    }
};

} // namespace erp::details::test
