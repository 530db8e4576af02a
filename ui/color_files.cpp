/*
 * Keeps the list of recent color files and the dialogs' folder in an INI file, and judges color
 * files dragged onto a window. No list stays in memory: each call opens the settings anew, and a
 * change reads the stored list, edits it, writes it whole and syncs. Paths go in and out as byte
 * arrays through Bytes and PathOf, which must stay each other's inverse. The drop functions share
 * no state with the list: a file taken from a drop enters it only through a call of add.
 */
#include "ui/color_files.h"

#include "colorfile/color_file_formats.h"
#include "ui/paths.h"

#include <QByteArray>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSettings>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace orvanta {

namespace {

const QString kFiles = QStringLiteral("RecentColorFiles/files");
const QString kFolder = QStringLiteral("RecentColorFiles/folder");

QByteArray Bytes(const std::filesystem::path& path)
{
    // Bytes rather than a QString: a file name that is not valid text in the current encoding
    // comes back unchanged.
    return QByteArray::fromStdString(path.string());
}

std::filesystem::path PathOf(const QVariant& value)
{
    return std::filesystem::path(value.toByteArray().toStdString());
}

QString SettingsName(const std::filesystem::path& file)
{
    return QFile::decodeName(Bytes(file));
}

// Needs no existing file and follows no links, as the normalizing works on the text alone:
// "/a/b/../c.gpl" becomes "/a/c.gpl". Without it one file could stand in the list under several
// spellings.
std::filesystem::path Absolute(const std::filesystem::path& file)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    return (error ? file : absolute).lexically_normal();
}

} // namespace

RecentColorFiles::RecentColorFiles(std::filesystem::path configFolder)
    : settingsFile_(std::move(configFolder) / "Orvanta.conf")
{ }

std::vector<std::filesystem::path> RecentColorFiles::files() const
{
    const QSettings settings(SettingsName(settingsFile_), QSettings::IniFormat);
    std::vector<std::filesystem::path> list;
    for (const QVariant& value : settings.value(kFiles).toList()) {
        const std::filesystem::path file = PathOf(value);
        // The stored list may have been edited by hand, so empty entries and repeats are skipped
        // here and do not count towards kMaxFiles; the first of two equal paths keeps its place.
        if (!file.empty() && std::find(list.begin(), list.end(), file) == list.end())
            list.push_back(file);
        if (static_cast<int>(list.size()) == kMaxFiles)
            break;
    }
    return list;
}

void RecentColorFiles::add(const std::filesystem::path& file)
{
    const std::filesystem::path absolute = Absolute(file);
    std::vector<std::filesystem::path> list = files();
    // Erasing before inserting moves a known file to the front instead of doubling it: adding c to
    // a, b, c gives c, a, b. A new file added to ten makes eleven, and the resize drops the last.
    std::erase(list, absolute);
    list.insert(list.begin(), absolute);
    if (static_cast<int>(list.size()) > kMaxFiles)
        list.resize(kMaxFiles);
    QVariantList values;
    for (const std::filesystem::path& f : list)
        values.append(Bytes(f));
    QSettings settings(SettingsName(settingsFile_), QSettings::IniFormat);
    settings.setValue(kFiles, values);
    settings.setValue(kFolder, Bytes(absolute.parent_path()));
    settings.sync();
}

void RecentColorFiles::remove(const std::filesystem::path& file)
{
    std::vector<std::filesystem::path> list = files();
    // Compares with the stored form and does not make `file` absolute, so pass a path as files()
    // returns it. A path not in the list changes nothing, and the folder stays as it was.
    std::erase(list, file);
    QVariantList values;
    for (const std::filesystem::path& f : list)
        values.append(Bytes(f));
    QSettings settings(SettingsName(settingsFile_), QSettings::IniFormat);
    settings.setValue(kFiles, values);
    settings.sync();
}

std::filesystem::path RecentColorFiles::folder() const
{
    const QSettings settings(SettingsName(settingsFile_), QSettings::IniFormat);
    return PathOf(settings.value(kFolder));
}

void RecentColorFiles::setFolder(const std::filesystem::path& folder)
{
    QSettings settings(SettingsName(settingsFile_), QSettings::IniFormat);
    settings.setValue(kFolder, Bytes(Absolute(folder)));
    settings.sync();
}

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
    ssize_t got = -1;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        got = ::pread(fd, start, sizeof start, 0);
    ::close(fd);
    // The bytes read carry no terminating zero, so their count goes along; a file shorter than the
    // buffer is judged by what it has.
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

} // namespace orvanta
