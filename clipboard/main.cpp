// orvanta-clipboard: serves what Orvanta left on the X11 clipboard after Orvanta has ended.
//
//   orvanta-clipboard --image-png FILE | --text FILE
//
// Reads FILE (a PNG, or UTF-8 text) and removes it, puts the picture or the text on the
// clipboard, in the same types and order as Orvanta (clipboard_data.h), and ends as soon as
// another program takes the clipboard. Started by Orvanta at its end (see ui/clipboard_keeper.h);
// not meant to be run by hand.
#include "clipboard/clipboard_data.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return 2;
    QFile file(args[2]);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    file.remove();

    std::unique_ptr<QMimeData> data;
    if (args[1] == orvanta::kKeepImageArgument) {
        const QImage image = QImage::fromData(bytes, "PNG");
        if (image.isNull())
            return 1;
        data = orvanta::PictureMimeData(image);
    } else if (args[1] == orvanta::kKeepTextArgument) {
        data = orvanta::TextMimeData(QString::fromUtf8(bytes));
    } else {
        return 2;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data.release());
    if (!clipboard->ownsClipboard())
        return 1;
    QObject::connect(clipboard, &QClipboard::changed, &app, [clipboard](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            QCoreApplication::quit();
    });
    return QGuiApplication::exec();
}
