#include "imagefile/band_pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace orvanta::imagefile {

int BandWorkers(int bands)
{
    // Each worker holds a few bands' worth of buffers (about 5 MB at the largest width), so a
    // machine with many cores uses at most 8 of them and the memory stays near 40 MB.
    constexpr int kMaxWorkers = 8;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::max(1, std::min({ bands, kMaxWorkers, std::max(2, cores) }));
}

namespace {

struct Slot
{
    EncodedBand band;
    bool ready = false;
};

// What the workers and the writer share; every field but the slots' bands is guarded by `lock`.
// A band's slot is written only by the worker that claimed it until `ready`, then read only by
// the writer until it clears `ready`.
struct Shared
{
    std::mutex lock;
    std::condition_variable bandReady, slotFree;
    std::vector<Slot> slots;
    int next = 0; // the next band to claim
    int written = 0; // bands written so far
    bool stop = false;
    std::exception_ptr failure;
};

void Work(Shared& s, int bands, int worker, const EncodeBand& encode)
{
    const int slotCount = static_cast<int>(s.slots.size());
    while (true) {
        int band = 0;
        {
            std::unique_lock guard(s.lock);
            s.slotFree.wait(
                guard, [&] { return s.stop || s.next >= bands || s.next < s.written + slotCount; });
            if (s.stop || s.next >= bands)
                return;
            band = s.next++;
        }
        Slot& slot = s.slots[static_cast<std::size_t>(band % slotCount)];
        try {
            encode(worker, band, slot.band);
        } catch (...) {
            const std::lock_guard guard(s.lock);
            if (!s.failure)
                s.failure = std::current_exception();
            s.stop = true;
            s.bandReady.notify_all();
            s.slotFree.notify_all();
            return;
        }
        const std::lock_guard guard(s.lock);
        slot.ready = true;
        s.bandReady.notify_all();
    }
}

// Stops the workers and waits for them, however the writer leaves.
class Crew
{
public:
    explicit Crew(Shared& s)
        : s_(s)
    { }
    ~Crew()
    {
        {
            const std::lock_guard guard(s_.lock);
            s_.stop = true;
        }
        s_.slotFree.notify_all();
        for (std::thread& thread : threads)
            thread.join();
    }
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    std::vector<std::thread> threads;

private:
    Shared& s_;
};

} // namespace

bool RunBands(int bands, int workers, const EncodeBand& encode, const WriteBand& write)
{
    Shared s;
    s.slots.resize(static_cast<std::size_t>(2 * std::max(1, workers)));
    const int slotCount = static_cast<int>(s.slots.size());
    bool complete = true;
    {
        Crew crew(s);
        for (int worker = 0; worker < workers; ++worker)
            crew.threads.emplace_back([&, worker] { Work(s, bands, worker, encode); });
        for (int band = 0; band < bands; ++band) {
            Slot& slot = s.slots[static_cast<std::size_t>(band % slotCount)];
            {
                std::unique_lock guard(s.lock);
                s.bandReady.wait(guard, [&] { return slot.ready || s.failure; });
                if (s.failure)
                    break;
            }
            if (!write(band, slot.band)) {
                complete = false;
                break;
            }
            {
                const std::lock_guard guard(s.lock);
                slot.ready = false;
                s.written = band + 1;
            }
            s.slotFree.notify_all();
        }
    }
    if (s.failure)
        std::rethrow_exception(s.failure);
    return complete;
}

} // namespace orvanta::imagefile
