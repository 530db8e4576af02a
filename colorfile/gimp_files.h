// Color sets in the files other desktop tools write and read, beside the color setting file
// (colorfile/color_file.h), which stays the default everywhere.
//
//   GIMP palette (.gpl), read and written:
//     GIMP Palette            the first line, which marks the format (a UTF-8 byte-order mark
//     Name: Orvanta           before it is allowed)
//     Columns: 0              optional, as are comment lines ("#...") and blank lines
//     # ...
//     255   0   0\tColor01    one color a line: red, green and blue, 0 to 255, separated by
//     ...                     blanks or tabs, then optionally a name
//   Lines end with LF or CR LF. The first 2 to 20 colors become the set; a palette with more gives
//   its first 20 and says so, one with fewer is refused and leaves the set as it was, as does a
//   line that is neither a color nor one of the lines above (never half-read).
//
//   GIMP gradient (.ggr), written only:
//     GIMP Gradient
//     Name: Orvanta
//     N                       the number of segments: one less than the number of colors
//     l m r  r0 g0 b0 a0  r1 g1 b1 a1  0 0 0 0
//   one linear (type 0) RGB (color 0) segment per pair of neighbouring colors, evenly spaced from
//   0 to 1, its middle halfway, its end colors exactly the set's (channel / 255, opaque), the
//   endpoint color types 0 (fixed); numbers written with "." and six decimals, as GIMP writes them.
//
// The windows and orvanta-render reach these through colorfile/color_file_formats.h, which
// chooses the format. Every failure or notice goes to the MessageSink as one of the kinds below,
// whose texts follow the color setting file's.
#pragma once

#include "colorfile/color_file.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace orvanta {

// The palette holds fewer than 2 colors and is refused; %1 the file name, %2 how many it holds.
inline constexpr MessageKind kPaletteTooFewColors { "colorfile.palette-too-few",
    "<LoadColorSetting>\nGIMPﾊﾟﾚｯﾄの色が2色未満(%2色)です。\n -> %1" };
// The palette holds more than 20 colors; the first 20 were taken. %1 the file name.
inline constexpr MessageKind kPaletteFirstColorsTaken { "colorfile.palette-first-20",
    "<LoadColorSetting>\nGIMPﾊﾟﾚｯﾄの色が20色を超えています。最初の20色を読み込みました。\n -> %1" };
// A line is neither a color nor a header, comment or blank line; the palette is refused.
// %1 the file name, %2 the line's number (1 for the first line).
inline constexpr MessageKind kPaletteLineUnreadable { "colorfile.palette-line-unreadable",
    "<LoadColorSetting>\nGIMPﾊﾟﾚｯﾄの%2行目の読み込みｴﾗｰが発生しました。\n -> %1" };
inline constexpr std::array<const MessageKind*, 3> kGimpFileMessages = { &kPaletteTooFewColors,
    &kPaletteFirstColorsTaken, &kPaletteLineUnreadable };

// Whether `bytes` (the start of a file) begin a GIMP palette; the first kGimpPaletteStartSize
// bytes tell (its first line, after a byte-order mark).
inline constexpr std::size_t kGimpPaletteStartSize = 15;
bool StartsGimpPalette(std::string_view bytes);

// The file's text for the first `count` colors of `colors` (2 to 20); `name` its Name: line (line
// breaks become blanks).
std::string FormatGimpPalette(const TColor* colors, int count, const std::string& name);
std::string FormatGimpGradient(const TColor* colors, int count, const std::string& name);

// Reads the GIMP palette open at `fd` (whose start StartsGimpPalette took), from its first byte,
// and closes `fd`. The result is as LoadColorSetting's: the count (the caller sets it when above
// 0) or -1 after the messages. Entries 0 to count - 1 of `working` are filled only when the
// palette is read whole, and the rainbow preset is never applied.
int LoadGimpPalette(
    int fd, const std::filesystem::path& fileName, ColorSet& working, MessageSink& sink);

// Write the first `count` colors of a set as a palette or a gradient named after the file.
// Return 1 when the whole file was written, -1 after kColorFileNotSaved.
int SaveGimpPalette(const std::filesystem::path& fileName, const TColor* colors, int count,
    MessageSink& sink, const filereplace::ReplaceOptions& options = {});
int SaveGimpGradient(const std::filesystem::path& fileName, const TColor* colors, int count,
    MessageSink& sink, const filereplace::ReplaceOptions& options = {});

} // namespace orvanta
