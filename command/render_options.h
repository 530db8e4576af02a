// The command line of orvanta-render, read into the values the renderer and the writers need.
//
// ReadRenderOptions checks every argument and throws CliError with one English line naming the
// problem (a file's problem with the system's reason). Numbers must be written as a person writes
// them (sign, digits, one point, exponent with digits) and are then converted as the window
// reads its labels ("." whatever the locale); colors come from a list or from a color setting
// file or GIMP palette read by the window's own reader, which must not be the output file.
#pragma once

#include "imagefile/image_writer.h"
#include "picture/picture.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvanta::cli {

using imagefile::ImageFormat;

// A failure the user must be told about, with the program's exit status for it.
class CliError : public std::runtime_error
{
public:
    enum Status { Failure = 1, Usage = 2 };
    CliError(Status status, const std::string& message)
        : std::runtime_error(message)
        , status_(status)
    { }
    Status status() const { return status_; }

private:
    Status status_;
};

struct RenderOptions
{
    bool help = false;
    bool version = false;
    // --width, --height, --direction, --cycle, --reverse, --offset; the colors of --colors or
    // --colors-file, else the rainbow preset; --blend, --depth, --dither: the designed picture
    // unless asked. Its style is one the format takes (PlanFile finds no conflict).
    Picture picture;
    ImageFormat format = ImageFormat::Png;
    std::optional<int> pngLevel; // none: the level for the picture (imagefile::EncodeSettings)
    std::string output; // "-" is standard output
    // --progress: rows written, on standard error while it is a terminal; --progress=always: on
    // standard error whatever it is.
    enum class Progress { Off, OnTerminal, Always } progress = Progress::Off;
    // Lines for standard error before the image is made (a palette cut to its first 20 colors).
    std::vector<std::string> notices;
};

// `args` are the arguments after the program name. Reads the color file when one is named.
RenderOptions ReadRenderOptions(const std::vector<std::string>& args);

extern const char* const kUsage;

} // namespace orvanta::cli
