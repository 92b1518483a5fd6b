// The decoders of the older zip methods: unshrink (1), unreduce (2-5) and
// explode (6).
#pragma once
#include <cstdint>

#include "zip/zipinflate.h"

namespace zip {

enum TOldMethodError {
  oeOk = 0,
  oeInputEnded,     // the compressed data ended before the entry did
  oeBadCodeSize,    // unshrink asked for codes wider than 13 bits
  oeBadCode,        // a code that stands for nothing (a control code other than 1 or 2, 256 as a byte)
  oeChainTooLong,   // a chain of prefixes longer than the LZW stack (a cycle, or a forged table)
  oeBadFollower,    // unreduce indexed past a follower set
  oeBadTree,        // an explode tree that does not add up to its code count
};

// Runs until the input ends.
TOldMethodError UnShrink(IDecoderIO& io);
// factor is method - 1 (1..4); produces exactly size bytes.
TOldMethodError UnReduce(IDecoderIO& io, int factor, std::uint32_t size);
// flags is the entry's general purpose bit flag (bit 1: 8 KB window, bit 2: literal tree).
TOldMethodError Explode(IDecoderIO& io, std::uint16_t flags, std::uint32_t size);

}  // namespace zip
