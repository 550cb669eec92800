/*
 * Asks where to save a file, through Qt's dialog or from a queue of prepared answers.
 * SaveFileDialog::ask() reads one shared script pointer on each call: with a script installed no
 * window opens and the script answers, otherwise showDialog() runs. ScopedSaveFileScript swaps
 * that pointer and puts the old one back, so nested scopes must end in reverse order.
 */
#include "ui/SaveFileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace erp::ui {

namespace {

std::shared_ptr<SaveFileScript>& installedScript() {
    static std::shared_ptr<SaveFileScript> script;
    return script;
}

std::optional<SaveFileChoice> showDialog(const SaveFileRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), request.caption,
                       QDir(request.folder).filePath(request.fileName),
                       request.filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // asked by the caller, in the product's words
    // The product's own captions: Qt's translations may not be installed.
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Salvar em:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nome do arquivo:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Salvar"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    if (!request.filters.isEmpty())
        dialog.selectNameFilter(request.filters.front());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // indexOf() gives -1 when the selected filter is not in the request's list, as when that list
    // is empty. That becomes 0, so 0 does not prove that a first filter exists.
    return SaveFileChoice{dialog.selectedFiles().front(),
                          qMax(0, int(request.filters.indexOf(dialog.selectedNameFilter())))};
}

} // namespace

SaveFileScript& SaveFileScript::choose(const QString& path, int filter) {
    queue_.push_back({true, SaveFileChoice{path, filter}});
    return *this;
}

SaveFileScript& SaveFileScript::cancel() {
    queue_.push_back({false, {}});
    return *this;
}

std::optional<SaveFileChoice> SaveFileScript::answer(const SaveFileRequest& request) {
    // Recorded before the queue is looked at, so that requests() also holds the unexpected ones.
    requests_.push_back(request);
    if (queue_.empty()) {
        const QString failure = QStringLiteral("unexpected save dialog: \"%1\"").arg(request.caption);
        failures_.append(failure);
        if (onFailure)
            onFailure(failure);
        else
            qCritical("SaveFileScript: %s", qPrintable(failure));
        return std::nullopt;
    }
    // Copied, since pop_front() destroys the element.
    const Answer next = queue_.front();
    queue_.pop_front();
    if (!next.chosen)
        return std::nullopt;
    return next.choice;
}

std::optional<SaveFileChoice> SaveFileDialog::ask(const SaveFileRequest& request) {
    // This local shared_ptr keeps the script alive through answer(), even if its onFailure handler
    // installs another.
    if (const std::shared_ptr<SaveFileScript> script = installedScript())
        return script->answer(request);
    return showDialog(request);
}

void SaveFileDialog::setScript(std::shared_ptr<SaveFileScript> script) {
    installedScript() = std::move(script);
}

std::shared_ptr<SaveFileScript> SaveFileDialog::script() {
    return installedScript();
}

// The previous script is taken before setScript() replaces it. It may be null, and putting null
// back returns ask() to the real dialog.
ScopedSaveFileScript::ScopedSaveFileScript()
    : script_(std::make_shared<SaveFileScript>()), previous_(SaveFileDialog::script()) {
    SaveFileDialog::setScript(script_);
}

ScopedSaveFileScript::~ScopedSaveFileScript() {
    SaveFileDialog::setScript(previous_);
}

} // namespace erp::ui
