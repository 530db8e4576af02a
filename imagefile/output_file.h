// Where an image file is written, so that it appears only when it is complete.
//
// A regular file is written to a temporary file beside it and renamed over the target by
// commit(); an OutputFile that is destroyed before commit(), or whose commit fails, removes its
// temporary file, and so does an interrupt (SIGINT, SIGTERM, SIGHUP). The existing file, if any,
// stays as it was until the rename. Standard output ("-") and targets that are not regular files
// (/dev/null, a pipe) are written directly.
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
    // Throws FileError when the target cannot be written (missing folder, a folder, no access).
    explicit OutputFile(const std::string& target);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Buffers the bytes. Returns false after a write error, which commit() then reports; it
    // never throws, so encoders written in C may call it.
    bool write(const void* data, std::size_t size) noexcept;
    // Flushes, closes and moves the file into place; throws FileError on any failure.
    void commit();

private:
    bool flush() noexcept;
    void discard() noexcept;

    std::string target_;
    std::string temporary_; // empty when writing directly
    int fd_ = -1;
    bool ownsFd_ = false;
    int error_ = 0; // errno of the first failed write
    std::vector<unsigned char> buffer_;
};

} // namespace orvanta::imagefile
