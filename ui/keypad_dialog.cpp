#include "ui/keypad_dialog.h"

#include "ui/appearance.h"
#include "ui/color_conversion.h"
#include "ui/controls.h"
#include "ui/error_display.h"
#include "ui/window_placement.h"

#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QStyleOptionFrame>

namespace orvanta {

TTenkey* Tenkey = nullptr;

namespace {

QFont Arial(int pixelSize, bool bold = false)
{
    QFont font;
    font.setFamilies({ QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
        QStringLiteral("DejaVu Sans") });
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(Scaled(pixelSize));
    font.setBold(bold);
    return font;
}

QLabel* MakeLabel(
    QWidget* parent, const char* name, QRect geometry, const QString& caption, const QFont& font)
{
    auto* label = Make<QLabel>(parent, name, geometry, caption);
    label->setFont(font);
    return label;
}

// A value label of the dialog: right-aligned, bold, black (where black reads on the palette's
// face; the palette's own text color otherwise).
QLabel* MakeValueLabel(QWidget* parent, const char* name, QRect geometry, int pixelSize)
{
    QLabel* label = MakeLabel(parent, name, geometry, QString(), Arial(pixelSize, true));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    KeepTextReadable(*label, QPalette::All, QPalette::WindowText, QPalette::Window, Qt::black,
        { QPalette::WindowText });
    return label;
}

// A key never clicks on Enter or Space: the keys of the physical keyboard are the dialog's.
QPushButton* MakeKey(QWidget* parent, const char* name, int left, int top, const QString& caption,
    const QFont& font, QSize size = { 33, 33 })
{
    auto* key = Make<QPushButton>(parent, name, QRect(QPoint(left, top), size), caption);
    key->setFont(font);
    key->setAutoDefault(false);
    return key;
}

// The display line: a read-only field drawn as the disabled field of the layout, that holds the
// focus for assistive technology (its name says what is entered, its text is the value, and
// every change of the text is announced), with the style's focus frame while it has the focus.
class DisplayLine final : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void initStyleOption(QStyleOptionFrame* option) const override
    {
        QLineEdit::initStyleOption(option);
        option->state &= ~QStyle::State_Enabled;
        option->palette.setCurrentColorGroup(QPalette::Disabled);
    }

    // A field selects its whole text when tabbed into (and a dialog's first focus counts as
    // that); the display never shows a selection.
    void focusInEvent(QFocusEvent* event) override
    {
        QFocusEvent plain(event->type(), Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&plain);
    }
};

// The key as the keypad sees it; the toolkit's key codes stop here.
KeyPress KeyPressOf(const QKeyEvent& event)
{
    KeyPress press;
    const int key = event.key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        press.key = PhysicalKey::Digit;
        press.character = static_cast<char>('0' + (key - Qt::Key_0));
    } else if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        press.key = PhysicalKey::Letter;
        press.character = static_cast<char>('A' + (key - Qt::Key_A));
    } else {
        switch (key) {
        case Qt::Key_Period:
            press.key = PhysicalKey::Period;
            break;
        case Qt::Key_Comma:
            press.key = PhysicalKey::Comma;
            break;
        case Qt::Key_Minus:
            press.key = PhysicalKey::Minus;
            break;
        case Qt::Key_Backspace:
            press.key = PhysicalKey::Backspace;
            break;
        case Qt::Key_Delete:
            press.key = PhysicalKey::Delete;
            break;
        case Qt::Key_Return:
            press.key = PhysicalKey::Return;
            break;
        case Qt::Key_Enter:
            press.key = PhysicalKey::Enter;
            break;
        case Qt::Key_Space:
            press.key = PhysicalKey::Space;
            break;
        case Qt::Key_Escape:
            press.key = PhysicalKey::Escape;
            break;
        default:
            break;
        }
    }
    const Qt::KeyboardModifiers mods = event.modifiers();
    press.numericPad = mods.testFlag(Qt::KeypadModifier);
    press.shift = mods.testFlag(Qt::ShiftModifier);
    press.ctrl = mods.testFlag(Qt::ControlModifier);
    press.alt = mods.testFlag(Qt::AltModifier);
    return press;
}

} // namespace

// The numeric pad: 33 x 33 keys on a 40-pixel grid.
struct TTenkey::PadKeys
{
    struct PadKey
    {
        QPushButton* TTenkey::*member;
        const char* name;
        const char* caption;
        int left;
        int top;
    };

    static constexpr PadKey digits[] = {
        { &TTenkey::Btn_7, "Btn_7", "7", 8, 120 },
        { &TTenkey::Btn_8, "Btn_8", "8", 48, 120 },
        { &TTenkey::Btn_9, "Btn_9", "9", 88, 120 },
        { &TTenkey::Btn_4, "Btn_4", "4", 8, 160 },
        { &TTenkey::Btn_5, "Btn_5", "5", 48, 160 },
        { &TTenkey::Btn_6, "Btn_6", "6", 88, 160 },
        { &TTenkey::Btn_1, "Btn_1", "1", 8, 200 },
        { &TTenkey::Btn_2, "Btn_2", "2", 48, 200 },
        { &TTenkey::Btn_3, "Btn_3", "3", 88, 200 },
        { &TTenkey::Btn_0, "Btn_0", "0", 8, 240 },
    };

    static constexpr PadKey hex[] = {
        { &TTenkey::Btn_E, "Btn_E", "E", 128, 120 },
        { &TTenkey::Btn_F, "Btn_F", "F", 168, 120 },
        { &TTenkey::Btn_C, "Btn_C", "C", 128, 160 },
        { &TTenkey::Btn_D, "Btn_D", "D", 168, 160 },
        { &TTenkey::Btn_A, "Btn_A", "A", 128, 200 },
        { &TTenkey::Btn_B, "Btn_B", "B", 168, 200 },
    };
};

namespace {

// The keyboard's character keys (positions within Grp_KeyBoard) and their captions: Shift off
// and on, or Caps off and on for the letters. "&&" is one shown ampersand. The Japanese face of
// the keys draws the backslash as a yen sign; the key types the backslash.
struct KeyboardKey
{
    const char* name;
    int left;
    int top;
    const char* normal;
    const char* alternative;
};

constexpr KeyboardKey kCharacterKeys[] = {
    { "Btn_Key1", 32, 16, "1", "!" },
    { "Btn_Key2", 72, 16, "2", "\"" },
    { "Btn_Key3", 112, 16, "3", "#" },
    { "Btn_Key4", 152, 16, "4", "$" },
    { "Btn_Key5", 192, 16, "5", "%" },
    { "Btn_Key6", 232, 16, "6", "&&" },
    { "Btn_Key7", 272, 16, "7", "'" },
    { "Btn_Key8", 312, 16, "8", "(" },
    { "Btn_Key9", 352, 16, "9", ")" },
    { "Btn_Key0", 392, 16, "0", "0" },
    { "Btn_Equal", 432, 16, "-", "=" },
    { "Button13", 472, 16, "^", "~" },
    { "Btn_Yen", 512, 16, "\\", "|" },
    { "Btn_Q", 52, 56, "q", "Q" },
    { "Btn_W", 92, 56, "w", "W" },
    { "Btn_E2", 132, 56, "e", "E" },
    { "Btn_R", 172, 56, "r", "R" },
    { "Btn_T", 212, 56, "t", "T" },
    { "Btn_Y", 252, 56, "y", "Y" },
    { "Btn_U", 292, 56, "u", "U" },
    { "Btn_I", 332, 56, "i", "I" },
    { "Btn_O", 372, 56, "o", "O" },
    { "Btn_P", 412, 56, "p", "P" },
    { "Btn_Add", 452, 56, "@", "`" },
    { "Button27", 492, 56, "[", "{" },
    { "Btn_A2", 72, 96, "a", "A" },
    { "Btn_S", 112, 96, "s", "S" },
    { "Btn_D2", 152, 96, "d", "D" },
    { "Btn_F2", 192, 96, "f", "F" },
    { "Btn_G", 232, 96, "g", "G" },
    { "Btn_H", 272, 96, "h", "H" },
    { "Btn_J", 312, 96, "j", "J" },
    { "Btn_K", 352, 96, "k", "K" },
    { "Btn_L", 392, 96, "l", "L" },
    { "Button37", 432, 96, ";", "+" },
    { "Button38", 472, 96, ":", "*" },
    { "Button39", 512, 96, "]", "}" },
    { "Btn_Z", 80, 136, "z", "Z" },
    { "Btn_X", 120, 136, "x", "X" },
    { "Btn_C2", 160, 136, "c", "C" },
    { "Btn_V", 200, 136, "v", "V" },
    { "Btn_B2", 240, 136, "b", "B" },
    { "Btn_N", 280, 136, "n", "N" },
    { "Btn_M", 320, 136, "m", "M" },
    { "Button47", 360, 136, ",", "<" },
    { "Btn_Dot2", 400, 136, ".", ">" },
    { "Button49", 440, 136, "/", "?" },
    { "Button50", 480, 136, "_", "_" },
};

constexpr TColor kLatchOn = 0x0000FF; // red
constexpr TColor kLatchOff = 0xFFFFFF; // white

} // namespace

TTenkey::TTenkey(UiServices& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , messages_(services, *this)
    , editor_(messages_)
{
    setObjectName(QStringLiteral("Tenkey"));
    setWindowTitle(tr("Data Input"));
    setFont(Arial(15, true));
    setFixedSize(Scaled(QSize(WideClientWidth, ClientHeight)));
    KeepUnmaximised(*this);

    MaskEdit1 = Make<DisplayLine>(this, "MaskEdit1", { 8, 8, 593, 25 }, QStringLiteral("0"));
    MaskEdit1->setFont(Arial(16, true));
    MaskEdit1->setReadOnly(true);
    // No tab stop and no input of its own (the dialog's keys edit the value, see eventFilter);
    // the dialog gives it the focus (EditValue, ShowEditorState).
    MaskEdit1->setFocusPolicy(Qt::NoFocus);
    MaskEdit1->setContextMenuPolicy(Qt::NoContextMenu);
    // Drawn disabled (DisplayLine), but it is what the user reads: its text gets the classic gray
    // instead of the style's much paler one (the palette's own text color where the gray would
    // not read, on a dark palette), in every state.
    KeepTextReadable(*MaskEdit1, QPalette::Disabled, QPalette::Text, QPalette::Base,
        QColor(0x6D, 0x6D, 0x6D), { QPalette::Text }, QPalette::All);
    // Captions and keys have fixed boxes: a translation must fit the width each comment gives.
    Label8 = MakeLabel(this, "Label8", { 8, 38, 72, 16 },
        //: The most characters the value may have, before the number; at most 72 pixels wide.
        tr("Max Digits:"), Arial(12));
    // Wider than the layout's 14: the sans-serif faces here draw two digits wider than Arial.
    Lbl_Digit = MakeValueLabel(this, "Lbl_Digit", { 81, 38, 20, 16 }, 13);

    buildNumericPart();
    buildKeyboard();

    setUpNames();

    editor_.SetChangeHandler([this] { ShowEditorState(); });
    ShowEditorState();
    RelabelKeyboard(KeyboardState);

    // The form sees every key press before the focused control: one filter on the dialog and on
    // each of its controls, all of which exist by now.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void TTenkey::buildNumericPart()
{
    GroupBox2 = Make<QGroupBox>(this, "GroupBox2", { 8, 56, 153, 49 },
        //: The box around the lowest and highest value; at most 140 pixels wide.
        tr("Input Range"));
    GroupBox2->setFont(Arial(12));
    Label4 = MakeLabel(GroupBox2, "Label4", { 24, 14, 36, 16 },
        //: The lowest value; at most 36 pixels wide.
        tr("Min:"), Arial(12));
    Lbl_Min = MakeValueLabel(GroupBox2, "Lbl_Min", { 64, 14, 77, 16 }, 12);
    Label6 = MakeLabel(GroupBox2, "Label6", { 24, 30, 36, 16 },
        //: The highest value; at most 36 pixels wide.
        tr("Max:"), Arial(12));
    Lbl_Max = MakeValueLabel(GroupBox2, "Lbl_Max", { 64, 30, 77, 16 }, 12);
    Bevel1 = Make<Bevel>(
        this, "Bevel1", { 0, 112, 161, 9 }, Bevel::Shape::TopLine, Bevel::Style::Lowered);

    const QFont padFont = Arial(12);
    for (const PadKeys::PadKey& k : PadKeys::digits) {
        QPushButton* key =
            MakeKey(this, k.name, k.left, k.top, QString::fromLatin1(k.caption), padFont);
        this->*k.member = key;
        const char digit = k.caption[0];
        connect(key, &QPushButton::clicked, this, guarded([this, digit] { NumberClick(digit); }));
    }
    Btn_Minus = MakeKey(this, "Btn_Minus", 48, 240, QStringLiteral("-"), padFont);
    Btn_Dot = MakeKey(this, "Btn_Dot", 88, 240, QStringLiteral("."), padFont);
    //: The keys are 33 x 33 pixels: a key's caption at most 3 or 4 letters.
    Btn_Clear = MakeKey(this, "Btn_Clear", 128, 240, tr("CLR"), padFont);
    //: Confirms the value.
    Btn_Enter = MakeKey(this, "Btn_Enter", 168, 240, tr("ENT"), padFont);
    for (const PadKeys::PadKey& k : PadKeys::hex) {
        QPushButton* key =
            MakeKey(this, k.name, k.left, k.top, QString::fromLatin1(k.caption), UiFont(15));
        this->*k.member = key;
        connect(key, &QPushButton::clicked, this, guarded([this, key] { KeyClick(*key); }));
    }
    //: Cancels the input.
    Btn_Cancel = MakeKey(this, "Btn_Cancel", 168, 80, tr("CAN"), padFont);

    connect(Btn_Minus, &QPushButton::clicked, this, guarded([this] { Btn_MinusClick(); }));
    connect(Btn_Dot, &QPushButton::clicked, this, guarded([this] { Btn_DotClick(); }));
    connect(Btn_Clear, &QPushButton::clicked, this, guarded([this] { Btn_ClearClick(); }));
    connect(Btn_Enter, &QPushButton::clicked, this, guarded([this] { Btn_EnterClick(); }));
    connect(Btn_Cancel, &QPushButton::clicked, this, guarded([this] { Btn_CancelClick(); }));
}

void TTenkey::buildKeyboard()
{
    Grp_KeyBoard = Make<QGroupBox>(this, "Grp_KeyBoard", { 8, 54, 593, 223 }, tr("Keyboard"));
    Grp_KeyBoard->setFont(Arial(13, true));
    Grp_KeyBoard->hide();
    QWidget* g = Grp_KeyBoard;

    const QFont keyFont = UiFont(15);
    for (const KeyboardKey& k : kCharacterKeys) {
        QPushButton* key = MakeKey(g, k.name, k.left, k.top, QString(), keyFont);
        const QString normal = QString::fromUtf8(k.normal);
        const bool letter = normal.size() == 1 && normal[0].isLower();
        characterKeys_.push_back({ key, normal, QString::fromUtf8(k.alternative), letter });
        connect(key, &QPushButton::clicked, this, guarded([this, key] { KeyClick(*key); }));
    }

    const QFont wordFont = Arial(12);
    //: The keyboard's Backspace key, 33 pixels wide.
    Btn_BS2 = MakeKey(g, "Btn_BS2", 552, 16, tr("BS"), keyFont);
    //: The keyboard's Return key, 33 pixels wide.
    Btn_Ret = MakeKey(g, "Btn_Ret", 552, 56, tr("RET"), keyFont, { 33, 73 });
    //: The keyboard's Caps latch, 57 pixels wide.
    Btn_Caps = MakeKey(g, "Btn_Caps", 8, 96, tr("Caps"), keyFont, { 57, 33 });
    //: The keyboard's Shift latch, 57 pixels wide.
    Btn_Shift = MakeKey(g, "Btn_Shift", 8, 136, tr("Shift"), keyFont, { 57, 33 });
    Btn_Space = MakeKey(g, "Btn_Space", 72, 176, tr("Space"), keyFont, { 193, 33 });
    //: 73 pixels wide.
    Btn_Clear2 = MakeKey(g, "Btn_Clear2", 280, 174, tr("Clear"), wordFont, { 73, 33 });
    //: 73 pixels wide.
    Btn_Cancel2 = MakeKey(g, "Btn_Cancel2", 360, 174, tr("Cancel"), wordFont, { 73, 33 });

    Shp_Caps = Make<QFrame>(g, "Shp_Caps", { 8, 176, 14, 14 });
    // The two indicator labels are wider than the layout's 32 for the same reason.
    Label1 = MakeLabel(g, "Label1", { 26, 176, 44, 15 },
        //: Beside the Caps latch's light; at most 44 pixels wide.
        tr("CAPS"), Arial(12, true));
    Shp_Shift = Make<QFrame>(g, "Shp_Shift", { 8, 194, 14, 14 });
    Label2 = MakeLabel(g, "Label2", { 26, 194, 44, 15 },
        //: Beside the Shift latch's light; at most 44 pixels wide.
        tr("SHIFT"), Arial(12, true));
    for (QFrame* shape : { Shp_Caps, Shp_Shift }) {
        shape->setFrameStyle(QFrame::Box | QFrame::Plain);
        shape->setAutoFillBackground(true);
        paintLatch(*shape, false);
    }

    connect(Btn_BS2, &QPushButton::clicked, this, guarded([this] { Btn_BSClick(); }));
    connect(Btn_Ret, &QPushButton::clicked, this, guarded([this] { Btn_EnterClick(); }));
    connect(Btn_Caps, &QPushButton::clicked, this, guarded([this] { Btn_CapsClick(); }));
    connect(Btn_Shift, &QPushButton::clicked, this, guarded([this] { Btn_ShiftClick(); }));
    connect(Btn_Space, &QPushButton::clicked, this, guarded([this] { Btn_SpaceClick(); }));
    connect(Btn_Clear2, &QPushButton::clicked, this, guarded([this] { Btn_ClearClick(); }));
    connect(Btn_Cancel2, &QPushButton::clicked, this, guarded([this] { Btn_CancelClick(); }));
}

bool TTenkey::EditValue(TENKEY descriptor, const QString& valueName)
{
    PrepareEntry(descriptor);
    describeRequest(valueName, descriptor);
    // It opens on the display: assistive technology reads what is entered, its limits and the
    // value; the physical keys type wherever the focus is.
    MaskEdit1->setFocus();
    // Centred on the screen at every request, once the width of its kind is set.
    CentreOnScreen(*this);
    exec();
    return editor_.Accepted();
}

void TTenkey::PrepareEntry(const TENKEY& descriptor)
{
    editor_.BeginRequest(descriptor);

    const bool keyboard = descriptor.Kind == static_cast<std::int32_t>(EntryKind::FreeText);
    setFixedSize(Scaled(QSize(keyboard ? WideClientWidth : NarrowClientWidth, ClientHeight)));
    Grp_KeyBoard->setVisible(keyboard);
    for (QWidget* covered : numericPart())
        covered->setVisible(!keyboard);
    MaskEdit1->resize(Scaled(keyboard ? 593 : 193), MaskEdit1->height());
    // The hexadecimal keys follow the editor (ShowEditorState): visible for kind 3 only.

    Lbl_Digit->setText(QString::number(descriptor.Digits));
    Lbl_Min->setText(QString::fromStdString(editor_.FormatRangeLabel(descriptor.MinValue)));
    Lbl_Max->setText(QString::fromStdString(editor_.FormatRangeLabel(descriptor.MaxValue)));
}

void TTenkey::RelabelKeyboard(std::int32_t state)
{
    const bool caps = (state & 2) != 0;
    const bool shift = (state & 1) != 0;
    for (const CharacterKey& key : characterKeys_)
        key.button->setText((key.letter ? caps : shift) ? key.alternative : key.normal);
}

void TTenkey::SetHexKeys(int mode, bool on)
{
    for (QPushButton* key : hexKeys()) {
        if (mode == 0)
            key->setEnabled(on);
        else
            key->setVisible(on);
    }
}

void TTenkey::NumberClick(char digit)
{
    editor_.PressDigit(digit);
}

void TTenkey::KeyClick(const QPushButton& key)
{
    // A caption "&&" shows one ampersand, and types it.
    QString shown = key.text();
    shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
    editor_.TypeText(shown.toStdString());
}

void TTenkey::Btn_DotClick()
{
    editor_.PressDot();
}

void TTenkey::Btn_MinusClick()
{
    editor_.PressMinus();
}

void TTenkey::Btn_BSClick()
{
    editor_.PressBackspace();
}

void TTenkey::Btn_ClearClick()
{
    editor_.PressClear();
}

void TTenkey::Btn_SpaceClick()
{
    editor_.PressSpace();
}

void TTenkey::Btn_EnterClick()
{
    if (editor_.PressEnter())
        accept();
}

void TTenkey::Btn_CancelClick()
{
    editor_.CancelRequest();
    reject();
}

void TTenkey::Btn_CapsClick()
{
    CapsOn = !CapsOn;
    paintLatch(*Shp_Caps, CapsOn);
    KeyboardState = (CapsOn ? 2 : 0) + (ShiftOn ? 1 : 0);
    RelabelKeyboard(KeyboardState);
}

void TTenkey::Btn_ShiftClick()
{
    ShiftOn = !ShiftOn;
    paintLatch(*Shp_Shift, ShiftOn);
    KeyboardState = (CapsOn ? 2 : 0) + (ShiftOn ? 1 : 0);
    RelabelKeyboard(KeyboardState);
}

void TTenkey::NumberPress(char character)
{
    if (character >= '0' && character <= '9')
        editor_.PressDigit(character);
    else
        editor_.PressLetterShortcut(character);
}

void TTenkey::FormShow()
{
    RelabelKeyboard(KeyboardState);
}

void TTenkey::FormKeyDown(const RoutedKey& routed)
{
    switch (routed.action) {
    case KeyAction::Pass:
    case KeyAction::Ignore:
        break;
    case KeyAction::Digit: // a main-row digit is the shortcut NumberPress, a pad digit PressDigit
    case KeyAction::Letter:
        NumberPress(routed.character);
        break;
    case KeyAction::Dot:
        Btn_DotClick();
        break;
    case KeyAction::Minus:
        Btn_MinusClick();
        break;
    case KeyAction::Backspace:
        Btn_BSClick();
        break;
    case KeyAction::Enter:
        Btn_EnterClick();
        break;
    case KeyAction::Space:
        Btn_SpaceClick();
        break;
    case KeyAction::Cancel:
        Btn_CancelClick();
        break;
    }
}

bool TTenkey::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MaskEdit1 && displayIgnores(*event))
        return true;
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const RoutedKey routed = RouteKey(KeyPressOf(static_cast<const QKeyEvent&>(*event)),
        editor_.DotKeyEnabled(), editor_.MinusKeyEnabled());
    if (routed.action == KeyAction::Pass)
        return false;
    // Space types a space only into free text; otherwise it presses the focused key, as in any
    // dialog (the key clicks when Space is released).
    if (routed.action == KeyAction::Space && Grp_KeyBoard->isHidden())
        return false;
    // Either Enter key on a focused Cancel key cancels: a confirmation is never what Enter does
    // while the focus frame is on CAN.
    if (routed.action == KeyAction::Enter
        && (focusWidget() == Btn_Cancel || focusWidget() == Btn_Cancel2)) {
        guarded([this] { Btn_CancelClick(); })();
        return true;
    }
    // Taken whatever its handler does: should the handler fail, the error goes to the error
    // display and the key still goes no further.
    guarded([&] { FormKeyDown(routed); })();
    return true;
}

bool TTenkey::displayIgnores(QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return true; // no selection, no cursor: the display shows the value, nothing more
    case QEvent::KeyPress: {
        const auto& key = static_cast<const QKeyEvent&>(event);
        const RoutedKey routed =
            RouteKey(KeyPressOf(key), editor_.DotKeyEnabled(), editor_.MinusKeyEnabled());
        if (routed.action != KeyAction::Pass)
            return false; // the dialog's key
        // Tab leaves it; the arrows move to the keys as they move between them; nothing else
        // reaches the field.
        switch (key.key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return false;
        case Qt::Key_Right:
        case Qt::Key_Down:
            focusNextChild();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Up:
            focusPreviousChild();
            return true;
        default:
            return true;
        }
    }
    default:
        return false;
    }
}

void TTenkey::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded([this] { FormShow(); })();
}

void TTenkey::ShowEditorState()
{
    // A focused key about to be disabled or hidden gives the focus to the display first, instead
    // of the toolkit passing it on to whichever key follows.
    const QWidget* focused = focusWidget();
    const auto keeps = [&](const QPushButton* key, bool enabled) {
        return key != focused || enabled;
    };
    bool kept = true;
    for (const QPushButton* key : digitKeys())
        kept = kept && keeps(key, editor_.DigitKeysEnabled());
    for (const QPushButton* key : hexKeys())
        kept = kept && keeps(key, editor_.HexKeysEnabled() && editor_.HexKeysShown());
    kept = kept && keeps(Btn_Dot, editor_.DotKeyEnabled())
        && keeps(Btn_Minus, editor_.MinusKeyEnabled());
    if (!kept)
        MaskEdit1->setFocus();

    MaskEdit1->setText(QString::fromStdString(editor_.ValueText()));
    for (QPushButton* key : digitKeys())
        key->setEnabled(editor_.DigitKeysEnabled());
    Btn_Dot->setEnabled(editor_.DotKeyEnabled());
    Btn_Minus->setEnabled(editor_.MinusKeyEnabled());
    SetHexKeys(0, editor_.HexKeysEnabled());
    SetHexKeys(1, editor_.HexKeysShown());
}

void TTenkey::setUpNames()
{
    // The keys' names for assistive technology ("key name"), where their captions are
    // abbreviations or signs.
    const struct
    {
        QPushButton* key;
        QString name;
    } keys[] = {
        { Btn_Cancel, tr("Cancel", "key name") },
        { Btn_Cancel2, tr("Cancel", "key name") },
        { Btn_Clear, tr("Clear", "key name") },
        { Btn_Clear2, tr("Clear", "key name") },
        { Btn_Enter, tr("Enter", "key name") },
        { Btn_Ret, tr("Enter", "key name") },
        { Btn_BS2, tr("Backspace", "key name") },
        { Btn_Minus, tr("Minus", "key name") },
        { Btn_Dot, tr("Decimal point", "key name") },
    };
    for (const auto& k : keys)
        k.key->setAccessibleName(k.name);
    Label8->setBuddy(Lbl_Digit);
    Label4->setBuddy(Lbl_Min);
    Label6->setBuddy(Lbl_Max);
}

void TTenkey::describeRequest(const QString& valueName, const TENKEY& descriptor)
{
    //: What the keypad enters when its caller does not say.
    const QString what = valueName.isEmpty() ? tr("Value") : valueName;
    const bool limited = descriptor.Kind != static_cast<std::int32_t>(EntryKind::FreeText);
    MaskEdit1->setAccessibleName(limited
            //: The display's name for assistive technology: what is entered, its lowest and
            //: highest value ("Width, 10 to 1000").
            ? tr("%1, %2 to %3").arg(what, Lbl_Min->text(), Lbl_Max->text())
            : what);
    MaskEdit1->setAccessibleDescription(
        //: The display's description for assistive technology: the digit limit and the keys.
        tr("At most %n character(s). Enter confirms, Escape cancels, Space presses the focused "
           "key.",
            nullptr, descriptor.Digits));
}

void TTenkey::paintLatch(QFrame& shape, bool on)
{
    QPalette palette = shape.palette();
    palette.setColor(QPalette::Window, ToQColor(on ? kLatchOn : kLatchOff));
    palette.setColor(QPalette::WindowText, Qt::black);
    shape.setPalette(palette);
}

std::array<QPushButton*, 10> TTenkey::digitKeys() const
{
    return { Btn_0, Btn_1, Btn_2, Btn_3, Btn_4, Btn_5, Btn_6, Btn_7, Btn_8, Btn_9 };
}

std::array<QPushButton*, 6> TTenkey::hexKeys() const
{
    return { Btn_A, Btn_B, Btn_C, Btn_D, Btn_E, Btn_F };
}

std::vector<QWidget*> TTenkey::numericPart() const
{
    std::vector<QWidget*> part { GroupBox2, Bevel1, Btn_Cancel, Btn_Minus, Btn_Dot, Btn_Clear,
        Btn_Enter };
    for (QPushButton* key : digitKeys())
        part.push_back(key);
    return part;
}

} // namespace orvanta
