#include "dataset/QtSqlEngine.h"

#include "dataset/Errors.h"
#include "dataset/SqlParameters.h"
#include "dataset/Value.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace erp::dataset {

namespace {

FieldType typeOfMeta(QMetaType type) {
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
        return FieldType::Int32;
    case QMetaType::LongLong:
        return FieldType::Int64;
    case QMetaType::Double:
        return FieldType::Double;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return FieldType::DateTime;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    case QMetaType::QString:
        return FieldType::String;
    default:
        return FieldType::Unknown;
    }
}

class QtSqlStatement : public Statement {
public:
    QtSqlStatement(const QSqlDatabase& db, const QString& sql) : query_(db), names_(scanParameterNames(sql)) {
        query_.setForwardOnly(true);
        if (!query_.prepare(sql))
            throw DatabaseError(query_.lastError().text());
    }
    QStringList parameterNames() const override { return names_; }
    void bind(const QString& name, const QVariant& value, FieldType type) override {
        QVariant bound = value;
        if (type == FieldType::Double && !isNull(value))
            bound = value.toDouble();
        query_.bindValue(QLatin1Char(':') + name, bound);
    }
    void execute() override {
        if (!query_.exec())
            throw DatabaseError(query_.lastError().text());
        record_ = query_.record();
    }
    bool next() override { return query_.isSelect() && query_.next(); }
    qint64 rowsAffected() const override { return query_.numRowsAffected(); }
    int columnCount() const override { return record_.count(); }
    QString columnName(int column) const override { return record_.fieldName(column); }
    FieldType declaredType(int column) const override { return typeOfMeta(record_.field(column).metaType()); }
    FieldType valueType(int column) const override { return typeOfMeta(query_.value(column).metaType()); }
    QVariant value(int column, FieldType type) const override {
        const QVariant v = query_.value(column);
        if (isNull(v))
            return {};
        switch (type) {
        case FieldType::Double:
            return v.toDouble();
        case FieldType::Int8:
        case FieldType::Int16:
        case FieldType::Int32:
            return v.toInt();
        case FieldType::Int64:
            return v.toLongLong();
        case FieldType::DateTime:
            return v.toDateTime();
        default:
            return v;
        }
    }

private:
    mutable QSqlQuery query_;
    QSqlRecord record_;
    QStringList names_;
};

} // namespace

QtSqlEngine::QtSqlEngine(QString driver)
    : driver_(std::move(driver)), connectionName_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

QtSqlEngine::~QtSqlEngine() { close(); }

void QtSqlEngine::open(const ConnectionSettings& settings) {
    if (!QSqlDatabase::isDriverAvailable(driver_))
        throw DatabaseError(QStringLiteral("O driver %1 do Qt não está instalado: sem ele não há conexão com o "
                                           "banco de dados '%2'.")
                                .arg(driver_, settings.database));
    QSqlDatabase db = QSqlDatabase::addDatabase(driver_, connectionName_);
    db.setDatabaseName(settings.database);
    db.setUserName(settings.userName);
    db.setPassword(settings.password);
    if (!db.open()) {
        const QString message = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
        throw DatabaseError(message);
    }
}

void QtSqlEngine::close() {
    if (!QSqlDatabase::contains(connectionName_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
    inTransaction_ = false;
}

bool QtSqlEngine::isOpen() const {
    return QSqlDatabase::contains(connectionName_) && QSqlDatabase::database(connectionName_, false).isOpen();
}

std::unique_ptr<Statement> QtSqlEngine::prepare(const QString& sql) {
    return std::make_unique<QtSqlStatement>(QSqlDatabase::database(connectionName_, false), sql);
}

void QtSqlEngine::beginTransaction() {
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (!db.transaction())
        throw DatabaseError(db.lastError().text());
    inTransaction_ = true;
}

void QtSqlEngine::commit() {
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    if (!db.commit())
        throw DatabaseError(db.lastError().text());
    inTransaction_ = false;
}

void QtSqlEngine::rollback() {
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    inTransaction_ = false;
    if (!db.rollback())
        throw DatabaseError(db.lastError().text());
}

} // namespace erp::dataset
