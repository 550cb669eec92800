#include "erpdb/units/StatementCache.h"

#include "erpdb/Session.h"

#include <QHash>
#include <mutex>
#include <sqlite3.h>
#include <unordered_map>
#include <vector>

namespace erp::erpdb::units {

namespace {

// A unit that calls itself through SQL holds several copies of one statement at once; more
// idle copies than this are never needed again.
constexpr std::size_t kIdleCopies = 4;
// Statements built from table and column names vary a little; bound the whole same way.
constexpr qsizetype kKeptTexts = 256;

// What the connection's privileges depended on when the kept statements were prepared.
struct SessionState {
    QString user;
    bool roleEnabled = false;
    double company = 0;

    explicit SessionState(const Session& s) : user(s.user), roleEnabled(s.roleEnabled), company(s.company) {}
    bool matches(const Session& s) const {
        return roleEnabled == s.roleEnabled && company == s.company && user == s.user;
    }
};

struct KeptStatements {
    const Session* session;
    SessionState preparedUnder;
    quint64 generation;
    QHash<QString, std::vector<sqlite3_stmt*>> idle;
};

// Connections are used from more than one thread (a report archive runs on its own), each
// by one thread at a time: the lock guards the registry, never a statement's use.
std::mutex g_lock;
std::unordered_map<sqlite3*, KeptStatements> g_kept;
quint64 g_lastGeneration = 0;

// Takes every idle statement out of `kept`, for finalizing once the lock is released.
void dropIdle(KeptStatements& kept, std::vector<sqlite3_stmt*>& dropped) {
    for (auto& copies : kept.idle)
        dropped.insert(dropped.end(), copies.begin(), copies.end());
    kept.idle.clear();
    kept.generation = ++g_lastGeneration; // statements out at this moment are not taken back
}

void finalizeAll(const std::vector<sqlite3_stmt*>& statements) {
    for (sqlite3_stmt* stmt : statements)
        sqlite3_finalize(stmt);
}

sqlite3_stmt* prepare(sqlite3* db, const QString& sql) {
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return stmt;
}

} // namespace

void keepUnitStatements(sqlite3* db, const Session* session) {
    std::vector<sqlite3_stmt*> dropped;
    {
        const std::lock_guard guard(g_lock);
        const auto it = g_kept.find(db);
        if (it != g_kept.end()) {
            dropIdle(it->second, dropped);
            g_kept.erase(it);
        }
        g_kept.emplace(db, KeptStatements{session, SessionState(*session), ++g_lastGeneration, {}});
    }
    finalizeAll(dropped);
}

void dropUnitStatements(sqlite3* db) {
    std::vector<sqlite3_stmt*> dropped;
    {
        const std::lock_guard guard(g_lock);
        const auto it = g_kept.find(db);
        if (it == g_kept.end())
            return;
        dropIdle(it->second, dropped);
        g_kept.erase(it);
    }
    finalizeAll(dropped);
}

TakenStatement takeStatement(sqlite3* db, const QString& sql) {
    TakenStatement taken;
    std::vector<sqlite3_stmt*> dropped;
    {
        const std::lock_guard guard(g_lock);
        const auto it = g_kept.find(db);
        if (it != g_kept.end()) {
            KeptStatements& kept = it->second;
            if (!kept.preparedUnder.matches(*kept.session)) {
                dropIdle(kept, dropped);
                kept.preparedUnder = SessionState(*kept.session);
            }
            taken.generation = kept.generation;
            const auto copies = kept.idle.find(sql);
            if (copies != kept.idle.end() && !copies->empty()) {
                taken.stmt = copies->back();
                copies->pop_back();
            }
        }
    }
    finalizeAll(dropped);
    if (!taken.stmt)
        taken.stmt = prepare(db, sql);
    return taken;
}

void giveBackStatement(sqlite3* db, const QString& sql, const TakenStatement& taken) {
    if (!taken.stmt)
        return;
    sqlite3_reset(taken.stmt);
    sqlite3_clear_bindings(taken.stmt);
    std::vector<sqlite3_stmt*> dropped;
    bool kept = false;
    {
        const std::lock_guard guard(g_lock);
        const auto it = g_kept.find(db);
        if (it != g_kept.end() && taken.generation != 0 && it->second.generation == taken.generation &&
            it->second.preparedUnder.matches(*it->second.session)) {
            KeptStatements& connection = it->second;
            if (connection.idle.size() >= kKeptTexts && !connection.idle.contains(sql))
                dropIdle(connection, dropped);
            else {
                std::vector<sqlite3_stmt*>& copies = connection.idle[sql];
                if (copies.size() < kIdleCopies) {
                    copies.push_back(taken.stmt);
                    kept = true;
                }
            }
        }
    }
    finalizeAll(dropped);
    if (!kept)
        sqlite3_finalize(taken.stmt);
}

} // namespace erp::erpdb::units
