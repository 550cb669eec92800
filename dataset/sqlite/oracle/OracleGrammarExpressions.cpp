// The forms inside expressions that only SQLite has: its operators (symbols and words), its
// functions and its type names in CAST, each refused with the Oracle form to write instead.
#include "dataset/sqlite/oracle/OracleGrammarChecker.h"

namespace erp::sqlite::grammar {

namespace {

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

} // namespace

// The operators only SQLite has, with the Oracle form to write instead.
void Checker::sqliteOperator(int i) const {
    const SqlToken& t = tokens_[i];
    const bool joined = i + 1 < tokens_.size() && tokens_[i + 1].offset == t.end();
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
    if (t.isOperator(u"<") && joined && tokens_.isOperator(i + 1, u"<"))
        refuseAs("O operador <<", "a * POWER(2, n)");
    if (t.isOperator(u">") && joined && (tokens_.isOperator(i + 1, u">") || tokens_.isOperator(i + 1, u">=")))
        refuseAs("O operador >>", "TRUNC(a / POWER(2, n))");
    if (t.isOperator(u"-") && joined && (tokens_.isOperator(i + 1, u">") || tokens_.isOperator(i + 1, u">=")))
        refuseAs("O operador ->", "JSON_VALUE(documento, '$.caminho')");
}

// The words SQLite reads as operators: IS between any two values, GLOB, REGEXP, MATCH,
// COLLATE, ISNULL, NOTNULL and NOT NULL after a value. Definitions (CREATE, ALTER) and
// PL/SQL use some of them otherwise.
void Checker::sqliteWordOperator(int i, Word word) const {
    if (plsql_ || tokens_.word(first_) == Word::Create || tokens_.word(first_) == Word::Alter ||
        (tokens_.isIdentifier(first_) &&
         tokens_[first_].text.compare(QLatin1StringView("COMMENT"), Qt::CaseInsensitive) == 0))
        return;
    const bool afterValue = endsOperand(i - 1);
    // Where a word after a value cannot be an alias: a WHERE, ON or similar clause, or
    // within parentheses that hold no query.
    const Frame::Clause clause = frames_.back().clause;
    const bool inCondition =
        clause == Frame::Clause::Other || (frames_.size() > 1 && clause == Frame::Clause::None);
    switch (word) {
    case Word::Is: {
        const int next = tokens_.word(i + 1) == Word::Not ? i + 2 : i + 1;
        if (tokens_.word(next) != Word::Null && !isOracleIsTest(next))
            refuse(QStringLiteral("IS só compara com NULL no Oracle: use = (ou DECODE(a, b, 1, 0) = 1 "
                                  "para que NULL seja igual a NULL)"),
                   i);
        break;
    }
    case Word::Not:
        if (afterValue && inCondition && tokens_.word(i + 1) == Word::Null)
            refuse(QStringLiteral("NOT NULL depois de um valor não existe no Oracle: use IS NOT NULL"), i);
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
        if ((afterValue || tokens_.word(i - 1) == Word::Not) && startsValue(i + 1))
            refuse(word == Word::Glob ? QStringLiteral("GLOB não existe no Oracle: use LIKE")
                   : word == Word::Regexp
                       ? QStringLiteral("REGEXP não existe no Oracle: use REGEXP_LIKE(texto, "
                                        "padrão)")
                       : QStringLiteral("MATCH não existe no Oracle: use LIKE ou INSTR"),
                   i);
        break;
    case Word::Collate:
        if (afterValue && tokens_.isIdentifier(i + 1))
            refuse(QStringLiteral("COLLATE não existe no Oracle: use UPPER ou NLSSORT"), i);
        break;
    default:
        break;
    }
}

// IS NAN, IS INFINITE, IS EMPTY, IS A SET, IS OF (type), IS JSON: Oracle's other tests.
bool Checker::isOracleIsTest(int i) const {
    if (!tokens_.isIdentifier(i))
        return false;
    for (const QLatin1StringView test :
         {QLatin1StringView("NAN"), QLatin1StringView("INFINITE"), QLatin1StringView("EMPTY"),
          QLatin1StringView("A"), QLatin1StringView("OF"), QLatin1StringView("JSON")})
        if (tokens_[i].text.compare(test, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Checker::startsValue(int i) const {
    return startsOperand(i) || (i < tokens_.size() && (tokens_[i].kind == SqlTokenKind::String ||
                                                       tokens_[i].kind == SqlTokenKind::QuotedIdentifier));
}

// The type of CAST(... AS type): SQLite's own names mean something else on Oracle, or nothing.
void Checker::castType(int i) const {
    switch (tokens_.word(i)) {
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
void Checker::call(int first) const {
    int last = first;
    while (tokens_.isOperator(last + 1, u".") && last + 2 < tokens_.size() &&
           (tokens_.isIdentifier(last + 2) || tokens_[last + 2].kind == SqlTokenKind::QuotedIdentifier))
        last += 2;
    if (!tokens_.isOperator(last + 1, u"(") || tableNameExpected(first) ||
        tokens_.word(first - 1) == Word::As)
        return;
    if (last > first) {
        // Schema-qualified: a stored unit, which the engine looks up by name.
        if (!isErpSchema(tokens_[first].text))
            refuse(QStringLiteral("%1 não é uma função Oracle do banco embutido nem uma unidade armazenada "
                                  "dos esquemas do ERP")
                       .arg(sql_.mid(tokens_[first].offset, tokens_[last].end() - tokens_[first].offset)
                                .toString()),
                   first);
        return;
    }
    const QString name = tokens_[first].text.toString().toUpper();
    for (const SqliteFunction& sqlite : kSqliteFunctions) {
        if (name == QLatin1StringView(sqlite.name))
            refuse(QStringLiteral("%1 não existe no Oracle: use %2")
                       .arg(name, QString::fromUtf8(sqlite.oracleForm)),
                   first);
    }
    if (isKeyword(tokens_.word(first)) || callable_.contains(name))
        return;
    refuse(QStringLiteral("A função %1 não é uma função Oracle do banco embutido: use as funções Oracle "
                          "que ele registra (NVL, DECODE, TO_CHAR, SUBSTR, ...) ou uma unidade armazenada")
               .arg(name),
           first);
}

} // namespace erp::sqlite::grammar
