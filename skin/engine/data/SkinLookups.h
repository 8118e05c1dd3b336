#pragma once
// Finding sections, masks, textures and patterns of a loaded skin by name. Names compare
// exactly; the first match wins. Mask, texture and pattern lookups continue in the section
// named by PARENTCLASS when a section has none of its own, and stop after as many parent
// steps as there are sections, so a cycle of parents ends with -1. A nil skin finds nothing.
#include <string_view>

#include "skin/engine/data/SkinData.h"

namespace skin {

int SectionIndexOf(const TsSkinArrays* Skin, std::string_view SectionName);
int MaskIndexOf(const TsSkinArrays* Skin, int SectionIndex, std::string_view SectionName,
                std::string_view PropertyName);
// Without the parent step; -1 for an empty section name.
int MaskIndexNoInherit(const TsSkinArrays* Skin, std::string_view SectionName, std::string_view PropertyName);
// Masks painted as textures (PaintMode 1) only.
int TextureIndexOf(const TsSkinArrays* Skin, int SectionIndex, std::string_view SectionName,
                   std::string_view PropertyName);
int PatternIndexOf(const TsSkinArrays* Skin, int SectionIndex, std::string_view SectionName,
                   std::string_view PropertyName);
bool MaskIndexValid(const TsSkinArrays* Skin, int Index);
bool SectionIndexValid(const TsSkinArrays* Skin, int Index);

// The number of state frames side by side in a mask, for every painter that divides by it or
// picks a frame: a count below 1 (a hostile skin's "!" value can store a negative one) counts
// as 1.
int MaskStates(const TsMaskData& Mask);
// Width of one state frame and height of one row of a mask; 0 for a state count of 0 or a
// mask mode of -1.
int MaskImageWidth(const TsMaskData& Mask);
int MaskImageHeight(const TsMaskData& Mask);
// A side's border width: its own when above 0, else the common border when above 0, else the
// frame width (left, right) or row height (top, bottom). MaskLeftWidth first turns a state
// count of 0 into 1.
int MaskLeftWidth(TsMaskData& Mask);
int MaskTopWidth(const TsMaskData& Mask);
int MaskRightWidth(const TsMaskData& Mask);
int MaskBottomWidth(const TsMaskData& Mask);

// Sets every section's border and corner mask indexes (GLOBALINFO keeps -1).
void UpdateBorderIndexes(TsSkinArrays& Skin);
// Fills the common indexes, then the border and corner indexes again.
void ResolveCommonIndexes(TsSkinArrays& Skin);

}  // namespace skin
