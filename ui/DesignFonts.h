#pragma once

#include <QFont>
#include <QString>

namespace erp::ui {

// The forms were designed in Tahoma, MS Sans Serif and Arial, which Linux lacks; the fallback
// fonts are wider and cut captions. These give the designed names metric-compatible faces:
// Wine's Tahoma and MS Sans Serif (the Debian package fonts-wine, which setup installs), and
// Liberation Sans for Arial. Liberation Sans, also metric-compatible with Arial, stands in for
// the others where Wine's fonts are missing.

// Registers the stand-in faces with the running application, once per application object.
// Families the system already has (the real fonts, on Windows) are left alone.
void installDesignFonts();

// The designed font, with its stand-ins behind it. Sizes are set by the caller.
QFont designFont(const QString& family);

} // namespace erp::ui
