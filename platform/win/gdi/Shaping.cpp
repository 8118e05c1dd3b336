// Shaping of one-direction runs with HarfBuzz over the font's FreeType faces.
#include <hb-ft.h>

#include <algorithm>

#include "platform/win/gdi/CharacterKinds.h"
#include "platform/win/gdi/FontFaceImpl.h"

namespace win::gdi {

namespace {

// Adding 32, half a pixel, rounds to the nearest: 96 (1.5 pixels) gives 128 >> 6 = 2, and 90 gives
// 1.
int Pixels(hb_position_t v) { return int((v + 32) >> 6); }  // HarfBuzz over FreeType counts 1/64 pixels

}  // namespace

// The glyphs come back in visual order, left to right, also for a right-to-left run, and each
// carries the index in s of the character it came from. An empty range gives an empty result; `to`
// may lie past the end of s.
std::vector<ShapedGlyph> FontFace::Shape(const std::u32string& s, size_t from, size_t to, bool rtl) const {
  std::vector<ShapedGlyph> out;
  to = std::min(to, s.size());
  if (from >= to) return out;
  if (impl->symbolSize || !impl->face) {  // no outlines to shape: the characters as they come
    for (size_t i = from; i < to; ++i) {
      const Glyph& g = GlyphOf(s[i]);
      out.push_back({&g, g.advance, 0, 0, i});
    }
    if (rtl) std::reverse(out.begin(), out.end());
    return out;
  }
  // Held to the end, since the loops below use the FreeType faces as well as the shapers and
  // shapedGlyphs caches.
  std::lock_guard lock(FreeTypeMutex());
  const FreeTypeWorkFor work(impl->play != nullptr);
  // Items of the run that one face draws, in logical order; a mark stays with its base's face.
  struct Item {
    size_t from, to;
    FT_Face face;
  };
  std::vector<Item> items;
  for (size_t i = from; i < to; ++i) {
    FT_Face face = impl->FaceFor(s[i]);
    if (!face) {
      impl->ReportMissing(*this, s[i]);
      // With no face for the character, the font's main face takes it, so it still yields a glyph
      // and keeps its place in the run.
      face = impl->face;
    }
    // Glyph index 0 means the face lacks the character. A mark the base's face does have stays
    // there, because HarfBuzz can place a mark only on a base in the same item.
    if (!items.empty() && IsCombiningMark(s[i]) && FT_Get_Char_Index(items.back().face, FT_ULong(s[i])) != 0)
      face = items.back().face;
    if (!items.empty() && items.back().face == face) items.back().to = i + 1;
    else items.push_back({i, i + 1, face});
  }
  // HarfBuzz already returns the glyphs of a right-to-left item in visual order; reversing the
  // items does the same for the run as a whole.
  if (rtl) std::reverse(items.begin(), items.end());
  hb_buffer_t* buffer = hb_buffer_create();
  for (const Item& item : items) {
    // One HarfBuzz font per face, made on first use and kept for later runs.
    hb_font_t*& font = impl->shapers[item.face];
    if (!font) {
      font = hb_ft_font_create_referenced(item.face);
      hb_ft_font_set_load_flags(font, impl->loadFlags);
    }
    FT_Set_Transform(item.face, nullptr, nullptr);  // advances along the baseline, unrotated
    hb_buffer_clear_contents(buffer);
    // The whole string goes in with the item marked inside it. HarfBuzz then sees the neighbours,
    // which decide how letters such as Arabic ones join, and its cluster values are indexes into
    // s.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(s.data()), int(s.size()), unsigned(item.from),
                        int(item.to - item.from));
    hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    // Fills in script and language; the direction is already set and is left as it is.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
    for (unsigned i = 0; i < count; ++i) {
      // After shaping, codepoint holds a glyph index, so the cache is keyed by face and index
      // rather than by character. The pointers handed out below need the cache to leave its
      // entries in place as it grows.
      auto [it, added] = impl->shapedGlyphs.try_emplace({item.face, FT_UInt(info[i].codepoint)});
      if (added) impl->Render(item.face, FT_UInt(info[i].codepoint), it->second);
      out.push_back({&it->second, Pixels(pos[i].x_advance), Pixels(pos[i].x_offset), Pixels(pos[i].y_offset),
                     size_t(info[i].cluster)});
    }
  }
  hb_buffer_destroy(buffer);
  return out;
}

}  // namespace win::gdi
