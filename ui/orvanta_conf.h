// Orvanta.conf: what Orvanta remembers from one run to the next, an INI file (QSettings'
// IniFormat) in the folder of colorset.dat. OrvantaConf is the one place that names the file,
// opens it and knows its keys:
//
//   [Picture]           Blend      the image menu's blend by its orvanta-render name (srgb,
//                                  linear, oklab, oklch)
//                       Dithering  none or ordered
//   [RecentColorFiles]  files      the recent color files (ui/recent_color_files.h), each as the
//                                  file system's bytes
//                       folder     the folder a color file dialog last chose in
//
// QSettings locks the file (Orvanta.conf.lock beside it) while it reads or writes, so runs that
// share the folder never mix their writes; every change is written at once, so that the next run
// (or another one) sees it. Nothing is written until something changes.
#pragma once

#include "engine/blend.h"

#include <filesystem>
#include <optional>
#include <vector>

class QSettings;

namespace orvanta {

class OrvantaConf
{
public:
    // The file in `folder`, the folder of colorset.dat.
    explicit OrvantaConf(const std::filesystem::path& folder);

    struct Picture
    {
        Blend blend = Blend::Srgb;
        Dither dither = Dither::None;
    };
    // The picture's blend and dithering; nothing while the file does not exist. A value that is
    // missing or names nothing known reads as the designed one.
    std::optional<Picture> picture() const;
    void setPicture(const Picture& picture);

    // The recent color files as written, most recent first (the list's rules are
    // RecentColorFiles').
    std::vector<std::filesystem::path> recentColorFiles() const;
    void setRecentColorFiles(const std::vector<std::filesystem::path>& files);
    // The folder the color file dialogs start in; empty when none was chosen yet.
    std::filesystem::path colorFileFolder() const;
    void setColorFileFolder(const std::filesystem::path& folder);

private:
    std::filesystem::path file_;
};

} // namespace orvanta
