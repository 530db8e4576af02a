// Shared pieces of the color setting file tests: a sink that records messages, a scratch folder
// per test, whole-file reads and writes.
#pragma once

#include "colorfile/color_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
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

// A folder of its own for every test, removed afterwards.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The user's id keeps the folders of a run as root and one as an ordinary user apart.
        std::string name = "orvanta-colorfile-" + std::to_string(::geteuid()) + "-"
            + info->test_suite_name() + "-" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_path = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    // Folders that a test closed are opened again first, so that their contents can go.
    ~ScratchFolder()
    {
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (auto it = fs::recursive_directory_iterator(m_path, ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(m_path, ignored);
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
