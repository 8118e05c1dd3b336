#pragma once
// Realised fonts: a LOGFONT resolved through fontconfig to a face file, sized at 96 DPI,
// with Windows-style metrics and a cache of rendered glyphs. A character the face lacks is
// taken from the first face fontconfig ranks for the request that has it, at the same
// size, with that face's advance; the choice is kept with the glyph.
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
  int Advance(char32_t ch) const { return GlyphOf(ch).advance; }

  struct Impl;
  std::unique_ptr<Impl> impl;
};

// The realised font for a LOGFONT; equal requests share one face.
std::shared_ptr<const FontFace> Realize(const LOGFONTW& log);

}  // namespace win::gdi
