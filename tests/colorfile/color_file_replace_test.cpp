// Saving a color setting file replaces it whole, through the shared file replacement: a failing
// system call at any step leaves the old file (or, after the move, the new one) and says why;
// readers of the old file read it whole; what `>` keeps of the file is kept.
#include "color_file_test_support.h"
#include "tests/support/failing_steps.h"
#include "tests/support/file_attributes.h"

#include <fstream>
#include <string>
#include <vector>

namespace orvanta::test {
namespace {

namespace fs = std::filesystem;

TEST(ColorFileReplace, EveryFailingCallLeavesAWholeFileAndSaysWhy)
{
    const ColorSet set = CreationWorkingSet();
    ExpectEveryFailingCallLeavesAWholeFile(
        [&](const fs::path& target, const filereplace::ReplaceOptions& options, int error) {
            RecordingSink sink;
            const int result =
                SaveColorSetting(target, set.colors.data(), set.count, sink, options);
            if (result == 1) {
                EXPECT_TRUE(sink.messages.empty());
            } else {
                EXPECT_EQ(result, -1);
                EXPECT_EQ(sink.messages, std::vector<std::string> { SaveFailure(target, error) });
            }
            return result == 1;
        },
        CreationStateFile());
}

// A second program reading the file while it is saved sees the old file or the new one, whole.
TEST(ColorFileReplace, AReaderOfTheOldFileReadsItWhole)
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

// A saved file keeps who may read it: its ACL (a user denied by name) and its attributes.
TEST(ColorFileReplace, TheAclAndAttributesOfASavedFileStay)
{
    ScratchFolder folder;
    const auto unsupported = AttributesUnsupported(folder.path());
    if (unsupported)
        GTEST_SKIP() << *unsupported;
    const fs::path file = folder / "colors.dat";
    WriteBytes(file, "old bytes");
    ASSERT_TRUE(SetAcl(file, "u::rw-,u:65534:---,g::r--,m::r--,o::r--"));
    ASSERT_TRUE(SetAttribute(file, "user.comment", "the autumn set"));
    const auto before = Attributes(file);

    const ColorSet set = CreationWorkingSet();
    RecordingSink sink;
    ASSERT_EQ(SaveColorSetting(file, set.colors.data(), set.count, sink), 1);
    EXPECT_EQ(ReadBytes(file), CreationStateFile());
    EXPECT_EQ(Attributes(file), before);
}

} // namespace
} // namespace orvanta::test
