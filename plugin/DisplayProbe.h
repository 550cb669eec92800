#pragma once

namespace erp::plugin {

// Whether Qt's GUI application can start in this process without aborting it: Qt ends the
// whole process when its window system cannot be reached, and the process is the host's.
// A platform that needs no window system (offscreen, minimal, ...) always can; X11 and
// Wayland are tried by connecting to them first.
bool windowSystemReachable();

} // namespace erp::plugin
