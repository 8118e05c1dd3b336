#pragma once
// The three forms of one skin: a folder ("Options.dat" and the image files), a packed file
// (magic "ASzf", entry count, then per entry name length, name, unpacked size and a zlib
// stream; all integers 32-bit little-endian), and the text description of a skin manager
// whose stored skins carry packed bytes in their binary "Data" property.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "skin/engine/tests/kit/KitSkin.h"

namespace skin::kit {

inline constexpr std::string_view OptionsFileName = "Options.dat";
inline constexpr std::string_view PackMagic = "ASzf";

struct TSkinFile {
  std::string Name;
  std::string Bytes;
};

// "Options.dat" first, then every image in skin order. Folder and pack are both made from
// these, so they hold the same bytes.
std::vector<TSkinFile> SkinFiles(const TSkin& skin, TLineEnd lineEnd = TLineEnd::CrLf);
// Creates the folder (and its parents) and writes the files into it.
void WriteFiles(const std::vector<TSkinFile>& files, const std::string& folder);
void WriteFolder(const TSkin& skin, const std::string& folder, TLineEnd lineEnd = TLineEnd::CrLf);
void WriteFile(const std::string& path, std::string_view bytes);

enum class TNameCase : uint8_t { AsWritten, Upper, Lower };

struct TPackOptions {
  std::vector<std::string> Order;  // entry names (as written) to put first, in this order
  TNameCase NameCase = TNameCase::AsWritten;
  int Level = -1;                  // zlib level: -1 (zlib's default) or 0 ... 9
  TLineEnd LineEnd = TLineEnd::CrLf;
};

// Where the fields of one packed entry lie: its name length at Start, then Name, Size,
// Stream, and End just past the zlib stream.
struct TEntrySpan {
  size_t Start = 0, Name = 0, Size = 0, Stream = 0, End = 0;
};

struct TPack {
  std::string Bytes;
  std::vector<TEntrySpan> Entries;
};

std::string Deflate(std::string_view data, int level = -1);
std::string Int32LE(int32_t value);
// The entries packed as given, the count being their number.
TPack PackFiles(const std::vector<TSkinFile>& files, int level = -1);
TPack PackSkin(const TSkin& skin, const TPackOptions& options = {});

struct TStoredSkin {
  std::string Name;
  std::string Data;  // packed bytes
};

// The skin in all three forms in one folder: <folder>/<name>/, <folder>/<name>.asz and the
// stored skin <folder>/<name>.dfm, all named after the skin unless a name is given.
void WriteSkinForms(const TSkin& skin, const std::string& folder, std::string_view name = {});

// "object <component>: TsSkinManager" with one InternalSkins item per stored skin, laid out
// as the class library writes descriptions (binary blocks of 32 bytes a line), after the
// manager's Properties lines ("HueOffset = 30"), if any.
std::string StoredSkinsText(const std::vector<TStoredSkin>& skins, std::string_view component = "SkinManager1",
                            const std::vector<std::string>& Properties = {});

}  // namespace skin::kit
