// The color settings dialog object GradationSet (TGradationSet).
//
// Besides being a dialog it is the home of the color set for the whole run:
//   - Working, the copy the dialog edits, lists, previews and saves;
//   - Committed, the copy the main window renders; it changes only by a commit (OK, a
//     successful load, the start-up load of colorset.dat).
// It carries the file routines (SaveColorSetting, LoadColorSetting and the start-up
// LoadDefaultColorSetting, which report through the dialog's message boxes) and the render
// entries: DrawGradation computes a raster with the engine and hands it to an image control in
// one go; DrawCommittedGradation serves the main window, DrawWorkingGradation the preview bar.
//
// What it shows: the grid Stg_ColorSet lists the working copy (row 0 the header, row r entry r - 1,
// every cell painted by Stg_ColorSetDrawCell), Cmb_ColorCount sets the count, the buttons edit,
// save and load, Img_ColorBar previews the working copy from top to bottom. Every change of the
// working copy ends in ShowColorSet (or, for one color, a repaint and a new preview).
//
//   double click in the grid  Stg_ColorSetDblClick: the color picker on the current color cell;
//   or Return, Enter, Space, F2   the same from the keyboard (ColorGrid)
//   count list                Cmb_ColorCountChange: SetColorCount, ShowColorSet
//   Insert / Delete (色挿入 / 色削除)
//                             InsertColor / DeleteColor at the current row, ShowColorSet
//   Rainbow / Mono (虹色 / ﾓﾉｸﾛ)
//                             the preset into the working copy, ShowColorSet
//   Save… / Open… (保存 / 読出)
//                             the working copy to a file / a file into the working copy (a
//                             successful load commits at once): a color setting file, or a GIMP
//                             palette; Save… also writes a GIMP palette or gradient, by the
//                             name's extension (the save dialog's filter adds it). Both remember
//                             the file (Recent) and start in the folder last used.
//   a color file dropped      OpenColorFile, as Open… with that file; anything else is refused
//                             (TakeColorFileDrops, ui/color_file_drops.h)
//   OK / Cancel (ｷｬﾝｾﾙ)       commit / revert, then close; the title bar's close button only
//                             closes
//
// The object is created hidden right after the main window and lives until the program ends;
// Execute shows it modally, with the focus on the grid, and returns the OK flag. Closing hides
// it: everything stays for the next opening. Enter is bound to no button; Esc is Cancel.
#pragma once

#include "engine/blend.h"
#include "engine/engine.h"
#include "ui/recent_color_files.h"
#include "ui/ui_services.h"

#include <QColor>
#include <QDialog>

#include <filesystem>

class QComboBox;
class QLabel;
class QPainter;
class QPushButton;

namespace orvanta {

class Bevel;
class ColorGrid;
class ImageControl;
class ValueLabel;

class TGradationSet : public QDialog
{
    Q_OBJECT
public:
    // `programFolder` is where colorset.dat lives (the program file's folder in the program);
    // `parent`, the window that opens it (the main window), which it is kept over.
    TGradationSet(
        UiServices& services, std::filesystem::path programFolder, QWidget* parent = nullptr);

private:
    // ---- Controls, each with its name as object name (the tests find them by it) ----
    Bevel* Bevel2;
    ImageControl* Img_ColorBar;
    QLabel* Label1;
    QComboBox* Cmb_ColorCount;
    // Row 0 of the grid is the horizontal header; grid row r >= 1 is the widget's row r - 1.
    ColorGrid* Stg_ColorSet;
    QPushButton* Btn_Colormap;
    QPushButton* Btn_Mono;
    QPushButton* Btn_Insert;
    QPushButton* Btn_Delete;
    QPushButton* Btn_Save;
    QPushButton* Btn_Load;
    Bevel* Bevel1;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
    ValueLabel* Lbl_ColorCount; // never shown

public:
    // ---- Grid geometry ----
    // A cell is 16 pixels high, its column 64 or 49 pixels wide; a one-pixel grid line follows
    // it to the right and below, so rows repeat every 17 pixels.
    static constexpr int RowHeight = 16;
    static constexpr int LabelColumnWidth = 64;
    static constexpr int ColorColumnWidth = 49;
    static constexpr int GridLineWidth = 1;

    // ---- The color sets ----
    ColorSet Working;
    ColorSet Committed;
    // False at creation; OK sets it, Cancel clears it; nothing else writes it.
    bool OkFlag = false;

    // Shows the dialog modally, centred on the screen; the OK flag once it has closed.
    bool Execute();
    // Brings the display in line with the working copy: the grid's rows and texts, the count
    // list, the preview bar.
    void ShowColorSet();
    // The grid's current row (1 .. count; row 0 is the header).
    int CurrentRow() const;

    // ---- Files: each reports its failures in a message box itself ----
    // 1 when written, -1 when not. A name ending in .gpl or .ggr is written as a GIMP palette or
    // gradient (ColorFileFormatOf), any other as the color setting file.
    int SaveColorSetting(const std::filesystem::path& fileName, const TColor* colors, int count);
    // Reads into Working.colors (the rainbow preset into Working on a read error); the declared
    // count, or -1. Working.count is left to the caller. A GIMP palette is read whole or not at
    // all (LoadColorFile).
    int LoadColorSetting(const std::filesystem::path& fileName);
    // The start-up load of colorset.dat: a good file becomes the working copy, is shown and
    // committed; a missing one is written silently, an unusable one rewritten after its messages.
    void LoadDefaultColorSetting();
    // What Open… (読出) does with the file chosen: LoadColorSetting, then on success the count, the
    // display and the commit, and the file goes first in Recent; after a failure the display of
    // what the load left. True when the file was committed.
    bool OpenColorFile(const std::filesystem::path& fileName);
    // The color files opened and saved lately, kept beside colorset.dat.
    RecentColorFiles& Recent() { return recent_; }

    // ---- Rendering ----
    // Renders colors[0 .. colorCount-1] into `image` at its current size, blended and dithered
    // as `style` says (its 8-bit result).
    static void DrawGradation(ImageControl& image, const TColor* colors, int colorCount,
        int direction, float cycle, bool reverse, float offset, const RenderStyle& style = {});
    // The committed copy with the main window's parameters.
    void DrawCommittedGradation(ImageControl& image, int direction, float cycle, bool reverse,
        float offset, const RenderStyle& style = {});
    // The folder of colorset.dat, where the window also keeps its remembered choices.
    const std::filesystem::path& SettingFolder() const { return programFolder_; }
    // The working copy from top to bottom: Vertical, cycle 1.0, no reverse, offset 0.0.
    void DrawWorkingGradation(ImageControl& image);

    // ---- Handlers ----
    void FormCreate();
    // Paints the cell at column `col`, grid row `row` into `rect` (the cell without its grid
    // lines). `fixed`: a header or label cell; `selected`: the current cell or one selected by
    // dragging.
    void Stg_ColorSetDrawCell(
        QPainter& canvas, int col, int row, const QRect& rect, bool fixed, bool selected);
    // The color a cell is filled with: the button face for a fixed cell, else its color.
    QColor Stg_ColorSetCellFill(int row, bool fixed) const;
    void Stg_ColorSetDblClick();
    void Stg_ColorSetClick();
    void Cmb_ColorCountChange();
    void Btn_InsertClick();
    void Btn_DeleteClick();
    void Btn_ColormapClick();
    void Btn_MonoClick();
    void Btn_SaveClick();
    void Btn_LoadClick();
    void Btn_OKClick();
    void Btn_CancelClick();
    void Lbl_DataDblClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The names assistive technology reads: the preview, the grid, the count list's caption.
    void setUpNames();
    void WriteGridTexts();
    // The number in the count list's text, or 2 when it shows none.
    int ListedCount() const;
    // Makes the dialog the active window again after a file dialog, when it is shown, with the
    // focus on `focus` (the button that opened the file dialog).
    void regainActivation(QWidget& focus);

    UiServices& services_;
    ServicesMessageSink messages_;
    std::filesystem::path programFolder_;
    RecentColorFiles recent_;
};

// The one instance of the run, set while the program's forms exist.
extern TGradationSet* GradationSet;

} // namespace orvanta
