// A file operation that failed, as the libraries hand it up below their own results (a return
// value, a message of their own, an exception's one line): which file, and the system's reason
// as its errno value, so that a caller can word the reason in its own language or act on it.
#pragma once

#include <filesystem>

namespace orvanta {

struct FileFailure
{
    std::filesystem::path path; // the file as the caller named it; empty for standard output
    int error = 0; // errno; 0 where the failure has no reason of the system's

    bool operator==(const FileFailure&) const = default;
};

} // namespace orvanta
