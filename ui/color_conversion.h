// TColor (0x00BBGGRR) and Qt's colors (0xAARRGGBB). The top byte of a TColor is not shown.
#pragma once

#include "engine/engine.h"

#include <QColor>

#include <vector>

class QImage;

namespace orvanta {

constexpr QRgb ToQRgb(TColor c)
{
    return 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}
inline QColor ToQColor(TColor c)
{
    return QColor::fromRgb(ToQRgb(c));
}
inline TColor ToTColor(const QColor& c)
{
    const QRgb rgb = c.rgb();
    return static_cast<TColor>(qRed(rgb)) | static_cast<TColor>(qGreen(rgb)) << 8
        | static_cast<TColor>(qBlue(rgb)) << 16;
}
// A picture's pixels as TColor (top byte 0), pixels[y * width + x], top row first.
std::vector<TColor> ToTColorRaster(const QImage& picture);

} // namespace orvanta
