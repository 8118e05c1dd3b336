#pragma once
// The X pixmap codec: C source text with a values line, a colour table keyed by character
// codes and one quoted string per pixel row. Reads colours given as hexadecimal RGB of 1 to
// 4 digits per channel or by name; writes 32-bit images, colours of low alpha as "None".
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "imaging/ImagingFileFormat.h"

namespace imaging {

// Gives every colour of an image to be saved its character code: 257 buckets keyed by a hash
// of the colour's bytes, enumerated in bucket order.
class TSimpleBucketList : public gui::TObject {
  QUORVEX_CLASS(TSimpleBucketList, gui::TObject)

public:
  static constexpr int32_t BucketCount = 257;
  static constexpr size_t MaxDataLength = 8;

  TSimpleBucketList();

  int32_t Count() const { return FCount; }
  // Colours are 0xAARRGGBB.
  bool FindItem(uint32_t color, int32_t& bucket, int32_t& index) const;
  bool Exists(uint32_t color) const;
  // Nothing when the colour is there already; data longer than 8 characters is cut.
  void Add(uint32_t color, std::string_view data);
  // Empty text for an absent colour.
  std::string GetData(uint32_t color) const;
  // Nothing for an absent colour.
  void SetData(uint32_t color, std::string_view data);
  // The item at the cursor, which then moves on; Count calls visit every item once, in
  // bucket order, and the next Count calls visit them again. The list must not be empty.
  uint32_t EnumNext(std::string& data);

private:
  struct TBucketItem {
    uint32_t Color = 0;
    std::string Data;
  };
  // Items holds the bucket's allocated array; the first ItemCount entries are in use.
  struct TBucket {
    int32_t ItemCount = 0;
    std::vector<TBucketItem> Items;
  };

  static int32_t BucketOf(uint32_t color);

  std::vector<TBucket> FBuckets;
  int32_t FCount = 0;
  int32_t FCursorBucket = 0;
  int32_t FCursorItem = 0;
  // Colour to index within its bucket, so that a lookup need not walk a crowded bucket.
  std::unordered_map<uint32_t, int32_t> FIndexOf;
};

class TXPMFileFormat : public TImageFileFormat {
  QUORVEX_CLASS(TXPMFileFormat, TImageFileFormat)

public:
  TXPMFileFormat();

  bool MatchesContent(TImagingHandle handle) override;

protected:
  bool DecodeImages(TImagingHandle handle, TDynImageDataArray& images, bool OnlyFirstImage) override;
  bool EncodeImages(TImagingHandle handle, TDynImageDataArray& images, int32_t Index) override;
  void ConvertForSave(TImageData& image, const TDataFormatInfo& info) override;
};

}  // namespace imaging
