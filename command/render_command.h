// The orvanta-render command line that makes a given picture of the window, as text a user pastes
// into a POSIX shell.
//
// The command names every value the picture depends on: --width, --height, --direction by its
// name, --cycle, --offset, --reverse when set, and the colors as #RRGGBB (a color with a non-zero
// top byte as its signed decimal TColor, so that the byte travels too); it writes gradation.png in
// the current folder. Numbers use "." and only the plain form (sign, digits, one point); the
// repeat count and offset are written so that orvanta-render, which reads them as the window reads
// its labels (a double narrowed to float), gets the very same float. A picture blended or
// dithered otherwise than designed adds --blend and --dither (only those not at their
// defaults, so the designed picture's command stays as it was). No toolkit here.
#pragma once

#include "engine/blend.h"
#include "engine/engine.h"
#include "picture/picture.h"

#include <string>

namespace orvanta {

// The command for `picture` (its style's depth too: --depth 16 when asked).
std::string RenderCommandLine(const Picture& picture);
// The same for `params` (direction 0 to 7), colors[0 .. count-1] (at most 20) and `style`.
std::string RenderCommandLine(
    const GradationParams& params, const TColor* colors, int count, const RenderStyle& style = {});

// `text` as one POSIX shell word: as it is when it holds only characters no shell treats
// specially, otherwise in single quotes (a quote inside becomes '\'').
std::string ShellWord(const std::string& text);

} // namespace orvanta
