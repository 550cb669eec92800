// Names: columns and their types, stored units called as SQLite functions, pseudo-columns.
#include "dataset/sqlite/oracle/SqlRewriterSteps.h"

namespace erp::sqlite {

namespace rewriter {

// A possibly dotted name, with its argument list when it is a call.
Operand Rewriter::nameTerm(int first) {
    bool unquoted = tokens_[first].kind == SqlTokenKind::Identifier;
    int last = first;
    while (tokens_.isOperator(last + 1, u".") && last + 2 < tokens_.size()) {
        const SqlToken& part = tokens_[last + 2];
        if (part.isOperator(u"*")) {
            last += 2;
            return {first, last + 1, SqlType::Unknown};
        }
        if (part.kind != SqlTokenKind::Identifier && part.kind != SqlTokenKind::QuotedIdentifier)
            break;
        unquoted = unquoted && part.kind == SqlTokenKind::Identifier;
        last += 2;
    }
    const bool call = tokens_.isOperator(last + 1, u"(");
    const int parts = (last - first) / 2 + 1;
    if (unquoted && parts == 1 && !call) {
        switch (tokens_.word(first)) {
        case Word::Rownum:
            unsupported(QStringLiteral("ROWNUM at %1; only the condition ROWNUM = 1, joined by AND to the "
                                       "WHERE clause of a query, is supported")
                            .arg(at(first)));
        case Word::Sysdate:
            pseudoColumn(first, QStringLiteral("ORA_SYSDATE()"), QStringLiteral("SYSDATE"));
            return {first, first + 1, SqlType::Date};
        case Word::User:
            pseudoColumn(first, QStringLiteral("ORA_USER()"), QStringLiteral("USER"));
            return {first, first + 1, SqlType::Text};
        case Word::Null:
            return {first, first + 1, SqlType::Null};
        default:
            break;
        }
    }
    // A schema-qualified pair before '(' is a standalone function, except where a table
    // name with its column list is expected (INSERT INTO VELDO_MAT.T (A, B)).
    const bool storedUnit =
        unquoted && isSchema(first) && (parts == 3 || (parts == 2 && call && !tableNameExpected(first)));
    if (storedUnit)
        callStoredUnit(first, last, call);
    if (!call && !storedUnit && filters_ && tableReadAt(first, last)) {
        if (const RowFilter* filter = rowFilterOf(first, last))
            readThroughFilter(first, last, *filter);
    }
    if (!call)
        return {first, last + 1, storedUnit || !columns_ ? SqlType::Unknown : columnType(first, last)};
    const Group arguments = group(last + 1);
    int end = arguments.end;
    if (tokens_.word(end) == Word::Over && tokens_.isOperator(end + 1, u"("))
        end = group(end + 1).end;
    const SqlType type =
        unquoted && parts == 1 ? functionResultType(tokens_[first].text, arguments.first) : SqlType::Unknown;
    return {first, end, type};
}

SqlType Rewriter::columnType(int first, int last) {
    if (!scopes_)
        scopes_.emplace(tokens_.significant());
    return scopes_->columnType(first, last, *columns_);
}

// SYSDATE and USER become calls; a select item that is just one of them keeps its
// Oracle heading, which SQLite would otherwise take from the call ("ORA_USER()").
void Rewriter::pseudoColumn(int i, const QString& call, const QString& heading) {
    const Word before = tokens_.word(i - 1);
    const bool wholeItem =
        frame_ && frame_->clause == Frame::Clause::Select &&
        (before == Word::Select || before == Word::Distinct || before == Word::Unique ||
         before == Word::All || tokens_.isOperator(i - 1, u",")) &&
        (i + 1 >= tokens_.size() || tokens_.isOperator(i + 1, u",") || tokens_.word(i + 1) == Word::From);
    replace(tokens_[i].offset, tokens_[i].end(), wholeItem ? call + u' ' + heading : call);
}

bool Rewriter::tableNameExpected(int name) const {
    switch (tokens_.word(name - 1)) {
    case Word::Into:
    case Word::Table:
    case Word::View:
    case Word::References:
    case Word::Update:
    case Word::Join:
    case Word::From:
        return true;
    case Word::On:
        return createIndex_;
    default:
        return false;
    }
}

// Oracle calls a parameterless function without parentheses; SQLite needs them.
void Rewriter::callStoredUnit(int first, int last, bool hasArguments) {
    const QString canonical = nameText(first, last).toUpper();
    replace(tokens_[first].offset, tokens_[last].end(), mangledUnitName(canonical));
    if (!hasArguments)
        insert(tokens_[last].end(), QStringLiteral("()"), EditOrder::CallParens);
    if (!units_.contains(canonical))
        units_.append(canonical);
}

// The dotted name without the blanks or comments Oracle allows around its dots.
QString Rewriter::nameText(int first, int last) const {
    QString name;
    for (int i = first; i <= last; ++i)
        name += tokens_[i].text;
    return name;
}

} // namespace rewriter

QString mangledUnitName(const QString& canonicalName) {
    return canonicalName.toUpper().replace(u'.', QStringLiteral("__"));
}

} // namespace erp::sqlite
