#pragma once
// Captions in scripts the interface faces lack (CJK, emoji) and with a combining accent,
// for tests that check each is drawn and measured with a face that has it; and whether
// any installed face has them at all, so that a test skips only a script nothing covers.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/Surface.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/Unicode.h"

namespace win::testing {

struct ScriptSample {
  const char* name;
  std::u16string text;
};

inline const std::vector<ScriptSample>& ScriptSamples() {
  static const std::vector<ScriptSample> samples = {
      {"CJK", u"\u4E2D\u6587\u5B57"},                       // 中文字
      {"Hangul", u"\uD55C\uAD6D\uC5B4"},                    // 한국어
      {"kana", u"\u3072\u3089\u304C\u306A"},                 // ひらがな
      {"emoji", u"\U0001F600\U0001F4C1"},                    // a face and a folder
      {"combining accent", u"Cafe\u0301 E\u0301te\u0301"},  // "Café Été", decomposed
  };
  return samples;
}

// A character no installed face has: every face draws it as its box.
inline constexpr char16_t kNoFace[] = u"\U0010FFFD";

// Whether installed scalable faces have every character of `text`.
inline bool InstalledFacesCover(std::u16string_view text) {
  // fontconfig is loaded by the platform's first text call, not here.
  SIZE ignored;
  HDC dc = CreateCompatibleDC(nullptr);
  GetTextExtentPoint32W(dc, u"x", 1, &ignored);
  DeleteDC(dc);
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextUtf16(text, i);
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, FcChar32(c));
    FcPattern* pattern = FcPatternBuild(nullptr, FC_OUTLINE, FcTypeBool, FcTrue, FC_CHARSET, FcTypeCharSet, chars,
                                        static_cast<char*>(nullptr));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, static_cast<char*>(nullptr));
    FcFontSet* found = FcFontList(nullptr, pattern, objects);
    const bool covered = found && found->nfont > 0;
    if (found) FcFontSetDestroy(found);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcCharSetDestroy(chars);
    if (!covered) return false;
  }
  return true;
}

// The ink in an area of a screenshot: its pixels that differ from the area's top-left one
// (the paper), cropped to their bounds; paper pixels inside are 0, ink ones colour | 1 << 24.
struct Ink {
  RECT bounds{};  // in the shot; empty without ink
  std::vector<uint32_t> pixels;
  int Width() const { return bounds.right - bounds.left; }
  int Height() const { return bounds.bottom - bounds.top; }
};

inline Ink InkIn(const Surface& shot, RECT area) {
  area = {std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, shot.width),
          std::min<LONG>(area.bottom, shot.height)};
  Ink ink;
  if (area.left >= area.right || area.top >= area.bottom) return ink;
  const auto at = [&](int x, int y) { return shot.pixels[size_t(y) * size_t(shot.width) + size_t(x)] & 0xFFFFFFu; };
  const uint32_t paper = at(area.left, area.top);
  RECT b{area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (at(x, y) != paper)
        b = {std::min<LONG>(b.left, x), std::min<LONG>(b.top, y), std::max<LONG>(b.right, x + 1),
             std::max<LONG>(b.bottom, y + 1)};
  if (b.left >= b.right) return ink;
  ink.bounds = b;
  for (int y = b.top; y < b.bottom; ++y)
    for (int x = b.left; x < b.right; ++x) ink.pixels.push_back(at(x, y) == paper ? 0 : at(x, y) | 1u << 24);
  return ink;
}

// Whether `glyph` appears somewhere in `ink`, pixel for pixel.
inline bool Contains(const Ink& ink, const Ink& glyph) {
  if (glyph.pixels.empty()) return false;
  for (int oy = 0; oy + glyph.Height() <= ink.Height(); ++oy)
    for (int ox = 0; ox + glyph.Width() <= ink.Width(); ++ox) {
      bool same = true;
      for (int y = 0; same && y < glyph.Height(); ++y)
        for (int x = 0; same && x < glyph.Width(); ++x)
          same = ink.pixels[size_t(oy + y) * size_t(ink.Width()) + size_t(ox + x)] ==
                 glyph.pixels[size_t(y) * size_t(glyph.Width()) + size_t(x)];
      if (same) return true;
    }
  return false;
}

}  // namespace win::testing
