// CRC-32 of the zip format (the reflected polynomial 0xEDB88320).
#pragma once
#include <cstddef>
#include <cstdint>

namespace zip {

extern const std::uint32_t CRC_32_TAB[256];

inline std::uint32_t UpdCRC(std::uint8_t b, std::uint32_t crc) {
  return CRC_32_TAB[(crc ^ b) & 0xFF] ^ (crc >> 8);
}

// Runs the register over a buffer without the pre- and post-inversion, so the
// caller keeps the zip driver's convention (start at 0xFFFFFFFF, invert at the end).
std::uint32_t Update_CRC_buff(std::uint32_t crc, const void* buf, std::size_t len);

// The conventional CRC-32 of a whole buffer (what zlib's crc32() answers).
inline std::uint32_t Crc32(std::uint32_t crc, const void* buf, std::size_t len) {
  return ~Update_CRC_buff(~crc, buf, len);
}

}  // namespace zip
