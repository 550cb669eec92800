#pragma once

namespace erp::console {
class TF_RConsoleDivergenciasCompras;
}

namespace erp::details {

// Shows a new details form modally for the console's current row and releases it once the
// modal run is over, however it ended. True after a normal end; an error leaves this call.
bool openDetails(console::TF_RConsoleDivergenciasCompras& console);

// Makes the console's "&Detalhes" open the details form (the console knows nothing of it).
void installDetailsOpener();

} // namespace erp::details
