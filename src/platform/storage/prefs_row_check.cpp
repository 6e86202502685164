/*
 * Computes a stored row's checksum by feeding the key, the kind and the value, in that order,
 * through a CRC-32 accumulator whose table is built at compile time.
 */
#include "platform/storage/prefs_row_check.h"

#include <array>
#include <bit>
#include <cmath>
#include <limits>

namespace dz {
namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t crc = i;
    // Folds in the polynomial when the bit shifted out is 1: entry 128 reaches 1 after seven
    // shifts, and the eighth makes it 0xEDB88320.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1u) != 0 ? 0xEDB88320u : 0u);
    table[i] = crc;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

class Crc32 {
 public:
  void Add(std::string_view bytes) {
    for (char byte : bytes) {
      crc_ = kCrcTable[(crc_ ^ static_cast<unsigned char>(byte)) & 0xffu] ^ (crc_ >> 8);
    }
  }
  template <typename Unsigned>
  void AddLittleEndian(Unsigned number) {
    // Shifting, unlike copying memory, gives the same bytes on a host of either byte order.
    for (size_t i = 0; i < sizeof(Unsigned); ++i) {
      const char byte = static_cast<char>((number >> (8 * i)) & 0xffu);
      Add(std::string_view(&byte, 1));
    }
  }
  uint32_t Value() const { return ~crc_; }

 private:
  uint32_t crc_ = 0xFFFFFFFFu;
};

}  // namespace

uint32_t PrefsRowCheck(std::string_view key, const PrefsStore::Value& value) {
  Crc32 crc;
  // Widened to 64 bits so the check doesn't depend on the width of size_t.
  crc.AddLittleEndian(static_cast<uint64_t>(key.size()));
  crc.Add(key);
  // Int 0 and float 0.0 both add four zero bytes, so only this byte tells them apart.
  crc.AddLittleEndian(static_cast<uint8_t>(value.index()));
  if (const int* number = std::get_if<0>(&value)) {
    crc.AddLittleEndian(static_cast<uint32_t>(*number));
  } else if (const float* real = std::get_if<1>(&value)) {
    // A NaN is saved as NULL and reads back as the quiet NaN, whatever its payload was.
    const float stored = std::isnan(*real) ? std::numeric_limits<float>::quiet_NaN() : *real;
    crc.AddLittleEndian(std::bit_cast<uint32_t>(stored));
  } else {
    const std::string& text = std::get<2>(value);
    crc.AddLittleEndian(static_cast<uint64_t>(text.size()));
    crc.Add(text);
  }
  return crc.Value();
}

}  // namespace dz
