#include "engine/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace orvanta::detail {

namespace {

// Renders that follow one another (a benchmark, a window being resized, bands of a file) come
// within this time of each other, so a worker watches this long before it sleeps: a sleeping
// worker costs its caller a wake-up through the kernel, several microseconds.
constexpr auto kWatch = std::chrono::microseconds(300);

// At most this many workers: a render is split into a few bands per core at most.
constexpr int kMaxWorkers = 15;

void Relax()
{
#if defined(__x86_64__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// One call of RunParts: the parts are claimed one at a time by whichever thread comes first.
struct Job
{
    Job(const std::function<void(int)>& work_, int parts_)
        : work(&work_)
        , parts(parts_)
    { }

    const std::function<void(int)>* work;
    int parts;
    std::atomic<int> next { 0 };
    std::mutex failureLock;
    std::exception_ptr failure;

    void TakeParts()
    {
        for (int part; (part = next.fetch_add(1, std::memory_order_relaxed)) < parts;) {
            try {
                (*work)(part);
            } catch (...) {
                const std::lock_guard guard(failureLock);
                if (!failure)
                    failure = std::current_exception();
            }
        }
    }
};

class Pool
{
public:
    Pool()
    {
        const int workers =
            std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 0, kMaxWorkers);
        threads_.reserve(static_cast<std::size_t>(workers));
        for (int i = 0; i < workers; ++i) {
            try {
                threads_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break; // the threads started so far serve
            }
        }
    }

    ~Pool()
    {
        {
            const std::lock_guard guard(lock_);
            stop_ = true;
            generation_.fetch_add(1, std::memory_order_release);
        }
        wake_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    int Threads() const { return static_cast<int>(threads_.size()) + 1; }

    void Run(int parts, const std::function<void(int)>& work)
    {
        Job job(work, parts);
        std::unique_lock running(runLock_, std::try_to_lock);
        if (!running || threads_.empty() || parts <= 1) {
            job.TakeParts();
        } else {
            bool sleeping = false;
            {
                const std::lock_guard guard(lock_);
                job_ = &job;
                generation_.fetch_add(1, std::memory_order_release);
                sleeping = sleepers_ > 0;
            }
            if (sleeping)
                wake_.notify_all();
            job.TakeParts();
            {
                const std::lock_guard guard(lock_);
                job_ = nullptr; // no worker picks the job up from here on
            }
            // Workers that picked it up finish the parts they took; the job lives on this stack.
            int spins = 0;
            for (int inside; (inside = inside_.load(std::memory_order_acquire)) != 0;) {
                if (++spins < 4096)
                    Relax();
                else
                    inside_.wait(inside, std::memory_order_acquire);
            }
        }
        if (job.failure)
            std::rethrow_exception(job.failure);
    }

private:
    void Work()
    {
        std::uint64_t seen = 0;
        while (true) {
            const auto until = std::chrono::steady_clock::now() + kWatch;
            for (int spins = 1; generation_.load(std::memory_order_acquire) == seen; ++spins) {
                Relax();
                if (spins % 64 == 0 && std::chrono::steady_clock::now() > until)
                    break;
            }
            Job* job = nullptr;
            {
                std::unique_lock guard(lock_);
                if (generation_.load(std::memory_order_relaxed) == seen && !stop_) {
                    ++sleepers_;
                    wake_.wait(guard, [&] {
                        return stop_ || generation_.load(std::memory_order_relaxed) != seen;
                    });
                    --sleepers_;
                }
                if (stop_)
                    return;
                seen = generation_.load(std::memory_order_relaxed);
                job = job_;
                if (job != nullptr)
                    inside_.fetch_add(1, std::memory_order_relaxed);
            }
            if (job == nullptr)
                continue; // it ended before this worker came
            job->TakeParts();
            if (inside_.fetch_sub(1, std::memory_order_acq_rel) == 1)
                inside_.notify_all();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex runLock_; // held by the one caller whose job runs
    std::mutex lock_; // guards job_, stop_, sleepers_ and every change of generation_
    std::condition_variable wake_;
    std::atomic<std::uint64_t> generation_ { 0 }; // counts jobs, read unlocked while watching
    Job* job_ = nullptr;
    bool stop_ = false;
    int sleepers_ = 0;
    std::atomic<int> inside_ { 0 }; // workers holding the current job
};

// The pool of this process, made at its first job. A child of fork() has none of its parent's
// workers, only a copy of their bookkeeping: waiting for them would never end, so the copy is
// left alone (never destroyed, still reachable) and the child makes a pool of its own when it
// first needs one. The pool is made and dropped under a lock that fork() waits for.
std::mutex gMaking;
std::atomic<Pool*> gPool { nullptr };
Pool* gLeftByFork = nullptr;

struct PoolOwner
{
    ~PoolOwner() { delete gPool.exchange(nullptr); }
};

extern "C" void TakeMaking()
{
    gMaking.lock();
}

extern "C" void LeaveMaking()
{
    gMaking.unlock();
}

extern "C" void ForgetParentsPool()
{
    if (Pool* parents = gPool.exchange(nullptr))
        gLeftByFork = parents;
    gMaking.unlock();
}

Pool& SharedPool()
{
    if (Pool* pool = gPool.load(std::memory_order_acquire))
        return *pool;
    static PoolOwner owner;
    static const bool forks = ::pthread_atfork(TakeMaking, LeaveMaking, ForgetParentsPool) == 0;
    (void)forks;
    const std::lock_guard guard(gMaking);
    Pool* pool = gPool.load(std::memory_order_relaxed);
    if (pool == nullptr) {
        pool = new Pool;
        gPool.store(pool, std::memory_order_release);
    }
    return *pool;
}

} // namespace

int PoolThreads()
{
    return SharedPool().Threads();
}

void RunParts(int parts, const std::function<void(int part)>& work)
{
    SharedPool().Run(parts, work);
}

} // namespace orvanta::detail
