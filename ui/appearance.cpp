#include "ui/appearance.h"

#include "common/version.h"
#include "ui/controls.h"

#include <QFont>
#include <QIcon>
#include <QLocale>
#include <QSize>
#include <QString>
#include <QStringList>

namespace orvanta {

QFont UiFont(int pixelSize)
{
    QFont font;
    // IPA P Gothic is the proportional gothic of fonts-ipafont-gothic; fontconfig falls back to
    // any other Japanese face when it is missing.
    QStringList families { QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
        QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic") };
    // Other languages are drawn in a Latin face: a Japanese face draws punctuation in the Japanese
    // manner (its "…" is three dots centred in a square), and Japanese characters still come from
    // the faces above.
    if (QLocale().language() != QLocale::Japanese)
        families.prepend(QStringLiteral("DejaVu Sans"));
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(Scaled(pixelSize));
    // The layouts' caption boxes are the extents of the design's face, MS P Gothic, whose
    // 12-pixel glyphs are narrower than IPA P Gothic's outlines (its colon advances 3.8 pixels
    // at 12, "さ" 9.8): at full width "高さ:" needs 26 pixels of its 23 and loses its colon, at
    // any scale. FreeType draws the outlines at 90% of their width, which gives the design's
    // extents ("高さ:" 23, "方向:" 25 of 26) and keeps every caption inside its box.
    font.setStretch(90);
    return font;
}

QIcon OrvantaIcon()
{
    // The built-in copy: the PNGs drawn from desktop/org.orvanta.orvanta.svg at build time.
    QIcon builtIn;
    for (const int size : { 16, 24, 32, 48, 64, 128, 256 })
        builtIn.addFile(QStringLiteral(":/icons/%1/%2.png").arg(size).arg(QLatin1String(kAppId)),
            QSize(size, size));
    return QIcon::fromTheme(QString::fromLatin1(kAppId), builtIn);
}

} // namespace orvanta
