/*
 * Turns a kit skin into bytes and writes them out. SkinFiles is the common source: the folder
 * writer stores its list as it is, while PackSkin first reorders it and changes the case of names,
 * then PackFiles joins it into one string and notes where each field landed. StoredSkinsText wraps
 * such packed bytes as hexadecimal text, and WriteSkinForms produces all three forms from one
 * skin. Failures to write, refused zlib levels and control characters in stored names are thrown
 * as exceptions.
 */
#include "skin/engine/tests/kit/Writers.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <zlib.h>

namespace skin::kit {

std::vector<TSkinFile> SkinFiles(const TSkin& skin, TLineEnd lineEnd) {
  std::vector<TSkinFile> files{{std::string(OptionsFileName), OptionsText(skin, lineEnd)}};
  for (const TImage& image : skin.Images) files.push_back({image.Name, EncodeImage(image)});
  return files;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // A failed open also ends here: the stream stays in its failed state, so the write does nothing
  // and flush reports it.
  if (!out.flush()) throw std::runtime_error(path + ": cannot write");
}

void WriteFiles(const std::vector<TSkinFile>& files, const std::string& folder) {
  std::filesystem::create_directories(folder);
  for (const TSkinFile& file : files) WriteFile((std::filesystem::path(folder) / file.Name).string(), file.Bytes);
}

void WriteFolder(const TSkin& skin, const std::string& folder, TLineEnd lineEnd) {
  WriteFiles(SkinFiles(skin, lineEnd), folder);
}

std::string Deflate(std::string_view data, int level) {
  uLongf size = compressBound(uLong(data.size()));
  std::string packed(size, '\0');
  // On entry size is the room in packed; on success compress2 sets it to the bytes used, so the
  // resize below must follow it.
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                uLong(data.size()), level) != Z_OK)
    throw std::invalid_argument("zlib refused level " + std::to_string(level));
  packed.resize(size);
  return packed;
}

std::string Int32LE(int32_t value) {
  // The shifts work on the unsigned value, so negative numbers give their two's complement bytes:
  // -1 becomes four bytes of FF.
  const auto v = uint32_t(value);
  return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

TPack PackFiles(const std::vector<TSkinFile>& files, int level) {
  TPack pack;
  pack.Bytes = std::string(PackMagic) + Int32LE(int32_t(files.size()));
  for (const TSkinFile& file : files) {
    TEntrySpan span;
    // Offsets count from the start of the whole pack. The first entry starts at 8, after magic and
    // count; with the name "Options.dat" (11 bytes) Name is 12, Size 23 and Stream 27.
    span.Start = pack.Bytes.size();
    span.Name = span.Start + 4;
    span.Size = span.Name + file.Name.size();
    span.Stream = span.Size + 4;
    pack.Bytes += Int32LE(int32_t(file.Name.size())) + file.Name + Int32LE(int32_t(file.Bytes.size())) +
                  Deflate(file.Bytes, level);
    span.End = pack.Bytes.size();
    pack.Entries.push_back(span);
  }
  return pack;
}

TPack PackSkin(const TSkin& skin, const TPackOptions& options) {
  std::vector<TSkinFile> files = SkinFiles(skin, options.LineEnd);
  // A stable partition keeps the unnamed entries in their order behind the named ones.
  auto rank = [&](const TSkinFile& f) {
    // A name missing from Order gets the rank Order.size(), behind every listed one.
    return size_t(std::find(options.Order.begin(), options.Order.end(), f.Name) - options.Order.begin());
  };
  std::stable_sort(files.begin(), files.end(), [&](const TSkinFile& a, const TSkinFile& b) { return rank(a) < rank(b); });
  // Case is changed only after sorting, because Order holds the names as written and the
  // comparison is case-sensitive.
  for (TSkinFile& file : files) {
    if (options.NameCase == TNameCase::AsWritten) continue;
    const bool upper = options.NameCase == TNameCase::Upper;
    for (char& c : file.Name) c = char(upper ? std::toupper(uint8_t(c)) : std::tolower(uint8_t(c)));
  }
  return PackFiles(files, options.Level);
}

void WriteSkinForms(const TSkin& skin, const std::string& folder, std::string_view name) {
  const std::string stem(name.empty() ? std::string_view(skin.Name) : name), base = folder + "/" + stem;
  WriteFolder(skin, base);
  const TPack pack = PackSkin(skin);
  WriteFile(base + ".asz", pack.Bytes);
  WriteFile(base + ".dfm", StoredSkinsText({{stem, pack.Bytes}}));
}

namespace {

std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    // The cast keeps bytes above 127 from counting as negative and being refused.
    if (uint8_t(c) < 32) throw std::invalid_argument("a stored skin name holds a control character");
    quoted += c == '\'' ? "''" : std::string(1, c);
  }
  return quoted + "'";
}

}  // namespace

std::string StoredSkinsText(const std::vector<TStoredSkin>& skins, std::string_view component,
                            const std::vector<std::string>& Properties) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = "object " + std::string(component) + ": TsSkinManager\n";
  for (const std::string& line : Properties) text += "  " + line + "\n";
  text += "  InternalSkins = <";
  for (const TStoredSkin& skin : skins) {
    text += "\n    item\n      Name = " + Quoted(skin.Name) + "\n      Data = {";
    for (size_t i = 0; i < skin.Data.size(); ++i) {
      // The break comes before bytes 0, 32, 64 and so on, so the closing brace follows the last
      // digit directly and empty data gives "{}".
      if (i % 32 == 0) text += "\n        ";
      text += kHex[uint8_t(skin.Data[i]) >> 4];
      text += kHex[uint8_t(skin.Data[i]) & 15];
    }
    text += "}\n    end";
  }
  return text + ">\nend\n";
}

}  // namespace skin::kit
