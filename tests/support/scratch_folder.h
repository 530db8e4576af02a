// For tests that judge what a program or a library leaves in a folder: a fresh folder of its own
// under the system's temporary folder (TMPDIR), removed with everything in it when the object
// goes; whole files read and written, and the names a folder holds.
//
//   ScratchFolder folder("orvanta-replace");    // <temporary folder>/orvanta-replace-XXXXXX
//   WriteAll(folder / "a.dat", "old");          // or folder.write("a.dat", "old")
//   EXPECT_EQ(Listing(folder.path()), ...);
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace orvanta::test {

inline std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

inline void WriteAll(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The names in a folder, sorted.
inline std::vector<std::string> Listing(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A new empty folder "<prefix>-XXXXXX" in the temporary folder, made with mkdtemp (so a run as
// root and one as an ordinary user never share one); std::runtime_error when none can be made.
class ScratchFolder
{
public:
    explicit ScratchFolder(const std::string& prefix = "orvanta-test")
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a scratch folder " + pattern);
        path_ = pattern;
    }
    // Folders that a test closed are opened again first, so that their contents can go.
    ~ScratchFolder()
    {
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (auto it = fs::recursive_directory_iterator(path_, ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const
    {
        return path_ / name;
    }
    std::filesystem::path file(const std::string& name) const { return path_ / name; }

    // A file of the folder written whole; std::runtime_error when it cannot be.
    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out.flush())
            throw std::runtime_error("cannot write " + file(name).string());
    }
    // A file's bytes, "" when it is missing.
    std::string read(const std::string& name) const { return ReadAll(file(name)); }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

private:
    std::filesystem::path path_;
};

} // namespace orvanta::test
