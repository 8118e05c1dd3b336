#pragma once
// Filling a skin's masks and patterns from its options text: the master bitmap, every value
// that describes an image (MaskValues.h), and the JPEG backgrounds. Pictures of 900,000
// pixels or more stay patterns; smaller ones become texture masks. A picture is decoded once
// however many values name it, and the pixels a skin decodes are bounded.
#include <optional>
#include <string>
#include <string_view>

#include "skin/engine/data/LoadBudget.h"
#include "skin/engine/data/OptionsText.h"
#include "skin/engine/data/SkinData.h"

namespace skin {

// Where a skin's image files are found.
class TsSkinImageSource {
public:
  virtual ~TsSkinImageSource() = default;
  // The bytes of the file named in the options text; none when there is none. UpperFirst:
  // the name is compared in capitals (the older bitmap form and JPEG files). The bytes lie in
  // the source, or in Scratch (whose allocator charges the load) for a source that must read
  // them first; they stay valid until the source or Scratch changes. What a source builds to
  // find them (a copy of the name) it allocates through Scratch's allocator, charged too.
  virtual std::optional<std::string_view> ReadImage(std::string_view Name, bool UpperFirst,
                                                    TsLoadBuffer& Scratch) const = 0;
  // The file a name reads: names with the same key read the same bytes.
  virtual std::string FileKey(std::string_view Name, bool UpperFirst) const = 0;
};

// Files below a folder (names with a leading "/" as they stand), compared as files.
class TsFolderImages : public TsSkinImageSource {
public:
  explicit TsFolderImages(std::string Folder) : FFolder(std::move(Folder)) {}
  std::optional<std::string_view> ReadImage(std::string_view Name, bool UpperFirst,
                                            TsLoadBuffer& Scratch) const override;
  // The file's identity (device and inode), however the name spells its path; the path for
  // a name that reads no file.
  std::string FileKey(std::string_view Name, bool UpperFirst) const override;

private:
  std::string PathOf(std::string_view Name) const;

  std::string FFolder;  // with a trailing delimiter
};

// The largest skin file read (an options text or a picture): a 32-bit picture of the most
// pixels a skin may hold, with room for its headers.
inline constexpr int64_t MaxSkinFileSize = MaxSkinPixels * 4 + (int64_t(1) << 20);
inline constexpr const char* sSkinFileTooLarge = "The skin file \"%s\" is too large";

// The whole file into Bytes, sized once (and so charged to the load before it is read); false
// when there is no such file, or it is no regular file. Raises gui::Exception sSkinFileTooLarge,
// reading nothing, for a file of more than MaxSize bytes, and gui::EFOpenError or
// gui::EReadError with the path and the system's reason for one that cannot be opened or read
// whole (it shrank while it was read).
bool ReadWholeFile(const std::string& Path, TsLoadBuffer& Bytes, int64_t MaxSize = MaxSkinFileSize);

struct TsImageLoad {
  TsLoadBudget& Budget;  // of the whole load: the pixel bound too
  const TsOptionsText* Options = nullptr;  // nil: the skin has no options text
  const TsSkinImageSource* Images = nullptr;
  graphics::TsMasterBitmapOwner* Manager = nullptr;
  const TsOptionsText* CommonSections = nullptr;  // sections the application adds
};

// The picture in the bytes (PNG or BMP) as a 32-bit bitmap: PNG pictures with white fully
// transparent pixels zeroed, others opaque except the key colour. A picture class error
// passes on. The bytes are decoded where they lie.
std::unique_ptr<gui::TBitmap> DecodeSkinBitmap(std::string_view Bytes);

// Rebuilds the masks, the master bitmap and the patterns: the masks of the options text, then
// the bitmap files (named by their path) and master-bitmap rectangles of the common sections;
// then the patterns, adding texture masks for the small pictures of the options text; every
// JPEG file the common sections name by its path is a pattern. Raises gui::Exception
// sSkinImagesTooLarge, before decoding, for a picture whose header declares more pixels than
// the budget's bound leaves, and the budget's refusal.
void LoadImages(const TsImageLoad& Load, TsSkinArrays& Skin);

}  // namespace skin
