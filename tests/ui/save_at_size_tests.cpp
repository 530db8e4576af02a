// "Save at size…": the picture at a size asked for on the keypad, written by the band writer on a
// worker thread under a progress dialog: the same file orvanta-render writes, and nothing left
// behind by a save that is cancelled or fails.
#include "tests/ui/support/ui_test_support.h"

#include "command/render_command.h"
#include "ui/controls.h"
#include "ui/main_window.h"

#include "ui/keypad_dialog.h"
#include <QComboBox>

#include <QAction>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace orvanta::test {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

std::vector<std::string> Listing(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SaveAtSizeTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        program.emplace(folder.path());
        fs::create_directory(folder.file("out"));
    }
    void TearDown() override { program.reset(); }

    std::optional<StartedProgram> program;
};

TEST_F(SaveAtSizeTest, TheFileIsTheOneOrvantaRenderWrites)
{
    const struct
    {
        int direction, width, height;
        imagefile::ImageFormat format;
        const char* name;
        RenderStyle style {};
    } cases[] = {
        { 4, 1, 1, imagefile::ImageFormat::Png, "one.png" },
        { 0, 3000, 700, imagefile::ImageFormat::Png, "vertical.png" },
        { 7, 517, 2049, imagefile::ImageFormat::Png, "sine.png" },
        { 2, 640, 480, imagefile::ImageFormat::Bmp, "diagonal.bmp" },
        { 1, 333, 999, imagefile::ImageFormat::Ppm, "horizontal.ppm" },
        // The picture's blend and dithering, and the 16-bit filter, shape the saved file too.
        { 4, 301, 203, imagefile::ImageFormat::Png, "oklab-dithered.png",
            { Blend::Oklab, 8, Dither::Ordered } },
        { 0, 64, 1024, imagefile::ImageFormat::Png, "linear-16.png", { Blend::Linear, 16 } },
        { 6, 200, 90, imagefile::ImageFormat::Ppm, "oklch-16.ppm", { Blend::Oklch, 16 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Control<QComboBox>(*Form1, "Cmb_Direction")->setCurrentIndex(c.direction);
        Form1->Style = { c.style.blend, 8, c.style.dither };
        services().progress.clear();
        services().messages.clear();
        const fs::path saved = folder.file("out") / c.name;
        Form1->SaveAtSize(c.width, c.height, saved, c.format, c.style.depth);
        EXPECT_EQ(services().messages,
            QStringList { QStringLiteral("ｸﾞﾗﾃﾞｰｼｮﾝ画像をﾌｧｲﾙに保存しました。\n -> ")
                + QString::fromStdString(saved.string()) });
        EXPECT_TRUE(
            Bytes(saved) == RenderedByTheCommandLine(folder, c.width, c.height, c.name, c.style));
        ASSERT_EQ(services().progress.size(), 1u);
        const auto& progress = services().progress.front();
        EXPECT_FALSE(progress.open);
        EXPECT_EQ(progress.total, c.height);
        ASSERT_FALSE(progress.done.empty());
        EXPECT_EQ(progress.done.back(), c.height);
        EXPECT_TRUE(std::is_sorted(progress.done.begin(), progress.done.end()));
        EXPECT_EQ(progress.texts.back(),
            QStringLiteral("画像を保存しています: %1 / %1 行").arg(c.height));
    }
    // The window's own picture is untouched.
    EXPECT_EQ(Control<ImageControl>(*Form1, "Img_ColorBar")->width(), 200);
}

TEST_F(SaveAtSizeTest, ACancelledOrFailedSaveLeavesNothingAndSaysSo)
{
    // Cancelled at the first look at the progress: a picture large enough to be under way then.
    const fs::path target = folder.file("out") / "big.png";
    services().cancelProgressAfter = 1;
    Form1->SaveAtSize(16384, 16384, target, imagefile::ImageFormat::Png);
    EXPECT_EQ(services().messages,
        QStringList { QStringLiteral("<SaveImage>\n画像の保存を中止しました。\n -> ")
            + QString::fromStdString(target.string()) });
    EXPECT_EQ(Listing(folder.file("out")), std::vector<std::string> {});
    ASSERT_EQ(services().progress.size(), 1u);
    EXPECT_LT(services().progress.front().done.back(), 16384);

    // An existing file stays as it was after a cancelled save.
    {
        std::ofstream(folder.file("out") / "kept.png") << "old";
    }
    services().messages.clear();
    Form1->SaveAtSize(16384, 16384, folder.file("out") / "kept.png", imagefile::ImageFormat::Png);
    EXPECT_EQ(Bytes(folder.file("out") / "kept.png"), "old");
    EXPECT_EQ(Listing(folder.file("out")), std::vector<std::string> { "kept.png" });
    services().cancelProgressAfter = -1;

    // A folder that does not exist: the message with the system's reason, no progress.
    services().messages.clear();
    services().progress.clear();
    const fs::path missing = folder.file("missing") / "a.png";
    Form1->SaveAtSize(10, 10, missing, imagefile::ImageFormat::Png);
    ASSERT_EQ(services().messages.size(), 1);
    EXPECT_TRUE(services().messages.front().startsWith(
        QStringLiteral("<SaveImage>\nﾌｧｲﾙを開けません。\n -> ")
        + QString::fromStdString(missing.string())))
        << services().messages.front().toStdString();
    EXPECT_TRUE(services().progress.empty());
    EXPECT_FALSE(fs::exists(folder.file("missing")));
}

// From the menu: the width and the height on the keypad, then the save dialog.
TEST_F(SaveAtSizeTest, TheMenuAsksTheSizeOnTheKeypadThenTheFile)
{
    const fs::path saved = folder.file("out") / "menu.png";
    services().imageSaveAnswers = { UiServices::ImageFileChoice {
        saved, imagefile::ImageFormat::Png } };
    std::vector<std::string> asked;
    // Each keypad types its keys and Enter, and has the next one answered.
    std::function<void(std::vector<const char*>)> type = [&](std::vector<const char*> keys) {
        WhenModal<TTenkey>([&, keys](TTenkey* pad) {
            asked.push_back(pad->ValueText());
            for (const char* k = keys.front(); *k; ++k)
                QTest::keyClick(pad, static_cast<Qt::Key>(Qt::Key_0 + (*k - '0')));
            QTest::keyClick(pad, Qt::Key_Return);
            if (keys.size() > 1)
                type({ keys.begin() + 1, keys.end() });
        });
    };
    type({ "321", "45" });
    ModalWatchdog watchdog(10000);
    Control<QAction>(*Form1, "Mni_SaveAtSize")->trigger();
    EXPECT_FALSE(watchdog.fired());
    EXPECT_EQ(asked, (std::vector<std::string> { "200", "100" }));
    EXPECT_EQ(services().imageSaveRequests, 1);
    EXPECT_TRUE(Bytes(saved) == RenderedByTheCommandLine(folder, 321, 45, "menu-cli.png"));

    // Esc on the keypad ends it without a save.
    services().messages.clear();
    WhenModal<TTenkey>([&](TTenkey* pad) { QTest::keyClick(pad, Qt::Key_Escape); });
    Control<QAction>(*Form1, "Mni_SaveAtSize")->trigger();
    EXPECT_EQ(services().imageSaveRequests, 1);
}

} // namespace
} // namespace orvanta::test
