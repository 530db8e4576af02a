#include "command/render_options.h"

#include "colorfile/color_file.h"
#include "colorfile/color_file_formats.h"
#include "colorfile/gimp_files.h"
#include "common/message_sink.h"
#include "common/text.h"
#include "entry/number_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanta::cli {

const char* const kUsage = R"(Usage: orvanta-render [options] (-o FILE | -o -)
Renders a gradation image exactly as the Orvanta window draws it.

  --width W            image width in pixels, 1 to 16384 (default 200)
  --height H           image height in pixels, 1 to 16384 (default 100)
  --direction MODE     0 to 7, or by name: Vertical, Horizontal, DiagonalDownRight,
                       DiagonalDownLeft, Radial, SineX, SineY, SineXY (default Vertical)
  --cycle C            how many times the colors run across the image (default 1.0)
  --reverse            run the colors backwards
  --offset O           shift of the colors, as a fraction of one run (default 0.0)
  --colors C1,C2,...   1 to 20 colors, each a decimal TColor (0x00BBGGRR) or #RRGGBB
  --colors-file FILE   a color setting file as the window saves it (its declared count is
                       used), or a GIMP palette (.gpl: its first 2 to 20 colors)
                       (without either: the rainbow preset, 7 colors)
  --format FORMAT      png (8-bit RGB), ppm (binary P6), bmp (24-bit Windows bitmap) or raw
                       (little-endian 32-bit TColor values, top row first); default: the
                       output file's extension, else png
  --png-level L        PNG compression, 0 (none, fastest) to 9 (smallest); default 6,
                       1 with --dither ordered or --depth 16
  --blend SPACE        how the two colors of a segment are mixed: srgb (the window's own
                       blend, default), linear (linear light), oklab or oklch (perceptually
                       even steps; oklch turns the hue along the shorter way)
  --depth BITS         8 (default) or 16 bits per channel; 16 writes png or ppm only
  --dither METHOD      none (default) or ordered: 8 bits each the floor or ceiling of the exact
                       value by a fixed 8 x 8 pattern, so gentle ramps show no bands
  -o, --output FILE    where to write the image; "-o -" writes to standard output
  --progress[=always]  show the rows written on standard error while it is a terminal
                       (=always: whatever standard error is)
  --help               show this text
  --version            show the version of orvanta-render

Numbers are written with digits, an optional sign, at most one "." as the decimal point
whatever the locale, and for cycle and offset an optional exponent (2.5e-3); they may be any
finite number. The output is refused where the shell's > would refuse it, keeps what > keeps
(owner, group, permission bits, ACL and extended attributes), and appears only when it is
complete; a file that cannot be replaced as it is (it has other hard links, its folder takes
no new file, or its owner or attributes could not be given to a new file) is rewritten in
place as > does, so a failed run leaves it partly written. Exit status: 0 when the image was
written, 1 when a file could not be read or written, 2 for a bad command line.
)";

namespace {

constexpr int kMaxSide = 16384;

CliError Bad(const std::string& message)
{
    return CliError(CliError::Usage, message);
}

// A number as a person writes it: an optional sign, then digits; decimal numbers may have one
// point among or before the digits (at least one digit in all) and an exponent with digits.
// Ordinary spaces around it are dropped; control characters, a second sign or an empty mantissa
// make it no number. Returns the number without the spaces. The window's readers are more
// lenient (their texts come only from the keypad), so the command line checks this first.
std::optional<std::string> WrittenNumber(std::string_view text, bool decimal)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    std::size_t i = 0;
    const auto sign = [&] {
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
    };
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - start;
    };
    sign();
    std::size_t mantissa = digits();
    if (decimal && i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return std::nullopt;
    if (decimal && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        sign();
        if (digits() == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    return std::string(text);
}

// The numbers of the command line, converted as the window converts its labels.
std::optional<std::int32_t> WholeNumber(const std::string& text)
{
    if (const std::optional<std::string> number = WrittenNumber(text, false)) {
        try {
            return StrToInt(*number);
        } catch (const ConversionError&) { } // beyond 32 bits
    }
    return std::nullopt;
}

std::optional<double> DecimalNumber(const std::string& text)
{
    if (const std::optional<std::string> number = WrittenNumber(text, true)) {
        try {
            return StrToFloat(*number);
        } catch (const ConversionError&) { } // beyond the range of a double
    }
    return std::nullopt;
}

int ReadSide(const std::string& option, const std::string& text)
{
    const std::optional<std::int32_t> value = WholeNumber(text);
    if (!value)
        throw Bad(option + " must be a whole number of pixels, not " + Quoted(text));
    if (*value < 1 || *value > kMaxSide)
        throw Bad(option + " must be 1 to " + std::to_string(kMaxSide) + ", not " + Quoted(text));
    return *value;
}

// Repeat count and offset: read as a double like the window's labels, then narrowed to single
// precision, the form the renderer takes them in. A value that does not survive the narrowing
// (1e39 becomes infinite) is refused like an infinite one.
float ReadReal(const std::string& option, const std::string& text)
{
    const std::optional<double> value = DecimalNumber(text);
    if (!value)
        throw Bad(option + " must be a decimal number such as 0.25, not " + Quoted(text));
    const float narrowed = static_cast<float>(*value);
    if (!std::isfinite(narrowed))
        throw Bad(option + " must be a finite number, not " + Quoted(text));
    return narrowed;
}

GradationDirection ReadDirection(const std::string& text)
{
    for (std::size_t i = 0; i < kDirectionNames.size(); ++i) {
        if (SameIgnoringCase(text, kDirectionNames[i]))
            return static_cast<GradationDirection>(i);
    }
    const std::optional<std::int32_t> number = WholeNumber(text);
    if (!number || *number < 0 || *number >= static_cast<std::int32_t>(kDirectionNames.size()))
        throw Bad("--direction must be 0 to 7 or a mode name such as Radial, not " + Quoted(text));
    return static_cast<GradationDirection>(*number);
}

// One color of --colors: #RRGGBB (red goes to the low byte), or a decimal TColor with an
// optional sign, the form a color setting file stores (any 32-bit value, stored unchanged).
std::optional<TColor> ReadColor(std::string_view text)
{
    if (!text.empty() && text.front() == '#') {
        if (text.size() != 7)
            return std::nullopt;
        TColor rgb = 0;
        for (std::size_t i = 1; i < 7; ++i) {
            const int digit = HexDigitValue(text[i]);
            if (digit < 0)
                return std::nullopt;
            rgb = rgb << 4 | static_cast<TColor>(digit);
        }
        return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
    }
    if (const std::optional<std::int32_t> value = WholeNumber(std::string(text)))
        return static_cast<TColor>(*value);
    return std::nullopt;
}

ColorSet ReadColorList(const std::string& text)
{
    ColorSet set {};
    set.count = 0;
    std::string_view rest = text;
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        if (set.count == kMaxColors)
            throw Bad("--colors takes at most " + std::to_string(kMaxColors) + " colors");
        if (item.empty())
            throw Bad("--colors has an empty entry in " + Quoted(text));
        const std::optional<TColor> color = ReadColor(item);
        if (!color) {
            throw Bad("--colors: " + Quoted(std::string(item))
                + " is not a color; write #RRGGBB or a decimal TColor such as 255");
        }
        set.colors[set.count++] = *color;
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return set;
}

// The color file reader's messages worded for the command line: the first report names what went
// wrong, in English. A file that cannot be read is reported twice: the record that failed (the
// count, or the number of the color), then the notice that the rainbow preset applies, which
// adds nothing here; a file that cannot be opened once, with the system's reason. The reader
// reports kinds only, so a bare text (show) is not the command line's to word and is left out.
class CommandLineReasonSink final : public MessageSink
{
public:
    void report(const MessageKind& kind, const MessageValues& values) override
    {
        if (&kind == &kPaletteFirstColorsTaken)
            firstColorsTaken = true;
        else if (!reason)
            reason = Worded(kind, values);
    }
    // A file that cannot be opened: the system's reason.
    void reportFile(
        const MessageKind& kind, const MessageValues& values, const FileFailure& failure) override
    {
        if (&kind == &kColorFileNotOpened && !reason)
            reason = SystemReason(failure.error);
        else
            report(kind, values);
    }
    void show(const std::string&) override { }

    std::optional<std::string> reason; // the first report, worded; none while the reader is silent
    bool firstColorsTaken = false; // a GIMP palette of more than 20 colors gave its first 20

private:
    static std::string Worded(const MessageKind& kind, const MessageValues& values)
    {
        if (&kind == &kPaletteTooFewColors && values.size() > 1)
            return "the GIMP palette holds fewer than 2 colors (" + values[1] + ")";
        if (&kind == &kPaletteLineUnreadable && values.size() > 1)
            return "line " + values[1] + " of the GIMP palette is not a color";
        if (&kind == &kColorUnreadable && !values.empty()) {
            return "color " + values.front()
                + " cannot be read (the file holds fewer colors than it declares)";
        }
        return "the color count at its start cannot be read";
    }
};

// The identity of the file a path leads to, symbolic links followed; nullopt where there is
// none (yet).
std::optional<std::pair<dev_t, ino_t>> FileIdentity(const std::string& path)
{
    struct stat file
    {
    };
    if (::stat(path.c_str(), &file) != 0)
        return std::nullopt;
    return std::pair(file.st_dev, file.st_ino);
}

ColorSet ReadColorFile(const std::string& name, std::vector<std::string>& notices)
{
    const auto fail = [&](const std::string& why) {
        return CliError(CliError::Failure, "cannot read color file " + Quoted(name) + ": " + why);
    };
    ColorSet working {}, committed {};
    CreateColorSets(working, committed);
    CommandLineReasonSink sink;
    const int declared = LoadColorFile(name, working, sink);
    // The reader speaks only when it fails, but for a palette cut to its first colors; a declared
    // count of 0 or below comes back silently (and a declared -1 looks like a failure without a
    // message).
    if (sink.reason)
        throw fail(*sink.reason);
    if (sink.firstColorsTaken) {
        notices.push_back("the GIMP palette " + Quoted(name) + " holds more than "
            + std::to_string(kMaxColors) + " colors; the first " + std::to_string(kMaxColors)
            + " are used");
    }
    if (declared <= 0) {
        throw fail("it declares " + std::to_string(declared) + " colors; it must declare 1 to "
            + std::to_string(kMaxColors));
    }
    working.count = declared;
    return working;
}

int ReadPngLevel(const std::string& text)
{
    const std::optional<std::int32_t> level = WholeNumber(text);
    if (!level || *level < imagefile::kMinPngLevel || *level > imagefile::kMaxPngLevel)
        throw Bad("--png-level must be 0 to 9, not " + Quoted(text));
    return *level;
}

RenderOptions::Progress ReadProgress(const std::optional<std::string>& value)
{
    if (!value)
        return RenderOptions::Progress::OnTerminal;
    if (*value == "always")
        return RenderOptions::Progress::Always;
    throw Bad("--progress takes no value but always, not " + Quoted(*value));
}

ImageFormat ReadFormat(const std::string& text)
{
    if (const std::optional<ImageFormat> format = imagefile::FormatNamed(text))
        return *format;
    throw Bad("--format must be png, ppm, bmp or raw, not " + Quoted(text));
}

Blend ReadBlend(const std::string& text)
{
    for (std::size_t i = 0; i < kBlendNames.size(); ++i) {
        if (SameIgnoringCase(text, kBlendNames[i]))
            return static_cast<Blend>(i);
    }
    throw Bad("--blend must be srgb, linear, oklab or oklch, not " + Quoted(text));
}

int ReadDepth(const std::string& text)
{
    const std::optional<std::int32_t> depth = WholeNumber(text);
    if (!depth || (*depth != 8 && *depth != 16))
        throw Bad("--depth must be 8 or 16, not " + Quoted(text));
    return *depth;
}

Dither ReadDither(const std::string& text)
{
    for (std::size_t i = 0; i < kDitherNames.size(); ++i) {
        if (SameIgnoringCase(text, kDitherNames[i]))
            return static_cast<Dither>(i);
    }
    throw Bad("--dither must be none or ordered, not " + Quoted(text));
}

} // namespace

RenderOptions ReadRenderOptions(const std::vector<std::string>& args)
{
    RenderOptions options;
    ColorSet unused {};
    CreateColorSets(unused, options.picture.colors);

    std::optional<std::string> colorList, colorFile, format, output;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (name.starts_with("--")) {
            if (const std::size_t equals = name.find('='); equals != std::string::npos) {
                inlineValue = name.substr(equals + 1);
                name.resize(equals);
            }
        }
        // Every value is taken as it stands, so "--offset -0.25" reads the negative number.
        const auto value = [&]() -> std::string {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 == args.size())
                throw Bad("option " + name + " needs a value");
            return args[++i];
        };
        const auto flag = [&] {
            if (inlineValue)
                throw Bad("option " + name + " takes no value");
        };

        if (name == "--help" || name == "-h") {
            flag();
            options.help = true;
            return options;
        } else if (name == "--version") {
            flag();
            options.version = true;
            return options;
        } else if (name == "--width") {
            options.picture.width = ReadSide(name, value());
        } else if (name == "--height") {
            options.picture.height = ReadSide(name, value());
        } else if (name == "--direction") {
            options.picture.direction = ReadDirection(value());
        } else if (name == "--cycle") {
            options.picture.cycle = ReadReal(name, value());
        } else if (name == "--reverse") {
            flag();
            options.picture.reverse = true;
        } else if (name == "--offset") {
            options.picture.offset = ReadReal(name, value());
        } else if (name == "--colors") {
            colorList = value();
        } else if (name == "--colors-file") {
            colorFile = value();
        } else if (name == "--format") {
            format = value();
        } else if (name == "--png-level") {
            options.pngLevel = ReadPngLevel(value());
        } else if (name == "--blend") {
            options.picture.style.blend = ReadBlend(value());
        } else if (name == "--depth") {
            options.picture.style.depth = ReadDepth(value());
        } else if (name == "--dither") {
            options.picture.style.dither = ReadDither(value());
        } else if (name == "-o" || name == "--output") {
            output = value();
        } else if (name == "--progress") {
            options.progress = ReadProgress(inlineValue);
        } else if (name.starts_with("-") && name != "-") {
            throw Bad("unknown option " + Quoted(name) + " (see --help)");
        } else {
            throw Bad("unexpected argument " + Quoted(name) + " (see --help)");
        }
    }

    if (!output)
        throw Bad("no output given: add -o FILE, or -o - for standard output");
    if (output->empty())
        throw Bad("-o needs a file name, or - for standard output");
    options.output = *output;
    if (format)
        options.format = ReadFormat(*format);
    else if (options.output != "-")
        options.format = imagefile::FormatOfFileName(options.output).value_or(ImageFormat::Png);

    // The window writes these settled (PlanFile); a command line says what it asked wrongly.
    switch (ConflictOf(options.picture.style, options.format)) {
    case StyleConflict::None:
        break;
    case StyleConflict::Depth16Format:
        throw Bad(std::string("--depth 16 writes png or ppm, not ")
            + (options.format == ImageFormat::Bmp ? "bmp" : "raw"));
    case StyleConflict::Depth16Dithered:
        throw Bad("--dither ordered takes --depth 8; 16 bits need no dithering");
    }

    if (colorList && colorFile)
        throw Bad("give either --colors or --colors-file, not both");
    if (colorList)
        options.picture.colors = ReadColorList(*colorList);
    if (colorFile) {
        if (colorFile->empty())
            throw Bad("--colors-file needs a file name");
        options.picture.colors = ReadColorFile(*colorFile, options.notices);
        // The image would replace the colors it was made from.
        const auto colors = FileIdentity(*colorFile);
        if (colors && options.output != "-" && colors == FileIdentity(options.output)) {
            throw CliError(CliError::Failure,
                "cannot write " + Quoted(options.output) + ": it is the color file "
                    + Quoted(*colorFile));
        }
    }
    return options;
}

} // namespace orvanta::cli
