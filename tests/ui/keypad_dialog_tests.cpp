// The keypad dialog, headless: its layouts per kind, the on-screen and physical keys on the real
// dialog run modally through EditValue, its messages and the keyboard's Caps and Shift latches.
// Which way each physical key goes is decided without the dialog: tests/entry/key_route_test.cpp.
#include "entry/value_entries.h"
#include "tests/ui/support/ui_test_support.h"

#include "ui/keypad_dialog.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>

namespace orvanta::test {
namespace {

// The cases lean on the figures of these table rows, so a change to a row shows up here. Row 0
// opens on "200", takes 4 characters from 10 to 1000 and offers neither '.' nor '-'. Row 1 gets no
// name and is met in the loop over the whole table.
const TENKEY& kWidth = kMainWindowValueEntries[0];
// Row 2 opens on "1.0", takes 5 characters from 0.1 to 100.0 and offers '.' but not '-', which
// puts it between the width and the offset.
const TENKEY& kCycle = kMainWindowValueEntries[2];
// The lower limit "-0.50" fills the 5 characters exactly, sign and point included, so a text such
// as "-0.125" is one too long although its value is in range.
const TENKEY& kOffset = kMainWindowValueEntries[3];
// Both limits are 0 and stand for no range: the labels show dashes, and a text such as "aA! " is
// confirmed. The length of 8 still counts.
const TENKEY kFreeText { 2, 0.0, 0.0, 8, 0, "" };
// The limits are numbers but are shown in hexadecimal, padded to the two digits of the entry: 0 as
// "00" and 255 as "FF".
const TENKEY kHex { 3, 0.0, 255.0, 2, 0, "0" };

// One dialog serves all the requests of a test, so what a request leaves behind, such as the
// latches, is met by the next one. Each test gets a new fixture and with it a new dialog.
class TenkeyTest : public UiTest
{
public: // the rows of the case tables drive the fixture too
    // One request through EditValue: `user` acts on the open dialog and must end it.
    bool Request(const TENKEY& descriptor, const std::function<void()>& user)
    {
        // Without this flag a request whose dialog never came up would skip the checks in `user`
        // and could still pass.
        bool opened = false;
        // This has to be set up before EditValue, which does not return until the dialog is
        // closed; the callback is the way to act in between.
        WhenModal<TTenkey>([&](TTenkey* open) {
            opened = true;
            EXPECT_EQ(open, &pad);
            user();
            // An ASSERT in `user` returns from that lambda alone, possibly before its closing
            // click. Rejecting here ends the modal run, so the failure is reported and EditValue
            // returns instead of waiting for good.
            if (pad.isVisible()) {
                ADD_FAILURE() << "the keypad is still open";
                pad.reject();
            }
        });
        // True means confirmed, false cancelled. The reject above also gives false, so a test that
        // expects false relies on the recorded failure to tell the two apart.
        const bool confirmed = pad.EditValue(descriptor);
        EXPECT_TRUE(opened);
        EXPECT_FALSE(pad.isVisible());
        return confirmed;
    }

    // A physical key, delivered where the window system delivers it: to the focused control.
    void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The dialog's own focus child is asked for, not the application's focus widget, which is
        // null while the window is not active. With no focus child the key goes to the dialog
        // itself.
        QWidget* focused = pad.focusWidget();
        QTest::keyClick(focused ? focused : &pad, key, mods);
    }
    // Qt tells a numeric pad key from its twin on the main keys by KeypadModifier alone, so '5' on
    // either has the same key code. Further modifiers are added to it.
    void PressPad(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Press(key, mods | Qt::KeypadModifier);
    }
    // A real mouse click, not QPushButton::click(), so the position and the enabled state count: a
    // disabled key takes no press.
    void Click(QPushButton* key) { QTest::mouseClick(key, Qt::LeftButton); }
    QPushButton* Key(const char* name) { return Control<QPushButton>(pad, name); }
    QString Display() const { return Control<QLineEdit>(pad, "MaskEdit1")->text(); }

    // The dialog reports to the fixture's fake services, where the tests read its messages and
    // errors.
    TTenkey pad { services() };
    // Declared after the dialog, so it is destroyed first. Each test ends by checking that it did
    // not fire, which shows that the dialogs ended by the test's own keys.
    ModalWatchdog watchdog;
};

// The rows share one dialog, so their order is part of the test. The width comes first and again
// last, after the keyboard and the hexadecimal layout, to show that both are undone completely.
TEST_F(TenkeyTest, EachKindOpensInItsLayoutWithItsLabels)
{
    const struct
    {
        const char* name;
        TENKEY descriptor;
        int clientWidth;
        int displayWidth;
        bool keyboard;
        bool hexKeys;
        bool dot;
        bool minus;
        // The limits as the labels write them, not as numbers: two decimals for the offset, one
        // for the repeat count, none for the width.
        QString digits, min, max;
    } cases[] = {
        { "width", kWidth, 210, 193, false, false, false, false, "4", "10", "1000" },
        { "offset", kOffset, 210, 193, false, false, true, true, "5", "-0.50", "0.50" },
        { "repeat count", kCycle, 210, 193, false, false, true, false, "5", "0.1", "100.0" },
        { "free text", kFreeText, 611, 593, true, false, true, true, "8", "------", "------" },
        { "hexadecimal", kHex, 210, 193, false, true, true, true, "2", "00", "FF" },
        { "width again", kWidth, 210, 193, false, false, false, false, "4", "10", "1000" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row ends on a cancel key, hence the false result.
        EXPECT_FALSE(Request(c.descriptor, [&] {
            EXPECT_EQ(pad.windowTitle(), "Data Input");
            EXPECT_TRUE(pad.isModal());
            EXPECT_EQ(pad.size(), QSize(c.clientWidth, TTenkey::ClientHeight));
            // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
            EXPECT_EQ(pad.minimumSize(), pad.maximumSize());
            EXPECT_EQ(
                Control<QLineEdit>(pad, "MaskEdit1")->geometry(), QRect(8, 8, c.displayWidth, 25));
            EXPECT_EQ(Display(), QString::fromStdString(c.descriptor.Text));
            EXPECT_EQ(Control<QLabel>(pad, "Lbl_Digit")->text(), c.digits);
            EXPECT_EQ(Control<QLabel>(pad, "Lbl_Min")->text(), c.min);
            EXPECT_EQ(Control<QLabel>(pad, "Lbl_Max")->text(), c.max);
            EXPECT_EQ(Control<QGroupBox>(pad, "Grp_KeyBoard")->isVisible(), c.keyboard);
            // The number pad with its CAN key and the range box give way to the keyboard, and come
            // back when the next request is a number.
            EXPECT_EQ(Key("Btn_7")->isVisible(), !c.keyboard);
            EXPECT_EQ(Key("Btn_Cancel")->isVisible(), !c.keyboard);
            EXPECT_EQ(Control<QGroupBox>(pad, "GroupBox2")->isVisible(), !c.keyboard);
            for (QPushButton* hex : { Key("Btn_A"), Key("Btn_B"), Key("Btn_C"), Key("Btn_D"),
                     Key("Btn_E"), Key("Btn_F") })
                EXPECT_EQ(hex->isVisible(), c.hexKeys) << hex->objectName().toStdString();
            EXPECT_TRUE(Key("Btn_0")->isEnabled());
            // The enabled state follows the entry even where the key is hidden: the keyboard
            // layout hides the pad, yet its '.' and '-' count as available.
            EXPECT_EQ(Key("Btn_Dot")->isEnabled(), c.dot);
            EXPECT_EQ(Key("Btn_Minus")->isEnabled(), c.minus);
            // The display is no tab stop and takes no input; it holds the focus the dialog
            // opens with.
            EXPECT_TRUE(Control<QLineEdit>(pad, "MaskEdit1")->isReadOnly());
            EXPECT_EQ(Control<QLineEdit>(pad, "MaskEdit1")->focusPolicy(), Qt::NoFocus);
            // Qt::NoFocus keeps Tab and clicks from giving the focus, but not an explicit
            // setFocus(), so the display can hold the focus all the same.
            EXPECT_EQ(pad.focusWidget(), Control<QLineEdit>(pad, "MaskEdit1"));
            // No button of the dialog reacts to Enter as a default button does.
            for (const QPushButton* b : pad.findChildren<QPushButton*>())
                EXPECT_FALSE(b->autoDefault() || b->isDefault()) << b->objectName().toStdString();
            // The two layouts have their own cancel keys, and a click on the hidden one would not
            // end the request.
            Click(c.keyboard ? Key("Btn_Cancel2") : Key("Btn_Cancel"));
        }));
    }
    // The title bar has neither a close button nor a system menu, but the window system can still
    // close the window, which a later test covers.
    const Qt::WindowFlags flags = pad.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(watchdog.fired());
}

// A '.' or '-' of the numeric pad counts only while the on-screen key of that sign is enabled; the
// same sign from the main keys is typed regardless. On the width, pad '.' leaves "200" while main
// '.' replaces it with ".".
TEST_F(TenkeyTest, NumericPadDotAndMinusNeedTheirOnScreenKeysTheMainKeysDoNot)
{
    const struct
    {
        const char* name;
        TENKEY descriptor;
        // The rows reach the fixture through a parameter, which is why its helpers must be public:
        // a test body belongs to a derived class and could not use protected members through a
        // TenkeyTest reference.
        std::function<void(TenkeyTest&)> keys;
        QString display;
    } cases[] = {
        { "pad '.' on the width", kWidth, [](TenkeyTest& t) { t.PressPad(Qt::Key_Period); },
            "200" },
        { "pad '-' on the width", kWidth, [](TenkeyTest& t) { t.PressPad(Qt::Key_Minus); }, "200" },
        { "pad '-' on the repeat count", kCycle, [](TenkeyTest& t) { t.PressPad(Qt::Key_Minus); },
            "1.0" },
        { "main '.' on the width", kWidth, [](TenkeyTest& t) { t.Press(Qt::Key_Period); }, "." },
        { "main '-' on the width", kWidth, [](TenkeyTest& t) { t.Press(Qt::Key_Minus); }, "-" },
        { "main '-' on the repeat count", kCycle, [](TenkeyTest& t) { t.Press(Qt::Key_Minus); },
            "-" },
        { "pad '-' then pad '.' on the offset", kOffset,
            [](TenkeyTest& t) {
                t.PressPad(Qt::Key_Minus);
                // The sign has disabled the '-' key but not the '.' key, so the point is still
                // taken and the text becomes "-.".
                t.PressPad(Qt::Key_Period);
            },
            "-." },
        { "pad '.' then pad '.' on the repeat count", kCycle,
            [](TenkeyTest& t) {
                t.PressPad(Qt::Key_Period);
                // The first '.' replaced "1.0" and disabled the '.' key, so the second one is
                // dropped.
                t.PressPad(Qt::Key_Period);
            },
            "." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Request(c.descriptor, [&] {
            c.keys(*this);
            EXPECT_EQ(Display(), c.display);
            Click(Key("Btn_Cancel"));
        }));
    }
    // A key that is not available is ignored silently; it is no error to tell the user about.
    EXPECT_TRUE(services().messages.isEmpty());
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(TenkeyTest, LoneSignOrPointFromTheMainKeysIsRefusedAndTheDialogStaysAsItWas)
{
    // '.' converts to 0: out of range. '-' is not a number: the general error display, and
    // nothing changes, so the next digit is appended.
    EXPECT_TRUE(Request(kWidth, [&] {
        // The first key of a request replaces the opening text, so "200" becomes "." and not
        // "200.".
        Press(Qt::Key_Period);
        Press(Qt::Key_Return);
        EXPECT_EQ(services().messages, QStringList { "設定値が範囲外です。" });
        EXPECT_EQ(Display(), ".");
        ASSERT_TRUE(pad.isVisible());

        // After a refusal for the range the next key starts a new text: '-' replaces the '.'
        // instead of following it.
        Press(Qt::Key_Minus);
        EXPECT_EQ(Display(), "-");
        EXPECT_FALSE(Key("Btn_Minus")->isEnabled());
        Press(Qt::Key_Return);
        // A failed conversion goes to the errors, not to the messages that hold the range
        // refusals.
        EXPECT_EQ(services().errors, QStringList { "'-' は浮動小数点数ではありません." });
        ASSERT_TRUE(pad.isVisible());
        EXPECT_EQ(Display(), "-");
        EXPECT_FALSE(Key("Btn_Minus")->isEnabled());
        EXPECT_TRUE(Key("Btn_0")->isEnabled());

        // The failed conversion did not arm a new text, so the digits follow the sign: "-", "-2",
        // "-20". That is below the minimum of 10 and is refused for its range.
        Press(Qt::Key_2);
        Press(Qt::Key_0);
        EXPECT_EQ(Display(), "-20");
        Click(Key("Btn_Enter")); // out of range again: the next key starts a new text
        Press(Qt::Key_2);
        Press(Qt::Key_0);
        Click(Key("Btn_Enter"));
    }));
    EXPECT_EQ(pad.ValueText(), "20");
    // One refusal came from "." and one from "-20"; the "-" is counted among the errors.
    EXPECT_EQ(
        services().messages, (QStringList { "設定値が範囲外です。", "設定値が範囲外です。" }));
    EXPECT_EQ(services().errors.size(), 1);
    EXPECT_FALSE(watchdog.fired());
}

// The same digit with the same modifier is ignored from the main row and typed from the numeric
// pad. The confirmed 564 also shows that the ignored keys left nothing behind.
TEST_F(TenkeyTest, ShiftedMainRowDigitsTypeNothingPadDigitsTypeWithAnyModifier)
{
    EXPECT_TRUE(Request(kWidth, [&] {
        for (const Qt::KeyboardModifiers mods :
            { Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier })
            Press(Qt::Key_5, mods);
        // The ignored keys did not use up the first-key replacement either: the pad's 5 below
        // still replaces "200", giving "5", "56" and "567".
        EXPECT_EQ(Display(), "200");

        PressPad(Qt::Key_5, Qt::ShiftModifier);
        PressPad(Qt::Key_6, Qt::ControlModifier);
        PressPad(Qt::Key_7, Qt::AltModifier);
        EXPECT_EQ(Display(), "567");
        Press(Qt::Key_8);
        EXPECT_EQ(Display(), "5678");
        // Four characters: the digit buttons are unavailable, and no key adds a fifth.
        EXPECT_FALSE(Key("Btn_0")->isEnabled());
        EXPECT_FALSE(Key("Btn_9")->isEnabled());
        // The limit is tried in three ways, since a click, a main key and a pad key reach the
        // dialog by different routes.
        Click(Key("Btn_9"));
        Press(Qt::Key_9);
        PressPad(Qt::Key_9);
        EXPECT_EQ(Display(), "5678");

        Press(Qt::Key_Backspace);
        EXPECT_EQ(Display(), "567");
        EXPECT_TRUE(Key("Btn_9")->isEnabled());
        // Delete takes off the last character just as Backspace does: "567" becomes "56", and the
        // 4 makes it "564".
        Press(Qt::Key_Delete);
        Click(Key("Btn_4"));
        EXPECT_EQ(Display(), "564");
        Press(Qt::Key_Return);
    }));
    EXPECT_EQ(pad.ValueText(), "564");
    EXPECT_FALSE(watchdog.fired());
}

// The letters are digits in the hexadecimal entry and characters in the free text. The loop shows
// that the numeric entries, the unnamed row 1 included, ignore them.
TEST_F(TenkeyTest, LettersAToFTypeNothingForTheFourValues)
{
    for (const TENKEY& descriptor : kMainWindowValueEntries) {
        SCOPED_TRACE(descriptor.Text);
        EXPECT_FALSE(Request(descriptor, [&] {
            for (const Qt::Key letter :
                { Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_D, Qt::Key_E, Qt::Key_F })
                Press(letter);
            EXPECT_EQ(Display(), QString::fromStdString(descriptor.Text));
            // The request is untouched: the first digit still replaces the text.
            Press(Qt::Key_1);
            EXPECT_EQ(Display(), "1");
            Click(Key("Btn_Cancel"));
        }));
    }
    EXPECT_FALSE(watchdog.fired());
}

// The requests follow one another on one dialog. The texts 300, 45, 715 and 30 are all within the
// width's range, so a confirmation cannot fail for its value.
TEST_F(TenkeyTest, BothEnterKeysConfirmShiftedEscapeAndFocusedButtonsDoNothing)
{
    EXPECT_TRUE(Request(kWidth, [&] {
        Press(Qt::Key_3);
        // Had the shifted Escape cancelled, the dialog would be closed; had it cleared the text,
        // the result would be "00" and not "300".
        Press(Qt::Key_Escape, Qt::ShiftModifier);
        ASSERT_TRUE(pad.isVisible());
        Press(Qt::Key_0);
        Press(Qt::Key_0);
        Press(Qt::Key_Return);
    }));
    EXPECT_EQ(pad.ValueText(), "300");

    EXPECT_TRUE(Request(kWidth, [&] {
        PressPad(Qt::Key_4);
        PressPad(Qt::Key_5);
        // Qt gives the numeric pad's Enter its own key code, Key_Enter, beside Key_Return of the
        // main keys, so both need a case.
        PressPad(Qt::Key_Enter);
    }));
    EXPECT_EQ(pad.ValueText(), "45");

    // Keys on a focused key: Space presses it, as in any dialog; Enter stays ENT; Escape and
    // Enter with a modifier do nothing.
    EXPECT_TRUE(Request(kWidth, [&] {
        Key("Btn_7")->setFocus();
        Press(Qt::Key_Space);
        EXPECT_EQ(Display(), "7");
        Key("Btn_Clear")->setFocus();
        Press(Qt::Key_Escape, Qt::ControlModifier);
        Press(Qt::Key_Return, Qt::ShiftModifier);
        ASSERT_TRUE(pad.isVisible());
        EXPECT_EQ(Display(), "7");
        Press(Qt::Key_1);
        Press(Qt::Key_5);
        // With CLR focused, a click would empty the text and leave the dialog open. The confirmed
        // "715" shows that neither happened.
        Press(Qt::Key_Return); // ENT, not a click on CLR
    }));
    EXPECT_EQ(pad.ValueText(), "715");
    EXPECT_TRUE(Request(kWidth, [&] {
        Press(Qt::Key_3);
        Press(Qt::Key_0);
        Key("Btn_Enter")->setFocus();
        Press(Qt::Key_Space);
    }));
    EXPECT_EQ(pad.ValueText(), "30");

    // Either Enter key on a focused Cancel key cancels (777, Shift+Tab onto CAN, Return).
    const struct
    {
        const char* name;
        // A reference is enough here, as the descriptors are namespace constants that outlive the
        // table.
        const TENKEY& descriptor;
        const char* cancel;
        Qt::KeyboardModifiers mods;
    } cancels[] = {
        { "Return on CAN", kWidth, "Btn_Cancel", Qt::NoModifier },
        { "the pad's Enter on CAN", kWidth, "Btn_Cancel", Qt::KeypadModifier },
        { "Return on the keyboard's Cancel", kFreeText, "Btn_Cancel2", Qt::NoModifier },
    };
    for (const auto& c : cancels) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Request(c.descriptor, [&] {
            // 777 is a valid width, and the keyboard takes it as text, so Enter would confirm if
            // it did not heed the focused cancel key. The false result therefore proves the
            // cancel.
            Press(Qt::Key_7);
            Press(Qt::Key_7);
            Press(Qt::Key_7);
            Key(c.cancel)->setFocus();
            Press(c.mods.testFlag(Qt::KeypadModifier) ? Qt::Key_Enter : Qt::Key_Return, c.mods);
        }));
    }

    // Free text: Space types a space, whichever key has the focus.
    EXPECT_FALSE(Request(kFreeText, [&] {
        // In the number layout Space pressed the focused key. Here that would type a "q"; the text
        // "A B" shows that it is taken as a character.
        Key("Btn_Q")->setFocus();
        Press(Qt::Key_A);
        Press(Qt::Key_Space);
        Press(Qt::Key_B);
        EXPECT_EQ(Display(), "A B");
        Click(Key("Btn_Cancel2"));
    }));
    EXPECT_TRUE(services().messages.isEmpty());
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(TenkeyTest, DisplayLooksAsTheDisabledFieldOfTheLayoutAndTakesNoInput)
{
    // The designed look: a disabled field with the value in the classic gray.
    QLineEdit designed(&pad);
    designed.setFont(Control<QLineEdit>(pad, "MaskEdit1")->font());
    designed.setReadOnly(true);
    designed.setEnabled(false);
    QPalette gray = designed.palette();
    gray.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6D, 0x6D, 0x6D));
    designed.setPalette(gray);
    // Below its siblings it cannot cover the real display, whose place it takes further down.
    designed.lower();

    EXPECT_FALSE(Request(kWidth, [&] {
        ASSERT_EQ(pad.focusWidget(), Control<QLineEdit>(pad, "MaskEdit1"));
        // Keys and clicks meant for a field change nothing: no cursor, no selection.
        EXPECT_FALSE(Control<QLineEdit>(pad, "MaskEdit1")->hasSelectedText()) << "at open";
        // In an ordinary field Shift with Home or End extends a selection and X types a letter.
        for (const Qt::Key key : { Qt::Key_Home, Qt::Key_End, Qt::Key_X }) {
            QTest::keyClick(Control<QLineEdit>(pad, "MaskEdit1"), key, Qt::ShiftModifier);
            EXPECT_FALSE(Control<QLineEdit>(pad, "MaskEdit1")->hasSelectedText()) << key;
        }
        QTest::keyClick(Control<QLineEdit>(pad, "MaskEdit1"), Qt::Key_A, Qt::ControlModifier);
        EXPECT_FALSE(Control<QLineEdit>(pad, "MaskEdit1")->hasSelectedText()) << "ctrl a";
        // A double click would select a word in an ordinary field.
        QTest::mouseDClick(Control<QLineEdit>(pad, "MaskEdit1"), Qt::LeftButton);
        EXPECT_EQ(Display(), "200");
        EXPECT_FALSE(Control<QLineEdit>(pad, "MaskEdit1")->hasSelectedText());
        // Without the focus it is drawn as the designed field, pixel for pixel.
        Key("Btn_7")->setFocus();
        // Place and text are copied just before the comparison, since two pictures are equal only
        // if their sizes and contents are.
        designed.setGeometry(Control<QLineEdit>(pad, "MaskEdit1")->geometry());
        designed.setText(Display());
        EXPECT_EQ(
            Control<QLineEdit>(pad, "MaskEdit1")->grab().toImage(), designed.grab().toImage());
        // The arrows lead from the display to the keys.
        Control<QLineEdit>(pad, "MaskEdit1")->setFocus();
        QTest::keyClick(Control<QLineEdit>(pad, "MaskEdit1"), Qt::Key_Right);
        EXPECT_TRUE(qobject_cast<QPushButton*>(pad.focusWidget()));
        Click(Key("Btn_Cancel"));
    }));

    // A focused key that turns disabled gives the focus to the display, not to another key.
    EXPECT_FALSE(Request(kWidth, [&] {
        Key("Btn_7")->setFocus();
        // Three digits make "100" and leave the digit keys enabled, so the focus stays on 7. The
        // fourth makes "1000", reaches the limit of 4 characters and disables the key that holds
        // the focus.
        for (const Qt::Key key : { Qt::Key_1, Qt::Key_0, Qt::Key_0 })
            Press(key);
        EXPECT_EQ(pad.focusWidget(), Key("Btn_7"));
        Press(Qt::Key_0);
        EXPECT_FALSE(Key("Btn_7")->isEnabled());
        EXPECT_EQ(pad.focusWidget(), Control<QLineEdit>(pad, "MaskEdit1"));
        Click(Key("Btn_Cancel"));
    }));
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(TenkeyTest, TabAndArrowsMoveTheFocusOverTheKeys)
{
    EXPECT_FALSE(Request(kWidth, [&] {
        // Until the window is active QApplication::focusWidget() may be null, and the keys below
        // would have no target.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&pad));
        const QWidget* first = QApplication::focusWidget();
        ASSERT_NE(first, nullptr);
        // Each key starts from where the one before left the focus, so the four moves form one
        // path, and a step that lands on a disabled or hidden key shows at once.
        for (const Qt::Key key : { Qt::Key_Tab, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left }) {
            const QWidget* before = QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), key);
            const QWidget* after = QApplication::focusWidget();
            EXPECT_NE(after, before) << key;
            EXPECT_TRUE(qobject_cast<const QPushButton*>(after)) << key;
            EXPECT_TRUE(after && after->isEnabled() && after->isVisible()) << key;
        }
        EXPECT_EQ(Display(), "200");
        Click(Key("Btn_Cancel"));
    }));
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(TenkeyTest, CancelAndACloseByTheWindowSystemReturnFalse)
{
    const struct
    {
        const char* name;
        TENKEY descriptor;
        // Each way to end the dialog takes the fixture as its argument, so a row can use a click,
        // a key or the window's own close().
        std::function<void(TenkeyTest&)> close;
    } cases[] = {
        { "CAN", kWidth, [](TenkeyTest& t) { t.Click(t.Key("Btn_Cancel")); } },
        { "Cancel of the keyboard", kFreeText,
            [](TenkeyTest& t) { t.Click(t.Key("Btn_Cancel2")); } },
        { "window system", kOffset, [](TenkeyTest& t) { t.pad.close(); } },
        { "Escape", kCycle, [](TenkeyTest& t) { t.Press(Qt::Key_Escape); } },
        { "Escape on the keyboard", kFreeText, [](TenkeyTest& t) { t.Press(Qt::Key_Escape); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Request(c.descriptor, [&] {
            // A character is typed first, so that each cancel has something to throw away. Kind 2
            // is the keyboard, which has its own key for the 1.
            Click(c.descriptor.Kind == 2 ? Key("Btn_Key1") : Key("Btn_1"));
            c.close(*this);
        }));
    }
    // The next request starts from its descriptor's text, not from what was typed.
    EXPECT_FALSE(Request(kWidth, [&] {
        EXPECT_EQ(Display(), "200");
        Click(Key("Btn_Cancel"));
    }));
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(TenkeyTest, RefusalsShowThePlainMessageWhileTheDialogStaysOpen)
{
    // One message shown while the dialog is hidden turns this false, and the &= keeps it so to the
    // end.
    bool openDuringMessages = true;
    services().onMessage = [&](const QString&) { openDuringMessages &= pad.isVisible(); };
    EXPECT_TRUE(Request(kWidth, [&] {
        // 5000 has the full 4 characters, so the length is right and the range alone refuses it.
        for (QPushButton* key : { Key("Btn_5"), Key("Btn_0"), Key("Btn_0"), Key("Btn_0") })
            Click(key);
        Click(Key("Btn_Enter"));
        EXPECT_EQ(Display(), "5000");
        // Four characters normally disable the digits. After the refusal they are enabled again,
        // because the next key starts a new text, as the 3 then does.
        EXPECT_TRUE(Key("Btn_0")->isEnabled());
        Click(Key("Btn_3"));
        EXPECT_EQ(Display(), "3");
        Click(Key("Btn_Clear"));
        EXPECT_EQ(Display(), "");
        // An empty text has its own message, apart from the one for the range.
        Press(Qt::Key_Return);
        Click(Key("Btn_1"));
        Click(Key("Btn_0"));
        // 10 is the minimum itself: the limits belong to the range.
        Click(Key("Btn_Enter"));
    }));
    EXPECT_EQ(
        services().messages, (QStringList { "設定値が範囲外です。", "ﾃﾞｰﾀを入力して下さい。" }));
    EXPECT_TRUE(openDuringMessages);
    EXPECT_EQ(pad.ValueText(), "10");

    services().reset();
    TENKEY tooLong = kOffset;
    // Six characters where the offset takes 5. The value lies within -0.50 to 0.50, so the length
    // is the one reason to refuse, and an opening text confirmed untouched is checked too.
    tooLong.Text = "-0.125";
    EXPECT_FALSE(Request(tooLong, [&] {
        Click(Key("Btn_Enter"));
        Click(Key("Btn_Cancel"));
    }));
    EXPECT_EQ(services().messages, QStringList { "桁数ｵｰﾊﾞｰです。5桁以内で入力して下さい。" });
    EXPECT_FALSE(watchdog.fired());
}

// The keys on screen and the physical keys edit one text, so the test mixes them and checks the
// enabled state after each kind of change.
TEST_F(TenkeyTest, OnScreenKeysFollowTheEditorsAvailability)
{
    EXPECT_TRUE(Request(kOffset, [&] {
        Click(Key("Btn_Minus"));
        EXPECT_FALSE(Key("Btn_Minus")->isEnabled());
        Click(Key("Btn_0"));
        Click(Key("Btn_Dot"));
        EXPECT_FALSE(Key("Btn_Dot")->isEnabled());
        Click(Key("Btn_Dot")); // disabled: cannot be pressed
        Click(Key("Btn_Minus"));
        Click(Key("Btn_5"));
        EXPECT_EQ(Display(), "-0.5");
        // Two steps back make "-0.5" into "-0." and then "-0". With the point gone its key must be
        // enabled again.
        Press(Qt::Key_Backspace);
        Press(Qt::Key_Backspace);
        EXPECT_EQ(Display(), "-0");
        EXPECT_TRUE(Key("Btn_Dot")->isEnabled());
        Press(Qt::Key_Period);
        Press(Qt::Key_4);
        Press(Qt::Key_Return);
    }));
    // The confirmed text is written out in the form of the limits: "-0.4" was typed and "-0.40"
    // comes back.
    EXPECT_EQ(pad.ValueText(), "-0.40");

    EXPECT_TRUE(Request(kHex, [&] {
        Click(Key("Btn_F"));
        // Upper-case F from the screen and C from the physical keys fill the two places, which
        // disables the letters as well as the digits.
        Press(Qt::Key_C);
        EXPECT_EQ(Display(), "FC");
        EXPECT_FALSE(Key("Btn_A")->isEnabled());
        EXPECT_FALSE(Key("Btn_1")->isEnabled());
        Press(Qt::Key_Backspace);
        EXPECT_TRUE(Key("Btn_A")->isEnabled());
        Click(Key("Btn_A"));
        Click(Key("Btn_Enter"));
    }));
    // Backspace left "F", and the A makes "FA", 250 in decimal and so within 255.
    EXPECT_EQ(pad.ValueText(), "FA");
    EXPECT_FALSE(watchdog.fired());
}

// ---- The keyboard (kind 2) ----

TEST_F(TenkeyTest, KeyboardKeysTypeWhatTheyShowInEveryLatchState)
{
    // Digits and signs follow Shift alone, letters follow Caps alone: Q with Shift still types
    // "q", and 0 with both latches still types "0".
    const struct
    {
        const char* key;
        bool caps;
        bool shift;
        // The text of the button as Qt holds it: "&&" is how a button shows one "&", so this
        // caption differs from the single character it types.
        QString caption;
        std::string types;
    } cases[] = {
        { "Btn_Key1", false, false, "1", "1" },
        { "Btn_Key1", false, true, "!", "!" },
        { "Btn_Key2", false, true, "\"", "\"" },
        { "Btn_Key6", false, false, "6", "6" },
        { "Btn_Key6", false, true, "&&", "&" },
        { "Btn_Key0", true, true, "0", "0" },
        { "Btn_Equal", false, true, "=", "=" },
        { "Button13", false, false, "^", "^" },
        { "Btn_Yen", false, false, "\\", "\\" },
        { "Btn_Yen", true, true, "|", "|" },
        { "Btn_Add", false, true, "`", "`" },
        { "Button39", false, true, "}", "}" },
        { "Btn_Dot2", false, false, ".", "." },
        { "Button50", false, true, "_", "_" },
        { "Btn_Q", false, false, "q", "q" },
        { "Btn_Q", false, true, "q", "q" },
        { "Btn_A2", true, false, "A", "A" },
        { "Btn_M", true, true, "M", "M" },
        { "Button37", true, false, ";", ";" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.caps ? " caps" : "") + (c.shift ? " shift" : ""));
        EXPECT_TRUE(Request(kFreeText, [&] {
            // The latches outlast a request, so a click is made where the state differs from the
            // row's. Clicking for each true value would release a latch left on by the row before.
            if (pad.CapsOn != c.caps)
                Click(Key("Btn_Caps"));
            if (pad.ShiftOn != c.shift)
                Click(Key("Btn_Shift"));
            QPushButton* key = Key(c.key);
            ASSERT_NE(key, nullptr);
            EXPECT_EQ(key->text(), c.caption);
            Click(key);
            Click(Key("Btn_Ret"));
        }));
        EXPECT_EQ(pad.ValueText(), c.types);
    }
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(TenkeyTest, CapsAndShiftLatchesRelabelAndLastAcrossRequests)
{
    const QColor red(255, 0, 0), white(255, 255, 255);
    // The lights are frames filled with a color, read from the palette rather than from the
    // screen.
    auto fill = [](const QFrame* shape) { return shape->palette().color(QPalette::Window); };

    EXPECT_TRUE(Request(kFreeText, [&] {
        EXPECT_EQ(fill(Control<QFrame>(pad, "Shp_Caps")), white);
        EXPECT_EQ(fill(Control<QFrame>(pad, "Shp_Shift")), white);
        EXPECT_EQ(Key("Btn_Key1")->text(), "1");
        EXPECT_EQ(Key("Btn_A2")->text(), "a");
        Click(Key("Btn_A2"));
        Click(Key("Btn_Caps"));
        EXPECT_EQ(fill(Control<QFrame>(pad, "Shp_Caps")), red);
        EXPECT_EQ(Key("Btn_A2")->text(), "A");
        EXPECT_EQ(Key("Btn_Key1")->text(), "1");
        Click(Key("Btn_Shift"));
        EXPECT_EQ(fill(Control<QFrame>(pad, "Shp_Shift")), red);
        EXPECT_EQ(Key("Btn_Key1")->text(), "!");
        EXPECT_EQ(Key("Btn_A2")->text(), "A");
        Click(Key("Btn_A2")); // a latch is not released by typing
        Click(Key("Btn_Key1"));
        Click(Key("Btn_Space"));
        Click(Key("Btn_Key6"));
        // The five characters come from five states in turn: "a" with no latch, "A" with Caps,
        // then "!", space and "&" with Shift on as well.
        EXPECT_EQ(Display(), "aA! &");
        Click(Key("Btn_BS2"));
        Click(Key("Btn_Ret"));
    }));
    // BS took off the "&"; the space at the end is kept, not trimmed.
    EXPECT_EQ(pad.ValueText(), "aA! ");

    // Opened again: the latches, their colors and the captions are as they were left.
    EXPECT_TRUE(Request(kFreeText, [&] {
        EXPECT_TRUE(pad.CapsOn);
        EXPECT_TRUE(pad.ShiftOn);
        // Shift counts 1 and Caps 2, so both make 3; with Caps released below, 1 remains.
        EXPECT_EQ(pad.KeyboardState, 3);
        EXPECT_EQ(fill(Control<QFrame>(pad, "Shp_Caps")), red);
        EXPECT_EQ(fill(Control<QFrame>(pad, "Shp_Shift")), red);
        EXPECT_EQ(Key("Btn_Key1")->text(), "!");
        EXPECT_EQ(Key("Btn_Z")->text(), "Z");
        Click(Key("Btn_Caps"));
        EXPECT_EQ(fill(Control<QFrame>(pad, "Shp_Caps")), white);
        EXPECT_EQ(pad.KeyboardState, 1);
        EXPECT_EQ(Key("Btn_Z")->text(), "z");
        EXPECT_EQ(Key("Btn_Key1")->text(), "!");
        Click(Key("Btn_Z"));
        // Clear empties the text but keeps the latches: the next Z is still a small one.
        Click(Key("Btn_Clear2"));
        EXPECT_EQ(Display(), "");
        Click(Key("Btn_Z"));
        Click(Key("Btn_Ret"));
    }));
    EXPECT_EQ(pad.ValueText(), "z");
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(TenkeyTest, PhysicalLettersAToFTypeCapitalsOnTheKeyboardAndNoOtherLetterTypes)
{
    EXPECT_TRUE(Request(kFreeText, [&] {
        // With Caps off, the capitals below come from the physical keys and not from the latch.
        ASSERT_FALSE(pad.CapsOn);
        for (const Qt::Key key : { Qt::Key_A, Qt::Key_G, Qt::Key_F, Qt::Key_Z, Qt::Key_C })
            Press(key);
        // A shifted main-key letter types nothing, as a shifted digit does, so no B appears in the
        // text.
        Press(Qt::Key_B, Qt::ShiftModifier);
        Press(Qt::Key_Space);
        Press(Qt::Key_Period);
        Press(Qt::Key_Minus);
        Press(Qt::Key_9);
        // A, F and C were taken, G and Z ignored. With space, point, sign and 9 that makes seven
        // characters, within the limit of 8.
        EXPECT_EQ(Display(), "AFC .-9");
        Press(Qt::Key_Return);
    }));
    EXPECT_EQ(pad.ValueText(), "AFC .-9");
    EXPECT_FALSE(watchdog.fired());
}

} // namespace
} // namespace orvanta::test
