// The main window and the start-up of the program, headless.
#include "tests/ui/support/ui_test_support.h"

#include "ui/appearance.h"
#include "ui/controls.h"
#include "ui/paths.h"

#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

namespace orvanta::test {
namespace {

using MainWindowTest = UiTest;

// The file the program writes when colorset.dat is missing: the rainbow preset as created.
std::string RainbowFile()
{
    // The count says 7, yet nine slots carry a colour: slots 8 and 9 are filled but lie beyond the
    // count, and slots 10 to 20 are 0. The numbers are decimal TColor values with red in the low
    // byte, so 4227327 is 0x4080FF: red 255, green 128, blue 64.
    std::string text = "ColorCount: 7\r\n";
    const char* values[] = { "255", "4227327", "65535", "65280", "16776960", "16711680", "16711808",
        "16744703", "16777215" };
    // The slot number takes two digits, so n = 9 gives "Color09" and n = 10 gives "Color10". The
    // tests compare the file byte for byte, so the padding and the CR LF line ends count.
    for (int n = 1; n <= 20; ++n) {
        text += (n < 10 ? "Color0" : "Color") + std::to_string(n) + ": "
            + (n <= 9 ? values[n - 1] : "0") + "\r\n";
    }
    return text;
}

// The expected picture for a set, computed apart from the window's own render. It takes its size
// from the image control at the time of the call, so Form1 must exist and any resize must come
// first. The fixed 1.0f and 0.0f equal the starting texts of Lbl_Cycle and Lbl_Offset; a test that
// changed those labels could not compare with this.
std::vector<TColor> Rendered(
    const ColorSet& set, GradationDirection direction = Vertical, bool reverse = false)
{
    return EngineRaster(set, Control<ImageControl>(*Form1, "Img_ColorBar")->width(),
        Control<ImageControl>(*Form1, "Img_ColorBar")->height(), direction, 1.0f, reverse, 0.0f);
}

// ---- Start-up ----

TEST_F(MainWindowTest, StartsWithDesignedValuesAndRainbowWhenColorsetDatIsMissing)
{
    // Form1, GradationSet and Tenkey are used only after this line, because the start-up creates
    // them.
    StartedProgram program(folder.path());

    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Orvanta Ver.0.03"));
    EXPECT_EQ(Control<QComboBox>(*Form1, "Cmb_Direction")->currentIndex(), 0);
    EXPECT_EQ(Control<QComboBox>(*Form1, "Cmb_Direction")->currentText(), QStringLiteral("縦"));
    EXPECT_FALSE(Control<QCheckBox>(*Form1, "Chk_Reverse")->isChecked());
    EXPECT_EQ(Control<ValueLabel>(*Form1, "Lbl_Width")->text(), "200");
    EXPECT_EQ(Control<ValueLabel>(*Form1, "Lbl_Height")->text(), "100");
    EXPECT_EQ(Control<ValueLabel>(*Form1, "Lbl_Cycle")->text(), "1.0");
    EXPECT_EQ(Control<ValueLabel>(*Form1, "Lbl_Offset")->text(), "0.00");

    // The control's size and its picture's size are checked apart: a control laid out correctly
    // could still hold a picture rendered at another size.
    EXPECT_EQ(Control<ImageControl>(*Form1, "Img_ColorBar")->size(), QSize(200, 100));
    EXPECT_EQ(Control<ImageControl>(*Form1, "Img_ColorBar")->picture().size(), QSize(200, 100));
    EXPECT_TRUE(SameRaster(Shown(), Rendered(CreationCommittedSet()),
        Control<ImageControl>(*Form1, "Img_ColorBar")->width()));

    // Asserted rather than expected, since reading a file that is not there would only add a
    // misleading second failure. A missing file is the quiet case: it is created with no message,
    // unlike the damaged ones further down.
    ASSERT_TRUE(folder.exists("colorset.dat"));
    EXPECT_EQ(folder.read("colorset.dat"), RainbowFile());
    EXPECT_TRUE(services().messages.isEmpty());
    EXPECT_TRUE(services().errors.isEmpty());

    // Both dialogs exist from start-up on, hidden.
    ASSERT_NE(GradationSet, nullptr);
    ASSERT_NE(Tenkey, nullptr);
    EXPECT_FALSE(GradationSet->isVisible());
    EXPECT_FALSE(Tenkey->isVisible());
}

TEST_F(MainWindowTest, StartsWithTheColorsOfColorsetDat)
{
    // In decimal, 16777215 is 0xFFFFFF (white), 0 is black and 255 is 0x0000FF, which as a TColor
    // is pure red. The first and last of the three differ, so a reversed order would show in the
    // picture.
    std::string file = "ColorCount: 3\r\nColor01: 16777215\r\nColor02: 0\r\nColor03: 255\r\n";
    for (int n = 4; n <= 20; ++n)
        file += "Color" + std::to_string(n) + ": 0\r\n";
    folder.write("colorset.dat", file);

    StartedProgram program(folder.path());

    // Starts from the set as created and changes just what the file declares, so the remaining
    // fields keep the values the program itself begins with.
    ColorSet expected = CreationCommittedSet();
    expected.count = 3;
    expected.colors[0] = 0xFFFFFF;
    expected.colors[1] = 0x000000;
    expected.colors[2] = 0x0000FF;
    EXPECT_TRUE(SameRaster(
        Shown(), Rendered(expected), Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
    // The picture alone cannot prove where the colours are held: the dialog's committed set must
    // have taken the count from the file as well.
    EXPECT_EQ(GradationSet->Committed.count, 3);
    EXPECT_EQ(folder.read("colorset.dat"), file); // a good file is only read
    EXPECT_TRUE(services().messages.isEmpty());
}

TEST_F(MainWindowTest, DamagedColorsetDatIsReportedAndRewrittenBeforeTheFirstPicture)
{
    // Each case expects two messages in this order: what went wrong, then the notice that the
    // initial colours are applied. In the second case the file declares 5 colours and supplies 2,
    // so reading stops at the first missing one and the message names No.3.
    const struct
    {
        const char* name;
        std::string contents;
        QStringList messages;
    } cases[] = {
        { "empty", "", { "'Color Count' read error.", "初期設定色を適用します。" } },
        { "fewer colors than declared", "ColorCount: 5\r\nColor01: 1\r\nColor02: 2\r\n",
            { "'色設定'-No.3の読み込みｴﾗｰが発生しました。", "初期設定色を適用します。" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's services are shared by the cases, so without the reset the second case
        // would also see the messages of the first.
        services().reset();
        folder.write("colorset.dat", c.contents);
        // Collected with |= because a case shows two messages: a picture present at either of them
        // must fail the test, even if the other came earlier. Form1 is tested first since a
        // message may arrive while the window does not exist yet.
        bool picturedBeforeAMessage = false;
        services().onMessage = [&](const QString&) {
            picturedBeforeAMessage |=
                Form1 && !Control<ImageControl>(*Form1, "Img_ColorBar")->picture().isNull();
        };

        // The handler has to be in place before this line, because the messages are shown while
        // the program starts.
        StartedProgram program(folder.path());

        EXPECT_EQ(services().messages, c.messages);
        EXPECT_FALSE(picturedBeforeAMessage);
        // The damaged contents are gone: the file now equals the one written when none existed.
        EXPECT_EQ(folder.read("colorset.dat"), RainbowFile());
        EXPECT_TRUE(SameRaster(Shown(), Rendered(CreationCommittedSet()),
            Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
    }
}

// ---- Direction and reverse ----

TEST_F(MainWindowTest, DirectionAndReverseRenderAgainAtTheSameSize)
{
    StartedProgram program(folder.path());
    // The colours stay the same through all the steps, so a difference in the picture can come
    // only from the direction or the reverse flag.
    const ColorSet rainbow = CreationCommittedSet();
    const QSize windowSize = Form1->size();

    // The steps build on each other and must keep this order. Down moves from the first direction
    // to Horizontal, the click turns reverse on, End jumps to SineXY with reverse still on, Space
    // turns it off, and Home returns to Vertical. Each row states the whole expected state after
    // its action, not just the part that changed.
    const struct
    {
        const char* name;
        std::function<void()> userAction;
        GradationDirection direction;
        bool reverse;
    } steps[] = {
        { "next direction by key",
            [] { QTest::keyClick(Control<QComboBox>(*Form1, "Cmb_Direction"), Qt::Key_Down); },
            Horizontal, false },
        { "reverse ticked",
            [] { QTest::mouseClick(Control<QCheckBox>(*Form1, "Chk_Reverse"), Qt::LeftButton); },
            Horizontal, true },
        { "last direction by key",
            [] { QTest::keyClick(Control<QComboBox>(*Form1, "Cmb_Direction"), Qt::Key_End); },
            SineXY, true },
        { "reverse unticked by key",
            [] { QTest::keyClick(Control<QCheckBox>(*Form1, "Chk_Reverse"), Qt::Key_Space); },
            SineXY, false },
        { "first direction by key",
            [] { QTest::keyClick(Control<QComboBox>(*Form1, "Cmb_Direction"), Qt::Key_Home); },
            Vertical, false },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.userAction();
        // A new direction must not lay the window out again: the image stays at 200 by 100 and the
        // window keeps the size noted before the first step.
        EXPECT_EQ(Control<ImageControl>(*Form1, "Img_ColorBar")->size(), QSize(200, 100));
        EXPECT_EQ(Form1->size(), windowSize);
        EXPECT_TRUE(SameRaster(Shown(), Rendered(rainbow, step.direction, step.reverse),
            Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
    }
    EXPECT_TRUE(services().errors.isEmpty());
}

// ---- Copy ----

TEST_F(MainWindowTest, CopyPutsExactlyThePictureOnTheClipboardThenTellsSo)
{
    StartedProgram program(folder.path());
    QClipboard* clipboard = QGuiApplication::clipboard();

    // The second size differs from the starting one in both directions, so a copy that held on to
    // the first 200 by 100 picture would fail.
    for (const QSize size : { QSize(200, 100), QSize(37, 450) }) {
        SCOPED_TRACE(size.width());
        services().reset();
        // Puts text on the clipboard first, so that its absence later proves the copy replaced the
        // old contents and did not just add an image beside them.
        clipboard->setText(QStringLiteral("held before"));
        Control<ImageControl>(*Form1, "Img_ColorBar")->resize(size);
        // The render is asked for directly after the resize, so that the picture has the new size
        // before it is copied and compared.
        Form1->RenderImage(*Control<ImageControl>(*Form1, "Img_ColorBar"));

        // Both variables start at values that fail the checks below, a null image and true, so a
        // message that never comes cannot pass unnoticed.
        QImage copiedBeforeMessage;
        bool textStillThere = true;
        // The clipboard is sampled inside the message handler, at the moment the user would be
        // told. Reading it after the click would not show whether the copy came before the
        // message.
        services().onMessage = [&](const QString&) {
            copiedBeforeMessage = clipboard->image();
            textStillThere = clipboard->mimeData()->hasText();
        };
        QTest::mouseClick(Control<CommandButton>(*Form1, "Btn_Copy"), Qt::LeftButton);

        EXPECT_EQ(services().messages,
            QStringList { QStringLiteral("ｸﾞﾗﾃﾞｰｼｮﾝ画像をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰしました。") });
        EXPECT_EQ(copiedBeforeMessage.size(), size);
        // The clipboard image is turned into TColor values first, because Shown() and the
        // comparison work on those and not on a QImage.
        EXPECT_TRUE(SameRaster(ToTColorRaster(copiedBeforeMessage), Shown(),
            Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
        EXPECT_FALSE(textStillThere);
    }
}

// ---- Values that do not convert ----

TEST_F(MainWindowTest, LabelTextThatDoesNotConvertStopsTheRenderWithThePlatformMessage)
{
    StartedProgram program(folder.path());
    // The picture and window size before any bad value. A failed render must leave both untouched,
    // so every case is held against this same state.
    const std::vector<TColor> before = Shown();
    const QSize windowSize = Form1->size();

    // One case for each label, with the two kinds of conversion: width and height must be whole
    // numbers, so "1.5" fails there, while cycle and offset are floating point and fail on a
    // decimal comma or on empty text. The message quotes the text as entered, which for the empty
    // one leaves just the two quotes.
    const struct
    {
        const char* label;
        QString text;
        QString error;
    } cases[] = {
        { "Lbl_Width", "abc", "'abc' は整数ではありません." },
        { "Lbl_Height", "1.5", "'1.5' は整数ではありません." },
        { "Lbl_Cycle", "1,5", "'1,5' は浮動小数点数ではありません." },
        { "Lbl_Offset", "", "'' は浮動小数点数ではありません." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        services().reset();
        ValueLabel* label = Control<ValueLabel>(*Form1, c.label);
        // Kept so that the label can be put right at the end of the round; otherwise the next case
        // would fail on this label and not on its own.
        const QString good = label->text();
        label->setText(c.text);

        // The user's direction change reaches ReadParams; its error goes to the error display.
        QTest::keyClick(Control<QComboBox>(*Form1, "Cmb_Direction"), Qt::Key_Down);

        // Exactly one error per action, and the bad text stays in the label instead of being
        // replaced by a default.
        EXPECT_EQ(services().errors, QStringList { c.error });
        EXPECT_EQ(label->text(), c.text);
        EXPECT_TRUE(
            SameRaster(Shown(), before, Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
        EXPECT_EQ(Control<ImageControl>(*Form1, "Img_ColorBar")->size(), QSize(200, 100));
        EXPECT_EQ(Form1->size(), windowSize);

        // The order matters: the good text goes back first, then Home returns the direction from
        // the second entry to the first, which is a change and so renders again. The result is
        // asserted because the following cases also compare with the first picture.
        label->setText(good);
        QTest::keyClick(Control<QComboBox>(*Form1, "Cmb_Direction"), Qt::Key_Home);
        ASSERT_TRUE(
            SameRaster(Shown(), before, Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
    }
}

// ---- Window ----

TEST_F(MainWindowTest, WindowIsFixedClosesAndMinimisesAndKeepsTheImageInPlace)
{
    StartedProgram program(folder.path());

    // The window manager may close and minimise the window, never maximise it.
    const Qt::WindowFlags flags = Form1->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // The size is the image plus the margins checked below: 200 + 4 = 204 wide and 100 + 114 = 214
    // high.
    EXPECT_EQ(Form1->size(), QSize(204, 214));
    // Equal minimum and maximum sizes are what keep the user from resizing the window; the flags
    // above deal only with its buttons.
    EXPECT_EQ(Form1->minimumSize(), Form1->maximumSize());
    EXPECT_EQ(Form1->WidthMargin, 4);
    EXPECT_EQ(Form1->HeightMargin, 114);

    for (const ValueLabel* label :
        { Control<ValueLabel>(*Form1, "Lbl_Width"), Control<ValueLabel>(*Form1, "Lbl_Height"),
            Control<ValueLabel>(*Form1, "Lbl_Cycle"), Control<ValueLabel>(*Form1, "Lbl_Offset") }) {
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::blue));
        EXPECT_TRUE(label->alignment().testFlag(Qt::AlignRight));
    }
    // The tags number the values in the order width, height, cycle, offset, the same order in
    // which Tab visits them.
    EXPECT_EQ(Control<ValueLabel>(*Form1, "Lbl_Width")->Tag, 0);
    EXPECT_EQ(Control<ValueLabel>(*Form1, "Lbl_Height")->Tag, 1);
    EXPECT_EQ(Control<ValueLabel>(*Form1, "Lbl_Cycle")->Tag, 2);
    EXPECT_EQ(Control<ValueLabel>(*Form1, "Lbl_Offset")->Tag, 3);

    // A larger window: the image keeps its place and size, the bottom panel follows the bottom
    // edge, and the resize renders again.
    Control<ImageControl>(*Form1, "Img_ColorBar")->resize(90, 60);
    // setFixedSize moves the minimum and the maximum together, so it can enlarge a window whose
    // size is otherwise fixed.
    Form1->setFixedSize(320, 300);
    EXPECT_EQ(Control<ImageControl>(*Form1, "Img_ColorBar")->geometry(), QRect(2, 2, 90, 60));
    // The bottom panel keeps its height of 111 and takes the full width, so in a window 300 high
    // it starts at 189, and the image panel gets the 189 rows above it.
    EXPECT_EQ(Control<QWidget>(*Form1, "Pnl_Bottom")->geometry(), QRect(0, 300 - 111, 320, 111));
    EXPECT_EQ(Control<QFrame>(*Form1, "Pnl_Image")->geometry(), QRect(0, 0, 320, 300 - 111));
    // The picture follows the control's 90 by 60 and not the new window size.
    EXPECT_EQ(Control<ImageControl>(*Form1, "Img_ColorBar")->picture().size(), QSize(90, 60));
    EXPECT_TRUE(SameRaster(Shown(), Rendered(CreationCommittedSet()),
        Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
}

// The designed order, then the four values.
TEST_F(MainWindowTest, TabMovesFocusInTheDesignedOrderThenThroughTheValues)
{
    StartedProgram program(folder.path());
    Form1->activateWindow();
    // Asserted because an inactive window has no focus widget, and the key clicks below would then
    // be sent to a null pointer.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));

    // The first button stands again at the end, so the ten entries make nine Tab presses and the
    // last one proves that the focus wraps round.
    const QWidget* order[] = { Control<QPushButton>(*Form1, "Btn_ColorSetting"),
        Control<QComboBox>(*Form1, "Cmb_Direction"), Control<CommandButton>(*Form1, "Btn_Copy"),
        Control<CommandButton>(*Form1, "Btn_Exit"), Control<QCheckBox>(*Form1, "Chk_Reverse"),
        Control<ValueLabel>(*Form1, "Lbl_Width"), Control<ValueLabel>(*Form1, "Lbl_Height"),
        Control<ValueLabel>(*Form1, "Lbl_Cycle"), Control<ValueLabel>(*Form1, "Lbl_Offset"),
        Control<QPushButton>(*Form1, "Btn_ColorSetting") };
    EXPECT_EQ(QApplication::focusWidget(), order[0]);
    for (std::size_t i = 1; i < std::size(order); ++i) {
        // The key goes to whatever has the focus now, not to the widget expected there, so the
        // test follows the real chain.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "after Tab number " << i;
    }
}

// ---- Icon ----

TEST_F(MainWindowTest, EveryWindowHasOrvantasIconFromTheIconThemeElseTheBuiltInOne)
{
    // Icons are compared as pixels at one size and in one format, since two QIcon objects cannot
    // be compared directly and images in different formats do not compare as equal.
    const auto pixels = [](const QIcon& icon) {
        return icon.pixmap(48).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage builtIn = QImage(QStringLiteral(":/icons/48/org.orvanta.orvanta.png"))
                               .convertToFormat(QImage::Format_ARGB32);
    // Guards the comparisons below: if the resource were absent the image would be null, and a
    // null result from a window would then count as a match.
    ASSERT_EQ(builtIn.size(), QSize(48, 48));

    // No icon theme here has Orvanta's: every window shows the built-in one.
    StartedProgram program(folder.path());
    for (const QWidget* window :
        std::initializer_list<const QWidget*> { Form1, GradationSet, Tenkey })
        EXPECT_EQ(pixels(window->windowIcon()), builtIn) << window->objectName().toStdString();

    // A theme that has it (the installed hicolor icons, a desktop's own theme) comes first.
    std::filesystem::create_directories(folder.file("theme/48x48/apps"));
    // A theme is found by its folder name, so "theme" is what is selected later and not the Name
    // entry "Test". The Directories line must list the folder of the icon, or the lookup passes
    // over it.
    folder.write("theme/index.theme",
        "[Icon Theme]\nName=Test\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
    QImage themed(48, 48, QImage::Format_ARGB32);
    themed.fill(Qt::green);
    ASSERT_TRUE(themed.save(QString::fromStdString(folder.file("theme").string())
        + QStringLiteral("/48x48/apps/org.orvanta.orvanta.png")));
    // The theme settings belong to the whole process. They are saved here and restored at the end,
    // and no assertion stands between the change and the restoring, so a failure cannot leave the
    // test theme on for later tests.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({ QString::fromStdString(folder.path().string()) });
    QIcon::setThemeName(QStringLiteral("theme"));
    // The icon is asked for anew after the switch; the windows already open are not looked at
    // again.
    EXPECT_EQ(pixels(OrvantaIcon()), themed);
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);
}

// ---- Color settings button ----

TEST_F(MainWindowTest, ColorSettingsRenderTheCommittedSetOnlyWhenLeftWithOk)
{
    StartedProgram program(folder.path());
    ColorSet mono = CreationCommittedSet();
    // Mono replaces the colours shown so far, so a render of this set can be told from the rainbow
    // picture.
    ApplyColorPreset(mono, ColorPreset::Mono);
    ModalWatchdog watchdog;

    // The run without OK comes first, while the picture is still the rainbow. The other way round
    // the picture would already be mono, and a wrong render of the same set could not be noticed.
    for (const bool ok : { false, true }) {
        SCOPED_TRACE(ok);
        const std::vector<TColor> before = Shown();
        // Must be arranged before the click, because the click does not return until the modal
        // dialog has closed.
        WhenModal<TGradationSet>([&](TGradationSet* dialog) {
            // Both runs commit the same set and leave by reject(), so OkFlag is the one thing that
            // differs. The main window must therefore decide by the flag and not by the dialog's
            // result code.
            dialog->Committed = mono;
            dialog->OkFlag = ok;
            dialog->reject();
        });
        QTest::mouseClick(Control<QPushButton>(*Form1, "Btn_ColorSetting"), Qt::LeftButton);
        EXPECT_TRUE(SameRaster(Shown(), ok ? Rendered(mono) : before,
            Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
    }
    EXPECT_FALSE(watchdog.fired());
}

// ---- Where an installed program keeps colorset.dat ----

// XDG_CONFIG_HOME pointed at a fresh folder for the life of the object.
struct TemporaryConfigHome
{
    // The order of the members matters: home is built first because variable takes its path, and
    // it is destroyed last, after the variable has stopped pointing at it.
    ScratchFolder home;
    ScopedEnvironment variable { "XDG_CONFIG_HOME", home.path().string() };
};

TEST_F(MainWindowTest, UserConfigFolderIsOrvantaUnderTheConfigHomeAndIsCreated)
{
    TemporaryConfigHome config;
    const std::filesystem::path expected = config.home.path() / "Orvanta";
    // Without this the check that the folder gets created could pass on one that was there before.
    ASSERT_FALSE(std::filesystem::exists(expected));

    EXPECT_EQ(UserConfigFolder(), expected);
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    EXPECT_EQ(UserConfigFolder(), expected); // an existing folder is simply used

    // The start-up there behaves as in the program's folder: created silently.
    StartedProgram program(UserConfigFolder());
    EXPECT_EQ(config.home.read("Orvanta/colorset.dat"), RainbowFile());
    EXPECT_TRUE(services().messages.isEmpty());
}

// The XDG base directory rules: a relative XDG_CONFIG_HOME, or HOME, is ignored; the path shown
// in messages has no doubled slash.
TEST_F(MainWindowTest, UserConfigPathFollowsTheXdgRules)
{
    ScratchFolder home;
    // The account database gives the home folder that is used when HOME is unset or relative. It
    // is read for the effective user, so the expectation holds whoever runs the tests.
    const std::string account = ::getpwuid(::geteuid())->pw_dir;
    const struct
    {
        const char* name;
        // An optional without a value leaves the variable unset, while an empty string sets it to
        // nothing. The table needs both: an empty config home must fall back to .config under the
        // home folder, like a relative one.
        std::optional<std::string> configHome, home;
        std::string expected;
    } cases[] = {
        { "absolute config home", "/x/conf", home.path().string(), "/x/conf/Orvanta" },
        { "relative config home", "conf", home.path().string(),
            home.path().string() + "/.config/Orvanta" },
        { "empty config home", "", home.path().string(),
            home.path().string() + "/.config/Orvanta" },
        { "doubled and trailing slashes", "//x//conf/", {}, "/x/conf/Orvanta" },
        { "home is the root", {}, "/", "/.config/Orvanta" },
        { "no home", {}, {}, account + "/.config/Orvanta" },
        { "relative home", {}, "here", account + "/.config/Orvanta" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are set in every round, even where a case is about one of them, so the
        // surroundings of the test run cannot decide the result.
        ScopedEnvironment configHome("XDG_CONFIG_HOME", c.configHome);
        ScopedEnvironment homeVariable("HOME", c.home);
        // The expected text is tidied too, since it is built by joining strings: an account whose
        // home is "/" would give "//.config/Orvanta" here.
        EXPECT_EQ(UserConfigPath(), WithoutExtraSlashes(c.expected));
        EXPECT_EQ(UserConfigPath().string().find("//"), std::string::npos);
    }

    // Created where the rules say, never under the current folder.
    ScratchFolder current;
    // The current folder is process-wide, so it is restored below, before the scratch folder it
    // points to goes away.
    const QString before = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(current.path().string()));
    {
        // A relative "conf" would resolve under the current folder, which is why that is an empty
        // scratch folder: anything created in it by mistake shows in the last check.
        ScopedEnvironment configHome("XDG_CONFIG_HOME", "conf");
        ScopedEnvironment homeVariable("HOME", home.path().string());
        EXPECT_EQ(UserConfigFolder(), home.path() / ".config" / "Orvanta");
    }
    QDir::setCurrent(before);
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / ".config" / "Orvanta"));
    EXPECT_TRUE(std::filesystem::is_empty(current.path()));
}

// ---- The real file dialogs ----

// The dialogs' file names reach the file system as the bytes they carry, UTF-8 or not.
TEST_F(MainWindowTest, DialogUrlsBecomeTheirExactBytes)
{
    // The bytes FF and FE are not valid UTF-8, so a detour through QString would lose them. The
    // expected literal is split after \xFE because the following "a" would otherwise be read as
    // one more hex digit.
    EXPECT_EQ(LocalPath(QUrl::fromEncoded("file:///tmp/%FF%FEa.dat")).string(),
        "/tmp/\xFF\xFE"
        "a.dat");
    // The percent sign belongs to the file name here and must come back as itself, while the
    // Japanese characters become their UTF-8 bytes, such as E8 89 B2 for the first.
    EXPECT_EQ(LocalPath(QUrl::fromLocalFile(QStringLiteral("/tmp/色 見本%\".dat"))).string(),
        "/tmp/\xE8\x89\xB2 \xE8\xA6\x8B\xE6\x9C\xAC%\".dat");
}

// Types `name` into the open file dialog's name line (as an input method would, where the keys
// are not ASCII) and presses Return.
void TypeName(QFileDialog* dialog, const QString& name)
{
    // This is the object name inside Qt's own dialog, so the helper needs that dialog and not a
    // native one. A failed assertion leaves only this function; the caller goes on.
    auto* line = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(line, nullptr);
    // The line may still hold an earlier name, as when a refused name is followed by a second one
    // in the same dialog.
    line->clear();
    if (std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; }))
        QTest::keyClicks(line, name);
    else
        line->insert(name);
    QTest::keyClick(line, Qt::Key_Return);
}

// The picture's save dialog as a user drives it: the filter chosen in its list gives the format
// and the extension of a name typed without one; a typed ".raw" is a name like any other, the
// chosen filter's format is what goes in it; a name with `"` (which Qt's dialog would read as a
// list of names) is refused with a message and the dialog stays open.
TEST_F(MainWindowTest, QtImageSaveDialogTakesTheFilterAndTheNameAsTyped)
{
    QtUiServices qt;
    ModalWatchdog watchdog;
    const QString dir = QString::fromStdString(folder.path().string());
    // Checks that PNG is chosen at first, then moves down the list, so the number of steps is also
    // the filter's index: 0 for PNG, 1 for BMP, 2 for PPM.
    const auto chooseFilter = [](QFileDialog* dialog, int steps) {
        auto* list = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->currentText(), QStringLiteral("PNG 画像 (*.png)"));
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(list, Qt::Key_Down);
    };
    using Format = imagefile::ImageFormat;
    // The rows separate the name from the format. One step and "bitmap" give "bitmap.bmp" as BMP,
    // while two steps and "typed.raw" keep the name as it is and still give PPM.
    const struct
    {
        int filterSteps;
        QString typed;
        const char* saved;
        Format format;
    } cases[] = {
        { 0, QStringLiteral("plain"), "plain.png", Format::Png },
        { 1, QStringLiteral("bitmap"), "bitmap.bmp", Format::Bmp },
        { 2, QStringLiteral("typed.raw"), "typed.raw", Format::Ppm },
        { 1, QStringLiteral("色見本"), "色見本.bmp", Format::Bmp },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        // Arranged before saveImageFile, which returns only when the dialog has closed. The
        // directory is set inside so that the typed names land in the scratch folder.
        WhenModal<QFileDialog>([&](QFileDialog* dialog) {
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            dialog->setDirectory(dir);
            chooseFilter(dialog, c.filterSteps);
            TypeName(dialog, c.typed);
        });
        const auto choice = qt.saveImageFile(nullptr);
        ASSERT_TRUE(choice.has_value());
        // The cast makes the path read the name as UTF-8, which the Japanese case needs; a plain
        // char string would be taken in the platform's narrow encoding.
        EXPECT_EQ(choice->path, folder.path() / reinterpret_cast<const char8_t*>(c.saved));
        EXPECT_EQ(choice->filterFormat, c.format);
    }

    QString refusal;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        dialog->setDirectory(dir);
        // The box opens while the name is being typed into the file dialog, so its handler has to
        // be arranged before TypeName and inside the handler of the dialog.
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            refusal = box->text();
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Orvanta"));
            QTest::keyClick(box, Qt::Key_Return);
        });
        TypeName(dialog, QStringLiteral("a\"b\" \"c.png"));
        EXPECT_TRUE(dialog->isVisible());
        // The second name shows that the dialog is still usable after the refusal. No filter was
        // chosen, so PNG supplies the extension and the result is "quoted.png".
        TypeName(dialog, QStringLiteral("quoted"));
    });
    const auto choice = qt.saveImageFile(nullptr);
    EXPECT_EQ(refusal, QStringLiteral("ﾌｧｲﾙ名に \" は使えません。"));
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->path, folder.file("quoted.png"));
    EXPECT_FALSE(watchdog.fired());
}

// ---- Exit ----

TEST_F(MainWindowTest, ExitEndsTheProgramWithCodeZero)
{
    bool closedByExit = false;
    // RunOrvanta blocks in the event loop, so the click is queued beforehand and runs once the
    // loop turns, when the window exists.
    QTimer::singleShot(0, [&] {
        ASSERT_NE(Form1, nullptr);
        QTest::mouseClick(Control<CommandButton>(*Form1, "Btn_Exit"), Qt::LeftButton);
        closedByExit = !Form1->isVisible();
    });
    // Should the click not end the loop, this ends it and the test fails.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });

    EXPECT_EQ(RunOrvanta(services(), folder.path()), 0);
    EXPECT_TRUE(closedByExit);
    // After the run the global pointers are cleared, so nothing can reach a window that has ended
    // with the program.
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(GradationSet, nullptr);
    EXPECT_EQ(Tenkey, nullptr);
}

// A close request of the window manager (Alt+F4, the title bar's close button) is 終了: the run
// ends with code 0, as after 終了.
TEST_F(MainWindowTest, CloseRequestOfTheWindowManagerEndsTheProgramAsExitDoes)
{
    bool closed = false;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(Form1, nullptr);
        // As the platform hands a window manager's request on: to the window, not the widget.
        Form1->windowHandle()->close();
        closed = !Form1->isVisible();
    });
    // A fallback for a close that does not end the loop: its code 1 differs from the expected 0,
    // so the test fails instead of hanging.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });

    EXPECT_EQ(RunOrvanta(services(), folder.path()), 0);
    EXPECT_TRUE(closed);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_TRUE(services().errors.isEmpty());
}

// Quit ends the program at once even while the window system still shows another window of it
// (a box whose closing it has not reported yet): the main window's close ends the event loop.
TEST_F(MainWindowTest, QuitEndsTheProgramWhileAnotherWindowIsStillShown)
{
    // By default Qt quits when the last visible window closes, and this one stays visible. The run
    // can therefore end in time only if the main window's close ends the loop itself.
    QWidget other;
    bool timedOut = false;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(Form1, nullptr);
        other.show();
        Form1->close();
    });
    QTimer::singleShot(5000, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });

    EXPECT_EQ(RunOrvanta(services(), folder.path()), 0);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(Form1, nullptr);
}

// ---- The general error display and the dialogs on Qt ----

TEST_F(MainWindowTest, ExceptionEscapingAnEventHandlerReachesTheErrorDisplay)
{
    // Overriding event() makes the delivery itself throw, as any handler of a real widget might.
    struct Thrower : QObject
    {
        bool event(QEvent*) override { throw std::runtime_error("Out of resources"); }
    } thrower;
    QEvent event(QEvent::User);

    // The exception must not come out of sendEvent, and the event still counts as handled. The
    // display adds the full stop: "Out of resources" is shown as "Out of resources."
    EXPECT_TRUE(QCoreApplication::sendEvent(&thrower, &event));
    EXPECT_EQ(services().errors, QStringList { "Out of resources." });
}

// A shown window in the top-left corner of the screen, for Qt's dialogs to open over.
class CornerWindow : public QWidget
{
public:
    // The window is small and sits in the corner, so a box centred on it would stand far from one
    // centred on the screen. The failure is added by hand because the ASSERT macros return from
    // the function, which a constructor does not allow.
    CornerWindow()
    {
        setGeometry(0, 0, 120, 80);
        show();
        if (!QTest::qWaitForWindowExposed(this))
            ADD_FAILURE() << "the window was not exposed";
    }
};

TEST_F(MainWindowTest, QtBoxesShowPlainTextWithTheApplicationTitleAndOneOkButton)
{
    // Both functions have the same signature, so a member pointer lets one loop check them; the
    // icon is the one expected difference.
    const struct
    {
        const char* name;
        void (QtUiServices::*show)(QWidget*, const QString&);
        QMessageBox::Icon icon;
    } boxes[] = {
        { "message", &QtUiServices::showMessage, QMessageBox::NoIcon },
        { "error", &QtUiServices::showError, QMessageBox::Critical },
    };
    // The first line looks like a markup tag and the text has line breaks. Taken as rich text the
    // tag would vanish and the lines would run together, so this text shows whether the box treats
    // it as plain.
    const QString text = QStringLiteral("<SaveColorSetting>\nﾌｧｲﾙを開けません。\n -> /x/y.dat");
    QtUiServices qt;
    CornerWindow opener;
    ModalWatchdog watchdog;
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.name);
        WhenModal<QMessageBox>([&](QMessageBox* shown) {
            // The box belongs to the window that opened it, yet stands centred on the screen.
            EXPECT_EQ(shown->parentWidget(), &opener);
            EXPECT_EQ(shown->windowHandle()->transientParent(), opener.windowHandle());
            // Within the 2-pixel frame the offscreen platform puts round a window.
            const QPoint centre = shown->screen()->availableGeometry().center();
            // The distance adds both directions, so 2 pixels across and 2 down make the 4 allowed.
            EXPECT_LE((shown->geometry().center() - centre).manhattanLength(), 4);
            EXPECT_EQ(shown->icon(), box.icon);
            // The caption is the application's name, set in code: not this test file's name.
            EXPECT_EQ(shown->windowTitle(), QStringLiteral("Orvanta"));
            EXPECT_EQ(shown->text(), text);
            EXPECT_EQ(shown->textFormat(), Qt::PlainText);
            EXPECT_EQ(shown->buttons().size(), 1);
            EXPECT_EQ(shown->standardButtons(), QMessageBox::Ok);
            QTest::keyClick(shown, Qt::Key_Return);
        });
        (qt.*box.show)(&opener, text);
    }
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(MainWindowTest, QtColorPickerStartsOnTheGivenColorAndReturnsThePickOrNothing)
{
    QtUiServices qt;
    CornerWindow opener;
    ModalWatchdog watchdog;

    WhenModal<QColorDialog>([&](QColorDialog* picker) {
        EXPECT_EQ(picker->parentWidget(), &opener);
        // A TColor has blue in the high byte and red in the low one, the reverse of the order
        // QColor takes, so the bytes FF 80 40 arrive as 40, 80, FF.
        EXPECT_EQ(picker->currentColor(), QColor(0x40, 0x80, 0xFF)); // TColor 0xFF8040
        picker->setCurrentColor(QColor(0x12, 0x34, 0x56));
        picker->accept();
    });
    // The same swap on the way back: red 12, green 34 and blue 56 become 0x563412.
    EXPECT_EQ(qt.pickColor(&opener, 0xFF8040), std::optional<TColor>(0x563412));

    WhenModal<QColorDialog>([](QColorDialog* picker) { picker->reject(); });
    // Black is 0 and a valid pick, so a cancelled picker has to return no value and not a zero
    // colour.
    EXPECT_EQ(qt.pickColor(&opener, 0x000000), std::nullopt);
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(MainWindowTest, QtFileDialogsOfferColorSettingFilesWithSuffixDat)
{
    QtUiServices qt;
    CornerWindow opener;
    ModalWatchdog watchdog;
    // The open dialog accepts existing files only, so the one chosen later has to be there.
    folder.write("old.dat", "");
    const QString dir = QString::fromStdString(folder.path().string());

    // The designed filter first and chosen; the GIMP formats after it.
    const QStringList saveFilters = { "Color Setting file (*.dat)", "GIMP palette (*.gpl)",
        "GIMP gradient (*.ggr)" };
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->parentWidget(), &opener);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->nameFilters(), saveFilters);
        EXPECT_EQ(dialog->selectedNameFilter(), saveFilters.front());
        EXPECT_EQ(dialog->defaultSuffix(), "dat");
        // The option is negative: false means that Qt still asks before an existing file is
        // overwritten.
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        dialog->setDirectory(dir);
        dialog->selectFile(QStringLiteral("new"));
        // accept() is protected in QFileDialog, so it is called by name through the meta-object
        // system, which works because it is a slot.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_EQ(qt.saveColorFile(&opener), folder.file("new.dat"));

    // Another filter gives its extension to a name typed without one; the dialog starts in the
    // folder it is given.
    for (int filter : { 1, 2 }) {
        qt.setColorFileFolder(folder.path());
        WhenModal<QFileDialog>([&](QFileDialog* dialog) {
            EXPECT_EQ(dialog->directory().absolutePath(), dir);
            dialog->selectNameFilter(saveFilters[filter]);
            // Choosing a filter in code does not send filterSelected, which Qt keeps for a choice
            // by the user. It is sent by hand so that whatever reacts to the user's choice runs
            // here too.
            emit dialog->filterSelected(saveFilters[filter]);
            dialog->selectFile(QStringLiteral("new"));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        EXPECT_EQ(qt.saveColorFile(&opener), folder.file(filter == 1 ? "new.gpl" : "new.ggr"));
    }

    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->parentWidget(), &opener);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        // Opening offers one format fewer than saving: the GIMP gradient is not in this list.
        EXPECT_EQ(dialog->nameFilters(),
            (QStringList { "Color Setting file (*.dat)", "GIMP palette (*.gpl)" }));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        dialog->setDirectory(dir);
        dialog->selectFile(QStringLiteral("old.dat"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_EQ(qt.openColorFile(&opener), folder.file("old.dat"));

    // A cancelled dialog gives no path at all, not an empty one.
    WhenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(qt.openColorFile(&opener), std::nullopt);

    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->parentWidget(), &opener);
        dialog->reject();
    });
    EXPECT_FALSE(qt.saveImageFile(&opener).has_value());
    EXPECT_FALSE(watchdog.fired());
}

} // namespace
} // namespace orvanta::test
