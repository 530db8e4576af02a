// The color files opened or saved lately, and the folder the color file dialogs start in: kept in
// Orvanta.conf (ui/orvanta_conf.h), group [RecentColorFiles], the paths most recent first, at
// most kMaxFiles, each once. Every change is written at once, so that the next run (or another
// one) sees it.
#pragma once

#include "ui/orvanta_conf.h"

#include <filesystem>
#include <vector>

namespace orvanta {

class RecentColorFiles
{
public:
    static constexpr int kMaxFiles = 10;

    // Kept in `configFolder`, the folder of colorset.dat.
    explicit RecentColorFiles(const std::filesystem::path& configFolder);

    // Most recent first.
    std::vector<std::filesystem::path> files() const;
    // `file` (made absolute) becomes the most recent; the oldest beyond kMaxFiles goes. Its folder
    // becomes the dialogs' folder.
    void add(const std::filesystem::path& file);
    void remove(const std::filesystem::path& file);
    // The folder the dialogs start in; empty when none was chosen yet.
    std::filesystem::path folder() const;
    void setFolder(const std::filesystem::path& folder);

private:
    OrvantaConf conf_;
};

} // namespace orvanta
