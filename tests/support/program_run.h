// Running a program as a separate process, as a user runs it: arguments, environment, limits,
// and what it wrote on its standard output and error.
#pragma once

#include "tests/support/scratch_folder.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvanta::test {

struct Result
{
    int status = -1; // exit status, or -1 when the program did not exit normally (a signal)
    std::string out, err;
};

struct RunSettings
{
    std::vector<std::pair<std::string, std::string>> environment = {}; // set, after `unset`
    std::vector<std::string> unset = {}; // variables the program does not get
    std::optional<rlim_t> fileSizeLimit = {}; // bytes; writes beyond it fail with EFBIG
    std::optional<std::string> standardOutput = {}; // a path instead of the captured output
    bool closedStandardOutput = false; // the program starts with standard output closed
};

// Runs `program` with `args`; its standard output and error are captured in files of the
// existing folder `capture`.
inline Result RunProgram(const std::string& program, const std::vector<std::string>& args,
    const RunSettings& settings, const std::filesystem::path& capture)
{
    const std::filesystem::path outPath = capture / "stdout";
    const std::filesystem::path errPath = capture / "stderr";
    // Everything the child needs is built before fork: after it, only plain system calls.
    std::vector<char*> argv { const_cast<char*>(program.c_str()) };
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        bool dropped = false;
        for (const std::string& name : settings.unset)
            dropped = dropped || text.starts_with(name + "=");
        if (!dropped)
            environment.push_back(text);
    }
    for (const auto& [name, value] : settings.environment)
        environment.push_back(name + "=" + value); // the later entry wins
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string outTarget = settings.standardOutput.value_or(outPath.string());
    const std::string errTarget = errPath.string();

    const pid_t child = ::fork();
    if (child == 0) {
        const auto redirect = [](const std::string& path, int fd) {
            const int opened = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (opened < 0 || ::dup2(opened, fd) < 0)
                ::_exit(125);
            ::close(opened);
        };
        if (settings.closedStandardOutput)
            ::close(STDOUT_FILENO);
        else
            redirect(outTarget, STDOUT_FILENO);
        redirect(errTarget, STDERR_FILENO);
        if (settings.fileSizeLimit) {
            ::signal(SIGXFSZ, SIG_IGN); // stays ignored across exec: writes fail instead
            const rlimit limit { *settings.fileSizeLimit, *settings.fileSizeLimit };
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(126);
    }
    int wstatus = 0;
    ::waitpid(child, &wstatus, 0);
    Result result;
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.out =
        settings.standardOutput || settings.closedStandardOutput ? std::string() : ReadAll(outPath);
    result.err = ReadAll(errPath);
    return result;
}

} // namespace orvanta::test
