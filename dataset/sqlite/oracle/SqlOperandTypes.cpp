/*
 * Works out the Oracle type of declared columns, function results and column names, answering
 * Unknown where the text does not settle it. TableScopes does its work up front: one pass pairs
 * the parentheses and gives each token its scope, a second records the tables named after FROM,
 * JOIN, INTO and a leading UPDATE. columnType then walks from the scope of a name outwards through
 * those records and asks a ColumnTypes for the declared type. A scope is identified by the token
 * index of its '(', or -1 for the statement itself.
 */
#include "dataset/sqlite/oracle/SqlOperandTypes.h"

namespace erp::sqlite {

namespace {

enum class Word : quint8 {
    None,
    From,
    Join,
    Update,
    Into,
    Table,
    NoAlias, // a keyword that follows a table name, never an alias
};

// A keyword that can follow a table name has to be listed here. Were WHERE absent, "FROM T WHERE"
// would give T the alias WHERE, and T.C would no longer find its table.
Word wordOf(const SqlToken& token) {
    if (token.kind != SqlTokenKind::Identifier)
        return Word::None;
    // clang-format off
    static const PackedWordTable<Word> words{
        {u"FROM", Word::From}, {u"JOIN", Word::Join}, {u"UPDATE", Word::Update}, {u"INTO", Word::Into},
        {u"TABLE", Word::Table},
        {u"WHERE", Word::NoAlias}, {u"ON", Word::NoAlias}, {u"USING", Word::NoAlias},
        {u"LEFT", Word::NoAlias}, {u"RIGHT", Word::NoAlias}, {u"INNER", Word::NoAlias},
        {u"OUTER", Word::NoAlias}, {u"FULL", Word::NoAlias}, {u"CROSS", Word::NoAlias},
        {u"NATURAL", Word::NoAlias}, {u"GROUP", Word::NoAlias}, {u"ORDER", Word::NoAlias},
        {u"HAVING", Word::NoAlias}, {u"CONNECT", Word::NoAlias}, {u"START", Word::NoAlias},
        {u"UNION", Word::NoAlias}, {u"INTERSECT", Word::NoAlias}, {u"MINUS", Word::NoAlias},
        {u"EXCEPT", Word::NoAlias}, {u"SET", Word::NoAlias}, {u"FOR", Word::NoAlias},
        {u"VALUES", Word::NoAlias}, {u"WITH", Word::NoAlias}, {u"SELECT", Word::NoAlias},
        {u"PARTITION", Word::NoAlias}, {u"SAMPLE", Word::NoAlias}, {u"AS", Word::NoAlias},
    };
    // clang-format on
    return words.find(token.text, Word::None);
}

// FirstArgument is why the function table cannot hold SqlType directly: that result is known only
// per call.
enum class FunctionKind : quint8 { Unknown, Number, Text, Date, FirstArgument };

} // namespace

// Compares prefixes without regard to case, so lengths and suffixes need no parsing:
// "timestamp(6)" counts as Date. A type matching no prefix, such as BLOB, stays Unknown.
SqlType sqlTypeOfDeclared(QStringView declared) {
    const QStringView type = declared.trimmed();
    const auto startsWith = [&](const char* prefix) {
        return type.startsWith(QLatin1StringView(prefix), Qt::CaseInsensitive);
    };
    for (const char* number : {"NUMBER", "INT", "NUMERIC", "DECIMAL", "FLOAT", "REAL", "DOUBLE", "SMALLINT"})
        if (startsWith(number))
            return SqlType::Number;
    if (startsWith("DATE") || startsWith("TIMESTAMP"))
        return SqlType::Date;
    for (const char* text : {"VARCHAR", "CHAR", "NCHAR", "NVARCHAR", "CLOB", "TEXT", "LONG"})
        if (startsWith(text))
            return SqlType::Text;
    return SqlType::Unknown;
}

SqlType functionResultType(QStringView name, SqlType firstArgument) {
    using Kind = FunctionKind;
    // clang-format off
    static const PackedWordTable<Kind> functions{
        {u"TO_DATE", Kind::Date}, {u"ADD_MONTHS", Kind::Date}, {u"LAST_DAY", Kind::Date},
        {u"TO_NUMBER", Kind::Number}, {u"INSTR", Kind::Number}, {u"LENGTH", Kind::Number},
        {u"COUNT", Kind::Number}, {u"SUM", Kind::Number}, {u"AVG", Kind::Number},
        {u"ABS", Kind::Number}, {u"MOD", Kind::Number}, {u"BITAND", Kind::Number},
        {u"POWER", Kind::Number},
        {u"TO_CHAR", Kind::Text}, {u"SUBSTR", Kind::Text}, {u"LPAD", Kind::Text}, {u"RPAD", Kind::Text},
        {u"LTRIM", Kind::Text}, {u"RTRIM", Kind::Text}, {u"TRIM", Kind::Text}, {u"REPLACE", Kind::Text},
        {u"UPPER", Kind::Text}, {u"LOWER", Kind::Text},
        {u"NVL", Kind::FirstArgument}, {u"TRUNC", Kind::FirstArgument}, {u"ROUND", Kind::FirstArgument},
        {u"GREATEST", Kind::FirstArgument}, {u"LEAST", Kind::FirstArgument}, {u"MAX", Kind::FirstArgument},
        {u"MIN", Kind::FirstArgument}, {u"COALESCE", Kind::FirstArgument}, {u"NULLIF", Kind::FirstArgument},
    };
    // clang-format on
    switch (functions.find(name, Kind::Unknown)) {
    case Kind::Number:
        return SqlType::Number;
    case Kind::Text:
        return SqlType::Text;
    case Kind::Date:
        return SqlType::Date;
    // NVL of a Date is a Date, MAX of a Number is a Number, and an Unknown argument leaves the
    // result Unknown.
    case Kind::FirstArgument:
        return firstArgument;
    case Kind::Unknown:
        break;
    }
    return SqlType::Unknown;
}

// Keeps a reference to the token vector, so the vector and the tokens it points to must outlive
// this object.
TableScopes::TableScopes(const std::vector<const SqlToken*>& tokens)
    : tokens_(tokens), n_(int(tokens.size())), scopeOf_(tokens.size(), -1), parent_(tokens.size(), -1),
      close_(tokens.size(), -1) {
    std::vector<int> open;
    for (int i = 0; i < n_; ++i) {
        // Read before the push or pop below, so a '(' belongs to the scope outside it and a ')' to
        // the pair it closes: "( A )" at indexes 0 to 2 gets the scopes -1, 0, 0.
        const int scope = open.empty() ? -1 : open.back();
        scopeOf_[std::size_t(i)] = scope;
        if (tokens_[std::size_t(i)]->isOperator(u"(")) {
            parent_[std::size_t(i)] = scope;
            open.push_back(i);
        } else if (tokens_[std::size_t(i)]->isOperator(u")") && !open.empty()) {
            // A '(' that never gets here keeps -1 in close_, which readTable takes as "no table".
            close_[std::size_t(open.back())] = i;
            open.pop_back();
        }
    }
    // Needs the finished close_, since readTable jumps over brackets that lie ahead. The FROM
    // inside a skipped subquery is still reached by this loop and filed under its own scope.
    for (int i = 0; i < n_; ++i) {
        switch (wordOf(*tokens_[std::size_t(i)])) {
        case Word::From:
            readTables(scopeOf_[std::size_t(i)], i + 1, true);
            break;
        case Word::Join:
        case Word::Into:
            readTables(scopeOf_[std::size_t(i)], i + 1, false);
            break;
        case Word::Update:
            if (i == 0) // not FOR UPDATE
                readTables(-1, 1, false);
            break;
        default:
            break;
        }
    }
}

bool TableScopes::isNameAt(int i) const {
    if (i >= n_)
        return false;
    const SqlToken& token = *tokens_[std::size_t(i)];
    // A quoted identifier is a name even when it spells a keyword, as "ORDER" in double quotes
    // does.
    return token.kind == SqlTokenKind::QuotedIdentifier ||
           (token.kind == SqlTokenKind::Identifier && wordOf(token) == Word::None);
}

// Gives names one comparable form: quoted ones keep their case and lose the quotes, with doubled
// quotes made single; others go to upper case. The index is not checked, so it must be within the
// tokens.
QString TableScopes::nameAt(int i) const {
    const SqlToken& token = *tokens_[std::size_t(i)];
    if (token.kind == SqlTokenKind::QuotedIdentifier)
        return token.text.mid(1, token.text.size() - 2)
            .toString()
            .replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return token.text.toString().toUpper();
}

void TableScopes::readTables(int scope, int first, bool several) {
    int i = readTable(scope, first);
    // The test i > 0 ends the list when readTable returned -1, before that value is used as an
    // index.
    while (several && i > 0 && i < n_ && tokens_[std::size_t(i)]->isOperator(u","))
        i = readTable(scope, i + 1);
}

// Reads "schema.table alias", "(subquery) alias" or "TABLE(f(...)) alias"; returns the index
// after it, or -1 when no table stands there.
int TableScopes::readTable(int scope, int i) {
    if (i >= n_)
        return -1;
    TableRef ref;
    const SqlToken& token = *tokens_[std::size_t(i)];
    if (token.isOperator(u"(") ||
        (wordOf(token) == Word::Table && i + 1 < n_ && tokens_[std::size_t(i + 1)]->isOperator(u"("))) {
        const int open = token.isOperator(u"(") ? i : i + 1;
        if (close_[std::size_t(open)] < 0)
            return -1;
        ref.derived = true;
        // The bracket's content is skipped, and only an alias after it can name this entry.
        i = close_[std::size_t(open)] + 1;
    } else if (isNameAt(i)) {
        ref.table = nameAt(i);
        // For "FROM S.T X" at indexes 0 to 4, i goes from 1 to 3 here and to 4 below, where X is
        // read as the alias; the result is 5.
        if (i + 2 < n_ && tokens_[std::size_t(i + 1)]->isOperator(u".") && isNameAt(i + 2)) {
            ref.schema = ref.table;
            ref.table = nameAt(i + 2);
            i += 2;
        }
        ++i;
    } else {
        return -1;
    }
    if (isNameAt(i))
        ref.alias = nameAt(i++);
    tables_[scope].push_back(std::move(ref));
    return i;
}

// Resolves a name as the query would see it, nearest scope first. first and last must span names
// separated by single dots, because the parts are counted from the distance: C gives 0 / 2 + 1 =
// 1, Q.C gives 2 and S.T.C gives 3.
SqlType TableScopes::columnType(int first, int last, const ColumnTypes& columns) const {
    const int parts = (last - first) / 2 + 1;
    const QString column = nameAt(last);
    if (parts == 3)
        return columns.columnType(nameAt(first), nameAt(first + 2), column).value_or(SqlType::Unknown);
    if (parts != 1 && parts != 2)
        return SqlType::Unknown;
    const QString qualifier = parts == 2 ? nameAt(first) : QString();
    // parent_ is indexed only with a real '(': scope -1 is searched like the others, then the
    // check at the bottom returns before the next step.
    for (int scope = scopeOf_[std::size_t(first)];; scope = parent_[std::size_t(scope)]) {
        const auto refs = tables_.constFind(scope);
        if (refs != tables_.constEnd()) {
            std::optional<SqlType> found;
            bool open = false;
            for (const TableRef& ref : *refs) {
                if (!qualifier.isEmpty()) {
                    // An alias hides the table's own name, so after "FROM T X" only X.C matches. A
                    // match settles the table: if it lacks the column the answer is Unknown, and
                    // outer scopes are not tried.
                    if (ref.alias == qualifier || (ref.alias.isEmpty() && ref.table == qualifier))
                        return ref.derived ? SqlType::Unknown
                                           : columns.columnType(ref.schema, ref.table, column)
                                                 .value_or(SqlType::Unknown);
                    continue;
                }
                const std::optional<SqlType> type = ref.derived
                                                        ? std::optional(SqlType::Unknown)
                                                        : columns.columnType(ref.schema, ref.table, column);
                // The table is known and lacks the column, so it has no say.
                if (!type)
                    continue;
                // This table may or may not have the column. That is remembered rather than
                // returned, because a later table may be known to have it.
                if (*type == SqlType::Unknown)
                    open = true;
                else
                    found = found && *found != *type ? SqlType::Unknown : *type;
            }
            // A name in two tables would be ambiguous: the one known table that has it is its.
            if (found)
                return *found;
            // Looking further out could pick an outer column of the same name although the
            // undescribed table here owns it.
            if (open)
                return SqlType::Unknown;
        }
        if (scope < 0)
            return SqlType::Unknown;
    }
}

} // namespace erp::sqlite
