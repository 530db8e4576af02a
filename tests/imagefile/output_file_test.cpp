// OutputFile with both kinds of temporary file: the unnamed one (where the file system has it)
// and the named one other file systems get. Nothing but the finished file ever stays in the
// folder: not after an abandoned write, and not after any signal that ends the program.
#include "imagefile/output_file.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using orvanta::imagefile::OutputFile;
using namespace orvanta::test;
using Temporary = OutputFile::Temporary;

namespace orvanta::imagefile {
// Names the parameter in the test names.
void PrintTo(OutputFile::Temporary temporary, std::ostream* out)
{
    *out << (temporary == OutputFile::Temporary::Unnamed ? "unnamed" : "named");
}
} // namespace orvanta::imagefile

namespace {

class OutputFileTest : public ::testing::TestWithParam<Temporary>
{
protected:
    void SetUp() override
    {
        folder = NewScratchFolder("orvanta-output");
        ASSERT_FALSE(folder.empty());
        target = folder / "image.png";
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder, target;
};

TEST_P(OutputFileTest, TheFileAppearsOnlyWhenCommitted)
{
    {
        OutputFile out(target.string(), GetParam());
        ASSERT_TRUE(out.write("abandoned", 9));
    }
    EXPECT_EQ(Listing(folder), std::vector<std::string> {});

    {
        OutputFile out(target.string(), GetParam());
        ASSERT_TRUE(out.write("new", 3));
        out.commit();
    }
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_EQ(Listing(folder), std::vector<std::string> { "image.png" });

    // A replacement keeps the permission bits, and the old contents stay until commit().
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    OutputFile out(target.string(), GetParam());
    ASSERT_TRUE(out.write("newer", 5));
    EXPECT_EQ(ReadAll(target), "new");
    out.commit();
    EXPECT_EQ(ReadAll(target), "newer");
    EXPECT_EQ(fs::status(target).permissions(),
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Listing(folder), std::vector<std::string> { "image.png" });
}

// In a child process: an OutputFile with some bytes written, then the signal (or a write beyond
// the file size limit, which brings SIGXFSZ). The child must end by that signal, and the folder
// must be empty afterwards.
TEST_P(OutputFileTest, NoTemporaryFileSurvivesASignal)
{
    struct Case
    {
        const char* name;
        int signal;
        bool byFileSizeLimit = false;
    };
    std::vector<Case> cases = {
        { "HUP", SIGHUP },
        { "INT", SIGINT },
        { "QUIT", SIGQUIT },
        { "ILL", SIGILL },
        { "TRAP", SIGTRAP },
        { "ABRT", SIGABRT },
        { "BUS", SIGBUS },
        { "FPE", SIGFPE },
        { "USR1", SIGUSR1 },
        { "SEGV", SIGSEGV },
        { "USR2", SIGUSR2 },
        { "PIPE", SIGPIPE },
        { "ALRM", SIGALRM },
        { "TERM", SIGTERM },
        { "STKFLT", SIGSTKFLT },
        { "XCPU", SIGXCPU },
        { "XFSZ", SIGXFSZ },
        { "VTALRM", SIGVTALRM },
        { "PROF", SIGPROF },
        { "IO", SIGIO },
        { "PWR", SIGPWR },
        { "SYS", SIGSYS },
        { "RTMIN", SIGRTMIN },
        { "RTMAX", SIGRTMAX },
        { "file size limit", SIGXFSZ, true },
    };
    // Only a file that never had a name can survive SIGKILL.
    if (GetParam() == Temporary::Unnamed)
        cases.push_back({ "KILL", SIGKILL });

    const std::string big(300 * 1024, 'x'); // more than OutputFile buffers
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // As a program starts: the default action for the signal (a sanitizer may have
            // taken the fault signals), and no core file.
            ::signal(c.signal, SIG_DFL);
            const rlimit noCore { 0, 0 };
            ::setrlimit(RLIMIT_CORE, &noCore);
            OutputFile out(target.string(), GetParam());
            out.write("some bytes", 10);
            // The named temporary file exists by now; the unnamed one is nowhere to be seen.
            const std::size_t seen = Listing(folder).size();
            if (seen != (GetParam() == Temporary::Named ? 1u : 0u))
                ::_exit(3);
            if (c.byFileSizeLimit) {
                const rlimit limit { 100, 100 };
                ::setrlimit(RLIMIT_FSIZE, &limit);
                out.write(big.data(), big.size());
            } else {
                ::kill(::getpid(), c.signal);
            }
            ::_exit(4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.signal);
        EXPECT_EQ(Listing(folder), std::vector<std::string> {});
    }
}

INSTANTIATE_TEST_SUITE_P(Temporaries, OutputFileTest,
    ::testing::Values(Temporary::Unnamed, Temporary::Named),
    [](const ::testing::TestParamInfo<Temporary>& param) {
        return param.param == Temporary::Unnamed ? "Unnamed" : "Named";
    });

} // namespace
