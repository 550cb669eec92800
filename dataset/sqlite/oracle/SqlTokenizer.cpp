/*
 * Cuts a SQL statement, in one pass from left to right, into tokens that lie end to end without
 * gaps. The loop in run notes the current position, lets scan classify the next token and move
 * past it, and stores the stretch between as a view of the text. packedWord works apart from this
 * and turns a short word into an integer for table lookups. The position helpers supply the place
 * named in the error for an unclosed string, name or comment.
 */
#include "dataset/sqlite/oracle/SqlTokenizer.h"

#include "dataset/Errors.h"

namespace erp::sqlite {

namespace {

// ASCII first: the engine tokenizes every statement it prepares.
bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isIdentifierStart(QChar c) {
    return isAsciiLetter(c) || c == u'_' || (c.unicode() > 0x7f && c.isLetter());
}

// Oracle allows $ and # inside unquoted names.
bool isIdentifierPart(QChar c) {
    return isAsciiLetter(c) || isDigit(c) || c == u'_' || c == u'$' || c == u'#' ||
           (c.unicode() > 0x7f && c.isLetterOrNumber());
}

bool isSpace(QChar c) {
    if (c.unicode() > 0x7f)
        return c.isSpace();
    return c == u' ' || c == u'\n' || c == u'\t' || c == u'\r' || c == u'\f' || c == u'\v';
}

bool isTwoCharOperator(QChar c, QChar next) {
    switch (c.unicode()) {
    case u'|':
        return next == u'|';
    case u'<':
        return next == u'>' || next == u'=';
    case u'!':
    case u'^':
    case u'>':
    case u':':
        return next == u'=';
    case u'=':
        return next == u'>';
    default:
        return false;
    }
}

class Tokenizer {
public:
    explicit Tokenizer(QStringView sql) : sql_(sql) {}

    std::vector<SqlToken> run() {
        std::vector<SqlToken> tokens;
        tokens.reserve(std::size_t(sql_.size() / 3 + 1));
        while (pos_ < sql_.size()) {
            const qsizetype start = pos_;
            const SqlTokenKind kind = scan();
            tokens.push_back({kind, start, sql_.mid(start, pos_ - start)});
        }
        return tokens;
    }

private:
    // Past the end this yields the null character, which no test here matches, so lookahead near
    // the end needs no length check of its own.
    QChar at(qsizetype i) const { return i < sql_.size() ? sql_[i] : QChar(); }

    // The order of the tests matters: comments come before the operators - and /, and N'...'
    // before names, since N alone would start an identifier. Each branch moves pos_ forward by at
    // least one character, which is what ends the loop in run.
    SqlTokenKind scan() {
        const QChar c = sql_[pos_];
        const QChar next = at(pos_ + 1);
        if (isSpace(c)) {
            while (pos_ < sql_.size() && isSpace(sql_[pos_]))
                ++pos_;
            return SqlTokenKind::Whitespace;
        }
        if (c == u'-' && next == u'-') {
            while (pos_ < sql_.size() && sql_[pos_] != u'\n')
                ++pos_;
            return SqlTokenKind::Comment;
        }
        if (c == u'/' && next == u'*') {
            const qsizetype close = sql_.indexOf(u"*/", pos_ + 2);
            if (close < 0)
                fail("unterminated comment", pos_);
            pos_ = close + 2;
            return SqlTokenKind::Comment;
        }
        if (c == u'\'') {
            quoted(u'\'', "unterminated string literal");
            return SqlTokenKind::String;
        }
        if ((c == u'N' || c == u'n') && next == u'\'') {
            const qsizetype start = pos_++;
            quoted(u'\'', "unterminated string literal", start);
            return SqlTokenKind::String;
        }
        if (c == u'"') {
            quoted(u'"', "unterminated quoted identifier");
            return SqlTokenKind::QuotedIdentifier;
        }
        if (isIdentifierStart(c)) {
            while (pos_ < sql_.size() && isIdentifierPart(sql_[pos_]))
                ++pos_;
            return SqlTokenKind::Identifier;
        }
        if (isDigit(c) || (c == u'.' && isDigit(next))) {
            number();
            return SqlTokenKind::Number;
        }
        if (c == u':' && (isIdentifierStart(next) || isDigit(next))) {
            ++pos_;
            while (pos_ < sql_.size() && isIdentifierPart(sql_[pos_]))
                ++pos_;
            return SqlTokenKind::Parameter;
        }
        if (c == u'?') {
            ++pos_;
            while (pos_ < sql_.size() && isDigit(sql_[pos_]))
                ++pos_;
            return SqlTokenKind::Parameter;
        }
        // Anything not taken above becomes an operator, even an unexpected character, so no text
        // is dropped.
        pos_ += isTwoCharOperator(c, next) ? 2 : 1;
        return SqlTokenKind::Operator;
    }

    // Reads up to the closing quote; a doubled quote stands for the quote itself.
    void quoted(QChar quote, const char* unterminated, qsizetype tokenStart = -1) {
        if (tokenStart < 0)
            tokenStart = pos_;
        ++pos_;
        for (;;) {
            const qsizetype close = sql_.indexOf(quote, pos_);
            if (close < 0)
                fail(unterminated, tokenStart);
            // In 'it''s' the quote after "it" is followed by another, so both are skipped and the
            // search goes on to the last one.
            pos_ = close + 1;
            if (at(pos_) != quote)
                return;
            ++pos_;
        }
    }

    void number() {
        while (isDigit(at(pos_)))
            ++pos_;
        if (at(pos_) == u'.') {
            ++pos_;
            while (isDigit(at(pos_)))
                ++pos_;
        }
        // An exponent only when digits follow, so that a word glued to a number stays a word.
        if (at(pos_) == u'e' || at(pos_) == u'E') {
            // The sign is only peeked at until a digit proves the exponent: 1e-5 is one number,
            // while 1else gives the number 1 and the name else.
            qsizetype digits = pos_ + 1;
            if (at(digits) == u'+' || at(digits) == u'-')
                ++digits;
            if (isDigit(at(digits))) {
                pos_ = digits;
                while (isDigit(at(pos_)))
                    ++pos_;
            }
        }
    }

    [[noreturn]] void fail(const char* problem, qsizetype offset) const {
        throw dataset::DatabaseError(QStringLiteral("Invalid SQL: %1 starting at %2")
                                         .arg(QLatin1String(problem), sqlPosition(sql_, offset)));
    }

    QStringView sql_;
    qsizetype pos_ = 0;
};

} // namespace

std::vector<SqlToken> tokenizeSql(QStringView sql) {
    return Tokenizer(sql).run();
}

// Six bits a character, so ten characters fill 60 of the 64 bits. Codes run from 1 to 39; starting
// at 1 keeps lengths apart (a is 1, aa is 65) and leaves 0 free to mean no word. Or and OR both
// give 15 * 64 + 18 = 978. Empty text also gives 0.
quint64 packedWord(QStringView text) {
    if (text.size() > 10)
        return 0;
    quint64 packed = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        quint64 code = 0;
        if (u >= u'a' && u <= u'z')
            code = u - u'a' + 1;
        else if (u >= u'A' && u <= u'Z')
            code = u - u'A' + 1;
        else if (u >= u'0' && u <= u'9')
            code = u - u'0' + 27;
        else if (u == u'_' || u == u'$' || u == u'#')
            code = u == u'_' ? 37 : u == u'$' ? 38 : 39;
        else
            return 0;
        packed = packed << 6 | code;
    }
    return packed;
}

SqlLineColumn sqlLineColumn(QStringView sql, qsizetype offset) {
    const QStringView before = sql.left(offset);
    return {before.count(u'\n') + 1, offset - (before.lastIndexOf(u'\n') + 1) + 1};
}

QString sqlPosition(QStringView sql, qsizetype offset) {
    const auto [line, column] = sqlLineColumn(sql, offset);
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

} // namespace erp::sqlite
