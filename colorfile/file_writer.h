// Writing a small file whole, so that nobody ever finds it half-written and a failed write never
// costs the old contents.
//
// WriteWholeFile writes the bytes to a new file in the target's folder, flushes it to the disk,
// then renames it over the target and flushes the folder. Until the rename the old file is
// untouched; after it, readers see the whole new file. A failure at any step removes the new file.
// The replacement keeps the old file's permission bits (and its owner where the process may set
// it); a symbolic link stays a link and the file it finally names is replaced.
//
// Two cases are written in place instead, by truncating and writing the target itself:
//   - a target that is not a regular file (a device such as /dev/full, a FIFO): renaming over it
//     would replace the device node itself;
//   - an existing, writable file in a folder that does not let us create the new file.
// Written in place, the target is as safe as the write itself: a failure part way leaves it
// short. An existing file that we may not write is never replaced.
//
// FileSteps is the seam under the writer: the system calls it makes, one virtual function each,
// so that tests can make any one of them fail.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace orvanta {

// The system calls of a write, with their POSIX meaning (a failure returns -1 and sets errno).
class FileSteps
{
public:
    virtual ~FileSteps() = default;
    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual int fsync(int fd);
    virtual int rename(const char* from, const char* to);
    virtual int close(int fd);
    virtual int unlink(const char* path);
};

// True when all of `bytes` reached `target` as described above; false, with the old file as it
// was, otherwise.
bool WriteWholeFile(const std::filesystem::path& target, std::string_view bytes, FileSteps& steps);
bool WriteWholeFile(const std::filesystem::path& target, std::string_view bytes);

} // namespace orvanta
