/*
 * Turns color sets into GIMP palette and gradient text, and reads palettes back. Loading pulls
 * lines through a LineReader, skips those that carry no color, parses the others into a local
 * array and copies that to the working set only after the last line has passed. Saving formats the
 * whole text in memory first, then gives it to the file replacement in one piece. Throughout, a
 * TColor holds red in its lowest byte, then green, then blue.
 */
#include "colorfile/gimp_files.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

namespace orvanta {

namespace {

constexpr std::string_view kPaletteMagic = "GIMP Palette";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// 3 + 12 = 15 bytes: a caller that peeks this many sees the whole magic even behind a byte order
// mark.
static_assert(kGimpPaletteStartSize == kByteOrderMark.size() + kPaletteMagic.size());
// Only this much of a line is looked at; the rest (a long color name) is passed over.
constexpr std::size_t kLineLimit = 4096;
// A file that goes on beyond this without giving 21 colors is taken as ending here.
constexpr std::size_t kReadLimit = std::size_t { 64 } << 20;
// A palette gives a set of at least this many colors.
constexpr int kMinPaletteColors = 2;

std::string DisplayName(const std::filesystem::path& fileName)
{
    const std::u8string name = fileName.u8string();
    return std::string(name.begin(), name.end());
}

// A file name may hold line breaks, which would end the Name: line early and spill the rest into
// the lines after it. "a\nb" becomes "a b".
std::string OneLine(std::string text)
{
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

// '\r' counts as a blank so that lines ending in CR LF parse like those ending in LF; the '\n'
// itself is already taken off by LineReader.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view WithoutLeadingBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

// One channel, 0 to 255, in decimal digits (leading zeros allowed), taken off the front of `text`.
std::optional<int> TakeChannel(std::string_view& text)
{
    text = WithoutLeadingBlanks(text);
    std::size_t digits = 0;
    int value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        // Capping at 256 marks the value as too large and keeps a long run of digits from
        // overflowing: "999" goes 9, 99, 256 and stays there, while "0255" still gives 255.
        value = std::min(value * 10 + (text[digits] - '0'), 256);
        ++digits;
    }
    // No digits covers an empty rest, a sign and a letter alike, so "-1" is refused.
    if (digits == 0 || value > 255)
        return std::nullopt;
    text.remove_prefix(digits);
    return value;
}

// A color line: three channels, then the end of the line or a blank before the color's name.
std::optional<TColor> ReadColorLine(std::string_view line)
{
    TColor color = 0;
    // Channels come in the order red, green, blue: "255 128 0" gives 255 + (128 << 8) = 0x0080FF.
    for (int shift : { 0, 8, 16 }) {
        if (shift != 0 && (line.empty() || !IsBlank(line.front())))
            return std::nullopt;
        const std::optional<int> channel = TakeChannel(line);
        if (!channel)
            return std::nullopt;
        color |= static_cast<TColor>(*channel) << shift;
    }
    // "1 2 3" and "1 2 3 red" are colors, "1 2 3red" is not.
    if (!line.empty() && !IsBlank(line.front()))
        return std::nullopt;
    return color;
}

// Lines that carry no color: blank ones, comments and the header's Name: and Columns:.
bool IsOtherLine(std::string_view line)
{
    // Tested on each line after the first, so a Name: or comment between colors is passed over
    // too. The match is case-sensitive.
    line = WithoutLeadingBlanks(line);
    return line.empty() || line.starts_with('#') || line.starts_with("Name:")
        || line.starts_with("Columns:");
}

// The lines of an open file, at most kLineLimit bytes of each; a read error ends them as the end
// of the file does.
class LineReader
{
public:
    explicit LineReader(int fd)
        : m_fd(fd)
    { }
    // The reader owns the descriptor, which is why it cannot be copied: a copy would close it a
    // second time.
    ~LineReader() { ::close(m_fd); }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool next(std::string& line)
    {
        line.clear();
        // Tells a last line without a newline, which is still returned, from the true end of the
        // file.
        bool any = false;
        for (;;) {
            // Refills only once the buffer is used up, so a line may be pieced together from
            // several reads.
            if (m_next == m_size && !fill())
                return any;
            any = true;
            const char* begin = m_buffer + m_next;
            const char* end = m_buffer + m_size;
            const char* newline =
                static_cast<const char*>(std::memchr(begin, '\n', m_size - m_next));
            const char* stop = newline ? newline : end;
            // With 4000 bytes kept, 96 more fit; at the limit nothing is added, but the search for
            // the newline goes on so that the next call starts on a new line.
            const std::size_t room = kLineLimit - std::min(kLineLimit, line.size());
            line.append(begin, std::min(static_cast<std::size_t>(stop - begin), room));
            m_next = static_cast<std::size_t>(stop - m_buffer);
            if (newline) {
                ++m_next;
                return true;
            }
        }
    }

private:
    bool fill()
    {
        // Bounds the reading of a huge file, even one that is a single line without end.
        if (m_total >= kReadLimit)
            return false;
        ssize_t got;
        do
            got = ::read(m_fd, m_buffer, sizeof m_buffer);
        while (got < 0 && errno == EINTR);
        m_next = 0;
        m_size = got > 0 ? static_cast<std::size_t>(got) : 0;
        m_total += m_size;
        return m_size > 0;
    }

    int m_fd;
    char m_buffer[4096];
    std::size_t m_next = 0;
    std::size_t m_size = 0;
    std::size_t m_total = 0;
};

void AppendFixed(std::string& text, double value)
{
    char digits[32];
    // to_chars ignores the locale, so the decimal separator stays a point. It writes no
    // terminator; result.ptr marks the end.
    const auto result =
        std::to_chars(std::begin(digits), std::end(digits), value, std::chars_format::fixed, 6);
    text.append(digits, result.ptr);
}

void AppendChannels(std::string& text, TColor color)
{
    for (int shift : { 0, 8, 16 }) {
        // Scales a byte to the range 0 to 1: 128 becomes 0.501961.
        AppendFixed(text, static_cast<double>(color >> shift & 0xFFu) / 255.0);
        text += ' ';
    }
    text += "1.000000"; // opaque
}

} // namespace

bool StartsGimpPalette(std::string_view bytes)
{
    if (bytes.starts_with(kByteOrderMark))
        bytes.remove_prefix(kByteOrderMark.size());
    return bytes.starts_with(kPaletteMagic);
}

// `count` is used as given, so the caller must keep it within the entries of `colors`. Entry 0 is
// written as Color01.
std::string FormatGimpPalette(const TColor* colors, int count, const std::string& name)
{
    std::string text = "GIMP Palette\nName: " + OneLine(name) + "\nColumns: 0\n#\n";
    for (int i = 0; i < count; ++i) {
        char line[64];
        const TColor c = colors[i];
        const int length = std::snprintf(line, sizeof line, "%3u %3u %3u\tColor%02d\n",
            static_cast<unsigned>(c & 0xFFu), static_cast<unsigned>(c >> 8 & 0xFFu),
            static_cast<unsigned>(c >> 16 & 0xFFu), i + 1);
        text.append(line, static_cast<std::size_t>(length));
    }
    return text;
}

std::string FormatGimpGradient(const TColor* colors, int count, const std::string& name)
{
    // Even a count of 0 reads colors[0], so `colors` must hold at least one entry.
    count = std::clamp(count, 1, kMaxColors);
    // One color alone makes one segment of that color.
    const int segments = std::max(1, count - 1);
    std::string text =
        "GIMP Gradient\nName: " + OneLine(name) + "\n" + std::to_string(segments) + "\n";
    // Neighboring colors span equal segments, each written as left, middle and right position.
    // Three colors give 0 to 0.5 with middle 0.25, then 0.5 to 1 with middle 0.75.
    for (int i = 0; i < segments; ++i) {
        const double left = static_cast<double>(i) / segments;
        const double right = i + 1 == segments ? 1.0 : static_cast<double>(i + 1) / segments;
        AppendFixed(text, left);
        text += ' ';
        AppendFixed(text, (left + right) / 2.0);
        text += ' ';
        AppendFixed(text, right);
        text += ' ';
        AppendChannels(text, colors[i]);
        text += ' ';
        // For a single color the index stays at 0, so both ends of the one segment match.
        AppendChannels(text, colors[std::min(i + 1, count - 1)]);
        // Linear, RGB, both end colors fixed.
        text += " 0 0 0 0\n";
    }
    return text;
}

int LoadGimpPalette(
    int fd, const std::filesystem::path& fileName, ColorSet& working, MessageSink& sink)
{
    // From here `fd` belongs to `lines` and is closed on each way out.
    LineReader lines(fd);
    // Collected apart from `working`, so that a bad line far down leaves the caller's set as it
    // was.
    std::array<TColor, kMaxColors> colors {};
    int count = 0;
    std::string line;
    // `number` counts skipped lines too, so the message names the line as an editor shows it.
    for (int number = 1; lines.next(line); ++number) {
        if (number == 1)
            continue; // the header, checked before
        if (IsOtherLine(line))
            continue;
        const std::optional<TColor> color = ReadColorLine(line);
        if (!color) {
            sink.report(kPaletteLineUnreadable, { DisplayName(fileName), std::to_string(number) });
            return -1;
        }
        // Reached only by a readable 21st color: it is reported and dropped, the first 20 are
        // kept, and later lines are not read. A malformed line at that point has already failed
        // the load.
        if (count == kMaxColors) {
            sink.report(kPaletteFirstColorsTaken, { DisplayName(fileName) });
            break;
        }
        colors[static_cast<std::size_t>(count++)] = *color;
    }
    if (count < kMinPaletteColors) {
        sink.report(kPaletteTooFewColors, { DisplayName(fileName), std::to_string(count) });
        return -1;
    }
    // Entries from `count` on keep their old colors, and working's own count is left to the
    // caller.
    std::copy_n(colors.begin(), count, working.colors.begin());
    return count;
}

namespace {

int SaveGimpText(const std::filesystem::path& fileName, const std::string& text, MessageSink& sink,
    const filereplace::ReplaceOptions& options)
{
    const std::optional<FileFailure> failure = filereplace::ReplaceFile(fileName, text, options);
    if (!failure)
        return 1;
    ReportColorFileNotSaved(*failure, sink);
    return -1;
}

} // namespace

int SaveGimpPalette(const std::filesystem::path& fileName, const TColor* colors, int count,
    MessageSink& sink, const filereplace::ReplaceOptions& options)
{
    // Clamped here because FormatGimpPalette does not limit the count itself. The name is the
    // file's without folder or extension: "sunset.gpl" gives "sunset".
    const std::string text =
        FormatGimpPalette(colors, std::clamp(count, 0, kMaxColors), DisplayName(fileName.stem()));
    return SaveGimpText(fileName, text, sink, options);
}

int SaveGimpGradient(const std::filesystem::path& fileName, const TColor* colors, int count,
    MessageSink& sink, const filereplace::ReplaceOptions& options)
{
    // FormatGimpGradient clamps the count itself, so it is passed on as it came.
    return SaveGimpText(
        fileName, FormatGimpGradient(colors, count, DisplayName(fileName.stem())), sink, options);
}

} // namespace orvanta
