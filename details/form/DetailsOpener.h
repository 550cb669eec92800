#pragma once

namespace erp::dataset {
class DataSource;
class Query;
} // namespace erp::dataset

namespace erp::details {

// Shows a new details form modally for the current row of `occurrence` (whose data source is
// `occurrenceRow`) and releases it once the modal run is over, however it ended; an error
// leaves this call.
void openDetails(dataset::Query& occurrence, dataset::DataSource* occurrenceRow);

} // namespace erp::details
