#include "tests/ui/UiTestSupport.h"
#include "ui/FormBase.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace erp::ui;
using namespace erp::ui::test;

namespace {

class KeyRecordingForm : public FormBase {
public:
    KeyRecordingForm() : FormBase("F_Teste") {
        auto* layout = new QVBoxLayout(this);
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        layout->addWidget(first);
        layout->addWidget(second);
    }
    QList<int> keys;
    QLineEdit* first;
    QLineEdit* second;

protected:
    void formKeyPress(QKeyEvent* event) override {
        keys.append(event->key());
        if (event->key() == Qt::Key_Return) {
            focusNextControl();
            event->accept();
        }
    }
};

} // namespace

TEST(FormBase, BelongsToTheApplicationSpeaksPortugueseAndIsNamed) {
    FormBase form("F_RConsoleDivergenciasCompras");
    EXPECT_EQ(form.objectName(), "F_RConsoleDivergenciasCompras");
    EXPECT_EQ(form.parent(), nullptr);
    EXPECT_EQ(form.font().pointSize(), 8);
    EXPECT_EQ(form.locale().language(), QLocale::Portuguese);
    EXPECT_EQ(form.locale().territory(), QLocale::Brazil);
    EXPECT_TRUE(FormBase::forms().contains(&form));
}

TEST(FormBase, ModalShowReturnsWhenTheFormClosesModelessReturnsAtOnce) {
    FormBase form("F_Modal");
    bool wasVisible = false;
    QTimer::singleShot(0, &form, [&] {
        wasVisible = form.isVisible() && form.isModal();
        form.accept();
    });
    EXPECT_EQ(form.showModal(), QDialog::Accepted);
    EXPECT_TRUE(wasVisible);
    EXPECT_FALSE(form.isVisible());

    form.showModeless();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isModal());
    form.close();
}

TEST(FormBase, ReleaseDeletesOnceTheEventLoopRunsAndShutdownDeletesTheRest) {
    QPointer<FormBase> released = new FormBase("F_Liberado");
    QPointer<FormBase> kept = new FormBase("F_Mantido");
    released->release();
    EXPECT_FALSE(released.isNull()); // still usable by the handler that released it
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(released.isNull());
    EXPECT_FALSE(kept.isNull());

    FormBase::destroyAllForms();
    EXPECT_TRUE(kept.isNull());
    EXPECT_TRUE(FormBase::forms().isEmpty());
}

TEST(FormBase, EscapeDoesNotCloseAndKeysNoControlUsedReachTheForm) {
    KeyRecordingForm form;
    showActive(form);
    form.first->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form.first);

    pressKey(Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    pressKey(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.second);
    EXPECT_EQ(form.keys, QList<int>({Qt::Key_Escape, Qt::Key_Return}));
    form.close();
}
