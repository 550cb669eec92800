// Opening the archived report of the focused occurrence item: its stored bytes go to a file
// only the user may read, which the desktop's PDF viewer then opens.
#include "details/form/RConsoleDivergenciasComprasDetalhe.h"

#include "dataset/ErrorKinds.h"
#include "dataset/Value.h"
#include "ui/EventGuard.h"
#include "ui/MessageService.h"

#include <QDesktopServices>
#include <QDir>
#include <QStyle>
#include <QTemporaryFile>
#include <QToolButton>
#include <QUrl>

namespace erp::details {

namespace {

const QString kIdItem = QStringLiteral("ID_NOTA_ENTRADA_OCORR_ITEM");
const QString kPdf = QStringLiteral("PDF_RELATORIO");

} // namespace

std::function<bool(const QString&)>& TF_RConsoleDivergenciasComprasDetalhe::pdfViewer() {
    static std::function<bool(const QString&)> viewer = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return viewer;
}

QToolButton* TF_RConsoleDivergenciasComprasDetalhe::buildVisualizarPdfButton(QWidget* parent) {
    btnVisualizarPdf = new QToolButton(parent);
    btnVisualizarPdf->setObjectName(QStringLiteral("btnVisualizarPdf"));
    btnVisualizarPdf->setToolTip(QStringLiteral("Visualizar PDF"));
    btnVisualizarPdf->setIcon(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    btnVisualizarPdf->setFixedSize(28, 28);
    btnVisualizarPdf->setAutoRaise(true);
    btnVisualizarPdf->setFocusPolicy(Qt::NoFocus); // the grid keeps the focus
    btnVisualizarPdf->setEnabled(false);
    connect(btnVisualizarPdf, &QToolButton::clicked, this, ui::guarded([this] { btnVisualizarPdfClick(); }));
    // The focused item, or what is stored for it, changes with any of these.
    for (dataset::DataSource* source : {DS_memItensOcorencias, DS_ItensOcorencias}) {
        connect(source, &dataset::DataSource::scrolled, this, [this] { atualizaVisualizarPdf(); });
        connect(source, &dataset::DataSource::dataChanged, this, [this] { atualizaVisualizarPdf(); });
    }
    return btnVisualizarPdf;
}

QByteArray TF_RConsoleDivergenciasComprasDetalhe::pdfArmazenado() const {
    if (!memItensOcorencias.isActive() || memItensOcorencias.isEmpty() || !Q_ItensOcorencias.isActive())
        return {};
    const QVariant id = memItensOcorencias.fieldByName(kIdItem).value();
    const dataset::Field* pdf = Q_ItensOcorencias.findField(kPdf);
    if (dataset::isNull(id) || !pdf)
        return {};
    const int idColumn = Q_ItensOcorencias.fieldByName(kIdItem).index();
    for (int record = 0; record < Q_ItensOcorencias.recordCount(); ++record) {
        if (dataset::sameValue(Q_ItensOcorencias.valueAt(record, idColumn), id))
            return Q_ItensOcorencias.valueAt(record, pdf->index()).toByteArray();
    }
    return {};
}

void TF_RConsoleDivergenciasComprasDetalhe::atualizaVisualizarPdf() {
    if (btnVisualizarPdf)
        btnVisualizarPdf->setEnabled(!pdfArmazenado().isEmpty());
}

void TF_RConsoleDivergenciasComprasDetalhe::btnVisualizarPdfClick() {
    const QByteArray pdf = pdfArmazenado();
    if (pdf.isEmpty())
        return;
    // A fresh name each time: a viewer may still hold the file of an earlier click.
    const QString id = dataset::numberToText(memItensOcorencias.fieldByName(kIdItem).asFloat());
    // Created exclusively and readable by the user alone, so nobody else's file is written through.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/ConsoleDivergenciasOCORRENCIA_") + id +
                        QStringLiteral("_XXXXXX.pdf"));
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush())
        throw dataset::FileError::notWritten(file.fileTemplate(), file.errorString());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.setAutoRemove(false); // the viewer reads it after this returns
    const QString path = file.fileName();
    file.close();
    if (!pdfViewer()(path))
        ui::MessageService::error(QStringLiteral("Nenhum visualizador de PDF abriu o arquivo \"%1\".")
                                      .arg(QDir::toNativeSeparators(path)));
}

} // namespace erp::details
