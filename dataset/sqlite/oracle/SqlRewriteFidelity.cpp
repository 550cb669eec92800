/*
 * Checks a rewritten statement by tokenizing it again and comparing it with the tokens of the
 * original. Both sides are reduced to a Reading, in which the changes a rewrite is allowed to make
 * have already been evened out. The three parts are then compared with different strictness: kept
 * must be equal in order, names may shrink or gain the rewriter's own words, and comments may only
 * be dropped.
 */
#include "dataset/sqlite/oracle/SqlRewriteFidelity.h"

#include "dataset/Errors.h"

#include <QSet>
#include <QStringList>

namespace erp::sqlite {

namespace {

struct Reading {
    QStringList kept; // literals (N dropped, '' left out), quoted names, parameters
    QStringList comments;
    QSet<QString> names; // upper case
};

Reading read(const std::vector<SqlToken>& tokens) {
    Reading reading;
    for (const SqlToken& token : tokens) {
        switch (token.kind) {
        case SqlTokenKind::String: {
            // Skips the N prefix, so N'x' and the 'x' it is rewritten to compare equal. What is
            // left of an empty literal is two quotes, hence the size test.
            const QStringView text = token.text.front() == u'\'' ? token.text : token.text.mid(1);
            if (text.size() > 2)
                reading.kept << text.toString();
            break;
        }
        case SqlTokenKind::QuotedIdentifier:
        case SqlTokenKind::Parameter:
            reading.kept << token.text.toString();
            break;
        case SqlTokenKind::Comment:
            reading.comments << token.text.toString();
            break;
        case SqlTokenKind::Identifier:
            reading.names.insert(token.text.toString().toUpper());
            break;
        // Operators and blanks are not recorded, since rewrites change them: "a || b" becomes a
        // call with a comma.
        default:
            break;
        }
    }
    return reading;
}

// The words the rewrites write themselves; a stored unit's name is its dotted parts joined
// by "__".
bool isOwnName(const QString& name, const QSet<QString>& original) {
    static const QSet<QString> written{
        QStringLiteral("ORA_CONCAT"),   QStringLiteral("ORA_SYSDATE"), QStringLiteral("ORA_USER"),
        QStringLiteral("ORA_SET_ROLE"), QStringLiteral("ORA_ADD"),     QStringLiteral("ORA_SUB"),
        QStringLiteral("ORA_MUL"),      QStringLiteral("ORA_DIV"),     QStringLiteral("ORA_NUM"),
        QStringLiteral("NULL"),         QStringLiteral("LIMIT"),       QStringLiteral("SELECT")};
    if (written.contains(name))
        return true;
    // HR__PAY passes only if HR and PAY both occur in the original. A run-together FROMT has no
    // "__" and fails.
    const QStringList parts = name.split(QStringLiteral("__"));
    if (parts.size() < 2)
        return false;
    for (const QString& part : parts)
        if (!original.contains(part))
            return false;
    return true;
}

} // namespace

QString unfaithfulRewrite(const std::vector<SqlToken>& original, const QString& rewritten) {
    std::vector<SqlToken> tokens;
    try {
        tokens = tokenizeSql(rewritten);
    } catch (const dataset::DatabaseError&) {
        return QStringLiteral("the rewritten text leaves a literal or comment open");
    }
    const Reading before = read(original);
    const Reading after = read(tokens);
    if (before.kept != after.kept)
        return QStringLiteral("literals, quoted names or parameters would change");
    // Names missing from the rewritten text are accepted, as SYSDATE gives way to ORA_SYSDATE.
    for (const QString& name : after.names)
        if (!before.names.contains(name) && !isOwnName(name, before.names))
            return QStringLiteral("two words would run together");
    qsizetype next = 0;
    for (const QString& comment : after.comments) {
        // Searches onward from the last match, so order counts and one original comment cannot
        // serve twice. With a, b, c before, a, c passes and c, a fails. If "- -x" closed up to
        // "--x", the new comment would be found nowhere.
        next = before.comments.indexOf(comment, next);
        if (next < 0)
            return QStringLiteral("a comment would open");
        ++next;
    }
    return {};
}

} // namespace erp::sqlite
