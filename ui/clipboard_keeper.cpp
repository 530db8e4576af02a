/*
 * Decides, once the event loop has ended, whether the clipboard's contents need help to outlive
 * the program, and gives it on X11. KeepClipboardAfterExit() picks the path by Qt's platform name:
 * on Wayland it only works out whether the copy will be lost, from the desktop's name and the
 * running processes. On X11 it passes a series of early exits, turns the contents into bytes,
 * writes them to a temporary file and starts a detached helper on that file. It then keeps
 * handling events until the helper has taken the selection or the time is up.
 */
#include "ui/clipboard_keeper.h"

#include "clipboard/clipboard_data.h"
#include "ui/temporary_files.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryFile>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace orvanta {

namespace {

constexpr const char* kHelperName = "orvanta-clipboard";

// Whether some program owns the CLIPBOARD_MANAGER selection (a clipboard manager runs).
bool ClipboardManagerRuns()
{
    // Null unless Qt runs on its X11 platform; the answer is then false, as for a connection that
    // is missing.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const char name[] = "CLIPBOARD_MANAGER";
    // The 1 asks for the atom only if it already exists. A name that no client has ever used gives
    // XCB_ATOM_NONE, which already proves that no manager runs. xcb allocates replies with malloc,
    // so each is released with free.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection,
            xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

// The helper beside the program (a build folder), else where it is installed relative to the
// program (bin/../libexec/orvanta).
std::optional<QString> HelperProgram()
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    // The order matters: a helper beside the program wins over an installed one.
    for (const QString& folder : { programFolder.path(),
             programFolder.filePath(QStringLiteral(ORVANTA_HELPER_FROM_PROGRAM)) }) {
        const QFileInfo helper(QDir(folder).filePath(QString::fromLatin1(kHelperName)));
        if (helper.isFile() && helper.isExecutable())
            return helper.absoluteFilePath();
    }
    return std::nullopt;
}

// What the helper gets: kind goes on its command line and tells it how to read bytes, which travel
// in the file.
struct Payload
{
    QString kind; // kKeepImageArgument or kKeepTextArgument
    QByteArray bytes;
};

std::optional<Payload> ClipboardPayload(const QMimeData* data)
{
    if (!data)
        return std::nullopt;
    // Contents that offer both an image and text are kept as the image alone.
    if (data->hasImage()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Saving a null image fails, so image data that does not convert to a QImage ends here
        // with nothing to hand over.
        if (!qvariant_cast<QImage>(data->imageData()).save(&buffer, "PNG"))
            return std::nullopt;
        return Payload { kKeepImageArgument, png };
    }
    if (data->hasText())
        return Payload { kKeepTextArgument, data->text().toUtf8() };
    return std::nullopt;
}

// The names of the running processes (as /proc/PID/comm gives them, at most 15 bytes).
QStringList RunningPrograms()
{
    QStringList names;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isProcess = false;
        // Only the folders with a number for a name are processes: "1234" passes, "self" and "sys"
        // do not.
        entry.toInt(&isProcess);
        if (!isProcess)
            continue;
        QFile comm(proc.filePath(entry + QStringLiteral("/comm")));
        // A process may end between the listing and this open; it is then left out. The name ends
        // in a line break, which trimmed() takes off.
        if (comm.open(QIODevice::ReadOnly))
            names.append(QString::fromLocal8Bit(comm.readAll()).trimmed());
    }
    return names;
}

// On Wayland: why the copy Orvanta still owns will be gone after it ends, where that is known.
std::optional<QString> WaylandCopyLost()
{
    if (!QGuiApplication::clipboard()->ownsClipboard())
        return std::nullopt;
    if (!WaylandLosesCopies(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), RunningPrograms()))
        return std::nullopt;
    return QCoreApplication::translate("ClipboardKeeper",
        "This desktop keeps no copy of a program that has ended, and no clipboard manager runs.");
}

} // namespace

bool WaylandLosesCopies(const QString& currentDesktop, const QStringList& runningPrograms)
{
    // Desktops on wlroots, whose compositors keep no copy of their own.
    static const QStringList kWlroots = { QStringLiteral("sway"), QStringLiteral("Hyprland"),
        QStringLiteral("river"), QStringLiteral("Wayfire"), QStringLiteral("labwc"),
        QStringLiteral("wlroots") };
    // Clipboard managers that offer a copy again once its program has gone (names as
    // /proc/PID/comm gives them: 15 bytes at most).
    static const QStringList kKeepers = { QStringLiteral("wl-clip-persist"),
        QStringLiteral("clipman"), QStringLiteral("copyq"), QStringLiteral("klipper"),
        QStringLiteral("gpaste-daemon"), QStringLiteral("clipcat"), QStringLiteral("clipcatd"),
        QStringLiteral("parcellite"), QStringLiteral("diodon") };
    bool wlroots = false;
    // One matching entry is enough: "sway:wlroots" is split in two and matches, while
    // "ubuntu:GNOME" matches nothing and gives false whatever programs run.
    for (const QString& desktop : currentDesktop.split(u':', Qt::SkipEmptyParts))
        wlroots = wlroots || kWlroots.contains(desktop, Qt::CaseInsensitive);
    if (!wlroots)
        return false;
    for (const QString& program : runningPrograms) {
        // Whole names are compared, so a keeper with a name longer than 15 bytes would have to be
        // listed in its cut form; "wl-clip-persist" just fits.
        if (kKeepers.contains(program, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

std::optional<QString> KeepClipboardAfterExit()
{
    // A prefix test, because Qt has more than one Wayland platform name, such as "wayland-egl".
    if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland")))
        return WaylandCopyLost();
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return std::nullopt;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->ownsClipboard() || ClipboardManagerRuns())
        return std::nullopt;
    const std::optional<Payload> payload = ClipboardPayload(clipboard->mimeData());
    if (!payload)
        return std::nullopt;
    const std::optional<QString> helper = HelperProgram();
    if (!helper) {
        return QCoreApplication::translate("ClipboardKeeper", "The helper program %1 is missing.")
            .arg(QString::fromLatin1(kHelperName));
    }

    // The data travels in a file only we can read; the helper removes it once read.
    QTemporaryFile file(TemporaryPattern(HandOverFolder(), kHandOverKind));
    // Writes are buffered, so a full disk may show only at flush(); the helper must not start on a
    // partial file.
    if (!file.open() || file.write(payload->bytes) != payload->bytes.size() || !file.flush())
        return file.errorString();
    QProcess process;
    process.setProgram(*helper);
    process.setArguments({ payload->kind, file.fileName() });
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The helper inherits this environment, where another platform could be set or preferred; it
    // must be an X11 client to take over the X11 clipboard.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    // Otherwise the file would be deleted when this function returns, perhaps before the helper
    // has read it. From here on the file has to be removed by hand if the helper does not start.
    file.setAutoRemove(false);
    file.close();
    if (!process.startDetached()) {
        QFile::remove(file.fileName());
        return process.errorString();
    }
    // Up to two seconds for the helper to take the clipboard over.
    const QDeadlineTimer deadline(2000);
    // Qt learns that it has lost the selection from an X11 event, so ownsClipboard() changes only
    // if events are handled here. Sleeping alone would always use up the whole time.
    while (clipboard->ownsClipboard() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return std::nullopt;
}

} // namespace orvanta
