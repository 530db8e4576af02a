#include "ui/GradationSet.h"

#include "colorfile/color_file.h"
#include "ui/controls.h"

#include <algorithm>
#include <array>
#include <type_traits>

namespace orvanta {

TGradationSet* GradationSet = nullptr;

TGradationSet::TGradationSet(UiServices& services, std::filesystem::path programFolder)
    : services_(services)
    , messages_(services)
    , programFolder_(std::move(programFolder))
{
    setObjectName(QStringLiteral("GradationSet"));
    CreateColorSets(Working, Committed);
}

bool TGradationSet::Execute()
{
    // A dialog without a parent is centred on the screen each time it is shown.
    exec();
    return OkFlag;
}

void TGradationSet::ShowColorSet()
{
    // The dialog's grid, count list and preview bar follow the working copy here.
}

int TGradationSet::SaveColorSetting(
    const std::filesystem::path& fileName, const TColor* colors, int count)
{
    return orvanta::SaveColorSetting(fileName, colors, count, messages_);
}

int TGradationSet::LoadColorSetting(const std::filesystem::path& fileName)
{
    return orvanta::LoadColorSetting(fileName, Working, messages_);
}

void TGradationSet::LoadDefaultColorSetting()
{
    orvanta::LoadDefaultColorSetting(
        programFolder_, Working, Committed, messages_, [this] { ShowColorSet(); });
}

void TGradationSet::DrawGradation(ImageControl& image, const TColor* colors, int colorCount,
    int direction, float cycle, bool reverse, float offset)
{
    // The engine blends red, green and blue with the same arithmetic and carries the top byte of
    // a segment's start color into the segment. Handed the colors in the display's layout
    // (0xFFRRGGBB: blue where TColor keeps red, an opaque top byte), it therefore computes the
    // display's pixels themselves, exactly the W x H colors of the TColor raster with their
    // channels in the display's places: the picture takes them with no pass of its own.
    static_assert(std::is_same_v<QRgb, TColor>);
    Q_ASSERT(colorCount <= kMaxColors);
    std::array<TColor, kMaxColors> display {};
    const int count = std::min(colorCount, kMaxColors);
    for (int i = 0; i < count; ++i)
        display[i] = ToQRgb(colors[i]);
    image.renderPicture([&](QRgb* pixels, int width, int height) {
        RenderGradation(pixels, width, height, display.data(), count,
            static_cast<GradationDirection>(direction), cycle, reverse, offset);
    });
}

void TGradationSet::DrawCommittedGradation(
    ImageControl& image, int direction, float cycle, bool reverse, float offset)
{
    DrawGradation(
        image, Committed.colors.data(), Committed.count, direction, cycle, reverse, offset);
}

void TGradationSet::DrawWorkingGradation(ImageControl& image)
{
    DrawGradation(image, Working.colors.data(), Working.count, Vertical, 1.0f, false, 0.0f);
}

} // namespace orvanta
