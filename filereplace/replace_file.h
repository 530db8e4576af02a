// Replacing a file as the shell's `>` does, except that nobody ever sees it half written: the one
// writer of every file Orvanta saves (color setting files, pictures, orvanta-render's output).
//
// As with `>`:
//  - the target is refused where `>` would refuse it: an existing file the user may not write, a
//    folder, a loop of symbolic links, a link or file that the system's fs.protected_* settings
//    guard; the error carries the system's reason;
//  - a symbolic link, dangling or not, leads to the file it names, which is written; the link
//    stays;
//  - an existing file keeps its owner, group, permission bits, access control list (ACL) and
//    extended attributes; setuid and setgid bits never carry over;
//  - a file with other hard links stays one file that every name sees;
//  - a new file gets what `>` gives one: 0666 less the umask, or its folder's default ACL.
//
// How the bytes get there:
//  - Replaced: a new file, or an existing regular file with one name, is written to a temporary
//    file in the target's folder, flushed to the disk and moved over the target by commit(); the
//    folder is flushed after the move. Until the move the old file stays as it was; readers see
//    either it or the whole new one. A replacement is given the old file's owner, group,
//    permission bits, ACL and extended attributes before any byte is written to it (the ACL is
//    one of the extended attributes: system.posix_acl_access).
//      * Unnamed temporary (O_TMPFILE, where the file system has it and /proc is mounted): it is
//        nowhere to be seen while it is written, whatever ends the program (even SIGKILL, a file
//        size limit or a full disk). It gets a hidden name as below only for the instant between
//        its link and the move, which the clean-up below covers.
//      * Named temporary (other file systems, or without /proc): ".<name>.<owner>.XXXXXX" beside
//        the target (<owner> as in filereplace/leftovers.h), all the while it is written.
//    A failure, an OutputFile dropped without commit(), and every signal whose default action
//    ends the program and that can be caught remove a named temporary file (the signal then ends
//    the program as it would have). Only SIGKILL (or a crash of the machine) can leave one
//    behind, hidden, and the next replacement of the same file on the same machine removes it
//    once its writer no longer runs (filereplace/leftovers.h: told by the writer's process id
//    where /proc is mounted, else by the lock the writer holds on its temporary file).
//  - Rewritten in place, from its start, and cut to the new length at commit() (as `>` does, but
//    emptied only at the end): an existing file with other hard links, one in a folder that
//    takes no new file (closed to this user, out of free inodes or of room for a name) or lets
//    no name go (append-only), and one whose owner, group or extended attributes this user may
//    not give a new file. Only then can a failed write leave the file partly rewritten.
//    Attributes this user cannot see (the trusted.* ones, which only the administrator reads)
//    cannot be told from none: an ordinary user's replacement does not keep them.
//  - Written directly, never replaced: targets that are not regular files (a device, a FIFO),
//    a new file in an append-only folder (made and written as `>` makes it), and standard output.
//
// FileSteps is the seam under the writer: every system call that changes something goes through
// it, one virtual function each, so that tests can make any chosen call fail. All calls of one
// OutputFile happen on one thread.
#pragma once

#include "common/file_failure.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvanta::filereplace {

// A file that could not be written: one English line that names it and gives the system's
// reason ("cannot write 'a.png': permission denied"), and the failure itself (the file and the
// errno), so that a caller can word it in another language.
class FileError : public std::runtime_error
{
public:
    explicit FileError(const std::string& message, FileFailure failure = {})
        : std::runtime_error(message)
        , failure_(std::move(failure))
    { }
    const FileFailure& failure() const { return failure_; }

private:
    FileFailure failure_;
};

// The system calls that change files, with their POSIX meaning: a failure returns -1 and sets
// errno. Names are taken relative to the folder open as `folder` (AT_FDCWD: the current folder),
// as openat() and renameat() take them, so that a path as long as the system takes for the
// target takes its temporary too. link() gives the unnamed file open as `fd` the name `name` in
// `folder` (linkat through /proc); rename() moves within one folder. open() waits as open(2) does
// (a FIFO without a reader) until InterruptWaits().
//
// Two questions to the system go through it as well, so that tests can give either answer:
// whether fs.protected_symlinks is on, and whether a folder takes new names but lets none go
// (the append-only attribute, chattr +a), so that no temporary file could ever replace anything
// in it, nor be removed.
class FileSteps
{
public:
    virtual ~FileSteps() = default;
    virtual int open(int folder, const char* name, int flags, mode_t mode);
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual int fsync(int fd);
    virtual int ftruncate(int fd, off_t length);
    virtual int fchown(int fd, uid_t owner, gid_t group);
    virtual int fchmod(int fd, mode_t mode);
    virtual int fsetxattr(int fd, const char* name, const void* value, std::size_t size);
    virtual int fremovexattr(int fd, const char* name);
    virtual int link(int fd, int folder, const char* name);
    virtual int rename(int folder, const char* from, const char* to);
    virtual int close(int fd);

    virtual bool symlinksProtected();
    virtual bool appendOnly(int folder);

    // The system's own calls.
    static FileSteps& system();
};

// A signal that ends the program calls InterruptWaits() (it is async-signal-safe) from a handler
// installed without SA_RESTART: an open that waits (a FIFO with nobody at the other end) then
// fails with EINTR, and every open of the file steps after it fails so at once, instead of
// waiting or trying again, until ResumeWaits(). WaitsInterrupted() tells the other readers and
// writers of files (the color setting file's reader) to stop as well.
void InterruptWaits() noexcept;
void ResumeWaits() noexcept;
bool WaitsInterrupted() noexcept;

// Unnamed: an unnamed temporary file where the file system supports one. Named: always the named
// temporary file (what other file systems get; tests choose it to check its clean-up).
enum class Temporary { Unnamed, Named };

struct ReplaceOptions
{
    Temporary temporary = Temporary::Unnamed;
    FileSteps* steps = nullptr; // the system's own calls when none
};

class OutputFile
{
public:
    using Options = ReplaceOptions;

    // Throws FileError, with the system's reason, when the target cannot be written.
    explicit OutputFile(const std::string& target, const Options& options = {});
    // Standard output, written directly; its errors name "standard output".
    static OutputFile StandardOutput();
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Buffers the bytes. Returns false after a write error, which commit() then reports; it
    // never throws, so encoders written in C may call it.
    bool write(const void* data, std::size_t size) noexcept;
    // Flushes, closes and moves the file into place; throws FileError on any failure, with
    // nothing new left beside the target. A failure to flush the folder after the move is
    // reported too, though the new file is then in place.
    void commit();

private:
    // Direct: written straight into the target. InPlace: an existing file rewritten from its
    // start and cut to the new length at commit(). Unnamed and Named: a temporary file that
    // commit() moves over the target.
    enum class Mode { Direct, InPlace, Unnamed, Named };

    explicit OutputFile(int standardOutput);
    void openExisting();
    bool openFolder();
    int createTemporary(mode_t mode);
    bool resemble(int original, const struct stat& existing);
    int linkTemporary();
    template<class Make>
    int makeNamed(const Make& make);
    bool flush() noexcept;
    FileError failed(int error) const;
    void discard() noexcept;

    FileSteps& steps_;
    bool standardOutput_ = false;
    Temporary temporary_ = Temporary::Unnamed;
    std::string target_; // as the user named it, for messages
    std::string final_; // the path that is replaced: the target with its symbolic links followed
    int folder_ = -1; // the folder of final_ (O_PATH), in which the names below are
    std::string name_; // final_'s name in folder_
    std::string named_; // the named temporary file, while it exists
    int watched_ = -1; // the signal clean-up's slot for named_
    Mode mode_ = Mode::Direct;
    int fd_ = -1;
    bool ownsFd_ = false;
    int error_ = 0; // errno of the first failed write
    std::vector<unsigned char> buffer_;
};

// The whole file at once: `bytes` replace `target` as OutputFile does. Returns nothing, or the
// failure (its errno EIO where the system gave none); then the old file is as it was, or, after a
// failed flush of the folder, the new one is in place.
std::optional<FileFailure> ReplaceFile(
    const std::filesystem::path& target, std::string_view bytes, const ReplaceOptions& = {});

} // namespace orvanta::filereplace
