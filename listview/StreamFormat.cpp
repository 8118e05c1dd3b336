/*
 * Turns integers, strings and record heads into little-endian bytes and back. Values are put
 * together byte by byte, so the format does not depend on the machine's byte order. Strings go
 * through ReadCount, which checks a length against the rest of the stream before memory is
 * reserved for it.
 */
#include "listview/StreamFormat.h"

#include "platform/gui/rtl/Exceptions.h"

namespace lv::streaming {

void Malformed() { throw gui::EReadError("Stream read error"); }

namespace {

// A position that is negative or past the end counts as nothing left, so the result is never
// negative.
int64_t BytesLeft(gui::TStream& Stream) {
  const int64_t position = Stream.Position(), size = Stream.Size();
  return position < 0 || size < position ? 0 : size - position;
}

}  // namespace

int32_t ReadInt32(gui::TStream& Stream) {
  uint8_t b[4];
  Stream.ReadBuffer(b, 4);
  // Each byte is widened to unsigned before the shift; a top byte of 0x80 or more would otherwise
  // be shifted into the sign bit of an int.
  return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

uint8_t ReadByte(gui::TStream& Stream) {
  uint8_t b;
  Stream.ReadBuffer(&b, 1);
  return b;
}

bool ReadBool(gui::TStream& Stream) { return ReadByte(Stream) != 0; }

int32_t ReadCount(gui::TStream& Stream, int ElementSize) {
  const int32_t count = ReadInt32(Stream);
  // The product is taken in 64 bits: 0x7FFFFFFF two-byte elements need 4294967294 bytes, which
  // would overflow an int32 and could slip past the check.
  if (count < 0 || int64_t(count) * ElementSize > BytesLeft(Stream)) Malformed();
  return count;
}

std::string ReadAnsi(gui::TStream& Stream) {
  std::string text(size_t(ReadCount(Stream, 1)), '\0');
  if (!text.empty()) Stream.ReadBuffer(text.data(), int64_t(text.size()));
  return text;
}

std::u16string ReadWide(gui::TStream& Stream) {
  const int32_t length = ReadCount(Stream, 2);
  std::u16string text(size_t(length), u'\0');
  for (char16_t& unit : text) {
    uint8_t b[2];
    Stream.ReadBuffer(b, 2);
    unit = char16_t(b[0] | b[1] << 8);
  }
  return text;
}

void WriteInt32(gui::TStream& Stream, int32_t Value) {
  const uint32_t v = uint32_t(Value);
  const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  Stream.WriteBuffer(b, 4);
}

void WriteByte(gui::TStream& Stream, uint8_t Value) { Stream.WriteBuffer(&Value, 1); }

void WriteAnsi(gui::TStream& Stream, const std::string& Text) {
  WriteInt32(Stream, int32_t(Text.size()));
  if (!Text.empty()) Stream.WriteBuffer(Text.data(), int64_t(Text.size()));
}

void WriteWide(gui::TStream& Stream, const std::u16string& Text) {
  WriteInt32(Stream, int32_t(Text.size()));
  std::string bytes;
  bytes.reserve(Text.size() * 2);
  for (char16_t unit : Text) {
    // Low byte first, as ReadWide expects: the unit 0x20AC is written as AC 20. The length before
    // it counts units, not bytes.
    bytes.push_back(char(unit & 0xFF));
    bytes.push_back(char(unit >> 8));
  }
  if (!bytes.empty()) Stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

TRecordHead ReadRecordHead(gui::TStream& Stream) {
  TRecordHead head{UntaggedVersion, 0};
  // The tag is only looked for when four bytes remain, so a short untagged record can still give
  // its two-byte state. If the four bytes are not the tag, they belong to the record and the
  // stream steps back over them.
  if (BytesLeft(Stream) >= 4) {
    if (uint32_t(ReadInt32(Stream)) == RecordTag)
      head.Version = ReadInt32(Stream);
    else
      Stream.Seek(-4, gui::soCurrent);
  }
  uint8_t b[2];
  Stream.ReadBuffer(b, 2);
  head.State = uint16_t(b[0] | b[1] << 8);
  return head;
}

void WriteRecordHead(gui::TStream& Stream, uint16_t State) {
  WriteInt32(Stream, int32_t(RecordTag));
  WriteInt32(Stream, WrittenVersion);
  // Only bits 0, 7, 10, 11 and 13 are stored: a state of 0xFFFF is written as 0x2C81.
  // ReadRecordHead does not mask, so it returns other bits if a record has them.
  const uint16_t state = State & 0x2C81;
  const uint8_t b[2] = {uint8_t(state), uint8_t(state >> 8)};
  Stream.WriteBuffer(b, 2);
}

}  // namespace lv::streaming
