#include "colorfile/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

namespace orvanta {

namespace fs = std::filesystem;

int FileSteps::open(const char* path, int flags, mode_t mode)
{
    int fd;
    do
        fd = ::open(path, flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

ssize_t FileSteps::write(int fd, const void* data, std::size_t size)
{
    return ::write(fd, data, size);
}

int FileSteps::fsync(int fd)
{
    return ::fsync(fd);
}

int FileSteps::rename(const char* from, const char* to)
{
    return ::rename(from, to);
}

int FileSteps::close(int fd)
{
    return ::close(fd);
}

int FileSteps::unlink(const char* path)
{
    return ::unlink(path);
}

namespace {

// As many links as the system itself follows before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

// The file that `path` finally names once its symbolic links are followed, or nothing for a loop
// or an unreadable link. The file itself need not exist.
std::optional<fs::path> FollowLinks(fs::path path)
{
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::error_code error;
        const fs::path link = fs::read_symlink(path, error);
        if (error)
            return std::nullopt;
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return std::nullopt;
}

bool WriteAll(FileSteps& steps, int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = steps.write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Devices and pipes that have nothing to flush answer EINVAL.
bool Flush(FileSteps& steps, int fd)
{
    return steps.fsync(fd) == 0 || errno == EINVAL;
}

// Writes and closes `fd`; true when every byte went out and was flushed.
bool WriteAndClose(FileSteps& steps, int fd, std::string_view bytes)
{
    const bool written = WriteAll(steps, fd, bytes) && Flush(steps, fd);
    return steps.close(fd) == 0 && written;
}

bool WriteInPlace(FileSteps& steps, const fs::path& target, std::string_view bytes)
{
    const int fd = steps.open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd >= 0 && WriteAndClose(steps, fd, bytes);
}

// A new file of our own in `folder`, under a hidden name that no one else uses: the name is
// taken only if nothing, not even a dangling link, stands there yet.
int CreateTemporary(FileSteps& steps, const fs::path& folder, mode_t mode, fs::path& created)
{
    static std::atomic<unsigned> serial { 0 };
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = folder
            / (".orvanta-save-" + std::to_string(::getpid()) + "-" + std::to_string(serial++)
                + ".tmp");
        const int fd = steps.open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The new file takes the old one's permission bits, and its owner where we may set that: an
// owner that only root may give (EPERM) becomes ours.
bool TakeOverAttributes(int fd, const struct stat& old)
{
    const bool otherOwner = old.st_uid != ::geteuid() || old.st_gid != ::getegid();
    if (otherOwner && ::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM)
        return false;
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// Makes the rename itself durable. A folder that we cannot open for reading, or whose file
// system does not flush folders (EINVAL), is left to the system.
bool FlushFolder(FileSteps& steps, const fs::path& folder)
{
    const int fd = steps.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        return true;
    const bool flushed = Flush(steps, fd);
    steps.close(fd);
    return flushed;
}

} // namespace

bool WriteWholeFile(const fs::path& target, std::string_view bytes, FileSteps& steps)
{
    const std::optional<fs::path> file = FollowLinks(target);
    if (!file)
        return false;

    struct stat old;
    const bool exists = ::stat(file->c_str(), &old) == 0;
    if ((!exists && errno != ENOENT) || (exists && !S_ISREG(old.st_mode)))
        return WriteInPlace(steps, *file, bytes);
    if (exists && ::faccessat(AT_FDCWD, file->c_str(), W_OK, AT_EACCESS) != 0)
        return false;

    const fs::path folder = file->has_parent_path() ? file->parent_path() : fs::path(".");
    fs::path temporary;
    // A new file starts with the bits the system gives any new file (0666 less the umask).
    const int fd = CreateTemporary(steps, folder, exists ? 0600 : 0666, temporary);
    if (fd < 0) {
        if (exists && (errno == EACCES || errno == EPERM))
            return WriteInPlace(steps, *file, bytes);
        return false;
    }
    if (exists && !TakeOverAttributes(fd, old)) {
        steps.close(fd);
        steps.unlink(temporary.c_str());
        return false;
    }
    if (!WriteAndClose(steps, fd, bytes) || steps.rename(temporary.c_str(), file->c_str()) != 0) {
        steps.unlink(temporary.c_str());
        return false;
    }
    return FlushFolder(steps, folder);
}

bool WriteWholeFile(const fs::path& target, std::string_view bytes)
{
    FileSteps system;
    return WriteWholeFile(target, bytes, system);
}

} // namespace orvanta
