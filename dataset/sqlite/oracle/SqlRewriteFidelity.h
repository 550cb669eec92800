#pragma once

#include "dataset/sqlite/oracle/SqlTokenizer.h"

#include <QString>
#include <vector>

namespace erp::sqlite {

// What a rewrite into the SQLite dialect may never change: the literals, quoted names and
// parameters, in their order; the names (a rewrite may replace some by its own calls, never
// make a new one out of two); and the comments (it may drop some, never make one). Empty
// literals count as the NULLs they become. Returns what changed, or an empty text when the
// rewrite is faithful to the tokens of the original statement.
QString unfaithfulRewrite(const std::vector<SqlToken>& original, const QString& rewritten);

} // namespace erp::sqlite
