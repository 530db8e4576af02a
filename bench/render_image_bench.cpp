// The main window's RenderImage on the largest image it allows (1000 x 1000): reading the
// parameters, the engine's render and the hand-over into the image control's picture, without a
// screen, against the engine's render of the same raster into a plain buffer. After the runs it
// prints one line per direction with the ratio RenderImage / engine alone (aim: at most 1.5).
#include "ui/controls.h"
#include "ui/orvanta_application.h"
#include "ui/run_orvanta.h"

#include <QComboBox>
#include <QLabel>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace orvanta;

constexpr int kSize = 1000;

// No modal dialog opens while rendering.
class NoDialogs final : public UiServices
{
public:
    void showMessage(QWidget*, const QString&) override { }
    void showError(QWidget*, const QString&) override { }
    std::optional<TColor> pickColor(QWidget*, TColor) override { return std::nullopt; }
    std::optional<std::filesystem::path> openColorFile(QWidget*) override { return std::nullopt; }
    std::optional<std::filesystem::path> saveColorFile(QWidget*) override { return std::nullopt; }
    std::optional<ImageFileChoice> saveImageFile(QWidget*) override { return std::nullopt; }
};

struct Mode
{
    GradationDirection direction;
    const char* name;
};

constexpr Mode kModes[] = {
    { Vertical, "Vertical" },
    { Horizontal, "Horizontal" },
    { DiagonalDownRight, "DiagonalDownRight" },
    { DiagonalDownLeft, "DiagonalDownLeft" },
    { Radial, "Radial" },
    { SineX, "SineX" },
    { SineY, "SineY" },
    { SineXY, "SineXY" },
};

// The main window's control by its object name; the run stops when the window has none.
template<class T>
T* Named(const char* name)
{
    T* control = Form1->findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr) {
        std::fprintf(stderr, "no control %s in the main window\n", name);
        std::abort();
    }
    return control;
}

void SelectDirection(GradationDirection direction)
{
    Named<QComboBox>("Cmb_Direction")->setCurrentIndex(direction);
}

void RenderImage(benchmark::State& state, GradationDirection direction)
{
    SelectDirection(direction);
    ImageControl& image = *Named<ImageControl>("Img_ColorBar");
    for (auto _ : state) {
        Form1->RenderImage(image);
        benchmark::DoNotOptimize(image.picture().constBits());
    }
}

void EngineOnly(benchmark::State& state, GradationDirection direction)
{
    const ColorSet& set = GradationSet->Committed;
    std::vector<TColor> raster(static_cast<std::size_t>(kSize) * kSize);
    for (auto _ : state) {
        RenderGradation(raster.data(), kSize, kSize, set.colors.data(), set.count, direction, 1.0f,
            false, 0.0f);
        benchmark::DoNotOptimize(raster.data());
    }
}

class Collector : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                ms[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ms;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    NoDialogs dialogs;
    OrvantaApplication app(argc, argv, dialogs);
    benchmark::Initialize(&argc, argv);

    // The forms as at start-up, the window never shown: the image control at 1000 x 1000 and
    // the labels saying so; the committed set is the rainbow preset.
    ProgramForms forms(dialogs, std::filesystem::temp_directory_path());
    Named<ValueLabel>("Lbl_Width")->setText(QStringLiteral("1000"));
    Named<ValueLabel>("Lbl_Height")->setText(QStringLiteral("1000"));
    Named<ImageControl>("Img_ColorBar")->resize(kSize, kSize);

    for (const Mode& mode : kModes) {
        const GradationDirection d = mode.direction;
        benchmark::RegisterBenchmark((std::string("RenderImage/") + mode.name).c_str(),
            [d](benchmark::State& s) { RenderImage(s, d); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("EngineOnly/") + mode.name).c_str(),
            [d](benchmark::State& s) { EngineOnly(s, d); })
            ->Unit(benchmark::kMillisecond);
    }
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    std::printf("\nRenderImage / engine alone at %d x %d (aim: at most 1.5)\n", kSize, kSize);
    for (const Mode& mode : kModes) {
        const double full = collector.ms[std::string("RenderImage/") + mode.name];
        const double engine = collector.ms[std::string("EngineOnly/") + mode.name];
        if (full > 0 && engine > 0)
            std::printf(
                "  %-17s %8.2f ms / %8.2f ms = %.3f\n", mode.name, full, engine, full / engine);
    }
    return 0;
}
