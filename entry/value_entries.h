// The keypad requests of the main window's four values, indexed by the Tag of the value label each
// serves: 0 width, 1 height, 2 repeat count, 3 offset. The window copies them into its descriptor
// table when it is created; every other entry of that table is kOtherValueEntry. The tests of the
// keypad rules and of the keypad take their main-window requests from here as well.
#pragma once

#include "entry/entry_editor.h"

#include <array>

namespace orvanta {

inline const std::array<TENKEY, 4> kMainWindowValueEntries = {
    TENKEY { static_cast<std::int32_t>(EntryKind::Integer), 10.0, 1000.0, 4, 0, "200" },
    TENKEY { static_cast<std::int32_t>(EntryKind::Integer), 10.0, 1000.0, 4, 0, "100" },
    TENKEY { static_cast<std::int32_t>(EntryKind::Real), 0.1, 100.0, 5, 1, "1.0" },
    TENKEY { static_cast<std::int32_t>(EntryKind::Real), -0.5, 0.5, 5, 2, "0.00" },
};

// Each side of the picture "Save at size…" writes: whole numbers 1 to 16384 (what orvanta-render
// takes), five characters; the request starts from the window's own side.
inline const TENKEY kSavedSideEntry { static_cast<std::int32_t>(EntryKind::Integer), 1.0, 16384.0,
    5, 0, "200" };

inline const TENKEY kOtherValueEntry { static_cast<std::int32_t>(EntryKind::Integer), 0.0, 100.0, 3,
    0, "0" };

} // namespace orvanta
