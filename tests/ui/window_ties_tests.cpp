// Which window each dialog belongs to, and where the dialogs stand, headless: the two
// dialogs are the main window's children yet centred on the screen, and every dialog opened has
// the window that opened it as its parent.
#include "tests/ui/support/ui_test_support.h"

#include "ui/controls.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QWindow>

#include <filesystem>
#include <functional>
#include <vector>

namespace orvanta::test {
namespace {

using WindowTiesTest = UiTest;

// Both dialogs go through the same steps: the handler is registered first and then the control is
// clicked, because the click does not return until the modal dialog has closed. What can be seen
// only while a dialog is open is therefore checked inside the handler.
TEST_F(WindowTiesTest, DialogsBelongToTheMainWindowAndStandCentredOnTheScreen)
{
    StartedProgram program(folder.path());
    // In a corner, so that a dialog placed over it would not be centred on the screen.
    Form1->move(0, 0);
    const QPoint centre = Form1->screen()->availableGeometry().center();
    ModalWatchdog watchdog;
    // The table copies the dialog pointers themselves, so it has to be built after the program has
    // started; before that GradationSet and Tenkey are null.
    const struct
    {
        const char* name;
        QDialog* dialog;
        std::function<void()> open;
    } cases[] = {
        { "color settings", GradationSet,
            [] {
                QTest::mouseClick(Control<QPushButton>(*Form1, "Btn_ColorSetting"), Qt::LeftButton);
            } },
        { "keypad", Tenkey,
            [] { QTest::mouseDClick(Control<ValueLabel>(*Form1, "Lbl_Width"), Qt::LeftButton); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Checked before opening, as the dialog belongs to the main window even while it is
        // hidden.
        EXPECT_EQ(c.dialog->parentWidget(), Form1);
        bool opened = false;
        WhenModal<QDialog>([&](QDialog* open) {
            opened = true;
            EXPECT_EQ(open, c.dialog);
            // parentWidget() is the tie between widgets, this one the tie between the platform's
            // windows. It needs the window handles, which a dialog gets at the latest when it is
            // shown.
            EXPECT_EQ(open->windowHandle()->transientParent(), Form1->windowHandle());
            // Within the 2-pixel frame the offscreen platform puts round a window.
            EXPECT_LE((open->geometry().center() - centre).manhattanLength(), 4);
            // Ends the modal loop, so that c.open() can return.
            open->reject();
        });
        c.open();
        // Without this a click that opened nothing would pass, since the checks in the handler
        // would simply not run.
        EXPECT_TRUE(opened);
    }
    EXPECT_FALSE(watchdog.fired());
}

// Qt's own title bar on Wayland compositors that draw none shows a maximise button on every
// window; pressing it asks the platform window for the maximised state, as here.
TEST_F(WindowTiesTest, NoWindowStaysMaximised)
{
    StartedProgram program(folder.path());
    ModalWatchdog watchdog;
    // Asks the QWindow and not the widget for the maximised state. The state may be taken back by
    // later events, so both checks poll; the widget keeps a window state of its own, which is why
    // it is checked beside the window's. At the end the size must be the one from before.
    const auto maximise = [](QWidget* window) {
        const QSize size = window->size();
        window->windowHandle()->setWindowStates(Qt::WindowMaximized);
        QTRY_VERIFY(!window->isMaximized());
        QTRY_VERIFY(!window->windowHandle()->windowStates().testFlag(Qt::WindowMaximized));
        EXPECT_EQ(window->size(), size);
    };
    {
        SCOPED_TRACE("main window");
        maximise(Form1);
    }
    const struct
    {
        const char* name;
        std::function<void()> open;
    } dialogs[] = {
        { "color settings",
            [] {
                QTest::mouseClick(Control<QPushButton>(*Form1, "Btn_ColorSetting"), Qt::LeftButton);
            } },
        { "keypad",
            [] { QTest::mouseDClick(Control<ValueLabel>(*Form1, "Lbl_Width"), Qt::LeftButton); } },
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        bool opened = false;
        WhenModal<QDialog>([&](QDialog* open) {
            opened = true;
            // Runs in the handler because the dialog must be shown to have a window handle and to
            // receive the state change.
            maximise(open);
            open->reject();
        });
        d.open();
        EXPECT_TRUE(opened);
    }
    EXPECT_FALSE(watchdog.fired());
}

TEST_F(WindowTiesTest, EveryDialogHasTheWindowThatOpenedItAsParent)
{
    ModalWatchdog watchdog;
    // Each case starts the program afresh, does what opens dialogs and names the window they must
    // belong to.
    const struct
    {
        const char* name;
        std::function<void()> arrange; // before the start
        std::function<void()> act;
        // A function and not a pointer: the forms are created anew for each case, so the address
        // is known only after the start.
        std::function<QWidget*()> opener;
    } cases[] = {
        { "messages of a damaged colorset.dat, read for the main window's first show",
            [&] { folder.write("colorset.dat", "ColorCount: 5\r\n"); }, [] {},
            [] { return Form1; } },
        { "the copy message", [] {},
            [] { QTest::mouseClick(Control<QPushButton>(*Form1, "Btn_Copy"), Qt::LeftButton); },
            [] { return Form1; } },
        { "the picture's save dialog", [] {},
            [] { Control<QAction>(*Form1, "Mni_SaveImage")->trigger(); }, [] { return Form1; } },
        { "the general error display over the main window", [] {},
            [] {
                // With a text that is no number in the label, the click on the check box ends in
                // the error display.
                Control<ValueLabel>(*Form1, "Lbl_Cycle")->setText(QStringLiteral("x"));
                QTest::mouseClick(Control<QCheckBox>(*Form1, "Chk_Reverse"), Qt::LeftButton);
            },
            [] { return Form1; } },
        { "the color settings dialog's picker, file dialogs and save message", [] {},
            [&] {
                WhenModal<TGradationSet>([&](TGradationSet* dialog) {
                    const QModelIndex cell =
                        Control<ColorGrid>(*dialog, "Stg_ColorSet")->model()->index(0, 1);
                    // visualRect() is in viewport coordinates, and an item view takes its mouse
                    // events on the viewport, so the clicks go there and not to the grid.
                    const QPoint at =
                        Control<ColorGrid>(*dialog, "Stg_ColorSet")->visualRect(cell).center();
                    QWidget* viewport = Control<ColorGrid>(*dialog, "Stg_ColorSet")->viewport();
                    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
                    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
                    // Queued before the click on Btn_Save, so that the save dialog has a file name
                    // to give back.
                    services().saveAnswers = { folder.file("saved.dat") };
                    QTest::mouseClick(Control<QPushButton>(*dialog, "Btn_Save"), Qt::LeftButton);
                    QTest::mouseClick(Control<QPushButton>(*dialog, "Btn_Load"), Qt::LeftButton);
                    dialog->reject();
                });
                QTest::mouseClick(Control<QPushButton>(*Form1, "Btn_ColorSetting"), Qt::LeftButton);
            },
            [] { return GradationSet; } },
        { "the keypad's refusal and the general error display over the keypad", [] {},
            [] {
                WhenModal<TTenkey>([](TTenkey* pad) {
                    QTest::keyClick(pad, Qt::Key_Period);
                    QTest::keyClick(pad, Qt::Key_Return);
                    QTest::keyClick(pad, Qt::Key_Minus);
                    QTest::keyClick(pad, Qt::Key_Return);
                    pad->reject();
                });
                QTest::mouseDClick(Control<ValueLabel>(*Form1, "Lbl_Width"), Qt::LeftButton);
            },
            [] { return Tenkey; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters. The reset drops what the case before recorded, the removal takes away
        // the colorset.dat it left, and only then may arrange() write a damaged one, which the
        // start reads.
        services().reset();
        std::filesystem::remove(folder.file("colorset.dat"));
        c.arrange();
        StartedProgram program(folder.path());
        c.act();
        // Two empty lists would compare equal below, so a case that opened nothing has to fail
        // here.
        ASSERT_FALSE(services().parents.empty());
        // The expected list repeats the opener once for each recorded parent: with three dialogs
        // recorded, all three must name the same window.
        EXPECT_EQ(
            services().parents, std::vector<const QWidget*>(services().parents.size(), c.opener()));
    }
    EXPECT_FALSE(watchdog.fired());
}

} // namespace
} // namespace orvanta::test
