// A color file dropped on a window: both windows take one alike, anywhere on them, and refuse
// anything else before reading any of it. The main window opens it as if named at start
// (TForm1::OpenColorFile), the color dialog as its Open… (読出) does
// (TGradationSet::OpenColorFile).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

class QDropEvent;
class QMimeData;
class QWidget;

namespace orvanta {

// The color file a drop carries: exactly one local file, a regular file that starts as a color
// setting file ("ColorCount:") or a GIMP palette does; nothing for anything else.
std::optional<std::filesystem::path> DroppedColorFile(const QMimeData& mime);

// How a window answers a drag: a drag that carries a color file (DroppedColorFile) is taken with
// its proposed action, anything else is refused.
void AnswerColorFileDrag(QDropEvent& event);
// The color file a drop brings, the drop taken; nothing, and the drop refused, for anything else.
std::optional<std::filesystem::path> TakeColorFileDrop(QDropEvent& event);

// Makes `window` take color files dropped anywhere on it: the drag's entry is answered by
// AnswerColorFileDrag, and that answer holds over the whole window; a drop that brings a color
// file is taken and the file handed to `open` (an exception it throws goes to the general error
// display). Lasts as long as the window.
void TakeColorFileDrops(QWidget& window, std::function<void(const std::filesystem::path&)> open);

} // namespace orvanta
