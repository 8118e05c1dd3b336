/*
 * Gives stored objects and lists an optional version header, and builds their file operations on
 * their stream operations. The file methods open the file and hand its stream to the virtual
 * ReadFromStream or WriteToStream, so data handled by a derived override goes through the same
 * file. Nothing in the data marks the header, so reader and writer must agree on whether it is
 * there.
 */
#include "shell/Streamables.h"

#include <functional>

#include "platform/gui/streams/Streams.h"
#include "shell/WideStrings.h"

namespace shell {
namespace {

// The stream is a local object, closed on return and when Use throws, so Use must not keep the
// pointer.
void WithFile(const std::u16string& FileName, uint16_t Mode, const std::function<void(gui::TStream*)>& Use) {
  gui::TFileStream file(WideToPosixPath(FileName), Mode);
  Use(&file);
}

void ReadFile(const std::u16string& FileName, const std::function<void(gui::TStream*)>& Read) {
  WithFile(FileName, gui::fmOpenRead | gui::fmShareExclusive, Read);
}

void WriteFile(const std::u16string& FileName, const std::function<void(gui::TStream*)>& Write) {
  WithFile(FileName, gui::fmCreate, Write);
}

int32_t ReadVersion(gui::TStream* S, int32_t Version, bool ReadVerFromStream) {
  if (!ReadVerFromStream) return Version;
  uint8_t bytes[4];
  S->ReadBuffer(bytes, 4);
  // Built byte by byte, so the machine's byte order does not matter: 1, 2, 0, 0 gives 1 + 2 * 256
  // = 513. The casts keep the shift by 24 out of signed arithmetic.
  return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

int32_t WriteVersion(gui::TStream* S, int32_t Version, bool WriteVerToStream) {
  if (WriteVerToStream) {
    const auto v = uint32_t(Version);
    const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    S->WriteBuffer(bytes, 4);
  }
  return Version;
}

}  // namespace

void TStreamableClass::ReadFromFile(const std::u16string& FileName, int32_t Version, bool ReadVerFromStream) {
  ReadFile(FileName, [&](gui::TStream* S) { ReadFromStream(S, Version, ReadVerFromStream); });
}

void TStreamableClass::ReadFromStream(gui::TStream* S, int32_t Version, bool ReadVerFromStream) {
  FStreamVersion = ReadVersion(S, Version, ReadVerFromStream);
}

void TStreamableClass::WriteToFile(const std::u16string& FileName, int32_t Version, bool WriteVerToStream) {
  WriteFile(FileName, [&](gui::TStream* S) { WriteToStream(S, Version, WriteVerToStream); });
}

void TStreamableClass::WriteToStream(gui::TStream* S, int32_t Version, bool WriteVerToStream) {
  FStreamVersion = WriteVersion(S, Version, WriteVerToStream);
}

void TStreamableList::ReadFromFile(const std::u16string& FileName, int32_t, bool) {
  ReadFile(FileName, [&](gui::TStream* S) { ReadFromStream(S, 0, false); });
}

void TStreamableList::ReadFromStream(gui::TStream* S, int32_t Version, bool ReadVerFromStream) {
  // Clear is virtual, so a derived list can free its items here. It runs before the header is
  // read, so a failed read leaves the list empty.
  Clear();
  FStreamVersion = ReadVersion(S, Version, ReadVerFromStream);
}

void TStreamableList::WriteToFile(const std::u16string& FileName, int32_t, bool) {
  WriteFile(FileName, [&](gui::TStream* S) { WriteToStream(S, 0, false); });
}

void TStreamableList::WriteToStream(gui::TStream* S, int32_t Version, bool WriteVerToStream) {
  FStreamVersion = WriteVersion(S, Version, WriteVerToStream);
}

}  // namespace shell
