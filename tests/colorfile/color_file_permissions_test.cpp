// Files and folders that the user may not write or read. Root passes every permission check, so
// these cases skip under root; the test command runs them once more as an ordinary user.
#include "color_file_test_support.h"

#include <cerrno>
#include <string>
#include <vector>

namespace orvanta::test {
namespace {

namespace fs = std::filesystem;

constexpr fs::perms kReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec;

class ColorFilePermissions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PermissionsEnforced(folder.path()))
            GTEST_SKIP() << "permissions are not enforced for this user (root); the test command "
                            "runs these cases as an ordinary user";
    }

    ScratchFolder folder;
    ColorSet set = CreationWorkingSet();
    RecordingSink sink;
};

// No new file can be made beside it, but the file itself may be written: written in place.
TEST_F(ColorFilePermissions, WritableFileInAReadOnlyFolderIsWrittenInPlace)
{
    WriteBytes(folder / "a.dat", std::string(5000, 'x'));
    fs::permissions(folder.path(), kReadOnlyFolder);
    EXPECT_EQ(SaveColorSetting(folder / "a.dat", set.colors.data(), set.count, sink), 1);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(ReadBytes(folder / "a.dat"), CreationStateFile());
}

// The start-up rewrite of a damaged colorset.dat in a program folder closed to the user.
TEST_F(ColorFilePermissions, DamagedFileInAReadOnlyFolderIsRewrittenAtStart)
{
    WriteBytes(folder / "colorset.dat", "ColorCount: 5\r\nColor01: 1\r\n");
    fs::permissions(folder.path(), kReadOnlyFolder);
    ColorSet working = CreationWorkingSet();
    ColorSet committed = working;
    LoadDefaultColorSetting(folder.path(), working, committed, sink, {});
    EXPECT_EQ(sink.messages,
        (std::vector<std::string> {
            "'色設定'-No.2の読み込みｴﾗｰが発生しました。", kApplyingDefaultColors }));
    EXPECT_EQ(ReadBytes(folder / "colorset.dat"), CreationStateFile());
}

TEST_F(ColorFilePermissions, MissingFileInAReadOnlyFolderIsReported)
{
    fs::permissions(folder.path(), kReadOnlyFolder);
    EXPECT_EQ(SaveColorSetting(folder / "a.dat", set.colors.data(), set.count, sink), -1);
    EXPECT_EQ(sink.messages, std::vector<std::string> { SaveFailure(folder / "a.dat", EACCES) });
    EXPECT_FALSE(fs::exists(folder / "a.dat"));
}

// A file the user may not write is not replaced, though its folder would allow it.
TEST_F(ColorFilePermissions, ReadOnlyFileIsReportedAndKept)
{
    const fs::path target = folder / "a.dat";
    WriteBytes(target, "kept");
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(SaveColorSetting(target, set.colors.data(), set.count, sink), -1);
    EXPECT_EQ(sink.messages, std::vector<std::string> { SaveFailure(target, EACCES) });
    EXPECT_EQ(ReadBytes(target), "kept");
}

TEST_F(ColorFilePermissions, UnreadableFileIsReported)
{
    const fs::path source = folder / "a.dat";
    WriteBytes(source, CreationStateFile());
    fs::permissions(source, fs::perms::none);
    ColorSet working = CreationWorkingSet();
    working.colors[0] = 0x123456;
    EXPECT_EQ(LoadColorSetting(source, working, sink), -1);
    EXPECT_EQ(sink.messages, std::vector<std::string> { LoadFailure(source) });
    EXPECT_EQ(working.colors[0], 0x123456u);
}

} // namespace
} // namespace orvanta::test
