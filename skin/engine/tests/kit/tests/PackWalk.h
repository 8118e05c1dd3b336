#pragma once
// An independent reader of packed skins for the tests, written from the file layout with
// plain zlib and none of the kit's code: it walks the entries and records where each field
// lies. It survives any input: every length is checked against what is left before it is
// used, and an entry's output is capped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skin::kit::testing {

struct TWalkEntry {
  size_t Start = 0, Name = 0, Size = 0, Stream = 0, End = 0;  // field offsets, End past the stream
  std::string NameText;
  int32_t DeclaredSize = 0;
  std::string Data;  // the inflated bytes
};

struct TWalk {
  std::string Error;  // empty when the whole input was read as a pack
  size_t ErrorAt = 0;
  int32_t Count = 0;
  std::vector<TWalkEntry> Entries;  // the entries read whole
};

// Reads the pack; an entry declaring more than maxEntrySize bytes is an error.
TWalk WalkPack(std::string_view bytes, size_t maxEntrySize = size_t(64) << 20);

}  // namespace skin::kit::testing
