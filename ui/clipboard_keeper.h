// Keeps the clipboard's contents alive after the program ends, on X11.
//
// On X11 the clipboard's data lives in the program that put it there: it is gone when that
// program ends, unless a clipboard manager (the owner of the CLIPBOARD_MANAGER selection) takes a
// copy, which Qt offers it at exit. Where no manager runs, the picture (or text) that Orvanta put
// on the clipboard is handed to orvanta-clipboard, our small helper program, which serves it in
// the same formats until another program takes the clipboard, and then ends.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvanta {

// Call once the event loop has ended, before the application object goes. Does nothing unless
// the platform is X11, Orvanta still owns the clipboard with an image or text on it and no
// clipboard manager runs. Then starts the helper with the data (a PNG for an image), handed over
// in a file of HandOverFolder() (ui/temporary_files.h), and waits a moment for it to take the
// clipboard over, so that the clipboard is never empty in between. Returns why the copy could not
// be kept (the helper is missing, the hand-over file cannot be written, the helper cannot start),
// or nothing.
std::optional<QString> KeepClipboardAfterExit();

} // namespace orvanta
