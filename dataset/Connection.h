#pragma once

#include "dataset/Engine.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace erp::dataset {

// The one database connection the product's queries run on. Its database text chooses the
// engine: "sqlite:<folder>" is the embedded ERP database, anything else an Oracle connect
// string for Qt's QOCI driver. Outside an explicit transaction every statement commits by
// itself.
class Connection {
public:
    using EngineFactory = std::function<std::unique_ptr<Engine>()>;

    explicit Connection(QString name = QStringLiteral("OracleConnection"));
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& name() const { return name_; }

    ConnectionSettings& settings() { return settings_; }
    const ConnectionSettings& settings() const { return settings_; }

    // Extra parameters such as "DEFAULT COMPANY", matched without regard to letter case.
    void setParam(const QString& name, const QString& value);
    void removeParam(const QString& name);
    QString param(const QString& name) const;

    // Runs after every successful open; when it throws, the connection is closed again and
    // the error leaves open().
    std::function<void(Connection&)> afterConnect;

    // Opening an open connection closes it first, then opens it with the current settings.
    void open();
    void close();
    bool isOpen() const;
    // Grows at every open, so that statements prepared before can tell they are stale.
    quint64 generation() const { return generation_; }

    bool inTransaction() const;
    void startTransaction();
    // Writes the open transaction; with none open it is an error, never a silent success.
    void commit();
    void rollback();

    // Called before every write the connection runs (a statement run without result rows, a
    // row written back, a commit) with the statement's text. Throwing from it fails that write
    // as a refusal of the database would, before anything of it is done: a seam for testing
    // that every write of a unit of work can fail without leaving a trace.
    std::function<void(const QString& statement)> beforeWrite;
    void noteWrite(const QString& statement) {
        if (beforeWrite)
            beforeWrite(statement);
    }

    Engine& engine() const; // DatabaseError when closed

    // Engines by the scheme before ':' in the database text ("sqlite"); "oracle" serves
    // every database text without a registered scheme.
    static void registerEngine(const QString& scheme, EngineFactory factory);

private:
    QString name_;
    ConnectionSettings settings_;
    std::vector<std::pair<QString, QString>> params_;
    std::unique_ptr<Engine> engine_;
    quint64 generation_ = 0;
};

} // namespace erp::dataset
