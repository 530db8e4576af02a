/*
 * Maps one key press to one keypad action through a single switch, with no state kept between
 * calls. Modifiers are folded into one flag first, and each case then weighs that flag against the
 * numeric-pad flag and the two enable flags. A bare {} result is Pass with character 0, which
 * leaves the key to the toolkit.
 */
#include "entry/key_route.h"

namespace orvanta {

RoutedKey RouteKey(const KeyPress& press, bool dotKeyEnabled, bool minusKeyEnabled)
{
    const bool plain = !press.shift && !press.ctrl && !press.alt;
    const auto onlyIf = [](bool condition, KeyAction action) {
        return RoutedKey { condition ? action : KeyAction::Pass };
    };

    switch (press.key) {
    case PhysicalKey::Digit:
        if (plain || press.numericPad)
            return { KeyAction::Digit, press.character };
        return {};
    case PhysicalKey::Letter:
        if (plain && press.character >= 'A' && press.character <= 'F')
            return { KeyAction::Letter, press.character };
        return {};
    case PhysicalKey::Period:
        // On the numeric pad the enable flag alone decides and modifiers don't matter; on the main
        // row it is the reverse.
        return onlyIf(press.numericPad ? dotKeyEnabled : plain, KeyAction::Dot);
    case PhysicalKey::Comma:
        return onlyIf(press.numericPad && dotKeyEnabled, KeyAction::Dot);
    case PhysicalKey::Minus:
        return onlyIf(press.numericPad ? minusKeyEnabled : plain, KeyAction::Minus);
    case PhysicalKey::Backspace:
    case PhysicalKey::Delete:
        return onlyIf(plain, KeyAction::Backspace);
    case PhysicalKey::Return:
    case PhysicalKey::Enter:
        return { plain ? KeyAction::Enter : KeyAction::Ignore };
    case PhysicalKey::Space:
        return { plain ? KeyAction::Space : KeyAction::Ignore };
    case PhysicalKey::Escape:
        return { plain ? KeyAction::Cancel : KeyAction::Ignore };
    case PhysicalKey::Other:
        break;
    }
    return {};
}

} // namespace orvanta
