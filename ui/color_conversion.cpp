/*
 * Flattens a picture into one list of TColor, row by row from the top: pixel (x, y) lands at y *
 * width + x.
 */
#include "ui/color_conversion.h"

#include <QImage>

namespace orvanta {

std::vector<TColor> ToTColorRaster(const QImage& picture)
{
    // The cast to QRgb below needs this 32-bit layout.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<TColor> raster;
    raster.reserve(static_cast<std::size_t>(rgb.width()) * rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            raster.push_back(ToTColor(QColor::fromRgb(line[x])));
    }
    return raster;
}

} // namespace orvanta
