// Joining complete raw deflate streams (RFC 1951) into one, as parallel compressors do.
//
// A compressor that knows no flush (libdeflate) ends every stream with a final block. MakeJoinable
// walks the blocks of such a stream, clears the final flag of its last block and ends the stream
// with an empty stored block, so that it stops on a byte boundary with the decoder expecting
// another block: the next stream's bytes can follow it directly. Throws FileError when the
// stream is not a well-formed deflate stream.
#pragma once

#include <vector>

namespace orvanta::imagefile {

void MakeJoinable(std::vector<unsigned char>& stream);

} // namespace orvanta::imagefile
