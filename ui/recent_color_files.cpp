/*
 * Keeps the recent color files as one list in the configuration object and rewrites that list
 * whole on each change. Both add() and remove() start from files(), so empty or repeated entries
 * in the stored list drop out at the next change.
 */
#include "ui/recent_color_files.h"

#include <algorithm>
#include <system_error>

namespace orvanta {

namespace {

std::filesystem::path Absolute(const std::filesystem::path& file)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    // Normalizing is textual: "/a/x/../c.dat" becomes "/a/c.dat" without a look at the disk. When
    // no absolute path can be had, the path is normalized as given.
    return (error ? file : absolute).lexically_normal();
}

} // namespace

RecentColorFiles::RecentColorFiles(const std::filesystem::path& configFolder)
    : conf_(configFolder)
{ }

std::vector<std::filesystem::path> RecentColorFiles::files() const
{
    std::vector<std::filesystem::path> list;
    for (const std::filesystem::path& file : conf_.recentColorFiles()) {
        if (!file.empty() && std::find(list.begin(), list.end(), file) == list.end())
            list.push_back(file);
        if (static_cast<int>(list.size()) == kMaxFiles)
            break;
    }
    return list;
}

void RecentColorFiles::add(const std::filesystem::path& file)
{
    const std::filesystem::path absolute = Absolute(file);
    std::vector<std::filesystem::path> list = files();
    // Erased first, so a file already listed moves to the front; with ten others listed, the last
    // one goes.
    std::erase(list, absolute);
    list.insert(list.begin(), absolute);
    if (static_cast<int>(list.size()) > kMaxFiles)
        list.resize(kMaxFiles);
    conf_.setRecentColorFiles(list);
    conf_.setColorFileFolder(absolute.parent_path());
}

void RecentColorFiles::remove(const std::filesystem::path& file)
{
    std::vector<std::filesystem::path> list = files();
    // Compared as given, not made absolute: pass a path as files() returned it.
    std::erase(list, file);
    conf_.setRecentColorFiles(list);
}

std::filesystem::path RecentColorFiles::folder() const
{
    return conf_.colorFileFolder();
}

void RecentColorFiles::setFolder(const std::filesystem::path& folder)
{
    conf_.setColorFileFolder(Absolute(folder));
}

} // namespace orvanta
