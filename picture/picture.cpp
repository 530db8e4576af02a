/*
 * Turns the window's parameters into a Picture, settles how a given format can hold it, and writes
 * it. WritePicture takes the depth and the encoder's settings from PlanFile, then hands the image
 * writer a callback that renders just the rows asked for. WritePictureFile adds the opening and
 * the commit of the file. A conflict is recorded in the plan but stops nothing here, so a caller
 * that must refuse it has to look at the plan first.
 */
#include "picture/picture.h"

#include <cstdint>

namespace orvanta {

Picture PictureOf(const GradationParams& params, const ColorSet& colors, const RenderStyle& style)
{
    return { .width = params.width,
        .height = params.height,
        .direction = static_cast<GradationDirection>(params.direction),
        .cycle = params.cycle,
        .reverse = params.reverse,
        .offset = params.offset,
        .colors = colors,
        .style = style };
}

StyleConflict ConflictOf(const RenderStyle& style, imagefile::ImageFormat format)
{
    // Tested first, so a dithered 16-bit style in a format without 16 bits reports Depth16Format,
    // not Depth16Dithered.
    if (style.depth == 16 && !imagefile::TakesDepth16(format))
        return StyleConflict::Depth16Format;
    if (style.depth == 16 && style.dither != Dither::None)
        return StyleConflict::Depth16Dithered;
    return StyleConflict::None;
}

FilePlan PlanFile(
    const Picture& picture, imagefile::ImageFormat format, std::optional<int> pngLevel)
{
    const RenderStyle& style = picture.style;
    FilePlan plan;
    plan.conflict = ConflictOf(style, format);
    plan.depth = style.depth == 16 && imagefile::TakesDepth16(format) ? 16 : 8;
    // Rests on the depth settled above: a 16-bit ordered style is dithered once it falls back to 8
    // bits, but not where 16 bits are written.
    const bool dithered = plan.depth == 8 && style.dither == Dither::Ordered;
    plan.encode.pngLevel = pngLevel;
    plan.encode.dithered = dithered;
    // Dithering varies with the row, so its rows never repeat.
    plan.encode.repeatedRows = !dithered
        && RowsRepeat(picture.direction, picture.colors.colors.data(), picture.colors.count);
    return plan;
}

bool WritePicture(imagefile::OutputFile& out, imagefile::ImageFormat format, const Picture& picture,
    const PictureWriting& writing)
{
    FilePlan plan = PlanFile(picture, format, writing.pngLevel);
    plan.encode.progress = writing.progress;
    const Picture& p = picture;
    const TColor* colors = p.colors.colors.data();
    if (plan.depth == 16) {
        const auto rows = [&](std::uint16_t* samples, int y0, int y1) {
            RenderStyledRows16(samples, p.width, p.height, y0, y1, colors, p.colors.count,
                p.direction, p.cycle, p.reverse, p.offset, p.style.blend);
        };
        return imagefile::WriteImageRows16(out, format, p.width, p.height, rows, plan.encode);
    }
    // A 16-bit style in a format of 8 bits: its 8-bit rows, which RenderStyledRows gives.
    const auto rows = [&](TColor* pixels, int y0, int y1) {
        RenderStyledRows(pixels, p.width, p.height, y0, y1, colors, p.colors.count, p.direction,
            p.cycle, p.reverse, p.offset, p.style);
    };
    return imagefile::WriteImageRows(out, format, p.width, p.height, rows, plan.encode);
}

void WritePictureFile(
    const std::string& path, imagefile::ImageFormat format, const Picture& picture)
{
    imagefile::OutputFile out(path);
    // The result can be dropped: with no progress hook, false means a refused write, and commit
    // reports that.
    WritePicture(out, format, picture);
    out.commit();
}

} // namespace orvanta
