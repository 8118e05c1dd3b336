#pragma once
// The little-endian values, counts, PIDLs and texts of the explorer's stored records, read
// without trusting the bytes: every count and size is checked against the bytes the stream
// has left and against a fixed limit before anything is allocated for it, and a value that
// cannot be right raises EReadError with the record's name.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/streams/Streams.h"
#include "shell/PIDLManager.h"

namespace vet::records {

inline constexpr int32_t kMaxPIDLSize = 64 * 1024;  // bytes of one PIDL
inline constexpr int32_t kMaxCount = 1 << 20;       // entries of one list or array, characters of a text

// Raises EReadError "<What> is malformed".
[[noreturn]] void Malformed(const char* What);

inline int64_t BytesLeft(gui::TStream* S) { return S->Size() - S->Position(); }

template <class T>
T ReadValue(gui::TStream* S) {
  uint8_t bytes[sizeof(T)];
  S->ReadBuffer(bytes, sizeof bytes);
  uint64_t value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) value |= uint64_t(bytes[i]) << (8 * i);
  return T(value);
}

template <class T>
void WriteValue(gui::TStream* S, T Value) {
  uint8_t bytes[sizeof(T)];
  for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = uint8_t(uint64_t(Value) >> (8 * i));
  S->WriteBuffer(bytes, sizeof bytes);
}

// A byte that must be 0 or 1.
bool ReadFlag(gui::TStream* S, const char* What);
// A count of entries of ElementSize bytes each (at least 1), all of which must still be in
// the stream; a negative count is malformed.
int32_t ReadCount(gui::TStream* S, int ElementSize, int32_t Limit, const char* What);
// A PIDL record (nil for size 0), its structure checked.
shell::PItemIDList ReadPIDL(gui::TStream* S, const char* What);
// A character count and that many UTF-16 code units; Narrow: that many 8-bit characters in
// the system code page (UTF-8 here).
std::u16string ReadText(gui::TStream* S, bool Narrow, const char* What);
void WriteText(gui::TStream* S, const std::u16string& Text);

// Owns a PIDL until it is released (the stored records' temporaries).
class TPIDLHolder {
public:
  explicit TPIDLHolder(shell::PItemIDList PIDL = nullptr) : FPIDL(PIDL) {}
  TPIDLHolder(const TPIDLHolder&) = delete;
  TPIDLHolder& operator=(const TPIDLHolder&) = delete;
  ~TPIDLHolder() { Reset(); }
  shell::PItemIDList Get() const { return FPIDL; }
  shell::PItemIDList Release() { return std::exchange(FPIDL, nullptr); }
  void Reset(shell::PItemIDList PIDL = nullptr);

private:
  shell::PItemIDList FPIDL;
};

}  // namespace vet::records
