// Row filters: a session that may not see every row of some tables reads them through views
// of their visible rows, and updates or deletes only those.
#include "dataset/sqlite/oracle/SqlRewriterSteps.h"

namespace erp::sqlite::rewriter {

namespace {

// Words that may follow a table in FROM without being its alias.
bool joinsNext(QStringView word) {
    for (const QLatin1StringView join :
         {QLatin1StringView("LEFT"), QLatin1StringView("RIGHT"), QLatin1StringView("INNER"),
          QLatin1StringView("OUTER"), QLatin1StringView("FULL"), QLatin1StringView("CROSS"),
          QLatin1StringView("NATURAL")})
        if (word.compare(join, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// The filter of the table named by tokens first..last (T or S.T; SQLite reads quoted names
// without regard to case, as it reads the others).
const RowFilter* Rewriter::rowFilterOf(int first, int last) const {
    if (last - first > 2)
        return nullptr;
    QString key;
    for (int i = first; i <= last; i += 2) {
        const SqlToken& part = tokens_[i];
        if (part.kind != SqlTokenKind::Identifier && part.kind != SqlTokenKind::QuotedIdentifier)
            return nullptr;
        if (!key.isEmpty())
            key += u'.';
        key += part.kind == SqlTokenKind::QuotedIdentifier ? unquotedIdentifier(part.text).toUpper()
                                                           : part.text.toString().toUpper();
    }
    const auto found = filters_->constFind(key);
    return found == filters_->constEnd() ? nullptr : &*found;
}

// A table the statement reads. A name with its schema is one wherever it stands, unless it is
// the table an INSERT, UPDATE or DELETE writes (writeOnlyVisibleRows limits those); a name
// alone only where a FROM list or a JOIN names a table, since a column may bear it too.
bool Rewriter::tableReadAt(int first, int last) const {
    const int before = first - 1;
    const bool written = tokens_.word(before) == Word::Into ||
                         (before == 0 && tokens_.word(0) == Word::Update) ||
                         (depth_ == 0 && tokens_.word(0) == Word::Delete && (before == 0 || before == 1));
    if (written)
        return false;
    if (last > first)
        return true;
    if (!frame_)
        return false;
    if (frame_->clause == Frame::Clause::From)
        return tokens_.word(before) == Word::From || tokens_.word(before) == Word::Join ||
               tokens_.isOperator(before, u",");
    // Inside a parenthesis of a FROM list that holds no query of its own.
    return frame_->tableList && frame_->clause == Frame::Clause::None &&
           (tokens_.isOperator(before, u"(") || tokens_.word(before) == Word::Join ||
            tokens_.isOperator(before, u","));
}

// FROM S.T x -> FROM temp.V x; FROM S.T -> FROM temp.V T, so that T.C still names a column.
void Rewriter::readThroughFilter(int first, int last, const RowFilter& filter) {
    const bool aliased = isName(last + 1) && !joinsNext(tokens_[last + 1].text);
    const QString text = aliased ? filter.view : filter.view + u' ' + tokens_[last].text.toString();
    edits_.push_back({tokens_[first].offset, tokens_[last].end(), text, EditOrder::Replace, true});
}

// UPDATE S.T ... [WHERE c] and DELETE [FROM] S.T [WHERE c] touch only the visible rows:
// WHERE (visible) AND (c). The engine's triggers refuse a row written into another's reach.
void Rewriter::writeOnlyVisibleRows(const Frame& statement) {
    int target = -1;
    if (tokens_.word(0) == Word::Update)
        target = 1;
    else if (tokens_.word(0) == Word::Delete)
        target = tokens_.word(1) == Word::From ? 2 : 1;
    if (target < 0 || target >= tokens_.size())
        return;
    int last = target;
    while (tokens_.isOperator(last + 1, u".") && last + 2 < tokens_.size())
        last += 2;
    const RowFilter* filter = rowFilterOf(target, last);
    if (!filter)
        return;
    const qsizetype end = tokens_[tokens_.size() - 1].end();
    if (statement.where >= 0) {
        edits_.push_back({tokens_[statement.where].end(), tokens_[statement.where].end(),
                          QStringLiteral(" (%1) AND (").arg(filter->visibleRows), EditOrder::OpenRowFilter,
                          true});
        edits_.push_back({end, end, QStringLiteral(")"), EditOrder::CloseRowFilter, true});
    } else {
        edits_.push_back({end, end, QStringLiteral(" WHERE %1").arg(filter->visibleRows),
                          EditOrder::CloseRowFilter, true});
    }
}

} // namespace erp::sqlite::rewriter
