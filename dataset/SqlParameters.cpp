#include "dataset/SqlParameters.h"

namespace erp::dataset {

namespace {

// The engine's own reading of a parameter (":name", ":1"): it starts with a letter, '_' or a
// digit and goes on with letters, digits, '_', '$' and '#'; other scripts' letters count too.
bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isNameStart(QChar c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'_' || (c.unicode() > 0x7f && c.isLetter());
}

bool isNameChar(QChar c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'_' || c == u'$' || c == u'#' ||
           (c.unicode() > 0x7f && c.isLetterOrNumber());
}

// Index just past a quoted run that starts at `start` with `quote`; doubled quotes escape.
qsizetype skipQuoted(const QString& sql, qsizetype start, QChar quote) {
    qsizetype i = start + 1;
    while (i < sql.size()) {
        if (sql.at(i) == quote) {
            if (i + 1 < sql.size() && sql.at(i + 1) == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return sql.size();
}

} // namespace

QStringList scanParameterNames(const QString& sql) {
    QStringList names;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            i = skipQuoted(sql, i, c);
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u':' && i + 1 < n && isNameStart(sql.at(i + 1))) {
            qsizetype end = i + 1;
            while (end < n && isNameChar(sql.at(end)))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1).toUpper();
            if (!names.contains(name))
                names.append(name);
            i = end;
        } else {
            ++i;
        }
    }
    return names;
}

} // namespace erp::dataset
