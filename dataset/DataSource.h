#pragma once

#include "dataset/Dataset.h"

#include <QObject>

namespace erp::dataset {

// Links a dataset to the controls that show it: they listen to these signals instead of
// the dataset itself, so a control can be pointed at another dataset at any time. A data source
// and its dataset may be destroyed in either order: the one left behind lets go of the other.
class DataSource : public QObject, private DatasetObserver {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr) : QObject(parent) {}
    ~DataSource() override { setDataset(nullptr); }

    Dataset* dataset() const { return dataset_; }
    void setDataset(Dataset* dataset) {
        if (dataset_ == dataset)
            return;
        if (dataset_)
            dataset_->removeObserver(this);
        dataset_ = dataset;
        if (dataset_)
            dataset_->addObserver(this);
        emit dataChanged();
    }

signals:
    void dataChanged();
    void recordChanged();
    void scrolled();
    void stateChanged();

private:
    void datasetEvent(DataEvent event) override {
        switch (event) {
        case DataEvent::DataChanged:
            emit dataChanged();
            break;
        case DataEvent::RecordChanged:
            emit recordChanged();
            break;
        case DataEvent::Scrolled:
            emit scrolled();
            break;
        case DataEvent::StateChanged:
            emit stateChanged();
            break;
        }
    }
    // As if the dataset had been taken away: the controls let go of it too.
    void datasetDestroyed() override {
        dataset_ = nullptr;
        emit dataChanged();
    }

    Dataset* dataset_ = nullptr;
};

} // namespace erp::dataset
