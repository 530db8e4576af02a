// The main window Form1 (TForm1): the gradation image, the render parameters and the commands.
//
// The parameters live only in the controls: the selected direction, the reverse check box and
// the texts of the four value labels. Every render reads them back (ReadParams) into Params and
// has the color settings dialog object draw its committed color set into Img_ColorBar at the
// image control's size (RenderImage -> GradationSet->DrawCommittedGradation).
//
//   creation   FormCreate: the keypad descriptors, title, direction "縦", the margins between
//              window and image
//   first show FormShow: GradationSet->LoadDefaultColorSetting(), then RenderImage
//   resize     FormResize: ReadParams, RenderImage
//   direction, reverse              RenderImage at the same size
//   ｺﾋﾟｰ       CopyToClipboard (the picture at exactly its size), then the copy message
//   終了       close: the event loop ends and the program returns 0
//   色設定     GradationSet->Execute(); RenderImage when it was left with OK
//   double click on a value label   Lbl_DataDblClick: the value's edit on the keypad
//              (Tenkey->EditValue with a copy of the label's descriptor, opened on the label's
//              text); a confirmed text becomes the label's, a new width or height resizes
//              window and image (ApplyImageSize), then RenderImage
//
// Every handler runs inside guarded(): what it throws goes to the general error display.
#pragma once

#include "engine/engine.h"
#include "entry/entry_editor.h"
#include "ui/platform.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace orvanta {

class Bevel;
class ImageControl;
class ValueLabel;

class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(UiServices& services);

    // ---- Controls, named as their handlers and the tests know them ----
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
    QPushButton* Btn_Copy;
    QPushButton* Btn_Exit;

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
    // Puts the picture of `image`, exactly image's width x height, on the clipboard.
    void CopyToClipboard(ImageControl& image);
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

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOutPanels();

    UiServices& services_;
    // Set when the window is first shown: resize events act only from then on, so nothing is
    // rendered before all three forms exist and the default color set is loaded.
    bool shown_ = false;
};

// The one instance of the run, set while the program's forms exist.
extern TForm1* Form1;

} // namespace orvanta
