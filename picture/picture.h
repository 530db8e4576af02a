// A picture as one value, and the one way it becomes a file.
//
//   Picture: colors, direction mode, size, repeat count, reverse, offset and RenderStyle
//     -> PlanFile: what a file of it holds in a given format (the depth written, the encoder's
//        settings that follow from the style and the colors, and what a strict caller refuses)
//     -> WritePicture: its rows rendered band by band (RenderStyledRows, or RenderStyledRows16 at
//        16 bits) into the image writer, with a progress hook that may stop it
//
// orvanta-render, the window's Save Image, Save at size and the file a drag offers all write
// through WritePicture, so the same picture gives the same bytes whichever writes it.
#pragma once

#include "engine/blend.h"
#include "engine/engine.h"
#include "imagefile/image_writer.h"

#include <functional>
#include <optional>
#include <string>

namespace orvanta {

struct Picture
{
    int width = 200;
    int height = 100;
    GradationDirection direction = Vertical;
    float cycle = 1.0f;
    bool reverse = false;
    float offset = 0.0f;
    ColorSet colors {}; // colors[0 .. count-1]
    RenderStyle style {};
};

// The picture of the window's parameters (direction 0 to 7), colors and style.
Picture PictureOf(const GradationParams& params, const ColorSet& colors, const RenderStyle& style);

// What a style asks of a file that the file cannot hold as asked.
enum class StyleConflict {
    None,
    Depth16Format, // 16 bits per channel in a format that stores 8 (bmp, raw)
    Depth16Dithered, // 16 bits per channel and ordered dithering, which shapes 8-bit values
};

// The first conflict of `style` with `format`.
StyleConflict ConflictOf(const RenderStyle& style, imagefile::ImageFormat format);

struct FilePlan
{
    // Bits per channel written: the style's, or 8 in a format without 16.
    int depth = 8;
    // Dithered and repeated rows, and the PNG level asked (none: the writer's default for such
    // rows); no progress.
    imagefile::EncodeSettings encode {};
    // ConflictOf the style and the format. orvanta-render refuses a picture with one;
    // the window writes the plan as it stands, which settles it: 8 bits (dithered as the style
    // says) where the format has no 16, 16 bits undithered where it has.
    StyleConflict conflict = StyleConflict::None;
};

// The one place that decides how `picture` is written as `format`, its PNG level `pngLevel`
// (none: the writer's default).
FilePlan PlanFile(
    const Picture& picture, imagefile::ImageFormat format, std::optional<int> pngLevel = {});

struct PictureWriting
{
    std::optional<int> pngLevel = std::nullopt;
    // Called on the writing thread after each band with the rows written so far; returning false
    // stops the writing.
    std::function<bool(int rowsWritten)> progress = {};
};

// Renders `picture` into `out` as `format`, as PlanFile settles it, band by band on worker threads
// (imagefile::WriteImageRows), so memory stays a few bands whatever its size. Returns false when
// the output refused a write (out.commit() then says why) or the progress hook stopped it; throws
// imagefile::FileError when the encoder fails. The caller commits `out`.
bool WritePicture(imagefile::OutputFile& out, imagefile::ImageFormat format, const Picture& picture,
    const PictureWriting& writing = {});

// WritePicture into a new file at `path`, which appears only once complete (see OutputFile);
// throws imagefile::FileError when it cannot be written, and then leaves nothing new behind.
void WritePictureFile(
    const std::string& path, imagefile::ImageFormat format, const Picture& picture);

} // namespace orvanta
