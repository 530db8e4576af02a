/*
 * Runs edits on color sets and compares the whole result, not just the active colors. Each table
 * row holds a start set, an edit and the expected set; the shared test body copies the start,
 * applies the edit and checks the count and all kMaxColors entries. Entries at or past the count,
 * the reserve, are therefore pinned as firmly as the active ones. Two separate tests cover the
 * creation of the working and committed sets and the copy back from one to the other.
 */
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>

namespace orvanta {
namespace {

// Red sits in the low byte and blue in the third, so kOrange 0x4080FF is red 255, green 128, blue
// 64.
constexpr TColor kRed = 0x0000FF, kOrange = 0x4080FF, kYellow = 0x00FFFF, kGreen = 0x00FF00,
                 kCyan = 0xFFFF00, kBlue = 0xFF0000, kViolet = 0xFF0080, kPink = 0xFF80FF,
                 kWhite = 0xFFFFFF, kBlack = 0x000000;

// A set whose first entries are given and whose other entries all hold `rest`.
ColorSet Set(int count, std::initializer_list<TColor> head, TColor rest = kBlack)
{
    ColorSet set { count, {} };
    // The fill comes first because the head then overwrites entries from 0 up. The head may hold
    // at most kMaxColors values.
    set.colors.fill(rest);
    int i = 0;
    for (TColor c : head)
        set.colors[i++] = c;
    return set;
}

// Twenty distinct values, entry i = 0x11000000 + i (a top byte included).
ColorSet Numbered(int count)
{
    // The count limits only the active part; the loop numbers the reserve too, so a moved reserve
    // entry can be recognized by its value.
    ColorSet set { count, {} };
    for (int i = 0; i < kMaxColors; ++i)
        set.colors[i] = 0x11000000u + i;
    return set;
}

// Non-fatal expectations let one run list every differing entry instead of stopping at the first.
void ExpectSet(const ColorSet& actual, const ColorSet& expected)
{
    EXPECT_EQ(actual.count, expected.count);
    for (int i = 0; i < kMaxColors; ++i)
        EXPECT_EQ(actual.colors[i], expected.colors[i]) << "entry " << i;
}

struct EditCase
{
    std::string name;
    ColorSet start;
    std::function<void(ColorSet&)> edit;
    ColorSet expected;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const EditCase& row, std::ostream* os)
{
    *os << row.name;
}

class ColorSetEdit : public testing::TestWithParam<EditCase>
{
};

TEST_P(ColorSetEdit, GivesTheExpectedSet)
{
    // The edit needs a set it can change, while GetParam returns a const reference, hence the
    // copy.
    ColorSet set = GetParam().start;
    GetParam().edit(set);
    ExpectSet(set, GetParam().expected);
}

ColorSet FullShiftedByOne()
{
    ColorSet set = Numbered(20);
    // Running downward reads each entry before it is overwritten. Entries 0 and 1 both end as
    // 0x11000000, entry 19 becomes 0x11000012, and the old last value 0x11000013 is gone.
    for (int i = 19; i >= 1; --i)
        set.colors[i] = set.colors[i - 1];
    return set;
}

// The generator at the end turns each row's name into the test name, so names must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, ColorSetEdit,
    testing::
        Values(EditCase { "RainbowWritesTenEntriesCountSeven", Set(3, {}, 0x123456),
                   [](ColorSet& s) { ApplyColorPreset(s, ColorPreset::Rainbow); },
                   Set(7,
                       { kRed, kOrange, kYellow, kGreen, kCyan, kBlue, kViolet, kPink, kWhite,
                           kBlack, 0x123456, 0x123456, 0x123456, 0x123456, 0x123456, 0x123456,
                           0x123456, 0x123456, 0x123456, 0x123456 }) },
            EditCase { "RainbowThenTenColors", Set(2, {}),
                [](ColorSet& s) {
                    // The preset leaves the count at seven but has already written pink, white and
                    // black behind it, so raising the count to ten reveals them.
                    ApplyColorPreset(s, ColorPreset::Rainbow);
                    SetColorCount(s, 10);
                },
                Set(10,
                    { kRed, kOrange, kYellow, kGreen, kCyan, kBlue, kViolet, kPink, kWhite,
                        kBlack }) },
            EditCase { "MonoKeepsTheRestThenFiveColors",
                Set(7, { kRed, kOrange, kYellow, kGreen, kCyan, kBlue, kViolet, kPink, kWhite }),
                [](ColorSet& s) {
                    // Mono replaces only entries 0 and 1; at five colors the old yellow, green and
                    // cyan show again.
                    ApplyColorPreset(s, ColorPreset::Mono);
                    SetColorCount(s, 5);
                },
                Set(5, { kWhite, kBlack, kYellow, kGreen, kCyan, kBlue, kViolet, kPink, kWhite }) },
            EditCase { "LoweringTheCountKeepsEntries", Numbered(12),
                [](ColorSet& s) { SetColorCount(s, 3); },
                [] {
                    ColorSet s = Numbered(12);
                    // Only the count differs from the start; entries 3 to 11 keep their numbers.
                    s.count = 3;
                    return s;
                }() },
            EditCase { "InsertDuplicatesTheSelectedEntry",
                Set(3, { kRed, kOrange, kYellow }, kPink), [](ColorSet& s) { InsertColor(s, 0); },
                Set(4, { kRed, kRed, kOrange, kYellow }, kPink) },
            EditCase { "InsertMovesTheLastIntoTheFirstReserveEntry",
                Set(3, { kRed, kOrange, kYellow, 0xABCDEF, 0x123456 }),
                [](ColorSet& s) { InsertColor(s, 1); },
                Set(4, { kRed, kOrange, kOrange, kYellow, 0x123456 }) },
            EditCase { "InsertAfterTheLastEntry", Set(3, { kRed, kOrange, kYellow, 0xABCDEF }),
                [](ColorSet& s) { InsertColor(s, 2); },
                Set(4, { kRed, kOrange, kYellow, kYellow }) },
            EditCase { "InsertIntoAFullSetDropsTheLast", Numbered(20),
                [](ColorSet& s) { InsertColor(s, 0); }, FullShiftedByOne() },
            EditCase { "InsertAtTheEndOfAFullSetChangesNothing", Numbered(20),
                [](ColorSet& s) { InsertColor(s, 19); }, Numbered(20) },
            EditCase { "DeleteInTheMiddle", Set(3, { 0xA, 0xB, 0xC, 0xD }, 0xE),
                [](ColorSet& s) { DeleteColor(s, 1); }, Set(2, { 0xA, 0xC, kBlack, 0xD }, 0xE) },
            EditCase { "DeleteTheFirstOfTwo", Set(2, { 0xA, 0xB, 0xC }),
                [](ColorSet& s) { DeleteColor(s, 0); }, Set(2, { 0xB, kBlack, 0xC }) },
            EditCase { "DeleteTheSecondOfTwo", Set(2, { 0xA, 0xB, 0xC }),
                [](ColorSet& s) { DeleteColor(s, 1); }, Set(2, { 0xA, kBlack, 0xC }) },
            EditCase { "DeleteFromOneColorChangesNothing", Set(1, { 0xA, 0xB }),
                [](ColorSet& s) { DeleteColor(s, 0); }, Set(1, { 0xA, 0xB }) },
            EditCase { "DeleteFromAFullSet", Numbered(20), [](ColorSet& s) { DeleteColor(s, 0); },
                [] {
                    ColorSet s = Numbered(19);
                    // Everything moves down one place: entry 0 becomes 0x11000001 and entry 18
                    // becomes 0x11000013.
                    for (int i = 0; i < 19; ++i)
                        s.colors[i] = 0x11000000u + i + 1;
                    // The slot freed at the end of the active part turns black, here entry 19.
                    s.colors[19] = kBlack;
                    return s;
                }() },
            EditCase { "CopyKeepsTheTargetsReserve", Set(4, { 0xFF000001, 2, 3, 4 }, 0x55),
                [](ColorSet& s) {
                    // Just the source's two active entries arrive. The target keeps 3, 4 and 0x55,
                    // and the source's filler 0x77 must not appear anywhere.
                    CopyColorSet(Set(2, { 0xA, 0xB }, 0x77), s);
                },
                Set(2, { 0xA, 0xB, 3, 4 }, 0x55) }),
    [](const testing::TestParamInfo<EditCase>& row) { return row.param.name; });

TEST(ColorSetCreation, WorkingHoldsTheRainbowAndCommittedItsFirstSeven)
{
    ColorSet working { 5, {} };
    ColorSet committed { 5, {} };
    // Filling both sets with 0x42 beforehand shows that creation overwrites every entry, including
    // the black ones past the presets.
    working.colors.fill(0x42);
    committed.colors.fill(0x42);
    CreateColorSets(working, committed);
    ExpectSet(working,
        Set(7, { kRed, kOrange, kYellow, kGreen, kCyan, kBlue, kViolet, kPink, kWhite, kBlack }));
    ExpectSet(committed, Set(7, { kRed, kOrange, kYellow, kGreen, kCyan, kBlue, kViolet }));
}

TEST(ColorSetCreation, RevertRestoresTheCommittedColorsButNotTheReserve)
{
    ColorSet working {}, committed {};
    CreateColorSets(working, committed);
    SetColorCount(working, 10);
    working.colors[0] = 0x010203;
    // The count returns to seven and entry 0 to red, but pink and white stay at entries 7 and 8.
    // The committed set is black there, so copying its whole array would lose them.
    CopyColorSet(committed, working);
    ExpectSet(working,
        Set(7, { kRed, kOrange, kYellow, kGreen, kCyan, kBlue, kViolet, kPink, kWhite, kBlack }));
}

} // namespace
} // namespace orvanta
