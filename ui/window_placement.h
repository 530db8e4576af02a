// Where a window is placed, and which window a dialog belongs to.
#pragma once

class QWidget;

namespace orvanta {

// The window that opens a dialog on behalf of `widget`: widget's own window while it is shown,
// else the nearest shown window among its parents (a hidden dialog's work done for the main
// window), else nullptr.
QWidget* OpeningWindow(QWidget& widget);

// Moves `window` so that it is centred on the available area of its screen. Takes effect where
// the platform lets a program place its windows (X11); Wayland compositors place windows
// themselves, a dialog over its parent.
void CentreOnScreen(QWidget& window);

// Keeps `window`, whose size is fixed, out of the maximised state its hints do not offer: a
// request to maximise it (Qt's own title bar on Wayland compositors that draw none, mutter and
// weston, shows a maximise button on every window) is turned back at once, so the window and its
// title bar stay as they were.
void KeepUnmaximised(QWidget& window);

} // namespace orvanta
