#pragma once
// Little-endian reads from a block of file data, each checked against the block's end: a read
// beyond it raises EInvalidGraphic with the reader's message (the format's "not valid" text).
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/gui/rtl/Exceptions.h"

namespace gui {

class ByteReader {
public:
  ByteReader(std::span<const uint8_t> data, const char* message) : FData(data), FMessage(message) {}

  [[noreturn]] void Fail() const { throw EInvalidGraphic(FMessage); }
  size_t Size() const { return FData.size(); }
  // Raises unless bytes [at, at + count) lie inside the data (no overflow for any count).
  void Need(size_t at, size_t count) const {
    if (at > FData.size() || count > FData.size() - at) Fail();
  }
  uint8_t U8(size_t at) const {
    Need(at, 1);
    return FData[at];
  }
  uint16_t U16(size_t at) const {
    Need(at, 2);
    return uint16_t(FData[at] | (FData[at + 1] << 8));
  }
  int16_t I16(size_t at) const { return int16_t(U16(at)); }
  uint32_t U32(size_t at) const {
    Need(at, 4);
    return uint32_t(FData[at]) | (uint32_t(FData[at + 1]) << 8) | (uint32_t(FData[at + 2]) << 16) |
           (uint32_t(FData[at + 3]) << 24);
  }
  int32_t I32(size_t at) const { return int32_t(U32(at)); }
  std::span<const uint8_t> Bytes(size_t at, size_t count) const {
    Need(at, count);
    return FData.subspan(at, count);
  }

private:
  std::span<const uint8_t> FData;
  const char* FMessage;
};

}  // namespace gui
