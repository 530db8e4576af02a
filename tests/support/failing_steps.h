// The file replacement's system calls with one chosen call failing, and the table every saver
// runs through them: each call of each step of a save fails in turn, and the file must come out
// whole, old or new, with nothing beside it.
#pragma once

#include "filereplace/replace_file.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta::test {

enum class Step {
    Open,
    Write,
    Fsync,
    Truncate,
    Chown,
    Chmod,
    SetAttribute,
    RemoveAttribute,
    Link,
    Rename,
    Close
};

constexpr Step kEveryStep[] = { Step::Open, Step::Write, Step::Fsync, Step::Truncate, Step::Chown,
    Step::Chmod, Step::SetAttribute, Step::RemoveAttribute, Step::Link, Step::Rename, Step::Close };

inline std::string_view StepName(Step step)
{
    constexpr std::string_view names[] = { "open", "write", "fsync", "ftruncate", "fchown",
        "fchmod", "fsetxattr", "fremovexattr", "link", "rename", "close" };
    return names[static_cast<int>(step)];
}

// The system's own calls, except that the `nth` call of `step` (counting from 1) fails with
// `error`. A failing close lets the descriptor go, as close(2) does.
class FailingSteps : public filereplace::FileSteps
{
public:
    FailingSteps(Step step, int nth, int error)
        : step_(step)
        , nth_(nth)
        , error_(error)
    { }

    // Whether the chosen call came (and failed).
    bool struck() const { return struck_; }
    // Whether a file had been moved into place before the chosen call failed.
    bool movedBefore() const { return movedBefore_; }

    int open(int folder, const char* name, int flags, mode_t mode) override
    {
        return fails(Step::Open) ? -1 : FileSteps::open(folder, name, flags, mode);
    }
    ssize_t write(int fd, const void* data, std::size_t size) override
    {
        return fails(Step::Write) ? -1 : FileSteps::write(fd, data, size);
    }
    int fsync(int fd) override { return fails(Step::Fsync) ? -1 : FileSteps::fsync(fd); }
    int ftruncate(int fd, off_t length) override
    {
        return fails(Step::Truncate) ? -1 : FileSteps::ftruncate(fd, length);
    }
    int fchown(int fd, uid_t owner, gid_t group) override
    {
        return fails(Step::Chown) ? -1 : FileSteps::fchown(fd, owner, group);
    }
    int fchmod(int fd, mode_t mode) override
    {
        return fails(Step::Chmod) ? -1 : FileSteps::fchmod(fd, mode);
    }
    int fsetxattr(int fd, const char* name, const void* value, std::size_t size) override
    {
        return fails(Step::SetAttribute) ? -1 : FileSteps::fsetxattr(fd, name, value, size);
    }
    int fremovexattr(int fd, const char* name) override
    {
        return fails(Step::RemoveAttribute) ? -1 : FileSteps::fremovexattr(fd, name);
    }
    int link(int fd, int folder, const char* name) override
    {
        return fails(Step::Link) ? -1 : FileSteps::link(fd, folder, name);
    }
    int rename(int folder, const char* from, const char* to) override
    {
        if (fails(Step::Rename))
            return -1;
        const int result = FileSteps::rename(folder, from, to);
        if (result == 0 && !struck_)
            movedBefore_ = true;
        return result;
    }
    int close(int fd) override
    {
        const int result = FileSteps::close(fd);
        return fails(Step::Close) ? -1 : result;
    }

private:
    bool fails(Step step)
    {
        if (step != step_ || ++calls_ != nth_)
            return false;
        struck_ = true;
        errno = error_;
        return true;
    }

    Step step_;
    int nth_;
    int error_;
    int calls_ = 0;
    bool struck_ = false;
    bool movedBefore_ = false;
};

// A save of `newBytes` to `target` through `options`; true when it reports success. It may check
// what it reports on failure: `error` is the errno its failing call gave.
using Save = std::function<bool(
    const std::filesystem::path& target, const filereplace::ReplaceOptions& options, int error)>;

// Runs `save` with every call of every step failing in turn (the first, the second, ... until
// the save makes fewer calls of that step), with each temporary file, on a missing target, an
// existing one, and one with a second hard link (written in place), and for errors that end the
// save (EIO) and that send it another way (EACCES: no new file here, so written in place).
// After each: a reported failure left the old file as it was, or the whole new one when the
// failure came after the move (the folder's flush) or, written in place, after the write; a
// success, or a save that never reached the chosen call, left the new file; nothing else is in
// the folder. `newBytes` must be longer than the old file's "old".
inline void ExpectEveryFailingCallLeavesAWholeFile(const Save& save, const std::string& newBytes)
{
    namespace fs = std::filesystem;
    enum class Target { Missing, Existing, HardLinked };
    int failedAfterTheMove = 0;
    for (const auto temporary :
        { filereplace::Temporary::Unnamed, filereplace::Temporary::Named }) {
        for (const Target kind : { Target::Missing, Target::Existing, Target::HardLinked }) {
            for (const int error : { EIO, EACCES }) {
                for (const Step step : kEveryStep) {
                    for (int nth = 1;; ++nth) {
                        SCOPED_TRACE(testing::Message()
                            << StepName(step) << " #" << nth << " fails with errno " << error
                            << ", target " << static_cast<int>(kind) << ", temporary "
                            << (temporary == filereplace::Temporary::Named ? "named" : "unnamed"));
                        const ScratchFolder scratch("orvanta-failing-steps");
                        const fs::path& folder = scratch.path();
                        const fs::path target = folder / "target";
                        std::vector<std::string> names = { "target" };
                        if (kind != Target::Missing)
                            WriteAll(target, "old");
                        if (kind == Target::HardLinked) {
                            fs::create_hard_link(target, folder / "other name");
                            names.insert(names.begin(), "other name");
                        }
                        FailingSteps steps(step, nth, error);
                        const bool saved = save(target, { temporary, &steps }, error);
                        const bool exists = fs::exists(target);
                        const std::string now = exists ? ReadAll(target) : std::string("<none>");
                        const std::string before = kind == Target::Missing ? "<none>" : "old";
                        if (saved || !steps.struck()) {
                            EXPECT_TRUE(saved);
                            EXPECT_EQ(now, newBytes);
                        } else if (kind == Target::HardLinked) {
                            // Written in place: the new bytes went out in one write, or none.
                            EXPECT_TRUE(now == before || now == newBytes) << now;
                        } else {
                            EXPECT_EQ(now, steps.movedBefore() ? newBytes : before);
                            failedAfterTheMove += steps.movedBefore();
                        }
                        if (kind == Target::HardLinked) {
                            EXPECT_EQ(ReadAll(folder / "other name"), now);
                        }
                        if (!exists)
                            names.pop_back();
                        EXPECT_EQ(Listing(folder), names);
                        if (!steps.struck())
                            break;
                    }
                }
            }
        }
    }
    // The folder's flush after the move fails in some of the cases above.
    EXPECT_GT(failedAfterTheMove, 0);
}

} // namespace orvanta::test
