// The file replacement: what the shell's `>` keeps is kept (permission bits, owner, ACL, extended
// attributes, links, other hard links, devices), what it gives a new file is given, and nothing
// but the finished file ever stays in the folder, with either kind of temporary file: not after
// an abandoned write, not after any signal that can be caught, and after SIGKILL not beyond the
// next replacement.
#include "filereplace/leftovers.h"
#include "filereplace/replace_file.h"
#include "tests/support/as_ordinary_user.h"
#include "tests/support/device_nodes.h"
#include "tests/support/file_attributes.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace orvanta::filereplace;
using namespace orvanta::test;

namespace orvanta::filereplace {
// Names the parameter in the test names.
void PrintTo(Temporary temporary, std::ostream* out)
{
    *out << (temporary == Temporary::Unnamed ? "unnamed" : "named");
}
} // namespace orvanta::filereplace

namespace {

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

        ASSERT_EQ(ReplaceFile(target, "new", options()), 0);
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
        ASSERT_EQ(ReplaceFile(made, "new", options()), 0);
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
    ASSERT_EQ(ReplaceFile(existing, "new", options()), 0);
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
    ASSERT_EQ(ReplaceFile(target, "new", options()), 0);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Listing(folder), kept);
}

INSTANTIATE_TEST_SUITE_P(Temporaries, WithEachTemporary,
    ::testing::Values(Temporary::Unnamed, Temporary::Named),
    [](const ::testing::TestParamInfo<Temporary>& param) {
        return param.param == Temporary::Unnamed ? "Unnamed" : "Named";
    });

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
    EXPECT_EQ(ReplaceFile(target, "the new bytes", { .steps = &steps }), 0);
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

    ASSERT_EQ(ReplaceFile(folder / "colorset.dat", "new bytes"), 0);
    ASSERT_EQ(ReplaceFile(folder / "dangling", "later bytes"), 0);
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
    const std::pair<fs::path, int> cases[] = {
        { folder / "missing" / "a.png", ENOENT },
        { folder, EISDIR },
        { folder / "loop1", ELOOP },
        { "", ENOENT },
    };
    for (const auto& [path, error] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ReplaceFile(path, "bytes"), error);
    }
    EXPECT_EQ(Listing(folder), (std::vector<std::string> { "loop1", "loop2" }));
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
    EXPECT_EQ(ReplaceFile(*null, "bytes"), 0);
    EXPECT_EQ(ReplaceFile(*full, "bytes"), ENOSPC);
    EXPECT_EQ(ReplaceFile(folder / "full.dat", "bytes"), ENOSPC);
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
    ASSERT_EQ(ReplaceFile(target, "new"), 0);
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
    ASSERT_EQ(ReplaceFile(target, "new"), 0);
    EXPECT_NE(StatusOf(target).st_ino, inode);
    EXPECT_EQ(StatusOf(target).st_uid, 65534u);
    EXPECT_EQ(StatusOf(target).st_gid, 65534u);
    EXPECT_EQ(Attributes(target), before);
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
    ASSERT_EQ(ReplaceFile(target, "new"), 0);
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
    EXPECT_EQ(ReplaceFile(folder / "closed.png", "new"), EACCES);
    EXPECT_EQ(ReadAll(folder / "closed.png"), "closed");

    WriteAll(target, "old");
    const ino_t inode = StatusOf(target).st_ino;
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    EXPECT_EQ(ReplaceFile(folder / "new.png", "new"), EACCES);
    EXPECT_EQ(ReplaceFile(target, "new"), 0);
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_EQ(StatusOf(target).st_ino, inode);
    EXPECT_EQ(Listing(folder), (std::vector<std::string> { "closed.png", "image.png" }));
}

} // namespace
