// What a physical key does on the keypad, decided without any window: each key with each
// modifier and each state of the on-screen '.' and '-' keys.
#include "entry/key_route.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

// Table-driven check of RouteKey, which gets everything it needs as arguments, so no state passes
// between rows and their order is free. Each row supplies a key, its character, the modifiers and
// the two enabled flags, and the loop packs the first three into a KeyPress and compares both
// fields of the result. To cover a new rule, add a row; the loop stays as it is.
TEST(KeyRoute, EachKeyGoesTheWayItsRouteSays)
{
    using K = PhysicalKey;
    using A = KeyAction;
    struct Mods
    {
        bool pad = false, shift = false, ctrl = false, alt = false;
    };
    // Filled by position in the order pad, shift, ctrl, alt, with the rest left false: padCtrl {
    // true, false, true } is pad and ctrl without shift or alt. Reordering the members of Mods
    // would silently change what these mean.
    const Mods none, pad { true }, shift { false, true }, ctrl { false, false, true },
        alt { false, false, false, true }, padShift { true, true }, padCtrl { true, false, true },
        padAlt { true, false, false, true };
    const struct
    {
        const char* name;
        K key;
        // 0 for keys that are neither digit nor letter. Letters are given in upper case even
        // without Shift.
        char character;
        Mods mods;
        // Matters to the pad only: the main-row period gives Dot with this false, while the pad
        // decimal, sent as Period or Comma, gives Dot only with it true. The pad rows set
        // minusEnabled to the opposite value, so mixing up the two flags fails.
        bool dotEnabled;
        bool minusEnabled;
        // Members left out take their defaults, so { A::Dot } also requires the default character,
        // and {} requires a wholly default RoutedKey.
        RoutedKey expected;
    } cases[] = {
        { "main-row digit", K::Digit, '5', none, false, false, { A::Digit, '5' } },
        { "main-row digit with Shift", K::Digit, '5', shift, true, true, {} },
        { "main-row digit with Ctrl", K::Digit, '5', ctrl, true, true, {} },
        { "main-row digit with Alt", K::Digit, '5', alt, true, true, {} },
        { "pad digit", K::Digit, '7', pad, false, false, { A::Digit, '7' } },
        { "pad digit with Shift", K::Digit, '0', padShift, false, false, { A::Digit, '0' } },
        { "pad digit with Ctrl", K::Digit, '9', padCtrl, false, false, { A::Digit, '9' } },
        { "pad digit with Alt", K::Digit, '1', padAlt, false, false, { A::Digit, '1' } },
        { "letter A", K::Letter, 'A', none, false, false, { A::Letter, 'A' } },
        { "letter F", K::Letter, 'F', none, false, false, { A::Letter, 'F' } },
        { "letter G", K::Letter, 'G', none, true, true, {} },
        { "letter C with Shift", K::Letter, 'C', shift, true, true, {} },
        { "period, on-screen dot disabled", K::Period, 0, none, false, false, { A::Dot } },
        { "period with Shift", K::Period, 0, shift, true, true, {} },
        { "pad decimal, dot disabled", K::Period, 0, pad, false, true, {} },
        { "pad decimal, dot enabled", K::Period, 0, pad, true, false, { A::Dot } },
        { "pad decimal with Ctrl, dot enabled", K::Period, 0, padCtrl, true, false, { A::Dot } },
        { "pad decimal comma, dot enabled", K::Comma, 0, pad, true, false, { A::Dot } },
        { "pad decimal comma, dot disabled", K::Comma, 0, pad, false, true, {} },
        { "main-row comma", K::Comma, 0, none, true, true, {} },
        { "minus, on-screen minus disabled", K::Minus, 0, none, false, false, { A::Minus } },
        { "minus with Shift", K::Minus, 0, shift, true, true, {} },
        { "pad minus, minus disabled", K::Minus, 0, pad, true, false, {} },
        { "pad minus, minus enabled", K::Minus, 0, pad, false, true, { A::Minus } },
        { "pad minus with Alt, minus enabled", K::Minus, 0, padAlt, false, true, { A::Minus } },
        { "Backspace", K::Backspace, 0, none, false, false, { A::Backspace } },
        { "Delete", K::Delete, 0, none, false, false, { A::Backspace } },
        { "pad Delete", K::Delete, 0, pad, false, false, { A::Backspace } },
        { "Delete with Shift", K::Delete, 0, shift, false, false, {} },
        { "Return", K::Return, 0, none, false, false, { A::Enter } },
        { "pad Enter", K::Enter, 0, pad, false, false, { A::Enter } },
        { "Return with Shift", K::Return, 0, shift, false, false, { A::Ignore } },
        { "pad Enter with Ctrl", K::Enter, 0, padCtrl, false, false, { A::Ignore } },
        { "Space", K::Space, 0, none, false, false, { A::Space } },
        { "Space with Ctrl", K::Space, 0, ctrl, false, false, { A::Ignore } },
        { "Escape", K::Escape, 0, none, true, true, { A::Cancel } },
        { "Escape with Ctrl", K::Escape, 0, ctrl, true, true, { A::Ignore } },
        { "Escape with Shift", K::Escape, 0, shift, true, true, { A::Ignore } },
        { "Tab, arrows and the rest", K::Other, 0, none, true, true, {} },
    };
    for (const auto& c : cases) {
        // Also positional: four adjacent bools, so a swapped pair would still compile.
        const KeyPress press { c.key, c.character, c.mods.pad, c.mods.shift, c.mods.ctrl,
            c.mods.alt };
        const RoutedKey routed = RouteKey(press, c.dotEnabled, c.minusEnabled);
        // EXPECT rather than ASSERT, so one failing row does not hide the later ones; the name
        // tells which row failed.
        EXPECT_EQ(routed.action, c.expected.action) << c.name;
        EXPECT_EQ(routed.character, c.expected.character) << c.name;
    }
}

} // namespace
} // namespace orvanta
