// The files the window program makes for a moment (the dragged picture's folder, the clipboard's
// hand-over to orvanta-clipboard), where they go and how they never outlive the program.
//
//   TemporaryFolder  $TMPDIR when it is an absolute path to a folder this user may write into,
//                    else /tmp: never the current folder, never the file system's root.
//   HandOverFolder   $XDG_RUNTIME_DIR on the same terms (private to the user, emptied at logout),
//                    else TemporaryFolder.
//   TemporaryPattern "<folder>/orvanta-<kind>-<owner>-XXXXXX" for QTemporaryDir and
//                    QTemporaryFile: the owner tag (filereplace/leftovers.h) tells whose it is.
//   EndOnSignals     SIGTERM (kill, a session's end), SIGHUP (the terminal or session gone) and
//                    SIGINT (Ctrl+C) end the event loop as Quit (終了) does, so the windows go and
//                    take their files with them; a save or load waiting in open() (a FIFO with
//                    nobody at the other end) gives way, leaving the file as it was.
//   RemoveLeftovers  at start: what Orvanta programs killed outright (SIGKILL, a crash) left.
#pragma once

#include <QObject>
#include <QString>

#include <filesystem>

class QSocketNotifier;

namespace orvanta {

std::filesystem::path TemporaryFolder();
std::filesystem::path HandOverFolder();

// The kinds of temporaries, as their names begin.
inline constexpr const char* kDragKind = "drag";
inline constexpr const char* kHandOverKind = "clipboard";

QString TemporaryPattern(const std::filesystem::path& folder, const char* kind);

// Removes the drag folders in TemporaryFolder() and the hand-over files in HandOverFolder() whose
// Orvanta no longer runs: this user's own, of this machine; a hand-over file only once it is a
// minute old, since the helper reads it after Orvanta has ended.
void RemoveLeftovers();

// From construction to destruction, the three signals end the event loop (QCoreApplication::exit)
// instead of the program. The handler only writes the signal's number into a pipe; the event loop
// reads it. The handler also stops the file steps' waits (filereplace::InterruptWaits) and is
// installed without SA_RESTART, so that an open() waiting for a FIFO returns. A signal that was
// ignored when the object was made (nohup) stays ignored. One object at a time.
class EndOnSignals : public QObject
{
    Q_OBJECT
public:
    EndOnSignals();
    ~EndOnSignals() override;
    // The signal that asked the program to end, or 0 while none has. A signal that came before
    // the event loop runs is noted here too: the caller then does not start the loop.
    int received() const { return received_; }

private:
    void readSignal();

    QSocketNotifier* notifier_ = nullptr;
    int received_ = 0;
};

} // namespace orvanta
