#pragma once
// The data of a loaded skin: the global values, the sections, the images (masks), the large
// background pictures (patterns) and the indexes of the sections and images the library asks
// for most. A TsSkinArrays owns everything its masks and patterns point at, so a whole skin
// can be built aside and swapped into its manager in one step.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/SkinShared.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/JPEGImage.h"

namespace skin {

using graphics::TsGradArray;
using graphics::TsMaskData;

struct TsSkinData {
  std::string SkinFolder;  // with a trailing delimiter after a load
  bool Active = false;
  double Version = 0;
  std::string Author;
  std::string Description;
  int32_t Shadow1Color = 0;
  int16_t Shadow1Offset = 0;
  int16_t Shadow1Blur = -1;
  int16_t Shadow1Transparency = 0;
  int16_t ExtBorderWidth = 4;
  int16_t ExtTitleHeight = 30;
  int16_t ExtMaxTitleHeight = 0;
  int16_t ExtFormOffset = 8;
  int16_t ExtAlignOffset = 0;
  int16_t ExtCenterOffset = 0;
  int16_t ExtBorderMode = 0;
  int32_t BorderColor = 0;
  int16_t TitleButtonSpacing = 0;
  int16_t TitleButtonVAlign = 0;
  int16_t TitleButtonRightMargin = 0;
  int16_t TitleButtonLeftMargin = 0;
  int16_t TitleButtonTopMargin = 0;
  int16_t TitleButtonKeepHue = 0;
  int16_t CloseButtonGlowSize = 0, CloseButtonGlowGap = 0;
  int16_t MaxButtonGlowSize = 0, MaxButtonGlowGap = 0;
  int16_t MinButtonGlowSize = 0, MinButtonGlowGap = 0;
};

// A text of a skin that the sections inheriting it share instead of copying (a gradient's
// text may be long, and thousands of sections may inherit it).
class TsSharedText {
public:
  TsSharedText() = default;
  explicit TsSharedText(std::shared_ptr<const std::string> Text) noexcept : FText(std::move(Text)) {}
  // The text " ", shared.
  static const TsSharedText& Space();

  std::string_view View() const noexcept { return FText ? std::string_view(*FText) : std::string_view(); }
  operator std::string_view() const noexcept { return View(); }
  size_t size() const noexcept { return View().size(); }
  // Equal texts, shared or not.
  bool operator==(const TsSharedText& Other) const noexcept { return View() == Other.View(); }
  bool operator==(std::string_view Other) const noexcept { return View() == Other; }
  // The same held text: one parse serves every section sharing it.
  const void* Identity() const noexcept { return FText.get(); }

private:
  std::shared_ptr<const std::string> FText;
};
// Parsed gradient steps, shared as their text is; nil for none.
using TsSharedGradient = std::shared_ptr<const TsGradArray>;

// One state of a section.
struct TsGenState {
  int32_t Color = 0;
  int32_t TextColor = 0;
  int32_t ContourLeft = -1, ContourTop = -1, ContourRight = -1, ContourBottom = -1;
  int32_t GradientPercent = 0;
  TsSharedText GradientData;
  TsSharedGradient Gradient;
  int32_t ImagePercent = 0;
  int32_t TextGlowColor = 0;
  uint8_t TextGlowSize = 0;
  int32_t Transparency = 0;
};
using TsProps = TsGenState[2];  // normal, hot

struct TsGeneralData {
  std::string ParentClass;
  std::string SectionName;
  TsProps Props;
  int32_t Color = 0xFFFFFF;
  int32_t TextColor = 0;
  int32_t ContourLeft = -1, ContourTop = -1, ContourRight = -1, ContourBottom = -1;
  int32_t HotTextColor = 0;
  int32_t HotContourLeft = -1, HotContourTop = -1, HotContourRight = -1, HotContourBottom = -1;
  bool GiveOwnFont = false;
  int32_t GlowSize = 0;
  int32_t GlowIndent = 0;
  bool ReservedBoolean = false;
  int32_t Transparency = 0;
  int32_t GradientPercent = 0;
  TsSharedText GradientData = TsSharedText::Space();
  TsSharedGradient Gradient;
  int32_t ImagePercent = 0;
  bool ShowFocus = false;
  bool FadingEnabled = false;
  int32_t FadingIterations = 5;
  int32_t HotColor = 0xFFFFFF;
  int32_t HotTransparency = 0;
  int32_t HotGradientPercent = 0;
  TsSharedText HotGradientData;
  TsSharedGradient HotGradient;
  int32_t HotImagePercent = 0;
  int32_t HotTextGlowColor = 0xFFFFFF;
  int32_t TextGlowColor = 0xFFFFFF;
  uint8_t HotTextGlowSize = 0;
  uint8_t TextGlowSize = 0;
  int32_t BordersMaskIndex = -1;
  int32_t ImgTopLeft = -1, ImgTopRight = -1, ImgBottomLeft = -1, ImgBottomRight = -1;
  int32_t StateCount = 4;
};

struct TsPattern {
  std::shared_ptr<gui::TJPEGImage> Image;  // shared by the keys naming the same file
  std::string SectionName;
  std::string PropertyName;
};

// The most sections and the most masks a skin holds: the common indexes keep them in 16 bits.
inline constexpr size_t MaxSkinParts = INT16_MAX;
inline constexpr const char* sSkinTooManyParts = "The skin has too many sections or pictures";

struct TacCommonIndexes {
  int16_t GlobalInfoSection = -1, ExtBorderMask = -1;
  int16_t TabTopSection = -1, TabBottomSection = -1, TabLeftSection = -1, TabRightSection = -1;
  int16_t TabTopMask = -1, TabBottomMask = -1, TabLeftMask = -1, TabRightMask = -1;
  int16_t ScrollTopSection = -1, ScrollBottomSection = -1, ScrollLeftSection = -1, ScrollRightSection = -1;
  int16_t ScrollTopMask = -1, ScrollBottomMask = -1, ScrollLeftMask = -1, ScrollRightMask = -1;
  int16_t ScrollTopTexture = -1, ScrollBottomTexture = -1, ScrollLeftTexture = -1, ScrollRightTexture = -1;
  int16_t ScrollTopHotTexture = -1, ScrollBottomHotTexture = -1, ScrollLeftHotTexture = -1,
          ScrollRightHotTexture = -1;
  // The glyphs keep their previous value while their section is missing.
  int16_t ScrollTopGlyph = 0, ScrollBottomGlyph = 0, ScrollLeftGlyph = 0, ScrollRightGlyph = 0;
  int16_t SliderVSection = -1, SliderHSection = -1;
  int16_t SliderVMask = -1, SliderHMask = -1;
  int16_t SliderVGlyph = 0, SliderHGlyph = 0;
  int16_t SliderHTexture = -1, SliderHHotTexture = -1, SliderVTexture = -1, SliderVHotTexture = -1;
  int16_t ScrollBar1HSection = -1, ScrollBar1VSection = -1, ScrollBar2HSection = -1, ScrollBar2VSection = -1;
  int16_t ScrollBar1HMask = -1, ScrollBar1VMask = -1, ScrollBar2HMask = -1, ScrollBar2VMask = -1;
  int16_t ScrollBar1HTexture = -1, ScrollBar1VTexture = -1, ScrollBar2HTexture = -1, ScrollBar2VTexture = -1;
  int16_t ScrollBar1HHotTexture = -1, ScrollBar1VHotTexture = -1, ScrollBar2HHotTexture = -1,
          ScrollBar2VHotTexture = -1;
  int16_t CheckBoxChecked = -1, CheckBoxUnchecked = -1, CheckBoxGrayed = -1;
  int16_t RadioChecked = -1, RadioUnchecked = -1, RadioGrayed = -1;
  int16_t SmallChecked = -1, SmallUnchecked = -1, SmallGrayed = -1;
  int32_t ComboButtonSection = -1, ComboButtonMask = -1, ComboButtonTexture = -1, ComboButtonHotTexture = -1;
  int32_t ComboArrowGlyph = -1;
};

class TsSkinIndex;  // SkinLookups.cpp

// One loaded skin. Owns the master bitmap and every mask bitmap; move-only.
class TsSkinArrays {
public:
  TsSkinArrays() = default;
  TsSkinArrays(TsSkinArrays&& other) noexcept;
  TsSkinArrays& operator=(TsSkinArrays&& other) noexcept;
  TsSkinArrays(const TsSkinArrays&) = delete;
  TsSkinArrays& operator=(const TsSkinArrays&) = delete;
  ~TsSkinArrays();

  TsSkinData Data;
  std::vector<TsGeneralData> Sections;
  std::vector<TsMaskData> Masks;  // a mask's Bitmap is one of Bitmaps
  std::vector<std::unique_ptr<gui::TBitmap>> Bitmaps;  // each decoded picture once
  std::vector<TsPattern> Patterns;
  std::unique_ptr<gui::TBitmap> MasterBitmap;
  TacCommonIndexes CommonIndexes;
  // The pixels the load decoded for the pictures: what they leave of the bound is what shadow
  // templates cut from them later may take.
  int64_t PicturePixels = 0;
  // The names of Sections and Masks hashed, made by ResolveCommonIndexes for the lookups
  // (SkinLookups.h); a lookup on arrays changed since makes one for itself.
  std::shared_ptr<const TsSkinIndex> Index;

  // Empties the masks and frees their bitmaps and the master bitmap.
  void ClearMasks();
  // Empties masks, patterns and sections.
  void Clear();
};

}  // namespace skin
