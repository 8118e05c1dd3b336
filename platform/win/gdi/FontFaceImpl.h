#pragma once
// Internal: what a realised font holds of FreeType and HarfBuzz, shared by the glyph cache
// (Fonts.cpp) and the shaper (Shaping.cpp).
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/win/gdi/Fonts.h"

namespace win::gdi {

// FreeType's library and faces are not thread-safe, nor HarfBuzz fonts over them: every
// call goes through this lock.
std::mutex& FreeTypeMutex();

// While this lives, what FreeType allocates on the thread is charged to the thread's budgets
// when the font worked on is a play's own, and to none when it is the process's: a font kept
// for good must not be left half opened, or its glyphs blank, by a budget of other work.
class FreeTypeWorkFor {
public:
  explicit FreeTypeWorkFor(bool playsOwn);
  ~FreeTypeWorkFor();
  FreeTypeWorkFor(const FreeTypeWorkFor&) = delete;
  FreeTypeWorkFor& operator=(const FreeTypeWorkFor&) = delete;

private:
  bool FOuter;
};

struct FontFace::Impl {
  FT_Face face = nullptr;
  mutable FT_Matrix rotation{0x10000, 0, 0, 0x10000};  // FreeType takes it by non-const pointer
  bool rotated = false;
  FT_Int32 loadFlags = FT_LOAD_DEFAULT;
  FT_Render_Mode renderMode = FT_RENDER_MODE_NORMAL;
  FT_F26Dot6 charWidth = 0, charHeight = 0;  // the size every face of this font is set to
  std::string family;                        // what fontconfig was asked for
  bool bold = false, italic = false;
  int symbolSize = 0;  // a symbol face's cell (SymbolFace.h), drawn without FreeType
  mutable std::unordered_map<char32_t, Glyph> glyphs;
  mutable std::unordered_map<char32_t, Glyph> metrics;  // measured, not rendered
  FontPlayScope::State* play = nullptr;                 // the play that owns this font, or nil
  // Glyphs the shaper chose, by face and glyph index.
  mutable std::map<std::pair<FT_Face, FT_UInt>, Glyph> shapedGlyphs;
  // Faces opened for characters this one lacks, by file; null where a file would not open.
  mutable std::map<std::pair<std::string, int>, FT_Face> fallbacks;
  mutable std::map<FT_Face, hb_font_t*> shapers;
  mutable bool missingReported = false;  // a character no installed face has was logged

  // FreeType lock held.
  FT_Face FallbackFor(char32_t ch) const;
  // Renders a glyph (only measures it when `render` is false) and keeps it within the
  // owning play's bound.
  void Render(FT_Face face, FT_UInt index, Glyph& g, bool render = true) const;
  // Drops the rendered glyphs, keeping the measured advances.
  void DropGlyphs() const;
  // The face that draws ch: this font's own, else the fallback that has it; null when none
  // has it (drawn as the own face's box).
  FT_Face FaceFor(char32_t ch) const;
  // Logs, once for this font, that no installed face has ch.
  void ReportMissing(const FontFace& f, char32_t ch) const;
};

}  // namespace win::gdi
