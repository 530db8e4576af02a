// A picture file is saved through the shared file replacement: a failing system call at any step
// of the save leaves the old file (or, after the move, the new one) and no trace, and says why.
#include "common/text.h"
#include "imagefile/image_writer.h"
#include "tests/support/failing_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace orvanta;
using namespace orvanta::test;
using namespace std::string_literals;

namespace {

TEST(ImageFileReplace, EveryFailingCallLeavesAWholeFileAndSaysWhy)
{
    const std::vector<TColor> pixels = { 0x0000FF, 0x00FF00, 0xFF0000, 0x563412, 0, 0xFFFFFF };
    const std::string ppm = "P6\n3 2\n255\n\xFF\0\0\0\xFF\0\0\0\xFF\x12\x34\x56\0\0\0\xFF\xFF\xFF"s;
    ExpectEveryFailingCallLeavesAWholeFile(
        [&](const fs::path& target, const filereplace::ReplaceOptions& options, int error) {
            try {
                imagefile::WriteImageFile(
                    target.string(), imagefile::ImageFormat::Ppm, pixels.data(), 3, 2, options);
                return true;
            } catch (const imagefile::FileError& failure) {
                EXPECT_EQ(failure.failure(), FileFailure({ target, error }));
                EXPECT_EQ(std::string(failure.what()),
                    "cannot write '" + target.string() + "': " + SystemReason(error));
                return false;
            }
        },
        ppm);
}

} // namespace
