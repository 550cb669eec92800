#include "erpdb/units/TableFunction.h"

#include "erpdb/units/StoredUnits.h"

#include <cstring>

namespace erp::erpdb::units {

namespace {

struct Table {
    sqlite3_vtab base{};
    sqlite3* db = nullptr;
    const TableFunctionLayout* layout = nullptr;
};

struct Cursor {
    sqlite3_vtab_cursor base{};
    std::vector<TableRow> rows;
    std::vector<sqlite3_value*> arguments; // owned copies, shown in the hidden columns
    std::size_t position = 0;

    void dropArguments() {
        for (sqlite3_value* v : arguments)
            sqlite3_value_free(v);
        arguments.clear();
    }
};

const TableFunctionLayout& layoutOf(sqlite3_vtab* vtab) {
    return *reinterpret_cast<Table*>(vtab)->layout;
}

void setError(sqlite3_vtab* vtab, const char* message) {
    sqlite3_free(vtab->zErrMsg);
    vtab->zErrMsg = sqlite3_mprintf("%s", message);
}

thread_local bool g_declaring = false;

int xConnect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char**) {
    const auto* layout = static_cast<const TableFunctionLayout*>(aux);
    QString ddl = QStringLiteral("CREATE TABLE x(");
    for (const TableColumn& c : layout->columns)
        ddl += quoted(QString::fromUtf8(c.name)) + QLatin1Char(' ') + QString::fromUtf8(c.type) +
               QLatin1Char(',');
    for (const char* a : layout->arguments)
        ddl += quoted(QString::fromUtf8(a)) + QStringLiteral(" HIDDEN,");
    ddl.chop(1);
    ddl += QLatin1Char(')');
    g_declaring = true;
    const int rc = sqlite3_declare_vtab(db, ddl.toUtf8().constData());
    g_declaring = false;
    if (rc != SQLITE_OK)
        return rc;
    auto* table = new Table;
    table->db = db;
    table->layout = layout;
    *out = &table->base;
    return SQLITE_OK;
}

int xDisconnect(sqlite3_vtab* vtab) {
    delete reinterpret_cast<Table*>(vtab);
    return SQLITE_OK;
}

// Every argument given as "hidden column = value" becomes an argument of the call, in the
// order of the arguments; idxNum records which ones the caller supplied. An argument whose
// value depends on a table not yet scanned makes the plan unusable, so that SQLite scans that
// table first (a lateral join, as Oracle's TABLE() in a correlated position reads it).
int xBestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info) {
    const TableFunctionLayout& layout = layoutOf(vtab);
    const int firstHidden = int(layout.columns.size());
    std::vector<int> constraintOf(layout.arguments.size(), -1);
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        const int argument = c.iColumn - firstHidden;
        if (argument < 0 || c.op != SQLITE_INDEX_CONSTRAINT_EQ)
            continue;
        if (!c.usable)
            return SQLITE_CONSTRAINT;
        constraintOf[std::size_t(argument)] = i;
    }
    int mask = 0;
    int next = 1;
    for (std::size_t a = 0; a < constraintOf.size(); ++a) {
        if (constraintOf[a] < 0)
            continue;
        mask |= 1 << a;
        info->aConstraintUsage[constraintOf[a]].argvIndex = next++;
        info->aConstraintUsage[constraintOf[a]].omit = 1;
    }
    info->idxNum = mask;
    info->estimatedCost = 100;
    info->estimatedRows = 100;
    return SQLITE_OK;
}

int xOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
    auto* cursor = new Cursor;
    *out = &cursor->base;
    return SQLITE_OK;
}

int xClose(sqlite3_vtab_cursor* cur) {
    auto* cursor = reinterpret_cast<Cursor*>(cur);
    cursor->dropArguments();
    delete cursor;
    return SQLITE_OK;
}

int xFilter(sqlite3_vtab_cursor* cur, int idxNum, const char*, int argc, sqlite3_value** argv) {
    auto* cursor = reinterpret_cast<Cursor*>(cur);
    auto* table = reinterpret_cast<Table*>(cur->pVtab);
    const TableFunctionLayout& layout = *table->layout;
    cursor->dropArguments();
    cursor->rows.clear();
    cursor->position = 0;

    sqlite3_value* null = nullptr;
    int given = 0;
    for (std::size_t a = 0; a < layout.arguments.size(); ++a) {
        sqlite3_value* v = ((idxNum >> a) & 1) && given < argc ? argv[given++] : null;
        cursor->arguments.push_back(v ? sqlite3_value_dup(v) : nullptr);
    }
    try {
        cursor->rows = layout.produce(table->db, cursor->arguments);
    } catch (const std::exception& e) {
        setError(cur->pVtab, e.what());
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

int xNext(sqlite3_vtab_cursor* cur) {
    ++reinterpret_cast<Cursor*>(cur)->position;
    return SQLITE_OK;
}

int xEof(sqlite3_vtab_cursor* cur) {
    const auto* cursor = reinterpret_cast<Cursor*>(cur);
    return cursor->position >= cursor->rows.size();
}

int xColumn(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int column) {
    const auto* cursor = reinterpret_cast<Cursor*>(cur);
    const TableRow& row = cursor->rows[cursor->position];
    if (std::size_t(column) >= row.size()) {
        sqlite3_value* argument = cursor->arguments[std::size_t(column) - row.size()];
        if (argument)
            sqlite3_result_value(ctx, argument);
        else
            sqlite3_result_null(ctx);
        return SQLITE_OK;
    }
    const Cell& cell = row[std::size_t(column)];
    if (const auto* number = std::get_if<double>(&cell)) {
        resultNumber(ctx, *number);
    } else if (const auto* text = std::get_if<QString>(&cell)) {
        const QByteArray utf8 = text->toUtf8();
        sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_result_null(ctx);
    }
    return SQLITE_OK;
}

int xRowid(sqlite3_vtab_cursor* cur, sqlite3_int64* rowid) {
    *rowid = sqlite3_int64(reinterpret_cast<Cursor*>(cur)->position + 1);
    return SQLITE_OK;
}

sqlite3_module makeModule() {
    sqlite3_module m;
    std::memset(&m, 0, sizeof m);
    m.iVersion = 0;
    m.xCreate = nullptr; // eponymous only: no CREATE VIRTUAL TABLE over it
    m.xConnect = xConnect;
    m.xBestIndex = xBestIndex;
    m.xDisconnect = xDisconnect;
    m.xDestroy = xDisconnect;
    m.xOpen = xOpen;
    m.xClose = xClose;
    m.xFilter = xFilter;
    m.xNext = xNext;
    m.xEof = xEof;
    m.xColumn = xColumn;
    m.xRowid = xRowid;
    return m;
}

} // namespace

const sqlite3_module* tableFunctionModule() {
    static const sqlite3_module module = makeModule();
    return &module;
}

} // namespace erp::erpdb::units

namespace erp::erpdb {

bool declaringTableFunction() { return units::g_declaring; }

} // namespace erp::erpdb
