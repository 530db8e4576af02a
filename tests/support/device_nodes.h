// Character devices of a test's own, made with mknod in its scratch folder: a writer aimed at
// one that wrongly replaced it would replace only that copy, never the machine's /dev/null.
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <optional>
#include <string>

namespace orvanta::test {

struct Device
{
    const char* name;
    unsigned major, minor;
};
// What reads as nothing and swallows everything; endless zero bytes; a disk that is always full.
constexpr Device kNullDevice { "null", 1, 3 };
constexpr Device kZeroDevice { "zero", 1, 5 };
constexpr Device kFullDevice { "full", 1, 7 };

// The device made in `folder` under its name, or nothing where this user may not make devices
// (only root may) or the file system holds none.
inline std::optional<std::filesystem::path> MakeDevice(
    const std::filesystem::path& folder, const Device& device)
{
    const std::filesystem::path path = folder / device.name;
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(device.major, device.minor)) != 0)
        return std::nullopt;
    return path;
}

inline const char* kNoDevices =
    "devices of the test's own cannot be made here (mknod needs root and a file system that "
    "allows device nodes); the machine's own are never written";

} // namespace orvanta::test
