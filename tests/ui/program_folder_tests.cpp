// ProgramFolder is the folder of the program file exactly, whatever bytes its name holds and
// whatever the current folder is: a copy of a probe program runs from folders with names that
// are not UTF-8 and reports where it is.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What the probe at `program` writes to its standard output, run with `current` as its folder.
std::string RunProbe(const fs::path& program, const fs::path& current, const fs::path& output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(
        &actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, current.c_str());
    std::string name = program.native();
    char* argv[] = { name.data(), nullptr };
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program << ": error " << spawned;
        return {};
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    std::ifstream in(output, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ProgramFolder, IsTheProgramFilesFolderByteForByte)
{
    const fs::path scratch = fs::weakly_canonical(ORVANTA_PROGRAM_FOLDER_SCRATCH);
    fs::remove_all(scratch);
    fs::create_directories(scratch / "elsewhere");
    const std::vector<std::pair<const char*, std::string>> folders = {
        { "Shift-JIS", "\x83\x49\x83\x8B\x83\x94\x83\x40\x83\x93\x83\x5E" },
        { "Latin-1", "Orvanta \xe9t\xe9 \xc0 \xff" },
        { "UTF-8 Japanese", "オルヴァンタ ﾌｧｲﾙ" },
        { "nested, with dots and spaces", "a b/../c. d/e" },
    };
    for (const auto& [name, folderName] : folders) {
        SCOPED_TRACE(name);
        const fs::path folder = scratch / folderName;
        fs::create_directories(folder);
        fs::copy_file(ORVANTA_PROGRAM_FOLDER_PROBE, folder / "Orvanta");
        const std::string reported =
            RunProbe(folder / "Orvanta", scratch / "elsewhere", scratch / "output");
        EXPECT_EQ(reported, fs::canonical(folder).native());
    }
    fs::remove_all(scratch);
}

} // namespace
