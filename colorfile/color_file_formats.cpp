/*
 * Picks a reader by a file's first bytes and a writer by the format the caller names. Loading
 * looks at the start of a regular file without moving its read position, then hands either the
 * open descriptor to the palette reader or the name alone to LoadColorSetting.
 */
#include "colorfile/color_file_formats.h"

#include "colorfile/gimp_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace orvanta {

ColorFileFormat ColorFileFormatOf(const std::filesystem::path& fileName)
{
    // Only the last extension counts: "a.ggr.GPL" gives ".gpl", while a file named just ".gpl" has
    // none and is a color setting file.
    std::string extension = fileName.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    if (extension == ".gpl")
        return ColorFileFormat::GimpPalette;
    if (extension == ".ggr")
        return ColorFileFormat::GimpGradient;
    return ColorFileFormat::ColorSetting;
}

bool StartsColorFile(std::string_view bytes)
{
    return bytes.starts_with("ColorCount:") || StartsGimpPalette(bytes);
}

int LoadColorFile(const std::filesystem::path& fileName, ColorSet& working, MessageSink& sink)
{
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat info;
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        char start[kGimpPaletteStartSize];
        ssize_t got;
        do
            got = ::pread(fd, start, sizeof start, 0);
        while (got < 0 && errno == EINTR);
        if (got > 0 && StartsGimpPalette({ start, static_cast<std::size_t>(got) }))
            return LoadGimpPalette(fd, fileName, working, sink);
    }
    // Anything else (a file that is no palette, one that cannot be opened, a device, a pipe) is
    // the designed reader's, which opens it afresh and reports as designed.
    if (fd >= 0)
        ::close(fd);
    return LoadColorSetting(fileName, working, sink);
}

int SaveColorFile(const std::filesystem::path& fileName, ColorFileFormat format,
    const TColor* colors, int count, MessageSink& sink, const filereplace::ReplaceOptions& options)
{
    switch (format) {
    case ColorFileFormat::GimpPalette:
        return SaveGimpPalette(fileName, colors, count, sink, options);
    case ColorFileFormat::GimpGradient:
        return SaveGimpGradient(fileName, colors, count, sink, options);
    case ColorFileFormat::ColorSetting:
        break;
    }
    return SaveColorSetting(fileName, colors, count, sink, options);
}

} // namespace orvanta
