#pragma once

#include <QString>
#include <exception>
#include <map>

namespace erp::dataset {
class Connection;
class Dataset;
} // namespace erp::dataset

namespace erp::details {

// The situations of an occurrence, of its invoice and of each of its items (by key) as one side
// knows them: the form as it loaded them, or the database now.
struct OccurrenceSnapshot {
    QString situacao;
    QString situacaoNota;
    std::map<double, QString> itens;

    // Whether `now` still is the occurrence this snapshot was taken of: the same situations,
    // and no item that was not there. An item gone since is no change here: the resolve skips
    // items it no longer finds.
    bool stillMatches(const OccurrenceSnapshot& now) const;
};

// The situations of every item of `items` (a dataset of stored occurrence items).
std::map<double, QString> itemSituations(const dataset::Dataset& items);

// The stored situations of the occurrence and of its invoice; empty texts when the occurrence is
// gone.
OccurrenceSnapshot storedOccurrence(dataset::Connection& connection, double idOcorrencia);

// Someone else resolved or undid the occurrence since the form loaded it: the run stops before
// any action, and the form reads it again.
class StaleOccurrence : public std::exception {
public:
    const char* what() const noexcept override { return "occurrence changed by another user"; }
};

} // namespace erp::details
