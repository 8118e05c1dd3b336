#pragma once
// TacSkinConvertor: the reader of packed skins. A pack is the magic "ASzf", a signed 32-bit
// entry count and the entries back to back, each a 32-bit name length, the name, a 32-bit
// unpacked size and a zlib stream giving exactly that many bytes (all integers little-endian).
// The compressed length is not stored: the next entry begins where the zlib stream ends.
//
// No field is trusted: every length is checked against what the data still hold and against
// fixed limits, and charged to the load's budget, before anything is allocated from it, so a
// hostile pack fails with a message instead of exhausting memory.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/rtl/NameIndex.h"
#include "skin/engine/data/SkinImages.h"

namespace skin {

inline constexpr const char* sNotPackedSkin = "Loaded data is not a packed SheenSkin file";
inline constexpr const char* sInvalidPackedEntry = "Invalid packed skin entry";
inline constexpr const char* sPackedEntryTooLarge = "Packed skin entry too large";
inline constexpr const char* sPackedNoOptions = "Packed skin has no Options.dat";

inline constexpr int32_t MaxPackedNameLength = 1024;
inline constexpr int64_t MaxPackedEntrySize = int64_t(64) << 20;
inline constexpr int64_t MaxPackedTotalSize = int64_t(256) << 20;
// A packed file is at most its entries' bytes and their headers, with room for zlib's framing.
inline constexpr int64_t MaxPackedFileSize = MaxPackedTotalSize + (int64_t(16) << 20);

struct TacImageItem {
  std::string Name;  // as stored
  bool IsBitmap = false;  // the extension is ".BMP" in any letter case
  std::string Data;  // the unpacked bytes
};

class TacSkinConvertor : public TsSkinImageSource {
public:
  int32_t ImageCount = 0;  // the entry count less one
  std::vector<TacImageItem> Images;  // in file order
  std::string OptionsStream;  // the last "Options.dat" entry (any letter case)

  // Parses the packed bytes, each entry charged to Budget before it is inflated. Raises
  // gui::Exception with one of the texts above or the budget's refusal, gui::EReadError
  // "Stream read error" for data that end inside a field or an entry, or the zlib binding's
  // error with zlib's text for corrupt compressed data.
  void ParsePack(std::string_view Packed, TsLoadBudget& Budget);
  // Nil when the file does not exist; otherwise the parsed reader. A file of more than
  // MaxPackedFileSize bytes raises gui::Exception sSkinFileTooLarge unread; the file's bytes
  // are charged to Budget while they are parsed.
  static std::unique_ptr<TacSkinConvertor> ReadPackFile(const std::string& FileName, TsLoadBudget& Budget);
  void ReleaseItems();

  // The first image entry of the name; names compare in capitals.
  std::optional<std::string_view> ReadImage(std::string_view Name, bool UpperFirst,
                                            TsLoadBuffer& Scratch) const override;
  std::string FileKey(std::string_view Name, bool UpperFirst) const override;

private:
  // The entries' names in capitals, hashed once a parse: a skin names its pictures one by one.
  std::vector<std::string> FUpperNames;
  gui::TNameIndex FNameIndex;
};

}  // namespace skin
