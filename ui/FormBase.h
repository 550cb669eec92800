#pragma once

#include <QDialog>
#include <QList>

class QKeyEvent;

namespace erp::ui {

// Base of every form of the product. A form belongs to the application, not to another
// widget: it has no parent and is deleted by release() (once control is back in the event
// loop), by destroyAllForms(), or when the application object is destroyed. It can be shown
// modally (showModal returns when it closes) or without waiting.
//
// What a form owns, and in which order it goes: its datasets are members, its controls and
// data sources are child objects. C++ destroys the members first (also when the constructor
// throws), Qt the children last, so for a moment the controls outlive the datasets. That is
// safe because controls reach a dataset only through a DataSource, which lets go of a
// destroyed dataset and tells its controls so (dataChanged) at once. Keep it so: a control
// that keeps a Dataset* of its own drops it on its DataSource's dataChanged.
//
// While Qt's own destructors run, a form still sends events (hide, child removed, deactivate)
// to whoever filters them, though it is no longer a FormBase. Code outside the form that must
// know when it shows connects to `shown` instead of filtering the form's events.
class FormBase : public QDialog {
    Q_OBJECT
public:
    // `name` becomes the object name, which is how forms and tests find it.
    explicit FormBase(const QString& name);
    ~FormBase() override;

    int showModal();
    void showModeless();
    // Deferred delete: safe from inside the form's own handlers.
    void release();

    static QList<FormBase*> forms();
    static void destroyAllForms();

signals:
    // The form has just been shown (each time it is).
    void shown();

protected:
    void showEvent(QShowEvent* event) override;
    // A form is not a message box: Esc and Enter do nothing by themselves. Keys that no control
    // used reach formKeyPress.
    void keyPressEvent(QKeyEvent* event) override;
    virtual void formKeyPress(QKeyEvent* event);
    // Moves the focus as Tab would; false when nothing could take it.
    bool focusNextControl();
};

} // namespace erp::ui
