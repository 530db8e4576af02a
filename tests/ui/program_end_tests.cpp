// How a run ends and what it leaves: SIGTERM, SIGHUP and SIGINT end it as 終了 does (the windows
// go, and the dragged picture's folder with them), what killed runs left is removed at the next
// start, and temporaries go to a folder that can take them.
#include "tests/ui/support/ui_test_support.h"

#include "tests/support/as_ordinary_user.h"
#include "tests/support/scratch_folder.h"

#include "filereplace/leftovers.h"
#include "ui/clipboard_keeper.h"
#include "ui/color_dialog.h"
#include "ui/controls.h"
#include "ui/temporary_files.h"

#include <QAction>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace orvanta::test {
namespace {

namespace fs = std::filesystem;

using ProgramEndTest = UiTest;

// The process id of a program that ran and has ended.
pid_t EndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST_F(ProgramEndTest, EndingSignalsEndTheRunAndTakeTheDragFolderWithIt)
{
    ScratchFolder temporaries;
    ScopedEnvironment tmpdir("TMPDIR", temporaries.path().string());
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", std::nullopt);
    for (const int signal : { SIGTERM, SIGHUP, SIGINT }) {
        for (const bool inADialog : { false, true }) {
            SCOPED_TRACE(
                testing::Message() << "signal " << signal << (inADialog ? " in a dialog" : ""));
            fs::path dragged;
            QTimer::singleShot(0, [&] {
                const auto mime =
                    Form1->ImageMimeData(*Control<ImageControl>(*Form1, "Img_ColorBar"));
                dragged = QFile::encodeName(mime->urls().front().toLocalFile()).toStdString();
                EXPECT_TRUE(fs::exists(dragged));
                if (!inADialog) {
                    ::raise(signal);
                    return;
                }
                WhenModal<TGradationSet>([&](TGradationSet*) { ::raise(signal); });
                QTest::mouseClick(Control<QPushButton>(*Form1, "Btn_ColorSetting"), Qt::LeftButton);
            });
            // Should the signal not end the run, this ends it and the test fails.
            bool timedOut = false;
            QTimer watchdog;
            watchdog.setSingleShot(true);
            QObject::connect(&watchdog, &QTimer::timeout, [&] {
                timedOut = true;
                QCoreApplication::exit(1);
            });
            watchdog.start(5000);

            struct sigaction before
            {
            };
            ::sigaction(signal, nullptr, &before);
            EXPECT_EQ(RunOrvanta(services(), folder.path()), 0);
            EXPECT_FALSE(timedOut);
            EXPECT_FALSE(dragged.empty());
            EXPECT_FALSE(fs::exists(dragged));
            EXPECT_EQ(Listing(temporaries.path()), std::vector<std::string> {});
            // Outside a run the signal does again what it did before.
            struct sigaction now
            {
            };
            ::sigaction(signal, nullptr, &now);
            EXPECT_EQ(now.sa_handler, before.sa_handler);
        }
    }
    EXPECT_TRUE(services().errors.isEmpty());
}

extern "C" void IgnoreTheSignal(int) { }

// The signals end a run that waits in open() for a FIFO nobody writes into or reads from: the
// start-up load of colorset.dat, and "Save Image" onto a FIFO. The FIFOs stay as they were and
// no message appears. Until the run has ended the signal is sent again and again (one that
// comes before the wait begins only notes the end); should the run not end within ten seconds,
// the FIFO is opened from this side to free it, and the test fails.
TEST_F(ProgramEndTest, EndingSignalsEndARunThatWaitsForAFile)
{
    const fs::path colorSet = folder.path() / "colorset.dat";
    const fs::path image = folder.path() / "image.png";
    // A write into the FIFO after this side let go of it must not end the test.
    const auto pipeBefore = std::signal(SIGPIPE, SIG_IGN);
    for (const int signal : { SIGTERM, SIGHUP, SIGINT }) {
        for (const bool saving : { false, true }) {
            SCOPED_TRACE(testing::Message() << "signal " << signal << (saving ? " saving" : ""));
            fs::remove(colorSet);
            fs::remove(image);
            const fs::path fifo = saving ? image : colorSet;
            ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
            // The signals start once the wait is under way or about to be.
            std::atomic<bool> started { !saving }, ended { false }, gaveUp { false };
            if (saving) {
                services().imageSaveAnswers.push_back(
                    UiServices::ImageFileChoice { image, imagefile::ImageFormat::Png });
                QTimer::singleShot(0, [&] {
                    started = true;
                    Control<QAction>(*Form1, "Mni_SaveImage")->trigger();
                });
            }
            // Outside the run the signals do nothing here, so that none can end the test.
            struct sigaction ignore
            {
            }, before {};
            ignore.sa_handler = IgnoreTheSignal;
            ::sigaction(signal, &ignore, &before);
            const pthread_t runner = ::pthread_self();
            std::thread sender([&] {
                for (int tries = 0; tries < 1000 && !ended; ++tries) {
                    if (started)
                        ::pthread_kill(runner, signal);
                    ::usleep(10000);
                }
                if (!ended) {
                    gaveUp = true;
                    QMetaObject::invokeMethod(
                        qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
                }
                // Whatever still waits at either end of the FIFO is let through.
                while (!ended) {
                    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
                    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                    char drained[4096];
                    while (reader >= 0 && ::read(reader, drained, sizeof drained) > 0) { }
                    ::usleep(10000);
                    ::close(writer);
                    ::close(reader);
                }
            });
            EXPECT_EQ(RunOrvanta(services(), folder.path()), 0);
            ended = true;
            sender.join();
            ::sigaction(signal, &before, nullptr);
            EXPECT_FALSE(gaveUp) << "the run went on waiting";
            EXPECT_TRUE(fs::is_fifo(fifo));
        }
    }
    std::signal(SIGPIPE, pipeBefore);
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'|').toStdString();
    EXPECT_TRUE(services().errors.isEmpty()) << services().errors.join(u'|').toStdString();
}

// A run killed outright (SIGKILL, a crash) leaves its drag folder, and its hand-over file when it
// ended while handing the clipboard over; the next run removes them once their program is gone.
TEST_F(ProgramEndTest, WhatKilledRunsLeftIsRemovedAtTheNextStart)
{
    ScratchFolder temporaries;
    ScopedEnvironment tmpdir("TMPDIR", temporaries.path().string());
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", std::nullopt);
    const std::string running = filereplace::OwnerTag();
    const std::string machine = running.substr(0, running.find('-'));
    const std::string ended = machine + "-" + std::to_string(EndedProcess());
    const auto folderOf = [&](const std::string& owner) {
        const std::string name = "orvanta-drag-" + owner + "-Ab12Cd";
        fs::create_directory(temporaries.path() / name);
        std::ofstream(temporaries.path() / name / "gradation.png") << "png";
        return name;
    };
    const auto fileOf = [&](const std::string& owner, const char* random, int age) {
        const std::string name = std::string("orvanta-clipboard-") + owner + "-" + random;
        std::ofstream(temporaries.path() / name) << "png";
        const std::time_t then = std::time(nullptr) - age;
        const struct timespec times[2] = { { then, 0 }, { then, 0 } };
        ::utimensat(AT_FDCWD, (temporaries.path() / name).c_str(), times, 0);
        return name;
    };
    folderOf(ended);
    fileOf(ended, "Ef34Gh", 120);
    std::vector<std::string> kept = {
        folderOf(running), // this program runs
        folderOf("0badf00d-" + std::to_string(EndedProcess())), // another machine's
        fileOf(ended, "Ij56Kl", 0), // the helper may not have read it yet
        "orvanta-drag-notes.txt", // not one of ours
    };
    std::ofstream(temporaries.path() / kept.back()) << "mine";
    std::sort(kept.begin(), kept.end());

    std::vector<std::string> atStart;
    QTimer::singleShot(0, [&] {
        atStart = Listing(temporaries.path());
        Form1->close();
    });
    EXPECT_EQ(RunOrvanta(services(), folder.path()), 0);
    EXPECT_EQ(atStart, kept);
}

// Temporaries go to $TMPDIR only when it is a folder that can take them, else to /tmp; never to
// the current folder or the file system's root. The clipboard's hand-over goes to
// $XDG_RUNTIME_DIR first, on the same terms.
TEST_F(ProgramEndTest, TemporariesGoToAFolderThatCanTakeThem)
{
    ScratchFolder a, b;
    std::ofstream(a.path() / "file") << "x";
    const std::string good = a.path().string(), runtime = b.path().string();
    const struct
    {
        const char* name;
        std::optional<std::string> tmpdir, runtimeDir;
        std::string temporary, handOver;
    } cases[] = {
        { "both usable", good, runtime, good, runtime },
        { "trailing slash", good + "/", std::nullopt, good, good },
        { "no TMPDIR", std::nullopt, std::nullopt, "/tmp", "/tmp" },
        { "missing TMPDIR", good + "/missing", runtime + "/missing", "/tmp", "/tmp" },
        { "TMPDIR a file", good + "/file", std::nullopt, "/tmp", "/tmp" },
        { "relative TMPDIR", "relative", "relative", "/tmp", "/tmp" },
        { "empty TMPDIR", "", "", "/tmp", "/tmp" },
        { "the root", "/", "/", "/tmp", "/tmp" },
        { "the root by another name", "//./", "/.", "/tmp", "/tmp" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment tmpdir("TMPDIR", c.tmpdir);
        ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", c.runtimeDir);
        EXPECT_EQ(TemporaryFolder(), c.temporary);
        EXPECT_EQ(HandOverFolder(), c.handOver);
    }

    // A drag with a missing TMPDIR: its folder is made in /tmp, and goes with the window.
    ScopedEnvironment tmpdir("TMPDIR", good + "/missing");
    fs::path dragged;
    {
        StartedProgram program(folder.path());
        const auto mime = Form1->ImageMimeData(*Control<ImageControl>(*Form1, "Img_ColorBar"));
        dragged = QFile::encodeName(mime->urls().front().toLocalFile()).toStdString();
        EXPECT_EQ(dragged.parent_path().parent_path(), "/tmp");
        EXPECT_TRUE(fs::exists(dragged));
    }
    EXPECT_FALSE(fs::exists(dragged.parent_path()));
    EXPECT_TRUE(services().errors.isEmpty());
}

// What only an ordinary user meets; the test command runs these as the user nobody under root.
using ProgramEndAsUser = AsOrdinaryUser<ProgramEndTest>;

TEST_F(ProgramEndAsUser, AFolderClosedToTheUserTakesNoTemporaries)
{
    ScratchFolder closed;
    fs::permissions(closed.path(), fs::perms::owner_read | fs::perms::owner_exec);
    ScopedEnvironment tmpdir("TMPDIR", closed.path().string());
    ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", closed.path().string());
    EXPECT_EQ(TemporaryFolder(), "/tmp");
    EXPECT_EQ(HandOverFolder(), "/tmp");
    fs::permissions(closed.path(), fs::perms::owner_all);
}

// On Wayland a copy outlives Orvanta where the desktop keeps it (GNOME, KDE with Klipper, weston)
// or a clipboard manager that keeps copies runs; on wlroots-based desktops without one it is
// known to be gone, and only there Orvanta says so as it ends.
TEST(WaylandCopy, IsKnownLostOnlyOnWlrootsDesktopsWithoutAKeeper)
{
    const struct
    {
        const char* desktop;
        QStringList running;
        bool lost;
    } cases[] = {
        { "sway", { "sway", "foot", "orvanta" }, true },
        { "Hyprland", {}, true },
        { "sway", { "sway", "wl-clip-persist" }, false },
        { "sway", { "copyq" }, false },
        { "river", { "clipman" }, false },
        { "GNOME", {}, false },
        { "ubuntu:GNOME", {}, false },
        { "KDE", {}, false },
        { "", {}, false }, // weston and unknown desktops: nothing is said
        { "XFCE", {}, false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WaylandLosesCopies(QString::fromUtf8(c.desktop), c.running), c.lost)
            << c.desktop << " " << c.running.join(u' ').toStdString();
    }
}

} // namespace
} // namespace orvanta::test
