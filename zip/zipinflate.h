// Inflate: the decoder of zip method 8 (deflate).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace zip {

// What a decoder reads from and writes to. ReadInput answers how many bytes it
// placed (0 once the entry's compressed data is used up); WriteOutput may raise
// to stop the decoding (an entry grown past its size, a cancel).
class IDecoderIO {
public:
  virtual ~IDecoderIO() = default;
  virtual std::size_t ReadInput(std::uint8_t* dst, std::size_t max) = 0;
  virtual void WriteOutput(const std::uint8_t* p, std::size_t n) = 0;
  // A consumer that keeps the whole output in one block of memory may offer
  // it (and its size): the decoder then writes there directly instead of
  // through its window and a copy, reporting each stretch it wrote with
  // Placed (in order, from the block's start). Output beyond the block goes
  // to WriteOutput as usual, after everything placed.
  virtual std::uint8_t* OutputBlock(std::size_t& size) {
    size = 0;
    return nullptr;
  }
  virtual void Placed(std::size_t n) { (void)n; }
};

// One distinct answer per kind of bad input. The driver only needs to know
// good or not; the kinds are for tests and for people reading a failure.
enum TInflateError {
  ieOk = 0,
  ieBadBlockType,       // block type 3
  ieStoredLength,       // the length's complement does not match
  ieTooManyCodes,       // more than 286 literal/length or 30 distance codes
  ieBadCodeLengths,     // a code set that is over-subscribed or leaves codes unassigned
  ieBadRepeat,          // a code-length repeat with nothing to repeat or running past the end
  ieNoEndCode,          // a literal/length code set without the end-of-block code
  ieBadSymbol,          // a code that stands for no symbol (286, 287, distance 30, 31)
  ieDistanceTooFar,     // a match reaching before the first byte of the entry
  ieInputEnded,         // the compressed data ended inside the stream
};

// The result codes of the block decoder: 0 good, 1 bad data, 2 block type 3.
int InflateResultCode(TInflateError e);

class TInflater {
public:
  TInflater();
  ~TInflater();
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;

  // Decodes one deflate stream. The buffers are kept for the next call, since
  // touching fresh memory for every entry costs more than decoding it.
  TInflateError Inflate(IDecoderIO& io);

  // Bytes handed to WriteOutput by the last Inflate.
  std::uint64_t TotalOut() const { return FTotalOut; }

private:
  struct TState;
  TInflateError DecodeBlock(TState& s, bool& last);
  TInflateError Stored(TState& s);
  TInflateError Dynamic(TState& s);
  TInflateError Codes(TState& s, const std::uint32_t* lit, int litBits, const std::uint32_t* dist, int distBits);

  std::unique_ptr<std::uint8_t[]> FIn;
  std::unique_ptr<std::uint8_t[]> FWin;
  std::unique_ptr<std::uint32_t[]> FLitTable;
  std::unique_ptr<std::uint32_t[]> FDistTable;
  std::unique_ptr<std::uint32_t[]> FFixedLit;
  std::unique_ptr<std::uint32_t[]> FFixedDist;
  std::uint64_t FTotalOut = 0;
};

}  // namespace zip
