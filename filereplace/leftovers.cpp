#include "filereplace/leftovers.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

namespace orvanta::filereplace {

namespace {

// The first bytes of a kernel file, or "" when it cannot be read.
std::string KernelText(const char* path)
{
    char text[128];
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const ssize_t length = ::read(fd, text, sizeof text);
    ::close(fd);
    return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

std::string LinkText(const char* path)
{
    char text[128];
    const ssize_t length = ::readlink(path, text, sizeof text);
    return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

// 8 hex digits for this boot (the kernel's random boot id) and this process namespace (two
// containers on one kernel see each other's process ids as unrelated ones). Empty when the
// system cannot tell, and then no tag counts as ended.
const std::string& Machine()
{
    static const std::string machine = [] {
        const std::string boot = KernelText("/proc/sys/kernel/random/boot_id");
        const std::string processes = LinkText("/proc/self/ns/pid");
        if (boot.empty() || processes.empty())
            return std::string();
        std::uint32_t hash = 2166136261u; // FNV-1a
        for (const char c : boot + processes) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 16777619u;
        }
        char digits[9];
        for (int i = 7; i >= 0; --i, hash >>= 4)
            digits[i] = "0123456789abcdef"[hash & 0xF];
        return std::string(digits, 8);
    }();
    return machine;
}

constexpr std::string_view kUnmarked = "00000000";

// Whether `tag` is "<machine>-<pid>" with a process id that runs in no process here.
bool ProcessEnded(std::string_view tag, std::string_view machine)
{
    if (machine.empty() || tag.size() < machine.size() + 2 || !tag.starts_with(machine)
        || tag[machine.size()] != '-')
        return false;
    const std::string_view digits = tag.substr(machine.size() + 1);
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0)
        return false;
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

std::string OwnerTag()
{
    const std::string& machine = Machine();
    return (machine.empty() ? std::string(kUnmarked) : machine) + "-" + std::to_string(::getpid());
}

bool OwnerEnded(std::string_view tag)
{
    return ProcessEnded(tag, Machine());
}

bool Unmarked(std::string_view tag)
{
    return tag.starts_with(kUnmarked) && tag.size() > kUnmarked.size()
        && tag[kUnmarked.size()] == '-';
}

void HoldWriterLock(int fd)
{
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EINTR) { }
}

bool UnmarkedOwnerEnded(std::string_view tag, int fd)
{
    // The process id first: a writer that runs here may not have its lock yet.
    if (!Unmarked(tag) || !ProcessEnded(tag, kUnmarked))
        return false;
    int locked;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) { }
    return locked == 0;
}

} // namespace orvanta::filereplace
