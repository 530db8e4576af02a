// The color settings dialog object GradationSet (TGradationSet).
//
// Besides its dialog face it is the home of the color set for the whole run:
//   - Working, the copy the dialog edits, lists, previews and saves;
//   - Committed, the copy the main window renders; it changes only by a commit (OK, a
//     successful load, the start-up load of colorset.dat).
// It carries the file routines (SaveColorSetting, LoadColorSetting and the start-up
// LoadDefaultColorSetting, which report through the dialog's message boxes) and the render
// entries: DrawGradation computes a raster with the engine and hands it to an image control in
// one go; DrawCommittedGradation serves the main window, DrawWorkingGradation the preview bar.
//
// The object is created hidden right after the main window and lives until the program ends;
// Execute shows it modally and returns the OK flag.
#pragma once

#include "engine/engine.h"
#include "ui/platform.h"

#include <QDialog>

#include <filesystem>

namespace orvanta {

class ImageControl;

class TGradationSet : public QDialog
{
    Q_OBJECT
public:
    // `programFolder` is where colorset.dat lives (the program file's folder in the program).
    TGradationSet(UiServices& services, std::filesystem::path programFolder);

    // ---- The color sets ----
    ColorSet Working;
    ColorSet Committed;
    // False at creation; OK sets it, Cancel clears it; nothing else writes it.
    bool OkFlag = false;

    // Shows the dialog modally, centred on the screen; the OK flag once it has closed.
    bool Execute();
    // Brings the display in line with the working copy.
    void ShowColorSet();

    // ---- Files: each reports its failures in a message box itself ----
    // 1 when written, -1 when not.
    int SaveColorSetting(const std::filesystem::path& fileName, const TColor* colors, int count);
    // Reads into Working.colors (the rainbow preset into Working on a read error); the declared
    // count, or -1. Working.count is left to the caller.
    int LoadColorSetting(const std::filesystem::path& fileName);
    // The start-up load of colorset.dat: a good file becomes the working copy, is shown and
    // committed; a missing one is written silently, an unusable one rewritten after its messages.
    void LoadDefaultColorSetting();

    // ---- Rendering ----
    // Renders colors[0 .. colorCount-1] into `image` at its current size.
    static void DrawGradation(ImageControl& image, const TColor* colors, int colorCount,
        int direction, float cycle, bool reverse, float offset);
    // The committed copy with the main window's parameters.
    void DrawCommittedGradation(
        ImageControl& image, int direction, float cycle, bool reverse, float offset);
    // The working copy from top to bottom: Vertical, cycle 1.0, no reverse, offset 0.0.
    void DrawWorkingGradation(ImageControl& image);

private:
    UiServices& services_;
    ServicesMessageSink messages_;
    std::filesystem::path programFolder_;
};

// The one instance of the run, set while the program's forms exist.
extern TGradationSet* GradationSet;

} // namespace orvanta
