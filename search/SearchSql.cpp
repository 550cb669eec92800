#include "search/SearchSql.h"

namespace erp::search {

namespace {

// A marker is a line of its own. Matching whole lines (not lines that merely contain the
// marker) keeps a typed text that happens to hold a marker from being taken for one.
qsizetype lastMarker(const QStringList& lines, const QString& marker) {
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines.at(i) == marker)
            return i;
    }
    return -1;
}

qsizetype orderMarker(QStringList& lines) {
    qsizetype at = lastMarker(lines, kOrderByMarker);
    if (at < 0) {
        lines.append(kOrderByMarker);
        at = lines.size() - 1;
    }
    return at;
}

} // namespace

QString asciiUpper(QString text) {
    for (QChar& c : text) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return text;
}

QString asciiLower(QString text) {
    for (QChar& c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return text;
}

QString Predicado(const QString& operador, const QString& valor) {
    const QString value = trimBlanks(valor);
    if (operador == u"Iniciado")
        return QStringLiteral("LIKE ") + sqlTextLiteral(value + u'%') + u' ';
    if (operador == u"Finalizado")
        return QStringLiteral("LIKE ") + sqlTextLiteral(u'%' + value) + u' ';
    if (operador == u"Contendo")
        return QStringLiteral("LIKE ") + sqlTextLiteral(u'%' + value + u'%') + u' ';
    return operador + u' ' + sqlTextLiteral(value) + u' ';
}

QString whereLine(const QString& field, const QString& operador, const QString& typed, LetterCase mode) {
    // The column is folded by the database's own Upper / Lower, which fold accented letters
    // too, while the typed text changes only in its plain letters: an accented letter matches
    // when typed in the mode's case ("AÇÃO" finds "ação" in upper case, "ação" does not). The
    // database's functions keep the rows found the same on every engine, and make the outcome
    // depend only on what was typed, never on how a row happens to be stored.
    const QString column = quotedFieldName(field);
    QString expression;
    QString value;
    switch (mode) {
    case LetterCase::Upper:
        expression = QStringLiteral("Upper(%1)").arg(column);
        value = asciiUpper(typed);
        break;
    case LetterCase::Lower:
        expression = QStringLiteral("Lower(%1)").arg(column);
        value = asciiLower(typed);
        break;
    case LetterCase::Identical:
        expression = column;
        value = typed;
        break;
    }
    return QStringLiteral("WHERE ") + expression + u' ' + Predicado(operador, value);
}

QStringList openLines(const QString& sql, const QString& orderField) {
    QStringList lines{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")"), kWhereMarker,
                      kOrderByMarker};
    const QString order = trimBlanks(orderField);
    if (!order.isEmpty())
        lines.append(QStringLiteral("ORDER BY ") + quotedFieldName(order));
    return lines;
}

void replaceWhereLine(QStringList& lines, const QString& where) {
    qsizetype order = orderMarker(lines);
    qsizetype at = lastMarker(lines, kWhereMarker);
    if (at < 0 || at > order) {
        lines.insert(order, kWhereMarker);
        at = order++;
    }
    // Whatever stands between the markers is the previous condition: conditions never pile up.
    lines.remove(at + 1, order - at - 1);
    lines.insert(at + 1, where);
}

void replaceOrderBy(QStringList& lines, const QString& field) {
    const qsizetype order = orderMarker(lines);
    lines.remove(order + 1, lines.size() - order - 1);
    lines.append(QStringLiteral("ORDER BY ") + quotedFieldName(field));
}

} // namespace erp::search
