/*
 * Offers a picture or a text as mime data. For pictures, formats() and retrieveData() share the
 * list from PictureTypes(): a type on it is encoded by QImageWriter on request, any other is left
 * to QMimeData.
 */
#include "clipboard/clipboard_data.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace orvanta {

namespace {

const QString kPng = QStringLiteral("image/png");

// The picture, its image types listed before what QMimeData holds (application/x-qt-image from
// setImageData, then anything added later).
class PictureData final : public QMimeData
{
public:
    explicit PictureData(const QImage& picture) { setImageData(picture); }

    QStringList formats() const override { return PictureTypes() + QMimeData::formats(); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        if (!PictureTypes().contains(mimeType))
            return QMimeData::retrieveData(mimeType, type);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The part after the slash is the writer's format name: image/png gives png.
        QImageWriter writer(&buffer, mimeType.sliced(mimeType.indexOf(u'/') + 1).toLatin1());
        // A failed write returns an invalid QVariant, not the bytes written so far.
        if (!writer.write(qvariant_cast<QImage>(imageData())))
            return {};
        return bytes;
    }
};

} // namespace

const QStringList& PictureTypes()
{
    static const QStringList types = [] {
        QStringList list { kPng };
        for (const QByteArray& format : QImageWriter::supportedImageFormats()) {
            const QString type = QStringLiteral("image/") + QString::fromLatin1(format.toLower());
            // Skips the writer's own png, already first in the list, and names that differ only in
            // case.
            if (!list.contains(type))
                list.append(type);
        }
        return list;
    }();
    return types;
}

std::unique_ptr<QMimeData> PictureMimeData(const QImage& picture)
{
    return std::make_unique<PictureData>(picture);
}

std::unique_ptr<QMimeData> TextMimeData(const QString& text)
{
    auto data = std::make_unique<QMimeData>();
    // Must precede setText, which adds text/plain: QMimeData lists types in the order they were
    // added.
    data->setData(QStringLiteral("text/plain;charset=utf-8"), text.toUtf8());
    data->setText(text);
    return data;
}

} // namespace orvanta
