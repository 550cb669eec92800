#include "dataset/sqlite/SqliteEngine.h"

#include "dataset/Errors.h"
#include "dataset/Value.h"
#include "dataset/sqlite/DatabaseFolder.h"
#include "dataset/sqlite/DeclaredSizes.h"
#include "dataset/sqlite/SqliteColumnTypes.h"
#include "dataset/sqlite/SqliteStatement.h"
#include "dataset/sqlite/oracle/Functions.h"
#include "dataset/sqlite/oracle/OracleGrammar.h"
#include "dataset/sqlite/oracle/SqlRewriter.h"
#include "dataset/sqlite/oracle/SqlTokenizer.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>
#include <sqlite3.h>

namespace erp::sqlite {

using dataset::DatabaseError;

namespace {

void requireFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw DatabaseError(QStringLiteral("Arquivo do banco de dados não encontrado: %1").arg(path));
}

// Oracle folds unquoted names to upper case, so a column aliased `codigo_fornecedor_oc`
// comes back as CODIGO_FORNECEDOR_OC; SQLite keeps the letters as written. Only ASCII letters
// change, so every token keeps its length and place.
QString foldUnquotedNames(const QString& sql) {
    QString folded = sql;
    for (const SqlToken& token : tokenizeSql(sql)) {
        if (token.kind != SqlTokenKind::Identifier)
            continue;
        for (qsizetype i = token.offset; i < token.end(); ++i) {
            const QChar c = folded.at(i);
            if (c >= u'a' && c <= u'z')
                folded[i] = QChar(c.unicode() - 'a' + 'A');
        }
    }
    return folded;
}

// What the product sends must run on Oracle too: the engine accepts Oracle's dialect only.
const OracleGrammar& oracleGrammar() {
    static const OracleGrammar grammar(oracleFunctionNames());
    return grammar;
}

} // namespace

SqliteEngine::SqliteEngine(std::unique_ptr<SqliteExtension> extension)
    : extension_(std::move(extension)), qtConnectionName_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

SqliteEngine::~SqliteEngine() { close(); }

sqlite3* SqliteEngine::handle() const { return handle_ ? handle_->db : nullptr; }

bool SqliteEngine::isOpen() const { return handle_ && handle_->db; }

void SqliteEngine::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(handle_->db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = engineErrorMessage(handle_->db);
        sqlite3_free(message);
        throw DatabaseError(text);
    }
}

void SqliteEngine::open(const dataset::ConnectionSettings& settings) {
    close();
    const QString folder = settings.database.mid(settings.database.indexOf(QLatin1Char(':')) + 1);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw DatabaseError(QStringLiteral("Pasta do banco de dados não encontrada: %1").arg(folder));
    requireFile(catalogFilePath(folder));
    for (const QString& schema : erpSchemaNames())
        requireFile(schemaFilePath(folder, schema));

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), qtConnectionName_);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        db.setDatabaseName(readWriteUri(catalogFilePath(folder)));
        if (!db.open()) {
            const QString message = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(qtConnectionName_);
            throw DatabaseError(QStringLiteral("Não foi possível abrir %1: %2").arg(catalogFilePath(folder), message));
        }
        const QVariant native = db.driver()->handle();
        handle_ = std::make_shared<SqliteHandle>();
        handle_->db = *static_cast<sqlite3* const*>(native.constData());
    }

    try {
        // A broken catalogue shows on the first read, not at open.
        auto check = [&](const QString& schema, const QString& path) {
            const QString sql = QStringLiteral("SELECT count(*) FROM \"%1\".sqlite_master").arg(schema);
            sqlite3_stmt* stmt = nullptr;
            int rc = sqlite3_prepare_v2(handle_->db, sql.toUtf8().constData(), -1, &stmt, nullptr);
            if (rc == SQLITE_OK)
                rc = sqlite3_step(stmt);
            const QString message = QString::fromUtf8(sqlite3_errmsg(handle_->db));
            sqlite3_finalize(stmt);
            if (rc != SQLITE_ROW)
                throw DatabaseError(QStringLiteral("O arquivo %1 não é um banco de dados válido: %2").arg(path, message));
        };
        check(QStringLiteral("main"), catalogFilePath(folder));
        attachErpSchemas(handle_->db, folder, true);
        for (const QString& schema : erpSchemaNames())
            check(schema, schemaFilePath(folder, schema));
        requireFileMarks(handle_->db, folder);
        // One transaction spanning the attached files commits atomically only with a
        // rollback journal.
        exec("PRAGMA journal_mode = DELETE");
        sqlite3_busy_timeout(handle_->db, 5000);
        removeStaleSuperJournals(handle_->db, folder);
        // Oracle's LIKE tells upper from lower case; SQLite's does not unless asked.
        exec("PRAGMA case_sensitive_like = ON");
        // A double-quoted name is a name on Oracle, never a string: no fallback to one when
        // it names no column.
        if (sqlite3_db_config(handle_->db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr) != SQLITE_OK)
            throw DatabaseError(QStringLiteral("O SQLite instalado não deixa desligar textos entre aspas duplas."));
        registerOracleFunctions(handle_->db);
        // Oracle refuses a value longer than its column; SQLite would keep it.
        enforceDeclaredSizes(handle_->db, erpSchemaNames());
        if (extension_) {
            extension_->install(handle_->db);
            extension_->login(handle_->db, settings.userName, settings.password,
                              settings.engineOptions.value(QLatin1String(kTrustedLocalOption)).toBool(),
                              settings.engineOptions.value(QLatin1String(kOwnRowsOnlyOption)).toBool());
        }
    } catch (...) {
        close();
        throw;
    }
}

void SqliteEngine::close() {
    if (handle_) {
        if (extension_ && handle_->db)
            extension_->closing(handle_->db);
        handle_->finalizeAll();
        handle_->db = nullptr;
        handle_.reset();
    }
    if (QSqlDatabase::contains(qtConnectionName_)) {
        {
            QSqlDatabase db = QSqlDatabase::database(qtConnectionName_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(qtConnectionName_);
    }
}

SqliteEngine::Rewritten SqliteEngine::rewrite(const QString& sql) {
    const auto cached = rewritten_.constFind(sql);
    if (cached != rewritten_.constEnd())
        return *cached;
    oracleGrammar().check(sql);
    // The columns' declared types decide what an operator means: a DATE plus a number adds days.
    const SqliteColumnTypes columns(handle_->db);
    const RewrittenSql result =
        rewriteOracleSql(foldUnquotedNames(sql), &columns, extension_ ? extension_->rowFilters() : nullptr);
    for (const QString& unit : result.storedUnits) {
        if (!extension_ || !extension_->knowsStoredUnit(unit))
            throw DatabaseError(QStringLiteral("ORA-06550: a unidade armazenada %1 não existe.").arg(unit));
    }
    if (rewritten_.size() > 512)
        rewritten_.clear();
    const Rewritten rewritten{result.sql, result.command};
    rewritten_.insert(sql, rewritten);
    return rewritten;
}

std::unique_ptr<dataset::Statement> SqliteEngine::prepare(const QString& sql) {
    if (!isOpen())
        throw DatabaseError(QStringLiteral("A conexão com o banco de dados não está aberta."));
    const Rewritten rewritten = rewrite(sql);
    if (extension_)
        extension_->takeDenialMessage();
    try {
        return std::make_unique<SqliteStatement>(handle_, rewritten.sql, rewritten.command);
    } catch (const DatabaseError& error) {
        // SQLite only says "not authorized"; the extension knows which privilege was missing.
        const QString denial = extension_ ? extension_->takeDenialMessage() : QString();
        if (!denial.isEmpty())
            throw DatabaseError(denial);
        const QString quotedName = doubleQuotedNameError(sql, error.message());
        if (!quotedName.isEmpty())
            throw DatabaseError(quotedName);
        throw;
    }
}

// The product opens a transaction only to write. Taking the write lock at the start makes a
// second writer wait (busy timeout) before it reads anything, instead of both reading and the
// later one failing at its first write.
void SqliteEngine::beginTransaction() { exec("BEGIN IMMEDIATE"); }

void SqliteEngine::commit() { exec("COMMIT"); }

void SqliteEngine::rollback() {
    if (inTransaction())
        exec("ROLLBACK");
}

bool SqliteEngine::inTransaction() const { return isOpen() && !sqlite3_get_autocommit(handle_->db); }

} // namespace erp::sqlite
