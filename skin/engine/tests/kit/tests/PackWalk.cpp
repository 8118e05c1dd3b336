/*
 * Reads a packed skin front to back with a bounds-checked cursor: the magic, the entry count, then
 * for each entry a name length, the name, an unpacked size and a zlib stream. No compressed length
 * is read from the pack, so inflating a stream is what tells where the next entry starts, and the
 * cursor moves on by the input bytes zlib consumed. The first fault ends the walk with its text
 * and offset, while the entries completed before it stay in the result.
 */
#include "skin/engine/tests/kit/tests/PackWalk.h"

#include <algorithm>
#include <climits>

#include <zlib.h>

namespace skin::kit::testing {

namespace {

class TCursor {
public:
  explicit TCursor(std::string_view bytes) : FBytes(bytes) {}
  size_t Pos() const { return FPos; }
  size_t Left() const { return FBytes.size() - FPos; }
  // Builds the value from the highest byte down, so the bytes 07 00 00 00 give 7 whatever the
  // host's byte order. With fewer than four bytes left, neither the value nor the position
  // changes.
  bool Int32(int32_t& value) {
    if (Left() < 4) return false;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(FBytes[FPos + size_t(i)]);
    value = int32_t(v);
    FPos += 4;
    return true;
  }
  // substr shortens n to what is left, so the position can never pass the end and Left() cannot
  // wrap around.
  std::string_view Take(size_t n) {
    const std::string_view part = FBytes.substr(FPos, n);
    FPos += part.size();
    return part;
  }

private:
  std::string_view FBytes;
  size_t FPos = 0;
};

// Inflates the zlib stream at the start of input into exactly `size` bytes and tells how
// many input bytes it took; any other outcome is an error text.
std::string Inflate(std::string_view input, size_t size, std::string& out, size_t& used) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return "zlib cannot start";
  // zlib counts its input in a uInt, and a longer view would be truncated by the cast below.
  input = input.substr(0, UINT_MAX);
  out.assign(size + 1, '\0');  // one byte more shows a stream running past its size
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  z.avail_in = uInt(input.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  const int result = inflate(&z, Z_FINISH);
  used = input.size() - z.avail_in;
  const size_t produced = out.size() - z.avail_out;
  const std::string message = z.msg ? z.msg : "";
  inflateEnd(&z);
  out.resize(produced);
  if (result == Z_STREAM_END) return produced == size ? "" : "inflates to fewer bytes than declared";
  if (result == Z_DATA_ERROR) return "corrupt stream: " + message;
  if (produced > size) return "inflates beyond its declared size";
  return "stream cut short";
}

}  // namespace

TWalk WalkPack(std::string_view bytes, size_t maxEntrySize) {
  TWalk walk;
  TCursor cursor(bytes);
  auto fail = [&](std::string error, size_t at) {
    walk.Error = std::move(error);
    walk.ErrorAt = at;
    return walk;
  };
  if (cursor.Take(4) != "ASzf") return fail("not a packed skin", 0);
  if (!cursor.Int32(walk.Count)) return fail("no entry count", 4);
  if (walk.Count < 0) return fail("negative entry count", 4);
  for (int32_t i = 0; i < walk.Count; ++i) {
    TWalkEntry e;
    e.Start = cursor.Pos();
    int32_t nameLength = 0;
    // Tells input that ends cleanly between entries (0 bytes left) from a length field that was
    // cut (1 to 3 left).
    if (cursor.Left() == 0) return fail("fewer entries than counted", e.Start);
    if (!cursor.Int32(nameLength)) return fail("name length cut short", e.Start);
    e.Name = cursor.Pos();
    if (nameLength < 0 || size_t(nameLength) > cursor.Left()) return fail("name length out of range", e.Start);
    e.NameText = std::string(cursor.Take(size_t(nameLength)));
    e.Size = cursor.Pos();
    if (!cursor.Int32(e.DeclaredSize)) return fail("unpacked size cut short", e.Size);
    // Checked before Inflate, which allocates the declared size plus one byte up front.
    if (e.DeclaredSize < 0 || size_t(e.DeclaredSize) > maxEntrySize) return fail("unpacked size out of range", e.Size);
    e.Stream = cursor.Pos();
    size_t used = 0;
    const std::string error = Inflate(bytes.substr(e.Stream), size_t(e.DeclaredSize), e.Data, used);
    if (!error.empty()) return fail(error, e.Stream);
    cursor.Take(used);
    e.End = cursor.Pos();
    walk.Entries.push_back(std::move(e));
  }
  if (cursor.Left() != 0) return fail("bytes after the last entry", cursor.Pos());
  return walk;
}

}  // namespace skin::kit::testing
