// What a key of the physical keyboard does on the keypad, decided without any toolkit.
//
// The keypad looks at every key press before the focused button does and asks RouteKey. Two
// routes, the first that takes a key wins:
//   1. shortcuts, only with no Shift, Ctrl or Alt held: the main-row digits, the letters A to F,
//      the period and minus keys (whatever the state of the on-screen '.' and '-'), Delete and
//      Backspace, both Enter keys, Space;
//   2. the numeric pad, with any Shift, Ctrl or Alt: its digits always, its '-' and decimal key
//      only while the on-screen '-' or '.' key is enabled.
// Escape alone is CAN. Escape, Enter or Space with a modifier are taken and do nothing, so the
// dialog's own key handling (Escape closing it, Enter or Space clicking the focused button) never
// runs. Every other key is passed on: Tab and the arrows move the focus between the buttons.
#pragma once

namespace orvanta {

// A physical key as the keypad sees it. Digits and letters carry their character.
enum class PhysicalKey {
    Digit, // '0' to '9'
    Letter, // 'A' to 'Z', whatever Caps Lock or Shift make of it
    Period,
    Comma, // the numeric pad's decimal key in layouts that write a comma
    Minus,
    Backspace,
    Delete,
    Return, // the main Enter key
    Enter, // the numeric pad's Enter key
    Space,
    Escape,
    Other,
};

struct KeyPress
{
    PhysicalKey key = PhysicalKey::Other;
    char character = 0; // for Digit and Letter
    bool numericPad = false; // the key lies on the numeric pad
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

enum class KeyAction {
    Pass, // the toolkit's default handling
    Ignore, // taken, nothing happens
    Digit, // PressDigit(character)
    Letter, // the letter shortcut A to F (character)
    Dot,
    Minus,
    Backspace,
    Enter,
    Space,
    Cancel,
};

struct RoutedKey
{
    KeyAction action = KeyAction::Pass;
    char character = 0;
    bool operator==(const RoutedKey&) const = default;
};

RoutedKey RouteKey(const KeyPress& press, bool dotKeyEnabled, bool minusKeyEnabled);

} // namespace orvanta
