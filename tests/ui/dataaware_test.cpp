#include "tests/ui/UiTestSupport.h"
#include "ui/DBLabel.h"
#include "ui/DBLookupComboBox.h"
#include "ui/DBMemo.h"
#include "ui/MessageService.h"
#include "ui/RadioGroup.h"

#include <QAbstractItemView>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <gtest/gtest.h>

using namespace erp;
using namespace erp::dataset;
using namespace erp::ui;
using namespace erp::ui::test;

namespace {

class Occurrences : public ::testing::Test {
protected:
    Table table{
        {{"ID", FieldType::Double}, {"VALOR_TOTAL", FieldType::Double}, {"JUSTIFICATIVA", FieldType::String}},
        {{1.0, 1500.0, "primeira"}, {2.0, 1499.99, QVariant()}, {3.0, 12345678.5, "terceira\nlinha"}}};
    MemTable& data = *table.data;
};

} // namespace

TEST_F(Occurrences, LabelShowsTheCurrentRowThroughTheFieldsFormatAndFollowsIt) {
    data.fieldByName("VALOR_TOTAL").setDisplayFormat("###,###,##0.00");
    DBLabel label(&table.source, "valor_total");
    label.setAutoSize(true);
    EXPECT_EQ(label.text(), "1.500,00");
    const int shortWidth = label.width();

    data.last();
    EXPECT_EQ(label.text(), "12.345.678,50");
    EXPECT_GT(label.width(), shortWidth); // sized to its text

    data.edit();
    data.fieldByName("VALOR_TOTAL").setValue(7.0);
    EXPECT_EQ(label.text(), "7,00");
    data.cancel();
    EXPECT_EQ(label.text(), "12.345.678,50");

    data.close();
    EXPECT_EQ(label.text(), "");
    data.open(); // an empty table: nothing to show
    EXPECT_EQ(label.text(), "");
}

TEST_F(Occurrences, EditableMemoKeepsTheFieldEqualToWhatIsTypedReadOnlyOnlyShows) {
    DBMemo memo(&table.source, "JUSTIFICATIVA");
    EXPECT_EQ(memo.toPlainText(), "primeira");
    data.setRecNo(3);
    EXPECT_EQ(memo.toPlainText(), "terceira\nlinha");

    memo.selectAll();
    memo.insertPlainText("revista");
    EXPECT_TRUE(data.isEditing());
    EXPECT_EQ(data.fieldByName("JUSTIFICATIVA").asString(), "revista");
    data.post(); // posted from elsewhere: the typed text is in the row
    EXPECT_EQ(data.valueAt(2, 2).toString(), "revista");

    DBMemo readOnly(&table.source, "JUSTIFICATIVA");
    readOnly.setReadOnly(true);
    readOnly.insertPlainText("x");
    EXPECT_FALSE(data.isEditing());
    EXPECT_EQ(data.fieldByName("JUSTIFICATIVA").asString(), "revista");
}

TEST(DBLookupComboBox, ChoosingARowMovesTheListCursorAndGivesItsKey) {
    Table companies({{"CODIGO_EMPRESA", FieldType::Double}, {"RAZAO_SOCIAL", FieldType::String}},
                    {{1.0, "( 01) Matriz"}, {3.0, "( 03) Filial Sul"}, {7.0, "( 07) Filial Norte"}});
    DBLookupComboBox combo;
    combo.setListSource(&companies.source);
    combo.setKeyField("CODIGO_EMPRESA");
    combo.setListField("RAZAO_SOCIAL");
    combo.setDropDownRows(5);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(2), "( 07) Filial Norte");
    EXPECT_TRUE(combo.keyValue().isNull());

    combo.setKeyValue(3);
    EXPECT_EQ(combo.currentText(), "( 03) Filial Sul");
    EXPECT_EQ(companies.data->recNo(), 2);

    int changed = 0;
    QObject::connect(&combo, &DBLookupComboBox::keyValueChanged, [&] { ++changed; });
    combo.setCurrentIndex(2);
    emit combo.activated(2); // what a user's choice in the list delivers
    EXPECT_EQ(companies.data->recNo(), 3);
    EXPECT_EQ(combo.keyValue().toDouble(), 7.0);
    EXPECT_EQ(changed, 1);

    // The list is read again when its dataset reopens; the choice stays when its key is there.
    companies.data->close();
    EXPECT_EQ(combo.count(), 0);
    companies.data->open();
    companies.data->append();
    companies.data->field(0).setValue(7.0);
    companies.data->field(1).setValue("( 07) Filial Norte");
    companies.data->post();
    EXPECT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.keyValue().toDouble(), 7.0);

    combo.setKeyValue(99);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST(DBLookupComboBox, DropsDownItsRowCountUnderEveryStyle) {
    std::vector<std::vector<QVariant>> companies;
    for (int code = 1; code <= 10; ++code)
        companies.push_back({double(code), QStringLiteral("Empresa %1").arg(code)});
    Table list({{"CODIGO_EMPRESA", FieldType::Double}, {"RAZAO_SOCIAL", FieldType::String}}, companies);
    const QString original = QApplication::style()->name();
    ASSERT_FALSE(QStyleFactory::keys().isEmpty());
    for (const QString& style : QStyleFactory::keys()) {
        QApplication::setStyle(style);
        DBLookupComboBox combo;
        combo.setKeyField("CODIGO_EMPRESA");
        combo.setListField("RAZAO_SOCIAL");
        combo.setDropDownRows(5);
        combo.setListSource(&list.source);
        combo.setKeyValue(1.0);
        showActive(combo);
        combo.showPopup();
        QAbstractItemView* view = combo.view();
        int shown = 0;
        for (int row = 0; row < combo.count(); ++row) {
            if (view->viewport()->rect().contains(view->visualRect(view->model()->index(row, 0))))
                ++shown;
        }
        EXPECT_EQ(shown, 5) << style.toStdString();
        combo.hidePopup();
    }
    QApplication::setStyle(original);
}

TEST(RadioGroup, ItemsHaveValuesInColumnsAndReportEveryChange) {
    RadioGroup group;
    group.setColumns(3);
    group.addItem("Pendentes", "P");
    group.addItem("Aguardando Aprovação        ", "A");
    group.addItem("Resolvidas", "R");
    QList<int> changed;
    QObject::connect(&group, &RadioGroup::changed, [&](int index) { changed.append(index); });
    EXPECT_EQ(group.itemIndex(), -1);
    EXPECT_EQ(group.value(), "");

    group.setItemIndex(0);
    EXPECT_EQ(group.value(), "P");
    group.button(2)->click(); // as the user does
    EXPECT_EQ(group.value(), "R");
    group.setItemIndex(-1);
    EXPECT_EQ(group.itemIndex(), -1);
    EXPECT_EQ(changed, QList<int>({0, 2, -1}));

    group.show();
    EXPECT_EQ(group.button(0)->y(), group.button(2)->y()); // three in a row
}
