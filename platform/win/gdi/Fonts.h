#pragma once
// Realised fonts: a LOGFONT resolved through fontconfig to a face file, sized at 96 DPI,
// with Windows-style metrics and a cache of rendered glyphs. A character the face lacks is
// taken from the first face fontconfig ranks for the request that has it, at the same
// size, with that face's advance; the choice is kept with the glyph. Right-to-left runs are
// shaped with HarfBuzz, face by face; a character no installed face has is logged once per
// font.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win/gdi/GdiTypes.h"

namespace win::gdi {

struct Glyph {
  int advance = 0;          // pixels along the baseline, unrotated
  int left = 0, top = 0;    // bitmap offset from the pen position (top: upwards)
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;  // width * height grey levels, rendered at the font's angle
  bool mark = false;              // a combining mark: no advance, drawn over the character before
};

// One glyph of a shaped run, at its pen position plus (dx, dy) (dy upwards); cluster is the
// index of the first character it stands for.
struct ShapedGlyph {
  const Glyph* glyph = nullptr;
  int advance = 0, dx = 0, dy = 0;
  size_t cluster = 0;
};

struct FontFace {
  ~FontFace();
  int height = 0, ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
  int aveCharWidth = 0, maxCharWidth = 0, weight = FW_NORMAL;
  bool italic = false, underline = false, strikeOut = false, fixedPitch = false;
  int underlinePosition = 0, underlineThickness = 1;  // below the baseline
  int strikePosition = 0;                             // above the baseline
  double angle = 0;                                   // radians, counter-clockwise
  std::u16string faceName;                            // as asked for
  BYTE charSet = DEFAULT_CHARSET, pitchAndFamily = 0;

  const Glyph& GlyphOf(char32_t ch) const;
  // GlyphOf(ch) without its bitmap: the advance and whether it is a mark, measured without
  // rendering, so that laying text out holds no glyph.
  const Glyph& MetricsOf(char32_t ch) const;
  int Advance(char32_t ch) const { return MetricsOf(ch).advance; }
  // Shapes s[from, to) in one direction, the rest of s its context (Arabic letters join
  // across the ends); the glyphs in display order, left to right.
  std::vector<ShapedGlyph> Shape(const std::u32string& s, size_t from, size_t to, bool rtl) const;

  struct Impl;
  std::unique_ptr<Impl> impl;
};

// The realised font for a LOGFONT; equal requests share one face. A font made while a play was
// open (`ofPlay`) is that play's when realised inside it; any other is the process's.
std::shared_ptr<const FontFace> Realize(const LOGFONTW& log, bool ofPlay);

// The most the glyphs of one play may hold, and the faces it opens (FreeType's records of
// them and of the faces that stand in for characters they lack).
inline constexpr int64_t GlyphBytesPerPlay = int64_t(16) << 20;
inline constexpr int64_t FaceBytesPerPlay = int64_t(16) << 20;

// While one lives on a thread, the fonts made and realised there are the play's own: they stay
// out of the process's cache (shared by equal requests of the play only), the glyphs rendered
// for them are charged to the thread's budgets and held to GlyphBytesPerPlay, and both are
// given back when it ends. A glyph past the bound, or refused by a budget, keeps its advance
// and draws nothing. What FreeType holds for the play's faces is charged to a budget of the
// play, of FaceBytesPerPlay beside its glyphs, inside the thread's: a face it has no room for
// is not opened, and its text draws nothing. A play of outside bytes opens one, on its own
// thread.
class FontPlayScope {
public:
  FontPlayScope();
  ~FontPlayScope();
  FontPlayScope(const FontPlayScope&) = delete;
  FontPlayScope& operator=(const FontPlayScope&) = delete;

  // Whether a play is open on the thread.
  static bool Open();
  // What the glyphs of the thread's play hold now (0 when none is open).
  static int64_t HeldGlyphBytes();
  // Called as a text call begins, when no glyph of an earlier call is referred to: gives the
  // glyphs back once they reach the bound, so that the next call renders again.
  static void Trim();

  struct State;

private:
  std::unique_ptr<State> FState;
  State* FOuter;
};

}  // namespace win::gdi
