// The main window Form1 (TForm1): the gradation image, the render parameters and the commands.
//
// The parameters live only in the controls: the selected direction, the reverse check box and
// the texts of the four value labels. Every render reads them back (ReadParams) into Params and
// has the color settings dialog object draw its committed color set into Img_ColorBar at the
// image control's size (RenderImage -> the color dialog's DrawCommittedGradation).
//
// The window works with the modal dialogs it is made with (UiServices) and with the two dialogs
// it is handed by setDialogs: the color settings dialog, which also holds the color set it
// renders, and the keypad. The dialogs are the window's children, so they are made after it and
// handed to it before it is first shown.
//
//   creation   FormCreate: the keypad descriptors, title, direction Vertical (縦), the margins
//              between window and image
//   first show FormShow: the color dialog's LoadDefaultColorSetting(), then RenderImage
//   resize     FormResize: ReadParams, RenderImage
//   direction, reverse              RenderImage at the same size
//   Copy (ｺﾋﾟｰ)       CopyToClipboard (the picture at exactly its size), then the copy message
//   Quit (終了)       close (also the window manager's close): the event loop ends and the
//                     program returns 0
//   Colors… (色設定)  the color dialog's Execute(); RenderImage when it was left with OK
//   context menu on the image (right click, or the menu key anywhere in the window), Pmn_Image:
//     Save Image… (画像を保存...)
//                    Mni_SaveImageClick: the picture to a PNG, BMP or PPM file chosen in the
//                    save dialog, with the save message (or the file routines' message)
//     Copy (ｺﾋﾟｰ)    Btn_CopyClick
//     Copy Command (ｺﾏﾝﾄﾞをｺﾋﾟｰ)
//                    Mni_CopyCommandClick: the orvanta-render command line that makes the
//                    picture, as text on the clipboard, then a message that says so
//     Save at size…  Mni_SaveAtSizeClick: a width and a height on the keypad (1 to 16384), the
//                    image save dialog, then SaveAtSize: the picture rendered at that size
//                    band by band on a worker thread, with a progress dialog that can cancel
//     Recent color files  Mnu_Recent: the color files opened and saved lately, most recent
//                    first; one chosen is opened as OpenColorFile does, one that is gone is
//                    taken off the list with a message
//     Blend (混色方式) ▸
//                    Mnu_Blend: sRGB (designed) (the designed blend, checked at first), Linear
//                    Light, OKLab, OKLCH; Mni_BlendClick
//     Ordered Dithering (組織的ﾃﾞｨｻﾞ)
//                    Mni_Dither, a switch: Mni_DitherClick
//   The blend and the dithering (Style) shape the picture shown, copied, dragged and saved, and
//   the copied command; they are kept in Orvanta.conf beside colorset.dat (ui/orvanta_conf.h)
//   once the user changes them, and read back when the window is first shown.
//   a color file dropped on the window, or named on the command line: OpenColorFile, as the color
//              dialog's Open… (読出) opens it and OK confirms it; any other drop is refused
//              (TakeColorFileDrops, ui/color_file_drops.h)
//   press and move on the image     Img_ColorBarStartDrag: the picture dragged out as an image
//              and as a PNG file (ImageMimeData); a plain click does nothing
//   double click on a value label   Lbl_DataDblClick: the value's edit on the keypad
//              (the keypad's EditValue with a copy of the label's descriptor, opened on the label's
//              text); a confirmed text becomes the label's, a new width or height resizes
//              window and image (ApplyImageSize), then RenderImage
//
// Keyboard: Alt+W, Alt+H, Alt+R and Alt+O do what a double click on the width, height, repeat
// count and offset does (ValueLabel::bindKey); Ctrl+C, Ctrl+Shift+C and Ctrl+S are the image
// menu's Copy, Copy Command and Save Image… (the menu shows them); Ctrl+Q is Quit; Shift+F10
// opens the image menu as the context-menu key does. Escape does nothing here. Tab goes through
// the designed focus order, then the four values; Return and Enter press a focused button as
// Space does, and Space, Return, Enter or F2 on a focused value opens its keypad. Copy and Quit
// show Ctrl+C and Ctrl+Q in their tooltips and to assistive technology. The window manager may
// minimise and close the window; a close is Quit.
//
// Every handler runs inside guarded(): what it throws goes to the general error display.
#pragma once

#include "engine/blend.h"
#include "engine/engine.h"
#include "entry/entry_editor.h"
#include "picture/picture.h"
#include "ui/error_display.h"
#include "ui/ui_services.h"

#include <QPoint>
#include <QWidget>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QImage;
class QLabel;
class QMenu;
class QMimeData;
class QPushButton;
class QTemporaryDir;

namespace orvanta {

class Bevel;
class CommandButton;
class ImageControl;
class TGradationSet;
class TTenkey;
class ValueLabel;

class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(UiServices& services);
    ~TForm1() override;

    // The color settings dialog and the keypad the window opens; both must outlive it. Called
    // once, before the window is first shown.
    void setDialogs(TGradationSet& colorDialog, TTenkey& keypad);

private:
    // ---- Controls, each with its name as object name (the tests find them by it) ----
    QFrame* Pnl_Image;
    ImageControl* Img_ColorBar;
    QWidget* Pnl_Bottom;
    Bevel* Bevel1;
    QLabel* Label1;
    QComboBox* Cmb_Direction;
    QCheckBox* Chk_Reverse;
    QLabel* Label11;
    ValueLabel* Lbl_Width; // Tag 0
    QLabel* Label15;
    ValueLabel* Lbl_Height; // Tag 1
    QLabel* Label10;
    ValueLabel* Lbl_Cycle; // Tag 2
    QLabel* Label13;
    ValueLabel* Lbl_Offset; // Tag 3
    Bevel* Bevel2;
    QPushButton* Btn_ColorSetting;
    CommandButton* Btn_Copy;
    CommandButton* Btn_Exit;
    // The image's context menu: not one of the window's laid-out controls, shown only on request.
    QMenu* Pmn_Image;
    QAction* Mni_SaveImage;
    QAction* Mni_Copy;
    QAction* Mni_CopyCommand;
    QAction* Mni_SaveAtSize;
    QMenu* Mnu_Recent; // filled each time it opens
    QMenu* Mnu_Blend;
    std::array<QAction*, 4> Mni_Blend {}; // by Blend: srgb, linear, oklab, oklch
    QAction* Mni_Dither;
    // Window shortcuts without a control of their own: Ctrl+Q (Quit) and Shift+F10 (the image
    // menu).
    QAction* Act_Exit;
    QAction* Act_ImageMenu;

public:
    // ---- Geometry ----
    // The window's layout size: its client area when the image is 200 x 100.
    static constexpr int DesignClientWidth = 204;
    static constexpr int DesignClientHeight = 214;
    // The smallest client area: the minimum outer size 212 x 150 less a frame of 4 pixels at the
    // sides and the bottom and 4 + 23 at the top (border and title bar).
    static constexpr int MinClientWidth = 212 - 8;
    static constexpr int MinClientHeight = 150 - 31;
    // Client size minus image size, taken once in FormCreate from the layout (4 and
    // 114). Qt sets sizes on the client area, so the margins are kept there too: every later
    // client size is the image size plus these margins, held at least at the minimum above.
    std::int32_t WidthMargin = 0;
    std::int32_t HeightMargin = 0;

    // The render parameters as the last ReadParams found them.
    GradationParams Params {};
    // How the picture's colors are blended and stored: the designed style unless the user chose
    // another in the image menu. Always 8 bits: a save asks for 16 bits in the picture it writes
    // (the save dialog's filter), never here.
    RenderStyle Style {};

    // The keypad descriptors, indexed by the Tag of the value label each serves: 0 width,
    // 1 height, 2 repeat count, 3 offset; the others hold defaults and serve nothing. Only the
    // texts change, refreshed from the label before each edit.
    std::array<TENKEY, 50> EntryTable {};

    // ---- Operations ----
    // Reads the parameters from the controls; throws ConversionError (the platform's message)
    // for a value label that does not convert, before anything else has changed.
    void ReadParams();
    // ReadParams, then the committed color set into `image` at its current size.
    void RenderImage(ImageControl& image);
    // The picture of `image`, exactly image's width x height (parts beyond the last render black).
    static QImage Picture(const ImageControl& image);
    // Puts the picture of `image`, exactly image's width x height, on the clipboard.
    void CopyToClipboard(ImageControl& image);
    // The picture of `image` as a value, which every file of it is written from
    // (WritePicture): ReadParams at the image's size, the committed colors, Style.
    orvanta::Picture ShownPicture(const ImageControl& image);
    // Writes the picture as the window's parameters (ReadParams), committed colors and Style make
    // it at width x height, to `path` as `format` with `depth` bits per channel asked (16 is
    // written where the format holds it, PlanFile), as orvanta-render writes it, on a worker
    // thread while a progress dialog shows the rows written (ui/save_at_size.h); the events of
    // the window go on meanwhile. Says in a message box that the file was written, or that it
    // was not (cancelled, or why it failed), and then leaves nothing new at `path`.
    void SaveAtSize(int width, int height, const std::filesystem::path& path,
        imagefile::ImageFormat format, int depth = 8);
    // The orvanta-render command line that makes the picture: ReadParams, the committed colors,
    // Style.
    std::string RenderCommand();
    // What a drag of `image` carries: the picture itself (PictureMimeData: image/png first) and
    // the address of a PNG of it in a folder of the window's, removed with the window.
    std::unique_ptr<QMimeData> ImageMimeData(ImageControl& image);
    // The colors of `fileName` committed as Open… (読出) and OK would commit them
    // (the color dialog's OpenColorFile), then RenderImage; a file that cannot be read leaves the
    // picture as it was, after the file routines' messages.
    void OpenColorFile(const std::filesystem::path& fileName);
    // Fills EntryTable.
    void InitEntryTable();
    // The size rule: the window becomes the width and height labels plus the margins (held at
    // least at the minimum), keeping its top-left corner; `image` becomes exactly width x height
    // at its place.
    void ApplyImageSize(ImageControl& image);

    // ---- Handlers ----
    void FormCreate();
    void FormShow();
    void FormResize();
    void Btn_CopyClick();
    void Btn_ExitClick();
    void Chk_ReverseClick();
    void Cmb_DirectionChange();
    void Lbl_DataDblClick(ValueLabel& sender);
    void Btn_ColorSettingClick();
    // Opens Pmn_Image with its top-left corner at `globalPos`.
    void Img_ColorBarContextMenu(const QPoint& globalPos);
    void Mni_SaveImageClick();
    void Mni_CopyCommandClick();
    void Mni_SaveAtSizeClick();
    // Fills Mnu_Recent from the color dialog's Recent().
    void Mnu_RecentShow();
    void Mni_RecentClick(const std::filesystem::path& fileName);
    void Mni_BlendClick(Blend blend);
    void Mni_DitherClick();
    void Img_ColorBarStartDrag();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The main window closed (Quit, or the window manager's close) ends the event loop itself:
    // Qt's own rule ends it only when no other window it counts is still shown, and a box whose
    // closing the window system has not yet reported would otherwise keep the program running.
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOutPanels();
    // The keyboard's ways to the values and commands, and the names assistive technology reads.
    void setUpKeysAndNames();
    // The picture's description for assistive technology: size, direction, number of colors,
    // and a blend or dithering that is not the designed one.
    void describePicture();
    // Style's blend and dithering from Orvanta.conf (OrvantaConf) beside colorset.dat (the
    // designed style without it), shown in the menu; and written there.
    void loadStyle();
    void saveStyle() const;
    void showStyle();

    UiServices& services_;
    TGradationSet* colorDialog_ = nullptr;
    TTenkey* keypad_ = nullptr;
    // Set when the window is first shown: resize events act only from then on, so nothing is
    // rendered before all three forms exist and the default color set is loaded.
    bool shown_ = false;
    // Where a press on the image started, while the left button is held; a move beyond the
    // drag distance from there starts the drag.
    std::optional<QPoint> pressedAt_;
    // Holds the PNG a drag offers as a file; created by the first drag.
    std::unique_ptr<QTemporaryDir> dragFolder_;
};

// The one instance of the run, set while the program's forms exist.
extern TForm1* Form1;

} // namespace orvanta
