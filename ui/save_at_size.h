// "Save at size…" (ｻｲｽﾞを指定して画像を保存...): the window's picture at a width and a height asked
// on the keypad, written by WritePicture (picture/picture.h) on a worker thread while a progress
// dialog shows the rows written and can stop it; and the messages every save of the picture ends
// with.
//
//   AskSizedSave      the width, then the height on the keypad (each opened on the window's own),
//                     then the image save dialog
//   SaveWithProgress  the file opened here (a bad target is said before any progress), written
//                     and committed on a worker thread, this thread running the window's events
//                     and looking at the rows written every 50 ms; then one message: saved,
//                     cancelled, or why not. A stopped or failed save leaves nothing new behind.
#pragma once

#include "imagefile/image_writer.h"
#include "picture/picture.h"
#include "ui/ui_services.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <string>

class QWidget;

namespace orvanta {

class TTenkey;

// What the user asked: the picture's size and the file.
struct SizedSave
{
    int width;
    int height;
    UiServices::ImageFileChoice file;
};

// Nothing when the keypad or the save dialog was cancelled. `width` and `height` are the texts
// the keypad opens on.
std::optional<SizedSave> AskSizedSave(QWidget& window, UiServices& services, TTenkey& keypad,
    const std::string& width, const std::string& height);

void SaveWithProgress(QWidget& window, UiServices& services, const Picture& picture,
    const std::filesystem::path& path, imagefile::ImageFormat format);

// The message after a save that wrote `path`.
QString SavedText(const std::filesystem::path& path);
// The message after a save that could not write `path`: the file and, on a line of its own, why,
// as the system says it.
QString NotSavedText(const std::filesystem::path& path, const imagefile::FileError& error);

} // namespace orvanta
