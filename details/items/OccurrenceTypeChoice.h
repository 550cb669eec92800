#pragma once

namespace erp::dataset {
class Connection;
class Dataset;
} // namespace erp::dataset

namespace erp::details {

// The one way an occurrence item takes a type, whether the user searched for it or typed its
// code: the current row of `items` (put in edit mode) gets the code, the type's description,
// whether it needs a justification and an approver, and its operation, all read in one
// statement. Only an active type of the row's own divergence kind qualifies: false when no such
// type has the code, and the row is then left as it was.
bool chooseOccurrenceType(dataset::Connection& connection, dataset::Dataset& items, double code);

// Takes the type away from the current row of `items` (put in edit mode), with everything the
// type brought: a row without a type asks for no justification or approval and names no action.
void clearOccurrenceType(dataset::Dataset& items);

} // namespace erp::details
