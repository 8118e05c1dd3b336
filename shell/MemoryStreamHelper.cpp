/*
 * Writes and reads integers and length-prefixed strings byte by byte, so the stored form does not
 * depend on the machine's byte order. The string methods build on the long value methods for the
 * length.
 */
#include "shell/MemoryStreamHelper.h"


#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/streams/Streams.h"

namespace shell {

TCommonMemoryStreamHelper* MemoryStreamHelper = nullptr;

namespace {

[[noreturn]] void ReadError() { throw gui::EReadError("Stream read error"); }

}  // namespace

void TCommonMemoryStreamHelper::WriteLongValue(gui::TStream& Stream, int32_t Value) {
  // Unsigned shifts keep negative values well defined; 1000 is stored as E8 03 00 00.
  const uint32_t v = uint32_t(Value);
  const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  Stream.WriteBuffer(bytes, 4);
}

int32_t TCommonMemoryStreamHelper::ReadLongValue(gui::TStream& Stream) {
  uint8_t bytes[4];
  Stream.ReadBuffer(bytes, 4);
  return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

void TCommonMemoryStreamHelper::WriteAnsiString(gui::TStream& Stream, const std::string& Text) {
  WriteLongValue(Stream, int32_t(Text.size()));
  if (!Text.empty()) Stream.WriteBuffer(Text.data(), int64_t(Text.size()));
}

void TCommonMemoryStreamHelper::ReadAnsiString(gui::TStream& Stream, std::string& Text) {
  const int32_t length = ReadLongValue(Stream);
  const int64_t position = Stream.Position(), size = Stream.Size();
  // A negative position or size switches the end check off, leaving ReadBuffer to notice a short
  // stream.
  if (length < 0 || (position >= 0 && size >= 0 && length > size - position)) ReadError();
  std::string text(size_t(length), '\0');
  if (length > 0) Stream.ReadBuffer(text.data(), length);
  // Text changes only after a complete read.
  Text = std::move(text);
}

}  // namespace shell
