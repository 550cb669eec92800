#pragma once

#include "dataset/Engine.h"

#include <QSqlDatabase>

namespace erp::dataset {

// An engine over a Qt SQL driver; production uses QOCI, the Oracle driver that installations
// build against their Oracle client.
class QtSqlEngine : public Engine {
public:
    explicit QtSqlEngine(QString driver);
    ~QtSqlEngine() override;

    void open(const ConnectionSettings& settings) override;
    void close() override;
    bool isOpen() const override;
    std::unique_ptr<Statement> prepare(const QString& sql) override;
    void beginTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return inTransaction_; }

private:
    QString driver_;
    QString connectionName_;
    bool inTransaction_ = false;
};

} // namespace erp::dataset
