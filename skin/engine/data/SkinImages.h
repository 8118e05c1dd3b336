#pragma once
// Filling a skin's masks and patterns from its options text: the master bitmap, every value
// that describes an image (MaskValues.h), and the JPEG backgrounds. Pictures of 900,000
// pixels or more stay patterns; smaller ones become texture masks.
#include <optional>
#include <string>
#include <string_view>

#include "skin/engine/data/OptionsText.h"
#include "skin/engine/data/SkinData.h"

namespace skin {

// Where a skin's image files are found.
class TsSkinImageSource {
public:
  virtual ~TsSkinImageSource() = default;
  // The bytes of the file named in the options text; none when there is none. UpperFirst:
  // the name is compared in capitals (the older bitmap form and JPEG files). The bytes lie in
  // the source, or in Scratch for a source that must read them first; they stay valid until
  // the source or Scratch changes.
  virtual std::optional<std::string_view> ReadImage(std::string_view Name, bool UpperFirst,
                                                    std::string& Scratch) const = 0;
};

// Files below a folder (names with ":" or a leading "/" as they stand), compared as files.
class TsFolderImages : public TsSkinImageSource {
public:
  explicit TsFolderImages(std::string Folder) : FFolder(std::move(Folder)) {}
  std::optional<std::string_view> ReadImage(std::string_view Name, bool UpperFirst,
                                            std::string& Scratch) const override;

private:
  std::string FFolder;  // with a trailing delimiter
};

// The whole file into Bytes, sized once; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& Path, std::string& Bytes);

struct TsImageLoad {
  const TsOptionsText* Options = nullptr;  // nil: the skin has no options text
  const TsSkinImageSource* Images = nullptr;
  graphics::TsMasterBitmapOwner* Manager = nullptr;
  const TsOptionsText* CommonSections = nullptr;  // sections the application adds
};

// The picture in the bytes (PNG or BMP) as a 32-bit bitmap: PNG pictures with white fully
// transparent pixels zeroed, others opaque except the key colour. A picture class error
// passes on. The bytes are decoded where they lie.
std::unique_ptr<gui::TBitmap> DecodeSkinBitmap(std::string_view Bytes);

// Rebuilds the masks and the master bitmap: those of the options text, then the bitmap files
// (named by their path) and master-bitmap rectangles of the common sections.
void LoadMasks(const TsImageLoad& Load, TsSkinArrays& Skin);
// Rebuilds the patterns, adding texture masks for the small pictures of the options text;
// every JPEG file the common sections name by its path is a pattern.
void LoadPatterns(const TsImageLoad& Load, TsSkinArrays& Skin);

}  // namespace skin
