#pragma once

#include "dataset/sqlite/oracle/SqlTokenizer.h"

#include <cstddef>
#include <vector>

namespace erp::sqlite {

// A statement's tokens as the grammar check and the rewriter walk them: numbered by the
// significant ones only (no whitespace, no comments), each name looked up once as a `Word` of
// the walker's own list. The lookahead accessors take any index, so that a step can ask about
// the token before the first or after the last one without counting first.
// `Word` is an enumeration whose `None` stands for any token that is no word of the list.
template <typename Word> class SignificantTokens {
public:
    // `sql` must outlive this: the tokens are views of it.
    SignificantTokens(QStringView sql, Word (*wordOf)(QStringView)) : sql_(sql), all_(tokenizeSql(sql)) {
        significant_.reserve(all_.size());
        words_.reserve(all_.size());
        for (const SqlToken& token : all_) {
            if (!token.isSignificant())
                continue;
            significant_.push_back(&token);
            words_.push_back(token.kind == SqlTokenKind::Identifier ? wordOf(token.text) : Word::None);
        }
    }
    // The significant tokens point into the list of all tokens.
    SignificantTokens(const SignificantTokens&) = delete;
    SignificantTokens& operator=(const SignificantTokens&) = delete;

    int size() const { return int(significant_.size()); }
    // 0 <= i < size().
    const SqlToken& operator[](int i) const { return *significant_[std::size_t(i)]; }

    Word word(int i) const { return inRange(i) ? words_[std::size_t(i)] : Word::None; }
    bool isOperator(int i, QStringView text) const { return inRange(i) && (*this)[i].isOperator(text); }
    bool isIdentifier(int i) const { return inRange(i) && (*this)[i].kind == SqlTokenKind::Identifier; }
    // Where token i starts; past the last token, the end of the statement.
    qsizetype offsetOf(int i) const { return i < size() ? (*this)[i].offset : sql_.size(); }

    // The token right before (step -1) or after (step 1) token i, whitespace and comments
    // included; none at either end of the statement.
    const SqlToken* adjacent(int i, int step) const {
        const std::ptrdiff_t at = significant_[std::size_t(i)] - all_.data() + step;
        return at >= 0 && at < std::ptrdiff_t(all_.size()) ? &all_[std::size_t(at)] : nullptr;
    }
    // Every token in order, whitespace and comments included.
    const std::vector<SqlToken>& all() const { return all_; }
    const std::vector<const SqlToken*>& significant() const { return significant_; }

private:
    bool inRange(int i) const { return i >= 0 && i < size(); }

    QStringView sql_;
    const std::vector<SqlToken> all_;
    std::vector<const SqlToken*> significant_;
    std::vector<Word> words_;
};

} // namespace erp::sqlite
