#include "dataset/sqlite/oracle/OracleGrammar.h"

#include "dataset/sqlite/oracle/OracleGrammarChecker.h"

#include <utility>

namespace erp::sqlite {

namespace grammar {

namespace {

// Oracle's limit for names of the versions the ERP runs on.
constexpr qsizetype kMaxNameBytes = 30;

// Oracle's aggregates and the few scalar functions SQLite has under the same names and, with
// the empty string stored as NULL as Oracle does, with the same meaning.
const QStringList& oracleAggregates() {
    static const QStringList names{
        QStringLiteral("AVG"),      QStringLiteral("COUNT"),  QStringLiteral("MAX"),
        QStringLiteral("MIN"),      QStringLiteral("SUM"),    QStringLiteral("ABS"),
        QStringLiteral("COALESCE"), QStringLiteral("LENGTH"), QStringLiteral("NULLIF")};
    return names;
}

qsizetype utf8Bytes(QStringView name) {
    // Up to ten UTF-16 units never exceed 30 bytes.
    return name.size() <= 10 ? name.size() : name.toUtf8().size();
}

} // namespace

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

QString positionOf(QStringView sql, qsizetype offset) {
    const auto [line, column] = sqlLineColumn(sql, offset);
    return QStringLiteral(" (linha %1, coluna %2)").arg(line).arg(column);
}

void Checker::run() {
    int i = 0;
    // SET ROLE has one shape, which the rewriter holds it to; its password must never
    // appear in a message.
    if (tokens_.word(0) == Word::Set && tokens_.word(1) == Word::Role)
        return;
    // The engine's plan of a statement, for the project's tools: the statement is checked.
    if (tokens_.word(0) == Word::Explain && tokens_.word(1) == Word::Query && tokens_.word(2) == Word::Plan)
        i = 3;
    first_ = i;
    plsql_ = tokens_.word(i) == Word::Begin || tokens_.word(i) == Word::Declare;
    frames_.emplace_back();
    for (; i < tokens_.size(); ++i)
        token(i);
    while (!frames_.empty()) {
        closeSelect(frames_.back());
        frames_.pop_back();
    }
}

void Checker::token(int i) {
    const SqlToken& t = tokens_[i];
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
            frames_.back().cast = tokens_.word(i - 1) == Word::Cast;
        } else if (t.isOperator(u")")) {
            if (frames_.size() > 1) {
                closeSelect(frames_.back());
                frames_.pop_back();
            }
        } else if (t.text == u"==" || (t.isOperator(u"=") && tokens_.isOperator(i + 1, u"=") &&
                                       tokens_[i + 1].offset == t.end())) {
            refuse(QStringLiteral("== não existe no Oracle: use ="), i);
        } else {
            sqliteOperator(i);
        }
        break;
    default:
        break;
    }
}

void Checker::checkLength(int i, QStringView name) const {
    const qsizetype bytes = utf8Bytes(name);
    if (bytes > kMaxNameBytes)
        refuse(QStringLiteral("O nome %1 tem %2 bytes; o Oracle aceita nomes e apelidos de até %3 bytes: "
                              "use um nome mais curto")
                   .arg(name.toString())
                   .arg(bytes)
                   .arg(kMaxNameBytes),
               i);
}

void Checker::closeSelect(Frame& frame) const {
    if (frame.selectWithoutFrom >= 0)
        refuse(QStringLiteral("SELECT sem FROM não existe no Oracle: use FROM DUAL"),
               frame.selectWithoutFrom);
}

void Checker::name(int i) {
    checkLength(i, tokens_[i].text);
    if (tokens_.isOperator(i - 1, u"."))
        return; // a column, or a part of a dotted name: its first part decides
    Frame& frame = frames_.back();
    using Clause = Frame::Clause;
    switch (const Word word = tokens_.word(i)) {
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
        if (tokens_.word(i + 1) == Word::Or)
            refuse(
                QStringLiteral("INSERT OR %1 não existe no Oracle: use MERGE")
                    .arg(tokens_.isIdentifier(i + 2) ? tokens_[i + 2].text.toString().toUpper() : QString()),
                i);
        break;
    case Word::Replace:
        if (tokens_.word(i + 1) == Word::Into)
            refuse(QStringLiteral("REPLACE INTO não existe no Oracle: use MERGE"), i);
        break;
    case Word::On:
        if (tokens_.word(i + 1) == Word::Conflict)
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

bool Checker::tableNameExpected(int name) const {
    switch (tokens_.word(name - 1)) {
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
        return tokens_.isOperator(name - 1, u",") && frames_.back().clause == Frame::Clause::Tables;
    }
}

bool Checker::isErpSchema(QStringView name) {
    for (const QLatin1StringView schema :
         {QLatin1StringView("VELDO"), QLatin1StringView("VELDO_MAT"), QLatin1StringView("VELDO_VEN"),
          QLatin1StringView("VELDO_FIS"), QLatin1StringView("VELDO_FIN")}) {
        if (name.compare(schema, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// What may stand right before LIMIT or OFFSET used as SQLite's clause: the end of a query.
bool Checker::endsOperand(int i) const {
    if (i < 0)
        return false;
    switch (tokens_[i].kind) {
    case SqlTokenKind::Number:
    case SqlTokenKind::String:
    case SqlTokenKind::Parameter:
    case SqlTokenKind::QuotedIdentifier:
        return true;
    case SqlTokenKind::Identifier:
        return !isKeyword(tokens_.word(i)) || tokens_.word(i) == Word::Asc || tokens_.word(i) == Word::Desc ||
               tokens_.word(i) == Word::End;
    case SqlTokenKind::Operator:
        return tokens_[i].isOperator(u")");
    default:
        return false;
    }
}

bool Checker::startsOperand(int i) const {
    if (i >= tokens_.size())
        return false;
    switch (tokens_[i].kind) {
    case SqlTokenKind::Number:
    case SqlTokenKind::Parameter:
        return true;
    case SqlTokenKind::Identifier:
        return !isKeyword(tokens_.word(i));
    case SqlTokenKind::Operator:
        return tokens_[i].isOperator(u"(") || tokens_[i].isOperator(u"-") || tokens_[i].isOperator(u"+");
    default:
        return false;
    }
}

} // namespace grammar

OracleGrammar::OracleGrammar(const QStringList& oracleFunctions) {
    for (const QString& name : oracleFunctions + grammar::oracleAggregates())
        callable_.insert(name.toUpper());
}

void OracleGrammar::check(QStringView sql) const {
    grammar::Checker(sql, callable_).run();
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
                .arg(name, grammar::positionOf(sql, token.offset));
    }
    return {};
}

} // namespace erp::sqlite
