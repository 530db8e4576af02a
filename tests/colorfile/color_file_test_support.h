// Shared pieces of the color setting file tests: the designed texts of failures, whole-file reads
// and writes, the example files. The recording sink and the scratch folder are the tests' shared
// ones (tests/support).
#pragma once

#include "colorfile/color_file.h"
#include "tests/support/recording_sink.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace orvanta::test {

constexpr const char* kApplyingDefaultColors = "初期設定色を適用します。";

inline std::string Utf8(const std::filesystem::path& path)
{
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

// The designed lines of a failed save, then the system's reason for `error`.
inline std::string SaveFailure(const std::filesystem::path& path, int error)
{
    return "<SaveColorSetting>\nﾌｧｲﾙを開けません。\n -> " + Utf8(path) + "\n"
        + std::strerror(error);
}

inline std::string LoadFailure(const std::filesystem::path& path)
{
    return "<LoadColorSetting>\nﾌｧｲﾙが見つからないか、開けません。\n -> " + Utf8(path);
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    ASSERT_TRUE(out) << "cannot prepare " << path;
}

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The example file of the creation state, written by hand.
inline std::string CreationStateFile()
{
    return ReadBytes(std::filesystem::path(ORVANTA_COLORFILE_TEST_DATA) / "creation_state.dat");
}

// The working copy as the color settings dialog holds it after creation: the rainbow, count 7.
inline ColorSet CreationWorkingSet()
{
    ColorSet working {}, committed {};
    CreateColorSets(working, committed);
    return working;
}

// Whether file permissions hold for this process: they do not for root.
inline bool PermissionsEnforced(const std::filesystem::path& folder)
{
    const std::filesystem::path probe = folder / "permission probe";
    std::ofstream(probe).put('x');
    std::filesystem::permissions(probe, std::filesystem::perms::owner_read);
    const bool enforced = !std::ofstream(probe, std::ios::app).is_open();
    std::filesystem::remove(probe);
    return enforced;
}

} // namespace orvanta::test
