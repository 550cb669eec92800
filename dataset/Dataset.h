#pragma once

#include "dataset/Field.h"
#include "dataset/RowStore.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace erp::dataset {

enum class DatasetState { Inactive, Browse, Edit, Insert };

enum class DataEvent {
    DataChanged,   // opened, closed, refreshed, filtered, or many rows changed at once
    RecordChanged, // a value of the current row changed (edit buffer or re-read)
    Scrolled,      // the current row moved
    StateChanged,  // inactive / browse / edit / insert
};

// Whoever watches a dataset. The dataset tells its observers when it is destroyed, and an
// observer removes itself when it is destroyed first: either may go first.
class DatasetObserver {
public:
    virtual ~DatasetObserver() = default;
    virtual void datasetEvent(DataEvent event) = 0;
    // The dataset is being destroyed and has already forgotten this observer.
    virtual void datasetDestroyed() = 0;
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

// Rows held in memory with a cursor, the edit/insert/post/cancel cycle, events, a simple
// filter and a log of changes not yet written back. Query reads its rows from a connection;
// MemTable starts empty.
class Dataset {
public:
    using Handler = std::function<void(Dataset&)>;

    Dataset();
    virtual ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    void open();
    void close();
    bool isActive() const { return state_ != DatasetState::Inactive; }
    DatasetState state() const { return state_; }
    bool isEditing() const { return state_ == DatasetState::Edit || state_ == DatasetState::Insert; }

    int fieldCount() const { return int(fields_.size()); }
    Field& field(int index) const { return *fields_.at(size_t(index)); }
    Field* findField(const QString& name) const;
    Field& fieldByName(const QString& name) const; // case-insensitive; DatabaseError when absent

    // Cursor over the rows that pass the filter. recNo counts from 1; 0 when empty.
    int recordCount() const { return int(visible_.size()); }
    bool isEmpty() const { return visible_.empty(); }
    int recNo() const { return visible_.empty() ? 0 : cursor_ + 1; }
    void setRecNo(int recNo);
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    void first();
    void next();
    void prior();
    void last();
    bool locate(const QString& fieldName, const QVariant& value, LocateOptions options = {});

    // Any row's value without moving the cursor (grids paint rows this way).
    QVariant valueAt(int recordIndex, int fieldIndex) const;

    void edit();
    void append();
    void post();
    void cancel();

    // While disabled (counted), observers hear nothing; enabling tells them everything changed.
    void disableControls() { ++controlsDisabled_; }
    void enableControls();
    bool controlsDisabled() const { return controlsDisabled_ > 0; }

    // "FIELD = value" with a number or a 'quoted text'; empty text means no filter.
    void setFilter(const QString& filter);
    const QString& filter() const { return filterText_; }
    void setFiltered(bool filtered);
    bool filtered() const { return filtered_; }

    // Changes posted while cached updates are on stay in a log until applyUpdates writes them.
    void setCachedUpdates(bool cached) { cachedUpdates_ = cached; }
    bool cachedUpdates() const { return cachedUpdates_; }
    void setAutoCommitUpdates(bool autoCommit) { autoCommitUpdates_ = autoCommit; }
    bool updatesPending() const { return !changeLog_.empty(); }
    void applyUpdates();  // writes every logged change; the log is kept if a write fails
    void commitUpdates(); // forgets the log: its changes count as written
    void cancelUpdates(); // puts every logged row back as it was read

    // Reads the current row again from where it came from.
    virtual void refreshRecord() {}
    // Required fields are checked on post unless this is off.
    void setCheckRequired(bool check) { checkRequired_ = check; }

    Handler beforePost;
    Handler afterPost;
    Handler afterScroll;
    Handler afterOpen;
    Handler afterCancel;

    void addObserver(DatasetObserver* observer);
    void removeObserver(DatasetObserver* observer);

protected:
    // Subclasses define the fields and rows of an open dataset.
    virtual void doOpen() = 0;
    virtual void doClose() {}
    // Writes one logged change; `original` is empty for an inserted row.
    virtual void applyChange(const std::vector<QVariant>& original, const std::vector<QVariant>& current);

    void defineFields(const std::vector<FieldDef>& defs);
    void changeFieldType(int index, FieldType type);
    // Rows are appended here while opening: beginRow, then one value per field.
    RowStore& rowStore() { return store_; }
    std::vector<QVariant> currentRowValues() const;
    void replaceCurrentRow(const std::vector<QVariant>& values); // after a re-read
    void notify(DataEvent event);
    void setState(DatasetState state);

private:
    friend class Field;
    QVariant currentValue(int field) const;
    void setCurrentValue(int field, const QVariant& value);
    int rowOf(int recordIndex) const { return visible_.at(size_t(recordIndex)); }
    void rebuildVisible();
    bool passesFilter(int row) const;
    void moveTo(int recordIndex);
    void checkActive() const;
    void checkBrowse(const char* operation) const;

    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<QVariant> rowValues(int row) const;
    RowStore store_;
    std::vector<int> visible_;  // rows that pass the filter, in order
    int cursor_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    DatasetState state_ = DatasetState::Inactive;
    std::vector<QVariant> editBuffer_;
    int insertedAt_ = -1;

    QString filterText_;
    QString filterField_;
    QVariant filterValue_;
    bool filtered_ = false;

    bool cachedUpdates_ = false;
    bool autoCommitUpdates_ = true;
    bool checkRequired_ = true;
    std::map<int, std::vector<QVariant>> changeLog_; // row -> values as read (empty: inserted)

    int controlsDisabled_ = 0;
    std::vector<DatasetObserver*> observers_;
};

} // namespace erp::dataset
