// The one way in to every color file format: the format a name chooses, and a save that fails in
// each format.
#include "color_file_test_support.h"
#include "colorfile/color_file_formats.h"

#include <cerrno>
#include <string>
#include <vector>

namespace orvanta::test {
namespace {

namespace fs = std::filesystem;

TEST(ColorFileFormat, ChosenByTheExtension)
{
    const struct
    {
        const char* name;
        ColorFileFormat format;
    } cases[] = {
        { "a.dat", ColorFileFormat::ColorSetting },
        { "a", ColorFileFormat::ColorSetting },
        { "a.gpl", ColorFileFormat::GimpPalette },
        { "dir.ggr/a.GPL", ColorFileFormat::GimpPalette },
        { "a.Ggr", ColorFileFormat::GimpGradient },
        { "a.gpl.dat", ColorFileFormat::ColorSetting },
        { ".gpl", ColorFileFormat::ColorSetting },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorFileFormatOf(c.name), c.format) << c.name;
}

TEST(ColorFileFormat, ASaveThatFailsSaysSoInEveryFormat)
{
    ScratchFolder folder;
    const TColor colors[kMaxColors] = {};
    for (ColorFileFormat format : { ColorFileFormat::ColorSetting, ColorFileFormat::GimpPalette,
             ColorFileFormat::GimpGradient }) {
        RecordingSink sink;
        const fs::path target = folder / "none" / "a.gpl";
        EXPECT_EQ(SaveColorFile(target, format, colors, 2, sink), -1);
        EXPECT_EQ(sink.messages, std::vector<std::string> { SaveFailure(target, ENOENT) });
        EXPECT_FALSE(fs::exists(folder / "none"));
    }
    // The designed format is the designed file, byte for byte.
    RecordingSink sink;
    const ColorSet creation = CreationWorkingSet();
    ASSERT_EQ(SaveColorFile(folder / "c.dat", ColorFileFormat::ColorSetting, creation.colors.data(),
                  creation.count, sink),
        1);
    EXPECT_EQ(ReadBytes(folder / "c.dat"), CreationStateFile());
}

} // namespace
} // namespace orvanta::test
