// The ways the picture leaves the main window: the image's context menu (save to a file, copy,
// copy the orvanta-render command) and the drag. The command's text itself: tests/command/.
#include "tests/ui/support/ui_test_support.h"

#include "command/render_command.h"
#include "engine/blend.h"
#include "filereplace/leftovers.h"
#include "tests/support/as_ordinary_user.h"
#include "tests/support/device_nodes.h"
#include "tests/support/file_attributes.h"
#include "tests/support/scratch_folder.h"
#include "ui/controls.h"
#include "ui/language.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace orvanta::test {
namespace {

using ImageExportTest = UiTest;
using Format = imagefile::ImageFormat;

// The message after a save, which names the file.
QString Saved(const std::filesystem::path& path)
{
    // Checks compare the whole text, so the line break, the arrow and the path exactly as it was
    // chosen all belong to the expected message.
    return QStringLiteral("ｸﾞﾗﾃﾞｰｼｮﾝ画像をﾌｧｲﾙに保存しました。\n -> ")
        + QString::fromStdString(path.string());
}

// The window's values set as the user leaves them: labels, direction, reverse; then the size
// rule and a render, as after an edit on the keypad.
struct WindowState
{
    // Index into Cmb_Direction. Tests also fill it with the engine's direction constants, such as
    // Horizontal, and then compare with an engine raster of that same constant, so the list and
    // the constants must keep one order.
    int direction;
    // The four values are texts as the labels show them, not numbers: "0.10" here is 0.1f where a
    // test calls the engine itself. They are read as Latin-1, so plain ASCII digits, sign and
    // point are what belongs here.
    const char* width;
    const char* height;
    const char* cycle;
    const char* offset;
    bool reverse;
};

// The order matters: all the values go in first, then the size, then the render, so the picture
// that later checks read is drawn from the complete state at its final size. Form1 must exist, so
// a StartedProgram has to be alive in the calling test.
void Apply(const WindowState& state)
{
    Control<ValueLabel>(*Form1, "Lbl_Width")->setText(QString::fromLatin1(state.width));
    Control<ValueLabel>(*Form1, "Lbl_Height")->setText(QString::fromLatin1(state.height));
    Control<ValueLabel>(*Form1, "Lbl_Cycle")->setText(QString::fromLatin1(state.cycle));
    Control<ValueLabel>(*Form1, "Lbl_Offset")->setText(QString::fromLatin1(state.offset));
    Control<QComboBox>(*Form1, "Cmb_Direction")->setCurrentIndex(state.direction);
    Control<QCheckBox>(*Form1, "Chk_Reverse")->setChecked(state.reverse);
    Form1->ApplyImageSize(*Control<ImageControl>(*Form1, "Img_ColorBar"));
    Form1->RenderImage(*Control<ImageControl>(*Form1, "Img_ColorBar"));
}

// Sets the committed colors directly, without going through the dialog, and redraws. A TColor
// holds red in its lowest byte: 0x0000FF is red and 0xFF0000 is blue. The list must fit into
// Committed.colors, as std::copy checks no bound.
void Commit(const std::vector<TColor>& colors)
{
    GradationSet->Committed.count = static_cast<int>(colors.size());
    // Entries beyond the new count keep their earlier values; count tells how many of them belong
    // to the set.
    std::copy(colors.begin(), colors.end(), GradationSet->Committed.colors.begin());
    Form1->RenderImage(*Control<ImageControl>(*Form1, "Img_ColorBar"));
}

// Reads a picture file back into the form that Shown() and the engine rasters are compared in.
// QImage reports a failed load just by being null, so the check here names the file concerned.
std::vector<TColor> FileRaster(const std::filesystem::path& path)
{
    const QImage image(QFile::decodeName(QByteArray::fromStdString(path.string())));
    EXPECT_FALSE(image.isNull()) << path;
    return ToTColorRaster(image);
}

// Four bytes are enough for the longest signature the tests compare, "\x89PNG". A shorter file
// gives what it has, and callers cut the result to the length of the signature they expect.
std::string Head(const ScratchFolder& folder, const std::string& name)
{
    return folder.read(name).substr(0, 4);
}

// A separator has an empty text and a submenu appears under its title, so comparing this list
// checks the grouping and the order of the menu as well as its wording.
QStringList MenuTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->text());
    return texts;
}

// The picture's ways out, then (after a separator) the recent color files, then (after another)
// the blend submenu and the dithering switch.
const QStringList kMenuTexts = { QStringLiteral("画像を保存..."), QStringLiteral("ｺﾋﾟｰ"),
    QStringLiteral("ｺﾏﾝﾄﾞをｺﾋﾟｰ"), QStringLiteral("ｻｲｽﾞを指定して画像を保存..."), QString(),
    QStringLiteral("最近使った色設定ﾌｧｲﾙ"), QString(), QStringLiteral("混色方式"),
    QStringLiteral("組織的ﾃﾞｨｻﾞ") };

// ---- The context menu ----

TEST_F(ImageExportTest, RightClickOnTheImageAndTheMenuKeyOpenTheMenuElsewhereNothing)
{
    // Form1 and the other windows are used while this object lives, so it is made before the first
    // Control lookup and stays until the test ends.
    StartedProgram program(folder.path());
    EXPECT_FALSE(Control<QMenu>(*Form1, "Pmn_Image")->isVisible());
    EXPECT_EQ(MenuTexts(Control<QMenu>(*Form1, "Pmn_Image")), kMenuTexts);

    // Clicks through the window, as the window system delivers them: Qt makes the context menu
    // event from the press.
    const auto rightClick = [](QWidget* widget, QPoint at) {
        // The click goes to the window and not to the widget, so the point has to be converted
        // from the widget's coordinates to those of Form1.
        QTest::mouseClick(Form1->windowHandle(), Qt::RightButton, {}, widget->mapTo(Form1, at));
    };
    // The label is clicked first, while no menu is open, so a popup found afterwards could have
    // come from this click alone.
    rightClick(Control<ValueLabel>(*Form1, "Lbl_Width"), QPoint(5, 5));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    rightClick(Control<ImageControl>(*Form1, "Img_ColorBar"), QPoint(50, 40));
    EXPECT_EQ(QApplication::activePopupWidget(), Control<QMenu>(*Form1, "Pmn_Image"));
    // The menu's corner lies at the clicked point itself, given here in screen coordinates.
    EXPECT_EQ(Control<QMenu>(*Form1, "Pmn_Image")->pos(),
        Control<ImageControl>(*Form1, "Img_ColorBar")->mapToGlobal(QPoint(50, 40)));
    // Without closing, this menu would still be the active popup, and the keyboard checks below
    // would pass even if the key opened nothing.
    Control<QMenu>(*Form1, "Pmn_Image")->close();

    // The menu key: the window system sends a keyboard context menu event to the focused
    // control, which passes it on; the menu opens at the image's corner.
    for (QWidget* focused : std::initializer_list<QWidget*> {
             Control<QPushButton>(*Form1, "Btn_Copy"), Control<QComboBox>(*Form1, "Cmb_Direction"),
             Control<QCheckBox>(*Form1, "Chk_Reverse") }) {
        SCOPED_TRACE(focused->objectName().toStdString());
        // The event carries a point inside the focused control, (3, 3), while the menu is expected
        // at the image's corner (0, 0). The two differ, so the check shows that the keyboard
        // event's own position is not used.
        QContextMenuEvent key(
            QContextMenuEvent::Keyboard, QPoint(3, 3), focused->mapToGlobal(QPoint(3, 3)));
        QApplication::sendEvent(focused, &key);
        EXPECT_EQ(QApplication::activePopupWidget(), Control<QMenu>(*Form1, "Pmn_Image"));
        EXPECT_EQ(Control<QMenu>(*Form1, "Pmn_Image")->pos(),
            Control<ImageControl>(*Form1, "Img_ColorBar")->mapToGlobal(QPoint(0, 0)));
        Control<QMenu>(*Form1, "Pmn_Image")->close();
    }

    EXPECT_TRUE(services().messages.isEmpty());
    EXPECT_TRUE(services().errors.isEmpty());
}

TEST_F(ImageExportTest, CopyItemCopiesLikeTheButton)
{
    StartedProgram program(folder.path());
    // Direction, size, cycle, offset and reverse all differ from the designed start, so a copy of
    // the picture as it was at the start would not match.
    Apply({ Radial, "120", "70", "2.5", "-0.25", true });
    Control<QAction>(*Form1, "Mni_Copy")->trigger();
    EXPECT_TRUE(SameRaster(ToTColorRaster(QGuiApplication::clipboard()->image()), Shown(),
        Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
    // Comparing the whole list also shows that the copy gave one message and no second one.
    EXPECT_EQ(services().messages,
        QStringList { QStringLiteral("ｸﾞﾗﾃﾞｰｼｮﾝ画像をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰしました。") });
}

// ---- Saving ----

TEST_F(ImageExportTest, SavedFileHoldsTheClipboardsPixelsInTheFormatOfItsExtensionOrFilter)
{
    // One save: the name typed, the filter chosen with it, and the signature that tells which
    // format was really written.
    struct Case
    {
        const char* name;
        Format filter;
        const char* head; // the file's first bytes
    };
    // The extension decides when it names a known format, in capitals too: "upper.BMP" with the
    // Ppm filter starts with "BM". Otherwise the filter decides: "other.jpg" with the Ppm filter
    // keeps its name and holds a PPM, which starts with "P6\n".
    const Case cases[] = {
        { "plain.png", Format::Png, "\x89PNG" },
        { "bitmap.bmp", Format::Png, "BM" }, // the typed extension wins over the filter
        { "pixmap.ppm", Format::Bmp, "P6\n" },
        { "upper.BMP", Format::Ppm, "BM" },
        { "bare", Format::Bmp, "BM" }, // no extension: the filter's format
        { "other.jpg", Format::Ppm, "P6\n" },
    };
    StartedProgram program(folder.path());
    Apply({ DiagonalDownLeft, "150", "80", "3.7", "0.07", true });
    // The last color has its top byte set, so the comparisons below also cover a value that is
    // more than plain red, green and blue.
    Commit({ 0x0000FF, 0x4080FF, 0x123456, 0x80FF00FF });
    // The clipboard's picture becomes the reference for every file below. It is itself checked
    // first, against the picture on display and against the engine.
    Form1->Btn_CopyClick();
    const std::vector<TColor> clipboard = ToTColorRaster(QGuiApplication::clipboard()->image());
    ASSERT_TRUE(
        SameRaster(clipboard, Shown(), Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
    // The engine computes the display's channel layout; the file holds TColor's red, green, blue.
    std::vector<TColor> engine =
        EngineRaster(GradationSet->Committed, 150, 80, DiagonalDownLeft, 3.7f, true, 0.07f);
    // Clears the top byte and keeps the three color bytes, for example 0x80FF00FF becomes
    // 0xFF00FF.
    for (TColor& c : engine)
        c &= 0xFFFFFFu;
    // An assertion that ends the test, because with a wrong reference each file comparison below
    // would say nothing about the saving.
    ASSERT_TRUE(
        SameRaster(clipboard, engine, Control<ImageControl>(*Form1, "Img_ColorBar")->width()));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the requests and messages of the case before; the checks below expect exactly one
        // of each.
        services().reset();
        // The answer has to be waiting before the action is triggered, since the save asks for the
        // file while trigger() runs.
        services().imageSaveAnswers.push_back(
            UiServices::ImageFileChoice { folder.file(c.name), c.filter });
        Control<QAction>(*Form1, "Mni_SaveImage")->trigger();
        EXPECT_EQ(services().imageSaveRequests, 1);
        EXPECT_EQ(services().messages, QStringList { Saved(folder.file(c.name)) });
        EXPECT_EQ(Head(folder, c.name).substr(0, std::strlen(c.head)), c.head);
        // The reader is told the format from the expected signature and not left to judge by the
        // name, which would mislead for "other.jpg" and say nothing for "bare".
        const QImage file(
            QFile::decodeName(QByteArray::fromStdString(folder.file(c.name).string())),
            c.head[0] == 'B'       ? "BMP"
                : c.head[0] == 'P' ? "PPM"
                                   : "PNG");
        EXPECT_TRUE(SameRaster(ToTColorRaster(file), clipboard,
            Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
    }
    // The names are the ones chosen: "bare" gained no extension and "other.jpg" kept its own. The
    // exact list also shows that no temporary file stayed beside the pictures.
    EXPECT_EQ(Listing(folder.path()),
        (std::vector<std::string> { "bare", "bitmap.bmp", "colorset.dat", "other.jpg", "pixmap.ppm",
            "plain.png", "upper.BMP" }));
}

// Save Image, Save at size at the picture's own size and the file a drag offers hold the bytes
// orvanta-render writes for the same picture, whatever the blend, the dithering, the depth the
// filter asks and the format. The window writes what orvanta-render would refuse as the format
// can hold it: 16 bits undithered, or 8 bits (dithered as chosen) in a bitmap.
TEST_F(ImageExportTest, EverySaveWritesTheBytesOrvantaRenderWrites)
{
    // Each row sets the window one way and states the style that the file must have. In
    // "dithered-16.png" the window dithers and the filter asks 16 bits, so the file has 16 bits
    // without dithering. In "oklab-16.bmp" the filter asks 16 bits too, but the file has 8 and
    // keeps the dithering.
    const struct
    {
        const char* name; // its extension names the format
        WindowState state;
        Blend blend;
        Dither dither;
        int filterDepth; // the 16-bit filter is a PNG one
        // Left as {} it is the designed style, and a row with two values leaves the dithering at
        // its default, none.
        RenderStyle written; // what orvanta-render is asked for
    } cases[] = {
        { "designed.png", { Vertical, "200", "100", "1.0", "0.00", false }, Blend::Srgb,
            Dither::None, 8, {} },
        { "radial.bmp", { Radial, "121", "67", "2.5", "-0.25", true }, Blend::Srgb, Dither::None, 8,
            {} },
        { "oklab-dithered.ppm", { SineXY, "90", "70", "1.5", "0.10", false }, Blend::Oklab,
            Dither::Ordered, 8, { Blend::Oklab, 8, Dither::Ordered } },
        { "linear-dithered.png", { DiagonalDownRight, "133", "41", "0.7", "0.33", true },
            Blend::Linear, Dither::Ordered, 8, { Blend::Linear, 8, Dither::Ordered } },
        { "oklch-16.png", { Horizontal, "64", "300", "3.0", "0.00", false }, Blend::Oklch,
            Dither::None, 16, { Blend::Oklch, 16 } },
        { "linear-16.ppm", { SineY, "77", "55", "1.0", "0.50", true }, Blend::Linear, Dither::None,
            16, { Blend::Linear, 16 } },
        { "dithered-16.png", { SineX, "50", "40", "1.0", "0.00", false }, Blend::Srgb,
            Dither::Ordered, 16, { Blend::Srgb, 16 } },
        { "oklab-16.bmp", { Radial, "45", "45", "1.0", "0.00", false }, Blend::Oklab,
            Dither::Ordered, 16, { Blend::Oklab, 8, Dither::Ordered } },
    };
    StartedProgram program(folder.path());
    Commit({ 0x0000FF, 0x4080FF, 0x123456, 0x80FF00FF });
    // The scratch folder itself is handed to the command line's render together with the same file
    // name, so the window's files get a folder of their own.
    std::filesystem::create_directory(folder.file("window"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before Apply, so that the render at its end draws with this style. The depth stays 8
        // here in every row, as 16 bits are asked for with each save and not in the window.
        Form1->Style = { c.blend, 8, c.dither };
        Apply(c.state);
        // Read from the control after Apply and not from the label texts, so the command line is
        // asked for the size that the window really shows.
        const int width = Control<ImageControl>(*Form1, "Img_ColorBar")->width();
        const int height = Control<ImageControl>(*Form1, "Img_ColorBar")->height();
        const std::string expected =
            RenderedByTheCommandLine(folder, width, height, c.name, c.written);
        // The result is used without a test for empty, so each name in the table must have an
        // extension that names a format.
        const Format format = *imagefile::FormatOfFileName(c.name);

        const std::filesystem::path saved = folder.file("window") / c.name;
        services().reset();
        // For "linear-16.ppm" the dialog answers with the PNG filter at 16 bits, yet a PPM is
        // expected: the extension overrules the filter's format while the filter's depth still
        // counts.
        services().imageSaveAnswers.push_back(UiServices::ImageFileChoice {
            saved, c.filterDepth == 16 ? Format::Png : format, c.filterDepth });
        Control<QAction>(*Form1, "Mni_SaveImage")->trigger();
        EXPECT_EQ(services().messages, QStringList { Saved(saved) });
        // Compared inside EXPECT_TRUE, so a mismatch prints the short label and not the bytes of
        // two whole image files.
        EXPECT_TRUE(ReadAll(saved) == expected) << "Save Image";

        const std::filesystem::path sized =
            folder.file("window") / ("sized-" + std::string(c.name));
        // Called directly with the format already decided, so no answer from the file dialog is
        // needed for this second way of saving.
        Form1->SaveAtSize(width, height, sized, format, c.filterDepth);
        EXPECT_TRUE(ReadAll(sized) == expected) << "Save at size";

        // The drag offers a PNG whatever the row's name is, so its bytes can be compared just in
        // the PNG rows that do not have 16 bits.
        if (format == Format::Png && c.written.depth == 8) {
            const std::unique_ptr<QMimeData> mime =
                Form1->ImageMimeData(*Control<ImageControl>(*Form1, "Img_ColorBar"));
            ASSERT_EQ(mime->urls().size(), 1);
            EXPECT_TRUE(ReadAll(QFile::encodeName(mime->urls().front().toLocalFile()).toStdString())
                == expected)
                << "the dragged file";
        }
    }
}

TEST_F(ImageExportTest, CancelledSaveChangesNothing)
{
    StartedProgram program(folder.path());
    const std::vector<TColor> before = Shown();
    // An empty answer stands for a dialog closed without a choice. The request count below shows
    // that the dialog was really asked and that the save did not end earlier for another reason.
    services().imageSaveAnswers.push_back(std::nullopt);
    Control<QAction>(*Form1, "Mni_SaveImage")->trigger();
    EXPECT_EQ(services().imageSaveRequests, 1);
    EXPECT_TRUE(services().messages.isEmpty());
    EXPECT_EQ(Listing(folder.path()), (std::vector<std::string> { "colorset.dat" }));
    EXPECT_TRUE(
        SameRaster(Shown(), before, Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
}

// The designed lines, then the system's reason in the program's language.
QString SaveFailure(const std::filesystem::path& path, int error)
{
    // The errno value supplies the last line, so each failing case states the exact system reason
    // it must end with.
    return QStringLiteral("<SaveImage>\nﾌｧｲﾙを開けません。\n -> ")
        + QString::fromStdString(path.string()) + u'\n' + SystemReasonText(error);
}

TEST_F(ImageExportTest, FailedSaveSaysWhyAndLeavesNothingBehind)
{
    StartedProgram program(folder.path());
    // A folder already has the name the picture is to get, which makes the save fail with EISDIR.
    std::filesystem::create_directory(folder.file("taken.png"));
    std::vector<std::pair<std::filesystem::path, int>> cases = {
        { folder.file("missing") / "x.png", ENOENT },
        { folder.file("taken.png"), EISDIR },
    };
    // Made even when no device can be created in it, so the folder listing expected below is the
    // same in both cases.
    std::filesystem::create_directory(folder.file("devices"));
    // MakeDevice may return nothing; the test then runs with the first two cases alone.
    if (const auto full = MakeDevice(folder.file("devices"), kFullDevice))
        cases.emplace_back(*full, ENOSPC); // a full disk
    const std::vector<TColor> before = Shown();
    for (const auto& [path, error] : cases) {
        SCOPED_TRACE(path);
        services().reset();
        services().imageSaveAnswers.push_back(UiServices::ImageFileChoice { path, Format::Png });
        Control<QAction>(*Form1, "Mni_SaveImage")->trigger();
        EXPECT_EQ(services().messages, QStringList { SaveFailure(path, error) });
        EXPECT_TRUE(services().errors.isEmpty());
        // The folder "missing" is not in the list, so the save did not create it to make the path
        // valid, and no half-written file is left either.
        EXPECT_EQ(Listing(folder.path()),
            (std::vector<std::string> { "colorset.dat", "devices", "taken.png" }));
        // The folder that stood in the way is still a folder, and nothing was put inside it.
        EXPECT_TRUE(std::filesystem::is_empty(folder.file("taken.png")));
        EXPECT_TRUE(
            SameRaster(Shown(), before, Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
    }
}

// A picture saved over a file keeps who may read that file (its ACL) and its attributes.
TEST_F(ImageExportTest, SavedOverAFileThePictureKeepsItsAclAndAttributes)
{
    StartedProgram program(folder.path());
    // ACLs and extended attributes depend on the file system below the scratch folder. Where it
    // lacks them the test is skipped and gives the reason.
    const auto unsupported = AttributesUnsupported(folder.path());
    if (unsupported)
        GTEST_SKIP() << *unsupported;
    const std::filesystem::path file = folder.file("shared.png");
    // The old content is no picture, so the comparison after the save can succeed only if the
    // content was really replaced.
    folder.write("shared.png", "old");
    // Others may read the file but user 65534 may not. If a save carried over just the ordinary
    // permission bits, that entry would be lost and this user could read the new picture.
    ASSERT_TRUE(SetAcl(file, "u::rw-,u:65534:---,g::r--,m::r--,o::r--"));
    ASSERT_TRUE(SetAttribute(file, "user.xdg.comment", "for the poster"));
    // Taken after both settings and before the save, so it holds what the finished file must still
    // have.
    const auto before = Attributes(file);
    services().imageSaveAnswers.push_back(UiServices::ImageFileChoice { file, Format::Png });
    Control<QAction>(*Form1, "Mni_SaveImage")->trigger();
    EXPECT_EQ(services().messages, QStringList { Saved(file) });
    EXPECT_TRUE(SameRaster(
        FileRaster(file), Shown(), Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
    EXPECT_EQ(Attributes(file), before);
}

// What only an ordinary user meets; the test command runs these as the user nobody under root.
using ImageExportAsUser = AsOrdinaryUser<ImageExportTest>;

// Root is not held back by a folder's permission bits, so under root this save would succeed and
// EACCES would not appear.
TEST_F(ImageExportAsUser, ASaveIntoAReadOnlyFolderSaysWhy)
{
    StartedProgram program(folder.path());
    std::filesystem::create_directory(folder.file("closed"));
    // Read and execute without write: the folder can be listed and entered, but no file can be
    // created in it.
    std::filesystem::permissions(folder.file("closed"),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::filesystem::path path = folder.file("closed") / "x.png";
    services().imageSaveAnswers.push_back(UiServices::ImageFileChoice { path, Format::Png });
    Control<QAction>(*Form1, "Mni_SaveImage")->trigger();
    EXPECT_EQ(services().messages, QStringList { SaveFailure(path, EACCES) });
    EXPECT_TRUE(std::filesystem::is_empty(folder.file("closed")));
    // Gives the write permission back, because a file left in the folder by a failed run could not
    // be deleted without it.
    std::filesystem::permissions(folder.file("closed"), std::filesystem::perms::owner_all);
}

// ---- The command ----

TEST_F(ImageExportTest, CommandItemPutsTheCommandOnTheClipboard)
{
    StartedProgram program(folder.path());
    Apply({ SineY, "640", "48", "12.5", "-0.43", true });
    // Plain colors are written as #RRGGBB, so 0x0000FF becomes #FF0000. A value with its top byte
    // set does not fit that form and is written as a signed 32-bit number: 0x80FF0000 is
    // 2164195328, and minus 4294967296 that gives -2130771968. The list is quoted in the command
    // because a shell would take a word starting with # as a comment.
    Commit({ 0x0000FF, 0x80FF0000, 0xFFFFFF });
    Control<QAction>(*Form1, "Mni_CopyCommand")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
        QStringLiteral("orvanta-render --width 640 --height 48 --direction SineY --cycle 12.5 "
                       "--offset -0.43 --reverse --colors '#FF0000,-2130771968,#FFFFFF' "
                       "-o gradation.png"));
    EXPECT_EQ(
        services().messages, QStringList { QStringLiteral("ｺﾏﾝﾄﾞをｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰしました。") });
}

// The copied command, pasted into a shell, makes the window's picture, in every mode.
TEST_F(ImageExportTest, CopiedCommandRunInAShellMakesThePicture)
{
    // The direction of 0 is a placeholder which the loop replaces, so each set runs with all eight
    // directions, 24 commands in total.
    const WindowState sets[] = {
        { 0, "200", "100", "1.0", "0.00", false },
        { 0, "37", "211", "0.3", "-0.49", true },
        { 0, "160", "90", "100.0", "0.33", false },
    };
    StartedProgram program(folder.path());
    Commit({ 0x0000FF, 0x4080FF, 0x00FFFF, 0x80FF0000, 0x563412 });
    // The folder with orvanta-render comes first, so that program is found ahead of another of the
    // same name. PATH must be set in the test's environment, since a null pointer cannot be
    // appended to a string.
    const std::string shellPath = std::string(ORVANTA_RENDER_DIR) + ":" + std::getenv("PATH");
    for (int direction = 0; direction < 8; ++direction) {
        // A copy, as the direction is written into it while the table stays constant.
        for (WindowState state : sets) {
            state.direction = direction;
            SCOPED_TRACE(testing::Message()
                << "direction " << direction << ", " << state.width << " x " << state.height
                << ", cycle " << state.cycle << ", offset " << state.offset);
            Apply(state);
            Control<QAction>(*Form1, "Mni_CopyCommand")->trigger();
            const std::string command = QGuiApplication::clipboard()->text().toStdString();
            // Removes the result of the round before; otherwise a command that wrote nothing could
            // pass with the old picture.
            std::filesystem::remove(folder.file("gradation.png"));
            // The command names its output without a folder, so the shell first changes to the
            // scratch folder. The && makes a failed cd count as a failure, and ShellWord keeps
            // paths with special characters in one piece.
            const std::string line = "cd " + ShellWord(folder.path().string())
                + " && PATH=" + ShellWord(shellPath) + " " + command;
            // Zero means that the shell ran and the command ended with status 0. The test stops
            // otherwise, as there may be no picture to read.
            ASSERT_EQ(std::system(line.c_str()), 0) << command;
            EXPECT_TRUE(SameRaster(FileRaster(folder.file("gradation.png")), Shown(),
                Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
        }
    }
}

// The image menu's blend and dithering: the picture shown (and so copied, dragged and saved) is
// the engine's styled raster, the copied command carries only the flags not at their defaults and
// makes the same picture, a 16-bit save holds the blend before its rounding, the picture's
// description names the choice, and the choice is there again at the next start.
TEST_F(ImageExportTest, BlendAndDitheringShapeThePictureTheCommandAndTheSave)
{
    const std::string shellPath = std::string(ORVANTA_RENDER_DIR) + ":" + std::getenv("PATH");
    // Follows from the values below: "0.10" is written as 0.1, 0xFF0000 as #0000FF and 0x00FFFF as
    // #FFFF00. Reverse, blend and dithering are at their defaults and add no flag.
    const std::string designedCommand =
        "orvanta-render --width 97 --height 31 --direction Horizontal --cycle 1.5 --offset 0.1 "
        "--colors '#0000FF,#FFFF00,#FFFFFF' -o gradation.png";
    {
        // This program ends with the block, before the second block starts another on the same
        // folder. What the second one finds must therefore have come from files.
        StartedProgram program(folder.path());
        Apply({ Horizontal, "97", "31", "1.5", "0.10", false });
        Commit({ 0xFF0000, 0x00FFFF, 0xFFFFFF });
        EXPECT_TRUE(Control<QAction>(*Form1, "Mni_BlendSrgb")->isChecked());
        EXPECT_FALSE(Control<QAction>(*Form1, "Mni_Dither")->isChecked());
        Control<QAction>(*Form1, "Mni_CopyCommand")->trigger();
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), designedCommand);
        // Kept from before the change, to be compared with the longer description afterwards.
        const QString designedDescription =
            Control<ImageControl>(*Form1, "Img_ColorBar")->accessibleDescription();

        Control<QAction>(*Form1, "Mni_BlendOklab")->trigger();
        Control<QAction>(*Form1, "Mni_Dither")->trigger();
        EXPECT_EQ(Form1->Style, (RenderStyle { Blend::Oklab, 8, Dither::Ordered }));
        std::vector<TColor> expected(97 * 31);
        const ColorSet& set = GradationSet->Committed;
        // Called with the window's own Style and the numbers behind the label texts, so the
        // picture shown is checked against the engine and not against another output of the
        // window.
        RenderStyledGradation(expected.data(), 97, 31, set.colors.data(), set.count, Horizontal,
            1.5f, false, 0.1f, Form1->Style);
        for (TColor& c : expected)
            c &= 0xFFFFFF;
        EXPECT_TRUE(SameRaster(Shown(), expected, 97));
        const QString description =
            Control<ImageControl>(*Form1, "Img_ColorBar")->accessibleDescription();
        // The description has to begin with the designed one, contain the blend's menu text and be
        // longer than the two together. The rest leaves room for the dithering, whose wording is
        // not compared.
        EXPECT_TRUE(description.startsWith(designedDescription)) << description.toStdString();
        EXPECT_TRUE(description.contains(Control<QAction>(*Form1, "Mni_BlendOklab")->text()))
            << description.toStdString();
        EXPECT_GT(description.size(),
            designedDescription.size() + Control<QAction>(*Form1, "Mni_BlendOklab")->text().size());

        Control<QAction>(*Form1, "Mni_CopyCommand")->trigger();
        const std::string command = QGuiApplication::clipboard()->text().toStdString();
        // Cuts off " -o gradation.png", which is 17 characters long, and adds it again behind the
        // new flags, since those are expected before the output name.
        EXPECT_EQ(command,
            designedCommand.substr(0, designedCommand.size() - 17)
                + " --blend oklab --dither ordered -o gradation.png");
        const std::string line = "cd " + ShellWord(folder.path().string())
            + " && PATH=" + ShellWord(shellPath) + " " + command;
        ASSERT_EQ(std::system(line.c_str()), 0) << command;
        EXPECT_TRUE(SameRaster(FileRaster(folder.file("gradation.png")), Shown(), 97));

        // 16 bits: the blend before its rounding, as orvanta-render writes it.
        const std::filesystem::path sixteenBit = folder.file("sixteenBit.png");
        services().messages.clear(); // Copy Command said that it copied
        services().imageSaveAnswers.push_back(
            UiServices::ImageFileChoice { sixteenBit, Format::Png, 16 });
        Control<QAction>(*Form1, "Mni_SaveImage")->trigger();
        EXPECT_EQ(services().messages.size(), 1);
        const QImage saved(QFile::decodeName(QByteArray::fromStdString(sixteenBit.string())));
        ASSERT_FALSE(saved.isNull());
        // Qt holds a 16-bit color picture with four channels of 16 bits, 64 bits a pixel. A file
        // saved with 8 bits would load with a smaller depth.
        EXPECT_EQ(saved.depth(), 64);
        // Three samples a pixel, red, green and blue, with no alpha among them.
        std::vector<std::uint16_t> samples(97 * 31 * 3);
        // Rows 0 to 31 cover the whole picture in one call. No dithering is passed, though the
        // window has it switched on, as a 16-bit save is written without it.
        RenderStyledRows16(samples.data(), 97, 31, 0, 31, set.colors.data(), set.count, Horizontal,
            1.5f, false, 0.1f, Blend::Oklab);
        // Collects the result of all 3007 pixels, so a wrong picture gives one failure and not
        // thousands.
        bool same = true;
        for (int y = 0; y < 31; ++y) {
            for (int x = 0; x < 97; ++x) {
                // pixelColor keeps the 16 bits of a channel; pixel() would reduce them to 8 and
                // hide the difference this check is about.
                const QRgba64 pixel = saved.pixelColor(x, y).rgba64();
                // Position of the pixel's red sample: x = 2 in row 1 gives (97 + 2) * 3 = 297,
                // with green at 298 and blue at 299.
                const std::size_t at = (static_cast<std::size_t>(y) * 97 + x) * 3;
                same = same && pixel.red() == samples[at] && pixel.green() == samples[at + 1]
                    && pixel.blue() == samples[at + 2];
            }
        }
        EXPECT_TRUE(same);
    }
    {
        // Remembered beside colorset.dat; the designed values start as designed.
        StartedProgram program(folder.path());
        EXPECT_EQ(Form1->Style, (RenderStyle { Blend::Oklab, 8, Dither::Ordered }));
        EXPECT_TRUE(Control<QAction>(*Form1, "Mni_BlendOklab")->isChecked());
        EXPECT_TRUE(Control<QAction>(*Form1, "Mni_Dither")->isChecked());
        // The first program had a width of 97 and the direction Horizontal. Both are back at their
        // designed values, so blend and dithering are remembered while these are not.
        EXPECT_EQ(Control<ValueLabel>(*Form1, "Lbl_Width")->text(), QStringLiteral("200"));
        EXPECT_EQ(Control<QComboBox>(*Form1, "Cmb_Direction")->currentIndex(), 0);
        // Back to the designed picture: the designed command again.
        Control<QAction>(*Form1, "Mni_BlendSrgb")->trigger();
        // The dithering item is a switch: it was found on, so triggering it once turns it off.
        Control<QAction>(*Form1, "Mni_Dither")->trigger();
        Apply({ Horizontal, "97", "31", "1.5", "0.10", false });
        Commit({ 0xFF0000, 0x00FFFF, 0xFFFFFF });
        Control<QAction>(*Form1, "Mni_CopyCommand")->trigger();
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), designedCommand);
        std::vector<TColor> designed(97 * 31);
        // The plain function knows neither blend nor dithering, so equality shows that the sRGB
        // blend without dithering is the designed picture itself.
        RenderGradation(designed.data(), 97, 31, GradationSet->Committed.colors.data(), 3,
            Horizontal, 1.5f, false, 0.1f);
        EXPECT_TRUE(SameRaster(Shown(), designed, 97));
    }
}

// ---- The drag ----

TEST_F(ImageExportTest, DragCarriesThePictureAndAPngFileThatGoesWithTheWindow)
{
    // Declared outside the block, so the path is still known after the program has ended.
    QString file;
    {
        // The file's folder is in the temporary folder, named for this program.
        ScratchFolder temporaries;
        // Set before the program starts, so that its temporary files go to this folder. Objects
        // are destroyed in reverse order, so the program ends first, while the folder and the
        // variable are still there for its cleanup.
        ScopedEnvironment tmpdir("TMPDIR", temporaries.path().string());
        StartedProgram program(folder.path());
        Apply({ Horizontal, "90", "30", "1.5", "0.10", false });
        const std::unique_ptr<QMimeData> mime =
            Form1->ImageMimeData(*Control<ImageControl>(*Form1, "Img_ColorBar"));
        ASSERT_TRUE(mime->hasImage());
        EXPECT_TRUE(SameRaster(ToTColorRaster(qvariant_cast<QImage>(mime->imageData())), Shown(),
            Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
        EXPECT_TRUE(mime->formats().contains(QStringLiteral("text/uri-list")));
        ASSERT_EQ(mime->urls().size(), 1);
        file = mime->urls().front().toLocalFile();
        EXPECT_TRUE(file.endsWith(QStringLiteral("/gradation.png")));
        const std::filesystem::path made = QFile::encodeName(file).toStdString();
        // The file lies one folder deeper than the temporary folder: <temporary
        // folder>/orvanta-drag-<tag>-.../gradation.png, hence two steps up.
        EXPECT_EQ(made.parent_path().parent_path(), temporaries.path());
        // Just the beginning is compared, because the part of the name after the tag is not fixed.
        EXPECT_TRUE(made.parent_path().filename().string().starts_with(
            "orvanta-drag-" + filereplace::OwnerTag() + "-"))
            << made;
        EXPECT_TRUE(SameRaster(FileRaster(QFile::encodeName(file).toStdString()), Shown(),
            Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
    }
    EXPECT_FALSE(QFile::exists(file));
}

// ---- The types offered: first one that every program reads ----

TEST_F(ImageExportTest, CopiesAndTheDragOfferAStandardTypeFirstAndQtsOwnTypeAfterTheImageTypes)
{
    StartedProgram program(folder.path());
    Apply({ Radial, "64", "40", "1.0", "0.00", false });
    QClipboard* clipboard = QGuiApplication::clipboard();
    const std::vector<TColor> picture = Shown();

    // PNG first, then only image types, each of them the picture; Qt's own type after them and
    // then `after`.
    const auto expectPicture = [&](const QMimeData& data, const QStringList& after) {
        // The order of this list is what the test is about, as it is the order in which the types
        // are offered.
        const QStringList types = data.formats();
        ASSERT_FALSE(types.isEmpty());
        EXPECT_EQ(types.front(), QStringLiteral("image/png"));
        const qsizetype qtType = types.indexOf(QStringLiteral("application/x-qt-image"));
        // indexOf gives -1 for a type that is absent and 0 for the first place, so this one check
        // rejects both. It also keeps the loop below from running over nothing.
        ASSERT_GE(qtType, 1);
        for (qsizetype i = 0; i < qtType; ++i)
            EXPECT_TRUE(types[i].startsWith(QStringLiteral("image/"))) << types[i].toStdString();
        // Compares all that follows Qt's own type, so an unexpected extra type there fails too.
        EXPECT_EQ(types.mid(qtType + 1), after);
        // These formats keep each pixel, so their decoded data must equal the picture exactly. A
        // lossy type among the others could not pass such a comparison and is not decoded.
        for (const char* lossless : { "image/png", "image/bmp", "image/ppm" }) {
            EXPECT_TRUE(types.contains(QString::fromLatin1(lossless))) << lossless;
            EXPECT_EQ(
                ToTColorRaster(QImage::fromData(data.data(QString::fromLatin1(lossless)))), picture)
                << lossless;
        }
    };
    {
        SCOPED_TRACE("copy");
        QTest::mouseClick(Control<QPushButton>(*Form1, "Btn_Copy"), Qt::LeftButton);
        expectPicture(*clipboard->mimeData(), {});
        EXPECT_EQ(ToTColorRaster(clipboard->image()), picture);
    }
    {
        SCOPED_TRACE("drag");
        // The object returned lives until the end of this statement, so the reference stays valid
        // during the whole call.
        expectPicture(*Form1->ImageMimeData(*Control<ImageControl>(*Form1, "Img_ColorBar")),
            { QStringLiteral("text/uri-list") });
    }
    Control<QAction>(*Form1, "Mni_CopyCommand")->trigger();
    // Fetched after the command was copied, since the clipboard's earlier data object belongs to
    // the content that has just been replaced.
    const QMimeData* command = clipboard->mimeData();
    EXPECT_EQ(command->formats(),
        (QStringList { QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain") }));
    EXPECT_TRUE(command->text().startsWith(QStringLiteral("orvanta-render ")));
    // The type that names its charset must carry the same text as UTF-8 bytes.
    EXPECT_EQ(command->data(QStringLiteral("text/plain;charset=utf-8")), command->text().toUtf8());
}

TEST_F(ImageExportTest, PlainClickOnTheImageDoesNothing)
{
    StartedProgram program(folder.path());
    const std::vector<TColor> before = Shown();
    // A single and a double click without movement, so neither may start a drag, open a window or
    // copy anything.
    QTest::mouseClick(
        Control<ImageControl>(*Form1, "Img_ColorBar"), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseDClick(
        Control<ImageControl>(*Form1, "Img_ColorBar"), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // An empty clipboard shows that no click copied the picture or the command; this test itself
    // puts nothing there.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
    EXPECT_TRUE(services().messages.isEmpty());
    EXPECT_TRUE(
        SameRaster(Shown(), before, Control<ImageControl>(*Form1, "Img_ColorBar")->width()));
}

} // namespace
} // namespace orvanta::test
