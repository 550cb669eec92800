#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace erp::ui {

// The forms were designed in Tahoma, MS Sans Serif and Arial, which Linux lacks; the fallback
// fonts are wider and cut captions. These give the designed names metric-compatible faces:
// Wine's Tahoma (from the Debian package fonts-wine, which setup installs; its bold is drawn by
// emboldening the regular face) and Liberation Sans for Arial. MS Sans Serif is drawn with Tahoma, as Windows
// itself draws its dialogs: Wine's "MS Sans Serif" is a bitmap face of three sizes without bold whose metrics
// ask for hundreds of pixels per character at the designed 11-pixel height. Liberation Sans,
// also metric-compatible with Arial, stands in for the others where Wine's fonts are missing.

// Registers the stand-in faces and substitutions with the running application, once per
// application object, so that plain QFont("MS Sans Serif") finds them too. Families the system
// already has as scalable faces (the real fonts, on Windows) are left alone.
void installDesignFonts();

// The designed font, with its stand-ins behind it. Sizes are set by the caller.
QFont designFont(const QString& family);

// Every family the forms were designed in.
QStringList designFamilies();

} // namespace erp::ui
