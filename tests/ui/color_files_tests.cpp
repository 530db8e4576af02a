// Color files coming into the windows: opened by name (as the command line does), dropped on the
// main window or on the color dialog, remembered in the recent color files, and the GIMP formats
// through the color dialog's 読出 and 保存.
#include "tests/ui/support/ui_test_support.h"

#include "colorfile/gimp_files.h"
#include "ui/controls.h"
#include "ui/recent_color_files.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>

namespace orvanta::test {
namespace {

namespace fs = std::filesystem;

// An empty color file brings up both of these messages in this order: first the failed count, then
// the notice that the default colors apply.
const QString kCountError = QStringLiteral("'Color Count' read error.");
const QString kDefaultColors = QStringLiteral("初期設定色を適用します。");

// Cuts the fixed color array down to its first `count` entries, so that two sets compare equal
// whatever is left in the unused places. `count` must not exceed the size of the array.
std::vector<TColor> InUse(const ColorSet& set)
{
    return { set.colors.begin(), set.colors.begin() + set.count };
}

// Builds the text form of a color file: a count line, then one line per color with its value in
// decimal. Two colors 1 and 2 give "ColorCount: 2", "Color: 1", "Color: 2", each ended by CR LF.
std::string ColorFile(const std::vector<TColor>& colors)
{
    std::string text = "ColorCount: " + std::to_string(colors.size()) + "\r\n";
    for (std::size_t i = 0; i < colors.size(); ++i)
        text += "Color: " + std::to_string(colors[i]) + "\r\n";
    return text;
}

const std::vector<TColor> kThree = { 0x112233, 0x445566, 0x778899 };
// These are the colors of kPalette below as TColor, which keeps red in the low byte: "255 128 0"
// becomes 0x0080FF and "0 0 7" becomes 0x070000. Change the two constants together.
const std::vector<TColor> kPaletteColors = { 0x0080FF, 0x070000 };
const std::string kPalette = "GIMP Palette\nName: Two\n255 128 0\tOrange\n0 0 7\tDark\n";

QString Name(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

// Runs each test against a program started in the test's own folder. Files written there and the
// configuration the program keeps there share that folder, so a test can look at both.
class ColorFilesTest : public UiTest
{
protected:
    void SetUp() override
    {
        // The base sets up first, because the program is started on the folder that the base
        // provides.
        UiTest::SetUp();
        program.emplace(folder.path());
    }
    void TearDown() override { program.reset(); }

    std::vector<TColor> Picture() const
    {
        return ToTColorRaster(Control<ImageControl>(*Form1, "Img_ColorBar")->picture());
    }
    // Renders through the engine what the main window's color bar should show for `colors`, at the
    // bar's present size, so the result can be compared pixel by pixel with Picture(). `colors`
    // must fit in the array of a ColorSet; the places after them stay zero.
    std::vector<TColor> PictureOf(const std::vector<TColor>& colors) const
    {
        ColorSet set { static_cast<int>(colors.size()), {} };
        std::copy(colors.begin(), colors.end(), set.colors.begin());
        return EngineRaster(set, Control<ImageControl>(*Form1, "Img_ColorBar")->width(),
            Control<ImageControl>(*Form1, "Img_ColorBar")->height());
    }

    // Optional so that a test can end the program and start another in the same folder, as the
    // test of the recent files does.
    std::optional<StartedProgram> program;
};

// ---- Open by name ----

TEST_F(ColorFilesTest, AFileNamedAtStartIsCommittedAndShownWithoutReplacingColorsetDat)
{
    // Read before anything is opened, to show at the end that opening a file by name left the
    // bytes of colorset.dat alone.
    const std::string colorset = folder.read("colorset.dat");
    folder.write("three.dat", ColorFile(kThree));
    folder.write("two.gpl", kPalette);
    for (const auto& [file, colors] :
        { std::pair { "three.dat", kThree }, std::pair { "two.gpl", kPaletteColors } }) {
        SCOPED_TRACE(file);
        Form1->OpenColorFile(folder.file(file));
        EXPECT_EQ(InUse(GradationSet->Committed), colors);
        EXPECT_EQ(InUse(GradationSet->Working), colors);
        EXPECT_TRUE(SameRaster(
            Picture(), PictureOf(colors), Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
    }
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'|').toStdString();
    EXPECT_EQ(folder.read("colorset.dat"), colorset);
    // The file opened last stands first, hence the reverse of the order in the loop.
    EXPECT_EQ(GradationSet->Recent().files(),
        (std::vector<fs::path> { folder.file("two.gpl"), folder.file("three.dat") }));
}

TEST_F(ColorFilesTest, AFileThatCannotBeReadLeavesThePictureAfterTheDesignedMessages)
{
    // Taken before any file is opened, so this is the set the program started with. Each failing
    // file is held to it, including the empty one, whose message announces the default colors.
    const std::vector<TColor> before = InUse(GradationSet->Committed);
    const std::vector<TColor> picture = Picture();
    folder.write("empty.dat", "");
    // A well-formed palette with a single color, one short of the minimum of two, so it is refused
    // for its count and not for its form.
    folder.write("one.gpl", "GIMP Palette\n1 2 3\n");
    const struct
    {
        const char* file;
        QStringList messages;
    } cases[] = {
        { "missing.dat",
            { QStringLiteral("<LoadColorSetting>\nﾌｧｲﾙが見つからないか、開けません。\n -> ")
                + Name(folder.file("missing.dat")) } },
        { "empty.dat", { kCountError, kDefaultColors } },
        { "one.gpl",
            { QStringLiteral("<LoadColorSetting>\nGIMPﾊﾟﾚｯﾄの色が2色未満(1色)です。\n -> ")
                + Name(folder.file("one.gpl")) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Messages pile up across the cases; without clearing, the second case would also see
        // those of the first.
        services().messages.clear();
        Form1->OpenColorFile(folder.file(c.file));
        EXPECT_EQ(services().messages, c.messages);
        EXPECT_EQ(InUse(GradationSet->Committed), before);
        EXPECT_TRUE(
            SameRaster(Picture(), picture, Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
    }
    // A file goes on the recent list only once it has been read, so three failures leave it empty.
    EXPECT_TRUE(GradationSet->Recent().files().empty());
}

// ---- Drops ----

std::unique_ptr<QMimeData> Urls(const QList<QUrl>& urls)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls(urls);
    return mime;
}

// Sends a drag's entry and, when it was taken, its drop to `target`; whether the drop was taken.
bool Drop(QWidget* target, const QMimeData& mime)
{
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &enter);
    // Qt sends no drop to a widget that refused the drag's entry, so a refusal ends here. An entry
    // that is taken but whose drop is not accepted still returns true, and is reported by the
    // expectation below.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    return true;
}

TEST_F(ColorFilesTest, OnlyOneColorFileIsTakenFromADrop)
{
    folder.write("three.dat", ColorFile(kThree));
    folder.write("two.gpl", kPalette);
    // Has the extension and a plausible body, but begins with "Count:" instead of "ColorCount:",
    // so the start of the content decides and not the name.
    folder.write("other.dat", "Count: 3\r\n1\r\n2\r\n3\r\n");
    folder.write("picture.png", "\x89PNG\r\n\x1a\n");
    // A folder with a color file's extension: the name alone must not get it accepted.
    fs::create_directory(folder.file("folder.dat"));
    const auto local = [&](const char* name) {
        return QUrl::fromLocalFile(Name(folder.file(name)));
    };
    const std::vector<TColor> before = InUse(GradationSet->Committed);
    const struct
    {
        const char* name;
        std::unique_ptr<QMimeData> mime;
    } refused[] = {
        { "a file of other content", Urls({ local("picture.png") }) },
        { "a .dat that does not start as a color file", Urls({ local("other.dat") }) },
        { "two color files", Urls({ local("three.dat"), local("two.gpl") }) },
        { "a folder", Urls({ local("folder.dat") }) },
        { "a missing file", Urls({ local("missing.dat") }) },
        { "a remote file", Urls({ QUrl(QStringLiteral("https://example.org/three.dat")) }) },
        { "text",
            [] {
                // The text reads like the first line of a color file, but the drag carries no URL,
                // so there is no file to open.
                auto mime = std::make_unique<QMimeData>();
                mime->setText(QStringLiteral("ColorCount: 2"));
                return mime;
            }() },
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // Both windows must refuse at the entry, before anything is loaded; the committed colors
        // are therefore checked after the two attempts.
        EXPECT_FALSE(Drop(Form1, *c.mime));
        EXPECT_FALSE(Drop(GradationSet, *c.mime));
        EXPECT_EQ(InUse(GradationSet->Committed), before);
    }
    // Refusing a drag is silent, unlike failing to open a file by name.
    EXPECT_TRUE(services().messages.isEmpty());

    // On the main window: as if named at start.
    EXPECT_TRUE(Drop(Form1, *Urls({ local("three.dat") })));
    EXPECT_EQ(InUse(GradationSet->Committed), kThree);
    EXPECT_TRUE(SameRaster(
        Picture(), PictureOf(kThree), Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
    EXPECT_EQ(GradationSet->Recent().files().front(), folder.file("three.dat"));
}

// On the color dialog a dropped file is read as 読出 reads it: into the working copy, committed;
// ｷｬﾝｾﾙ then reverts the edits made after it, and the main window keeps its picture.
TEST_F(ColorFilesTest, AFileDroppedOnTheColorDialogLoadsAsOpenDoes)
{
    folder.write("two.gpl", kPalette);
    const std::vector<TColor> picture = Picture();
    ModalWatchdog watchdog;
    // Registered before the click on Btn_ColorSetting, because the dialog's whole visit takes
    // place within that click: the expectations after it already read what the cancel left.
    WhenModal<TGradationSet>([&](TGradationSet* shown) {
        EXPECT_TRUE(Drop(shown, *Urls({ QUrl::fromLocalFile(Name(folder.file("two.gpl"))) })));
        EXPECT_EQ(InUse(shown->Working), kPaletteColors);
        shown->Working.colors[0] = 0x123456; // an edit after the load
        QTest::mouseClick(Control<QPushButton>(*shown, "Btn_Cancel"), Qt::LeftButton);
    });
    QTest::mouseClick(Control<QPushButton>(*Form1, "Btn_ColorSetting"), Qt::LeftButton);
    // The edit to 0x123456 is gone and the first color is 0x0080FF again: cancelling goes back to
    // the set the drop committed, not to the one from before the dialog opened.
    EXPECT_EQ(InUse(GradationSet->Working), kPaletteColors);
    EXPECT_EQ(InUse(GradationSet->Committed), kPaletteColors);
    EXPECT_TRUE(
        SameRaster(Picture(), picture, Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
    EXPECT_FALSE(watchdog.fired());
}

// ---- Recent color files ----

QStringList MenuTexts(QMenu* menu)
{
    // The menu is filled when it is about to show, so its entries are out of date until this
    // signal is sent. Some tests call this function just for that and ignore the texts.
    emit menu->aboutToShow();
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->text());
    return texts;
}

TEST_F(ColorFilesTest, RecentFilesAreMostRecentFirstAtMostTenAndKeptForTheNextRun)
{
    EXPECT_EQ(
        MenuTexts(Control<QMenu>(*Form1, "Mnu_Recent")), QStringList { QStringLiteral("(なし)") });
    // The placeholder for an empty list is an ordinary entry of the menu, so it has to be disabled
    // to keep it from being chosen.
    EXPECT_FALSE(Control<QMenu>(*Form1, "Mnu_Recent")->actions().front()->isEnabled());
    // Appended piece by piece: g++ 12 reports a false -Wrestrict on "c" + std::string.
    const auto name = [](int i) {
        std::string text = "c";
        text += std::to_string(i);
        text += ".dat";
        return text;
    };
    // Opens c0 to c11, two more than the list holds, so c0 and c1 fall off the end.
    for (int i = 0; i < 12; ++i) {
        folder.write(name(i), ColorFile(kThree));
        Form1->OpenColorFile(folder.file(name(i)));
    }
    Form1->OpenColorFile(folder.file("c5.dat")); // again: moves to the front, once
    std::vector<fs::path> expected = { folder.file("c5.dat") };
    // Counts down from c11 and skips c5, which is already in front: c5, c11, c10, c9, c8, c7, c6,
    // c4, c3, c2 makes ten.
    for (int i = 11; expected.size() < 10; --i) {
        if (i != 5)
            expected.push_back(folder.file(name(i)));
    }
    EXPECT_EQ(GradationSet->Recent().files(), expected);
    const QStringList texts = MenuTexts(Control<QMenu>(*Form1, "Mnu_Recent"));
    // Must hold before front() and back() are used, hence an assertion that stops the test.
    ASSERT_EQ(texts.size(), 10);
    EXPECT_EQ(texts.front(), QStringLiteral("&1 ") + Name(folder.file("c5.dat")));
    // The tenth entry gets the digit 0 as its shortcut, so that each entry keeps a single key.
    EXPECT_EQ(texts.back(), QStringLiteral("&0 ") + Name(folder.file("c2.dat")));

    // The next run reads the same list from the configuration folder.
    program.reset();
    program.emplace(folder.path());
    EXPECT_EQ(GradationSet->Recent().files(), expected);
    EXPECT_TRUE(folder.exists("Orvanta.conf"));
}

// Orvanta.conf byte for byte: the recent color files and the dialogs' folder as the file system's
// bytes, the image menu's blend and dithering by their orvanta-render names.
TEST_F(ColorFilesTest, OrvantaConfKeepsItsKeysAndBytes)
{
    // Starting the program does not create the file, so all that is compared below comes from the
    // actions of this test.
    EXPECT_FALSE(folder.exists("Orvanta.conf"));
    folder.write("three.dat", ColorFile(kThree));
    folder.write("two.gpl", kPalette);
    Form1->OpenColorFile(folder.file("two.gpl"));
    Form1->OpenColorFile(folder.file("three.dat"));
    Control<QAction>(*Form1, "Mni_BlendOklch")->trigger();
    Control<QAction>(*Form1, "Mni_Dither")->trigger();
    const std::string at = folder.path().string();
    // Read while the program still runs, so each change must have reached the disk by now.
    // "@ByteArray(...)" is how QSettings writes a byte array. The path is expected as it stands,
    // so the test folder's path must not hold characters that QSettings would escape or quote.
    EXPECT_EQ(folder.read("Orvanta.conf"),
        "[Picture]\nBlend=oklch\nDithering=ordered\n\n[RecentColorFiles]\nfiles=@ByteArray(" + at
            + "/three.dat), @ByteArray(" + at + "/two.gpl)\nfolder=@ByteArray(" + at + ")\n");
}

TEST_F(ColorFilesTest, ARecentFileOpensFromTheMenuAndAVanishedOneIsDroppedWithAMessage)
{
    folder.write("three.dat", ColorFile(kThree));
    folder.write("two.gpl", kPalette);
    Form1->OpenColorFile(folder.file("three.dat"));
    Form1->OpenColorFile(folder.file("two.gpl"));
    // Called to refill the menu after the two openings; entry 1 is then the older file, three.dat.
    // Triggering it moves it to the front, which puts two.gpl at entry 1 for the second half.
    MenuTexts(Control<QMenu>(*Form1, "Mnu_Recent"));
    Control<QMenu>(*Form1, "Mnu_Recent")->actions().at(1)->trigger(); // three.dat
    EXPECT_EQ(InUse(GradationSet->Committed), kThree);
    EXPECT_EQ(GradationSet->Recent().files().front(), folder.file("three.dat"));

    fs::remove(folder.file("two.gpl"));
    MenuTexts(Control<QMenu>(*Form1, "Mnu_Recent"));
    Control<QMenu>(*Form1, "Mnu_Recent")->actions().at(1)->trigger(); // two.gpl, gone
    // This is the complete list of messages, so the openings before it were silent as well.
    EXPECT_EQ(services().messages,
        QStringList {
            QStringLiteral("色設定ﾌｧｲﾙが見つからないため、最近使ったﾌｧｲﾙから外しました。\n -> ")
            + Name(folder.file("two.gpl")) });
    EXPECT_EQ(GradationSet->Recent().files(), std::vector<fs::path> { folder.file("three.dat") });
    // Choosing the vanished file changes the list but not the colors in use.
    EXPECT_EQ(InUse(GradationSet->Committed), kThree);
}

// The color dialog's 保存 writes the format the extension names and, like 読出, remembers the
// file and its folder, where the next dialogs start.
TEST_F(ColorFilesTest, TheColorDialogSavesEachFormatByItsExtensionAndRemembersIt)
{
    ColorSet set { 3, {} };
    std::copy(kThree.begin(), kThree.end(), set.colors.begin());
    GradationSet->Working = set;
    GradationSet->ShowColorSet();
    for (const char* name : { "set.dat", "set.gpl", "set.ggr" }) {
        SCOPED_TRACE(name);
        // Gives the answer the file dialog would return; it has to be in place before the click
        // handler asks for it.
        services().saveAnswers = { folder.file(name) };
        GradationSet->Btn_SaveClick();
    }
    EXPECT_EQ(services().messages.size(), 3);
    // Compares just the 14 characters up to and including the carriage return, which shows the
    // format and the count without fixing the rest of the file.
    EXPECT_EQ(folder.read("set.dat").substr(0, 14), "ColorCount: 3\r");
    // The name inside the palette and the gradient is the file's name without its extension.
    EXPECT_EQ(folder.read("set.gpl"), FormatGimpPalette(kThree.data(), 3, "set"));
    EXPECT_EQ(folder.read("set.ggr"), FormatGimpGradient(kThree.data(), 3, "set"));
    EXPECT_EQ(GradationSet->Recent().files(),
        (std::vector<fs::path> {
            folder.file("set.ggr"), folder.file("set.gpl"), folder.file("set.dat") }));
    EXPECT_EQ(GradationSet->Recent().folder(), folder.path());

    // 読出 of the palette written: the same colors.
    GradationSet->Working = ColorSet { 2, {} };
    // Working has just been set to two zero colors, so the load has to replace the count as well
    // as the colors. The check below looks at Committed, because loading commits without a further
    // click.
    services().openAnswers = { folder.file("set.gpl") };
    GradationSet->Btn_LoadClick();
    EXPECT_EQ(InUse(GradationSet->Committed), kThree);
}

} // namespace
} // namespace orvanta::test
