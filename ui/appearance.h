// How Orvanta looks on every desktop: the windows' font and Orvanta's icon.
#pragma once

class QFont;
class QIcon;

namespace orvanta {

// The windows' Japanese-capable proportional gothic face at `pixelSize` designed pixels (scaled,
// ui/controls.h Scaled()), drawn at the width of the design's face; in a language other than
// Japanese a Latin face comes first.
QFont UiFont(int pixelSize);

// Orvanta's icon, the window icon of every window: the desktop's icon theme's (the installed
// org.orvanta.orvanta, or a theme's own), else the same icon built into the program.
QIcon OrvantaIcon();

} // namespace orvanta
