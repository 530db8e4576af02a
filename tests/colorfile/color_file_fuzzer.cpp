// libFuzzer entry for the color file readers (the color setting file, GIMP palettes): each input
// becomes a file that is loaded into a working copy. Aborts when a count outside 1 to 20 would
// reach the set.
#include "colorfile/color_file_formats.h"
#include "tests/support/recording_sink.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path file = std::filesystem::temp_directory_path()
        / ("orvanta-colorfile-fuzz-" + std::to_string(::getpid()) + ".dat");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    orvanta::ColorSet working {};
    orvanta::ColorSet committed {};
    orvanta::CreateColorSets(working, committed);
    orvanta::test::RecordingSink sink;
    const int result = orvanta::LoadColorFile(file, working, sink);
    // A fresh file for every input: rewriting one in place makes some file systems flush it.
    std::filesystem::remove(file);
    // As every caller does: only a result above 0 becomes the count.
    if (result > 0)
        working.count = result;
    if (working.count < 1 || working.count > orvanta::kMaxColors)
        std::abort();
    return 0;
}
