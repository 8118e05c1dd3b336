#pragma once
// Painting skin sections into 32-bit bitmaps: a flat colour, optionally a gradient and a
// texture, laid partly or fully transparent over the background beneath, then the section's
// corner images and its border image.
//
// States: 0 is the normal state, any other value the hot one; a state is limited to
// 0 ... STATES - 1 of its section first. The background comes as a cache info: a ready one
// names a bitmap, a not-ready one only a fill colour, the key colour 0xFF00FF meaning that no
// background is known. Position is the place of R's top-left corner in the background's
// coordinates (the cache info's offsets added), so target pixel (x, y) lies over background
// pixel (x - R.left + Position.x + X, y - R.top + Position.y + Y). A nil manager means the
// default manager. Nothing raises; invalid indexes paint nothing.
#include <string_view>

#include "graphics/SkinShared.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"

namespace gui {
class TBitmap;
}

namespace skin {

class TsSkinManager;
class TsSkinArrays;
struct TsGeneralData;

// A colour override that leaves colour, transparency, gradient and texture to the section.
inline constexpr gui::TColor SectionOwnColor = 0xFF00FF;

// The manager painters use: Manager, or the default manager for nil (which may be nil too).
TsSkinManager* PaintManager(TsSkinManager* Manager);
// The section at SectionIndex of that manager's skin; nil without a manager or such a section.
const TsGeneralData* SectionOf(TsSkinManager* Manager, int SectionIndex);

// The state a section paints for State: limited to 0 ... STATES - 1 (0 for a section without
// states).
int LimitSectionState(const TsGeneralData& Section, int State);

// The section's four corner images at the corners of R in the state; their hole pixels keep
// what is already painted.
void DrawSectionCorners(const TsSkinArrays& Skin, const TsGeneralData& Section, gui::TBitmap* Target,
                        const gui::TRect& R, int State);

// The section's background over R. With ColorOverride other than SectionOwnColor that colour
// is painted opaque, without gradient or texture. A texture index of -1 makes the painter look
// up the section's "PATTERN" ("HOTPATTERN" when hot) itself; a given texture with a layer is
// tiled in the layers, except that a normal-state texture of draw mode 10 is tiled once over
// the finished background instead.
void PaintSectionBackground(int SectionIndex, std::string_view SectionName, const graphics::TCacheInfo& Background,
                            gui::TColor ColorOverride, int HotTextureIndex, int TextureIndex, TsSkinManager* Manager,
                            gui::TBitmap* Target, const gui::TPoint& Position, const gui::TRect& R, int State);

// Background, corner images and border image of the section. Nothing unless R is non-empty
// and lies inside the target.
void PaintSectionItem(int SectionIndex, std::string_view SectionName, const graphics::TCacheInfo& Background,
                      int HotTextureIndex, int TextureIndex, TsSkinManager* Manager, gui::TBitmap* Target,
                      const gui::TPoint& Position, const gui::TRect& R, int State);

// The section item painted into R of a device context through a bitmap of R's size.
void PaintSectionToDC(int SectionIndex, std::string_view SectionName, const graphics::TCacheInfo& Background,
                      TsSkinManager* Manager, win::HDC DC, const gui::TPoint& Position, const gui::TRect& R, int State);

// Paints the whole Target with the section named SectionName (FallbackName when the skin has
// no such section) over a copy of DC's area starting at R's top-left; without a DC over
// FillColor. Returns the section index used, invalid when neither name was found.
int PaintSectionOverDC(gui::TBitmap* Target, std::string_view SectionName, std::string_view FallbackName, win::HDC DC,
                       gui::TColor FillColor, const gui::TRect& R, TsSkinManager* Manager, int State);

// The section's background with the caller's texture indexes taken as they are (the hot one
// in the hot state) and the caller's border image over it (scroll-bar parts).
void PaintSectionWithMask(int SectionIndex, int BorderMaskIndex, int TextureIndex, TsSkinManager* Manager,
                          gui::TBitmap* Target, const gui::TPoint& Position, const gui::TRect& R, int State,
                          const graphics::TCacheInfo& Background, std::string_view SectionName, int HotTextureIndex);

}  // namespace skin
