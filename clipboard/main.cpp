// orvanta-clipboard: serves what Orvanta left on the X11 clipboard after Orvanta has ended.
//
//   orvanta-clipboard --image-png FILE | --text FILE
//
// Reads FILE (a PNG, or UTF-8 text) and removes it, puts the picture or the text on the
// clipboard, in the same types and order as Orvanta (clipboard_data.h), and ends as soon as
// another program takes the clipboard. Started by Orvanta at its end (see ui/clipboard_keeper.h);
// not meant to be run by hand. Other arguments give one line on standard error and exit status 2,
// and touch no file. FILE is removed whatever happens once it is known to be a hand-over; when
// the display cannot be reached, one line says so, with exit status 1 (no core dump).
#include "clipboard/clipboard_data.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Qt ends a program that cannot reach its display with a fatal message and abort(), a core dump.
// While the application object is made, its warnings are held back and the last one (which
// names the display) is said on one line instead of the fatal one, with exit status 1.
QtMessageHandler gQtMessages = nullptr;
QString gLastWarning;

void EndWithoutCoreDump(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg) {
        gLastWarning = message;
        return;
    }
    const QString why = gLastWarning.isEmpty() ? message.section(u'\n', 0, 0) : gLastWarning;
    std::fprintf(stderr, "orvanta-clipboard: %s\n", qUtf8Printable(why));
    std::_Exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    const QString kind = argc == 3 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (kind != orvanta::kKeepImageArgument && kind != orvanta::kKeepTextArgument) {
        std::fprintf(stderr, "orvanta-clipboard: expects --image-png FILE or --text FILE\n");
        return 2;
    }
    // Read and removed before anything can fail: Orvanta has ended, and nobody else would.
    QFile file(QFile::decodeName(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "orvanta-clipboard: cannot read %s: %s\n", argv[2],
            qUtf8Printable(file.errorString()));
        return 1;
    }
    const QByteArray bytes = file.readAll();
    file.remove();

    gQtMessages = qInstallMessageHandler(EndWithoutCoreDump);
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(gQtMessages);

    std::unique_ptr<QMimeData> data;
    if (kind == orvanta::kKeepImageArgument) {
        const QImage image = QImage::fromData(bytes, "PNG");
        if (image.isNull())
            return 1;
        data = orvanta::PictureMimeData(image);
    } else {
        data = orvanta::TextMimeData(QString::fromUtf8(bytes));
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
