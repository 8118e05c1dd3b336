#pragma once
// Internal: a line of text put in display order by the Unicode bidirectional algorithm
// (FriBidi). Right-to-left runs are shaped (HarfBuzz); left-to-right runs keep the advances
// the caller measured and are drawn character by character, as a line with no right-to-left
// text is. Lines without right-to-left text never come here (NeedsBidi), so they are drawn
// exactly as before.
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/gdi/Fonts.h"
#include "platform/win/gdi/GdiTypes.h"

namespace win::gdi {

// Whether s needs reordering: it holds a right-to-left letter or a direction control, or its
// paragraph reads right to left.
bool NeedsBidi(std::u32string_view s, bool rtlBase);

struct BidiPiece {
  int x = 0;              // pen offset of the piece from the line's left end
  size_t from = 0, to = 0;  // the characters it shows
  bool rtl = false;
  std::vector<ShapedGlyph> glyphs;  // a right-to-left piece's glyphs; empty for left-to-right ones
};

// Where a character stands in display order: its cell [left, right) from the line's left end.
struct CharCell {
  int left = 0, right = 0;
  bool rtl = false;
};

struct BidiLine {
  std::vector<int> advances;     // every character's share of the width, in logical order
  std::vector<BidiPiece> pieces;  // display order, left to right
  int width = 0;
  std::vector<CharCell> Cells() const;  // one for each character, in logical order
};

// `advances` are the characters' advances as the left-to-right layout measures them; `extra`
// is added to each shaped cluster, as the DC's character spacing is to each character.
BidiLine LayOutBidi(const FontFace& f, const std::u32string& s, bool rtlBase, const std::vector<int>& advances,
                    int extra);

// The cells of a line drawn with the DC's font (UTF-8 text), or nothing when it needs no
// reordering and its characters stand in logical order.
std::vector<CharCell> BidiCells(HDC dc, std::string_view text);

}  // namespace win::gdi
