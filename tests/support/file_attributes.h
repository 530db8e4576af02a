// Access control lists and extended attributes of files, for the tests that check a saved file
// keeps them, in the forms the system stores them: an ACL is the extended attribute
// system.posix_acl_access (a folder's default ACL system.posix_acl_default), written here from
// and read back to the short text form of setfacl, e.g. "u::rw-,u:65534:---,g::r--,m::r--,o::r--".
#pragma once

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace orvanta::test {

constexpr const char* kAccessAcl = "system.posix_acl_access";
constexpr const char* kDefaultAcl = "system.posix_acl_default";

// The system's binary form of an ACL in the short text form: version 2, then per entry a 16-bit
// tag, 16-bit permissions and a 32-bit id, little-endian, in the order the text gives (which
// must be the system's: owner, named users, group, named groups, mask, other).
inline std::string AclBytes(const std::string& text)
{
    std::string bytes;
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    };
    put(2, 4);
    std::istringstream entries(text);
    for (std::string entry; std::getline(entries, entry, ',');) {
        const std::size_t first = entry.find(':');
        const std::size_t second = entry.find(':', first + 1);
        const char kind = entry[0];
        const std::string id = entry.substr(first + 1, second - first - 1);
        const std::string perms = entry.substr(second + 1);
        const std::uint32_t tag = kind == 'u' ? (id.empty() ? 0x01 : 0x02)
            : kind == 'g'                     ? (id.empty() ? 0x04 : 0x08)
            : kind == 'm'                     ? 0x10
                                              : 0x20;
        put(tag, 2);
        put((perms[0] == 'r' ? 4 : 0) | (perms[1] == 'w' ? 2 : 0) | (perms[2] == 'x' ? 1 : 0), 2);
        put(id.empty() ? 0xFFFFFFFFu : static_cast<std::uint32_t>(std::stoul(id)), 4);
    }
    return bytes;
}

inline std::string AclText(const std::string& bytes)
{
    const auto get = [&](std::size_t at, int size) {
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value =
                value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return value;
    };
    std::string text;
    for (std::size_t at = 4; at + 8 <= bytes.size(); at += 8) {
        const std::uint32_t tag = get(at, 2), perms = get(at + 2, 2), id = get(at + 4, 4);
        const bool named = tag == 0x02 || tag == 0x08;
        text += text.empty() ? "" : ",";
        text += tag <= 0x02 ? "u:" : tag <= 0x08 ? "g:" : tag == 0x10 ? "m:" : "o:";
        text += (named ? std::to_string(id) : std::string()) + ":";
        text += std::string(1, perms & 4 ? 'r' : '-') + (perms & 2 ? 'w' : '-')
            + (perms & 1 ? 'x' : '-');
    }
    return text;
}

// Sets an extended attribute; false (with errno) when the file system or the user may not.
inline bool SetAttribute(
    const std::filesystem::path& path, const std::string& name, const std::string& value)
{
    return ::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0;
}

inline bool SetAcl(
    const std::filesystem::path& path, const std::string& text, const char* which = kAccessAcl)
{
    return SetAttribute(path, which, AclBytes(text));
}

// Every extended attribute of the file (its ACL among them), by name.
inline std::map<std::string, std::string> Attributes(const std::filesystem::path& path)
{
    std::map<std::string, std::string> attributes;
    std::vector<char> names(65536);
    const ssize_t size = ::listxattr(path.c_str(), names.data(), names.size());
    for (ssize_t at = 0; at < size;) {
        const std::string name(names.data() + at);
        std::string value(65536, '\0');
        const ssize_t length = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        value.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
        attributes[name] = name == kAccessAcl || name == kDefaultAcl ? AclText(value) : value;
        at += static_cast<ssize_t>(name.size()) + 1;
    }
    return attributes;
}

// Why ACLs or user attributes cannot be tried in `folder`, or nothing when they can.
inline std::optional<std::string> AttributesUnsupported(const std::filesystem::path& folder)
{
    const std::filesystem::path probe = folder / "attribute probe";
    {
        std::ofstream(probe).put('x');
    }
    std::optional<std::string> reason;
    if (!SetAttribute(probe, "user.probe", "x"))
        reason = "this file system keeps no user attributes here (" + folder.string() + ")";
    else if (!SetAcl(probe, "u::rw-,u:65534:---,g::r--,m::r--,o::r--"))
        reason = "this file system keeps no ACLs here (" + folder.string() + ")";
    std::filesystem::remove(probe);
    return reason;
}

} // namespace orvanta::test
