// The divergence report of one occurrence item, printed to a PDF file in the user's temporary
// folder and stored in the item's row after each resolution.
#include "details/form/RConsoleDivergenciasComprasDetalhe.h"

#include "connection/SharedQueries.h"
#include "dataset/DatasetGuards.h"
#include "dataset/Value.h"
#include "details/report/PrivateFile.h"
#include "details/report/ReportLayout.h"
#include "details/report/ReportStatements.h"
#include "report/Layout.h"
#include "report/Painter.h"

#include <QDir>

namespace erp::details {

namespace {

const QString kIdItem = QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM");
const QString kLogo = QStringLiteral("ppImage1");

} // namespace

void TF_RConsoleDivergenciasComprasDetalhe::configuraRelatorio() {
    ppRelatorio = buildRelatorio({&Q_ItensOcorencias, &occurrence_, &Q_ItensOC, &Q_ItensEntrada});
    ppRelatorio.title.beforePrint = [this](report::Band&) { ppTitleBand1BeforePrint(); };
}

// The logo is read once in the form's life: later reports reuse the picture, or its absence. A
// logo that cannot be read leaves the picture empty.
void TF_RConsoleDivergenciasComprasDetalhe::ppTitleBand1BeforePrint() {
    report::Element* image = ppRelatorio.title.find(kLogo);
    if (!image || !image->visible || image->tag != 0)
        return;
    image->tag = 1;
    if (std::optional<QImage> logo = connection::GetLogotipoEmpresa(occurrence_.connection()))
        image->picture = *logo;
}

QString TF_RConsoleDivergenciasComprasDetalhe::GetPastaTemporaria() {
    const QString folder = QDir::tempPath();
    if (folder.isEmpty())
        return {};
    return QDir::toNativeSeparators(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

QString TF_RConsoleDivergenciasComprasDetalhe::GeraPDFOcorrencia() {
    return ArquivaRelatorioItem(memItensOcorencias.fieldByName(kIdItem).asFloat());
}

QString TF_RConsoleDivergenciasComprasDetalhe::ArquivaRelatorioItem(double idItem,
                                                                    const std::function<void()>& pause,
                                                                    report::ListRows* lists) {
    // The report reads the occurrence items as that one item.
    const QString id = dataset::numberToText(idItem);
    const dataset::FilterOff unfilter(Q_ItensOcorencias);
    Q_ItensOcorencias.setFiltered(false);
    Q_ItensOcorencias.setFilter(kIdItem + QStringLiteral(" = ") + id);
    Q_ItensOcorencias.setFiltered(true);

    const QString path =
        GetPastaTemporaria() + QStringLiteral("ConsoleDivergenciasOCORRENCIA_") + id + QStringLiteral(".pdf");
    const report::Document document = report::layOut(ppRelatorio, lists);
    if (pause)
        pause();
    const QByteArray pdf =
        report::printToPdf(document, QStringLiteral("Relatório Divergência Nota Entrada"), pause);
    writePrivateFile(path, pdf);
    // Storing waits for the disk: on its own between two pauses, it holds the window no longer
    // than it must.
    if (pause)
        pause();

    // Outside the resolution's transaction: the connection commits the statement by itself.
    dataset::Query store(occurrence_.connection());
    store.setSqlLines(gravaPdfRelatorioSql());
    store.paramByName(QStringLiteral("PDF_RELATORIO")).setAsBlob(pdf);
    store.paramByName(kIdItem).setAsFloat(Q_ItensOcorencias.fieldByName(kIdItem).asFloat());
    store.execSQL();
    // The item as stored now, so that its document can be opened at once.
    Q_ItensOcorencias.refreshRecord();
    return path;
}

} // namespace erp::details
