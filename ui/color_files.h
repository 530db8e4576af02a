// Color files coming into the windows: the ones opened or saved lately, the folder the file
// dialogs start in, and a color file dropped on a window.
//
// RecentColorFiles: kept in the folder of the program's configuration (where colorset.dat lives) in
// the INI file Orvanta.conf, group [RecentColorFiles]: `files`, the paths most recent first, at
// most kMaxFiles, each once, as the file system's bytes; `folder`, the folder a color file dialog
// last chose in. Every change is written at once, so that the next run (or another one) sees it.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

class QDropEvent;
class QMimeData;

namespace orvanta {

class RecentColorFiles
{
public:
    static constexpr int kMaxFiles = 10;

    explicit RecentColorFiles(std::filesystem::path configFolder);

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
    std::filesystem::path settingsFile_;
};

// The color file a drop carries: exactly one local file, a regular file that starts as a color
// setting file ("ColorCount:") or a GIMP palette does; nothing for anything else, which the
// windows refuse before reading any of it.
std::optional<std::filesystem::path> DroppedColorFile(const QMimeData& mime);

// How both windows answer a drag, so that they take a color file alike: a drag that carries one
// (DroppedColorFile) is taken with its proposed action, anything else is refused.
void AnswerColorFileDrag(QDropEvent& event);
// The color file a drop brings, the drop taken; nothing, and the drop refused, for anything else.
std::optional<std::filesystem::path> TakeColorFileDrop(QDropEvent& event);

} // namespace orvanta
