#include "ui/FormBase.h"

#include "ui/DesignFonts.h"
#include "ui/Formats.h"

#include <QCoreApplication>
#include <QFont>
#include <QKeyEvent>

namespace erp::ui {

namespace {

QList<FormBase*>& liveForms() {
    static QList<FormBase*> forms;
    return forms;
}

void registerShutdown() {
    // Post routines run at the very start of the application object's destruction, while
    // widgets may still be deleted safely.
    static bool registered = false;
    if (!registered && QCoreApplication::instance()) {
        qAddPostRoutine(&FormBase::destroyAllForms);
        registered = true;
    }
}

} // namespace

FormBase::FormBase(const QString& name) : QDialog(nullptr) {
    setObjectName(name);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    installDesignFonts();
    QFont tahoma = designFont(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
    setLocale(brazilianLocale());
    liveForms().append(this);
    registerShutdown();
}

FormBase::~FormBase() {
    liveForms().removeAll(this);
}

int FormBase::showModal() {
    return exec();
}

void FormBase::showModeless() {
    show();
    raise();
    activateWindow();
}

void FormBase::release() {
    deleteLater();
}

QList<FormBase*> FormBase::forms() {
    return liveForms();
}

void FormBase::destroyAllForms() {
    // Newest first: a form created by another goes before its creator.
    while (!liveForms().isEmpty())
        delete liveForms().takeLast();
}

void FormBase::keyPressEvent(QKeyEvent* event) {
    formKeyPress(event);
}

void FormBase::formKeyPress(QKeyEvent* event) {
    event->ignore();
}

bool FormBase::focusNextControl() {
    return focusNextChild();
}

} // namespace erp::ui
