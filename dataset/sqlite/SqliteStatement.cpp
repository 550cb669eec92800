/*
 * Runs one prepared statement on the connection it shares with the engine: parameters are bound by
 * name, execute() takes the first step, next() moves through the rows, and value() or readRow()
 * read the current one. A write does its work while being stepped, so execute() cannot wait for
 * next(); a row it meets is held back through pendingRow_. While done_ is false a run is in
 * progress and SQLite keeps the statement active. Once the connection is closed, calls that go
 * through stmt() throw.
 */
#include "dataset/sqlite/SqliteStatement.h"

#include "dataset/Errors.h"
#include "dataset/Value.h"

#include <sqlite3.h>

namespace erp::sqlite {

using dataset::DatabaseError;
using dataset::FieldType;

QString engineErrorMessage(sqlite3* db) {
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    // The low byte of an extended code is its primary code, so variants of busy match too:
    // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
    if ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_BUSY)
        return QStringLiteral(
                   "O banco de dados está sendo gravado por outro usuário e não foi liberado a tempo. "
                   "Nada foi gravado; tente novamente. (%1)")
            .arg(message);
    return message;
}

// The statement objects outlive this call, emptied: with stmt_ null, their destructors neither
// touch the live set nor finalize a second time.
void SqliteHandle::finalizeAll() {
    const auto statements = live;
    for (SqliteStatement* statement : statements)
        statement->finalize();
    live.clear();
}

SqliteStatement::SqliteStatement(std::shared_ptr<SqliteHandle> handle, const QString& sql, bool command)
    : handle_(std::move(handle)), command_(command) {
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(handle_->db, utf8.constData(), int(utf8.size()), &stmt_, nullptr) != SQLITE_OK) {
        // Copied before the next call on the connection can replace SQLite's message.
        const QString message = engineErrorMessage(handle_->db);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw DatabaseError(message);
    }
    // Registered only after a successful prepare: a constructor that throws runs no destructor, so
    // an earlier entry would stay in the set as a dangling pointer.
    handle_->live.insert(this);
    // Oracle parameter names ignore letter case; SQLite's do not, so ":a" and ":A" are two
    // SQLite parameters that both receive the value of A.
    const int count = sqlite3_bind_parameter_count(stmt_);
    for (int index = 1; index <= count; ++index) {
        const char* raw = sqlite3_bind_parameter_name(stmt_, index);
        // A plain "?" has no name, so bind() cannot reach it and it stays NULL.
        if (!raw)
            continue;
        // Skips the prefix character. With ":a" and ":A" in the text, indexes_ gets (A, 1) and (A,
        // 2) while names_ lists A once.
        const QString name = QString::fromUtf8(raw + 1).toUpper();
        indexes_.emplace_back(name, index);
        if (!names_.contains(name))
            names_.append(name);
    }
}

SqliteStatement::~SqliteStatement() {
    if (stmt_) {
        handle_->live.erase(this);
        finalize();
    }
}

void SqliteStatement::finalize() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
}

sqlite3_stmt* SqliteStatement::stmt() const {
    if (!stmt_)
        throw DatabaseError(QStringLiteral("A conexão com o banco de dados foi fechada."));
    return stmt_;
}

void SqliteStatement::fail() const {
    const QString message = engineErrorMessage(handle_->db);
    sqlite3_reset(stmt_);
    throw DatabaseError(message);
}

// The name must come in upper case, as parameterNames() gives it: the comparison is exact, and a
// name that matches nothing binds nothing. The requested type is tried before the variant's own
// type, and a null value goes first whatever the type.
void SqliteStatement::bind(const QString& name, const QVariant& value, FieldType type) {
    sqlite3_stmt* s = stmt();
    // SQLite refuses to bind on a statement that is still being stepped, so an unfinished run is
    // ended first.
    if (!done_) {
        sqlite3_reset(s);
        done_ = true;
    }
    // The loop goes on after a match, because one name may own several indexes.
    for (const auto& [candidate, index] : indexes_) {
        if (candidate != name)
            continue;
        int rc = SQLITE_OK;
        if (dataset::isNull(value)) {
            rc = sqlite3_bind_null(s, index);
        } else if (type == FieldType::Double) {
            rc = sqlite3_bind_double(s, index, value.toDouble());
        } else if (dataset::isNumericType(type)) {
            rc = sqlite3_bind_int64(s, index, value.toLongLong());
        } else if (type == FieldType::DateTime || value.metaType().id() == QMetaType::QDateTime) {
            const QByteArray text = dataset::dateTimeToStorageText(value.toDateTime()).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes; the local buffer is gone before the
            // statement runs.
            rc = sqlite3_bind_text(s, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        } else if (type == FieldType::Blob || value.metaType().id() == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(s, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        } else if (type == FieldType::String || value.metaType().id() == QMetaType::QString) {
            // Oracle stores an empty text as NULL; so does the embedded engine.
            const QByteArray text = value.toString().toUtf8();
            rc = text.isEmpty()
                     ? sqlite3_bind_null(s, index)
                     : sqlite3_bind_text(s, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        } else if (value.metaType().id() == QMetaType::Bool) {
            rc = sqlite3_bind_int(s, index, value.toBool() ? 1 : 0);
        } else if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float) {
            rc = sqlite3_bind_double(s, index, value.toDouble());
        } else {
            // What is left is bound as a whole number if it converts to one, otherwise as NULL.
            bool ok = false;
            const qlonglong whole = value.toLongLong(&ok);
            rc = ok ? sqlite3_bind_int64(s, index, whole) : sqlite3_bind_null(s, index);
        }
        if (rc != SQLITE_OK)
            fail();
    }
}

void SqliteStatement::execute() {
    sqlite3_stmt* s = stmt();
    // A reset keeps the bound values, so the same statement can run again without binding anew.
    sqlite3_reset(s);
    done_ = false;
    changes_ = 0;
    int rc = sqlite3_step(s);
    // A command's rows are thrown away, but it must be stepped to the end for all its calls to
    // happen.
    while (command_ && rc == SQLITE_ROW)
        rc = sqlite3_step(s);
    // The change count stays 0 here until next() reaches the end.
    if (rc == SQLITE_ROW) {
        pendingRow_ = true;
        return;
    }
    pendingRow_ = false;
    if (rc != SQLITE_DONE) {
        done_ = true;
        fail();
    }
    // The count belongs to the connection, so it is taken before another statement can change it.
    changes_ = command_ ? 0 : sqlite3_changes64(handle_->db);
    sqlite3_reset(s); // holds no read transaction once finished
    done_ = true;
}

// With two rows, execute() has already stepped to the first: the first call returns it without
// stepping, the second steps to the other, and the third meets SQLITE_DONE and returns false.
bool SqliteStatement::next() {
    if (pendingRow_) {
        pendingRow_ = false;
        return true;
    }
    // Stepping again after the reset would start the query over from its first row.
    if (done_)
        return false;
    sqlite3_stmt* s = stmt();
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        done_ = true;
        fail();
    }
    changes_ = command_ ? 0 : sqlite3_changes64(handle_->db);
    sqlite3_reset(s);
    done_ = true;
    return false;
}

int SqliteStatement::columnCount() const {
    return command_ ? 0 : sqlite3_column_count(stmt());
}

QString SqliteStatement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(stmt(), column));
}

// An expression has no declared type and gives Unknown; valueType() can then judge by the current
// row.
FieldType SqliteStatement::declaredType(int column) const {
    const char* declared = sqlite3_column_decltype(stmt(), column);
    return declared ? dataset::fieldTypeFromDeclaredType(QString::fromLatin1(declared)) : FieldType::Unknown;
}

// SQLite types each value, not the column, so 3 and 3.5 may share one; both report Double. The
// answer holds for the current row only.
FieldType SqliteStatement::valueType(int column) const {
    sqlite3_stmt* s = stmt();
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return FieldType::Double;
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        return dataset::looksLikeStorageDateTime(text, sqlite3_column_bytes(s, column)) ? FieldType::DateTime
                                                                                        : FieldType::String;
    }
    case SQLITE_BLOB:
        return FieldType::Blob;
    default:
        return FieldType::Unknown;
    }
}

QVariant SqliteStatement::value(int column, FieldType type) const {
    sqlite3_stmt* s = stmt_;
    // Read before any call that may convert the value, since its type is undefined after a
    // conversion.
    const int storage = sqlite3_column_type(s, column);
    if (storage == SQLITE_NULL)
        return {};
    switch (type) {
    case FieldType::Double:
        // A stored "2.5" reaches textToNumber as "2,5"; text that is no number reads as null.
        if (storage == SQLITE_TEXT) {
            // A number kept as text (Oracle converts it implicitly) still reads as a number.
            const auto number = dataset::textToNumber(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)))
                    .replace(u'.', u','));
            return number ? QVariant(*number) : QVariant();
        }
        return sqlite3_column_double(s, column);
    case FieldType::Int8:
    case FieldType::Int16:
    case FieldType::Int32:
        return int(sqlite3_column_int64(s, column));
    case FieldType::Int64:
        return qlonglong(sqlite3_column_int64(s, column));
    case FieldType::DateTime: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        const QDateTime parsed = dataset::storageTextToDateTime(text, sqlite3_column_bytes(s, column));
        // Text that does not parse as a date comes back as a string rather than being lost, so the
        // caller may get either type.
        return parsed.isValid() ? QVariant(parsed) : QVariant(QString::fromUtf8(text));
    }
    case FieldType::Blob: {
        const void* data = sqlite3_column_blob(s, column);
        return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(s, column));
    }
    case FieldType::String:
    case FieldType::Unknown:
        break;
    }
    // SQLite turns a number into text here. The length is asked for afterwards, so that it
    // measures the converted text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(s, column));
}

// The storage class alone picks the call, whatever type the column declares. Each column makes
// exactly one put, NULL included, so the cells stay in step with the columns.
void SqliteStatement::readRow(dataset::RowStore& store) const {
    sqlite3_stmt* s = stmt_;
    const int columns = sqlite3_column_count(s);
    for (int column = 0; column < columns; ++column) {
        // The cell's value object read in place: one call into the engine per cell instead of
        // one for its type and one or two for its content. The connection is used by one
        // thread only, so reading the unprotected value needs no lock.
        sqlite3_value* value = sqlite3_column_value(s, column);
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            store.putInteger(sqlite3_value_int64(value));
            break;
        case SQLITE_FLOAT:
            store.putReal(sqlite3_value_double(value));
            break;
        case SQLITE_TEXT: {
            // This pointer is valid only until the statement is next stepped, reset or finalized.
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            store.putText(text, sqlite3_value_bytes(value));
            break;
        }
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
            store.putBlob(bytes, sqlite3_value_bytes(value));
            break;
        }
        default:
            store.putNull();
        }
    }
}

} // namespace erp::sqlite
