// The program's own command line, run as a user runs it and without a display: the help, the
// version, and mistakes in asking for them answer on the terminal and end without a window; the
// window without a display ends with a message, never with a core dump.
#include "common/version.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvanta::test {
namespace {

namespace fs = std::filesystem;

// Runs orvanta with `args` and no display of any kind.
Result RunWithoutADisplay(const std::vector<std::string>& args, bool closedOutput = false)
{
    const ScratchFolder folder("orvanta-command-line");
    return RunProgram(ORVANTA_PROGRAM, args,
        { .unset = { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" },
            .closedStandardOutput = closedOutput },
        folder.path());
}

TEST(CommandLine, AnswersOnTheTerminalWithoutAWindow)
{
    const std::string version = std::string("orvanta ") + kVersion + "\n";
    const struct
    {
        std::vector<std::string> args;
        int status;
        std::string out; // its start
        std::string err;
    } cases[] = {
        { { "--help" }, 0, "Usage: orvanta", "" },
        { { "-h" }, 0, "Usage: orvanta", "" },
        { { "--version" }, 0, version, "" },
        { { "--help", "extra" }, 2, "", "orvanta: --help takes no other argument, not 'extra'\n" },
        { { "--version", "--help" }, 2, "",
            "orvanta: --version takes no other argument, not '--help'\n" },
        { { "-platform", "xcb", "-h" }, 2, "",
            "orvanta: -h takes no other argument, not '-platform'\n" },
        { { "a.dat", "b.gpl" }, 2, "",
            "orvanta: one color file at a time, not 'a.dat' and 'b.gpl'\n" },
        { { "--", "a.dat", "-b" }, 2, "",
            "orvanta: one color file at a time, not 'a.dat' and '-b'\n" },
        { { "--bogus" }, 2, "", "orvanta: unknown option '--bogus' (see --help)\n" },
        { { "-platform", "xcb", "-style=fusion", "--reverse", "a.dat", "-x" }, 2, "",
            "orvanta: unknown option '-x' (see --help)\n" },
        { { "--reverse=1" }, 2, "", "orvanta: unknown option '--reverse=1' (see --help)\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Result outcome = RunWithoutADisplay(c.args);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.out.substr(0, c.out.size()), c.out);
        EXPECT_EQ(outcome.out.empty(), c.out.empty());
        EXPECT_EQ(outcome.err, c.err);
    }
}

TEST(CommandLine, AnAnswerThatCannotBeWrittenSaysWhy)
{
    for (const char* option : { "--version", "--help" }) {
        SCOPED_TRACE(option);
        const Result outcome = RunWithoutADisplay({ option }, true);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "orvanta: cannot write standard output: bad file descriptor\n");
    }
}

// Qt ends a program that finds no display with abort(): a core dump, status 134 in a shell. A
// command line that names one color file, with Qt's options or not, goes as far as the window.
TEST(CommandLine, WithoutADisplayTheWindowProgramEndsWithAMessage)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>> {
             {}, { "a.dat" }, { "-platform", "xcb", "a.gpl" }, { "--", "-a.dat" } }) {
        SCOPED_TRACE(testing::PrintToString(args));
        const Result outcome = RunWithoutADisplay(args);
        EXPECT_EQ(outcome.status, 1) << "-1: ended by a signal; standard error: " << outcome.err;
        EXPECT_NE(outcome.err.find("orvanta: "), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
}

} // namespace
} // namespace orvanta::test
