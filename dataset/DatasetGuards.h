#pragma once

#include "dataset/Dataset.h"

#include <utility>

// Scoped changes to a dataset, undone on every path out of the scope, errors included. Their
// destructors only touch memory, never the database.
namespace erp::dataset {

// Keeps a dataset's controls quiet for a scope.
class ControlsDisabled {
public:
    explicit ControlsDisabled(Dataset& data) : data_(data) { data_.disableControls(); }
    ~ControlsDisabled() { data_.enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    Dataset& data_;
};

// While a dataset is walked row by row its controls are off, and its cursor goes back to the row
// it was on.
class DatasetScan {
public:
    explicit DatasetScan(Dataset& data) : data_(data), recNo_(data.recNo()) { data_.disableControls(); }
    ~DatasetScan() {
        try {
            if (data_.isActive() && !data_.isEditing() && recNo_ > 0 && recNo_ <= data_.recordCount())
                data_.setRecNo(recNo_);
        } catch (...) {
            // The cursor stays where the walk left it; the data is not harmed.
        }
        data_.enableControls();
    }
    DatasetScan(const DatasetScan&) = delete;
    DatasetScan& operator=(const DatasetScan&) = delete;

private:
    Dataset& data_;
    int recNo_;
};

// Takes a dataset event handler away for a scope and puts it back.
class DetachedHandler {
public:
    explicit DetachedHandler(Dataset::Handler& slot) : slot_(slot), saved_(std::exchange(slot, nullptr)) {}
    ~DetachedHandler() { slot_ = std::move(saved_); }
    DetachedHandler(const DetachedHandler&) = delete;
    DetachedHandler& operator=(const DetachedHandler&) = delete;

private:
    Dataset::Handler& slot_;
    Dataset::Handler saved_;
};

// Shows a dataset unfiltered again when the scope ends.
class FilterOff {
public:
    explicit FilterOff(Dataset& data) : data_(data) {}
    ~FilterOff() { data_.setFiltered(false); }
    FilterOff(const FilterOff&) = delete;
    FilterOff& operator=(const FilterOff&) = delete;

private:
    Dataset& data_;
};

// Closes a dataset when the scope ends: what it read is not kept past its use.
class ClosedAtExit {
public:
    explicit ClosedAtExit(Dataset& data) : data_(data) {}
    ~ClosedAtExit() {
        try {
            data_.close();
        } catch (...) {
            // Closing only lets go of rows in memory; nothing is lost if a handler objects.
        }
    }
    ClosedAtExit(const ClosedAtExit&) = delete;
    ClosedAtExit& operator=(const ClosedAtExit&) = delete;

private:
    Dataset& data_;
};

// Each post of a dataset only writes its row (a refused write still raises), without reading it
// back: for a walk that writes many rows and reads them all again once it is done.
class WriteOnlyPosts {
public:
    explicit WriteOnlyPosts(Dataset& data)
        : data_(data), saved_(std::exchange(data.afterPost, [](Dataset& written) { written.applyUpdates(); })) {}
    ~WriteOnlyPosts() { data_.afterPost = std::move(saved_); }
    WriteOnlyPosts(const WriteOnlyPosts&) = delete;
    WriteOnlyPosts& operator=(const WriteOnlyPosts&) = delete;

private:
    Dataset& data_;
    Dataset::Handler saved_;
};

} // namespace erp::dataset
