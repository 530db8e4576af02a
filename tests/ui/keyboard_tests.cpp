// The keyboard's ways through the main window, headless: the four values by Alt and a letter, the
// usual shortcuts and the image menu by key; how a value's key and its caption's mnemonic share
// the work.
#include "tests/ui/support/ui_test_support.h"

#include "ui/controls.h"
#include "ui/keypad_dialog.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTest>

namespace orvanta::test {
namespace {

const QString kCopied = QStringLiteral("ｸﾞﾗﾃﾞｰｼｮﾝ画像をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰしました。");
const QString kCommandCopied = QStringLiteral("ｺﾏﾝﾄﾞをｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰしました。");
// The save message names the file.
const QString kSaved = QStringLiteral("ｸﾞﾗﾃﾞｰｼｮﾝ画像をﾌｧｲﾙに保存しました。\n -> ");

class KeyboardTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        program.emplace(folder.path());
    }
    void TearDown() override { program.reset(); }

    // The main window made active, as a desktop's window manager makes it when a dialog or menu
    // of it closes (Qt's offscreen platform leaves a closed dialog of it the active window).
    // Before WhenModal: waiting runs the event loop.
    static void Activate()
    {
        QApplication::setActiveWindow(Form1);
        Form1->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    }
    // A key pressed in the active main window, delivered to its focused control.
    static void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), mods);
    }
    // Types `keys` on the open keypad ('.', '-', digits).
    static void Type(TTenkey& pad, const char* keys)
    {
        for (const char* k = keys; *k; ++k) {
            const Qt::Key key = *k == '.' ? Qt::Key_Period
                : *k == '-'               ? Qt::Key_Minus
                                          : static_cast<Qt::Key>(Qt::Key_0 + (*k - '0'));
            QTest::keyClick(pad.focusWidget() ? pad.focusWidget() : &pad, key);
        }
    }

    std::optional<StartedProgram> program;
    ModalWatchdog watchdog;
};

// ---- The four values ----

TEST_F(KeyboardTest, AltAndALetterOpenTheValuesKeypadWithTheDoubleClicksResults)
{
    const struct
    {
        const char* name;
        Qt::Key letter;
        const char* label;
        QString limits; // the keypad's Min and Max
        const char* keys;
        QString text;
        QSize image;
        QSize window;
        float cycle, offset;
    } steps[] = {
        { "Alt+W: width", Qt::Key_W, "Lbl_Width", "10 1000", "300", "300", { 300, 100 },
            { 304, 214 }, 1.0f, 0.0f },
        { "Alt+H: height", Qt::Key_H, "Lbl_Height", "10 1000", "150", "150", { 300, 150 },
            { 304, 264 }, 1.0f, 0.0f },
        { "Alt+R: repeat count", Qt::Key_R, "Lbl_Cycle", "0.1 100.0", "2.5", "2.5", { 300, 150 },
            { 304, 264 }, 2.5f, 0.0f },
        { "Alt+O: offset", Qt::Key_O, "Lbl_Offset", "-0.50 0.50", "-.25", "-0.25", { 300, 150 },
            { 304, 264 }, 2.5f, -0.25f },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        Activate();
        bool opened = false;
        WhenModal<TTenkey>([&](TTenkey* pad) {
            opened = true;
            EXPECT_EQ(Control<QLineEdit>(*pad, "MaskEdit1")->text(),
                Control<ValueLabel>(*Form1, step.label)->text());
            EXPECT_EQ(Control<QLabel>(*pad, "Lbl_Min")->text() + ' '
                    + Control<QLabel>(*pad, "Lbl_Max")->text(),
                step.limits);
            Type(*pad, step.keys);
            QTest::keyClick(pad, Qt::Key_Return);
        });
        Press(step.letter, Qt::AltModifier);
        EXPECT_TRUE(opened);
        EXPECT_EQ(Control<ValueLabel>(*Form1, step.label)->text(), step.text);
        EXPECT_EQ(Control<ImageControl>(*Form1, "Img_ColorBar")->size(), step.image);
        EXPECT_EQ(Form1->size(), step.window);
        EXPECT_TRUE(SameRaster(Shown(),
            EngineRaster(GradationSet->Committed, step.image.width(), step.image.height(), Vertical,
                step.cycle, false, step.offset),
            step.image.width()));
    }
    EXPECT_TRUE(services().messages.isEmpty());
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(KeyboardTest, EscapeOnTheKeypadChangesNothing)
{
    const std::vector<TColor> before = Shown();
    Activate();
    WhenModal<TTenkey>([](TTenkey* pad) {
        Type(*pad, "7");
        QTest::keyClick(pad, Qt::Key_Escape);
        EXPECT_FALSE(pad->isVisible());
    });
    Press(Qt::Key_W, Qt::AltModifier);
    EXPECT_EQ(Control<ValueLabel>(*Form1, "Lbl_Width")->text(), "200");
    EXPECT_EQ(Form1->size(), QSize(204, 214));
    EXPECT_TRUE(
        SameRaster(Shown(), before, Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
    EXPECT_FALSE(watchdog.fired());
}

// A caption and its value in a window of their own: how bindKey shares Alt and a letter with the
// caption's mnemonic, where a translation gives it one.
TEST(ValueKey, TheCaptionsMnemonicAndTheValuesKeyOpenTheValueOnceEach)
{
    const struct
    {
        const char* name;
        QString caption;
        std::vector<Qt::Key> opening; // Alt and each of these open the value, once
        bool ownShortcut; // the key is bound beside the caption's mnemonic
    } cases[] = {
        { "caption without a mnemonic", QStringLiteral("幅:"), { Qt::Key_W }, true },
        { "caption whose mnemonic is the key", QStringLiteral("&Width:"), { Qt::Key_W }, false },
        { "caption with another mnemonic", QStringLiteral("&Breite:"), { Qt::Key_W, Qt::Key_B },
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* caption = new QLabel(c.caption, &window);
        auto* value = new ValueLabel(QStringLiteral("200"), 0, &window);
        value->move(60, 0);
        value->bindKey(*caption, QKeySequence(Qt::ALT | Qt::Key_W));
        int opened = 0;
        QObject::connect(value, &ValueLabel::doubleClicked, &window, [&] { ++opened; });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

        EXPECT_EQ(caption->buddy(), value);
        EXPECT_EQ(value->key(), QKeySequence(Qt::ALT | Qt::Key_W));
        EXPECT_EQ(value->findChild<QShortcut*>() != nullptr, c.ownShortcut);
        for (const Qt::Key letter : c.opening) {
            opened = 0;
            QTest::keyClick(&window, letter, Qt::AltModifier);
            EXPECT_EQ(opened, 1) << QKeySequence(letter).toString().toStdString();
        }
        opened = 0;
        QTest::keyClick(&window, Qt::Key_W);
        QTest::keyClick(&window, Qt::Key_X, Qt::AltModifier);
        EXPECT_EQ(opened, 0);
    }
}

// ---- The usual shortcuts ----

TEST_F(KeyboardTest, ShortcutsDoWhatTheirCommandsDoAndTheMenuShowsThem)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const struct
    {
        const char* name;
        const char* item;
        QKeySequence key;
    } items[] = {
        { "save", "Mni_SaveImage", QKeySequence(Qt::CTRL | Qt::Key_S) },
        { "copy", "Mni_Copy", QKeySequence(Qt::CTRL | Qt::Key_C) },
        { "copy command", "Mni_CopyCommand", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C) },
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(Control<QAction>(*Form1, item.item)->shortcut(), item.key);
        EXPECT_TRUE(Control<QAction>(*Form1, item.item)->isShortcutVisibleInContextMenu());
    }

    // Ctrl+C: the picture, then the copy message, as ｺﾋﾟｰ.
    QImage copiedBeforeMessage;
    services().onMessage = [&](const QString&) { copiedBeforeMessage = clipboard->image(); };
    Activate();
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(services().messages, QStringList { kCopied });
    EXPECT_TRUE(SameRaster(ToTColorRaster(copiedBeforeMessage), Shown(),
        Control<ImageControl>(*Form1, "Img_ColorBar")->width()));

    // Ctrl+Shift+C: the command as text, then a message that says so.
    services().reset();
    QString copiedBeforeCommandMessage;
    services().onMessage = [&](const QString&) { copiedBeforeCommandMessage = clipboard->text(); };
    Activate();
    Press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(copiedBeforeCommandMessage, QString::fromStdString(Form1->RenderCommand()));
    EXPECT_EQ(services().messages, QStringList { kCommandCopied });
    services().reset();

    // Ctrl+S: the save dialog, the file, the save message.
    services().imageSaveAnswers = { UiServices::ImageFileChoice {
        folder.file("saved.png"), imagefile::ImageFormat::Png } };
    Activate();
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(services().imageSaveRequests, 1);
    EXPECT_TRUE(SameRaster(
        ToTColorRaster(QImage(QString::fromStdString(folder.file("saved.png").string()))), Shown(),
        Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
    EXPECT_EQ(services().messages,
        QStringList { kSaved + QString::fromStdString(folder.file("saved.png").string()) });

    // Shift+F10: the image menu at the image's corner, as the context-menu key opens it.
    for (QWidget* focused :
        std::initializer_list<QWidget*> { Control<QPushButton>(*Form1, "Btn_ColorSetting"),
            Control<QComboBox>(*Form1, "Cmb_Direction") }) {
        SCOPED_TRACE(focused->objectName().toStdString());
        focused->setFocus();
        Activate();
        Press(Qt::Key_F10, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::activePopupWidget(), Control<QMenu>(*Form1, "Pmn_Image"));
        EXPECT_EQ(Control<QMenu>(*Form1, "Pmn_Image")->pos(),
            Control<ImageControl>(*Form1, "Img_ColorBar")->mapToGlobal(QPoint(0, 0)));
        Control<QMenu>(*Form1, "Pmn_Image")->close();
    }

    // Escape does nothing in the main window.
    Activate();
    Press(Qt::Key_Escape);
    EXPECT_TRUE(Form1->isVisible());

    // Ctrl+Q: 終了.
    Activate();
    Press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_TRUE(services().errors.isEmpty());
    EXPECT_FALSE(watchdog.fired());
}

// ---- Focused controls ----

// Tab reaches each value; Space, Return, Enter and F2 there open its keypad as its Alt key does.
TEST_F(KeyboardTest, KeysOnAFocusedValueOpenItsKeypad)
{
    const struct
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } keys[] = {
        { "Space", Qt::Key_Space, Qt::NoModifier },
        { "Return", Qt::Key_Return, Qt::NoModifier },
        { "keypad Enter", Qt::Key_Enter, Qt::KeypadModifier },
        { "F2", Qt::Key_F2, Qt::NoModifier },
    };
    for (ValueLabel* value :
        { Control<ValueLabel>(*Form1, "Lbl_Width"), Control<ValueLabel>(*Form1, "Lbl_Height"),
            Control<ValueLabel>(*Form1, "Lbl_Cycle"), Control<ValueLabel>(*Form1, "Lbl_Offset") }) {
        EXPECT_EQ(value->focusPolicy(), Qt::TabFocus) << value->objectName().toStdString();
        for (const auto& k : keys) {
            SCOPED_TRACE(value->objectName().toStdString() + ", " + k.name);
            Activate();
            value->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), value);
            QString opened;
            WhenModal<TTenkey>([&](TTenkey* pad) {
                opened = Control<QLineEdit>(*pad, "MaskEdit1")->text();
                pad->reject();
            });
            Press(k.key, k.mods);
            EXPECT_EQ(opened, value->text());
        }
    }
    // A click never puts the focus on a value.
    Activate();
    Control<CommandButton>(*Form1, "Btn_Copy")->setFocus();
    QTest::mouseClick(Control<ValueLabel>(*Form1, "Lbl_Width"), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), Control<CommandButton>(*Form1, "Btn_Copy"));
}

// Return and Enter press a focused button, as Space does.
TEST_F(KeyboardTest, ReturnAndEnterPressTheFocusedButton)
{
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Enter");
        services().reset();
        Activate();
        Control<CommandButton>(*Form1, "Btn_Copy")->setFocus();
        Press(key);
        EXPECT_EQ(services().messages, QStringList { kCopied });

        bool opened = false;
        Activate();
        Control<QPushButton>(*Form1, "Btn_ColorSetting")->setFocus();
        WhenModal<QDialog>([&](QDialog* dialog) {
            opened = dialog == GradationSet;
            dialog->reject();
        });
        Press(key);
        EXPECT_TRUE(opened);
    }
    // With a modifier it is not a press.
    services().reset();
    Activate();
    Control<CommandButton>(*Form1, "Btn_Copy")->setFocus();
    Press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(services().messages.isEmpty());
}

// In the color settings, Return presses the focused button, and only that one: on ｷｬﾝｾﾙ it
// cancels, in the grid it opens the color (no button is the dialog's default).
TEST_F(KeyboardTest, ReturnInTheColorSettingsPressesOnlyTheFocusedButton)
{
    Activate();
    std::optional<bool> result;
    WhenModal<TGradationSet>([&](TGradationSet* dialog) {
        Control<QPushButton>(*dialog, "Btn_Cancel")->setFocus();
        QTest::keyClick(Control<QPushButton>(*dialog, "Btn_Cancel"), Qt::Key_Return);
        result = dialog->isVisible();
    });
    Press(Qt::Key_Return); // Btn_ColorSetting has the focus
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
    EXPECT_EQ(GradationSet->result(), QDialog::Rejected);
}

} // namespace
} // namespace orvanta::test
