#include "dataset/Connection.h"

#include "dataset/Errors.h"
#include "dataset/QtSqlEngine.h"

#include <QHash>

namespace erp::dataset {

namespace {

QHash<QString, Connection::EngineFactory>& engineRegistry() {
    static QHash<QString, Connection::EngineFactory> registry;
    return registry;
}

std::unique_ptr<Engine> engineFor(const QString& database) {
    const int colon = int(database.indexOf(QLatin1Char(':')));
    if (colon > 0) {
        const QString scheme = database.left(colon).toLower();
        const auto it = engineRegistry().constFind(scheme);
        if (it != engineRegistry().constEnd())
            return (*it)();
    }
    if (database.startsWith(QStringLiteral("sqlite:"), Qt::CaseInsensitive))
        throw DatabaseError(QStringLiteral("O banco de dados embutido não está disponível nesta instalação."));
    return std::make_unique<QtSqlEngine>(QStringLiteral("QOCI"));
}

} // namespace

Connection::Connection(QString name) : name_(std::move(name)) {}

Connection::~Connection() {
    try {
        close();
    } catch (...) {
        // Closing while being destroyed has nobody left to tell.
    }
}

void Connection::registerEngine(const QString& scheme, EngineFactory factory) {
    engineRegistry().insert(scheme.toLower(), std::move(factory));
}

void Connection::setParam(const QString& name, const QString& value) {
    for (auto& [key, stored] : params_) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            stored = value;
            return;
        }
    }
    params_.emplace_back(name, value);
}

void Connection::removeParam(const QString& name) {
    std::erase_if(params_, [&](const auto& p) { return p.first.compare(name, Qt::CaseInsensitive) == 0; });
}

QString Connection::param(const QString& name) const {
    for (const auto& [key, value] : params_) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

void Connection::open() {
    close();
    auto engine = engineFor(settings_.database);
    engine->open(settings_);
    engine_ = std::move(engine);
    ++generation_;
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            // A connection whose preparation failed (role, company) must not be used.
            close();
            throw;
        }
    }
}

void Connection::close() {
    if (!engine_)
        return;
    auto engine = std::move(engine_);
    ++generation_;
    if (engine->inTransaction())
        engine->rollback();
    engine->close();
}

bool Connection::isOpen() const { return engine_ && engine_->isOpen(); }

Engine& Connection::engine() const {
    if (!engine_)
        throw DatabaseError(QStringLiteral("A conexão '%1' com o banco de dados não está aberta.").arg(name_));
    return *engine_;
}

bool Connection::inTransaction() const { return engine_ && engine_->inTransaction(); }

void Connection::startTransaction() {
    if (inTransaction())
        throw DatabaseError(QStringLiteral("Já existe uma transação aberta na conexão '%1'.").arg(name_));
    engine().beginTransaction();
}

void Connection::commit() {
    if (!inTransaction())
        throw DatabaseError(QStringLiteral("Não há transação aberta na conexão '%1' para gravar.").arg(name_));
    noteWrite(QStringLiteral("COMMIT"));
    engine().commit();
}

void Connection::rollback() {
    if (inTransaction())
        engine().rollback();
}

} // namespace erp::dataset
