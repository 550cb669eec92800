#pragma once

#include <QString>
#include <QStringView>
#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace erp::sqlite {

enum class SqlTokenKind {
    Identifier,       // unquoted name or keyword: case-insensitive
    QuotedIdentifier, // "Name" with "" as an escaped quote
    String,           // 'text' with '' as an escaped quote, also N'text'
    Number,
    Parameter, // :name, :1, ?, ?1
    Operator,  // punctuation and operators, e.g. ( , || <> <=
    Comment,   // -- to the end of the line, or /* ... */
    Whitespace,
};

struct SqlToken {
    SqlTokenKind kind;
    qsizetype offset; // into the tokenized text
    QStringView text; // a view of the tokenized text, which must outlive the token

    qsizetype end() const { return offset + text.size(); }
    bool isSignificant() const { return kind != SqlTokenKind::Comment && kind != SqlTokenKind::Whitespace; }
    // Operators are one or two characters long.
    bool isOperator(QStringView op) const {
        return kind == SqlTokenKind::Operator && text.size() == op.size() && text[0] == op[0] &&
               (op.size() == 1 || text[1] == op[1]);
    }
};

// Splits an Oracle statement into tokens that together cover every character of it, so that
// the text can be put back together unchanged around the parts that get rewritten.
// Throws erp::dataset::DatabaseError for an unterminated string, quoted identifier or comment.
std::vector<SqlToken> tokenizeSql(QStringView sql);

// The line and column (both from 1) of a position in the text, for error messages that must
// not quote the statement itself (it may carry a password).
struct SqlLineColumn {
    qsizetype line;
    qsizetype column;
};
SqlLineColumn sqlLineColumn(QStringView sql, qsizetype offset);

// "line L, column C" of a position in the text.
QString sqlPosition(QStringView sql, qsizetype offset);

// A word of up to ten letters, digits, _, $ or # packed into an integer, case folded: this runs
// for every name of every statement the engine prepares, so looking words up builds no strings.
// Returns 0 for anything longer or with other characters.
quint64 packedWord(QStringView text);

// A fixed set of words looked up by their packed form, whatever their letter case.
template <typename Word> class PackedWordTable {
public:
    PackedWordTable(std::initializer_list<std::pair<QStringView, Word>> spelled) {
        for (const auto& [spelling, word] : spelled)
            table_.emplace_back(packedWord(spelling), word);
        std::sort(table_.begin(), table_.end());
    }
    // The word spelled `text`, or `none`.
    Word find(QStringView text, Word none) const {
        const quint64 packed = packedWord(text);
        if (packed == 0)
            return none;
        const auto found = std::lower_bound(table_.begin(), table_.end(), std::pair(packed, none));
        return found != table_.end() && found->first == packed ? found->second : none;
    }

private:
    std::vector<std::pair<quint64, Word>> table_;
};

} // namespace erp::sqlite
