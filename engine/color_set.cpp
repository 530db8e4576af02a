#include "engine/engine.h"

namespace orvanta {

namespace {

// Rainbow writes ten entries but uses seven: pink, white and black wait in the reserve until the
// user raises the count.
constexpr std::array<TColor, 10> kRainbow = { 0x0000FF, 0x4080FF, 0x00FFFF, 0x00FF00, 0xFFFF00,
    0xFF0000, 0xFF0080, 0xFF80FF, 0xFFFFFF, 0x000000 };
constexpr std::int32_t kRainbowCount = 7;
constexpr std::array<TColor, 2> kMono = { 0xFFFFFF, 0x000000 };

} // namespace

void ApplyColorPreset(ColorSet& set, ColorPreset preset)
{
    switch (preset) {
    case ColorPreset::Rainbow:
        for (std::size_t i = 0; i < kRainbow.size(); ++i)
            set.colors[i] = kRainbow[i];
        set.count = kRainbowCount;
        break;
    case ColorPreset::Mono:
        for (std::size_t i = 0; i < kMono.size(); ++i)
            set.colors[i] = kMono[i];
        set.count = static_cast<std::int32_t>(kMono.size());
        break;
    }
}

// Duplicates the entry at index; in a full set the last entry falls off the end.
void InsertColor(ColorSet& set, int index)
{
    set.count += 1;
    if (set.count > kMaxColors)
        set.count = kMaxColors;
    for (int i = set.count - 2; i >= index; --i)
        set.colors[i + 1] = set.colors[i];
}

// Removes the entry at index; the freed last place turns black and the count stays at least 2.
void DeleteColor(ColorSet& set, int index)
{
    if (set.count < 2)
        return;
    for (int i = index; i <= set.count - 2; ++i)
        set.colors[i] = set.colors[i + 1];
    set.colors[set.count - 1] = 0x000000;
    set.count -= 1;
    if (set.count < 2)
        set.count = 2;
}

void SetColorCount(ColorSet& set, int n)
{
    set.count = n;
}

void CopyColorSet(const ColorSet& source, ColorSet& target)
{
    target.count = source.count;
    for (int i = 0; i < source.count; ++i)
        target.colors[i] = source.colors[i];
}

void CreateColorSets(ColorSet& working, ColorSet& committed)
{
    working = ColorSet { 0, {} };
    committed = ColorSet { 0, {} };
    ApplyColorPreset(working, ColorPreset::Rainbow);
    CopyColorSet(working, committed);
}

} // namespace orvanta
