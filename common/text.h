// Small text helpers for the one-line English messages and names of the Qt-free programs.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace orvanta {

// A file name or argument as it appears in a one-line message: in single quotes, with control
// characters shown as '?' so that no name can break the line or steer the terminal.
inline std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    return quoted + "'";
}

// The system's reason for an errno value as a message ends with it, in lower case:
// "permission denied", "is a directory", "no such file or directory". The programs never set a
// locale, so the reasons are the C library's English ones.
inline std::string SystemReason(int error)
{
    std::string reason = std::strerror(error);
    if (!reason.empty() && reason.front() >= 'A' && reason.front() <= 'Z')
        reason.front() = static_cast<char>(reason.front() - 'A' + 'a');
    return reason;
}

// ASCII letters compared without case; every other byte as it is, whatever the locale.
inline bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

} // namespace orvanta
