#include "dataset/Dataset.h"

#include "dataset/Errors.h"
#include "dataset/Value.h"

#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace erp::dataset {

Dataset::Dataset() = default;
Dataset::~Dataset() {
    // A form destroys its dataset members before the child objects that link its controls to
    // them: the links learn here that the dataset is gone.
    const auto observers = std::exchange(observers_, {});
    for (DatasetObserver* observer : observers)
        observer->datasetDestroyed();
}

void Dataset::open() {
    if (isActive())
        return;
    fields_.clear();
    store_.reset(0);
    changeLog_.clear();
    editBuffer_.clear();
    try {
        doOpen();
        store_.releaseSpare();
    } catch (...) {
        fields_.clear();
        store_.reset(0);
        throw;
    }
    state_ = DatasetState::Browse;
    rebuildVisible();
    cursor_ = 0;
    bof_ = true;
    eof_ = visible_.empty();
    notify(DataEvent::StateChanged);
    notify(DataEvent::DataChanged);
    if (afterOpen)
        afterOpen(*this);
    if (afterScroll)
        afterScroll(*this);
}

void Dataset::close() {
    if (!isActive())
        return;
    doClose();
    state_ = DatasetState::Inactive;
    store_.reset(0);
    visible_.clear();
    changeLog_.clear();
    editBuffer_.clear();
    cursor_ = 0;
    bof_ = eof_ = true;
    notify(DataEvent::StateChanged);
    notify(DataEvent::DataChanged);
}

Field* Dataset::findField(const QString& name) const {
    for (const auto& field : fields_) {
        if (field->name().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    }
    return nullptr;
}

Field& Dataset::fieldByName(const QString& name) const {
    if (Field* field = findField(name))
        return *field;
    throw DatabaseError(QStringLiteral("Campo '%1' não encontrado.").arg(name));
}

void Dataset::checkActive() const {
    if (!isActive())
        throw DatabaseError(QStringLiteral("Operação não permitida: o conjunto de dados está fechado."));
}

void Dataset::checkBrowse(const char* operation) const {
    checkActive();
    if (isEditing())
        throw DatabaseError(QStringLiteral("Operação '%1' não permitida durante a edição de um registro.")
                                .arg(QLatin1String(operation)));
}

void Dataset::moveTo(int recordIndex) {
    // Moving off an edited row posts it first, as a grid does when the user changes rows.
    if (isEditing())
        post();
    cursor_ = recordIndex;
    notify(DataEvent::Scrolled);
    if (afterScroll)
        afterScroll(*this);
}

void Dataset::setRecNo(int recNo) {
    checkActive();
    if (recNo < 1 || recNo > recordCount())
        return;
    bof_ = eof_ = false;
    if (recNo - 1 != cursor_)
        moveTo(recNo - 1);
}

void Dataset::first() {
    checkActive();
    bof_ = true;
    eof_ = visible_.empty();
    if (!visible_.empty())
        moveTo(0);
}

void Dataset::last() {
    checkActive();
    eof_ = true;
    bof_ = visible_.empty();
    if (!visible_.empty())
        moveTo(recordCount() - 1);
}

void Dataset::next() {
    checkActive();
    if (isEditing())
        post();
    bof_ = false;
    if (cursor_ + 1 >= recordCount()) {
        eof_ = true;
        return;
    }
    eof_ = false;
    moveTo(cursor_ + 1);
}

void Dataset::prior() {
    checkActive();
    if (isEditing())
        post();
    eof_ = false;
    if (cursor_ <= 0) {
        bof_ = true;
        return;
    }
    bof_ = false;
    moveTo(cursor_ - 1);
}

namespace {

bool locateMatches(const QVariant& stored, const QVariant& wanted, FieldType type, LocateOptions options) {
    if (isNull(wanted) || isNull(stored))
        return isNull(wanted) && isNull(stored);
    if (isNumericType(type)) {
        bool ok = false;
        const double number = wanted.metaType().id() == QMetaType::QString
                                  ? textToNumber(wanted.toString()).value_or(qQNaN())
                                  : wanted.toDouble(&ok);
        return stored.toDouble() == number;
    }
    const QString text = valueToText(stored);
    const QString target = wanted.metaType().id() == QMetaType::QString ? wanted.toString() : valueToText(wanted);
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return options.partialKey ? text.startsWith(target, cs) : text.compare(target, cs) == 0;
}

} // namespace

bool Dataset::locate(const QString& fieldName, const QVariant& value, LocateOptions options) {
    checkActive();
    const Field& field = fieldByName(fieldName);
    for (int record = 0; record < recordCount(); ++record) {
        if (locateMatches(valueAt(record, field.index()), value, field.type(), options)) {
            bof_ = eof_ = false;
            if (record != cursor_ || isEditing())
                moveTo(record);
            else if (afterScroll)
                afterScroll(*this);
            return true;
        }
    }
    return false;
}

QVariant Dataset::valueAt(int recordIndex, int fieldIndex) const {
    if (recordIndex < 0 || recordIndex >= recordCount() || fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    return store_.value(rowOf(recordIndex), fieldIndex, fields_[size_t(fieldIndex)]->type());
}

std::vector<QVariant> Dataset::rowValues(int row) const {
    std::vector<QVariant> values(fields_.size());
    for (size_t i = 0; i < fields_.size(); ++i)
        values[i] = store_.value(row, int(i), fields_[i]->type());
    return values;
}

QVariant Dataset::currentValue(int fieldIndex) const {
    if (isEditing())
        return editBuffer_.at(size_t(fieldIndex));
    if (!isActive() || visible_.empty())
        return {};
    return valueAt(cursor_, fieldIndex);
}

void Dataset::setCurrentValue(int fieldIndex, const QVariant& value) {
    if (!isEditing())
        throw DatabaseError(QStringLiteral("O conjunto de dados não está em modo de edição ou inserção (campo %1).")
                                .arg(fields_.at(size_t(fieldIndex))->name()));
    const Field& field = *fields_.at(size_t(fieldIndex));
    QVariant stored = value;
    if (!isNull(value) && isNumericType(field.type()) && value.metaType().id() == QMetaType::QString) {
        const auto number = textToNumber(value.toString());
        if (!number)
            throw DatabaseError(QStringLiteral("'%1' não é um valor numérico válido (campo %2).")
                                    .arg(value.toString(), field.name()));
        stored = *number;
    } else if (field.type() == FieldType::String && !isNull(value) && value.metaType().id() != QMetaType::QString) {
        stored = valueToText(value);
    } else if (field.type() == FieldType::DateTime && value.metaType().id() == QMetaType::QString) {
        stored = value.toString().isEmpty() ? QVariant() : QVariant(storageTextToDateTime(value.toString()));
    }
    // A text longer than its field is refused, never shortened: what is stored is what was given.
    if (field.type() == FieldType::String && field.size() > 0 && !isNull(stored)) {
        const qsizetype length = characterCount(stored.toString());
        if (length > field.size())
            throw DatabaseError(QStringLiteral("Valor muito grande para o campo %1 (real: %2, máximo: %3).")
                                    .arg(field.name())
                                    .arg(length)
                                    .arg(field.size()));
    }
    editBuffer_[size_t(fieldIndex)] = stored;
    notify(DataEvent::RecordChanged);
}

std::vector<QVariant> Dataset::currentRowValues() const {
    std::vector<QVariant> values(fields_.size());
    for (size_t i = 0; i < fields_.size(); ++i)
        values[i] = currentValue(int(i));
    return values;
}

void Dataset::replaceCurrentRow(const std::vector<QVariant>& values) {
    if (visible_.empty())
        return;
    const int row = rowOf(cursor_);
    for (size_t i = 0; i < fields_.size() && i < values.size(); ++i)
        store_.setValue(row, int(i), values[i]);
    notify(DataEvent::RecordChanged);
}

void Dataset::edit() {
    checkActive();
    if (isEditing())
        return;
    if (visible_.empty())
        throw DatabaseError(QStringLiteral("Não há registro para editar."));
    editBuffer_ = currentRowValues();
    setState(DatasetState::Edit);
}

void Dataset::append() {
    checkActive();
    if (isEditing())
        post();
    editBuffer_.assign(fields_.size(), QVariant());
    setState(DatasetState::Insert);
}

void Dataset::post() {
    checkActive();
    if (!isEditing())
        return;
    if (beforePost)
        beforePost(*this); // may throw SilentAbort: the row stays in edit mode
    if (checkRequired_) {
        for (const auto& field : fields_) {
            if (field->required() && isNull(editBuffer_[size_t(field->index())]))
                throw DatabaseError(QStringLiteral("O campo '%1' deve ter um valor.").arg(field->name()));
        }
    }
    int row = 0;
    if (state_ == DatasetState::Insert) {
        store_.appendRow(editBuffer_);
        row = store_.rowCount() - 1;
        if (cachedUpdates_) {
            changeLog_.emplace(row, std::vector<QVariant>());
        } else {
            try {
                applyChange({}, editBuffer_);
            } catch (...) {
                store_.eraseRow(row);
                throw;
            }
        }
    } else {
        row = rowOf(cursor_);
        std::vector<QVariant> original = rowValues(row);
        if (!cachedUpdates_)
            applyChange(original, editBuffer_);
        for (size_t i = 0; i < editBuffer_.size(); ++i) {
            if (!sameValue(original[i], editBuffer_[i]) || original[i].metaType() != editBuffer_[i].metaType())
                store_.setValue(row, int(i), editBuffer_[i]);
        }
        if (cachedUpdates_ && !changeLog_.count(row))
            changeLog_.emplace(row, std::move(original));
    }
    const bool inserted = state_ == DatasetState::Insert;
    editBuffer_.clear();
    state_ = DatasetState::Browse;
    if (inserted) {
        rebuildVisible();
        const auto it = std::find(visible_.begin(), visible_.end(), row);
        cursor_ = it == visible_.end() ? std::max(0, recordCount() - 1) : int(it - visible_.begin());
        eof_ = bof_ = false;
        notify(DataEvent::DataChanged);
    } else {
        notify(DataEvent::RecordChanged);
    }
    notify(DataEvent::StateChanged);
    if (afterPost)
        afterPost(*this);
}

void Dataset::cancel() {
    if (!isEditing())
        return;
    editBuffer_.clear();
    setState(DatasetState::Browse);
    notify(DataEvent::RecordChanged);
    if (afterCancel)
        afterCancel(*this);
}

void Dataset::enableControls() {
    if (controlsDisabled_ > 0 && --controlsDisabled_ == 0)
        notify(DataEvent::DataChanged);
}

void Dataset::setFilter(const QString& filter) {
    filterText_ = filter;
    filterField_.clear();
    filterValue_ = QVariant();
    const QString text = filter.trimmed();
    if (!text.isEmpty()) {
        static const QRegularExpression shape(QStringLiteral(R"(^([A-Za-z_][A-Za-z0-9_$#]*)\s*=\s*(.+)$)"));
        const auto match = shape.match(text);
        if (!match.hasMatch())
            throw DatabaseError(QStringLiteral("Filtro inválido: %1").arg(filter));
        filterField_ = match.captured(1);
        const QString value = match.captured(2).trimmed();
        if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\'')) {
            filterValue_ = value.mid(1, value.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        } else {
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (!ok)
                throw DatabaseError(QStringLiteral("Filtro inválido: %1").arg(filter));
            filterValue_ = number;
        }
    }
    if (filtered_ && isActive()) {
        rebuildVisible();
        first();
        notify(DataEvent::DataChanged);
    }
}

void Dataset::setFiltered(bool filtered) {
    if (filtered_ == filtered)
        return;
    filtered_ = filtered;
    if (isActive()) {
        if (isEditing())
            post();
        rebuildVisible();
        first();
        notify(DataEvent::DataChanged);
    }
}

bool Dataset::passesFilter(int row) const {
    if (!filtered_ || filterField_.isEmpty())
        return true;
    const Field* field = findField(filterField_);
    if (!field)
        throw DatabaseError(QStringLiteral("Campo '%1' do filtro não encontrado.").arg(filterField_));
    const QVariant value = store_.value(row, field->index(), field->type());
    if (filterValue_.metaType().id() == QMetaType::Double)
        return !isNull(value) && value.toDouble() == filterValue_.toDouble();
    return valueToText(value) == filterValue_.toString();
}

void Dataset::rebuildVisible() {
    visible_.clear();
    visible_.reserve(size_t(store_.rowCount()));
    for (int row = 0; row < store_.rowCount(); ++row) {
        if (passesFilter(row))
            visible_.push_back(row);
    }
    cursor_ = std::min(cursor_, std::max(0, recordCount() - 1));
}

void Dataset::applyChange(const std::vector<QVariant>&, const std::vector<QVariant>&) {}

void Dataset::applyUpdates() {
    checkActive();
    if (isEditing())
        post();
    for (auto it = changeLog_.begin(); it != changeLog_.end();) {
        applyChange(it->second, rowValues(it->first));
        it = autoCommitUpdates_ ? changeLog_.erase(it) : std::next(it);
    }
}

void Dataset::commitUpdates() { changeLog_.clear(); }

void Dataset::cancelUpdates() {
    if (isEditing())
        cancel();
    std::vector<int> insertedRows;
    for (const auto& [row, original] : changeLog_) {
        if (original.empty()) {
            insertedRows.push_back(row);
            continue;
        }
        for (size_t i = 0; i < original.size(); ++i)
            store_.setValue(row, int(i), original[i]);
    }
    std::sort(insertedRows.rbegin(), insertedRows.rend());
    for (int row : insertedRows)
        store_.eraseRow(row);
    changeLog_.clear();
    if (isActive()) {
        rebuildVisible();
        notify(DataEvent::DataChanged);
    }
}

void Dataset::defineFields(const std::vector<FieldDef>& defs) {
    fields_.clear();
    for (const auto& def : defs)
        fields_.push_back(std::make_unique<Field>(*this, int(fields_.size()), def));
    store_.reset(int(fields_.size()));
}

void Dataset::changeFieldType(int index, FieldType type) { fields_.at(size_t(index))->def_.type = type; }

void Dataset::setState(DatasetState state) {
    if (state_ == state)
        return;
    state_ = state;
    notify(DataEvent::StateChanged);
}

void Dataset::addObserver(DatasetObserver* observer) { observers_.push_back(observer); }

void Dataset::removeObserver(DatasetObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void Dataset::notify(DataEvent event) {
    if (controlsDisabled_ > 0)
        return;
    const auto observers = observers_; // an observer may detach itself while being told
    for (DatasetObserver* observer : observers)
        observer->datasetEvent(event);
}

} // namespace erp::dataset
