// Support for the window tests: one runner main() with the program's application object, the
// scripted modal dialogs, a scratch folder for the program's folder, the started program and the
// rasters to compare pictures with.
//
// Every window test executable links orvanta_ui_test_support (which brings main()) and derives
// its fixtures from UiTest:
//
//   class MyTest : public orvanta::test::UiTest {};
//   TEST_F(MyTest, Something) {
//       StartedProgram program(folder.path());          // Form1, GradationSet, Tenkey; shown
//       services().colorAnswers.push_back(0x00FF00);    // script the picker's next answer
//       ...
//       EXPECT_EQ(services().messages, (QStringList{"..."}));
//   }
//
// The runner sets QT_QPA_PLATFORM=offscreen when the variable is unset (test discovery runs the
// executable without the tests' environment).
#pragma once

#include "engine/blend.h"
#include "engine/engine.h"
#include "tests/support/raster_match.h"
#include "tests/support/scratch_folder.h"
#include "tests/ui/support/control.h"
#include "ui/color_conversion.h"
#include "ui/orvanta_application.h"
#include "ui/run_orvanta.h"
#include "ui/ui_services.h"

#include <QImage>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvanta::test {

// The scripted modal dialogs. Records what the program showed and answers from scripts; a dialog
// whose script is empty answers as if the user cancelled.
class FakeUiServices final : public UiServices
{
public:
    QStringList messages; // plain message boxes, in order
    QStringList errors; // error boxes of the general error display, in order ("." included)
    // Run when a box is shown, after it was recorded: the program's state while the box is up.
    std::function<void(const QString&)> onMessage;
    std::function<void(const QString&)> onError;

    std::deque<std::optional<TColor>> colorAnswers;
    std::vector<TColor> colorRequests; // the picker's initial colors, in order
    std::deque<std::optional<std::filesystem::path>> openAnswers;
    std::deque<std::optional<std::filesystem::path>> saveAnswers;
    int openRequests = 0;
    int saveRequests = 0;
    // Run while the color file dialogs are up, before they answer.
    std::function<void()> onFileDialog;
    std::deque<std::optional<ImageFileChoice>> imageSaveAnswers;
    int imageSaveRequests = 0;
    // Progress dialogs, in order: the text each opened with, its total and the work done it was
    // shown, with the text shown beside it; each answers "cancelled" from its
    // cancelProgressAfter'th setDone on (never when negative).
    struct ProgressRecord
    {
        QString text;
        int total = 0;
        std::vector<int> done;
        QStringList texts;
        bool open = true;
    };
    std::vector<ProgressRecord> progress;
    int cancelProgressAfter = -1;
    // The parent of every dialog opened, in order (whatever its kind).
    std::vector<const QWidget*> parents;

    void reset() { *this = FakeUiServices(); }

    void showMessage(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& text) override;
    std::optional<TColor> pickColor(QWidget* parent, TColor initial) override;
    std::optional<std::filesystem::path> openColorFile(QWidget* parent) override;
    std::optional<std::filesystem::path> saveColorFile(QWidget* parent) override;
    std::optional<ImageFileChoice> saveImageFile(QWidget* parent) override;
    std::unique_ptr<ProgressDialog> showProgress(
        QWidget* parent, const QString& text, int total) override;
};

// The dialogs the runner's application object was created with: the error display reports here,
// and the windows of a test receive them too.
FakeUiServices& services();

// An environment variable set to `value` (unset for nothing) for the life of the object, and
// then as it was.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const std::optional<std::string>& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> before_;
};

// The program after start-up: the three forms created in their order over services() and
// `programFolder`, and the main window shown and exposed (FormShow has run).
class StartedProgram
{
public:
    explicit StartedProgram(const std::filesystem::path& programFolder);
    ProgramForms forms;
};

// Every `ms` milliseconds until destroyed, closes whatever modal widget is open, so a failing
// test that leaves a modal loop running fails instead of hanging.
class ModalWatchdog
{
public:
    explicit ModalWatchdog(int ms = 3000);
    bool fired() const { return fired_; }

private:
    QTimer timer_;
    bool fired_ = false;
};

// Runs `action` once the next modal widget (a dialog's exec()) has opened; pass the widget type
// to get it, e.g. WhenModal<QMessageBox>([](QMessageBox* box) { ... box->accept(); }).
template<class W>
void WhenModal(std::function<void(W*)> action)
{
    QTimer::singleShot(0, [action = std::move(action)] {
        auto* widget = dynamic_cast<W*>(QApplication::activeModalWidget());
        EXPECT_NE(widget, nullptr) << "no modal widget of the expected type";
        if (widget)
            action(widget);
    });
}

// What the engine renders for `set` at width x height.
std::vector<TColor> EngineRaster(const ColorSet& set, int width, int height,
    GradationDirection direction = Vertical, float cycle = 1.0f, bool reverse = false,
    float offset = 0.0f);
// The two color sets as the dialog object creates them (the rainbow preset).
ColorSet CreationCommittedSet();
// The picture the main window shows now.
std::vector<TColor> Shown();
// Whether the run speaks Japanese (the language chosen from LANGUAGE or the locale).
bool RunsInJapanese();
// The bytes orvanta-render writes as `name` in `folder` for the main window's parameters and
// committed colors at width x height in `style`, run as the copied command line.
std::string RenderedByTheCommandLine(const ScratchFolder& folder, int width, int height,
    const std::string& name, const RenderStyle& style = {});

// Fixture base: fresh dialogs and a fresh folder per test that stands for the program's folder
// (where colorset.dat lives), an empty clipboard.
class UiTest : public ::testing::Test
{
protected:
    void SetUp() override;
    ScratchFolder folder { "orvanta-window-test" };
};

} // namespace orvanta::test
