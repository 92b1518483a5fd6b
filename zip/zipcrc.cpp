#include "zip/zipcrc.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zip {

namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t n = 0; n < 256; n++) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}

constexpr auto kTable = MakeTable();

// Slicing by eight: table k gives the effect of a byte followed by k zero bytes.
struct TSliceTables {
  std::uint32_t T[8][256];
};

constexpr TSliceTables MakeSlices() {
  TSliceTables s{};
  for (int n = 0; n < 256; n++) s.T[0][n] = kTable[n];
  for (int n = 0; n < 256; n++)
    for (int k = 1; k < 8; k++) s.T[k][n] = (s.T[k - 1][n] >> 8) ^ kTable[s.T[k - 1][n] & 0xFF];
  return s;
}

constexpr TSliceTables kSlices = MakeSlices();

std::uint32_t CrcBytes(std::uint32_t crc, const unsigned char* p, std::size_t len) {
  while (len && (reinterpret_cast<std::uintptr_t>(p) & 7)) {
    crc = kTable[(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    len--;
  }
  const auto& T = kSlices.T;
  while (len >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    w ^= crc;  // little-endian: the register meets the first four bytes
    crc = T[7][w & 0xFF] ^ T[6][(w >> 8) & 0xFF] ^ T[5][(w >> 16) & 0xFF] ^ T[4][(w >> 24) & 0xFF] ^
          T[3][(w >> 32) & 0xFF] ^ T[2][(w >> 40) & 0xFF] ^ T[1][(w >> 48) & 0xFF] ^ T[0][w >> 56];
    p += 8;
    len -= 8;
  }
  while (len--) crc = kTable[(crc ^ *p++) & 0xFF] ^ (crc >> 8);
  return crc;
}

#if defined(__x86_64__)
// Folding with carry-less multiplication: four 128-bit lanes are carried
// forward 64 bytes at a time. A lane multiplied by x^n mod P keeps its
// contribution to the remainder, so the lanes can be merged and the last
// 16 bytes handed to the table routine instead of a Barrett reduction
// (leading zero bytes do not change a CRC started from zero).
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
  __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
  __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(lo, hi), next);
}

__attribute__((target("pclmul,sse4.1"))) std::uint32_t CrcClmul(std::uint32_t crc, const unsigned char* p,
                                                                 std::size_t len) {
  const __m128i k64 = _mm_set_epi64x(0x1c6e41596LL, 0x154442bd4LL);  // fold by 512 bits
  const __m128i k16 = _mm_set_epi64x(0x0ccaa009eLL, 0x1751997d0LL);  // fold by 128 bits
  auto load = [](const unsigned char* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
  __m128i x0 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x1 = load(p + 16), x2 = load(p + 32), x3 = load(p + 48);
  p += 64;
  len -= 64;
  while (len >= 64) {
    x0 = Fold(x0, k64, load(p));
    x1 = Fold(x1, k64, load(p + 16));
    x2 = Fold(x2, k64, load(p + 32));
    x3 = Fold(x3, k64, load(p + 48));
    p += 64;
    len -= 64;
  }
  x1 = Fold(x0, k16, x1);
  x2 = Fold(x1, k16, x2);
  x3 = Fold(x2, k16, x3);
  while (len >= 16) {
    x3 = Fold(x3, k16, load(p));
    p += 16;
    len -= 16;
  }
  alignas(16) unsigned char last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), x3);
  crc = CrcBytes(0, last, 16);
  return CrcBytes(crc, p, len);
}

bool HaveClmul() {
  static const bool have = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return have;
}

// The same folding four 512-bit lanes (256 bytes) at a time where the
// processor multiplies four 128-bit pairs in one instruction. The lanes are
// merged into one, whose four 128-bit parts are merged as above; the rest
// goes to the 128-bit routine, which starts from the merged remainder as
// from a CRC (it is one: the CRC of everything before, not yet reduced).
__attribute__((target("avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1"))) inline __m512i Fold512(__m512i x, __m512i k,
                                                                                           __m512i next) {
  const __m512i lo = _mm512_clmulepi64_epi128(x, k, 0x00);
  const __m512i hi = _mm512_clmulepi64_epi128(x, k, 0x11);
  return _mm512_ternarylogic_epi64(lo, hi, next, 0x96);  // lo ^ hi ^ next
}

__attribute__((target("avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1"))) std::uint32_t CrcVclmul(std::uint32_t crc,
                                                                                            const unsigned char* p,
                                                                                            std::size_t len) {
  const __m512i k256 = _mm512_broadcast_i32x4(_mm_set_epi64x(0x1322d1430LL, 0x11542778aLL));  // fold by 2048 bits
  const __m512i k64 = _mm512_broadcast_i32x4(_mm_set_epi64x(0x1c6e41596LL, 0x154442bd4LL));   // fold by 512 bits
  const __m128i k16 = _mm_set_epi64x(0x0ccaa009eLL, 0x1751997d0LL);                            // fold by 128 bits
  __m512i x0 = _mm512_xor_si512(_mm512_loadu_si512(p), _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(crc))));
  __m512i x1 = _mm512_loadu_si512(p + 64), x2 = _mm512_loadu_si512(p + 128), x3 = _mm512_loadu_si512(p + 192);
  p += 256;
  len -= 256;
  while (len >= 256) {
    x0 = Fold512(x0, k256, _mm512_loadu_si512(p));
    x1 = Fold512(x1, k256, _mm512_loadu_si512(p + 64));
    x2 = Fold512(x2, k256, _mm512_loadu_si512(p + 128));
    x3 = Fold512(x3, k256, _mm512_loadu_si512(p + 192));
    p += 256;
    len -= 256;
  }
  x1 = Fold512(x0, k64, x1);
  x2 = Fold512(x1, k64, x2);
  x3 = Fold512(x2, k64, x3);
  while (len >= 64) {
    x3 = Fold512(x3, k64, _mm512_loadu_si512(p));
    p += 64;
    len -= 64;
  }
  __m128i a = _mm512_extracti32x4_epi32(x3, 0);
  a = Fold(a, k16, _mm512_extracti32x4_epi32(x3, 1));
  a = Fold(a, k16, _mm512_extracti32x4_epi32(x3, 2));
  a = Fold(a, k16, _mm512_extracti32x4_epi32(x3, 3));
  while (len >= 16) {
    a = Fold(a, k16, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    p += 16;
    len -= 16;
  }
  alignas(16) unsigned char last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), a);
  crc = CrcBytes(0, last, 16);
  return CrcBytes(crc, p, len);
}

bool HaveVclmul() {
  static const bool have = HaveClmul() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                           __builtin_cpu_supports("vpclmulqdq");
  return have;
}
#endif

}  // namespace

const std::uint32_t CRC_32_TAB[256] = {
#define ROW(i) kTable[i], kTable[i + 1], kTable[i + 2], kTable[i + 3], kTable[i + 4], kTable[i + 5], kTable[i + 6], kTable[i + 7]
    ROW(0),   ROW(8),   ROW(16),  ROW(24),  ROW(32),  ROW(40),  ROW(48),  ROW(56),  ROW(64),  ROW(72),  ROW(80),
    ROW(88),  ROW(96),  ROW(104), ROW(112), ROW(120), ROW(128), ROW(136), ROW(144), ROW(152), ROW(160), ROW(168),
    ROW(176), ROW(184), ROW(192), ROW(200), ROW(208), ROW(216), ROW(224), ROW(232), ROW(240), ROW(248),
#undef ROW
};

std::uint32_t Update_CRC_buff(std::uint32_t crc, const void* buf, std::size_t len) {
  auto p = static_cast<const unsigned char*>(buf);
#if defined(__x86_64__)
  // From 256 bytes (one round of the four 512-bit lanes) the wide lanes
  // already win: pieces of a few hundred bytes are what a reader of many
  // small entries hands over.
  if (len >= 256 && HaveVclmul()) return CrcVclmul(crc, p, len);
  if (len >= 128 && HaveClmul()) return CrcClmul(crc, p, len);
#endif
  return CrcBytes(crc, p, len);
}

}  // namespace zip
