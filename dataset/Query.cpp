#include "dataset/Query.h"

#include "dataset/Connection.h"
#include "dataset/Errors.h"
#include "dataset/SqlParameters.h"
#include "dataset/Value.h"

namespace erp::dataset {

Query::Query(Connection& connection) : connection_(connection) {}

Query::~Query() = default;

void Query::setSqlLines(const QStringList& lines) {
    if (isActive())
        close();
    lines_ = lines;
    paramsStale_ = true;
}

void Query::setSql(const QString& text) {
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setSqlLines(normalized.split(QLatin1Char('\n')));
}

void Query::syncParams() const {
    if (!paramsStale_)
        return;
    std::vector<Param> fresh;
    for (const QString& name : scanParameterNames(lines_.join(QLatin1Char('\n')))) {
        Param param{name, FieldType::Unknown, QVariant(), false};
        for (const Param& old : params_) {
            if (old.name == name)
                param = old;
        }
        fresh.push_back(param);
    }
    params_ = std::move(fresh);
    paramsStale_ = false;
}

std::vector<Param>& Query::params() {
    syncParams();
    return params_;
}

Param* Query::findParam(const QString& name) {
    syncParams();
    const QString wanted = name.toUpper();
    for (Param& param : params_) {
        if (param.name == wanted)
            return &param;
    }
    return nullptr;
}

Param& Query::paramByName(const QString& name) {
    if (Param* param = findParam(name))
        return *param;
    throw DatabaseError(QStringLiteral("Parâmetro '%1' não encontrado no comando SQL.").arg(name));
}

Statement& Query::prepared(const QString& sql, std::unique_ptr<Statement>& cache, QString& cachedSql,
                           quint64& cachedGeneration) {
    Engine& engine = connection_.engine();
    if (!cache || cachedSql != sql || cachedGeneration != connection_.generation()) {
        cache.reset();
        cache = engine.prepare(sql);
        cachedSql = sql;
        cachedGeneration = connection_.generation();
    }
    return *cache;
}

void Query::bindParams(Statement& statement, const std::vector<Param>& extra) {
    syncParams();
    for (const QString& name : statement.parameterNames()) {
        const Param* param = nullptr;
        for (const Param& candidate : extra) {
            if (candidate.name == name)
                param = &candidate;
        }
        for (const Param& candidate : params_) {
            if (!param && candidate.name == name)
                param = &candidate;
        }
        if (!param || !param->assigned)
            throw DatabaseError(QStringLiteral("O parâmetro '%1' não recebeu valor.").arg(name));
        statement.bind(name, param->value, param->type);
    }
}

void Query::doOpen() {
    Statement& statement = prepared(sqlText(), statement_, statementSql_, statementGeneration_);
    bindParams(statement);
    statement.execute();

    const int columns = statement.columnCount();
    std::vector<FieldDef> defs;
    std::vector<int> undecided;
    defs.reserve(size_t(columns));
    for (int column = 0; column < columns; ++column) {
        const FieldType type = statement.declaredType(column);
        defs.push_back(FieldDef{statement.columnName(column), type, 0, false});
        if (type == FieldType::Unknown)
            undecided.push_back(column);
    }
    defineFields(defs);

    RowStore& store = rowStore();
    while (statement.next()) {
        // Expressions declare no type: the first value that is not null decides it. Rows are
        // stored raw, so rows read before the decision need no conversion.
        for (auto it = undecided.begin(); it != undecided.end();) {
            const FieldType type = statement.valueType(*it);
            if (type == FieldType::Unknown) {
                ++it;
                continue;
            }
            changeFieldType(*it, type);
            it = undecided.erase(it);
        }
        store.beginRow();
        statement.readRow(store);
    }
    for (int column : undecided)
        changeFieldType(column, FieldType::String);
}

void Query::doClose() {}

qint64 Query::execSQL() {
    if (isActive())
        close();
    Statement& statement = prepared(sqlText(), statement_, statementSql_, statementGeneration_);
    bindParams(statement);
    connection_.noteWrite(sqlText());
    statement.execute();
    while (statement.next()) {
    }
    return statement.rowsAffected();
}

void Query::setKeyFields(const QStringList& names) {
    for (int i = 0; i < fieldCount(); ++i) {
        Field& f = field(i);
        const bool key = names.contains(f.name(), Qt::CaseInsensitive);
        f.writeRoles().inKey = key;
        if (key)
            f.writeRoles().inWhere = true;
    }
}

std::vector<Field*> Query::keyFields() const {
    std::vector<Field*> keys;
    for (int i = 0; i < fieldCount(); ++i) {
        if (field(i).writeRoles().inKey)
            keys.push_back(&field(i));
    }
    return keys;
}

void Query::applyChange(const std::vector<QVariant>& original, const std::vector<QVariant>& current) {
    if (updateTable_.isEmpty())
        throw DatabaseError(QStringLiteral("A consulta não tem tabela de atualização definida."));
    if (original.empty())
        throw DatabaseError(QStringLiteral("Inclusão de registros não é suportada em %1.").arg(updateTable_));
    const auto keys = keyFields();
    if (keys.empty())
        throw DatabaseError(QStringLiteral("Nenhum campo chave definido para gravar em %1.").arg(updateTable_));

    QStringList assignments;
    std::vector<Param> values;
    for (int i = 0; i < fieldCount(); ++i) {
        const Field& f = field(i);
        if (!f.writeRoles().inUpdate || sameValue(original[size_t(i)], current[size_t(i)]))
            continue;
        const QString name = QStringLiteral("ERP_NEW_%1").arg(i);
        assignments.append(QStringLiteral("%1 = :%2").arg(f.name(), name));
        values.push_back(Param{name, f.type(), current[size_t(i)], true});
    }
    if (assignments.isEmpty())
        return;
    QStringList conditions;
    for (const Field* key : keys) {
        const QString name = QStringLiteral("ERP_KEY_%1").arg(key->index());
        conditions.append(QStringLiteral("%1 = :%2").arg(key->name(), name));
        values.push_back(Param{name, key->type(), original[size_t(key->index())], true});
    }
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(updateTable_, assignments.join(QStringLiteral(", ")),
                                 conditions.join(QStringLiteral(" AND ")));
    auto statement = connection_.engine().prepare(sql);
    for (const Param& value : values)
        statement->bind(value.name, value.value, value.type);
    connection_.noteWrite(sql);
    statement->execute();
    while (statement->next()) {
    }
    const qint64 changed = statement->rowsAffected();
    if (changed != 1)
        throw DatabaseError(QStringLiteral("A gravação em %1 alterou %2 registros em vez de 1; "
                                           "o registro pode ter sido excluído ou alterado por outro usuário.")
                                .arg(updateTable_)
                                .arg(changed));
}

void Query::refreshRecord() {
    if (!isActive() || isEmpty())
        return;
    if (isEditing())
        throw DatabaseError(QStringLiteral("Não é possível reler um registro em edição."));
    const auto keys = keyFields();
    if (keys.empty())
        throw DatabaseError(QStringLiteral("Nenhum campo chave definido para reler o registro."));

    std::unique_ptr<Statement> statement;
    std::vector<Param> keyValues;
    if (!fetchRowLines_.isEmpty()) {
        statement = connection_.engine().prepare(fetchRowLines_.join(QLatin1Char('\n')));
        for (const Field* key : keys)
            keyValues.push_back(Param{key->name().toUpper(), key->type(), key->value(), true});
    } else {
        if (updateTable_.isEmpty())
            throw DatabaseError(QStringLiteral("A consulta não tem tabela de atualização para reler o registro."));
        QStringList conditions;
        for (const Field* key : keys) {
            const QString name = QStringLiteral("ERP_KEY_%1").arg(key->index());
            conditions.append(QStringLiteral("%1 = :%2").arg(key->name(), name));
            keyValues.push_back(Param{name, key->type(), key->value(), true});
        }
        statement = connection_.engine().prepare(QStringLiteral("SELECT * FROM %1 WHERE %2")
                                                     .arg(updateTable_, conditions.join(QStringLiteral(" AND "))));
    }
    bindParams(*statement, keyValues);
    statement->execute();
    if (!statement->next())
        throw DatabaseError(QStringLiteral("O registro não foi encontrado: ele pode ter sido excluído por outro usuário."));
    std::vector<QVariant> values = currentRowValues();
    for (int column = 0; column < statement->columnCount(); ++column) {
        if (const Field* f = findField(statement->columnName(column)))
            values[size_t(f->index())] = statement->value(column, f->type());
    }
    while (statement->next()) {
    }
    replaceCurrentRow(values);
}

} // namespace erp::dataset
