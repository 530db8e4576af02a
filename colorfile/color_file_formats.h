// The color file in every format Orvanta reads and writes, the one way in for the windows and
// orvanta-render: the color setting file (colorfile/color_file.h), the designed format and the
// default everywhere, and GIMP's palettes and gradients (colorfile/gimp_files.h).
//
// LoadColorFile reads a GIMP palette when the file starts with its first line, and any other file
// with LoadColorSetting, exactly as designed. SaveColorFile writes the format chosen, the color
// setting file through SaveColorSetting. Every failure or notice goes to the MessageSink as the
// format's reader or writer reports it.
#pragma once

#include "colorfile/color_file.h"

#include <filesystem>
#include <string_view>

namespace orvanta {

enum class ColorFileFormat { ColorSetting, GimpPalette, GimpGradient };

// The format an extension names, any case: ".gpl" a GIMP palette, ".ggr" a GIMP gradient; any
// other name the color setting file.
ColorFileFormat ColorFileFormatOf(const std::filesystem::path& fileName);

// Whether `bytes` (the start of a file) begin a color setting file as the writer writes it
// ("ColorCount:") or a GIMP palette: what a file that the windows take as a color file without
// asking starts with.
bool StartsColorFile(std::string_view bytes);

// Loads a GIMP palette or a color setting file, as its first line says. The result is as
// LoadColorSetting's: the count (the caller sets it when above 0) or -1 after the messages. A
// palette fills entries 0 to count - 1 of `working` only when it is read whole, and never applies
// the rainbow preset.
int LoadColorFile(const std::filesystem::path& fileName, ColorSet& working, MessageSink& sink);

// Writes the count and colors of a set in `format` (a palette and a gradient: only the first
// `count` colors, named after the file). Returns 1 when the whole file was written, -1 after
// kColorFileNotSaved.
int SaveColorFile(const std::filesystem::path& fileName, ColorFileFormat format,
    const TColor* colors, int count, MessageSink& sink,
    const filereplace::ReplaceOptions& options = {});

} // namespace orvanta
