// Shared pieces of the color setting file tests: a sink that records messages, a scratch folder
// per test, whole-file reads and writes.
#pragma once

#include "colorfile/color_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace orvanta::test {

constexpr const char* kApplyingDefaultColors = "初期設定色を適用します。";

struct RecordingSink : MessageSink
{
    std::vector<std::string> messages;
    void show(const std::string& message) override { messages.push_back(message); }
};

inline std::string Utf8(const std::filesystem::path& path)
{
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

inline std::string SaveFailure(const std::filesystem::path& path)
{
    return "<SaveColorSetting>\nﾌｧｲﾙを開けません。\n -> " + Utf8(path);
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

// A folder of its own for every test, removed afterwards.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            std::string("orvanta-colorfile-") + info->test_suite_name() + "-" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_path = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const
    {
        return m_path / name;
    }

private:
    std::filesystem::path m_path;
};

} // namespace orvanta::test
