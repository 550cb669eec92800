#include "dataset/sqlite/oracle/OracleGrammar.h"

#include "dataset/Errors.h"
#include "dataset/sqlite/oracle/SqlTokenizer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace erp::sqlite {

namespace {

// Oracle's limit for names of the versions the ERP runs on.
constexpr qsizetype kMaxNameBytes = 30;

// The words the check looks at. `Reserved` marks the rest of Oracle's reserved words and the
// keywords that may stand before '(' without being a function.
// clang-format off
enum class Word : quint8 {
    None, Reserved, As, Asc, Begin, Blob, Cast, Conflict, Declare, Desc, End, Except, Explain,
    False, From, Insert, Integer, Intersect, Into, Join, Limit, Minus, Null, Offset, On, Or, Plan,
    Query, Real, Replace, Returning, Role, Rownum, Select, Set, Sysdate, Table, Text, True, Union,
    Update, User, References, View,
    Is, Not, Create, Alter, // reserved words the operator check looks at
    Glob, Regexp, Match, Collate, IsNull, NotNull, // SQLite's operators spelled as words
    // clauses after which no table alias can follow
    Connect, Group, Having, Order, Start, Using, Values, Where, With,
};
// clang-format on

Word wordOf(QStringView text) {
    // clang-format off
    static const PackedWordTable<Word> words{
        {u"AS", Word::As}, {u"ASC", Word::Asc}, {u"BEGIN", Word::Begin}, {u"BLOB", Word::Blob},
        {u"CAST", Word::Cast}, {u"CONFLICT", Word::Conflict}, {u"CONNECT", Word::Connect},
        {u"DECLARE", Word::Declare}, {u"DESC", Word::Desc}, {u"END", Word::End},
        {u"EXCEPT", Word::Except}, {u"EXPLAIN", Word::Explain}, {u"FALSE", Word::False},
        {u"FROM", Word::From}, {u"GROUP", Word::Group}, {u"HAVING", Word::Having},
        {u"INSERT", Word::Insert}, {u"INTEGER", Word::Integer}, {u"INTERSECT", Word::Intersect},
        {u"INTO", Word::Into}, {u"JOIN", Word::Join}, {u"LIMIT", Word::Limit}, {u"MINUS", Word::Minus},
        {u"NULL", Word::Null}, {u"OFFSET", Word::Offset}, {u"ON", Word::On}, {u"OR", Word::Or},
        {u"ORDER", Word::Order}, {u"PLAN", Word::Plan}, {u"QUERY", Word::Query}, {u"REAL", Word::Real},
        {u"REFERENCES", Word::References}, {u"REPLACE", Word::Replace},
        {u"RETURNING", Word::Returning}, {u"ROLE", Word::Role}, {u"ROWNUM", Word::Rownum},
        {u"SELECT", Word::Select}, {u"SET", Word::Set}, {u"START", Word::Start},
        {u"SYSDATE", Word::Sysdate}, {u"TABLE", Word::Table}, {u"TEXT", Word::Text},
        {u"TRUE", Word::True}, {u"UNION", Word::Union}, {u"UPDATE", Word::Update},
        {u"USER", Word::User}, {u"USING", Word::Using}, {u"VALUES", Word::Values},
        {u"VIEW", Word::View}, {u"WHERE", Word::Where}, {u"WITH", Word::With},
        // Oracle's other reserved words, and keywords that take parentheses
        {u"ACCESS", Word::Reserved}, {u"ADD", Word::Reserved}, {u"ALL", Word::Reserved},
        {u"ALTER", Word::Alter}, {u"AND", Word::Reserved}, {u"ANY", Word::Reserved},
        {u"AUDIT", Word::Reserved}, {u"BETWEEN", Word::Reserved}, {u"BY", Word::Reserved},
        {u"CASE", Word::Reserved}, {u"CHAR", Word::Reserved}, {u"CHECK", Word::Reserved},
        {u"CLUSTER", Word::Reserved}, {u"COLUMN", Word::Reserved}, {u"COMMENT", Word::Reserved},
        {u"COMPRESS", Word::Reserved}, {u"CREATE", Word::Create}, {u"CURRENT", Word::Reserved},
        {u"DATE", Word::Reserved}, {u"DECIMAL", Word::Reserved}, {u"DEFAULT", Word::Reserved},
        {u"DELETE", Word::Reserved}, {u"DISTINCT", Word::Reserved}, {u"DROP", Word::Reserved},
        {u"ELSE", Word::Reserved}, {u"EXCLUSIVE", Word::Reserved}, {u"EXISTS", Word::Reserved},
        {u"FILE", Word::Reserved}, {u"FLOAT", Word::Reserved}, {u"FOR", Word::Reserved},
        {u"GRANT", Word::Reserved}, {u"IDENTIFIED", Word::Reserved}, {u"IMMEDIATE", Word::Reserved},
        {u"IN", Word::Reserved}, {u"INCREMENT", Word::Reserved}, {u"INDEX", Word::Reserved},
        {u"INITIAL", Word::Reserved}, {u"IS", Word::Is}, {u"KEEP", Word::Reserved},
        {u"LEVEL", Word::Reserved}, {u"LIKE", Word::Reserved}, {u"LOCK", Word::Reserved},
        {u"LONG", Word::Reserved}, {u"MAXEXTENTS", Word::Reserved}, {u"MODE", Word::Reserved},
        {u"MODIFY", Word::Reserved}, {u"NOAUDIT", Word::Reserved}, {u"NOCOMPRESS", Word::Reserved},
        {u"NOT", Word::Not}, {u"NOWAIT", Word::Reserved}, {u"NUMBER", Word::Reserved},
        {u"OF", Word::Reserved}, {u"OFFLINE", Word::Reserved}, {u"ONLINE", Word::Reserved},
        {u"OPTION", Word::Reserved}, {u"OVER", Word::Reserved}, {u"PARTITION", Word::Reserved},
        {u"PCTFREE", Word::Reserved}, {u"PRIOR", Word::Reserved}, {u"PRIVILEGES", Word::Reserved},
        {u"PUBLIC", Word::Reserved}, {u"RAW", Word::Reserved}, {u"RENAME", Word::Reserved},
        {u"RESOURCE", Word::Reserved}, {u"REVOKE", Word::Reserved}, {u"ROW", Word::Reserved},
        {u"ROWID", Word::Reserved}, {u"ROWS", Word::Reserved}, {u"SESSION", Word::Reserved},
        {u"SHARE", Word::Reserved}, {u"SIZE", Word::Reserved}, {u"SMALLINT", Word::Reserved},
        {u"SOME", Word::Reserved}, {u"SUCCESSFUL", Word::Reserved}, {u"SYNONYM", Word::Reserved},
        {u"THEN", Word::Reserved}, {u"TO", Word::Reserved}, {u"TRIGGER", Word::Reserved},
        {u"UID", Word::Reserved}, {u"UNIQUE", Word::Reserved}, {u"VALIDATE", Word::Reserved},
        {u"VARCHAR", Word::Reserved}, {u"VARCHAR2", Word::Reserved}, {u"WHEN", Word::Reserved},
        {u"WHENEVER", Word::Reserved}, {u"WITHIN", Word::Reserved},
        // not reserved: names may be spelled so
        {u"GLOB", Word::Glob}, {u"REGEXP", Word::Regexp}, {u"MATCH", Word::Match},
        {u"COLLATE", Word::Collate}, {u"ISNULL", Word::IsNull}, {u"NOTNULL", Word::NotNull},
    };
    // clang-format on
    return words.find(text, Word::None);
}

// Words that can stand neither as an operand nor as a function name.
bool isKeyword(Word word) {
    switch (word) {
    case Word::None:
    case Word::Null:
    case Word::Rownum:
    case Word::Sysdate:
    case Word::User:
    case Word::Text: // not reserved: a column may be called so
    case Word::Integer:
    case Word::Real:
    case Word::Blob:
    case Word::Conflict:
    case Word::Plan:
    case Word::Query:
    case Word::Role:
    case Word::Limit:
    case Word::Offset:
    case Word::Returning:
    case Word::True:
    case Word::False:
    case Word::Explain:
    case Word::Glob:
    case Word::Regexp:
    case Word::Match:
    case Word::Collate:
    case Word::IsNull:
    case Word::NotNull:
        return false;
    default:
        return true;
    }
}

// SQLite's own functions that a statement may reach for, with the Oracle form to use instead.
struct SqliteFunction {
    const char* name;
    const char* oracleForm;
};
const SqliteFunction kSqliteFunctions[] = {
    {"DATE", "TRUNC ou TO_DATE"},
    {"DATETIME", "SYSDATE, TO_DATE ou TO_CHAR"},
    {"FORMAT", "TO_CHAR e ||"},
    {"GLOB", "LIKE"},
    {"GROUP_CONCAT", "LISTAGG"},
    {"HEX", "RAWTOHEX"},
    {"IFNULL", "NVL"},
    {"IIF", "CASE ou DECODE"},
    {"JULIANDAY", "a diferença entre as datas, que o Oracle dá em dias"},
    {"LAST_INSERT_ROWID", "uma sequência (NEXTVAL)"},
    {"PRINTF", "TO_CHAR e ||"},
    {"RANDOM", "DBMS_RANDOM.VALUE"},
    {"STRFTIME", "TO_CHAR"},
    {"SUBSTRING", "SUBSTR"},
    {"TIME", "TO_CHAR(data, 'HH24:MI:SS')"},
    {"TOTAL", "NVL(SUM(...), 0)"},
    {"UNICODE", "ASCII"},
    {"UNIXEPOCH", "a diferença entre as datas"},
    {"ZEROBLOB", "EMPTY_BLOB"},
};

// Oracle's aggregates and the few scalar functions SQLite has under the same names and, with
// the empty string stored as NULL as Oracle does, with the same meaning.
const QStringList& oracleAggregates() {
    static const QStringList names{
        QStringLiteral("AVG"),      QStringLiteral("COUNT"),  QStringLiteral("MAX"),
        QStringLiteral("MIN"),      QStringLiteral("SUM"),    QStringLiteral("ABS"),
        QStringLiteral("COALESCE"), QStringLiteral("LENGTH"), QStringLiteral("NULLIF")};
    return names;
}

QString positionOf(QStringView sql, qsizetype offset) {
    const QStringView before = sql.left(offset);
    const qsizetype line = before.count(u'\n') + 1;
    const qsizetype column = offset - (before.lastIndexOf(u'\n') + 1) + 1;
    return QStringLiteral(" (linha %1, coluna %2)").arg(line).arg(column);
}

qsizetype utf8Bytes(QStringView name) {
    // Up to ten UTF-16 units never exceed 30 bytes.
    return name.size() <= 10 ? name.size() : name.toUtf8().size();
}

// The state of one parenthesis level, or of the statement itself.
struct Frame {
    enum class Clause : quint8 { None, Select, Tables, Other };
    Clause clause = Clause::None;
    int selectWithoutFrom = -1; // a SELECT of this level still waiting for its FROM
    bool cast = false;          // the parentheses of CAST(... AS type)
};

class Checker {
public:
    Checker(QStringView sql, const QSet<QString>& callable)
        : sql_(sql), tokens_(tokenizeSql(sql)), callable_(callable) {
        sig_.reserve(tokens_.size());
        words_.reserve(tokens_.size());
        for (const SqlToken& token : tokens_) {
            if (!token.isSignificant())
                continue;
            sig_.push_back(&token);
            words_.push_back(token.kind == SqlTokenKind::Identifier ? wordOf(token.text) : Word::None);
        }
        n_ = int(sig_.size());
    }

    void run() {
        int i = 0;
        // SET ROLE has one shape, which the rewriter holds it to; its password must never
        // appear in a message.
        if (wordAt(0) == Word::Set && wordAt(1) == Word::Role)
            return;
        // The engine's plan of a statement, for the project's tools: the statement is checked.
        if (wordAt(0) == Word::Explain && wordAt(1) == Word::Query && wordAt(2) == Word::Plan)
            i = 3;
        first_ = i;
        plsql_ = wordAt(i) == Word::Begin || wordAt(i) == Word::Declare;
        frames_.emplace_back();
        for (; i < n_; ++i)
            token(i);
        while (!frames_.empty()) {
            closeSelect(frames_.back());
            frames_.pop_back();
        }
    }

private:
    const SqlToken& tok(int i) const { return *sig_[std::size_t(i)]; }
    Word wordAt(int i) const { return i >= 0 && i < n_ ? words_[std::size_t(i)] : Word::None; }
    bool op(int i, QStringView text) const { return i >= 0 && i < n_ && tok(i).isOperator(text); }
    bool isWord(int i) const { return i >= 0 && i < n_ && tok(i).kind == SqlTokenKind::Identifier; }

    [[noreturn]] void refuse(const QString& message, int i) const {
        throw dataset::DatabaseError(message + positionOf(sql_, i < n_ ? tok(i).offset : sql_.size()));
    }

    void token(int i) {
        const SqlToken& t = tok(i);
        switch (t.kind) {
        case SqlTokenKind::Identifier:
            name(i);
            break;
        case SqlTokenKind::QuotedIdentifier:
            checkLength(i, t.text.mid(1, t.text.size() - 2));
            break;
        case SqlTokenKind::Operator:
            if (t.isOperator(u"(")) {
                frames_.emplace_back();
                frames_.back().cast = wordAt(i - 1) == Word::Cast;
            } else if (t.isOperator(u")")) {
                if (frames_.size() > 1) {
                    closeSelect(frames_.back());
                    frames_.pop_back();
                }
            } else if (t.text == u"==" ||
                       (t.isOperator(u"=") && op(i + 1, u"=") && tok(i + 1).offset == t.end())) {
                refuse(QStringLiteral("== não existe no Oracle: use ="), i);
            } else {
                sqliteOperator(i);
            }
            break;
        default:
            break;
        }
    }

    // The operators only SQLite has, with the Oracle form to write instead.
    void sqliteOperator(int i) const {
        const SqlToken& t = tok(i);
        const bool joined = i + 1 < n_ && tok(i + 1).offset == t.end();
        const auto refuseAs = [&](const char* sqlite, const char* oracle) {
            refuse(QStringLiteral("%1 não existe no Oracle: use %2")
                       .arg(QString::fromLatin1(sqlite), QString::fromUtf8(oracle)),
                   i);
        };
        if (t.isOperator(u"%"))
            refuseAs("O operador %", "MOD(a, b)");
        if (t.isOperator(u"&"))
            refuseAs("O operador &", "BITAND(a, b)");
        if (t.isOperator(u"|"))
            refuseAs("O operador |", "a + b - BITAND(a, b)");
        if (t.isOperator(u"~"))
            refuseAs("O operador ~", "-a - 1");
        if (t.isOperator(u"<") && joined && op(i + 1, u"<"))
            refuseAs("O operador <<", "a * POWER(2, n)");
        if (t.isOperator(u">") && joined && (op(i + 1, u">") || op(i + 1, u">=")))
            refuseAs("O operador >>", "TRUNC(a / POWER(2, n))");
        if (t.isOperator(u"-") && joined && (op(i + 1, u">") || op(i + 1, u">=")))
            refuseAs("O operador ->", "JSON_VALUE(documento, '$.caminho')");
    }

    // The words SQLite reads as operators: IS between any two values, GLOB, REGEXP, MATCH,
    // COLLATE, ISNULL, NOTNULL and NOT NULL after a value. Definitions (CREATE, ALTER) and
    // PL/SQL use some of them otherwise.
    void sqliteWordOperator(int i, Word word) const {
        if (plsql_ || wordAt(first_) == Word::Create || wordAt(first_) == Word::Alter ||
            (isWord(first_) &&
             tok(first_).text.compare(QLatin1StringView("COMMENT"), Qt::CaseInsensitive) == 0))
            return;
        const bool afterValue = endsOperand(i - 1);
        // Where a word after a value cannot be an alias: a WHERE, ON or similar clause, or
        // within parentheses that hold no query.
        const Frame::Clause clause = frames_.back().clause;
        const bool inCondition =
            clause == Frame::Clause::Other || (frames_.size() > 1 && clause == Frame::Clause::None);
        switch (word) {
        case Word::Is: {
            const int next = wordAt(i + 1) == Word::Not ? i + 2 : i + 1;
            if (wordAt(next) != Word::Null && !isOracleIsTest(next))
                refuse(QStringLiteral("IS só compara com NULL no Oracle: use = (ou DECODE(a, b, 1, 0) = 1 "
                                      "para que NULL seja igual a NULL)"),
                       i);
            break;
        }
        case Word::Not:
            if (afterValue && inCondition && wordAt(i + 1) == Word::Null)
                refuse(QStringLiteral("NOT NULL depois de um valor não existe no Oracle: use IS NOT NULL"),
                       i);
            break;
        case Word::IsNull:
        case Word::NotNull:
            if (afterValue && inCondition)
                refuse(word == Word::IsNull ? QStringLiteral("ISNULL não existe no Oracle: use IS NULL")
                                            : QStringLiteral("NOTNULL não existe no Oracle: use IS NOT NULL"),
                       i);
            break;
        case Word::Glob:
        case Word::Regexp:
        case Word::Match:
            if ((afterValue || wordAt(i - 1) == Word::Not) && startsValue(i + 1))
                refuse(word == Word::Glob ? QStringLiteral("GLOB não existe no Oracle: use LIKE")
                       : word == Word::Regexp
                           ? QStringLiteral("REGEXP não existe no Oracle: use REGEXP_LIKE(texto, "
                                            "padrão)")
                           : QStringLiteral("MATCH não existe no Oracle: use LIKE ou INSTR"),
                       i);
            break;
        case Word::Collate:
            if (afterValue && isWord(i + 1))
                refuse(QStringLiteral("COLLATE não existe no Oracle: use UPPER ou NLSSORT"), i);
            break;
        default:
            break;
        }
    }

    // IS NAN, IS INFINITE, IS EMPTY, IS A SET, IS OF (type), IS JSON: Oracle's other tests.
    bool isOracleIsTest(int i) const {
        if (!isWord(i))
            return false;
        for (const QLatin1StringView test :
             {QLatin1StringView("NAN"), QLatin1StringView("INFINITE"), QLatin1StringView("EMPTY"),
              QLatin1StringView("A"), QLatin1StringView("OF"), QLatin1StringView("JSON")})
            if (tok(i).text.compare(test, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    bool startsValue(int i) const {
        return startsOperand(i) || (i < n_ && (tok(i).kind == SqlTokenKind::String ||
                                               tok(i).kind == SqlTokenKind::QuotedIdentifier));
    }

    void checkLength(int i, QStringView name) const {
        const qsizetype bytes = utf8Bytes(name);
        if (bytes > kMaxNameBytes)
            refuse(QStringLiteral("O nome %1 tem %2 bytes; o Oracle aceita nomes e apelidos de até %3 bytes: "
                                  "use um nome mais curto")
                       .arg(name.toString())
                       .arg(bytes)
                       .arg(kMaxNameBytes),
                   i);
    }

    void closeSelect(Frame& frame) const {
        if (frame.selectWithoutFrom >= 0)
            refuse(QStringLiteral("SELECT sem FROM não existe no Oracle: use FROM DUAL"),
                   frame.selectWithoutFrom);
    }

    void name(int i) {
        checkLength(i, tok(i).text);
        if (op(i - 1, u"."))
            return; // a column, or a part of a dotted name: its first part decides
        Frame& frame = frames_.back();
        using Clause = Frame::Clause;
        switch (const Word word = wordAt(i)) {
        case Word::Is:
        case Word::Not:
        case Word::Glob:
        case Word::Regexp:
        case Word::Match:
        case Word::Collate:
        case Word::IsNull:
        case Word::NotNull:
            sqliteWordOperator(i, word);
            break;
        case Word::Limit:
        case Word::Offset:
            if (endsOperand(i - 1) && startsOperand(i + 1))
                refuse(QStringLiteral("%1 não existe no Oracle: use ROWNUM ou FETCH FIRST")
                           .arg(word == Word::Limit ? QStringLiteral("LIMIT") : QStringLiteral("OFFSET")),
                       i);
            break;
        case Word::As:
            if (frame.clause == Clause::Tables)
                refuse(QStringLiteral("AS antes do apelido de uma tabela não existe no Oracle: escreva o "
                                      "apelido logo após a tabela (FROM tabela apelido)"),
                       i);
            if (frame.cast)
                castType(i + 1);
            break;
        case Word::Select:
            closeSelect(frame);
            frame.selectWithoutFrom = i;
            frame.clause = Clause::Select;
            break;
        case Word::From:
            frame.selectWithoutFrom = -1;
            frame.clause = Clause::Tables;
            break;
        case Word::Join:
        case Word::Into:
            frame.clause = Clause::Tables;
            break;
        case Word::Update:
            if (i == first_)
                frame.clause = Clause::Tables;
            break;
        case Word::Union:
        case Word::Intersect:
        case Word::Minus:
            closeSelect(frame);
            frame.clause = Clause::None;
            break;
        case Word::Except:
            refuse(QStringLiteral("EXCEPT não existe no Oracle: use MINUS"), i);
        case Word::Insert:
            if (wordAt(i + 1) == Word::Or)
                refuse(QStringLiteral("INSERT OR %1 não existe no Oracle: use MERGE")
                           .arg(isWord(i + 2) ? tok(i + 2).text.toString().toUpper() : QString()),
                       i);
            break;
        case Word::Replace:
            if (wordAt(i + 1) == Word::Into)
                refuse(QStringLiteral("REPLACE INTO não existe no Oracle: use MERGE"), i);
            break;
        case Word::On:
            if (wordAt(i + 1) == Word::Conflict)
                refuse(QStringLiteral("ON CONFLICT não existe no Oracle: use MERGE"), i);
            frame.clause = Clause::Other;
            break;
        case Word::Returning:
            if (!plsql_)
                refuse(QStringLiteral("RETURNING só existe no Oracle dentro de PL/SQL: leia os valores com "
                                      "um SELECT depois da gravação"),
                       i);
            break;
        case Word::True:
        case Word::False:
            if (!plsql_)
                refuse(QStringLiteral("%1 não existe no SQL do Oracle: use 1 e 0, ou uma condição")
                           .arg(word == Word::True ? QStringLiteral("TRUE") : QStringLiteral("FALSE")),
                       i);
            break;
        case Word::Connect:
        case Word::Group:
        case Word::Having:
        case Word::Order:
        case Word::Start:
        case Word::Using:
        case Word::Values:
        case Word::Where:
        case Word::With:
        case Word::Set:
            frame.clause = Clause::Other;
            break;
        default:
            break;
        }
        call(i);
    }

    // The type of CAST(... AS type): SQLite's own names mean something else on Oracle, or nothing.
    void castType(int i) const {
        switch (wordAt(i)) {
        case Word::Text:
            refuse(QStringLiteral("CAST AS TEXT não existe no Oracle: use VARCHAR2(n) ou TO_CHAR"), i);
        case Word::Integer:
            refuse(QStringLiteral("CAST AS INTEGER do SQLite trunca e o Oracle arredonda: use TRUNC, ROUND "
                                  "ou NUMBER(n)"),
                   i);
        case Word::Real:
            refuse(QStringLiteral("CAST AS REAL é do SQLite: use NUMBER ou TO_NUMBER"), i);
        case Word::Blob:
            refuse(QStringLiteral("CAST AS BLOB não existe no Oracle: guarde o valor em uma coluna BLOB"), i);
        default:
            break;
        }
    }

    // A name followed by '(' is a call, unless a table name or a type stands there.
    void call(int first) const {
        int last = first;
        while (op(last + 1, u".") && last + 2 < n_ &&
               (isWord(last + 2) || tok(last + 2).kind == SqlTokenKind::QuotedIdentifier))
            last += 2;
        if (!op(last + 1, u"(") || tableNameExpected(first) || wordAt(first - 1) == Word::As)
            return;
        if (last > first) {
            // Schema-qualified: a stored unit, which the engine looks up by name.
            if (!isErpSchema(tok(first).text))
                refuse(
                    QStringLiteral("%1 não é uma função Oracle do banco embutido nem uma unidade armazenada "
                                   "dos esquemas do ERP")
                        .arg(sql_.mid(tok(first).offset, tok(last).end() - tok(first).offset).toString()),
                    first);
            return;
        }
        const QString name = tok(first).text.toString().toUpper();
        for (const SqliteFunction& sqlite : kSqliteFunctions) {
            if (name == QLatin1StringView(sqlite.name))
                refuse(QStringLiteral("%1 não existe no Oracle: use %2")
                           .arg(name, QString::fromUtf8(sqlite.oracleForm)),
                       first);
        }
        if (isKeyword(wordAt(first)) || callable_.contains(name))
            return;
        refuse(
            QStringLiteral("A função %1 não é uma função Oracle do banco embutido: use as funções Oracle "
                           "que ele registra (NVL, DECODE, TO_CHAR, SUBSTR, ...) ou uma unidade armazenada")
                .arg(name),
            first);
    }

    bool tableNameExpected(int name) const {
        switch (wordAt(name - 1)) {
        case Word::Into:
        case Word::Table:
        case Word::View:
        case Word::References:
        case Word::Join:
        case Word::From:
            return true;
        case Word::Update:
            return name - 1 == first_;
        default:
            return op(name - 1, u",") && frames_.back().clause == Frame::Clause::Tables;
        }
    }

    static bool isErpSchema(QStringView name) {
        for (const QLatin1StringView schema :
             {QLatin1StringView("VELDO"), QLatin1StringView("VELDO_MAT"), QLatin1StringView("VELDO_VEN"),
              QLatin1StringView("VELDO_FIS"), QLatin1StringView("VELDO_FIN")}) {
            if (name.compare(schema, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }

    // What may stand right before LIMIT or OFFSET used as SQLite's clause: the end of a query.
    bool endsOperand(int i) const {
        if (i < 0)
            return false;
        switch (tok(i).kind) {
        case SqlTokenKind::Number:
        case SqlTokenKind::String:
        case SqlTokenKind::Parameter:
        case SqlTokenKind::QuotedIdentifier:
            return true;
        case SqlTokenKind::Identifier:
            return !isKeyword(wordAt(i)) || wordAt(i) == Word::Asc || wordAt(i) == Word::Desc ||
                   wordAt(i) == Word::End;
        case SqlTokenKind::Operator:
            return tok(i).isOperator(u")");
        default:
            return false;
        }
    }

    bool startsOperand(int i) const {
        if (i >= n_)
            return false;
        switch (tok(i).kind) {
        case SqlTokenKind::Number:
        case SqlTokenKind::Parameter:
            return true;
        case SqlTokenKind::Identifier:
            return !isKeyword(wordAt(i));
        case SqlTokenKind::Operator:
            return tok(i).isOperator(u"(") || tok(i).isOperator(u"-") || tok(i).isOperator(u"+");
        default:
            return false;
        }
    }

    QStringView sql_;
    const std::vector<SqlToken> tokens_;
    const QSet<QString>& callable_;
    std::vector<const SqlToken*> sig_;
    std::vector<Word> words_;
    std::vector<Frame> frames_;
    int n_ = 0;
    int first_ = 0;
    bool plsql_ = false;
};

} // namespace

OracleGrammar::OracleGrammar(const QStringList& oracleFunctions) {
    for (const QString& name : oracleFunctions + oracleAggregates())
        callable_.insert(name.toUpper());
}

void OracleGrammar::check(QStringView sql) const {
    Checker(sql, callable_).run();
}

QString doubleQuotedNameError(QStringView sql, const QString& engineMessage) {
    static const QLatin1StringView prefix("no such column: ");
    if (!engineMessage.startsWith(prefix))
        return {};
    QStringView column = QStringView(engineMessage).mid(prefix.size());
    const qsizetype end = column.indexOf(u' ');
    if (end >= 0)
        column = column.left(end);
    if (column.size() >= 2 && column.front() == u'"' && column.back() == u'"')
        column = column.mid(1, column.size() - 2);
    for (const SqlToken& token : tokenizeSql(sql)) {
        if (token.kind != SqlTokenKind::QuotedIdentifier)
            continue;
        const QString name = token.text.mid(1, token.text.size() - 2)
                                 .toString()
                                 .replace(QStringLiteral("\"\""), QStringLiteral("\""));
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return QStringLiteral("\"%1\" não é uma coluna, e aspas duplas no Oracle só fazem nomes: para um "
                                  "texto use aspas simples ('%1')%2")
                .arg(name, positionOf(sql, token.offset));
    }
    return {};
}

} // namespace erp::sqlite
