#pragma once

#include "dataset/FieldType.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace erp::dataset {

class Dataset;

// What a field is, independent of any row.
struct FieldDef {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;          // characters (code points), for text fields that declare one; longer is an error
    bool required = false; // checked on post unless the dataset says otherwise
};

// The part a column plays when a changed row is written back: `inUpdate` columns are written
// when changed, `inKey` columns locate the row. A column with neither is never written.
struct WriteRoles {
    bool inUpdate = true;
    bool inWhere = true;
    bool inKey = false;
};

// One column of a dataset, reading and writing the dataset's current row.
class Field {
public:
    Field(Dataset& owner, int index, FieldDef def) : owner_(owner), index_(index), def_(std::move(def)) {}

    const QString& name() const { return def_.name; }
    FieldType type() const { return def_.type; }
    int size() const { return def_.size; }
    int index() const { return index_; }
    Dataset& dataset() const { return owner_; }

    QVariant value() const;
    void setValue(const QVariant& value);
    void clear() { setValue(QVariant()); }
    bool isNull() const;

    // Conversions as the screens use them. asFloat/asInteger read null as 0 and raise a
    // DatabaseError for text that is no number.
    QString asString() const;
    double asFloat() const;
    int asInteger() const;
    QDateTime asDateTime() const;

    // The value as shown: the display format for numbers when one is set, else asString.
    QString displayText() const;
    const QString& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& picture) { displayFormat_ = picture; }

    WriteRoles& writeRoles() { return roles_; }
    const WriteRoles& writeRoles() const { return roles_; }
    bool required() const { return def_.required; }
    void setRequired(bool required) { def_.required = required; }

private:
    friend class Dataset;
    Dataset& owner_;
    int index_;
    FieldDef def_;
    WriteRoles roles_;
    QString displayFormat_;
};

} // namespace erp::dataset
