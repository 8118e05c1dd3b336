/*
 * Reads and writes the basic values of streamed records. Lengths and flags are checked before use,
 * and a bad one raises EReadError through Malformed.
 */
#include "explorer/StreamRecords.h"

#include <string>

#include "platform/win/kernel/Unicode.h"
#include "shell/StandardFolders.h"

namespace vet::records {

void Malformed(const char* What) { throw gui::EReadError(std::string(What) + " is malformed"); }

bool ReadFlag(gui::TStream* S, const char* What) {
  const uint8_t value = ReadValue<uint8_t>(S);
  if (value > 1) Malformed(What);
  return value == 1;
}

int32_t ReadCount(gui::TStream* S, int ElementSize, int32_t Limit, const char* What) {
  const int32_t count = ReadValue<int32_t>(S);
  // The product is taken in 64 bits: 1,500,000,000 elements of 2 bytes would overflow 32. Checking
  // against the bytes left keeps a bad count from causing a huge allocation.
  if (count < 0 || count > Limit || int64_t(count) * ElementSize > BytesLeft(S)) Malformed(What);
  return count;
}

shell::PItemIDList ReadPIDL(gui::TStream* S, const char* What) {
  const int64_t at = S->Position();
  const int32_t size = ReadValue<int32_t>(S);
  if (size < 0 || size > kMaxPIDLSize) Malformed(What);
  // The size was only peeked at; the loader has to start from it again.
  S->SetPosition(at);
  return shell::GlobalPIDLManager->LoadPIDLFromStream(S);
}

std::u16string ReadText(gui::TStream* S, bool Narrow, const char* What) {
  // The length counts bytes when Narrow, else UTF-16 units, so 3 means 3 or 6 bytes. WriteText
  // writes only the wide form.
  const int32_t length = ReadCount(S, Narrow ? 1 : 2, kMaxCount, What);
  if (Narrow) {
    std::string bytes(size_t(length), '\0');
    S->ReadBuffer(bytes.data(), length);
    return win::Utf8ToUtf16(bytes);
  }
  std::u16string text(size_t(length), u'\0');
  for (char16_t& unit : text) unit = ReadValue<uint16_t>(S);
  return text;
}

void WriteText(gui::TStream* S, const std::u16string& Text) {
  WriteValue<int32_t>(S, int32_t(Text.size()));
  for (char16_t unit : Text) WriteValue<uint16_t>(S, unit);
}

void TPIDLHolder::Reset(shell::PItemIDList PIDL) {
  if (FPIDL && shell::GlobalPIDLManager) shell::GlobalPIDLManager->FreePIDL(FPIDL);
  FPIDL = PIDL;
}

}  // namespace vet::records
