#include "erpdb/units/UnitSupport.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <cstdlib>

namespace erp::erpdb::units {

void raise(int code, const QString& message) {
    throw UnitError(QStringLiteral("ORA-%1: %2").arg(std::abs(code), 5, 10, QLatin1Char('0')).arg(message));
}

// ---------------------------------------------------------------------------------------------
// Statement

Statement::Statement(sqlite3* db, const QString& sql) : db_(db), sql_(sql), taken_(takeStatement(db, sql)) {
    stmt_ = taken_.stmt;
    if (!stmt_)
        failed();
}

Statement::~Statement() {
    giveBackStatement(db_, sql_, taken_);
}

void Statement::failed() const {
    throw UnitError(QString::fromUtf8(sqlite3_errmsg(db_)));
}

Statement& Statement::bindNull(int index) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK)
        failed();
    return *this;
}

Statement& Statement::bind(int index, double value) {
    if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK)
        failed();
    return *this;
}

Statement& Statement::bind(int index, qint64 value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK)
        failed();
    return *this;
}

Statement& Statement::bind(int index, const QString& value) {
    // An empty text is NULL, as in PL/SQL.
    if (value.isEmpty())
        return bindNull(index);
    const QByteArray utf8 = value.toUtf8();
    if (sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        failed();
    return *this;
}

Statement& Statement::bind(int index, sqlite3_value* value) {
    if (sqlite3_bind_value(stmt_, index, value) != SQLITE_OK)
        failed();
    return *this;
}

Statement& Statement::bind(int index, const std::optional<double>& value) {
    return value ? bind(index, *value) : bindNull(index);
}

bool Statement::next() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    failed();
}

void Statement::run() {
    while (next()) {
    }
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

double Statement::number(int column) const {
    return sqlite3_column_double(stmt_, column);
}

std::optional<double> Statement::optNumber(int column) const {
    if (isNull(column))
        return std::nullopt;
    return number(column);
}

qint64 Statement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

QString Statement::text(int column) const {
    const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return chars ? QString::fromUtf8(chars, sqlite3_column_bytes(stmt_, column)) : QString();
}

sqlite3_value* Statement::value(int column) const {
    return sqlite3_column_value(stmt_, column);
}

int Statement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

QString Statement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

int Statement::parameterCount() const {
    return sqlite3_bind_parameter_count(stmt_);
}

// ---------------------------------------------------------------------------------------------
// Savepoint

namespace {
void execPlain(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
        throw UnitError(text);
    }
}
} // namespace

Savepoint::Savepoint(sqlite3* db) : db_(db) {
    execPlain(db_, "SAVEPOINT erp_stored_unit");
}

Savepoint::~Savepoint() {
    if (!open_)
        return;
    // Undo this unit's writes and leave the caller's transaction as it was before the call.
    sqlite3_exec(db_, "ROLLBACK TO erp_stored_unit", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "RELEASE erp_stored_unit", nullptr, nullptr, nullptr);
}

void Savepoint::release() {
    execPlain(db_, "RELEASE erp_stored_unit");
    open_ = false;
}

// ---------------------------------------------------------------------------------------------
// Small queries

std::optional<double> queryNumber(sqlite3* db, const QString& sql, const std::vector<double>& keys) {
    Statement st(db, sql);
    for (std::size_t i = 0; i < keys.size(); ++i)
        st.bind(int(i + 1), keys[i]);
    if (!st.next())
        return std::nullopt;
    return st.optNumber(0);
}

int execute(sqlite3* db, const QString& sql, const std::vector<double>& keys) {
    Statement st(db, sql);
    for (std::size_t i = 0; i < keys.size(); ++i)
        st.bind(int(i + 1), keys[i]);
    st.run();
    return sqlite3_changes(db);
}

// ---------------------------------------------------------------------------------------------
// Arguments

bool Arguments::isNull(int i) const {
    return !values_[i] || sqlite3_value_type(values_[i]) == SQLITE_NULL;
}

std::optional<double> Arguments::number(int i, const char* what) const {
    if (isNull(i))
        return std::nullopt;
    sqlite3_value* v = values_[i];
    switch (sqlite3_value_numeric_type(v)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    default:
        break;
    }
    // Text with blanks around a number (or with a decimal comma) still names that number,
    // as Oracle's implicit conversion would read it.
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v))).trimmed();
    bool ok = false;
    double parsed = text.toDouble(&ok);
    if (!ok)
        parsed = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(text, &ok);
    if (!ok)
        raise(-6502,
              QStringLiteral("valor numérico inválido para %1: \"%2\".").arg(QString::fromUtf8(what), text));
    return parsed;
}

double Arguments::requiredNumber(int i, const char* what) const {
    const auto n = number(i, what);
    if (!n)
        raise(kBadArgument, QStringLiteral("%1 não informado.").arg(QString::fromUtf8(what)));
    return *n;
}

std::optional<double> Arguments::wholeNumber(int i, const char* what) const {
    const auto n = number(i, what);
    if (n && (*n != std::trunc(*n) || *n < -2147483648.0 || *n > 2147483647.0))
        raise(-6502,
              QStringLiteral("valor numérico inválido para %1: %2 não é um código inteiro de até 32 bits.")
                  .arg(QString::fromUtf8(what), numberText(*n)));
    return n;
}

std::optional<QString> Arguments::date(sqlite3* db, int i, const char* what) const {
    if (isNull(i))
        return std::nullopt;
    Statement st(db, QStringLiteral("SELECT datetime(?1)"));
    st.bind(1, values_[i]);
    if (!st.next() || st.isNull(0))
        raise(-1861, QStringLiteral("data inválida para %1: \"%2\".")
                         .arg(QString::fromUtf8(what), text(i).value_or(QString())));
    return st.text(0);
}

std::optional<QString> Arguments::text(int i) const {
    if (isNull(i))
        return std::nullopt;
    const auto* chars = reinterpret_cast<const char*>(sqlite3_value_text(values_[i]));
    return QString::fromUtf8(chars, sqlite3_value_bytes(values_[i]));
}

// ---------------------------------------------------------------------------------------------
// Formatting

void resultNumber(sqlite3_context* ctx, double value) {
    if (std::fabs(value) < 9007199254740992.0 && value == std::trunc(value))
        sqlite3_result_int64(ctx, sqlite3_int64(value));
    else
        sqlite3_result_double(ctx, value);
}

QString toDbDate(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString nowAsDbDate() {
    return toDbDate(QDateTime::currentDateTime());
}

QString numberText(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QString text = QString::number(value, 'f', 6);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString orderLabel(double year, double number) {
    return numberText(year) + QLatin1Char('/') + numberText(number);
}

QString quoted(const QString& identifier) {
    QString escaped = identifier;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace erp::erpdb::units
