// Render speed of the gradation engine on the largest raster the main window allows, against
// the floor (filling the same buffer with one value), the straightforward per-pixel renderer and
// Qt's own gradient fills. Single-threaded. After the runs it prints one line per mode: time and
// ratios to the floor, to the straightforward renderer and to the nearest Qt fill.
#include "engine/engine.h"
#include "reference_render.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace orvanta;

const std::vector<TColor> kRainbow7 = { 0x0000FF, 0x4080FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000,
    0xFF0080 };

std::vector<TColor> TwentyColors()
{
    std::vector<TColor> colors;
    for (int i = 0; i < 20; ++i)
        colors.push_back(static_cast<TColor>((i * 0x9E3779B9u) & 0xFFFFFF));
    return colors;
}

struct Mode
{
    GradationDirection direction;
    const char* name;
    const char* peer; // the Qt fill of the nearest kind
};

constexpr Mode kModes[] = {
    { Vertical, "Vertical", "QtLinearVertical" },
    { Horizontal, "Horizontal", "QtLinearVertical" },
    { DiagonalDownRight, "DiagonalDownRight", "QtLinearDiagonal" },
    { DiagonalDownLeft, "DiagonalDownLeft", "QtLinearDiagonal" },
    { Radial, "Radial", "QtRadial" },
    { SineX, "SineX", "QtLinearVertical" },
    { SineY, "SineY", "QtLinearVertical" },
    { SineXY, "SineXY", "QtLinearDiagonal" },
};

// Joins name parts (appending avoids g++ 12's false -Wrestrict on string concatenation).
std::string Join(std::initializer_list<std::string_view> parts)
{
    std::string name;
    for (std::string_view part : parts)
        name.append(part);
    return name;
}

struct Size
{
    int w, h;
    std::string Name() const { return Join({ std::to_string(w), "x", std::to_string(h) }); }
};

constexpr Size kSizes[] = { { 1000, 1000 }, { 1000, 999 } };

void Render(benchmark::State& state, Size size, const std::vector<TColor>& colors,
    GradationDirection d, float cycle, bool reverse, float offset)
{
    std::vector<TColor> pixels(static_cast<std::size_t>(size.w) * size.h);
    for (auto _ : state) {
        RenderGradation(pixels.data(), size.w, size.h, colors.data(),
            static_cast<int>(colors.size()), d, cycle, reverse, offset);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

void Straightforward(benchmark::State& state, Size size, GradationDirection d)
{
    std::vector<TColor> pixels(static_cast<std::size_t>(size.w) * size.h);
    for (auto _ : state) {
        reference::Render(pixels.data(), size.w, size.h, kRainbow7.data(),
            static_cast<int>(kRainbow7.size()), d, 1.0f, false, 0.0f);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

void Fill(benchmark::State& state, Size size)
{
    std::vector<TColor> pixels(static_cast<std::size_t>(size.w) * size.h);
    for (auto _ : state) {
        std::fill(pixels.begin(), pixels.end(), 0x4080FFu);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

template<class Gradient>
void QtFill(benchmark::State& state, Size size, Gradient gradient)
{
    for (int i = 0; i < 7; ++i) {
        const TColor c = kRainbow7[i];
        gradient.setColorAt(i / 6.0, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    }
    QImage image(size.w, size.h, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), QBrush(gradient));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
}

// Keeps every result for the summary while the console shows the usual table.
class Collector : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                ms[run.run_name.function_name] = run.GetAdjustedRealTime(); // milliseconds
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ms;
};

// Wall-clock milliseconds: Qt may hand a large fill to its own worker thread.
template<class... Args>
void Add(const std::string& name, Args&&... args)
{
    benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void Register()
{
    const std::vector<TColor> twenty = TwentyColors();
    for (const Size& size : kSizes) {
        const std::string s = Join({ "/", size.Name() });
        Add(Join({ "Fill", s }), Fill, size);
        for (const Mode& m : kModes) {
            const std::string n = std::string(m.name);
            Add(Join({ "Rainbow7/", n, s }), Render, size, kRainbow7, m.direction, 1.0f, false,
                0.0f);
            Add(Join({ "Colors20/", n, s }), Render, size, twenty, m.direction, 1.0f, false, 0.0f);
            Add(Join({ "Shaped/", n, s }), Render, size, kRainbow7, m.direction, 3.7f, true,
                -0.25f);
            Add(Join({ "Straightforward/", n, s }), Straightforward, size, m.direction);
        }
        const double diag = std::sqrt(double(size.w) * size.w + double(size.h) * size.h);
        Add(Join({ "QtLinearVertical", s }), QtFill<QLinearGradient>, size,
            QLinearGradient(0, 0, 0, size.h));
        Add(Join({ "QtLinearDiagonal", s }), QtFill<QLinearGradient>, size,
            QLinearGradient(0, 0, size.w, size.h));
        Add(Join({ "QtRadial", s }), QtFill<QRadialGradient>, size,
            QRadialGradient(size.w / 2, size.h / 2, diag / 2));
    }
}

void PrintSummary(const std::map<std::string, double>& ms)
{
    const auto get = [&ms](const std::string& name) {
        const auto it = ms.find(name);
        return it == ms.end() ? NAN : it->second;
    };
    std::printf(
        "\nSummary (ms per render, wall clock; xFloor = time / fill; Speedup = straightforward / "
        "time; vsQt = peer / time, above 1 is ahead)\n");
    std::printf("%-10s %-18s %9s %9s %9s %7s %8s %-17s %7s\n", "size", "mode", "rainbow7",
        "colors20", "shaped", "xFloor", "Speedup", "peer", "vsQt");
    for (const Size& size : kSizes) {
        const std::string s = Join({ "/", size.Name() });
        const double floor = get(Join({ "Fill", s }));
        std::printf("%-10s %-18s %9.3f\n", size.Name().c_str(), "fill (floor)", floor);
        for (const Mode& m : kModes) {
            const std::string n = m.name;
            const double own = get(Join({ "Rainbow7/", n, s }));
            const double worst =
                std::max({ own, get(Join({ "Colors20/", n, s })), get(Join({ "Shaped/", n, s })) });
            const double peer = get(Join({ m.peer, s }));
            std::printf("%-10s %-18s %9.3f %9.3f %9.3f %7.2f %8.1f %-17s %7.2f\n",
                size.Name().c_str(), m.name, own, get(Join({ "Colors20/", n, s })),
                get(Join({ "Shaped/", n, s })), worst / floor,
                get(Join({ "Straightforward/", n, s })) / worst, m.peer, peer / worst);
        }
        for (const char* peer : { "QtLinearVertical", "QtLinearDiagonal", "QtRadial" })
            std::printf("%-10s %-18s %9.3f\n", size.Name().c_str(), peer, get(Join({ peer, s })));
    }
    std::printf("Ratios use the slowest of the three variants of each mode.\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Register();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    PrintSummary(collector.ms);
    return 0;
}
