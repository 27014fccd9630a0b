/*
 * Chooses a monospace family and a sans serif family from ordered lists of preferred names,
 * falling back to the system's fixed or general font, and builds pixel-sized fonts from them. Each
 * family is looked up only once, in a function-local static. The lookup first waits for the font
 * warm-up, so the font database is not read by two threads at once.
 */
#include "Fonts.h"

#include "FontWarmUp.h"

#include <QFontDatabase>
#include <QStringList>

namespace Fonts {

QString monospaceFamily() {
    static const QString family = [] {
        FontWarmUp::finish();
        const QStringList families = QFontDatabase::families();
        for (const char* wanted : {"Courier New", "Liberation Mono"}) {
            if (families.contains(QString::fromLatin1(wanted)))
                return QString::fromLatin1(wanted);
        }
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }();
    return family;
}

QFont mono(int pixelSize, bool bold) {
    QFont font(monospaceFamily());
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    // The style hint lets the font system fall back to a typewriter face if the family cannot be
    // matched.
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QFont ui(int pixelSize, bool bold) {
    static const QString family = [] {
        FontWarmUp::finish();
        const QStringList families = QFontDatabase::families();
        for (const char* wanted : {"Liberation Sans", "DejaVu Sans", "Arial"}) {
            if (families.contains(QString::fromLatin1(wanted)))
                return QString::fromLatin1(wanted);
        }
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace Fonts
