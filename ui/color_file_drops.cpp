/*
 * Decides whether a drag or a drop brings a color file and hands a dropped one to a callback. An
 * event filter on the window sends the entry of a drag to AnswerColorFileDrag and the drop to
 * TakeColorFileDrop, and both ask DroppedColorFile, which looks at the file itself. The file is
 * checked at the entry and again at the drop, so one removed or changed in between is still
 * refused; the moves between them do not touch the disk.
 */
#include "ui/color_file_drops.h"

#include "colorfile/color_file_formats.h"
#include "ui/error_display.h"
#include "ui/paths.h"

#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QObject>
#include <QUrl>
#include <QWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace orvanta {

namespace {

// The window's drag and drop events, answered before the window sees them.
class ColorFileDropFilter : public QObject
{
public:
    // The window is the parent, so the filter and the callback it holds are destroyed with it.
    ColorFileDropFilter(QWidget& window, std::function<void(const std::filesystem::path&)> open)
        : QObject(&window)
        , open_(std::move(open))
    { }

    // Returning true ends the event here: the window's own handlers do not run for these three
    // types.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
            AnswerColorFileDrag(*static_cast<QDropEvent*>(event));
            return true;
        case QEvent::DragMove:
            // The whole window takes the file: the answer of the drag's entry holds everywhere.
            static_cast<QDropEvent*>(event)->acceptProposedAction();
            return true;
        case QEvent::Drop:
            if (const std::optional<std::filesystem::path> file =
                    TakeColorFileDrop(*static_cast<QDropEvent*>(event)))
                guarded([this, &file] { open_(*file); })();
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    std::function<void(const std::filesystem::path&)> open_;
};

} // namespace

std::optional<std::filesystem::path> DroppedColorFile(const QMimeData& mime)
{
    if (!mime.hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = mime.urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return std::nullopt;
    const std::filesystem::path file = LocalPath(urls.front());
    // Not blocking on a pipe or a device: only a regular file's first bytes are looked at.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat info;
    char start[32];
    // Stays -1 when fstat fails or the file is not a regular one, so that these cases, a failed
    // read and an empty file (0) all meet the one refusal below, after the descriptor is closed.
    ssize_t got = -1;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        got = ::pread(fd, start, sizeof start, 0);
    ::close(fd);
    if (got <= 0 || !StartsColorFile({ start, static_cast<std::size_t>(got) }))
        return std::nullopt;
    return file;
}

void AnswerColorFileDrag(QDropEvent& event)
{
    if (event.mimeData() && DroppedColorFile(*event.mimeData()))
        event.acceptProposedAction();
    else
        event.ignore();
}

std::optional<std::filesystem::path> TakeColorFileDrop(QDropEvent& event)
{
    std::optional<std::filesystem::path> file =
        event.mimeData() ? DroppedColorFile(*event.mimeData()) : std::nullopt;
    if (file)
        event.acceptProposedAction();
    else
        event.ignore();
    return file;
}

void TakeColorFileDrops(QWidget& window, std::function<void(const std::filesystem::path&)> open)
{
    window.setAcceptDrops(true);
    window.installEventFilter(new ColorFileDropFilter(window, std::move(open)));
}

} // namespace orvanta
