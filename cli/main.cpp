// orvanta-render: renders a gradation with the window's engine and color setting files, and
// writes it as PNG, PPM, BMP or raw TColor values to a file or to standard output (see kUsage).
#include "command/render_options.h"
#include "common/version.h"
#include "engine/blend.h"
#include "engine/engine.h"
#include "imagefile/image_writer.h"
#include "imagefile/output_file.h"

#include <csignal>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

using namespace orvanta;
using namespace orvanta::cli;
using namespace orvanta::imagefile;

namespace {

// Standard output for "-", else the file, opened first so that a bad target is reported before a
// long render.
OutputFile Output(const std::string& name)
{
    return name == "-" ? OutputFile::StandardOutput() : OutputFile(name);
}

// Through the same writer as an image, so that a closed or full standard output is reported like
// any other failed write.
void Print(const std::string& text)
{
    OutputFile out = OutputFile::StandardOutput();
    out.write(text.data(), text.size());
    out.commit();
}

// Renders and writes band by band, so memory stays a few bands of rows whatever the image's size.
// The style's rows come from RenderStyledRows, which gives the designed rows for the designed
// style; 16 bits per channel from RenderStyledRows16.
void Render(const RenderOptions& options)
{
    OutputFile out = Output(options.output);
    const TColor* colors = options.colors.colors.data();
    const int count = options.colors.count;
    // Dithering varies with the row, so its rows never repeat.
    const bool repeated =
        RowsRepeat(options.direction, colors, count) && options.style.dither == Dither::None;
    const EncodeSettings settings { .pngLevel = options.pngLevel, .repeatedRows = repeated };
    if (options.style.depth == 16) {
        const auto rows = [&](std::uint16_t* samples, int y0, int y1) {
            RenderStyledRows16(samples, options.width, options.height, y0, y1, colors, count,
                options.direction, options.cycle, options.reverse, options.offset,
                options.style.blend);
        };
        WriteDeepImageRows(out, options.format, options.width, options.height, rows, settings);
    } else {
        const auto rows = [&](TColor* pixels, int y0, int y1) {
            RenderStyledRows(pixels, options.width, options.height, y0, y1, colors, count,
                options.direction, options.cycle, options.reverse, options.offset, options.style);
        };
        WriteImageRows(out, options.format, options.width, options.height, rows, settings);
    }
    out.commit();
}

} // namespace

int main(int argc, char** argv)
{
    // A closed pipe on standard output becomes a write error with a message, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        const RenderOptions options = ReadRenderOptions({ argv + 1, argv + argc });
        if (options.help) {
            Print(kUsage);
            return 0;
        }
        if (options.version) {
            Print(std::string("orvanta-render ") + kVersion + "\n");
            return 0;
        }
        Render(options);
        return 0;
    } catch (const CliError& error) {
        std::cerr << "orvanta-render: " << error.what() << std::endl;
        return error.status();
    } catch (const FileError& error) {
        std::cerr << "orvanta-render: " << error.what() << std::endl;
        return CliError::Failure;
    }
}
