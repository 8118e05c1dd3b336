#pragma once
// The little-endian pieces of the model's binary records: checked reads that raise the class
// library's EReadError for a short stream, counts bounded by the bytes left, and the record
// head every item, group and column record starts with.
#include <cstdint>
#include <string>

#include "platform/gui/streams/Streams.h"

namespace lv::streaming {

inline constexpr uint32_t RecordTag = 0x00CEFEFF;
inline constexpr int32_t WrittenVersion = 6;
// A record without the tag predates it and is read as this version.
inline constexpr int32_t UntaggedVersion = 2;

int32_t ReadInt32(gui::TStream& Stream);
uint8_t ReadByte(gui::TStream& Stream);
// A Boolean byte: anything but 0 reads as true.
bool ReadBool(gui::TStream& Stream);
// A count of elements of ElementSize bytes each; a negative count or one the bytes left
// cannot hold raises EReadError before anything is allocated.
int32_t ReadCount(gui::TStream& Stream, int ElementSize);
// An int32 length, then that many bytes.
std::string ReadAnsi(gui::TStream& Stream);
// An int32 length in code units, then the UTF-16 code units.
std::u16string ReadWide(gui::TStream& Stream);

void WriteInt32(gui::TStream& Stream, int32_t Value);
void WriteByte(gui::TStream& Stream, uint8_t Value);
void WriteAnsi(gui::TStream& Stream, const std::string& Text);
void WriteWide(gui::TStream& Stream, const std::u16string& Text);

struct TRecordHead {
  int32_t Version;
  uint16_t State;
};
// The tag, the version and the state word; an untagged record is taken as version 2 with
// the state word at once.
TRecordHead ReadRecordHead(gui::TStream& Stream);
void WriteRecordHead(gui::TStream& Stream, uint16_t State);

[[noreturn]] void Malformed();

}  // namespace lv::streaming
