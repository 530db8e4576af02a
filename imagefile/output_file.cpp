#include "imagefile/output_file.h"

#include "common/text.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanta::imagefile {

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
// The kernel's own limit on symbolic links followed in one path.
constexpr int kMaxLinks = 40;

FileError Failed(const std::string& target, int error)
{
    const std::string where = target == "-" ? std::string("standard output") : Quoted(target);
    return FileError("cannot write " + where + ": " + SystemReason(error), error);
}

// ---------------------------------------------------------------------------------------------
// The named temporary file a signal must remove. The handler only reads these and calls unlink,
// sigaction and raise, all async-signal-safe; the name is complete before the flag is set, and
// the flag is cleared before the name changes.

char gTemporary[4096];
std::atomic<bool> gHasTemporary { false };
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void RemoveTemporaryAndDie(int signal)
{
    if (gHasTemporary.load())
        ::unlink(gTemporary);
    struct sigaction byDefault
    {
    };
    byDefault.sa_handler = SIG_DFL;
    ::sigaction(signal, &byDefault, nullptr);
    // Delivered once the handler returns, with the default action: the program ends as the
    // signal meant, core dump included.
    ::raise(signal);
}

// Signals whose default action is not to end the program, and those no handler can catch.
bool EndsProgram(int signal)
{
    switch (signal) {
    case SIGKILL:
    case SIGSTOP:
    case SIGCHLD:
    case SIGCONT:
    case SIGURG:
    case SIGWINCH:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
        return false;
    default:
        return true;
    }
}

// Every signal that would end the program with its default action removes the temporary file
// first. Signals that are ignored (nohup, a closed pipe the program reports itself) or handled
// by someone else keep that.
void InstallCleanUp()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    struct sigaction cleanUp
    {
    };
    cleanUp.sa_handler = RemoveTemporaryAndDie;
    ::sigfillset(&cleanUp.sa_mask);
    cleanUp.sa_flags = SA_RESTART;
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        struct sigaction current
        {
        };
        if (!EndsProgram(signal) || ::sigaction(signal, nullptr, &current) != 0)
            continue;
        if (current.sa_handler == SIG_DFL && !(current.sa_flags & SA_SIGINFO))
            ::sigaction(signal, &cleanUp, nullptr);
    }
}

void Watch(const std::string& path)
{
    if (path.size() >= sizeof gTemporary)
        return;
    InstallCleanUp();
    gHasTemporary = false;
    std::memcpy(gTemporary, path.c_str(), path.size() + 1);
    gHasTemporary = true;
}

void Unwatch()
{
    gHasTemporary = false;
}

// ---------------------------------------------------------------------------------------------

std::string FolderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// Whether the system refuses to follow `link` (in `folder`) for this user: with the protection
// of symbolic links switched on (fs.protected_symlinks), a link in a sticky folder that everyone
// may write is followed only by its owner, or when the folder's owner owns it too.
bool ProtectedLink(const struct stat& link, const std::string& folder)
{
    if (link.st_uid == ::geteuid())
        return false;
    struct stat parent
    {
    };
    if (::stat(folder.c_str(), &parent) != 0 || !(parent.st_mode & S_ISVTX)
        || !(parent.st_mode & S_IWOTH) || parent.st_uid == link.st_uid)
        return false;
    char setting = '0';
    const int fd = ::open("/proc/sys/fs/protected_symlinks", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        if (::read(fd, &setting, 1) != 1)
            setting = '0';
        ::close(fd);
    }
    return setting != '0';
}

// The path that a write through `target` reaches: its symbolic links followed one after another
// as open() follows them, with the same refusals, except that the last one need not exist (a
// dangling link names the file to create). The folders on the way are left to the system.
std::string FollowLinks(const std::string& target)
{
    std::string path = target;
    for (int followed = 0;; ++followed) {
        struct stat link
        {
        };
        if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
            return path;
        const std::string folder = FolderOf(path);
        if (followed == kMaxLinks)
            throw Failed(target, ELOOP);
        if (ProtectedLink(link, folder))
            throw Failed(target, EACCES);
        char next[4096];
        const ssize_t length = ::readlink(path.c_str(), next, sizeof next);
        if (length < 0 || length == static_cast<ssize_t>(sizeof next))
            throw Failed(target, length < 0 ? errno : ENAMETOOLONG);
        if (length == 0)
            throw Failed(target, ENOENT);
        path = next[0] == '/' ? std::string(next, static_cast<std::size_t>(length))
                              : folder + "/" + std::string(next, static_cast<std::size_t>(length));
    }
}

// ".<name>.XXXXXX" beside `path`.
std::string TemporaryPattern(const std::string& path)
{
    const std::filesystem::path file(path);
    std::string pattern = file.parent_path().string();
    if (!pattern.empty())
        pattern += '/';
    return pattern + "." + file.filename().string().substr(0, 200) + ".XXXXXX";
}

// The pattern with its X's replaced by random letters and digits.
std::string RandomName(std::string pattern)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static unsigned counter = 0;
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        const auto mix = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter;
        for (std::size_t i = 0; i < sizeof random; ++i)
            random[i] = static_cast<unsigned char>(mix >> (4 * i));
    }
    for (std::size_t i = 0; i < sizeof random; ++i)
        pattern[pattern.size() - 6 + i] = kLetters[random[i] % (sizeof kLetters - 1)];
    return pattern;
}

mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

constexpr mode_t kSetIdBits = S_ISUID | S_ISGID;

// Gives the new file the old one's owner, group and permission bits (setuid and setgid never
// carry over). False when the system does not let this user do so.
bool Resemble(int fd, const struct stat& old)
{
    struct stat now
    {
    };
    if (::fstat(fd, &now) != 0)
        return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid)
        && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    return ::fchmod(fd, old.st_mode & 07777 & ~kSetIdBits) == 0;
}

} // namespace

OutputFile::OutputFile(const std::string& target, Temporary temporary)
    : target_(target)
    , final_(target)
{
    buffer_.reserve(kBufferSize);
    if (target == "-") {
        fd_ = STDOUT_FILENO;
        return;
    }

    struct stat existing
    {
    };
    if (::stat(target.c_str(), &existing) != 0) {
        if (errno != ENOENT)
            throw Failed(target, errno);
        // Nothing there yet, or a dangling link: the file is made where the links lead.
        final_ = FollowLinks(target);
        fd_ = createTemporary(temporary);
        if (fd_ < 0)
            throw Failed(target, errno);
        ownsFd_ = true;
        if (mode_ == Mode::Named && ::fchmod(fd_, 0666 & ~CurrentUmask()) != 0) {
            const int error = errno;
            discard();
            throw Failed(target, error);
        }
        return;
    }
    if (S_ISDIR(existing.st_mode))
        throw Failed(target, EISDIR);
    if (!S_ISREG(existing.st_mode)) {
        // A device or a pipe: renaming over it would replace it, so write straight into it.
        fd_ = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0)
            throw Failed(target, errno);
        ownsFd_ = true;
        return;
    }

    // The open `>` does, without truncating: a file this user may not write is refused with the
    // system's reason, whoever owns the folder, and so is one the system protects from writes
    // through O_CREAT (fs.protected_regular). It is kept for writing in place.
    final_ = FollowLinks(target);
    const int original =
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (original < 0 || ::fstat(original, &existing) != 0) {
        const int error = errno;
        if (original >= 0)
            ::close(original);
        throw Failed(target, error);
    }
    // Replaced by a new file only where the new one is indistinguishable from it: one name, and
    // an owner and group this user may give. Otherwise (or where the folder takes no new file)
    // it is written in place, as `>` does.
    if (existing.st_nlink == 1) {
        fd_ = createTemporary(temporary);
        if (fd_ >= 0) {
            ownsFd_ = true;
            if (Resemble(fd_, existing)) {
                ::close(original);
                return;
            }
            discard();
        } else if (errno != EACCES && errno != EPERM) {
            const int error = errno;
            ::close(original);
            throw Failed(target, error);
        }
    }
    fd_ = original;
    ownsFd_ = true;
    mode_ = Mode::InPlace;
    if ((existing.st_mode & kSetIdBits) != 0
        && ::fchmod(fd_, existing.st_mode & 07777 & ~kSetIdBits) != 0) {
        const int error = errno;
        discard();
        throw Failed(target, error);
    }
}

// Opens the temporary file in the folder of final_ and sets mode_; -1 with errno on failure.
int OutputFile::createTemporary(Temporary temporary)
{
    // An unnamed file is linked into place through /proc; without /proc it cannot be.
    if (temporary == Temporary::Unnamed && ::access("/proc/self/fd", X_OK) == 0) {
        const int fd = ::open(FolderOf(final_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            mode_ = Mode::Unnamed;
            return fd;
        }
        // These say that the file system has no unnamed files; anything else is final.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return -1;
    }
    std::string pattern = TemporaryPattern(final_);
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) {
        mode_ = Mode::Named;
        temporary_ = pattern;
        Watch(temporary_);
    }
    return fd;
}

OutputFile::~OutputFile()
{
    discard();
}

bool OutputFile::write(const void* data, std::size_t size) noexcept
{
    if (error_ != 0)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const std::size_t part = std::min(size, kBufferSize - buffer_.size());
        buffer_.insert(buffer_.end(), bytes, bytes + part);
        bytes += part;
        size -= part;
        if (buffer_.size() == kBufferSize && !flush())
            return false;
    }
    return true;
}

bool OutputFile::flush() noexcept
{
    std::size_t done = 0;
    while (error_ == 0 && done < buffer_.size()) {
        const ssize_t written = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (written >= 0)
            done += static_cast<std::size_t>(written);
        else if (errno != EINTR)
            error_ = errno;
    }
    buffer_.clear();
    return error_ == 0;
}

// Gives the unnamed temporary file a name beside the target, so that rename() can move it.
// Returns 0, or the errno of the failure.
int OutputFile::linkTemporary()
{
    const std::string pattern = TemporaryPattern(final_);
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0;; ++attempt) {
        const std::string name = RandomName(pattern);
        // Watched before it exists, so that a signal right after the link removes it.
        Watch(name);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary_ = name;
            return 0;
        }
        const int error = errno;
        Unwatch();
        if (error != EEXIST || attempt == 100)
            return error;
    }
}

void OutputFile::commit()
{
    const auto fail = [&](int error) {
        discard();
        return Failed(target_, error);
    };
    if (!flush())
        throw fail(error_);
    if (mode_ == Mode::InPlace) {
        const off_t end = ::lseek(fd_, 0, SEEK_CUR);
        if (end < 0 || ::ftruncate(fd_, end) != 0)
            throw fail(errno);
    }
    // The data must be on the disk before the name points at it, or a crash could leave an
    // empty file in place of the old one.
    if (mode_ != Mode::Direct && ::fsync(fd_) != 0)
        throw fail(errno);
    if (mode_ == Mode::Unnamed) {
        if (const int error = linkTemporary(); error != 0)
            throw fail(error);
    }
    if (!temporary_.empty()) {
        if (::rename(temporary_.c_str(), final_.c_str()) != 0)
            throw fail(errno);
        Unwatch();
        temporary_.clear();
    }
    if (ownsFd_) {
        ownsFd_ = false;
        if (::close(fd_) != 0)
            throw fail(errno);
    }
}

void OutputFile::discard() noexcept
{
    if (ownsFd_) {
        ::close(fd_);
        ownsFd_ = false;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        Unwatch();
        temporary_.clear();
    }
}

} // namespace orvanta::imagefile
