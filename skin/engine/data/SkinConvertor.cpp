/*
 * Unpacks a packed skin held in memory and then serves its pictures by name. A cursor walks the
 * bytes once, front to back, so fields must be taken in stored order. ParsePack fills the image
 * list and the options text, then builds a name index of positions in that list. ReadImage answers
 * from the index, so it finds nothing until a parse has succeeded.
 */
#include "skin/engine/data/SkinConvertor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include <zlib.h>

#include "graphics/InflateStream.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/rtl/StrUtils.h"

namespace skin {

namespace {

// Walks bytes it does not own, so they must outlive it. FPos stays within the data, which keeps
// Left from wrapping below zero.
class TPackCursor {
public:
  explicit TPackCursor(std::string_view Data) : FData(Data) {}

  size_t Left() const { return FData.size() - FPos; }
  std::string_view Take(size_t Count) {
    if (Count > Left()) throw gui::EReadError("Stream read error");
    std::string_view r = FData.substr(FPos, Count);
    FPos += Count;
    return r;
  }
  // Builds the value from the last byte down: 01 02 00 00 gives 513. The uint8_t cast keeps a byte
  // of 0x80 or more from being sign-extended over the others.
  int32_t Int32() {
    std::string_view b = Take(4);
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(b[size_t(i)]);
    return int32_t(v);
  }
  // Inflates the zlib stream starting here into exactly Size bytes and moves past its end.
  std::string Inflate(int32_t Size) {
    std::string out(size_t(Size), '\0');
    z_stream z{};
    graphics::CheckInflateResult(inflateInit(&z));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(FData.data() + FPos));
    z.avail_in = uInt(std::min<size_t>(Left(), UINT32_MAX));
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    int rc = inflate(&z, Z_FINISH);
    bool beyond = false;
    // A full buffer does not prove the stream is over, so one spare byte of room is offered. With
    // Size 10, a stream of 11 bytes fills it and is refused, while one of 10 leaves it unused.
    if ((rc == Z_OK || rc == Z_BUF_ERROR) && z.avail_out == 0) {
      // All Size bytes came; the stream must end here, giving no byte more.
      char extra;
      z.next_out = reinterpret_cast<Bytef*>(&extra);
      z.avail_out = 1;
      rc = inflate(&z, Z_FINISH);
      beyond = z.avail_out == 0;
    }
    const size_t used = Left() - z.avail_in;
    const uLong produced = z.total_out;
    inflateEnd(&z);
    if (beyond) throw gui::Exception(sInvalidPackedEntry);
    if (rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR || rc == Z_NEED_DICT)
      throw graphics::EZDecompressionError(rc);
    if (rc != Z_STREAM_END || produced != uLong(Size)) throw gui::EReadError("Stream read error");
    FPos += used;
    return out;
  }

private:
  std::string_view FData;
  size_t FPos = 0;
};

}  // namespace

// After an exception Images keeps the entries read so far while the name index stays empty; the
// next call starts by releasing both.
void TacSkinConvertor::ParsePack(std::string_view Packed, TsLoadBudget& Budget) {
  ReleaseItems();
  TPackCursor in(Packed);
  if (in.Take(4) != "ASzf") throw gui::Exception(sNotPackedSkin);
  int32_t count = in.Int32();
  if (count < 0) throw gui::Exception(sInvalidPackedEntry);
  ImageCount = count - 1;
  bool haveOptions = false;
  int64_t total = 0;
  for (int32_t i = 0; i < count; ++i) {
    int32_t nameLength = in.Int32();
    if (nameLength < 0 || nameLength > MaxPackedNameLength) throw gui::Exception(sInvalidPackedEntry);
    std::string name(in.Take(size_t(nameLength)));
    int32_t size = in.Int32();
    if (size < 0) throw gui::Exception(sInvalidPackedEntry);
    // Summed in 64 bits and checked before Inflate allocates. Four entries of 64 MiB reach the
    // total limit exactly and pass; a fifth of one byte is refused.
    total += size;
    if (size > MaxPackedEntrySize || total > MaxPackedTotalSize) throw gui::Exception(sPackedEntryTooLarge);
    // The entry (with room for the list to grow), its name twice (as stored and in capitals)
    // and its place in the name index.
    Budget.Charge(int64_t(2 * sizeof(TacImageItem) + sizeof(std::string)) + 2 * nameLength + size + 48);
    std::string data = in.Inflate(size);
    if (gui::UpperCase(name) == "OPTIONS.DAT") {
      OptionsStream = std::move(data);
      haveOptions = true;
      continue;
    }
    size_t dot = name.rfind('.');
    bool isBitmap = dot != std::string::npos && gui::UpperCase(std::string_view(name).substr(dot)) == ".BMP";
    Images.push_back({std::move(name), isBitmap, std::move(data)});
  }
  if (!haveOptions) throw gui::Exception(sPackedNoOptions);
  FUpperNames.reserve(Images.size());
  FNameIndex.Reserve(Images.size());
  for (size_t i = 0; i < Images.size(); ++i) {
    // Duplicates get a place here too, so positions in FUpperNames and Images agree, but the first
    // of equal names alone enters the index.
    std::string& upper = FUpperNames.emplace_back(gui::UpperCase(Images[i].Name));
    const uint32_t hash = gui::TNameIndex::Hash(upper);
    if (FNameIndex.Find(hash, [&](size_t p) { return FUpperNames[p] == upper; }) < 0) FNameIndex.Add(hash, uint32_t(i));
  }
}

std::unique_ptr<TacSkinConvertor> TacSkinConvertor::ReadPackFile(const std::string& FileName, TsLoadBudget& Budget) {
  TsLoadBuffer bytes{TsLoadAllocator<char>(Budget)};
  if (!ReadWholeFile(FileName, bytes, MaxPackedFileSize)) return nullptr;
  auto reader = std::make_unique<TacSkinConvertor>();
  reader->ParsePack(bytes, Budget);
  return reader;
}

void TacSkinConvertor::ReleaseItems() {
  while (!Images.empty()) Images.pop_back();
  OptionsStream.clear();
  ImageCount = 0;
  FUpperNames.clear();
  FNameIndex.Clear();
}

std::string TacSkinConvertor::FileKey(std::string_view Name, bool UpperFirst) const {
  return UpperFirst ? gui::UpperCase(Name) : std::string(Name);
}

std::optional<std::string_view> TacSkinConvertor::ReadImage(std::string_view Name, bool UpperFirst,
                                                            TsLoadBuffer& Scratch) const {
  // A name may be as long as the options text: its copy in capitals is charged as Scratch is.
  TsLoadBuffer copy(Name, Scratch.get_allocator());
  // The indexed names are in capitals, so without UpperFirst a name with small letters finds
  // nothing.
  if (UpperFirst)
    std::transform(copy.begin(), copy.end(), copy.begin(), [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
  const std::string_view wanted = copy;
  const int64_t at =
      FNameIndex.Find(gui::TNameIndex::Hash(wanted), [&](size_t p) { return FUpperNames[p] == wanted; });
  if (at < 0) return std::nullopt;
  // The view points into the entry's own bytes and lasts until the items are released or parsed
  // again; Scratch lends just its allocator.
  return Images[size_t(at)].Data;
}

}  // namespace skin
