// The traditional PKWARE encryption of zip entries (decryption side).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zip/zipcrc.h"

namespace zip {

// Init_Keys must run before any decryption, as it sets the starting keys and mixes in the
// password.
class TZipKeys {
public:
  void Init_Keys(std::string_view password) {
    FKeys[0] = 0x12345678;
    FKeys[1] = 0x23456789;
    FKeys[2] = 0x34567890;
    // Each password byte advances the keys as a decrypted byte would; an empty password leaves the
    // three starting constants.
    for (unsigned char c : password) update_keys(c);
  }
  void update_keys(std::uint8_t c) {
    FKeys[0] = UpdCRC(c, FKeys[0]);
    FKeys[1] = (FKeys[1] + (FKeys[0] & 0xFF)) * 134775813u + 1;
    FKeys[2] = UpdCRC(static_cast<std::uint8_t>(FKeys[1] >> 24), FKeys[2]);
  }
  std::uint8_t decrypt_byte() const {
    const std::uint32_t t = (FKeys[2] & 0xFFFF) | 2;
    return static_cast<std::uint8_t>((t * (t ^ 1)) >> 8);
  }
  void decrypt_buff(std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; i++) {
      p[i] ^= decrypt_byte();
      // The keys advance on the decrypted byte, not the ciphertext, so bytes must be decrypted in
      // stream order with none skipped.
      update_keys(p[i]);
    }
  }

private:
  std::uint32_t FKeys[3] = {};
};

}  // namespace zip
