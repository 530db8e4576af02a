// Render speed of the gradation engine on the largest raster the main window allows, against
// the floor (the fastest plain write of the same buffer: a warm memset), the straightforward
// per-pixel renderer and Qt's own gradient fill of the same kind. Every time is wall clock: Qt
// hands large fills to its worker threads, so ours run on one thread and on all cores. After the
// runs it prints one line per mode: times and ratios to the floor, to the straightforward
// renderer and to the Qt fill.
//
// The Split family renders growing rasters on one thread and on all cores: where the second
// overtakes the first is the renderer's threshold for splitting a raster.
//
// Last it prints, per mode and color set, the fraction of pixels whose color the certified kernels
// took from the step-by-step arithmetic (detail::ExactFallbacks), counted over one render each.
//
// Other work on the machine only ever adds time, so ratios are read within one run, with the
// benchmarks interleaved and the fastest of several repetitions kept: unless given otherwise, the
// program runs --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
// --benchmark_min_time=0.05.
#include "engine/engine.h"
#include "engine/render_kernels.h"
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
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <thread>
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
    const char* peer; // the Qt fill of its kind
};

constexpr Mode kModes[] = {
    { Vertical, "Vertical", "QtLinearVertical" },
    { Horizontal, "Horizontal", "QtLinearHorizontal" },
    { DiagonalDownRight, "DiagonalDownRight", "QtLinearDiagonal" },
    { DiagonalDownLeft, "DiagonalDownLeft", "QtLinearDiagonal" },
    { Radial, "Radial", "QtRadial" },
    { SineX, "SineX", "QtLinearHorizontal" },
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
// Odd heights keep the diagonals off their table path: every mode at its full per-pixel cost.
constexpr Size kSplitSizes[] = { { 100, 99 }, { 200, 199 }, { 300, 299 }, { 400, 399 },
    { 500, 499 }, { 700, 699 }, { 1000, 999 }, { 2000, 1999 }, { 3000, 2999 } };

// threads: 0 renders as a caller gets it (every core above the threshold), 1 on one thread, n
// on n threads whatever the size.
void Render(benchmark::State& state, Size size, const std::vector<TColor>& colors,
    GradationDirection d, float cycle, bool reverse, float offset, int threads)
{
    detail::ForceThreadCount(threads);
    std::vector<TColor> pixels(static_cast<std::size_t>(size.w) * size.h);
    for (auto _ : state) {
        RenderGradation(pixels.data(), size.w, size.h, colors.data(),
            static_cast<int>(colors.size()), d, cycle, reverse, offset);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    detail::ForceThreadCount(0);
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

// The floor: memset of the whole buffer, which the buffer's first fill has made resident.
void Fill(benchmark::State& state, Size size)
{
    std::vector<TColor> pixels(static_cast<std::size_t>(size.w) * size.h, 0x4080FFu);
    for (auto _ : state) {
        std::memset(pixels.data(), 0x40, pixels.size() * sizeof(TColor));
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

// Keeps every result for the summary while the console shows the usual table. With
// --benchmark_repetitions the summary takes each benchmark's fastest repetition: other work on
// the machine only ever adds time.
class Collector : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const double time = run.GetAdjustedRealTime(); // milliseconds
            const auto [it, added] = ms.emplace(run.run_name.function_name, time);
            if (!added)
                it->second = std::min(it->second, time);
        }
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

const int kCores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

void Register()
{
    const std::vector<TColor> twenty = TwentyColors();
    for (const Size& size : kSizes) {
        const std::string s = Join({ "/", size.Name() });
        Add(Join({ "Fill", s }), Fill, size);
        for (const Mode& m : kModes) {
            const std::string n = std::string(m.name);
            Add(Join({ "OneThread/", n, s }), Render, size, kRainbow7, m.direction, 1.0f, false,
                0.0f, 1);
            Add(Join({ "Rainbow7/", n, s }), Render, size, kRainbow7, m.direction, 1.0f, false,
                0.0f, 0);
            Add(Join({ "Colors20/", n, s }), Render, size, twenty, m.direction, 1.0f, false, 0.0f,
                0);
            Add(Join({ "Shaped/", n, s }), Render, size, kRainbow7, m.direction, 3.7f, true, -0.25f,
                0);
            Add(Join({ "Straightforward/", n, s }), Straightforward, size, m.direction);
        }
        const double diag = std::sqrt(double(size.w) * size.w + double(size.h) * size.h);
        Add(Join({ "QtLinearVertical", s }), QtFill<QLinearGradient>, size,
            QLinearGradient(0, 0, 0, size.h));
        Add(Join({ "QtLinearHorizontal", s }), QtFill<QLinearGradient>, size,
            QLinearGradient(0, 0, size.w, 0));
        Add(Join({ "QtLinearDiagonal", s }), QtFill<QLinearGradient>, size,
            QLinearGradient(0, 0, size.w, size.h));
        Add(Join({ "QtRadial", s }), QtFill<QRadialGradient>, size,
            QRadialGradient(size.w / 2, size.h / 2, diag / 2));
    }
    for (const Size& size : kSplitSizes)
        for (const Mode& m : kModes)
            for (int threads : { 1, kCores })
                Add(Join({ "Split/", m.name, "/", size.Name(),
                        "/threads:", std::to_string(threads) }),
                    Render, size, kRainbow7, m.direction, 1.0f, false, 0.0f, threads);
}

// The fraction of the pixels of one render that took the step-by-step arithmetic.
double ExactFraction(Size size, const std::vector<TColor>& colors, GradationDirection d,
    float cycle, bool reverse, float offset)
{
    std::vector<TColor> pixels(static_cast<std::size_t>(size.w) * size.h);
    const std::uint64_t before = detail::ExactFallbacks();
    RenderGradation(pixels.data(), size.w, size.h, colors.data(), static_cast<int>(colors.size()),
        d, cycle, reverse, offset);
    return static_cast<double>(detail::ExactFallbacks() - before)
        / static_cast<double>(pixels.size());
}

void PrintExactFractions()
{
    const std::vector<TColor> twenty = TwentyColors();
    std::printf("\nPixels that took the step-by-step arithmetic (fraction of one render)\n");
    std::printf("%-10s %-18s %10s %10s %10s\n", "size", "mode", "rainbow7", "colors20", "shaped");
    for (const Size& size : kSizes) {
        for (const Mode& m : kModes) {
            std::printf("%-10s %-18s %10.2e %10.2e %10.2e\n", size.Name().c_str(), m.name,
                ExactFraction(size, kRainbow7, m.direction, 1.0f, false, 0.0f),
                ExactFraction(size, twenty, m.direction, 1.0f, false, 0.0f),
                ExactFraction(size, kRainbow7, m.direction, 3.7f, true, -0.25f));
        }
    }
}

// Other work on the machine, as /proc/loadavg gives it, printed before and after the runs.
std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return "load average " + one + " " + five + " " + fifteen;
}

void PrintSummary(const std::map<std::string, double>& ms)
{
    const auto get = [&ms](const std::string& name) {
        const auto it = ms.find(name);
        return it == ms.end() ? NAN : it->second;
    };
    std::printf("\nSummary (ms per render, wall clock; 1 thread and %d cores: rainbow7; worst: the "
                "slowest of rainbow7, colors20 and shaped on all cores; xFloor = worst / floor; "
                "Speedup = straightforward / worst; vsQt = Qt fill / worst, 1 or more meets the "
                "aim)\n",
        kCores);
    std::printf("%-10s %-18s %8s %8s %8s %7s %8s %-19s %8s %6s\n", "size", "mode", "1 thread",
        "cores", "worst", "xFloor", "Speedup", "Qt fill of its kind", "Qt ms", "vsQt");
    for (const Size& size : kSizes) {
        const std::string s = Join({ "/", size.Name() });
        const double floor = get(Join({ "Fill", s }));
        std::printf("%-10s %-18s %8.3f\n", size.Name().c_str(), "floor (memset)", floor);
        for (const Mode& m : kModes) {
            const std::string n = m.name;
            const double cores = get(Join({ "Rainbow7/", n, s }));
            const double worst = std::max(
                { cores, get(Join({ "Colors20/", n, s })), get(Join({ "Shaped/", n, s })) });
            const double peer = get(Join({ m.peer, s }));
            std::printf("%-10s %-18s %8.3f %8.3f %8.3f %7.2f %8.1f %-19s %8.3f %6.2f\n",
                size.Name().c_str(), m.name, get(Join({ "OneThread/", n, s })), cores, worst,
                worst / floor, get(Join({ "Straightforward/", n, s })) / worst, m.peer, peer,
                peer / worst);
        }
    }
    std::printf("\nSplit: one thread / %d threads (above 1: splitting pays)\n", kCores);
    for (const Mode& m : kModes) {
        std::printf("%-18s", m.name);
        for (const Size& size : kSplitSizes) {
            const std::string prefix = Join({ "Split/", m.name, "/", size.Name(), "/threads:" });
            std::printf(" %s %.2f", size.Name().c_str(),
                get(Join({ prefix, "1" })) / get(Join({ prefix, std::to_string(kCores) })));
        }
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Register();
    // The defaults of a comparison run, each unless the command line gives it.
    std::vector<char*> args(argv, argv + argc);
    std::string defaults[] = { "--benchmark_repetitions=9",
        "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.05" };
    for (std::string& flag : defaults) {
        const std::string name = flag.substr(0, flag.find('='));
        if (std::none_of(args.begin() + 1, args.end(),
                [&](const char* arg) { return std::string_view(arg).starts_with(name); }))
            args.push_back(flag.data());
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    std::printf("%s\n", LoadAverage().c_str());
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    PrintSummary(collector.ms);
    PrintExactFractions();
    std::printf("%s\n", LoadAverage().c_str());
    return 0;
}
