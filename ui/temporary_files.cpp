#include "ui/temporary_files.h"

#include "filereplace/leftovers.h"
#include "filereplace/replace_file.h"
#include "ui/paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <system_error>

namespace orvanta {

namespace fs = std::filesystem;

namespace {

// The folder an environment variable names, when it is an absolute path to a folder in which
// this user may make files; a relative one would put them wherever the program was started, and
// the file system's root (which root may write) is nobody's place for temporaries.
std::optional<fs::path> UsableFolder(const char* variable)
{
    const char* value = std::getenv(variable);
    struct stat folder
    {
    };
    struct stat root
    {
    };
    if (!value || value[0] != '/' || ::stat(value, &folder) != 0 || !S_ISDIR(folder.st_mode)
        || ::faccessat(AT_FDCWD, value, W_OK | X_OK, AT_EACCESS) != 0
        || (::stat("/", &root) == 0 && root.st_dev == folder.st_dev
            && root.st_ino == folder.st_ino))
        return std::nullopt;
    return WithoutExtraSlashes(value);
}

// Removes the entries of `folder` named "orvanta-<kind>-<owner>-XXXXXX" whose owner has ended:
// folders or files as `folders` says, this user's own, at least `minimumAge` seconds old.
void RemoveEndedIn(const fs::path& folder, const char* kind, bool folders, std::time_t minimumAge)
{
    const std::string start = std::string("orvanta-") + kind + "-";
    std::error_code error;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        constexpr std::size_t kRandom = 6;
        if (!name.starts_with(start) || name.size() < start.size() + kRandom + 2
            || name[name.size() - kRandom - 1] != '-')
            continue;
        const std::string owner =
            name.substr(start.size(), name.size() - start.size() - kRandom - 1);
        struct stat found
        {
        };
        if (!filereplace::OwnerEnded(owner) || ::lstat(it->path().c_str(), &found) != 0
            || found.st_uid != ::geteuid()
            || (folders ? !S_ISDIR(found.st_mode) : !S_ISREG(found.st_mode))
            || std::time(nullptr) - found.st_mtime < minimumAge)
            continue;
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
}

// ---- The signals that end the program cleanly ----

constexpr std::array<int, 3> kEndingSignals = { SIGTERM, SIGHUP, SIGINT };
int gSignalPipe[2] = { -1, -1 };
std::array<struct sigaction, kEndingSignals.size()> gBefore {};
std::array<bool, kEndingSignals.size()> gTaken {};

// Only what is safe in a signal handler: the signal's number into the pipe, and the file steps
// told to stop waiting (a save or a load that waits in open() for a FIFO's other end).
extern "C" void NoteEndingSignal(int signal)
{
    const int saved = errno;
    filereplace::InterruptWaits();
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &number, 1);
    errno = saved;
}

} // namespace

fs::path TemporaryFolder()
{
    return UsableFolder("TMPDIR").value_or(fs::path("/tmp"));
}

fs::path HandOverFolder()
{
    if (const std::optional<fs::path> runtime = UsableFolder("XDG_RUNTIME_DIR"))
        return *runtime;
    return TemporaryFolder();
}

QString TemporaryPattern(const fs::path& folder, const char* kind)
{
    const fs::path pattern =
        folder / (std::string("orvanta-") + kind + "-" + filereplace::OwnerTag() + "-XXXXXX");
    return QFile::decodeName(QByteArray::fromStdString(pattern.string()));
}

void RemoveLeftovers()
{
    RemoveEndedIn(TemporaryFolder(), kDragKind, true, 0);
    RemoveEndedIn(HandOverFolder(), kHandOverKind, false, 60);
}

EndOnSignals::EndOnSignals()
{
    // Without the pipe the signals keep their default action: the program ends as before.
    if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndOnSignals::readSignal);
    struct sigaction note
    {
    };
    note.sa_handler = NoteEndingSignal;
    ::sigemptyset(&note.sa_mask);
    // Without SA_RESTART: a call that waits (open() of a FIFO) returns with EINTR, so that the
    // program can end even then. Everything else a signal may interrupt goes on by itself.
    note.sa_flags = 0;
    filereplace::ResumeWaits();
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        gTaken[i] = ::sigaction(kEndingSignals[i], nullptr, &gBefore[i]) == 0
            && gBefore[i].sa_handler != SIG_IGN
            && ::sigaction(kEndingSignals[i], &note, nullptr) == 0;
    }
}

EndOnSignals::~EndOnSignals()
{
    if (!notifier_)
        return;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        if (gTaken[i])
            ::sigaction(kEndingSignals[i], &gBefore[i], nullptr);
        gTaken[i] = false;
    }
    filereplace::ResumeWaits();
    notifier_->setEnabled(false);
    for (int& fd : gSignalPipe) {
        ::close(fd);
        fd = -1;
    }
}

void EndOnSignals::readSignal()
{
    unsigned char number = 0;
    while (::read(gSignalPipe[0], &number, 1) == 1) {
        if (received_ == 0)
            received_ = number;
    }
    if (received_ != 0)
        QCoreApplication::exit(0);
}

} // namespace orvanta
