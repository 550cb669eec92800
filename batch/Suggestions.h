#pragma once

#include <QDateTime>
#include <QString>
#include <map>
#include <tuple>
#include <vector>

namespace erp::dataset {
class Connection;
}

namespace erp::batch {

// The kind of a divergence as the suggestions tell them apart: the item's kind ("NO", "NF")
// and the divergence's category (O order, F physical reception, V fiscal values, P payment).
struct DivergenceKind {
    QString kind;
    QString category;
    bool operator<(const DivergenceKind& other) const {
        return std::tie(kind, category) < std::tie(other.kind, other.category);
    }
};

// How often one supplier's items of one kind of divergence took one type.
struct PastChoice {
    double supplier = 0;
    DivergenceKind divergence;
    double type = 0;
    int times = 0;
    QDateTime latest; // when the last occurrence that chose it was closed
};

// The type the team chose most often for a kind of divergence: `times` of `outOf` choices, among
// the supplier's own when `ownSupplier`, else among every supplier's. No type when there is no
// history at all.
struct Suggestion {
    double type = 0;
    int times = 0;
    int outOf = 0;
    bool ownSupplier = false;

    bool exists() const { return type > 0; }
    QString share() const; // "7 de 9"; empty without a suggestion
};

// The suggestions of one run, from the history read once.
class SuggestionBook {
public:
    explicit SuggestionBook(const std::vector<PastChoice>& history);

    // The supplier's own history wins; without it, every supplier's. Among types chosen as often,
    // the one chosen last wins, then the lowest code.
    Suggestion suggest(double supplier, const DivergenceKind& divergence) const;

private:
    struct Tally {
        int times = 0;
        QDateTime latest;
    };
    using Tallies = std::map<double, Tally>; // by type
    static Suggestion best(const Tallies& tallies, bool ownSupplier);

    std::map<std::tuple<double, DivergenceKind>, Tallies> bySupplier_;
    std::map<DivergenceKind, Tallies> byKind_;
};

// The history of every resolved occurrence, in one statement.
std::vector<PastChoice> readHistory(dataset::Connection& connection);

} // namespace erp::batch
