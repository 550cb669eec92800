#pragma once

#include "tests/ui/UiTestSupport.h"
#include "ui/GridView.h"
#include "ui/MessageService.h"

#include <QHeaderView>
#include <QTreeView>
#include <gtest/gtest.h>

namespace erp::ui::test {

// Four occurrence rows shown in a grid of three bands, in a window of their own.
class GridFixture : public ::testing::Test {
protected:
    GridFixture() {
        using dataset::FieldType;
        table = std::make_unique<Table>(
            std::vector<dataset::FieldDef>{{"ID", FieldType::Double},
                                           {"SITUACAO", FieldType::String},
                                           {"VALOR", FieldType::Double},
                                           {"EMISSAO", FieldType::DateTime},
                                           {"FORNECEDOR", FieldType::String}},
            std::vector<std::vector<QVariant>>{
                {1.0, "P", 1500.0, QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "Aços Paraná"},
                {2.0, "A", 2.5, QDateTime(QDate(2024, 3, 6), QTime(14, 0)), "Borrachas Sul"},
                {3.0, "R", QVariant(), QVariant(), "Cimento Forte"},
                {4.0, "P", -1234567.891, QDateTime(QDate(2024, 12, 31), QTime(0, 0)), "Dutos Norte"}});
        script->onFailure = [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); };
        grid.setBands({{"Ocorrência", 0}, {"Nota", 0}});
        grid.setColumns(columns());
        grid.setDataSource(&table->source);
        grid.resize(700, 300);
        showActive(grid);
        grid.setFocus();
    }

    static std::vector<GridColumn> columns() {
        return {GridColumn("colID", "ID", "ID", 0, 40),
                GridColumn("colSITUACAO", "Situação", "SITUACAO", 0),
                GridColumn("colVALOR", "Valor", "VALOR", 1, 120).right().format("###,###,##0.00"),
                GridColumn("colOCULTA", "Oculta", "ID", 1).hidden(),
                GridColumn("colEMISSAO", "Emissão", "EMISSAO", 1)
                    .format("dd/mm/yyyy")
                    .editedWith(EditorKind::Date),
                GridColumn("colFORNECEDOR", "Fornecedor", "FORNECEDOR", 1, 150)};
    }

    dataset::MemTable& data() { return *table->data; }
    QTreeView* tree() { return grid.treeView(); }
    QPoint cellCentre(int record, const QString& column) {
        return grid.cellRect(record, grid.findColumn(column)).center();
    }

    std::unique_ptr<Table> table;
    ScopedMessageScript script;
    GridView grid;
};

} // namespace erp::ui::test
