/*
 * Answers the program's dialogs from queues that a test fills and records each request, so the
 * windows run without a person. One FakeUiServices object is shared by the application, the forms
 * and the tests, and UiTest::SetUp resets it before a test. The other helpers find controls by
 * name, start the program, close modal widgets left open, and produce the rasters and files that
 * results are compared with. Shown and RenderedByTheCommandLine work through Form1, so a
 * StartedProgram has to be alive when they are called.
 */
#include "tests/ui/support/ui_test_support.h"

#include "command/render_command.h"
#include "ui/color_dialog.h"
#include "ui/controls.h"
#include "ui/language.h"

#include <QClipboard>
#include <QDialog>
#include <QLocale>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace orvanta::test {

namespace {

// Looks at the direct children before going deeper, so a near match wins over one nested below a
// sibling. A dialog can itself be matched by name, but its contents are not searched. Returns null
// when nothing fits.
QObject* FindIn(const QObject& parent, const QString& name, const QMetaObject& type)
{
    for (QObject* child : parent.children())
        if (child->objectName() == name && child->metaObject()->inherits(&type))
            return child;
    for (QObject* child : parent.children())
        if (qobject_cast<QDialog*>(child) == nullptr)
            if (QObject* found = FindIn(*child, name, type))
                return found;
    return nullptr;
}

} // namespace

QObject* FindControl(const QObject& form, const char* name, const QMetaObject& type)
{
    if (QObject* found = FindIn(form, QString::fromUtf8(name), type))
        return found;
    const std::string what = "no " + std::string(type.className()) + " named \"" + name + "\" in "
        + form.objectName().toStdString();
    // Recorded before the throw, so the test stays failed even if something on the way catches the
    // exception.
    ADD_FAILURE() << what;
    std::fprintf(stderr, "%s\n", what.c_str()); // seen even when the run stops here
    throw std::logic_error(what);
}

namespace {

// Each answer is used once. An empty entry scripts a cancel in the middle of a run: { nullopt,
// path } cancels the first dialog and answers the second.
template<class T>
std::optional<T> NextAnswer(std::deque<std::optional<T>>& script)
{
    if (script.empty())
        return std::nullopt;
    std::optional<T> answer = script.front();
    script.pop_front();
    return answer;
}

} // namespace

void FakeUiServices::showMessage(QWidget* parent, const QString& text)
{
    parents.push_back(parent);
    messages.append(text);
    if (onMessage)
        onMessage(text);
}

void FakeUiServices::showError(QWidget* parent, const QString& text)
{
    parents.push_back(parent);
    errors.append(text);
    if (onError)
        onError(text);
}

std::optional<TColor> FakeUiServices::pickColor(QWidget* parent, TColor initial)
{
    parents.push_back(parent);
    colorRequests.push_back(initial);
    return NextAnswer(colorAnswers);
}

std::optional<std::filesystem::path> FakeUiServices::openColorFile(QWidget* parent)
{
    parents.push_back(parent);
    ++openRequests;
    // Runs before the answer is taken, so the callback can still queue the answer for this very
    // dialog.
    if (onFileDialog)
        onFileDialog();
    return NextAnswer(openAnswers);
}

std::optional<std::filesystem::path> FakeUiServices::saveColorFile(QWidget* parent)
{
    parents.push_back(parent);
    ++saveRequests;
    if (onFileDialog)
        onFileDialog();
    return NextAnswer(saveAnswers);
}

namespace {

// Refers to its record by index because a later push_back may move the vector's elements. The
// progress list must not be cleared while a dialog is alive, since at() would then throw, even in
// the destructor.
class FakeProgressDialog final : public UiServices::ProgressDialog
{
public:
    FakeProgressDialog(FakeUiServices& services, std::size_t index)
        : services_(services)
        , index_(index)
    { }
    ~FakeProgressDialog() override { services_.progress.at(index_).open = false; }
    void setDone(int done, const QString& text) override
    {
        auto& record = services_.progress.at(index_);
        record.done.push_back(done);
        record.texts.append(text);
    }
    bool cancelled() override
    {
        const int after = services_.cancelProgressAfter;
        // With 1, the answer is false until the first setDone and true from then on; with 0 it is
        // true at once.
        return after >= 0 && services_.progress.at(index_).done.size() >= std::size_t(after);
    }

private:
    FakeUiServices& services_;
    std::size_t index_;
};

} // namespace

std::unique_ptr<UiServices::ProgressDialog> FakeUiServices::showProgress(
    QWidget* parent, const QString& text, int total)
{
    parents.push_back(parent);
    progress.push_back({ text, total, {}, {}, true });
    return std::make_unique<FakeProgressDialog>(*this, progress.size() - 1);
}

std::optional<UiServices::ImageFileChoice> FakeUiServices::saveImageFile(QWidget* parent)
{
    parents.push_back(parent);
    ++imageSaveRequests;
    return NextAnswer(imageSaveAnswers);
}

FakeUiServices& services()
{
    // Created on first use and kept at one address; reset() assigns into it, so references held by
    // the application and forms stay valid.
    static FakeUiServices fake;
    return fake;
}

// before_ stays empty only for a variable that was unset, so one set to an empty text is restored
// as empty, not removed. The name is kept as a pointer and must outlive the object.
ScopedEnvironment::ScopedEnvironment(const char* name, const std::optional<std::string>& value)
    : name_(name)
{
    if (qEnvironmentVariableIsSet(name))
        before_ = qgetenv(name);
    if (value)
        qputenv(name, QByteArray::fromStdString(*value));
    else
        qunsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (before_)
        qputenv(name_, *before_);
    else
        qunsetenv(name_);
}

StartedProgram::StartedProgram(const std::filesystem::path& programFolder)
    : forms(services(), programFolder)
{
    Form1->show();
    // ADD_FAILURE is used because the fatal ASSERT macros can't return from a constructor.
    if (!QTest::qWaitForWindowExposed(Form1))
        ADD_FAILURE() << "the main window was not exposed";
}

ModalWatchdog::ModalWatchdog(int ms)
{
    // The interval counts from construction, not from the opening of a dialog: with 3000, one
    // opened after 2900 ms is closed 100 ms later. The timer repeats, so nested modals are closed
    // one per tick.
    timer_.setInterval(ms);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            fired_ = true;
            modal->close();
        }
    });
    timer_.start();
}

std::vector<TColor> EngineRaster(const ColorSet& set, int width, int height,
    GradationDirection direction, float cycle, bool reverse, float offset)
{
    // Widening before the multiplication keeps large sizes out of int overflow: 65536 x 32768 is
    // already one more than an int holds.
    std::vector<TColor> raster(static_cast<std::size_t>(width) * height);
    RenderGradation(raster.data(), width, height, set.colors.data(), set.count, direction, cycle,
        reverse, offset);
    return raster;
}

std::vector<TColor> Shown()
{
    return ToTColorRaster(Control<ImageControl>(*Form1, "Img_ColorBar")->picture());
}

bool RunsInJapanese()
{
    return ChosenLanguage(QLocale::system().uiLanguages()) == QStringLiteral("ja");
}

ColorSet CreationCommittedSet()
{
    ColorSet working {}, committed {};
    CreateColorSets(working, committed);
    return committed;
}

void UiTest::SetUp()
{
    // A fixture that overrides SetUp has to call this one, or scripts, callbacks and records of
    // the previous test carry over.
    services().reset();
    QGuiApplication::clipboard()->clear();
}

std::string RenderedByTheCommandLine(const ScratchFolder& folder, int width, int height,
    const std::string& name, const RenderStyle& style)
{
    Form1->ReadParams();
    // A copy, so the size set here does not reach the window's own parameters.
    GradationParams params = Form1->Params;
    params.width = width;
    params.height = height;
    std::string command = RenderCommandLine(
        params, GradationSet->Committed.colors.data(), GradationSet->Committed.count, style);
    // Swaps the last "gradation.png", 13 characters, for the wanted name; replace() throws if the
    // command holds none.
    command.replace(command.rfind("gradation.png"), 13, ShellWord(name));
    // The cd makes the relative name land in the scratch folder, and ORVANTA_RENDER_DIR comes
    // first in PATH so that its program is the one found.
    const std::string line = "cd " + ShellWord(folder.path().string()) + " && PATH="
        + ShellWord(std::string(ORVANTA_RENDER_DIR) + ":" + std::getenv("PATH")) + " " + command;
    EXPECT_EQ(std::system(line.c_str()), 0) << command;
    return folder.read(name);
}

} // namespace orvanta::test
