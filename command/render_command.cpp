#include "command/render_command.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace orvanta {

namespace {

// The shortest fixed-point text of `value` (no exponent), as a float or as a double.
template<class T>
std::string Fixed(T value)
{
    std::array<char, 400> buffer {};
    const auto [end, error] = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string();
}

// A text that orvanta-render reads back as exactly `value`. It reads a double and narrows it, so
// the float's own shortest text could in rare cases round twice to a neighbour; the double's
// shortest text then reads back as the float's exact value, which narrows to itself.
std::string FloatText(float value)
{
    const std::string text = Fixed(value);
    double read = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (error == std::errc() && end == text.data() + text.size()
        && static_cast<float>(read) == value)
        return text;
    return Fixed(static_cast<double>(value));
}

std::string ColorText(TColor color)
{
    if (color >> 24 != 0)
        return std::to_string(static_cast<std::int32_t>(color));
    char hex[8];
    std::snprintf(
        hex, sizeof hex, "#%02X%02X%02X", color & 0xFFu, color >> 8 & 0xFFu, color >> 16 & 0xFFu);
    return hex;
}

bool PlainShellCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || std::string_view("_-+=.,/:@%").find(c) != std::string_view::npos;
}

} // namespace

std::string ShellWord(const std::string& text)
{
    bool plain = !text.empty();
    for (const char c : text)
        plain = plain && PlainShellCharacter(c);
    if (plain)
        return text;
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string RenderCommandLine(const Picture& picture)
{
    std::string colorList;
    for (int i = 0; i < picture.colors.count; ++i) {
        if (i > 0)
            colorList += ',';
        colorList += ColorText(picture.colors.colors.at(static_cast<std::size_t>(i)));
    }
    const std::string_view direction =
        kDirectionNames.at(static_cast<std::size_t>(picture.direction));

    std::string command = "orvanta-render --width " + std::to_string(picture.width) + " --height "
        + std::to_string(picture.height) + " --direction " + std::string(direction) + " --cycle "
        + ShellWord(FloatText(picture.cycle)) + " --offset " + ShellWord(FloatText(picture.offset));
    if (picture.reverse)
        command += " --reverse";
    const RenderStyle& style = picture.style;
    std::string flags;
    if (style.blend != Blend::Srgb)
        flags += " --blend " + std::string(kBlendNames.at(static_cast<std::size_t>(style.blend)));
    if (style.depth != 8)
        flags += " --depth " + std::to_string(style.depth);
    if (style.dither != Dither::None)
        flags +=
            " --dither " + std::string(kDitherNames.at(static_cast<std::size_t>(style.dither)));
    return command + " --colors " + ShellWord(colorList) + flags + " -o gradation.png";
}

std::string RenderCommandLine(
    const GradationParams& params, const TColor* colors, int count, const RenderStyle& style)
{
    ColorSet set {};
    set.count = count;
    std::copy(colors, colors + count, set.colors.begin());
    return RenderCommandLine(PictureOf(params, set, style));
}

} // namespace orvanta
