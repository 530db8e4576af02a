// The worker pool across fork(): a child of a process whose workers have started (and sleep, as
// they do between renders) can run jobs of its own and end with exit(), which runs the pool's
// clean-up. Scripting languages' process pools fork programs that link the engine.
#include "engine/worker_pool.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace orvanta::detail {
namespace {

// Runs a job of 64 parts; true when every part ran once.
bool RunsEveryPart()
{
    std::atomic<int> sum { 0 };
    RunParts(64, [&](int part) { sum += part + 1; });
    return sum == 64 * 65 / 2;
}

TEST(WorkerPool, AForkedChildRunsJobsAndEnds)
{
    ASSERT_TRUE(RunsEveryPart());
    // The workers watch a moment for the next job, then sleep.
    ::usleep(50000);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            std::exit(RunsEveryPart() && RunsEveryPart() ? 0 : 1);
        // Ten seconds at most: a child caught waiting for workers it does not have never ends.
        int status = 0;
        bool ended = false;
        for (int tries = 0; tries < 1000 && !ended; ++tries) {
            ended = ::waitpid(child, &status, WNOHANG) == child;
            if (!ended)
                ::usleep(10000);
        }
        if (!ended) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        EXPECT_TRUE(ended) << "the child did not end";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // The parent's own pool still serves.
        EXPECT_TRUE(RunsEveryPart());
    }
}

} // namespace
} // namespace orvanta::detail
