// The file replacement: what the shell's `>` keeps is kept (permission bits, owner, ACL, extended
// attributes, links, other hard links, devices), what it gives a new file is given, and nothing
// but the finished file ever stays in the folder, with either kind of temporary file: not after
// an abandoned write, not after any signal that can be caught, and after SIGKILL not beyond the
// next replacement.
#include "filereplace/leftovers.h"
#include "filereplace/replace_file.h"
#include "tests/support/as_ordinary_user.h"
#include "tests/support/device_nodes.h"
#include "tests/support/failing_steps.h"
#include "tests/support/file_attributes.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;
using namespace orvanta::filereplace;
using orvanta::FileFailure;
using namespace orvanta::test;

namespace orvanta::filereplace {
// Names the parameter in the test names.
void PrintTo(Temporary temporary, std::ostream* out)
{
    *out << (temporary == Temporary::Unnamed ? "unnamed" : "named");
}
} // namespace orvanta::filereplace

namespace {

// This program started again without /proc (by the test below), before any test runs: with
// ORVANTA_TEST_WITHOUT_PROC=kill it writes part of ORVANTA_TEST_TARGET and is killed, with
// "replace" it replaces the file; its exit status says what ReplaceFile returned.
const bool gRunWithoutProc = [] {
    const char* what = std::getenv("ORVANTA_TEST_WITHOUT_PROC");
    const char* target = std::getenv("ORVANTA_TEST_TARGET");
    if (!what || !target)
        return false;
    if (std::string_view(what) == "replace") {
        const std::optional<FileFailure> failure = ReplaceFile(target, "new");
        ::_exit(failure ? failure->error : 0);
    }
    OutputFile out(target);
    out.write("some bytes", 10);
    ::kill(::getpid(), SIGKILL);
    ::_exit(4);
}();

// The owner tag of a writer of this machine that ran and has ended.
std::string EndedWriterTag()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    EXPECT_GT(child, 0);
    EXPECT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string mine = OwnerTag();
    return mine.substr(0, mine.find('-') + 1) + std::to_string(child);
}

struct stat StatusOf(const fs::path& path)
{
    struct stat status
    {
    };
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

class ReplaceFileTest : public ::testing::Test
{
protected:
    const ScratchFolder scratch { "orvanta-replace" };
    const fs::path folder = scratch.path();
    const fs::path target = folder / "image.png";
};

class WithEachTemporary : public ReplaceFileTest, public ::testing::WithParamInterface<Temporary>
{
protected:
    ReplaceOptions options() const { return { .temporary = GetParam() }; }
};

TEST_P(WithEachTemporary, TheFileAppearsOnlyWhenCommitted)
{
    {
        OutputFile out(target.string(), options());
        ASSERT_TRUE(out.write("abandoned", 9));
    }
    EXPECT_EQ(Listing(folder), std::vector<std::string> {});

    {
        OutputFile out(target.string(), options());
        ASSERT_TRUE(out.write("new", 3));
        out.commit();
    }
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_EQ(Listing(folder), std::vector<std::string> { "image.png" });

    // The old contents stay until commit().
    OutputFile out(target.string(), options());
    ASSERT_TRUE(out.write("newer", 5));
    EXPECT_EQ(ReadAll(target), "new");
    out.commit();
    EXPECT_EQ(ReadAll(target), "newer");
    EXPECT_EQ(Listing(folder), std::vector<std::string> { "image.png" });
}

// In a child process: an OutputFile with some bytes written, then the signal (or a write beyond
// the file size limit, which brings SIGXFSZ). The child must end by that signal, and the folder
// must be empty afterwards.
TEST_P(WithEachTemporary, NoTemporaryFileSurvivesASignal)
{
    struct Case
    {
        const char* name;
        int signal;
        bool byFileSizeLimit = false;
    };
    std::vector<Case> cases = {
        { "HUP", SIGHUP },
        { "INT", SIGINT },
        { "QUIT", SIGQUIT },
        { "ILL", SIGILL },
        { "TRAP", SIGTRAP },
        { "ABRT", SIGABRT },
        { "BUS", SIGBUS },
        { "FPE", SIGFPE },
        { "USR1", SIGUSR1 },
        { "SEGV", SIGSEGV },
        { "USR2", SIGUSR2 },
        { "PIPE", SIGPIPE },
        { "ALRM", SIGALRM },
        { "TERM", SIGTERM },
        { "STKFLT", SIGSTKFLT },
        { "XCPU", SIGXCPU },
        { "XFSZ", SIGXFSZ },
        { "VTALRM", SIGVTALRM },
        { "PROF", SIGPROF },
        { "IO", SIGIO },
        { "PWR", SIGPWR },
        { "SYS", SIGSYS },
        { "RTMIN", SIGRTMIN },
        { "RTMAX", SIGRTMAX },
        { "file size limit", SIGXFSZ, true },
    };
    // Only a file that never had a name can survive SIGKILL.
    if (GetParam() == Temporary::Unnamed)
        cases.push_back({ "KILL", SIGKILL });

    const std::string big(300 * 1024, 'x'); // more than OutputFile buffers
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // As a program starts: the default action for the signal (a sanitizer may have
            // taken the fault signals), and no core file.
            ::signal(c.signal, SIG_DFL);
            const rlimit noCore { 0, 0 };
            ::setrlimit(RLIMIT_CORE, &noCore);
            OutputFile out(target.string(), options());
            out.write("some bytes", 10);
            // The named temporary file exists by now; the unnamed one is nowhere to be seen.
            const std::size_t seen = Listing(folder).size();
            if (seen != (GetParam() == Temporary::Named ? 1u : 0u))
                ::_exit(3);
            if (c.byFileSizeLimit) {
                const rlimit limit { 100, 100 };
                ::setrlimit(RLIMIT_FSIZE, &limit);
                out.write(big.data(), big.size());
            } else {
                ::kill(::getpid(), c.signal);
            }
            ::_exit(4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.signal);
        EXPECT_EQ(Listing(folder), std::vector<std::string> {});
    }
}

// A replacement is a new file (the old one stays whole for whoever reads it) that carries the
// old one's ACL and extended attributes, as the old file itself would under `>`.
TEST_P(WithEachTemporary, AReplacedFileKeepsItsAclAndExtendedAttributes)
{
    const auto unsupported = AttributesUnsupported(folder);
    if (unsupported)
        GTEST_SKIP() << *unsupported;
    struct Case
    {
        const char* name;
        mode_t mode;
        const char* acl; // nullptr: none beyond the permission bits
        std::vector<std::pair<std::string, std::string>> attributes;
    };
    const Case cases[] = {
        { "a user denied by name", 0644, "u::rw-,u:65534:---,g::r--,m::r--,o::r--", {} },
        { "a group allowed by name", 0660, "u::rw-,g::r--,g:65534:rw-,m::rw-,o::---", {} },
        { "user attributes", 0640, nullptr,
            { { "user.origin", "made by hand" }, { "user.e", "" } } },
        { "both", 0600, "u::rw-,u:0:r--,u:65534:---,g::---,m::r--,o::---",
            { { "user.xdg.origin.url", "https://example.org/a.png" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(target, "old contents");
        ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
        if (c.acl) {
            ASSERT_TRUE(SetAcl(target, c.acl)) << c.acl;
        }
        for (const auto& [name, value] : c.attributes)
            ASSERT_TRUE(SetAttribute(target, name, value)) << name;
        const auto before = Attributes(target);
        const struct stat old = StatusOf(target);

        ASSERT_EQ(ReplaceFile(target, "new", options()), std::nullopt);
        EXPECT_EQ(ReadAll(target), "new");
        EXPECT_NE(StatusOf(target).st_ino, old.st_ino);
        EXPECT_EQ(Attributes(target), before);
        EXPECT_EQ(StatusOf(target).st_mode, old.st_mode);
        EXPECT_EQ(Listing(folder), std::vector<std::string> { "image.png" });
        fs::remove(target);
    }
}

// A new file is made as `>` makes it: 0666 less the umask, or, in a folder with a default ACL,
// that ACL (its mask taken from 0666, not narrowed). An existing file there keeps having none.
TEST_P(WithEachTemporary, ANewFileGetsWhatTheShellGivesIt)
{
    const auto unsupported = AttributesUnsupported(folder);
    if (unsupported)
        GTEST_SKIP() << *unsupported;
    fs::create_directory(folder / "plain");
    fs::create_directory(folder / "shared");
    ASSERT_TRUE(SetAcl(folder / "shared", "u::rwx,u:65534:rw-,g::r-x,m::rwx,o::r-x", kDefaultAcl));
    for (const char* sub : { "plain", "shared" }) {
        SCOPED_TRACE(sub);
        // What the shell's > makes there.
        const fs::path reference = folder / sub / "reference";
        const int fd = ::open(reference.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        ASSERT_GE(fd, 0);
        ::close(fd);

        const fs::path made = folder / sub / "made.png";
        ASSERT_EQ(ReplaceFile(made, "new", options()), std::nullopt);
        EXPECT_EQ(Attributes(made), Attributes(reference));
        EXPECT_EQ(StatusOf(made).st_mode & 07777, StatusOf(reference).st_mode & 07777);
    }
    EXPECT_EQ(Attributes(folder / "shared" / "made.png").at(kAccessAcl),
        "u::rw-,u:65534:rw-,g::r-x,m::rw-,o::r--");

    // An existing file without an ACL in that folder: replaced, it has still none.
    const fs::path existing = folder / "shared" / "existing";
    WriteAll(existing, "old");
    ASSERT_EQ(::removexattr(existing.c_str(), kAccessAcl), 0);
    ASSERT_EQ(::chmod(existing.c_str(), 0640), 0);
    ASSERT_EQ(ReplaceFile(existing, "new", options()), std::nullopt);
    EXPECT_EQ(Attributes(existing), (std::map<std::string, std::string> {}));
    EXPECT_EQ(StatusOf(existing).st_mode & 07777, 0640u);
}

// SIGKILL is the one signal that can leave a named temporary file (on the unnamed path only in the
// instant between its link and the move); the next replacement of the same file removes it once
// its writer is gone, and only then.
TEST_P(WithEachTemporary, TheNextReplacementRemovesWhatAKilledWriterLeft)
{
    std::vector<std::string> left;
    if (GetParam() == Temporary::Named) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            OutputFile out(target.string(), options());
            out.write("some bytes", 10);
            ::kill(::getpid(), SIGKILL);
            ::_exit(4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        left = Listing(folder);
        ASSERT_EQ(left.size(), 1u);
        EXPECT_TRUE(left[0].starts_with(".image.png.")) << left[0];
    }
    // What a writer killed in the instant of the move left (made here: the instant is too short
    // to hit), one of a writer that runs (this one), one of another machine: the first goes.
    const std::string running = OwnerTag();
    WriteAll(folder / (".image.png." + EndedWriterTag() + ".abcDEF"), "");
    std::vector<std::string> kept = { ".image.png." + running + ".abcDEF",
        ".image.png.0badf00d-1.abcDEF", "image.png" };
    WriteAll(folder / kept[0], "");
    WriteAll(folder / kept[1], "");
    ASSERT_EQ(ReplaceFile(target, "new", options()), std::nullopt);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Listing(folder), kept);
}

INSTANTIATE_TEST_SUITE_P(Temporaries, WithEachTemporary,
    ::testing::Values(Temporary::Unnamed, Temporary::Named),
    [](const ::testing::TestParamInfo<Temporary>& param) {
        return param.param == Temporary::Unnamed ? "Unnamed" : "Named";
    });

// Runs this program again in a mount namespace without /proc, as gRunWithoutProc says; its wait
// status, or -1 when no such namespace can be made here.
int RunWithoutProc(const char* what, const fs::path& target)
{
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return -1;
    self[length] = '\0';
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0
            || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::umount2("/proc", MNT_DETACH) != 0)
            ::_exit(77);
        ::setenv("ORVANTA_TEST_WITHOUT_PROC", what, 1);
        ::setenv("ORVANTA_TEST_TARGET", target.c_str(), 1);
        ::execl(self, self, static_cast<char*>(nullptr));
        ::_exit(78);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child
        || (WIFEXITED(status) && WEXITSTATUS(status) == 77))
        return -1;
    return status;
}

// A writer without /proc cannot tell its machine; what it leaves when killed goes at the next
// replacement all the same, run with or without /proc, once its writer's lock is free and its
// process id runs no more. Unmarked files whose lock is held, or whose process id runs, stay.
TEST_F(ReplaceFileTest, WithoutProcTheNextReplacementRemovesWhatAKilledWriterLeft)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may run a program without /proc";
    WriteAll(target, "old");
    const int killed = RunWithoutProc("kill", target);
    if (killed == -1)
        GTEST_SKIP() << "no mount namespace without /proc can be made here";
    ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL) << killed;
    std::vector<std::string> left = Listing(folder);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(left[0].starts_with(".image.png.00000000-")) << left[0];
    const std::string ended = EndedWriterTag();
    const std::string endedPid = ended.substr(ended.find('-') + 1);
    std::vector<std::string> kept = { ".image.png.00000000-" + endedPid + ".heldAB",
        ".image.png.00000000-" + std::to_string(::getpid()) + ".runsAB", "image.png" };
    WriteAll(folder / kept[0], "");
    WriteAll(folder / kept[1], "");
    const int held = ::open((folder / kept[0]).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    for (const bool withProc : { false, true }) {
        SCOPED_TRACE(withProc ? "with /proc" : "without /proc");
        if (withProc) {
            EXPECT_EQ(ReplaceFile(target, "new"), std::nullopt);
        } else {
            const int replaced = RunWithoutProc("replace", target);
            EXPECT_TRUE(WIFEXITED(replaced) && WEXITSTATUS(replaced) == 0) << replaced;
        }
        EXPECT_EQ(ReadAll(target), "new");
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(Listing(folder), kept);
        // Once more with what the killed writer left.
        if (!withProc) {
            ASSERT_TRUE(WIFSIGNALED(RunWithoutProc("kill", target)));
            EXPECT_EQ(Listing(folder).size(), kept.size() + 1);
        }
    }
    ::close(held);
}

TEST(Leftovers, OnlyAWriterOfThisMachineThatNoLongerRunsHasEnded)
{
    const std::string mine = OwnerTag();
    const std::string machine = mine.substr(0, mine.find('-'));
    const std::string ended = EndedWriterTag();
    EXPECT_FALSE(OwnerEnded(mine));
    EXPECT_TRUE(OwnerEnded(ended));
    EXPECT_FALSE(OwnerEnded(machine + "-1"));
    for (const char* other : { "0badf00d-1", "", "-", "x", "12345678-", "12345678--5" })
        EXPECT_FALSE(OwnerEnded(other)) << other;
    EXPECT_FALSE(OwnerEnded(ended + "x"));
}

// The system's steps, writing one byte at a time and interrupted before every write.
class SlowSteps : public FileSteps
{
public:
    ssize_t write(int fd, const void* data, std::size_t size) override
    {
        if ((interrupt_ = !interrupt_)) {
            errno = EINTR;
            return -1;
        }
        return FileSteps::write(fd, data, size > 0 ? 1 : 0);
    }

private:
    bool interrupt_ = false;
};

TEST_F(ReplaceFileTest, ShortAndInterruptedWritesGoOn)
{
    WriteAll(target, "old bytes");
    SlowSteps steps;
    EXPECT_EQ(ReplaceFile(target, "the new bytes", { .steps = &steps }), std::nullopt);
    EXPECT_EQ(ReadAll(target), "the new bytes");
    EXPECT_EQ(Listing(folder), std::vector<std::string> { "image.png" });
}

// The link stays; the file it finally names, through a chain of relative and absolute links,
// takes the new contents, and so does a missing file that a link names.
TEST_F(ReplaceFileTest, LinksStayAndTheirFileIsReplaced)
{
    fs::create_directories(folder / "real");
    WriteAll(folder / "real" / "colors.dat", "old bytes");
    fs::create_symlink("real/colors.dat", folder / "middle");
    fs::create_symlink(folder / "middle", folder / "colorset.dat");
    fs::create_symlink("real/later.dat", folder / "dangling");

    ASSERT_EQ(ReplaceFile(folder / "colorset.dat", "new bytes"), std::nullopt);
    ASSERT_EQ(ReplaceFile(folder / "dangling", "later bytes"), std::nullopt);
    EXPECT_EQ(fs::read_symlink(folder / "colorset.dat"), folder / "middle");
    EXPECT_EQ(fs::read_symlink(folder / "middle"), "real/colors.dat");
    EXPECT_EQ(ReadAll(folder / "real" / "colors.dat"), "new bytes");
    EXPECT_EQ(fs::read_symlink(folder / "dangling"), "real/later.dat");
    EXPECT_EQ(ReadAll(folder / "real" / "later.dat"), "later bytes");
}

TEST_F(ReplaceFileTest, RefusalsCarryTheSystemsReason)
{
    fs::create_symlink("loop2", folder / "loop1");
    fs::create_symlink("loop1", folder / "loop2");
    // A name ending in '/' names a folder, also through a link: `>` says "Is a directory".
    fs::create_symlink("target/", folder / "to folder");
    const std::pair<fs::path, int> cases[] = {
        { folder / "missing" / "a.png", ENOENT },
        { folder, EISDIR },
        { folder / "loop1", ELOOP },
        { "", ENOENT },
        { folder / "to folder", EISDIR },
        { folder.string() + "/new/", EISDIR },
    };
    for (const auto& [path, error] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ReplaceFile(path, "bytes"), FileFailure({ path, error }));
    }
    EXPECT_EQ(Listing(folder), (std::vector<std::string> { "loop1", "loop2", "to folder" }));
}

// Renaming over a device would replace the node itself: devices are written into, and their own
// errors (a full disk) reported.
TEST_F(ReplaceFileTest, DevicesAreWrittenNeverReplaced)
{
    const auto null = MakeDevice(folder, kNullDevice);
    const auto full = MakeDevice(folder, kFullDevice);
    if (!null || !full)
        GTEST_SKIP() << kNoDevices;
    fs::create_symlink("full", folder / "full.dat");
    EXPECT_EQ(ReplaceFile(*null, "bytes"), std::nullopt);
    EXPECT_EQ(ReplaceFile(*full, "bytes"), FileFailure({ *full, ENOSPC }));
    EXPECT_EQ(
        ReplaceFile(folder / "full.dat", "bytes"), FileFailure({ folder / "full.dat", ENOSPC }));
    for (const auto& device : { *null, *full }) {
        EXPECT_TRUE(fs::is_character_file(fs::symlink_status(device)));
        EXPECT_EQ(StatusOf(device).st_rdev,
            StatusOf(device == *null ? "/dev/null" : "/dev/full").st_rdev);
    }
    EXPECT_EQ(fs::read_symlink(folder / "full.dat"), "full");
    EXPECT_EQ(Listing(folder), (std::vector<std::string> { "full", "full.dat", "null" }));
}

// Every name of a hard-linked file keeps seeing one file, with its attributes.
TEST_F(ReplaceFileTest, AHardLinkedFileIsRewrittenInPlace)
{
    WriteAll(target, std::string(100, 'x')); // longer than the new bytes, which must not keep it
    fs::create_hard_link(target, folder / "other.png");
    const bool attributes = !AttributesUnsupported(folder);
    if (attributes) {
        ASSERT_TRUE(SetAttribute(target, "user.kept", "yes"));
    }
    const auto before = Attributes(target);
    const ino_t inode = StatusOf(target).st_ino;
    ASSERT_EQ(ReplaceFile(target, "new"), std::nullopt);
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_EQ(ReadAll(folder / "other.png"), "new");
    EXPECT_EQ(StatusOf(target).st_ino, inode);
    EXPECT_EQ(StatusOf(target).st_nlink, 2u);
    EXPECT_EQ(Attributes(target), before);
}

// Root saving a user's file leaves it the user's, ACL included.
TEST_F(ReplaceFileTest, RootKeepsTheOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    WriteAll(target, "old");
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    if (!AttributesUnsupported(folder)) {
        ASSERT_TRUE(SetAcl(target, "u::rw-,u:0:---,g::r--,m::r--,o::r--"));
    }
    const auto before = Attributes(target);
    const ino_t inode = StatusOf(target).st_ino;
    ASSERT_EQ(ReplaceFile(target, "new"), std::nullopt);
    EXPECT_NE(StatusOf(target).st_ino, inode);
    EXPECT_EQ(StatusOf(target).st_uid, 65534u);
    EXPECT_EQ(StatusOf(target).st_gid, 65534u);
    EXPECT_EQ(Attributes(target), before);
}

// A path as long as `>` takes (the system's limit is 4,095 bytes) takes its temporary file too,
// whose name is about 25 bytes longer than the target's.
TEST_P(WithEachTemporary, APathAsLongAsTheShellTakesIsWritten)
{
    fs::path deep = folder;
    while (deep.string().size() < 4000)
        deep /= std::string(std::min<std::size_t>(200, 4000 - deep.string().size()), 'd');
    ASSERT_TRUE(fs::create_directories(deep));
    const fs::path made = deep / std::string(4089 - deep.string().size(), 'f');
    ASSERT_EQ(made.string().size(), 4090u);
    ASSERT_EQ(ReplaceFile(made, "new", options()), std::nullopt);
    ASSERT_EQ(ReplaceFile(made, "newer", options()), std::nullopt);
    EXPECT_EQ(ReadAll(made), "newer");
    EXPECT_EQ(Listing(deep), std::vector<std::string> { made.filename().string() });
}

// No temporary file can be made (no free inode, no room for one more name, no quota left): an
// existing file is rewritten in place, as `>` does; a new one is refused with the reason.
TEST_P(WithEachTemporary, WithoutRoomForATemporaryAnExistingFileIsWrittenInPlace)
{
    for (const int error : { ENOSPC, EDQUOT }) {
        SCOPED_TRACE(error);
        WriteAll(target, "old contents");
        const ino_t inode = StatusOf(target).st_ino;
        // The first open is the target's own, the second the temporary file's.
        FailingSteps noRoom(Step::Open, 2, error);
        ASSERT_EQ(ReplaceFile(target, "new", { GetParam(), &noRoom }), std::nullopt);
        EXPECT_TRUE(noRoom.struck());
        EXPECT_EQ(ReadAll(target), "new");
        EXPECT_EQ(StatusOf(target).st_ino, inode);
        FailingSteps noRoomForANewFile(Step::Open, 1, error);
        EXPECT_EQ(ReplaceFile(folder / "new.png", "new", { GetParam(), &noRoomForANewFile }),
            FileFailure({ folder / "new.png", error }));
        EXPECT_EQ(Listing(folder), std::vector<std::string> { "image.png" });
    }
}

// The same on a real file system whose inodes are used up (a small tmpfs; root only).
TEST_P(WithEachTemporary, AFileSystemWithoutFreeInodesTakesAnExistingFile)
{
    const fs::path small = folder / "small";
    fs::create_directory(small);
    if (::geteuid() != 0
        || ::mount("orvanta", small.c_str(), "tmpfs", 0, "size=1m,nr_inodes=3") != 0)
        GTEST_SKIP() << "only root may mount the small file system this needs";
    struct Unmount
    {
        const fs::path& at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount { small };
    // The root folder takes one inode; these two take the rest.
    WriteAll(small / "image.png", "old contents");
    WriteAll(small / "other", "");
    ASSERT_EQ(::open((small / "more").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644), -1);
    ASSERT_EQ(errno, ENOSPC);
    ASSERT_EQ(ReplaceFile(small / "image.png", "new", options()), std::nullopt);
    EXPECT_EQ(ReadAll(small / "image.png"), "new");
    EXPECT_EQ(Listing(small), (std::vector<std::string> { "image.png", "other" }));
}

// Sets or clears the append-only attribute of `folder`; false where it cannot be set.
bool SetAppendOnly(const fs::path& folder, bool on)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return done;
}

// The system's steps, except that every folder counts as append-only.
class AppendOnlySteps : public FileSteps
{
public:
    bool appendOnly(int) override { return true; }
};

// A folder that takes new names but lets none go (chattr +a): an existing file is rewritten in
// place, a new one made and written as `>` does; nothing else ever appears there, since nobody
// could remove it. Shown through the steps, and on a real append-only folder where this may set
// one (root on ext4, XFS, Btrfs, tmpfs).
TEST_P(WithEachTemporary, AnAppendOnlyFolderIsWrittenInPlace)
{
    for (const bool real : { false, true }) {
        SCOPED_TRACE(real ? "a real append-only folder" : "the steps' answer");
        const fs::path at = folder / (real ? "real" : "steps");
        fs::create_directory(at);
        WriteAll(at / "image.png", "old contents");
        const ino_t inode = StatusOf(at / "image.png").st_ino;
        if (real && !SetAppendOnly(at, true)) {
            std::cout << "a real append-only folder cannot be made here\n";
            continue;
        }
        AppendOnlySteps appendOnly;
        ReplaceOptions options { .temporary = GetParam() };
        if (!real)
            options.steps = &appendOnly;
        EXPECT_EQ(ReplaceFile(at / "image.png", "new", options), std::nullopt);
        EXPECT_EQ(ReplaceFile(at / "new.png", "made", options), std::nullopt);
        const auto listing = Listing(at);
        if (real) {
            EXPECT_TRUE(SetAppendOnly(at, false));
        }
        EXPECT_EQ(ReadAll(at / "image.png"), "new");
        EXPECT_EQ(StatusOf(at / "image.png").st_ino, inode);
        EXPECT_EQ(ReadAll(at / "new.png"), "made");
        EXPECT_EQ(listing, (std::vector<std::string> { "image.png", "new.png" }));
    }
}

// Neither a replacement nor a file rewritten in place (other hard links) keeps setuid or setgid,
// as a write through `>` does not; the other permission bits stay.
TEST_P(WithEachTemporary, SetIdBitsNeverCarryOver)
{
    struct Case
    {
        const char* name;
        mode_t before, after;
        bool hardLinked;
    };
    const Case cases[] = {
        { "setuid", 04750, 0750, false },
        { "setgid and sticky", 03640, 01640, false },
        { "hard linked setuid and setgid", 06755, 0755, true },
        { "hard linked", 0604, 0604, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(target, std::string(100, 'x'));
        ASSERT_EQ(::chmod(target.c_str(), c.before), 0);
        ASSERT_EQ(StatusOf(target).st_mode & 07777, c.before);
        if (c.hardLinked)
            fs::create_hard_link(target, folder / "other.png");
        const ino_t inode = StatusOf(target).st_ino;
        ASSERT_EQ(ReplaceFile(target, "new", options()), std::nullopt);
        EXPECT_EQ(ReadAll(target), "new");
        EXPECT_EQ(StatusOf(target).st_mode & 07777, c.after);
        EXPECT_EQ(StatusOf(target).st_ino == inode, c.hardLinked);
        fs::remove(target);
        fs::remove(folder / "other.png");
    }
}

// The system's steps with a chosen answer to whether fs.protected_symlinks is on.
class LinkProtection : public FileSteps
{
public:
    explicit LinkProtection(bool on)
        : on_(on)
    { }
    bool symlinksProtected() override { return on_; }

private:
    bool on_;
};

// In a sticky folder that everyone may write (/tmp), a link that another user planted is not
// followed where the system protects such links, as `>` does not follow it; where it does not,
// it is followed. Both answers are given through the steps, so this runs whatever the machine's
// setting.
TEST_F(ReplaceFileTest, AProtectedLinkIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can plant a link owned by another user";
    const fs::path shared = folder / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    fs::create_symlink(folder / "planted.png", shared / "image.png");
    ASSERT_EQ(::lchown((shared / "image.png").c_str(), 65534, 65534), 0);
    LinkProtection on(true), off(false);
    EXPECT_EQ(ReplaceFile(shared / "image.png", "new", { .steps = &on }),
        FileFailure({ shared / "image.png", EACCES }));
    EXPECT_FALSE(fs::exists(folder / "planted.png"));
    EXPECT_EQ(ReplaceFile(shared / "image.png", "new", { .steps = &off }), std::nullopt);
    EXPECT_EQ(ReadAll(folder / "planted.png"), "new");
    EXPECT_EQ(Listing(shared), std::vector<std::string> { "image.png" });
}

extern "C" void InterruptTheWait(int)
{
    InterruptWaits();
}

// A signal that ends the program interrupts an open that waits (a FIFO nobody reads): the write
// fails with EINTR and the FIFO stays. The signal keeps coming until the child has ended; should
// the open not give way, the parent gives up after ten seconds, opening the FIFO to free it.
TEST_F(ReplaceFileTest, AnEndingSignalInterruptsAWaitingOpen)
{
    const fs::path fifo = folder / "colorset.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct sigaction interrupt
        {
        };
        interrupt.sa_handler = InterruptTheWait;
        ::sigemptyset(&interrupt.sa_mask);
        ::sigaction(SIGTERM, &interrupt, nullptr);
        ::close(ready[1]);
        ::_exit(ReplaceFile(fifo, "bytes") == FileFailure({ fifo, EINTR }) ? 0 : 1);
    }
    // The handler is in place once the child has let go of its end of the pipe.
    ::close(ready[1]);
    char none;
    ASSERT_EQ(::read(ready[0], &none, 1), 0);
    ::close(ready[0]);
    int status = 0;
    bool ended = false;
    for (int tries = 0; tries < 1000 && !ended; ++tries) {
        ::kill(child, SIGTERM);
        ::usleep(10000);
        ended = ::waitpid(child, &status, WNOHANG) == child;
    }
    if (!ended) {
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ::waitpid(child, &status, 0);
        ::close(reader);
    }
    EXPECT_TRUE(ended) << "the open went on waiting";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(Listing(folder), std::vector<std::string> { "colorset.dat" });
}

// What only an ordinary user meets (root passes every check); the test command runs these as
// the user nobody when it runs as root.
using ReplaceFileAsUser = AsOrdinaryUser<ReplaceFileTest>;

// Attributes a new file cannot be given (here: the user may write the file but not read its
// attributes) are kept by writing the file in place, as `>` does.
TEST_F(ReplaceFileAsUser, AttributesThatCannotBeCopiedAreKeptInPlace)
{
    const auto unsupported = AttributesUnsupported(folder);
    if (unsupported)
        GTEST_SKIP() << *unsupported;
    WriteAll(target, "old contents");
    ASSERT_TRUE(SetAttribute(target, "user.kept", "yes"));
    ASSERT_EQ(::chmod(target.c_str(), 0200), 0);
    const ino_t inode = StatusOf(target).st_ino;
    ASSERT_EQ(ReplaceFile(target, "new"), std::nullopt);
    EXPECT_EQ(StatusOf(target).st_ino, inode);
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_EQ(Attributes(target).at("user.kept"), "yes");
}

// A folder that takes no new file: a new file is refused, an existing writable file is written
// in place; a file the user may not write is refused though its folder would take a new one.
TEST_F(ReplaceFileAsUser, WhatTheUserMayNotWriteIsRefused)
{
    WriteAll(folder / "closed.png", "closed");
    ASSERT_EQ(::chmod((folder / "closed.png").c_str(), 0444), 0);
    EXPECT_EQ(
        ReplaceFile(folder / "closed.png", "new"), FileFailure({ folder / "closed.png", EACCES }));
    EXPECT_EQ(ReadAll(folder / "closed.png"), "closed");

    WriteAll(target, "old");
    const ino_t inode = StatusOf(target).st_ino;
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    EXPECT_EQ(ReplaceFile(folder / "new.png", "new"), FileFailure({ folder / "new.png", EACCES }));
    EXPECT_EQ(ReplaceFile(target, "new"), std::nullopt);
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_EQ(StatusOf(target).st_ino, inode);
    EXPECT_EQ(Listing(folder), (std::vector<std::string> { "closed.png", "image.png" }));
}

} // namespace
