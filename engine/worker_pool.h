// Threads that stay started, so that splitting a raster costs a wake-up, not a thread start.
//
// RunParts(parts, work) calls work(part) once for every part 0 .. parts - 1 and returns when all
// have run. The calling thread takes parts too; the pool's workers (one fewer than the machine's
// cores) take the others. Workers start at the first call and live until the program ends; after
// a job they watch for the next one for a short while before they sleep, so renders that follow
// one another find them awake. One job runs at a time: a caller that finds the pool busy (another
// thread's render) runs all its parts itself. An exception thrown by a part is rethrown to the
// caller once every part has finished.
//
// A child of fork() gets a pool of its own at its first job (its parent's workers are not in it),
// so that it can render and end with exit().
#pragma once

#include <functional>

namespace orvanta::detail {

// The threads a job can run on at once: the workers and the caller.
int PoolThreads();

void RunParts(int parts, const std::function<void(int part)>& work);

} // namespace orvanta::detail
