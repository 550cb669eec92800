#include "ui/DesignFonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPointer>

namespace erp::ui {

namespace {

// Where Debian's fonts-wine keeps its faces (outside fontconfig's folders, hence the
// registration by hand).
const char* const kWineFontFolders[] = {"/usr/share/wine/fonts"};

struct StandIn {
    const char* family;
    const char* files[2];
};

const StandIn kStandIns[] = {
    {"Tahoma", {"tahoma.ttf", "tahomabd.ttf"}},
    {"MS Sans Serif", {"ms_sans_serif.ttf", nullptr}},
};

} // namespace

void installDesignFonts() {
    static QPointer<QCoreApplication> installedFor;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
        installedFor == QCoreApplication::instance())
        return;
    installedFor = QCoreApplication::instance();
    const QStringList known = QFontDatabase::families();
    for (const StandIn& standIn : kStandIns) {
        if (known.contains(QLatin1String(standIn.family), Qt::CaseInsensitive))
            continue;
        for (const char* folder : kWineFontFolders) {
            for (const char* file : standIn.files) {
                if (!file)
                    continue;
                const QString path = QDir(QLatin1String(folder)).filePath(QLatin1String(file));
                if (QFile::exists(path))
                    QFontDatabase::addApplicationFont(path);
            }
        }
    }
}

QFont designFont(const QString& family) {
    QFont font(family);
    QStringList families{family};
    if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 ||
        family.compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) == 0 ||
        family.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0)
        families << QStringLiteral("Liberation Sans");
    font.setFamilies(families);
    return font;
}

} // namespace erp::ui
