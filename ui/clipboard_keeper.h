// Keeps the clipboard's contents alive after the program ends, on X11.
//
// On X11 the clipboard's data lives in the program that put it there: it is gone when that
// program ends, unless a clipboard manager (the owner of the CLIPBOARD_MANAGER selection) takes a
// copy, which Qt offers it at exit. Where no manager runs, the picture (or text) that Orvanta put
// on the clipboard is handed to orvanta-clipboard, our small helper program, which serves it in
// the same formats until another program takes the clipboard, and then ends.
//
// On Wayland the compositor decides: GNOME's mutter and weston keep a copy after its program ends,
// KDE Plasma's Klipper does (it runs by default), wlroots-based desktops (sway, ...) keep none
// unless a clipboard manager runs. Where Orvanta can tell that its copy will be gone (such a
// desktop, and none of the clipboard managers that keep copies runs), it says so as it ends.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvanta {

// Call once the event loop has ended, before the application object goes. On Wayland, says why
// the copy Orvanta still owns will be gone where that is known (WaylandLosesCopies), and does
// nothing else. Elsewhere does nothing unless the platform is X11, Orvanta still owns the
// clipboard with an image or text on it and no clipboard manager runs. Then starts the helper with
// the data (a PNG for an image), handed over in a file of HandOverFolder() (ui/temporary_files.h),
// and waits a moment for it to take the clipboard over, so that the clipboard is never empty in
// between. Returns why the copy could not be kept (the helper is missing, the hand-over file cannot
// be written, the helper cannot start), or nothing.
std::optional<QString> KeepClipboardAfterExit();

// Whether a copy is known to be gone on Wayland once its program ends: the desktop
// (XDG_CURRENT_DESKTOP, a colon-separated list) is a wlroots-based one, which keeps no copy
// itself, and none of `runningPrograms` (process names) is a clipboard manager that keeps copies.
bool WaylandLosesCopies(const QString& currentDesktop, const QStringList& runningPrograms);

} // namespace orvanta
