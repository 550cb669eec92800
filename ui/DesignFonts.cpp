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
    const char* files[2];       // faces to register when the system lacks the family
    const char* substitutes[3]; // tried in order when the family is not there
};

const StandIn kStandIns[] = {
    // Only the regular face: Wine's tahomabd.ttf draws as thin as the regular one at the forms'
    // sizes, while the regular face emboldened reads bold.
    {"Tahoma", {"tahoma.ttf", nullptr}, {"Liberation Sans", nullptr}},
    {"MS Sans Serif", {nullptr, nullptr}, {"Tahoma", "Liberation Sans", nullptr}},
    {"Arial", {nullptr, nullptr}, {"Liberation Sans", nullptr}},
};

QStringList substitutesOf(const StandIn& standIn) {
    QStringList families;
    for (const char* substitute : standIn.substitutes) {
        if (substitute)
            families << QLatin1String(substitute);
    }
    return families;
}

// A family the system has in a face that scales (a bitmap face has a few sizes, no bold, and
// metrics no layout can trust at other sizes).
bool hasScalableFace(const QString& family) {
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive) &&
           QFontDatabase::isSmoothlyScalable(family);
}

} // namespace

void installDesignFonts() {
    static QPointer<QCoreApplication> installedFor;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
        installedFor == QCoreApplication::instance())
        return;
    installedFor = QCoreApplication::instance();
    for (const StandIn& standIn : kStandIns) {
        const QString family = QLatin1String(standIn.family);
        if (hasScalableFace(family))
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
        if (!hasScalableFace(family))
            QFont::insertSubstitutions(family, substitutesOf(standIn));
    }
}

QFont designFont(const QString& family) {
    QFont font(family);
    QStringList families{family};
    for (const StandIn& standIn : kStandIns) {
        if (family.compare(QLatin1String(standIn.family), Qt::CaseInsensitive) == 0)
            families << substitutesOf(standIn);
    }
    font.setFamilies(families);
    return font;
}

QStringList designFamilies() {
    QStringList families;
    for (const StandIn& standIn : kStandIns)
        families << QLatin1String(standIn.family);
    return families;
}

} // namespace erp::ui
