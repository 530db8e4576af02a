// The data-entry keypad Tenkey (TTenkey): a modal dialog that edits one value text under the
// limits of its request and returns it confirmed, or reports a cancel.
//
//   EditValue(descriptor) -> PrepareEntry -> the editor's BeginRequest, the layout of the kind
//   buttons, physical keys -> handlers -> EntryEditor operations
//   editor's change handler -> ShowEditorState: the display shows ValueText, the buttons show
//                              the key availability (enabled) and the hexadecimal keys (visible)
//   refusals -> plain message boxes; a text that is not a number -> the general error display
//   ENT accepted or CAN (or Escape, or a close by the window system) -> EditValue returns Accepted
//
// All editing state lives in the EntryEditor; the window adds the layout per kind, the routing
// of the physical keys (entry/key_route.h) and the keyboard's Caps and Shift latches, which keep
// their state and captions from one request to the next.
//
// Layouts: kinds 0, 1 and 3 show the numeric pad in a window 217 wide (the hexadecimal keys A
// to F only for kind 3), kind 2 shows the full keyboard in a window 618 wide, over the numeric
// part. Sizes are set on the client area: the outer widths less a frame of 7 pixels.
//
// Created hidden at start-up, after the main window and the color settings dialog, and reused
// for every request until the program ends.
#pragma once

#include "entry/entry_editor.h"
#include "entry/key_route.h"
#include "ui/ui_services.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvanta {

class Bevel;

class TTenkey : public QDialog
{
    Q_OBJECT
public:
    // `parent`: the window whose values it edits (the main window), which it is kept over.
    explicit TTenkey(UiServices& services, QWidget* parent = nullptr);

private:
    // ---- Controls, each with its name as object name (the tests find them by it) ----
    QLineEdit* MaskEdit1; // the display line: read-only, the focus when the dialog opens
    QLabel* Label8;
    QLabel* Lbl_Digit;
    QGroupBox* GroupBox2;
    QLabel* Label4;
    QLabel* Lbl_Min;
    QLabel* Label6;
    QLabel* Lbl_Max;
    Bevel* Bevel1;
    QPushButton* Btn_Cancel;
    // The numeric pad.
    QPushButton* Btn_0;
    QPushButton* Btn_1;
    QPushButton* Btn_2;
    QPushButton* Btn_3;
    QPushButton* Btn_4;
    QPushButton* Btn_5;
    QPushButton* Btn_6;
    QPushButton* Btn_7;
    QPushButton* Btn_8;
    QPushButton* Btn_9;
    QPushButton* Btn_A;
    QPushButton* Btn_B;
    QPushButton* Btn_C;
    QPushButton* Btn_D;
    QPushButton* Btn_E;
    QPushButton* Btn_F;
    QPushButton* Btn_Minus;
    QPushButton* Btn_Dot;
    QPushButton* Btn_Clear;
    QPushButton* Btn_Enter;
    // The full keyboard. Its character keys (Btn_Key1 ... Button50, each typing the character
    // it shows) are reached through their object names.
    QGroupBox* Grp_KeyBoard;
    QPushButton* Btn_BS2;
    QPushButton* Btn_Ret;
    QPushButton* Btn_Caps;
    QPushButton* Btn_Shift;
    QPushButton* Btn_Space;
    QPushButton* Btn_Clear2;
    QPushButton* Btn_Cancel2;
    QFrame* Shp_Caps;
    QLabel* Label1;
    QFrame* Shp_Shift;
    QLabel* Label2;
    // The numeric pad's keys and places (keypad_dialog.cpp).
    struct PadKeys;

public:
    // ---- Geometry ----
    // The full keyboard's client area is 611 x 283 in a window 618 wide: a frame of 7 in width.
    static constexpr int ClientHeight = 283;
    static constexpr int FrameWidth = 618 - 611;
    static constexpr int NarrowClientWidth = 217 - FrameWidth;
    static constexpr int WideClientWidth = 618 - FrameWidth;

    // ---- The keyboard latches, kept for the whole run ----
    bool CapsOn = false;
    bool ShiftOn = false;
    std::int32_t KeyboardState = 0; // CapsOn * 2 + ShiftOn

    // ---- Operations ----
    // Runs one request modally; true when the user confirmed a valid value, which ValueText()
    // then holds, false after a cancel or a close by the window system. `valueName` says what is
    // entered ("Width") to assistive technology, with the request's limits.
    bool EditValue(TENKEY descriptor, const QString& valueName = {});
    const std::string& ValueText() const { return editor_.ValueText(); }
    // Begins the editor's request and lays the window out for its kind. Throws
    // std::invalid_argument for a kind outside EntryKind, before anything changes.
    void PrepareEntry(const TENKEY& descriptor);
    // The captions of the keyboard's character keys: Caps (2) decides the letters, Shift (1)
    // every other key.
    void RelabelKeyboard(std::int32_t state);
    // The six keys A to F: mode 0 sets their enabled state, mode 1 their visibility.
    void SetHexKeys(int mode, bool on);

    // ---- Handlers ----
    void NumberClick(char digit);
    void KeyClick(const QPushButton& key);
    void Btn_DotClick();
    void Btn_MinusClick();
    void Btn_BSClick();
    void Btn_ClearClick();
    void Btn_SpaceClick();
    void Btn_EnterClick();
    void Btn_CancelClick();
    void Btn_CapsClick();
    void Btn_ShiftClick();
    // The keyboard shortcuts 0 to 9 and A to F.
    void NumberPress(char character);
    void FormShow();
    // A key press in the dialog that RouteKey took, before the focused control sees it.
    void FormKeyDown(const RoutedKey& routed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // A character key of the keyboard and its two captions ("&&" shows and types one "&").
    struct CharacterKey
    {
        QPushButton* button;
        QString normal; // Caps off for a letter, Shift off for the others
        QString alternative; // Caps on for a letter, Shift on for the others
        bool letter;
    };

    void buildNumericPart();
    void buildKeyboard();
    // The names assistive technology reads for keys whose captions are abbreviations, and the
    // captions' buddies.
    void setUpNames();
    // Names the display line after what is entered and the request's limits.
    void describeRequest(const QString& valueName, const TENKEY& descriptor);
    void ShowEditorState();
    // Whether the display drops `event`: it takes no input of its own (the dialog's keys excepted).
    bool displayIgnores(QEvent& event);
    void paintLatch(QFrame& shape, bool on);
    std::array<QPushButton*, 10> digitKeys() const;
    std::array<QPushButton*, 6> hexKeys() const;
    // What the keyboard covers in the wide layout; hidden there, so that Tab never lands on a
    // key that cannot be seen.
    std::vector<QWidget*> numericPart() const;

    ServicesMessageSink messages_;
    EntryEditor editor_;
    std::vector<CharacterKey> characterKeys_;
};

// The one instance of the run, set while the program's forms exist.
extern TTenkey* Tenkey;

} // namespace orvanta
