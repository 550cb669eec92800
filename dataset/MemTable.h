#pragma once

#include "dataset/Dataset.h"

namespace erp::dataset {

// A dataset with declared fields and no connection: opening it leaves it empty, and what is
// posted to it stays in memory.
class MemTable : public Dataset {
public:
    explicit MemTable(std::vector<FieldDef> fields) : defs_(std::move(fields)) {}

protected:
    void doOpen() override { defineFields(defs_); }

private:
    std::vector<FieldDef> defs_;
};

} // namespace erp::dataset
