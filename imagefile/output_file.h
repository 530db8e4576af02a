// Where an image file is written, so that it appears only when it is complete.
//
// Like the shell's `>`, but atomic: the target is refused where `>` would refuse it (an existing
// file the user may not write, a folder, a loop of symbolic links, a link or file the system's
// fs.protected_* settings guard), and a symbolic link, dangling or not, leads to the file it
// names, which is written while the link stays. The image is written to a temporary file in the
// target's folder and moved over the target by commit(); until then the old file, if any, stays
// as it was.
//
//  - The temporary file is unnamed (O_TMPFILE) where the file system allows it, and linked into
//    place only at the end, so that nothing is left behind even by SIGKILL or a file size limit.
//    Elsewhere it is a named ".<name>.XXXXXX" file beside the target, removed when the
//    OutputFile goes away without commit(), when commit() fails, and on every signal whose
//    default action ends the program (the signal then ends it as before).
//  - A replaced file keeps its permission bits, owner and group; setuid and setgid never carry
//    over.
//  - An existing file that a new one cannot stand in for is rewritten in place, as `>` does: one
//    with other hard links (so that every name keeps seeing the same file), one in a folder that
//    takes no new file, one whose owner or group this user may not give. That case alone is not
//    atomic: a run that fails after the first bytes went out leaves it partly rewritten.
//  - Standard output ("-") and targets that are not regular files (/dev/null, a pipe) are
//    written directly.
//
// All calls happen on one thread.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvanta::imagefile {

// A file that could not be written: one English line that names it and gives the reason.
class FileError : public std::runtime_error
{
public:
    explicit FileError(const std::string& message, int error = 0)
        : std::runtime_error(message)
        , error_(error)
    { }
    // The errno value behind the failure, 0 where there is none.
    int error() const { return error_; }

private:
    int error_;
};

class OutputFile
{
public:
    // Unnamed: an unnamed temporary file where the file system supports one. Named: always the
    // named temporary file (what other file systems get; tests choose it to check its clean-up).
    enum class Temporary { Unnamed, Named };

    // Throws FileError, with the system's reason, when the target cannot be written.
    explicit OutputFile(const std::string& target, Temporary temporary = Temporary::Unnamed);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Buffers the bytes. Returns false after a write error, which commit() then reports; it
    // never throws, so encoders written in C may call it.
    bool write(const void* data, std::size_t size) noexcept;
    // Flushes, closes and moves the file into place; throws FileError on any failure.
    void commit();

private:
    // Direct: written straight into the target. InPlace: an existing file rewritten from its
    // start and cut to the new length at commit(). Unnamed and Named: a temporary file that
    // commit() moves over the target.
    enum class Mode { Direct, InPlace, Unnamed, Named };

    int createTemporary(Temporary temporary);
    int linkTemporary();
    bool flush() noexcept;
    void discard() noexcept;

    std::string target_; // as the user named it, for messages
    std::string final_; // the path that is replaced: the target with its symbolic links followed
    std::string temporary_; // the named temporary file, while it exists
    Mode mode_ = Mode::Direct;
    int fd_ = -1;
    bool ownsFd_ = false;
    int error_ = 0; // errno of the first failed write
    std::vector<unsigned char> buffer_;
};

} // namespace orvanta::imagefile
