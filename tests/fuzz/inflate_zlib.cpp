// Our inflate against zlib's on the same raw deflate stream: both must agree
// on success and, on success, on every byte. The first byte picks the input:
// a stream zlib writes from the rest of the data (with the level, strategy,
// memLevel, window size and repetition the next bytes give: repeated data
// makes outputs larger than the decoder's window area), that stream with a
// few bytes changed, or the rest of the data taken as a stream itself.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zip/zipinflate.h"

namespace {

using Bytes = std::string;

struct TMemIO : zip::IDecoderIO {
  TMemIO(const Bytes& in, std::size_t chunk) : In(in), Chunk(chunk) {}
  std::size_t ReadInput(std::uint8_t* dst, std::size_t max) override {
    const std::size_t n = std::min({max, Chunk, In.size() - Pos});
    std::memcpy(dst, In.data() + Pos, n);
    Pos += n;
    return n;
  }
  void WriteOutput(const std::uint8_t* p, std::size_t n) override { Out.append(reinterpret_cast<const char*>(p), n); }
  // An offered block: what is placed in it joins the output in order.
  std::uint8_t* OutputBlock(std::size_t& size) override {
    size = Block.size();
    return size ? reinterpret_cast<std::uint8_t*>(Block.data()) : nullptr;
  }
  void Placed(std::size_t n) override {
    if (Taken + n > Block.size()) std::abort();
    Out.append(Block, Taken, n);
    Taken += n;
  }
  const Bytes& In;
  std::size_t Chunk, Pos = 0;
  Bytes Out, Block;
  std::size_t Taken = 0;
};

bool ZlibDeflate(const std::uint8_t* p, std::size_t n, int level, int strategy, int memLevel, int windowBits,
                 Bytes& out) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -windowBits, memLevel, strategy) != Z_OK) return false;
  out.assign(deflateBound(&z, static_cast<uLong>(n)) + 64, '\0');
  z.next_in = const_cast<Bytef*>(p);
  z.avail_in = static_cast<uInt>(n);
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int r = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return r == Z_STREAM_END;
}

// zlib's answer: true with the output when the stream ends properly.
bool ZlibInflate(const Bytes& in, Bytes& out) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  out.clear();
  int r = Z_OK;
  unsigned char buf[65536];
  while (r == Z_OK) {
    z.next_out = buf;
    z.avail_out = sizeof buf;
    r = inflate(&z, Z_NO_FLUSH);
    out.append(reinterpret_cast<char*>(buf), sizeof buf - z.avail_out);
    if (r == Z_BUF_ERROR && z.avail_in == 0) break;  // the input ended inside the stream
  }
  inflateEnd(&z);
  return r == Z_STREAM_END;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  const std::uint8_t mode = data[0] % 3;
  const int level = data[1] % 10;
  const int strategy = (data[2] % 5);  // default, filtered, Huffman only, RLE, fixed
  const int memLevel = 1 + data[3] % 9;
  const int windowBits = 9 + data[4] % 7;
  // Small pieces of input exercise the refills; a whole buffer the fast loop.
  const std::size_t chunk = (data[1] & 0x80) ? 1 + (data[2] >> 3) : 65536;
  const std::size_t repeats = (data[5] & 0xC0) == 0xC0 ? 2 + (data[5] & 63) * 2 : 1;
  // Decoding into a block of the caller's, of sizes below and above the output.
  static const std::size_t kBlocks[8] = {0, 0, 641, 1000, 5000, 40000, 300000, std::size_t(3) << 20};
  const std::size_t block = kBlocks[data[3] >> 5];
  data += 6;
  size -= 6;
  Bytes stream;
  if (mode == 2) {
    stream.assign(reinterpret_cast<const char*>(data), size);
  } else {
    // Mutations come from the last bytes: up to 4 (position, xor) pairs.
    std::size_t body = size, edits = 0;
    if (mode == 1) {
      edits = std::min<std::size_t>(size / 3, std::size_t(4));
      body = size - edits * 3;
    }
    std::string plain;
    for (std::size_t i = 0; i < repeats; i++) plain.append(reinterpret_cast<const char*>(data), body);
    if (!ZlibDeflate(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size(), level, strategy, memLevel,
                     windowBits, stream))
      return 0;
    for (std::size_t i = 0; i < edits && !stream.empty(); i++) {
      const std::uint8_t* e = data + body + i * 3;
      const std::size_t at = (std::size_t(e[0]) | (std::size_t(e[1]) << 8)) % stream.size();
      stream[at] = static_cast<char>(stream[at] ^ (e[2] ? e[2] : 1));
    }
  }
  Bytes want;
  const bool zlibOk = ZlibInflate(stream, want);
  static zip::TInflater inf;  // reused, as the reader reuses it between entries
  TMemIO io(stream, chunk);
  io.Block.assign(block, '\0');
  const bool ours = inf.Inflate(io) == zip::ieOk;
  if (ours != zlibOk) std::abort();
  if (ours && io.Out != want) std::abort();
  if (mode == 0 && !ours) std::abort();  // zlib's own streams always decode
  return 0;
}
