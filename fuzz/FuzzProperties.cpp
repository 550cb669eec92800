#include "fuzz/FuzzProperties.h"

#include "connection/SettingsText.h"
#include "dataset/Errors.h"
#include "dataset/SqlParameters.h"
#include "dataset/sqlite/oracle/SqlRewriter.h"
#include "dataset/sqlite/oracle/SqlTokenizer.h"
#include "search/SearchSql.h"

#include <QStringList>

#include <algorithm>

namespace erp::fuzz {

using sqlite::SqlToken;
using sqlite::SqlTokenKind;

QString decodeInput(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = data[i];
        const int length = lead < 0x80   ? 1
                           : lead < 0xC0 ? 0
                           : lead < 0xE0 ? 2
                           : lead < 0xF0 ? 3
                           : lead < 0xF8 ? 4
                                         : 0;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = length > 0 && i + length <= size;
        for (int k = 1; valid && k < length; ++k) {
            valid = (data[i + k] & 0xC0) == 0x80;
            code = code << 6 | (data[i + k] & 0x3F);
        }
        if (!valid || code > 0x10FFFF) {
            text += QChar(0xFFFD);
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            text += QChar(QChar::highSurrogate(code));
            text += QChar(QChar::lowSurrogate(code));
        } else {
            text += QChar(char16_t(code));
        }
        i += length;
    }
    return text;
}

namespace {

// ---- settings

QString checkSettings(const QByteArray& input) {
    const QString text = decodeInput(input);
    qsizetype lineEnd = 0;
    while (lineEnd < text.size() && text[lineEnd] != u'\r' && text[lineEnd] != u'\n')
        ++lineEnd;
    const qsizetype equals = text.indexOf(u'=');
    if (equals >= 0 && equals < lineEnd) {
        const QString name = text.left(equals);
        const QString expected = text.mid(equals + 1, lineEnd - equals - 1);
        if (connection::SettingsText(text).value(name) != expected)
            return QStringLiteral("the first line's value is not what follows its '='");
    }
    if (!text.contains(QLatin1String("FUZZ_PROBE"), Qt::CaseInsensitive) &&
        connection::SettingsText(text + QStringLiteral("\nFUZZ_PROBE=ok"))
                .value(QStringLiteral("FUZZ_PROBE")) != QLatin1String("ok"))
        return QStringLiteral("a line after the text was not split off");
    return {};
}

// ---- rewriter

struct Atoms {
    QStringList kept; // literals (N dropped, empty ones are NULL), quoted names, parameters
    QStringList comments;
    QStringList names; // upper case
};

Atoms atomsOf(const std::vector<SqlToken>& tokens) {
    Atoms atoms;
    for (const SqlToken& token : tokens) {
        if (token.kind == SqlTokenKind::String) {
            const QStringView text = token.text.front() == u'\'' ? token.text : token.text.mid(1);
            if (text.size() > 2)
                atoms.kept << text.toString();
        } else if (token.kind == SqlTokenKind::QuotedIdentifier || token.kind == SqlTokenKind::Parameter) {
            atoms.kept << token.text.toString();
        } else if (token.kind == SqlTokenKind::Comment) {
            atoms.comments << token.text.toString();
        } else if (token.kind == SqlTokenKind::Identifier) {
            atoms.names << token.text.toString().toUpper();
        }
    }
    return atoms;
}

bool startsWithSetRole(const std::vector<SqlToken>& tokens) {
    QStringList words;
    for (const SqlToken& token : tokens) {
        if (!token.isSignificant())
            continue;
        words << token.text.toString().toUpper();
        if (words.size() == 2)
            break;
    }
    return words == QStringList{QStringLiteral("SET"), QStringLiteral("ROLE")};
}

QString checkRewriter(const QByteArray& input) {
    const QString sql = decodeInput(input);
    QString rewritten;
    try {
        rewritten = sqlite::rewriteOracleSql(sql).sql;
    } catch (const dataset::DatabaseError&) {
        return {}; // refusing is always allowed
    }
    const std::vector<SqlToken> original = sqlite::tokenizeSql(sql); // it rewrote, so it tokenizes
    if (startsWithSetRole(original))
        return {}; // written anew from the role and password
    std::vector<SqlToken> result;
    try {
        result = sqlite::tokenizeSql(rewritten);
    } catch (const dataset::DatabaseError& e) {
        return QStringLiteral("the rewrite does not tokenize (%1): %2").arg(e.message(), rewritten);
    }
    const Atoms before = atomsOf(original);
    const Atoms after = atomsOf(result);
    if (before.kept != after.kept)
        return QStringLiteral("literals, quoted names or parameters changed: %1").arg(rewritten);
    // Every division goes through ORA_DIV: SQLite's own divides integers as integers and by
    // zero gives NULL.
    for (const SqlToken& token : result)
        if (token.isOperator(u"/"))
            return QStringLiteral("a division kept SQLite's operator: %1").arg(rewritten);
    qsizetype next = 0;
    for (const QString& comment : after.comments) {
        next = before.comments.indexOf(comment, next);
        if (next < 0)
            return QStringLiteral("the rewrite made a comment: %1").arg(rewritten);
        ++next;
    }
    // A name of the result is one of the statement's, one the rewrites write, or a stored
    // unit's dotted name joined by "__"; anything else is two words run together.
    static const QStringList written{
        QStringLiteral("ORA_CONCAT"), QStringLiteral("ORA_SYSDATE"), QStringLiteral("ORA_USER"),
        QStringLiteral("ORA_ADD"),    QStringLiteral("ORA_SUB"),     QStringLiteral("ORA_MUL"),
        QStringLiteral("ORA_DIV"),    QStringLiteral("ORA_NUM"),     QStringLiteral("NULL"),
        QStringLiteral("LIMIT"),      QStringLiteral("SELECT")};
    for (const QString& name : after.names) {
        if (before.names.contains(name) || written.contains(name))
            continue;
        const QStringList parts = name.split(QStringLiteral("__"));
        const bool unit =
            parts.size() > 1 && std::all_of(parts.begin(), parts.end(),
                                            [&](const QString& part) { return before.names.contains(part); });
        if (!unit)
            return QStringLiteral("the name %1 is new: %2").arg(name, rewritten);
    }
    return {};
}

// ---- parameters

QString checkParameters(const QByteArray& input) {
    const QString sql = decodeInput(input);
    const QStringList scanned = dataset::scanParameterNames(sql);
    std::vector<SqlToken> tokens;
    try {
        tokens = sqlite::tokenizeSql(sql);
    } catch (const dataset::DatabaseError&) {
        return {}; // unterminated text: the engine refuses the statement anyway
    }
    QStringList expected;
    for (const SqlToken& token : tokens) {
        if (token.kind != SqlTokenKind::Parameter || token.text.front() != u':')
            continue;
        const QString name = token.text.mid(1).toString().toUpper();
        if (!expected.contains(name))
            expected << name;
    }
    if (scanned != expected)
        return QStringLiteral("scanned [%1], the engine reads [%2]")
            .arg(scanned.join(QStringLiteral(", ")), expected.join(QStringLiteral(", ")));
    return {};
}

// ---- search

QString unquoted(QStringView token) {
    const QChar quote = token.front();
    return token.mid(1, token.size() - 2).toString().replace(QString(2, quote), QString(quote));
}

QString checkSearch(const QByteArray& input) {
    static const QStringList operators{
        QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
        QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
        QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
    if (input.isEmpty())
        return {};
    const auto selector = static_cast<unsigned char>(input[0]);
    const QString& operador = operators[selector % operators.size()];
    const auto mode = static_cast<search::LetterCase>((selector / operators.size()) % 3);
    const QString rest = decodeInput(input.mid(1));
    const qsizetype split = rest.indexOf(u'\n');
    const QString field = split < 0 ? rest : rest.left(split);
    const QString typed = split < 0 ? QString() : rest.mid(split + 1);

    const QString line = search::whereLine(field, operador, typed, mode);
    std::vector<SqlToken> tokens;
    try {
        tokens = sqlite::tokenizeSql(line);
    } catch (const dataset::DatabaseError& e) {
        return QStringLiteral("the condition does not tokenize: %1").arg(e.message());
    }
    std::vector<const SqlToken*> significant;
    for (const SqlToken& token : tokens) {
        if (token.kind == SqlTokenKind::Comment)
            return QStringLiteral("the condition holds a comment: %1").arg(line);
        if (token.isSignificant())
            significant.push_back(&token);
    }
    const auto is = [&](std::size_t i, SqlTokenKind kind, QStringView text = {}) {
        return i < significant.size() && significant[i]->kind == kind &&
               (text.isEmpty() || significant[i]->text.compare(text, Qt::CaseInsensitive) == 0);
    };
    std::size_t at = 0;
    bool shaped = is(at++, SqlTokenKind::Identifier, u"WHERE");
    if (mode != search::LetterCase::Identical) {
        shaped =
            shaped &&
            is(at++, SqlTokenKind::Identifier, mode == search::LetterCase::Upper ? u"Upper" : u"Lower") &&
            is(at++, SqlTokenKind::Operator, u"(");
    }
    const std::size_t name = at;
    shaped = shaped && is(at++, SqlTokenKind::QuotedIdentifier);
    if (mode != search::LetterCase::Identical)
        shaped = shaped && is(at++, SqlTokenKind::Operator, u")");
    const bool like = operador.size() > 2;
    shaped = shaped && is(at++, like ? SqlTokenKind::Identifier : SqlTokenKind::Operator,
                          like ? QStringView(u"LIKE") : QStringView(operador));
    const std::size_t literal = at;
    shaped = shaped && is(at++, SqlTokenKind::String) && at == significant.size();
    if (!shaped)
        return QStringLiteral("not one quoted name, operator and literal: %1").arg(line);

    if (unquoted(significant[name]->text) != field)
        return QStringLiteral("the quoted name is not the field: %1").arg(line);
    QString value = search::trimBlanks(mode == search::LetterCase::Upper   ? search::asciiUpper(typed)
                                       : mode == search::LetterCase::Lower ? search::asciiLower(typed)
                                                                           : typed);
    if (operador == u"Iniciado")
        value += u'%';
    else if (operador == u"Finalizado")
        value.prepend(u'%');
    else if (operador == u"Contendo")
        value = u'%' + value + u'%';
    if (unquoted(significant[literal]->text) != value)
        return QStringLiteral("the literal is not the typed text: %1").arg(line);
    return {};
}

} // namespace

const std::vector<Target>& targets() {
    static const std::vector<Target> all{
        {"settings", checkSettings},
        {"rewriter", checkRewriter},
        {"parameters", checkParameters},
        {"search", checkSearch},
    };
    return all;
}

} // namespace erp::fuzz
