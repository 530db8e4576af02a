// Saving a color setting file replaces it whole: a failure at any step leaves the old file as it
// was, links and permission bits stay, devices are written and never replaced.
#include "color_file_test_support.h"
#include "colorfile/file_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

namespace orvanta::test {
namespace {

namespace fs = std::filesystem;

enum class Step { Open, Write, Fsync, Close, Rename };

// The system's steps, with one of them failing every time with `error`.
class FailingSteps : public FileSteps
{
public:
    FailingSteps(Step failing, int error)
        : m_failing(failing)
        , m_error(error)
    { }

    int open(const char* path, int flags, mode_t mode) override
    {
        return fails(Step::Open) ? -1 : FileSteps::open(path, flags, mode);
    }
    ssize_t write(int fd, const void* data, std::size_t size) override
    {
        return fails(Step::Write) ? -1 : FileSteps::write(fd, data, size);
    }
    int fsync(int fd) override { return fails(Step::Fsync) ? -1 : FileSteps::fsync(fd); }
    int rename(const char* from, const char* to) override
    {
        return fails(Step::Rename) ? -1 : FileSteps::rename(from, to);
    }
    int close(int fd) override
    {
        // The descriptor goes as a failing close(2) lets it go.
        const int result = FileSteps::close(fd);
        return fails(Step::Close) ? -1 : result;
    }

private:
    bool fails(Step step)
    {
        if (step != m_failing)
            return false;
        errno = m_error;
        return true;
    }

    Step m_failing;
    int m_error;
};

// The system's steps, writing one byte at a time and interrupted before every write.
class SlowSteps : public FileSteps
{
public:
    ssize_t write(int fd, const void* data, std::size_t size) override
    {
        if ((m_interrupt = !m_interrupt)) {
            errno = EINTR;
            return -1;
        }
        return FileSteps::write(fd, data, size > 0 ? 1 : 0);
    }

private:
    bool m_interrupt = false;
};

std::vector<fs::path> FolderContents(const fs::path& folder)
{
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    return names;
}

struct FailureCase
{
    const char* name;
    Step step;
    int error;
};

// SIGKILL or a full disk between the steps of a save looks to the file like a failing step.
TEST(ColorFileWriter, AFailingStepLeavesTheOldFileAndNoTrace)
{
    const std::vector<FailureCase> cases = { { "open", Step::Open, EIO },
        { "open, no space left", Step::Open, ENOSPC }, { "write", Step::Write, ENOSPC },
        { "write, I/O error", Step::Write, EIO }, { "fsync", Step::Fsync, EIO },
        { "close", Step::Close, EIO }, { "rename", Step::Rename, EIO } };
    const std::string newBytes = CreationStateFile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        WriteBytes(folder / "colorset.dat", "old bytes");
        FailingSteps existing(c.step, c.error);
        EXPECT_FALSE(WriteWholeFile(folder / "colorset.dat", newBytes, existing));
        EXPECT_EQ(ReadBytes(folder / "colorset.dat"), "old bytes");
        EXPECT_EQ(FolderContents(folder.path()), std::vector<fs::path> { "colorset.dat" });

        FailingSteps missing(c.step, c.error);
        EXPECT_FALSE(WriteWholeFile(folder / "new.dat", newBytes, missing));
        EXPECT_EQ(FolderContents(folder.path()), std::vector<fs::path> { "colorset.dat" });
    }
}

TEST(ColorFileWriter, ShortAndInterruptedWritesGoOn)
{
    ScratchFolder folder;
    WriteBytes(folder / "a.dat", "old bytes");
    SlowSteps steps;
    EXPECT_TRUE(WriteWholeFile(folder / "a.dat", CreationStateFile(), steps));
    EXPECT_EQ(ReadBytes(folder / "a.dat"), CreationStateFile());
    EXPECT_EQ(FolderContents(folder.path()), std::vector<fs::path> { "a.dat" });
}

// A second program reading the file while it is saved sees the old file or the new one, whole.
TEST(ColorFileWriter, AReaderOfTheOldFileReadsItWhole)
{
    ScratchFolder folder;
    const std::string oldBytes = "ColorCount: 2\r\nColor01: 1\r\nColor02: 2\r\n";
    WriteBytes(folder / "a.dat", oldBytes);
    std::ifstream early(folder / "a.dat", std::ios::binary);

    const ColorSet set = CreationWorkingSet();
    RecordingSink sink;
    ASSERT_EQ(SaveColorSetting(folder / "a.dat", set.colors.data(), set.count, sink), 1);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(early), {}), oldBytes);
    EXPECT_EQ(ReadBytes(folder / "a.dat"), CreationStateFile());
}

TEST(ColorFileWriter, PermissionBitsAreKept)
{
    ScratchFolder folder;
    for (const fs::perms bits : { fs::perms::owner_read | fs::perms::owner_write,
             fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                 | fs::perms::others_read,
             fs::perms::owner_all | fs::perms::group_all }) {
        SCOPED_TRACE(static_cast<int>(bits));
        WriteBytes(folder / "a.dat", "old bytes");
        fs::permissions(folder / "a.dat", bits);
        ASSERT_TRUE(WriteWholeFile(folder / "a.dat", "new bytes"));
        EXPECT_EQ(fs::status(folder / "a.dat").permissions(), bits);
        EXPECT_EQ(ReadBytes(folder / "a.dat"), "new bytes");
    }
}

// Root saving a user's file leaves it the user's.
TEST(ColorFileWriter, OwnerIsKeptWhereWeMayGiveIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    ScratchFolder folder;
    WriteBytes(folder / "a.dat", "old bytes");
    ASSERT_EQ(::chown((folder / "a.dat").c_str(), 65534, 65534), 0);
    ASSERT_TRUE(WriteWholeFile(folder / "a.dat", "new bytes"));
    struct stat info;
    ASSERT_EQ(::stat((folder / "a.dat").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(ReadBytes(folder / "a.dat"), "new bytes");
}

TEST(ColorFileWriter, ANewFileGetsTheBitsOfAnyNewFile)
{
    ScratchFolder folder;
    WriteBytes(folder / "ordinary", "");
    ASSERT_TRUE(WriteWholeFile(folder / "a.dat", "new bytes"));
    EXPECT_EQ(
        fs::status(folder / "a.dat").permissions(), fs::status(folder / "ordinary").permissions());
}

// The link stays; the file it finally names, through a chain of relative and absolute links,
// takes the new contents, and so does a missing file that a link names.
TEST(ColorFileWriter, LinksStayAndTheirFileIsReplaced)
{
    ScratchFolder folder;
    fs::create_directories(folder / "real");
    WriteBytes(folder / "real" / "colors.dat", "old bytes");
    fs::create_symlink("real/colors.dat", folder / "middle");
    fs::create_symlink(folder / "middle", folder / "colorset.dat");
    fs::create_symlink("real/later.dat", folder / "dangling");

    ASSERT_TRUE(WriteWholeFile(folder / "colorset.dat", "new bytes"));
    ASSERT_TRUE(WriteWholeFile(folder / "dangling", "later bytes"));
    EXPECT_EQ(fs::read_symlink(folder / "colorset.dat"), folder / "middle");
    EXPECT_EQ(fs::read_symlink(folder / "middle"), "real/colors.dat");
    EXPECT_EQ(ReadBytes(folder / "real" / "colors.dat"), "new bytes");
    EXPECT_EQ(fs::read_symlink(folder / "dangling"), "real/later.dat");
    EXPECT_EQ(ReadBytes(folder / "real" / "later.dat"), "later bytes");
}

// Renaming over a device would replace the node itself: devices are written in place.
TEST(ColorFileWriter, DevicesAreWrittenInPlace)
{
    ScratchFolder folder;
    fs::create_symlink("/dev/full", folder / "full.dat");
    EXPECT_TRUE(WriteWholeFile("/dev/null", "bytes"));
    EXPECT_FALSE(WriteWholeFile("/dev/full", "bytes"));
    EXPECT_FALSE(WriteWholeFile(folder / "full.dat", "bytes"));
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status("/dev/null")));
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status("/dev/full")));
    EXPECT_EQ(fs::read_symlink(folder / "full.dat"), "/dev/full");
}

} // namespace
} // namespace orvanta::test
