#include "dataset/DataSource.h"
#include "dataset/Errors.h"
#include "dataset/MemTable.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/DBLabel.h"
#include "ui/DBLookupComboBox.h"
#include "ui/FormBase.h"
#include "ui/GridView.h"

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

// The shape of every form with data: datasets as members, data sources and controls as child
// objects. It can fail at the end of its constructor, as a form whose first query fails does.
class DataForm : public FormBase {
public:
    explicit DataForm(bool failWhileCreating) : FormBase("F_Dados") {
        using erp::dataset::DataSource;
        for (erp::dataset::MemTable* table : {&rows, &companies}) {
            table->open();
            table->append();
            table->field(0).setValue(1);
            table->field(1).setValue("Aços Paraná");
            table->post();
        }
        auto* rowsSource = new DataSource(this);
        rowsSource->setDataset(&rows);
        auto* companiesSource = new DataSource(this);
        companiesSource->setDataset(&companies);

        auto* layout = new QVBoxLayout(this);
        grid = new GridView(this);
        GridOptions options;
        options.editing = true;
        grid->setOptions(options);
        grid->setColumns({GridColumn("colNOME", "Nome", "NOME", 0, 150)});
        grid->setDataSource(rowsSource);
        auto* combo = new DBLookupComboBox(this);
        combo->setKeyField("ID");
        combo->setListField("NOME");
        combo->setListSource(companiesSource);
        layout->addWidget(grid);
        layout->addWidget(combo);
        layout->addWidget(new DBLabel(rowsSource, "NOME", this));
        if (failWhileCreating)
            throw erp::dataset::DatabaseError("ORA-00942: a tabela ou view não existe");
    }

    erp::dataset::MemTable rows{{{"ID", erp::dataset::FieldType::Double}, {"NOME", erp::dataset::FieldType::String}}};
    erp::dataset::MemTable companies{
        {{"ID", erp::dataset::FieldType::Double}, {"NOME", erp::dataset::FieldType::String}}};
    GridView* grid = nullptr;
};

} // namespace

TEST(FormBase, ItsControlsOutliveItsDatasetsSafelyWhenDeletedOrWhenCreatingFails) {
    EXPECT_THROW(DataForm(true), erp::dataset::DatabaseError);
    EXPECT_TRUE(FormBase::forms().isEmpty());

    // Deleted while shown, with a cell being edited.
    auto* form = new DataForm(false);
    showActive(*form);
    form->grid->setFocus();
    ASSERT_TRUE(form->grid->openEditor());
    typeText("B");
    EXPECT_TRUE(form->rows.isEditing());
    delete form;
    EXPECT_TRUE(FormBase::forms().isEmpty());
}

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
