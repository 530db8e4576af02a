// Bands of an image encoded on worker threads and written in order on the calling thread.
//
// RunBands has `workers` threads call encode(worker, band, into) for bands 0, 1, 2, ... (each band
// once, `worker` naming the calling thread's own scratch, 0 to workers - 1) and calls write(band,
// encoded) on the calling thread strictly in band order. At most 2 x workers bands are encoded
// and not yet written, so memory stays a few bands whatever the image's size. When write returns
// false, or encode throws, the workers stop after their current band and RunBands returns false
// or rethrows that exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace orvanta::imagefile {

struct EncodedBand
{
    std::vector<unsigned char> bytes;
    std::uint32_t adler = 1; // Adler-32 of the data the bytes compress (PNG only)
    std::size_t rawSize = 0; // how many bytes of data that checksum covers
};

using EncodeBand = std::function<void(int worker, int band, EncodedBand& into)>;
using WriteBand = std::function<bool(int band, const EncodedBand& encoded)>;

// The number of worker threads for `bands` bands: one per core, at least 2 and at most 8, and
// never more than one per band.
int BandWorkers(int bands);

bool RunBands(int bands, int workers, const EncodeBand& encode, const WriteBand& write);

} // namespace orvanta::imagefile
