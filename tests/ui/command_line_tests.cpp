// The program's own command line, run as a user runs it and without a display: the help, the
// version, and mistakes in asking for them answer on the terminal and end without a window; the
// window without a display ends with a message, never with a core dump.
#include "common/version.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

namespace orvanta::test {
namespace {

namespace fs = std::filesystem;

struct Outcome
{
    bool exited = false; // false: ended by a signal (a core dump among them)
    int status = -1;
    std::string out, err;
};

// Runs orvanta with `args` and no display of any kind.
Outcome RunOrvanta(const std::vector<std::string>& args, bool closedOutput = false)
{
    const fs::path folder = NewScratchFolder("orvanta-command-line");
    std::vector<char*> argv { const_cast<char*>(ORVANTA_PROGRAM) };
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (!text.starts_with("DISPLAY=") && !text.starts_with("WAYLAND_DISPLAY=")
            && !text.starts_with("QT_QPA_PLATFORM="))
            environment.push_back(text);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string out = (folder / "out").string(), err = (folder / "err").string();

    const pid_t child = ::fork();
    if (child == 0) {
        const auto redirect = [](const std::string& path, int fd) {
            const int opened = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (opened < 0 || ::dup2(opened, fd) < 0)
                ::_exit(125);
            ::close(opened);
        };
        if (closedOutput)
            ::close(STDOUT_FILENO);
        else
            redirect(out, STDOUT_FILENO);
        redirect(err, STDERR_FILENO);
        ::signal(SIGABRT, SIG_DFL);
        ::execve(ORVANTA_PROGRAM, argv.data(), envp.data());
        ::_exit(126);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    Outcome outcome { WIFEXITED(status), WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out),
        ReadAll(err) };
    fs::remove_all(folder);
    return outcome;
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Outcome outcome = RunOrvanta(c.args);
        ASSERT_TRUE(outcome.exited);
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
        const Outcome outcome = RunOrvanta({ option }, true);
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "orvanta: cannot write standard output: bad file descriptor\n");
    }
}

// Qt ends a program that finds no display with abort(): a core dump, status 134 in a shell.
TEST(CommandLine, WithoutADisplayTheWindowProgramEndsWithAMessage)
{
    const Outcome outcome = RunOrvanta({});
    ASSERT_TRUE(outcome.exited) << "ended by a signal; standard error: " << outcome.err;
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("orvanta: "), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "");
}

} // namespace
} // namespace orvanta::test
