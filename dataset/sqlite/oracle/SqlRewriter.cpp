/*
 * Builds the SQLite text by leaving the Oracle text as it is and recording edits against its
 * character offsets. The first words of the statement choose the route: an anonymous block, SET
 * ROLE, or a walk over the tokens in which each level fills a Frame that later decides about LIMIT
 * and row filters. The edits collect in one list, are sorted and spliced into a copy at the end,
 * and the copy is compared with the original tokens before any row filter is applied. Offsets in
 * the list always refer to the original text, so no step has to allow for edits made earlier.
 */
#include "dataset/sqlite/oracle/SqlRewriter.h"

#include "dataset/sqlite/oracle/SqlRewriteFidelity.h"
#include "dataset/sqlite/oracle/SqlRewriterSteps.h"

#include <algorithm>

namespace erp::sqlite {

namespace rewriter {

// Word::None is the answer for a text that is not in the table, so the word NONE needs a value of
// its own, NoRole. The order here has no effect: isReserved and isErpSchema compare enum values,
// and a new word's place in the enum decides how it is treated.
Word wordOf(QStringView text) {
    // clang-format off
    static const PackedWordTable<Word> words{
        {u"ALL", Word::All}, {u"AND", Word::And}, {u"ANY", Word::Any}, {u"AS", Word::As},
        {u"ASC", Word::Asc}, {u"BETWEEN", Word::Between}, {u"BY", Word::By}, {u"CASE", Word::Case},
        {u"CONNECT", Word::Connect}, {u"CREATE", Word::Create}, {u"DELETE", Word::Delete},
        {u"DESC", Word::Desc}, {u"DISTINCT", Word::Distinct}, {u"ELSE", Word::Else},
        {u"END", Word::End}, {u"ESCAPE", Word::Escape}, {u"EXCEPT", Word::Except},
        {u"EXISTS", Word::Exists}, {u"FOR", Word::For}, {u"FROM", Word::From}, {u"GROUP", Word::Group},
        {u"HAVING", Word::Having}, {u"IN", Word::In}, {u"INDEX", Word::Index},
        {u"INSERT", Word::Insert}, {u"INTERSECT", Word::Intersect}, {u"INTO", Word::Into},
        {u"IS", Word::Is}, {u"JOIN", Word::Join}, {u"LIKE", Word::Like}, {u"MINUS", Word::Minus},
        {u"NOT", Word::Not}, {u"ON", Word::On}, {u"OR", Word::Or}, {u"ORDER", Word::Order},
        {u"PRIOR", Word::Prior}, {u"REFERENCES", Word::References}, {u"SELECT", Word::Select},
        {u"SET", Word::Set}, {u"SOME", Word::Some}, {u"START", Word::Start}, {u"TABLE", Word::Table},
        {u"THEN", Word::Then}, {u"UNION", Word::Union}, {u"UNIQUE", Word::Unique},
        {u"UPDATE", Word::Update}, {u"USING", Word::Using}, {u"VALUES", Word::Values},
        {u"VIEW", Word::View}, {u"WHEN", Word::When}, {u"WHERE", Word::Where}, {u"WITH", Word::With},
        {u"BEGIN", Word::Begin}, {u"BITMAP", Word::Bitmap}, {u"DECLARE", Word::Declare},
        {u"IDENTIFIED", Word::Identified}, {u"NONE", Word::NoRole}, {u"NULL", Word::Null},
        {u"OVER", Word::Over}, {u"ROLE", Word::Role}, {u"ROWNUM", Word::Rownum},
        {u"SYSDATE", Word::Sysdate}, {u"USER", Word::User}, {u"VELDO", Word::Veldo},
        {u"VELDO_MAT", Word::VeldoMat}, {u"VELDO_VEN", Word::VeldoVen}, {u"VELDO_FIS", Word::VeldoFis},
        {u"VELDO_FIN", Word::VeldoFin},
    };
    // clang-format on
    return words.find(text, Word::None);
}

// Drops the first and last characters without looking at them, so pass only a token that still has
// both its quotes. The case of the name is kept.
QString unquotedIdentifier(QStringView quoted) {
    return quoted.mid(1, quoted.size() - 2).toString().replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

namespace {

// Doubles the quotes inside the text, so that O'Neil becomes 'O''Neil'. The parameter is a copy
// because replace() works in place.
QString sqlLiteral(QString text) {
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace

RewrittenSql Rewriter::run() {
    if (tokens_.size() == 0)
        invalid(QStringLiteral("the statement is empty"));
    bool command = false;
    if (tokens_.word(0) == Word::Begin) {
        anonymousBlock();
        command = true;
    } else if (tokens_.word(0) == Word::Declare) {
        unsupported(QStringLiteral("anonymous blocks with declarations; send \"begin <call>; end;\""));
    } else if (tokens_.word(0) == Word::Set && tokens_.word(1) == Word::Role) {
        setRole_ = true;
        setRole();
        command = true;
    } else {
        statement();
    }
    // The first text leaves the row filter edits out, because they bring names and conditions that
    // the original lacks and the comparison would take for changes.
    QString rewritten = applyEdits(false);
    if (!setRole_)
        requireFaithful(rewritten);
    const bool filtered =
        std::any_of(edits_.begin(), edits_.end(), [](const Edit& edit) { return edit.rowFilter; });
    // Applying the edits a second time is possible because applyEdits changes nothing but their
    // order and starts again from the original text.
    if (filtered)
        rewritten = applyEdits(true);
    return {std::move(rewritten), units_, command};
}

// Copies the source up to each edit, then the edit's text, then goes on from the edit's end. In
// "WHERE ROWNUM = 1" the replacement covers 6 to 16 and the LIMIT is inserted at 16, which gives
// "WHERE 1 = 1 LIMIT 1".
QString Rewriter::applyEdits(bool withRowFilters) {
    // At one position EditOrder decides, and edits equal in that too keep the order in which they
    // were recorded; an unstable sort could swap them.
    std::stable_sort(edits_.begin(), edits_.end(), [](const Edit& a, const Edit& b) {
        return a.begin != b.begin ? a.begin < b.begin : a.order < b.order;
    });
    const QStringView source(sql_);
    QString out;
    out.reserve(sql_.size() + sql_.size() / 4 + 16);
    qsizetype copied = 0;
    for (const Edit& edit : edits_) {
        if (edit.rowFilter && !withRowFilters)
            continue;
        // Edits must not overlap. One may begin exactly where the previous one ended, as an
        // insertion right after a replaced range does.
        Q_ASSERT(edit.begin >= copied);
        appendApart(out, source.mid(copied, edit.begin - copied));
        appendApart(out, edit.text);
        copied = edit.end;
    }
    appendApart(out, source.mid(copied));
    return out;
}

// Appends a piece, with a blank between it and the text before it where the two would
// otherwise read as one token: SELECT'a' must not become SELECTORA_CONCAT(, nor a//b a
// comment opener, nor 'a'N'b' one literal.
void Rewriter::appendApart(QString& out, QStringView piece) {
    if (piece.isEmpty())
        return;
    if (!out.isEmpty() && wouldJoin(out.back(), piece.front()))
        out.append(u' ');
    out.append(piece);
}

// Looks only at the two characters that meet. A word character after ':', '?' or '@' counts as
// joined because it would turn into part of a parameter's name, while "=" before "1" needs no
// blank.
bool Rewriter::wouldJoin(QChar before, QChar after) {
    const auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; };
    if (isWord(after))
        return isWord(before) || before == u':' || before == u'?' || before == u'@';
    const char16_t pair[] = {before.unicode(), after.unicode(), 0};
    for (const char16_t* joined :
         {u"/*", u"*/", u"--", u"||", u"''", u"\"\"", u"<>", u"<=", u">=", u"!=", u"==", u"=>", u":="})
        if (pair[0] == joined[0] && pair[1] == joined[1])
            return true;
    return false;
}

// An empty answer from the comparison means that the rewrite is faithful; any other text is the
// reason given in the error.
void Rewriter::requireFaithful(const QString& rewritten) const {
    const QString problem = unfaithfulRewrite(tokens_.all(), rewritten);
    if (!problem.isEmpty())
        unsupported(QStringLiteral("this statement has no faithful rewrite for the embedded database (%1); "
                                   "check it for operators or literals written together")
                        .arg(problem));
}

void Rewriter::statement() {
    createIndex_ = tokens_.word(0) == Word::Create &&
                   (tokens_.word(1) == Word::Index ||
                    ((tokens_.word(1) == Word::Unique || tokens_.word(1) == Word::Bitmap) &&
                     tokens_.word(2) == Word::Index));
    Frame frame;
    const int stop = walk(0, frame, Stop::EndOfStatement);
    // Outside a CASE the walk stops early only at a ')', so an index short of the end means a
    // parenthesis that nothing opened.
    if (stop < tokens_.size())
        invalid(QStringLiteral("')' without a matching '(' at %1").arg(at(stop)));
    finishFrame(frame, tokens_.size() - 1);
    // Has to follow the walk, which records in the frame where the statement's own WHERE stands. A
    // WHERE inside a subquery belongs to another frame and is not mistaken for it.
    if (filters_)
        writeOnlyVisibleRows(frame);
}

// begin <call>; end;  ->  SELECT <call>
void Rewriter::anonymousBlock() {
    const int first = 1;
    if (first >= tokens_.size() || tokens_[first].kind != SqlTokenKind::Identifier ||
        isReserved(tokens_.word(first)))
        unsupported(
            QStringLiteral("an anonymous block must hold exactly one procedure call (%1)").arg(at(first)));
    int last = first;
    while (tokens_.isOperator(last + 1, u".") && last + 2 < tokens_.size() &&
           tokens_[last + 2].kind == SqlTokenKind::Identifier)
        last += 2;
    // Names and dots alternate: VELDO_MAT.PKG_X.F at tokens 1 to 5 gives (5 - 1) / 2 + 1 = 3
    // parts.
    const int parts = (last - first) / 2 + 1;
    const bool hasArguments = tokens_.isOperator(last + 1, u"(");
    // The index just past the call, with or without arguments; every check on the rest of the
    // block counts from here.
    const int afterCall = hasArguments ? group(last + 1).end : last + 1;

    if (parts == 1 && tokens_.word(first) == Word::Null && !hasArguments) {
        // "begin null; end;" does nothing, and so does SELECT NULL.
    } else if (isSchema(first) && (parts == 2 || parts == 3)) {
        callStoredUnit(first, last, hasArguments);
    } else if (parts == 1) {
        // Without parentheses SELECT would read the name as a column instead of calling the
        // function.
        if (!hasArguments)
            insert(tokens_[last].end(), QStringLiteral("()"), EditOrder::CallParens);
    } else {
        unsupported(QStringLiteral("the anonymous block calls %1, which is not a stored unit of the "
                                   "schemas VELDO, VELDO_MAT, VELDO_VEN, VELDO_FIS or VELDO_FIN")
                        .arg(nameText(first, last)));
    }

    // END right after the call means that just the ';' is missing, which is an error in the SQL;
    // anything else is a longer block, which is valid Oracle but not supported.
    if (!tokens_.isOperator(afterCall, u";")) {
        if (tokens_.word(afterCall) == Word::End)
            invalid(
                QStringLiteral("the call in the anonymous block must end with ';' (%1)").arg(at(afterCall)));
        unsupported(
            QStringLiteral("an anonymous block may hold only one procedure call (%1)").arg(at(afterCall)));
    }
    const int end = afterCall + 1;
    if (end >= tokens_.size())
        invalid(QStringLiteral("the anonymous block has no END"));
    if (tokens_.word(end) != Word::End)
        unsupported(QStringLiteral("an anonymous block may hold only one procedure call (%1)").arg(at(end)));
    // The ';' after END may be left out, but nothing may follow it.
    const int tail = tokens_.isOperator(end + 1, u";") ? end + 2 : end + 1;
    if (tail < tokens_.size())
        invalid(QStringLiteral("text after the END of the anonymous block at %1").arg(at(tail)));

    // These two edits cut away all that surrounds the call. For "begin f; end;" the first turns 0
    // to 6 into "SELECT ", "()" goes in at 7, and the second removes 7 to 13, leaving "SELECT
    // f()". The "()" survives at the shared position because CallParens sorts before Replace.
    replace(0, tokens_[first].offset, QStringLiteral("SELECT "));
    replace(tokens_[afterCall - 1].end(), sql_.size(), QString());
}

// SET ROLE r IDENTIFIED BY p  ->  SELECT ORA_SET_ROLE('R', 'p')
// The messages here never quote the statement: it carries the role's password.
void Rewriter::setRole() {
    const int role = 2;
    // NONE is an ordinary identifier to isName, so it has to be refused by itself or it would pass
    // as a role called NONE.
    if (!isName(role) || tokens_.word(role) == Word::NoRole)
        unsupported(QStringLiteral("SET ROLE needs exactly one role name"));
    // As in Oracle, an unquoted name is folded to upper case and a quoted one keeps its case.
    const QString roleName = tokens_[role].kind == SqlTokenKind::QuotedIdentifier
                                 ? unquotedIdentifier(tokens_[role].text)
                                 : tokens_[role].text.toString().toUpper();
    // Stays an unquoted NULL when no password is given, so the function receives a null and not
    // the text 'NULL'.
    QString password = QStringLiteral("NULL");
    int i = role + 1;
    if (i < tokens_.size()) {
        if (tokens_.word(i) != Word::Identified || tokens_.word(i + 1) != Word::By)
            unsupported(QStringLiteral("SET ROLE supports one role, optionally followed by IDENTIFIED BY "
                                       "<password> (%1)")
                            .arg(at(i)));
        i += 2;
        if (i < tokens_.size() && tokens_[i].kind == SqlTokenKind::QuotedIdentifier) {
            password = sqlLiteral(unquotedIdentifier(tokens_[i].text));
            ++i;
        } else {
            // An unquoted password may start with digits, which the tokenizer splits off as a
            // number: take the whole run of adjacent words and numbers.
            const int start = i;
            // Tokens belong to the run only while they touch: 12ab is the tokens 12 and ab and is
            // taken whole, whereas in "12 ab" the run ends at the blank and ab is refused below as
            // unexpected text.
            while (i < tokens_.size() &&
                   (tokens_[i].kind == SqlTokenKind::Identifier || tokens_[i].kind == SqlTokenKind::Number) &&
                   (i == start || tokens_[i].offset == tokens_[i - 1].end()))
                ++i;
            if (i == start)
                invalid(QStringLiteral("SET ROLE ... IDENTIFIED BY needs a password: one word or a "
                                       "\"quoted\" identifier"));
            // Cut from the source text, not from an upper-cased token, so the password keeps its
            // case.
            password =
                sqlLiteral(sql_.mid(tokens_[start].offset, tokens_[i - 1].end() - tokens_[start].offset));
        }
        if (i < tokens_.size())
            invalid(QStringLiteral("unexpected text after the password of SET ROLE at %1").arg(at(i)));
    }
    replace(0, sql_.size(),
            QStringLiteral("SELECT ORA_SET_ROLE(%1, %2)").arg(sqlLiteral(roleName), password));
}

// Returns the index of the token that ends the level: ')' or END (for a CASE), or the end.
int Rewriter::walk(int i, Frame& frame, Stop stop) {
    // The outer level is put back afterwards, so that steps which consult frame_ see the level
    // they stand in again once a nested parenthesis or CASE is done.
    Frame* const outer = frame_;
    frame_ = &frame;
    const int end = walkLevel(i, frame, stop);
    frame_ = outer;
    return end;
}

// Each step returns the index after what it consumed, which keeps the loop moving forward. A ')'
// ends the level whatever `stop` says, so the caller has to check which token it got back.
int Rewriter::walkLevel(int i, Frame& frame, Stop stop) {
    while (i < tokens_.size()) {
        const SqlToken& token = tokens_[i];
        if (token.isOperator(u")"))
            return i;
        if (token.isOperator(u";"))
            unsupported(QStringLiteral("';' at %1: only an anonymous block (begin <call>; end;) may "
                                       "hold a semicolon; send one statement without it")
                            .arg(at(i)));
        // condition() takes the operators between operands along with them, so '||' or '/' turns
        // up here only where an operand is lacking.
        if (token.isOperator(u"||"))
            invalid(QStringLiteral("'||' without an operand on its left at %1").arg(at(i)));
        if (token.isOperator(u"/"))
            invalid(QStringLiteral("'/' without an operand on its left or right at %1").arg(at(i)));
        const Word k = tokens_.word(i);
        if (k == Word::End && stop == Stop::CaseEnd)
            return i;
        // Must be tested before startsOperand: ROWNUM is not a reserved word and could otherwise
        // be read as a plain name.
        if (k == Word::Rownum)
            i = rownumCondition(i, frame);
        else if (k == Word::Table && tokens_.isOperator(i + 1, u"("))
            i = tableFunction(i);
        else if (startsOperand(i))
            i = condition(i, frame);
        else {
            // Only the first WHERE of the level is kept; -1 stands for none.
            if (k == Word::Where && frame.where < 0)
                frame.where = i;
            noteKeyword(k, frame);
            ++i;
        }
        ++frame.items;
    }
    return i;
}

// Keeps track of the clause the level is in. Words not listed leave it alone, so a join's ON
// condition still counts as part of FROM, and an OR there does not set orInWhere.
void Rewriter::noteKeyword(Word k, Frame& frame) {
    using Clause = Frame::Clause;
    switch (k) {
    case Word::Select:
        frame.query = true;
        frame.clause = Clause::Select;
        break;
    case Word::From:
        frame.clause = Clause::From;
        break;
    case Word::Where:
        frame.clause = Clause::Where;
        break;
    case Word::Set:
        frame.clause = Clause::Set;
        break;
    case Word::Group:
    case Word::Having:
    case Word::Order:
    case Word::Connect:
    case Word::Start:
    case Word::For:
        frame.clause = Clause::Other;
        break;
    case Word::Union:
    case Word::Intersect:
    case Word::Minus:
    case Word::Except:
        // Stays set for the whole level, while the clause is open again until the next SELECT.
        frame.compound = true;
        frame.clause = Clause::None;
        break;
    case Word::Or:
        // An OR inside parentheses is noted in the frame of that parenthesis, which is why
        // bracketing the other conditions makes ROWNUM = 1 acceptable.
        if (frame.clause == Clause::Where)
            frame.orInWhere = true;
        break;
    default:
        break;
    }
}

// Oracle's "first row" idiom: the condition becomes 1 = 1 and the (sub)query gets LIMIT 1.
// Only where that means the same: a condition ANDed at the top of a query's WHERE clause.
int Rewriter::rownumCondition(int i, Frame& frame) {
    const bool equalsOne = tokens_.isOperator(i + 1, u"=") && i + 2 < tokens_.size() &&
                           tokens_[i + 2].kind == SqlTokenKind::Number && tokens_[i + 2].text == u"1";
    // The words on both sides are checked because LIMIT 1 cannot stand in for a negated condition
    // or one side of an OR. NOT ROWNUM = 1 fails on the word before it, and ROWNUM = 1 + 1 on the
    // token after it.
    const bool afterAnd = tokens_.word(i - 1) == Word::Where || tokens_.word(i - 1) == Word::And;
    const int next = i + 3;
    const Word k = tokens_.word(next);
    const bool beforeAnd = next >= tokens_.size() || tokens_.isOperator(next, u")") || k == Word::And ||
                           k == Word::Order || k == Word::Group || k == Word::Union || k == Word::Intersect ||
                           k == Word::Minus || k == Word::Except;
    // frame.query is set by SELECT alone, so ROWNUM in the WHERE of an UPDATE or DELETE is refused
    // as well.
    if (!equalsOne || !afterAnd || !beforeAnd || !frame.query || frame.clause != Frame::Clause::Where)
        unsupported(QStringLiteral("ROWNUM at %1; only the condition ROWNUM = 1, joined by AND to the "
                                   "WHERE clause of a query, is supported")
                        .arg(at(i)));
    // A true condition takes its place, rather than nothing, so that the WHERE or AND before it
    // still has an operand.
    replace(tokens_[i].offset, tokens_[i + 2].end(), QStringLiteral("1 = 1"));
    frame.needsLimit = true;
    return next;
}

// Runs once the level is complete, since an OR or a UNION may come after the ROWNUM condition that
// it rules out. `lastToken` is the last token inside the level, not the parenthesis that closes
// it.
void Rewriter::finishFrame(const Frame& frame, int lastToken) {
    if (!frame.needsLimit)
        return;
    if (frame.compound)
        unsupported(QStringLiteral("ROWNUM = 1 in a query combined with UNION, INTERSECT or MINUS; "
                                   "move it into a subquery"));
    if (frame.orInWhere)
        unsupported(QStringLiteral("ROWNUM = 1 in a WHERE clause that also uses OR; put the other "
                                   "conditions in parentheses"));
    // At the end of the level the LIMIT comes after any ORDER BY, where SQLite expects it.
    // Parentheses closed at the same position sort before it.
    insert(tokens_[lastToken].end(), QStringLiteral(" LIMIT 1"), EditOrder::Limit);
}

// TABLE(unit(args)) -> unit(args): SQLite calls a table-valued function by name.
int Rewriter::tableFunction(int i) {
    // Skips TABLE and its '('.
    const int call = i + 2;
    if (!isName(call))
        unsupported(QStringLiteral("TABLE(...) at %1 must hold a table function call").arg(at(i)));
    const int close = nameTerm(call).end;
    // The call must fill the parentheses: in TABLE(f(1) + 2) a '+' stands where the ')' should be,
    // and the statement is refused.
    if (!tokens_.isOperator(close, u")"))
        unsupported(QStringLiteral("TABLE(...) at %1 must hold a table function call").arg(at(i)));
    // Two removals leave only the call: "TABLE(" up to the name, then whatever lies between the
    // call and the outer ')', that one included. TABLE(f(1)) becomes f(1).
    replace(tokens_[i].offset, tokens_[call].offset, QString());
    replace(tokens_[close - 1].end(), tokens_[close].end(), QString());
    return close + 1;
}

} // namespace rewriter

// Each statement gets a Rewriter of its own, because edits, units and flags are never reset. It
// holds references to the arguments, which therefore need to live only until run() returns.
RewrittenSql rewriteOracleSql(const QString& oracleSql, const ColumnTypes* columns,
                              const RowFilters* filters) {
    return rewriter::Rewriter(oracleSql, columns, filters).run();
}

} // namespace erp::sqlite
