#include "imagefile/output_file.h"

#include "common/text.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanta::imagefile {

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;

// The temporary file an interrupt must remove. Only async-signal-safe calls touch it in the
// handler; it is set once the file exists and cleared before the file goes away or is renamed.
char gTemporary[4096];
volatile std::sig_atomic_t gHasTemporary = 0;

extern "C" void RemoveTemporaryAndDie(int signal)
{
    if (gHasTemporary)
        ::unlink(gTemporary);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void WatchTemporary(const std::string& path)
{
    if (path.size() >= sizeof gTemporary)
        return;
    std::memcpy(gTemporary, path.c_str(), path.size() + 1);
    gHasTemporary = 1;
    for (const int signal : { SIGINT, SIGTERM, SIGHUP })
        std::signal(signal, RemoveTemporaryAndDie);
}

FileError Failed(const std::string& target, int error)
{
    const std::string where = target == "-" ? std::string("standard output") : Quoted(target);
    return FileError("cannot write " + where + ": " + std::strerror(error), error);
}

} // namespace

OutputFile::OutputFile(const std::string& target)
    : target_(target)
{
    buffer_.reserve(kBufferSize);
    if (target == "-") {
        fd_ = STDOUT_FILENO;
        return;
    }

    struct stat existing
    {
    };
    mode_t mode = 0;
    if (::stat(target.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            throw FileError("output " + Quoted(target) + " is a folder", EISDIR);
        if (!S_ISREG(existing.st_mode)) {
            // A device or a pipe: renaming over it would replace it, so write straight into it.
            fd_ = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd_ < 0)
                throw Failed(target, errno);
            ownsFd_ = true;
            return;
        }
        mode = existing.st_mode & 07777;
        // A symbolic link keeps pointing at the file it names: replace that file, not the link.
        struct stat link
        {
        };
        std::error_code error;
        if (::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            if (auto resolved = std::filesystem::canonical(target, error); !error)
                target_ = resolved.string();
        }
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    const std::filesystem::path final(target_);
    std::string pattern = final.parent_path().string();
    if (!pattern.empty())
        pattern += '/';
    pattern += "." + final.filename().string().substr(0, 200) + ".XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0)
        throw Failed(target, errno);
    ownsFd_ = true;
    temporary_ = pattern;
    WatchTemporary(temporary_);
    if (::fchmod(fd_, mode) != 0) {
        const int error = errno;
        discard();
        throw Failed(target, error);
    }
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

void OutputFile::commit()
{
    const auto fail = [&](int error) {
        discard();
        return Failed(target_, error);
    };
    if (!flush())
        throw fail(error_);
    // The data must be on the disk before the name points at it, or a crash could leave an
    // empty file in place of the old one.
    if (!temporary_.empty() && ::fsync(fd_) != 0)
        throw fail(errno);
    if (ownsFd_) {
        const int closed = ::close(fd_);
        fd_ = -1;
        ownsFd_ = false;
        if (closed != 0)
            throw fail(errno);
    }
    if (!temporary_.empty()) {
        if (::rename(temporary_.c_str(), target_.c_str()) != 0)
            throw fail(errno);
        gHasTemporary = 0;
        temporary_.clear();
    }
}

void OutputFile::discard() noexcept
{
    if (ownsFd_) {
        ::close(fd_);
        fd_ = -1;
        ownsFd_ = false;
    }
    if (!temporary_.empty()) {
        gHasTemporary = 0;
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

} // namespace orvanta::imagefile
