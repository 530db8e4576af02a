// orvanta-render: renders a gradation with the window's engine and color setting files, and
// writes it as PNG, PPM, BMP or raw TColor values to a file or to standard output (see kUsage).
#include "command/render_options.h"
#include "common/version.h"
#include "imagefile/output_file.h"
#include "picture/picture.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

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

// The rows written, on standard error: on a terminal one line rewritten in place (at most ten
// times a second, and at the end), elsewhere a line at every tenth of the image.
class ProgressLine
{
public:
    ProgressLine(RenderOptions::Progress mode, int height)
        : height_(height)
        , terminal_(::isatty(STDERR_FILENO) == 1)
        , shown_(mode == RenderOptions::Progress::Always
              || (mode == RenderOptions::Progress::OnTerminal && terminal_))
    { }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    // A message after it starts on a line of its own.
    ~ProgressLine() { end(); }

    bool shown() const { return shown_; }

    bool operator()(int rows)
    {
        if (terminal_) {
            const auto now = std::chrono::steady_clock::now();
            if (rows < height_ && open_ && now - last_ < std::chrono::milliseconds(100))
                return true;
            last_ = now;
            std::fprintf(stderr, "\rorvanta-render: %d of %d rows", rows, height_);
            open_ = true;
            if (rows == height_)
                end();
        } else {
            const int tenth = static_cast<int>(static_cast<long long>(rows) * 10 / height_);
            if (tenth > tenth_) {
                tenth_ = tenth;
                std::fprintf(stderr, "orvanta-render: %d of %d rows\n", rows, height_);
            }
        }
        std::fflush(stderr);
        return true;
    }

private:
    void end()
    {
        if (open_)
            std::fputc('\n', stderr);
        open_ = false;
    }

    int height_;
    bool terminal_;
    bool shown_;
    bool open_ = false;
    int tenth_ = 0;
    std::chrono::steady_clock::time_point last_ {};
};

// The picture into the output band by band (WritePicture), so memory stays a few bands of rows
// whatever the image's size.
void Render(const RenderOptions& options)
{
    OutputFile out = Output(options.output);
    ProgressLine progress(options.progress, options.picture.height);
    PictureWriting writing { .pngLevel = options.pngLevel };
    if (progress.shown())
        writing.progress = [&progress](int done) { return progress(done); };
    WritePicture(out, options.format, options.picture, writing);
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
        for (const std::string& notice : options.notices)
            std::cerr << "orvanta-render: " << notice << std::endl;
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
