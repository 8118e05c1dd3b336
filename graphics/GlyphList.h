#pragma once
// The skinning library's glyph strips, built at start-up into one alpha image list from the
// program's PNG resources "SF", "SR", "SD", "SE" and "SC" (48 x 16 each: three 16 x 16 states).
namespace graphics {

class TsAlphaImageList;

inline constexpr const char* GlyphResourceNames[] = {"SF", "SR", "SD", "SE", "SC"};

// The list, or nullptr outside start-up and shut-down.
TsAlphaImageList* GlyphList();

void InitializeGlyphList();
void FinalizeGlyphList();

}  // namespace graphics
