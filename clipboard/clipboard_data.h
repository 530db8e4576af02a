// What Orvanta puts on the clipboard (and in a drag), with its types in the order a receiver
// should prefer them.
//
// A receiver asks for one of the offered types. Some desktop clipboards keep only the first type
// offered once the program that copied is gone or has lost the clipboard (weston's keeps the
// first one from the moment of the copy), so the first type must be one that every program
// reads: image/png for the picture, text/plain;charset=utf-8 for a text. Qt's own
// application/x-qt-image, which only Qt programs read, comes after every standard image type.
// The same order serves X11 (TARGETS) and Wayland (wl_data_source.offer), and orvanta-clipboard
// serves the same types after the end.
#pragma once

#include <QMimeData>
#include <QStringList>

#include <memory>

class QImage;

namespace orvanta {

// The picture: image/png, then every other image type Qt can write (image/bmp, image/jpeg, ...),
// then application/x-qt-image; data added afterwards (a drag's file address) comes last. Each
// image type is encoded from the picture when asked for.
std::unique_ptr<QMimeData> PictureMimeData(const QImage& picture);

// The image types of PictureMimeData in their order, without Qt's own type.
const QStringList& PictureTypes();

// A text: text/plain;charset=utf-8, then text/plain, both UTF-8.
std::unique_ptr<QMimeData> TextMimeData(const QString& text);

// orvanta-clipboard's arguments: how it is told what it serves.
inline const QString kKeepImageArgument = QStringLiteral("--image-png");
inline const QString kKeepTextArgument = QStringLiteral("--text");

} // namespace orvanta
