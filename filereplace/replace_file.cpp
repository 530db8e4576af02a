#include "filereplace/replace_file.h"

#include "common/text.h"
#include "filereplace/leftovers.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace orvanta::filereplace {

// ---------------------------------------------------------------------------------------------
// The system's own calls

namespace {
std::atomic<bool> gWaitsInterrupted { false };
static_assert(std::atomic<bool>::is_always_lock_free);
} // namespace

void InterruptWaits() noexcept
{
    gWaitsInterrupted.store(true);
}

void ResumeWaits() noexcept
{
    gWaitsInterrupted.store(false);
}

bool WaitsInterrupted() noexcept
{
    return gWaitsInterrupted.load();
}

int FileSteps::open(int folder, const char* name, int flags, mode_t mode)
{
    for (;;) {
        if (gWaitsInterrupted.load()) {
            errno = EINTR;
            return -1;
        }
        const int fd = ::openat(folder, name, flags, mode);
        if (fd >= 0 || errno != EINTR)
            return fd;
    }
}

ssize_t FileSteps::write(int fd, const void* data, std::size_t size)
{
    return ::write(fd, data, size);
}

int FileSteps::fsync(int fd)
{
    return ::fsync(fd);
}

int FileSteps::ftruncate(int fd, off_t length)
{
    return ::ftruncate(fd, length);
}

int FileSteps::fchown(int fd, uid_t owner, gid_t group)
{
    return ::fchown(fd, owner, group);
}

int FileSteps::fchmod(int fd, mode_t mode)
{
    return ::fchmod(fd, mode);
}

int FileSteps::fsetxattr(int fd, const char* name, const void* value, std::size_t size)
{
    return ::fsetxattr(fd, name, value, size, 0);
}

int FileSteps::fremovexattr(int fd, const char* name)
{
    return ::fremovexattr(fd, name);
}

int FileSteps::link(int fd, int folder, const char* name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), folder, name, AT_SYMLINK_FOLLOW);
}

int FileSteps::rename(int folder, const char* from, const char* to)
{
    return ::renameat(folder, from, folder, to);
}

int FileSteps::close(int fd)
{
    return ::close(fd);
}

bool FileSteps::symlinksProtected()
{
    char setting = '0';
    const int fd = ::open("/proc/sys/fs/protected_symlinks", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        if (::read(fd, &setting, 1) != 1)
            setting = '0';
        ::close(fd);
    }
    return setting != '0';
}

// The inode flags are read through a descriptor that can be read; a folder this user may not
// list, or a file system without the flags, counts as not append-only.
bool FileSteps::appendOnly(int folder)
{
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    const bool append = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
    ::close(fd);
    return append;
}

FileSteps& FileSteps::system()
{
    static FileSteps steps;
    return steps;
}

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
// The kernel's own limit on symbolic links followed in one path.
constexpr int kMaxLinks = 40;
constexpr mode_t kSetIdBits = S_ISUID | S_ISGID;
// File capabilities go the way of setuid: writing a file through `>` drops them.
constexpr const char* kCapabilities = "security.capability";

// ---------------------------------------------------------------------------------------------
// The named temporary files a signal must remove. The handler only reads these and calls unlink,
// sigaction and raise, all async-signal-safe; a name is complete before its slot is ready, and
// the slot stops being ready before the name changes. A few slots, so that more than one
// OutputFile may exist at once.

struct WatchedName
{
    std::atomic<bool> taken { false };
    std::atomic<bool> ready { false };
    int folder = -1;
    char name[256];
};
WatchedName gWatched[8];
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void RemoveTemporariesAndDie(int signal)
{
    for (WatchedName& watched : gWatched) {
        if (watched.ready.load())
            ::unlinkat(watched.folder, watched.name, 0);
    }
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

// Every signal that would end the program with its default action removes the temporary files
// first. Signals that are ignored (nohup, a closed pipe the program reports itself) or handled
// by someone else (the window's clean end on SIGTERM) keep that. Done for every temporary file,
// so that a default action set again meanwhile (a child process of a test) is covered too.
void InstallCleanUp()
{
    struct sigaction cleanUp
    {
    };
    cleanUp.sa_handler = RemoveTemporariesAndDie;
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

// The slot now watching `name` in `folder`, or -1 when the name is too long or every slot is
// taken (the file is then removed on every way out but a signal).
int Watch(int folder, const std::string& name)
{
    if (name.size() >= sizeof gWatched[0].name)
        return -1;
    InstallCleanUp();
    for (int slot = 0; slot < static_cast<int>(std::size(gWatched)); ++slot) {
        WatchedName& watched = gWatched[slot];
        if (watched.taken.exchange(true))
            continue;
        watched.folder = folder;
        std::memcpy(watched.name, name.c_str(), name.size() + 1);
        watched.ready = true;
        return slot;
    }
    return -1;
}

void Unwatch(int slot)
{
    if (slot < 0)
        return;
    gWatched[slot].ready = false;
    gWatched[slot].taken = false;
}

// ---------------------------------------------------------------------------------------------

FileError Failed(const std::string& target, int error)
{
    return FileError(
        "cannot write " + Quoted(target) + ": " + SystemReason(error), { target, error });
}

std::string FolderOf(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// Whether the system refuses to follow `link` (in `folder`) for this user: with the protection
// of symbolic links switched on (fs.protected_symlinks), a link in a sticky folder that everyone
// may write is followed only by its owner, or when the folder's owner owns it too.
bool ProtectedLink(FileSteps& steps, const struct stat& link, const std::string& folder)
{
    if (link.st_uid == ::geteuid())
        return false;
    struct stat parent
    {
    };
    if (::stat(folder.c_str(), &parent) != 0 || !(parent.st_mode & S_ISVTX)
        || !(parent.st_mode & S_IWOTH) || parent.st_uid == link.st_uid)
        return false;
    return steps.symlinksProtected();
}

// The path that a write through `target` reaches: its symbolic links followed one after another
// as open() follows them, with the same refusals, except that the last one need not exist (a
// dangling link names the file to create). The folders on the way are left to the system.
std::string FollowLinks(FileSteps& steps, const std::string& target)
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
        if (ProtectedLink(steps, link, folder))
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

// ".<name>.": what the name of every temporary file of `path` begins with. The name is cut so
// that the whole stays within the file system's 255 bytes.
std::string TemporaryStart(const std::string& path)
{
    std::string start(1, '.');
    start += std::filesystem::path(path).filename().string().substr(0, 200);
    start += '.';
    return start;
}

constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kRandomLetters = 6;

// ".<name>.<owner>.XXXXXX", the name of a temporary file of `path` in its folder, the X's random
// letters and digits.
std::string TemporaryName(const std::string& path)
{
    static unsigned counter = 0;
    unsigned char random[kRandomLetters] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        const auto mix = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter;
        for (std::size_t i = 0; i < sizeof random; ++i)
            random[i] = static_cast<unsigned char>(mix >> (4 * i));
    }
    std::string name = TemporaryStart(path) + OwnerTag() + ".";
    for (const unsigned char r : random)
        name += kLetters[r % (sizeof kLetters - 1)];
    return name;
}

// Whether `rest` (a folder entry's name after a temporary prefix) is "<owner>.XXXXXX"; sets
// `owner`.
bool TemporarySuffix(std::string_view rest, std::string_view& owner)
{
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos || rest.size() - dot - 1 != kRandomLetters)
        return false;
    const std::string_view letters = rest.substr(dot + 1);
    if (letters.find_first_not_of(std::string_view(kLetters, sizeof kLetters - 1))
        != std::string_view::npos)
        return false;
    owner = rest.substr(0, dot);
    return true;
}

// Whether the writer of the file `name` in `dir`, of the unmarked tag `owner`, has ended: its
// writer's lock is free (filereplace/leftovers.h). The file is opened to take the lock, for
// reading, or for writing where only that is allowed; it is not changed.
bool UnmarkedWriterEnded(int dir, const char* name, std::string_view owner)
{
    constexpr int kOpen = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(dir, name, O_RDONLY | kOpen);
    if (fd < 0 && errno == EACCES)
        fd = ::openat(dir, name, O_WRONLY | kOpen);
    if (fd < 0)
        return false;
    const bool ended = UnmarkedOwnerEnded(owner, fd);
    ::close(fd);
    return ended;
}

// Removes the temporary files of `path` (in `folder`) that a writer killed by SIGKILL left behind
// (a named one, or an unnamed one in the instant it had a name): this user's own regular files
// whose writer no longer runs on this machine, or, for a writer that could not tell its machine
// (no /proc), whose writer's lock is free.
void RemoveLeftovers(int folder, const std::string& path)
{
    const std::string start = TemporaryStart(path);
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        std::string_view owner;
        if (!name.starts_with(start) || !TemporarySuffix(name.substr(start.size()), owner)
            || (!OwnerEnded(owner) && !Unmarked(owner)))
            continue;
        struct stat file
        {
        };
        if (::fstatat(::dirfd(dir), entry->d_name, &file, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(file.st_mode) && file.st_uid == ::geteuid()
            && (OwnerEnded(owner) || UnmarkedWriterEnded(::dirfd(dir), entry->d_name, owner)))
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// The names of the extended attributes of `fd`; false when they cannot be read. A file system
// without extended attributes has none.
bool AttributeNames(int fd, std::vector<std::string>& names)
{
    names.clear();
    std::vector<char> list;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        list.resize(static_cast<std::size_t>(size));
        const ssize_t got = size > 0 ? ::flistxattr(fd, list.data(), list.size()) : 0;
        if (got >= 0) {
            list.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE)
            return false;
        // The list grew meanwhile: ask again.
    }
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end =
            std::find(list.begin() + static_cast<std::ptrdiff_t>(at), list.end(), '\0')
            - list.begin();
        if (end > at)
            names.emplace_back(list.data() + at, end - at);
        at = end + 1;
    }
    return true;
}

bool AttributeValue(int fd, const std::string& name, std::vector<char>& value)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0)
            return false;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got =
            size > 0 ? ::fgetxattr(fd, name.c_str(), value.data(), value.size()) : 0;
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

// Gives `to` exactly the extended attributes of `from`, the access ACL among them: those `to`
// has of its own (a default ACL of the folder gave it one) go, those of `from` are copied. File
// capabilities are left out. False when one of them cannot be read, removed or set.
bool CopyAttributes(FileSteps& steps, int from, int to)
{
    std::vector<std::string> wanted, present;
    if (!AttributeNames(from, wanted) || !AttributeNames(to, present))
        return false;
    std::erase(wanted, kCapabilities);
    for (const std::string& name : present) {
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end()
            && steps.fremovexattr(to, name.c_str()) != 0 && errno != ENODATA)
            return false;
    }
    std::vector<char> value;
    for (const std::string& name : wanted) {
        if (!AttributeValue(from, name, value)
            || steps.fsetxattr(to, name.c_str(), value.data(), value.size()) != 0)
            return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------

OutputFile::OutputFile(int standardOutput)
    : steps_(FileSteps::system())
    , standardOutput_(true)
    , fd_(standardOutput)
{
    buffer_.reserve(kBufferSize);
}

OutputFile OutputFile::StandardOutput()
{
    return OutputFile(STDOUT_FILENO);
}

OutputFile::OutputFile(const std::string& target, const Options& options)
    : steps_(options.steps ? *options.steps : FileSteps::system())
    , temporary_(options.temporary)
    , target_(target)
    , final_(target)
{
    buffer_.reserve(kBufferSize);
    struct stat existing
    {
    };
    if (target.empty())
        throw failed(ENOENT);
    if (::stat(target.c_str(), &existing) != 0) {
        if (errno != ENOENT)
            throw failed(errno);
        // Nothing there yet, or a dangling link: the file is made where the links lead, with
        // what `>` gives a new file there. A name that ends in '/' names a folder, as for `>`.
        final_ = FollowLinks(steps_, target);
        if (final_.ends_with('/'))
            throw failed(EISDIR);
        if (!openFolder())
            throw failed(errno);
        if (steps_.appendOnly(folder_)) {
            // No temporary could ever be moved over anything here, nor removed: the file is
            // made and written as `>` does.
            fd_ = steps_.open(folder_, name_.c_str(),
                O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
            if (fd_ < 0)
                throw failed(errno);
            ownsFd_ = true;
            mode_ = Mode::InPlace;
            return;
        }
        fd_ = createTemporary(0666);
        if (fd_ < 0)
            throw failed(errno);
        ownsFd_ = true;
        return;
    }
    if (S_ISDIR(existing.st_mode))
        throw failed(EISDIR);
    if (!S_ISREG(existing.st_mode)) {
        // A device or a pipe: renaming over it would replace it, so write straight into it.
        fd_ = steps_.open(AT_FDCWD, target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0);
        if (fd_ < 0)
            throw failed(errno);
        ownsFd_ = true;
        return;
    }
    openExisting();
}

// Opens the folder of final_ as folder_ and sets name_; false with errno when it cannot be opened.
bool OutputFile::openFolder()
{
    name_ = std::filesystem::path(final_).filename().string();
    folder_ = ::open(FolderOf(final_).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return folder_ >= 0;
}

void OutputFile::openExisting()
{
    // The open `>` does, without truncating: a file this user may not write is refused with the
    // system's reason, whoever owns the folder, and so is one the system protects from writes
    // through O_CREAT (fs.protected_regular). It is kept for writing in place.
    final_ = FollowLinks(steps_, target_);
    const int original = steps_.open(
        AT_FDCWD, target_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    struct stat existing
    {
    };
    if (original < 0 || ::fstat(original, &existing) != 0) {
        const int error = errno;
        if (original >= 0)
            ::close(original);
        throw failed(error);
    }
    // Replaced by a new file only where the new one is indistinguishable from it: one name, and
    // an owner, group and attributes this user may give. Otherwise (or where the folder takes no
    // new file, or lets none go) it is written in place, as `>` does. The new file starts closed
    // to everyone but us, so that nobody can open it before it has the old one's permissions.
    if (existing.st_nlink == 1 && openFolder() && !steps_.appendOnly(folder_)) {
        fd_ = createTemporary(0600);
        if (fd_ >= 0) {
            ownsFd_ = true;
            if (resemble(original, existing)) {
                ::close(original);
                return;
            }
            discard();
        } else if (errno != EACCES && errno != EPERM && errno != ENOSPC && errno != EDQUOT) {
            // EACCES, EPERM: the folder takes no new file; ENOSPC, EDQUOT: no inode or no room
            // for one more name is left, though the old file's own room is there.
            const int error = errno;
            ::close(original);
            throw failed(error);
        }
    }
    fd_ = original;
    ownsFd_ = true;
    mode_ = Mode::InPlace;
    if ((existing.st_mode & kSetIdBits) != 0
        && steps_.fchmod(fd_, existing.st_mode & 07777 & ~kSetIdBits) != 0) {
        const int error = errno;
        discard();
        throw failed(error);
    }
}

// Makes a file under a new temporary name in folder_ with `make`, which returns false with errno
// set when it could not (EEXIST: the name is taken, and another is tried). Returns 0 with the
// name in named_, or the errno of the failure.
template<class Make>
int OutputFile::makeNamed(const Make& make)
{
    for (int attempt = 0;; ++attempt) {
        const std::string name = TemporaryName(final_);
        // Watched before it exists, so that a signal right after it appears removes it. The name
        // holds this process's tag: a file already there is a leftover of ours.
        watched_ = Watch(folder_, name);
        if (make(name.c_str())) {
            named_ = name;
            return 0;
        }
        const int error = errno;
        Unwatch(std::exchange(watched_, -1));
        if (error != EEXIST || attempt == 100)
            return error;
    }
}

// Opens a temporary file with `mode` in folder_ and sets mode_; -1 with errno on failure.
int OutputFile::createTemporary(mode_t mode)
{
    RemoveLeftovers(folder_, final_);
    // An unnamed file is linked into place through /proc; without /proc it cannot be.
    if (temporary_ == Temporary::Unnamed && ::access("/proc/self/fd", X_OK) == 0) {
        const int fd = steps_.open(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0) {
            HoldWriterLock(fd);
            mode_ = Mode::Unnamed;
            return fd;
        }
        // These say that the file system has no unnamed files; anything else is final.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return -1;
    }
    int fd = -1;
    const int error = makeNamed([&](const char* name) {
        fd = steps_.open(folder_, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            HoldWriterLock(fd);
        return fd >= 0;
    });
    if (error != 0) {
        errno = error;
        return -1;
    }
    mode_ = Mode::Named;
    return fd;
}

// Gives the new file the old one's owner, group, extended attributes (its ACL among them) and
// permission bits, setuid and setgid left out. False when the system does not let this user do
// so, or the old file's attributes cannot be read.
bool OutputFile::resemble(int original, const struct stat& existing)
{
    struct stat now
    {
    };
    if (::fstat(fd_, &now) != 0)
        return false;
    if ((now.st_uid != existing.st_uid || now.st_gid != existing.st_gid)
        && steps_.fchown(fd_, existing.st_uid, existing.st_gid) != 0)
        return false;
    return CopyAttributes(steps_, original, fd_)
        && steps_.fchmod(fd_, existing.st_mode & 07777 & ~kSetIdBits) == 0;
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
        const ssize_t written = steps_.write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (written > 0)
            done += static_cast<std::size_t>(written);
        else if (written == 0)
            error_ = EIO;
        else if (errno != EINTR)
            error_ = errno;
    }
    buffer_.clear();
    return error_ == 0;
}

// Gives the unnamed temporary file a hidden name beside the target, so that rename() can move it.
// Returns 0, or the errno of the failure.
int OutputFile::linkTemporary()
{
    return makeNamed([&](const char* name) { return steps_.link(fd_, folder_, name) == 0; });
}

void OutputFile::commit()
{
    const auto fail = [&](int error) {
        discard();
        return failed(error);
    };
    if (!flush())
        throw fail(error_);
    if (mode_ == Mode::InPlace) {
        const off_t end = ::lseek(fd_, 0, SEEK_CUR);
        if (end < 0 || steps_.ftruncate(fd_, end) != 0)
            throw fail(errno);
    }
    // The data must be on the disk before the name points at it, or a crash could leave an
    // empty file in place of the old one.
    if (mode_ != Mode::Direct && steps_.fsync(fd_) != 0)
        throw fail(errno);
    if (mode_ == Mode::Unnamed) {
        if (const int error = linkTemporary(); error != 0)
            throw fail(error);
    }
    // Closed before the move: some file systems report a failed write only at the close.
    if (ownsFd_) {
        ownsFd_ = false;
        if (steps_.close(fd_) != 0)
            throw fail(errno);
    }
    if (named_.empty())
        return;
    if (steps_.rename(folder_, named_.c_str(), name_.c_str()) != 0)
        throw fail(errno);
    Unwatch(std::exchange(watched_, -1));
    named_.clear();
    // The move itself made durable. A folder that cannot be opened for reading, or whose file
    // system does not flush folders (EINVAL), is left to the system.
    const int folder = steps_.open(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    discard();
    if (folder < 0)
        return;
    const bool flushed = steps_.fsync(folder) == 0 || errno == EINVAL;
    const int error = errno;
    ::close(folder);
    if (!flushed)
        throw failed(error);
}

FileError OutputFile::failed(int error) const
{
    if (standardOutput_)
        return FileError("cannot write standard output: " + SystemReason(error), { {}, error });
    return Failed(target_, error);
}

void OutputFile::discard() noexcept
{
    if (ownsFd_) {
        ::close(fd_);
        ownsFd_ = false;
    }
    if (!named_.empty()) {
        ::unlinkat(folder_, named_.c_str(), 0);
        Unwatch(std::exchange(watched_, -1));
        named_.clear();
    }
    if (folder_ >= 0) {
        ::close(folder_);
        folder_ = -1;
    }
}

std::optional<FileFailure> ReplaceFile(
    const std::filesystem::path& target, std::string_view bytes, const ReplaceOptions& options)
{
    try {
        OutputFile out(target.string(), options);
        out.write(bytes.data(), bytes.size());
        out.commit();
        return std::nullopt;
    } catch (const FileError& error) {
        return FileFailure { target, error.failure().error != 0 ? error.failure().error : EIO };
    }
}

} // namespace orvanta::filereplace
