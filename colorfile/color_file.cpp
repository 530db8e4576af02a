#include "colorfile/color_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

namespace orvanta {

namespace {

constexpr int kFileEntries = 20;

// The path as the user reads it in a message: UTF-8 whatever the platform's native encoding.
std::string DisplayName(const std::filesystem::path& fileName)
{
    const std::u8string name = fileName.u8string();
    return std::string(name.begin(), name.end());
}

void AppendInt(std::string& text, std::int64_t value)
{
    char digits[24];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    text.append(digits, result.ptr);
}

std::string Digits(std::int64_t value)
{
    std::string text;
    AppendInt(text, value);
    return text;
}

// One line of the file: label, ": ", the value in plain decimal digits (std::to_chars knows no
// locale, so no grouping or other digits slip in), CR LF.
void AppendLine(std::string& text, const char* label, std::int64_t value)
{
    text += label;
    text += ": ";
    AppendInt(text, value);
    text += "\r\n";
}

std::string FormatColorSetting(const TColor* colors, int count)
{
    std::string text;
    text.reserve(32 * (kFileEntries + 1));
    AppendLine(text, "ColorCount", count);
    for (int i = 0; i < kFileEntries; ++i) {
        const char label[] = { 'C', 'o', 'l', 'o', 'r', static_cast<char>('0' + (i + 1) / 10),
            static_cast<char>('0' + (i + 1) % 10), '\0' };
        // Entries are stored as their 32-bit pattern and written as signed numbers.
        AppendLine(text, label, static_cast<std::int32_t>(colors[i]));
    }
    return text;
}

// The bytes of an open file, one at a time. A read error ends them as the end of the file does,
// so the record being read when it happens is the one that cannot be read.
class FileBytes
{
public:
    static constexpr int kEnd = -1;

    explicit FileBytes(int fd)
        : m_fd(fd)
    { }
    ~FileBytes() { ::close(m_fd); }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    int peek()
    {
        if (m_next == m_size && !fill())
            return kEnd;
        return static_cast<unsigned char>(m_buffer[m_next]);
    }
    void bump() { ++m_next; }

private:
    bool fill()
    {
        ssize_t got;
        do
            got = ::read(m_fd, m_buffer, sizeof m_buffer);
        while (got < 0 && errno == EINTR && !filereplace::WaitsInterrupted());
        m_next = 0;
        m_size = got > 0 ? static_cast<std::size_t>(got) : 0;
        return m_size > 0;
    }

    int m_fd;
    // A multiple of 8 bytes: some kernel files (/proc/self/pagemap) refuse other read sizes.
    char m_buffer[4096];
    std::size_t m_next = 0;
    std::size_t m_size = 0;
};

// Reads the file as records: a word, white space, a signed decimal integer. A word or a number
// longer than kMaxRun characters makes its record unreadable, so that a file without white space
// (or an endless one such as /dev/zero) ends at once. White space is what the C locale calls so:
// blank, tab, line feed, vertical tab, form feed, carriage return.
class RecordReader
{
public:
    // Far beyond the 127 characters of the longest word the format allows and the 11 of a value.
    static constexpr int kMaxRun = 4096;

    explicit RecordReader(FileBytes& in)
        : m_in(in)
    { }

    // False at the end of the stream, or when the word is not followed by an integer that fits
    // in 32 signed bits; such a record cannot be read and nothing after it is.
    bool next(std::int32_t& value)
    {
        skipBlanks();
        if (atEnd())
            return false;
        for (int length = 0; !atEnd() && !isBlank(peek()); ++length) {
            if (length == kMaxRun)
                return false;
            m_in.bump();
        }
        skipBlanks();
        return readInteger(value);
    }

private:
    static bool isBlank(int c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }
    static bool isDigit(int c) { return c >= '0' && c <= '9'; }

    int peek() { return m_in.peek(); }
    bool atEnd() { return peek() == FileBytes::kEnd; }

    void skipBlanks()
    {
        while (!atEnd() && isBlank(peek()))
            m_in.bump();
    }

    // A value beyond the 32-bit range makes the record unreadable rather than changing it: the
    // writer never produces one, so such a file is damaged.
    bool readInteger(std::int32_t& value)
    {
        bool negative = false;
        if (!atEnd() && (peek() == '+' || peek() == '-')) {
            negative = peek() == '-';
            m_in.bump();
        }
        if (atEnd() || !isDigit(peek()))
            return false;
        constexpr std::int64_t kLimit =
            std::int64_t { std::numeric_limits<std::int32_t>::max() } + 1;
        std::int64_t magnitude = 0;
        bool tooLarge = false;
        for (int length = 0; !atEnd() && isDigit(peek()); ++length) {
            if (length == kMaxRun)
                return false;
            magnitude = magnitude * 10 + (peek() - '0');
            m_in.bump();
            if (magnitude > kLimit) {
                tooLarge = true;
                magnitude = kLimit + 1; // stays small; the digits go on being consumed
            }
        }
        const std::int64_t signedValue = negative ? -magnitude : magnitude;
        if (tooLarge || signedValue < std::numeric_limits<std::int32_t>::min()
            || signedValue > std::numeric_limits<std::int32_t>::max())
            return false;
        value = static_cast<std::int32_t>(signedValue);
        return true;
    }

    FileBytes& m_in;
};

int ApplyDefaultColors(ColorSet& working, MessageSink& sink)
{
    sink.report(kDefaultColorsApplied, {});
    ApplyColorPreset(working, ColorPreset::Rainbow);
    return -1;
}

// Whether something other than a folder stands at `path`. A path whose state cannot be
// determined counts as present, so that loading it reports the problem.
bool FileExists(const std::filesystem::path& path)
{
    std::error_code error;
    const auto type = std::filesystem::status(path, error).type();
    return type != std::filesystem::file_type::not_found
        && type != std::filesystem::file_type::directory;
}

} // namespace

int SaveColorSetting(
    const std::filesystem::path& fileName, const TColor* colors, int count, MessageSink& sink)
{
    return SaveColorSetting(fileName, colors, count, sink, {});
}

int SaveColorSetting(const std::filesystem::path& fileName, const TColor* colors, int count,
    MessageSink& sink, const filereplace::ReplaceOptions& options)
{
    // A save that did not reach the disk in full (disk full, I/O error) is a failure like a file
    // that cannot be opened: the user must not believe the colors are kept. The designed lines
    // come first, then why, as the system says it.
    const std::optional<FileFailure> failure =
        filereplace::ReplaceFile(fileName, FormatColorSetting(colors, count), options);
    if (!failure)
        return 1;
    ReportColorFileNotSaved(*failure, sink);
    return -1;
}

void ReportColorFileNotSaved(const FileFailure& failure, MessageSink& sink)
{
    sink.reportFile(
        kColorFileNotSaved, { DisplayName(failure.path), std::strerror(failure.error) }, failure);
}

int LoadColorSetting(const std::filesystem::path& fileName, ColorSet& working, MessageSink& sink)
{
    // A signal that ends the program stops a load that waits (a FIFO nobody writes into) without
    // a word: the program is ending.
    const bool stopped = filereplace::WaitsInterrupted();
    const int fd = stopped ? -1 : ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    int error = stopped ? EINTR : fd < 0 ? errno : 0;
    struct stat info;
    if (fd >= 0 && ::fstat(fd, &info) != 0)
        error = errno;
    else if (fd >= 0 && S_ISDIR(info.st_mode))
        error = EISDIR;
    if (error != 0) {
        if (fd >= 0)
            ::close(fd);
        if (filereplace::WaitsInterrupted())
            return -1;
        sink.reportFile(kColorFileNotOpened, { DisplayName(fileName) }, { fileName, error });
        return -1;
    }

    FileBytes file(fd);
    RecordReader reader(file);
    std::int32_t declared = 0;
    if (!reader.next(declared)) {
        if (filereplace::WaitsInterrupted())
            return -1;
        sink.report(kColorCountUnreadable, {});
        return ApplyDefaultColors(working, sink);
    }
    // A ColorSet holds 20 colors: a larger declared count means the 20 the file can bring.
    const int result = declared > kMaxColors ? kMaxColors : declared;

    int read = 0;
    std::int32_t value = 0;
    while (read < kFileEntries && reader.next(value))
        working.colors[static_cast<std::size_t>(read++)] = static_cast<TColor>(value);
    if (read == kFileEntries || read >= declared)
        return result;

    sink.report(kColorUnreadable, { Digits(read + 1) });
    return ApplyDefaultColors(working, sink);
}

void LoadDefaultColorSetting(const std::filesystem::path& programFolder, ColorSet& working,
    ColorSet& committed, MessageSink& sink, const std::function<void()>& showWorkingSet)
{
    const std::filesystem::path path = programFolder / "colorset.dat";
    if (!FileExists(path)) {
        SaveColorSetting(path, working.colors.data(), working.count, sink);
        return;
    }
    const int result = LoadColorSetting(path, working, sink);
    if (result > 0) {
        working.count = result;
        if (showWorkingSet)
            showWorkingSet();
        CopyColorSet(working, committed);
        return;
    }
    // A load stopped by a signal that ends the program leaves the file as it was.
    if (filereplace::WaitsInterrupted())
        return;
    SaveColorSetting(path, working.colors.data(), working.count, sink);
}

} // namespace orvanta
