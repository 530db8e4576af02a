// orvanta-render: renders a gradation with the window's engine and color setting files, and
// writes it as PNG, PPM or raw TColor values to a file or to standard output (see kUsage).
#include "cli/render_options.h"
#include "engine/engine.h"
#include "imagefile/image_writer.h"
#include "imagefile/output_file.h"

#include <csignal>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace orvanta;
using namespace orvanta::cli;
using namespace orvanta::imagefile;

namespace {

void Render(const RenderOptions& options)
{
    // The output is opened first, so a bad target is reported before a long render.
    OutputFile out(options.output);
    std::unique_ptr<TColor[]> pixels;
    try {
        pixels.reset(new TColor[static_cast<std::size_t>(options.width) * options.height]);
    } catch (const std::bad_alloc&) {
        throw CliError(CliError::Failure,
            "not enough memory for a " + std::to_string(options.width) + " x "
                + std::to_string(options.height) + " image");
    }
    RenderGradation(pixels.get(), options.width, options.height, options.colors.colors.data(),
        options.colors.count, options.direction, options.cycle, options.reverse, options.offset);
    WriteImage(out, options.format, pixels.get(), options.width, options.height);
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
            std::cout << kUsage << std::flush;
            return std::cout ? 0 : CliError::Failure;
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
