/*
 * Turns a line of text from logical into display order and reports where each character ends up.
 * VisualRuns splits the text into runs of one embedding level and orders them; LayOutBidi walks
 * those runs from left to right, shaping the right-to-left ones and summing the given advances for
 * the others. Cells then turns the pieces back into one cell per character, indexed in logical
 * order. BidiCells chains these steps for the font of a DC.
 */
#include "platform/win/gdi/BidiLine.h"

#include <fribidi.h>

#include <algorithm>

#include "platform/win/gdi/Objects.h"
#include "platform/win/gdi/TextDraw.h"

namespace win::gdi {

namespace {

// Below Hebrew no character reads right to left or steers direction: the common case is
// settled without asking FriBidi.
constexpr char32_t kFirstRtlBlock = 0x0590;

bool Steers(char32_t c) {
  if (c < kFirstRtlBlock) return false;
  const FriBidiCharType t = fribidi_get_bidi_type(FriBidiChar(c));
  return FRIBIDI_IS_RTL(t) || FRIBIDI_IS_EXPLICIT(t) || FRIBIDI_IS_ISOLATE(t);
}

struct Run {
  size_t from, to;
  FriBidiLevel level;
};

// Runs of one embedding level in display order (rule L2 applied to whole runs).
std::vector<Run> VisualRuns(const std::u32string& s, bool rtlBase) {
  const FriBidiStrIndex n = FriBidiStrIndex(s.size());
  const auto* text = reinterpret_cast<const FriBidiChar*>(s.data());
  std::vector<FriBidiCharType> types(s.size());
  std::vector<FriBidiBracketType> brackets(s.size());
  std::vector<FriBidiLevel> levels(s.size(), rtlBase ? 1 : 0);
  fribidi_get_bidi_types(text, n, types.data());
  fribidi_get_bracket_types(text, n, types.data(), brackets.data());
  FriBidiParType base = rtlBase ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()))
    std::fill(levels.begin(), levels.end(), rtlBase ? 1 : 0);  // out of memory: one run in the base direction
  std::vector<Run> runs;
  for (size_t i = 0; i < s.size(); ++i) {
    if (!runs.empty() && runs.back().level == levels[i]) runs.back().to = i + 1;
    else runs.push_back({i, i + 1, levels[i]});
  }
  // When no run has an odd level, lowestOdd stays at 127 and the loop below does nothing.
  FriBidiLevel highest = 0, lowestOdd = 127;  // above every level the algorithm gives
  for (const Run& r : runs) {
    highest = std::max(highest, r.level);
    if (r.level % 2) lowestOdd = std::min(lowestOdd, r.level);
  }
  // From the highest level down to the lowest odd one, each stretch of runs at or above the level
  // is reversed. Runs A0 B1 C2 D1 E0 stay put at level 2, where C stands alone; at level 1 B C D
  // turns round, giving A D C B E. Characters inside a run keep their logical indices.
  for (int level = highest; level >= int(lowestOdd) && level > 0; --level)
    for (size_t i = 0; i < runs.size();) {
      if (runs[i].level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < runs.size() && runs[j].level >= level) ++j;
      std::reverse(runs.begin() + ptrdiff_t(i), runs.begin() + ptrdiff_t(j));
      i = j;
    }
  return runs;
}

}  // namespace

bool NeedsBidi(std::u32string_view s, bool rtlBase) { return rtlBase || std::ranges::any_of(s, Steers); }

BidiLine LayOutBidi(const FontFace& f, const std::u32string& s, bool rtlBase, const std::vector<int>& advances,
                    int extra) {
  BidiLine line;
  line.advances = advances;
  // Missing advances count as zero, so the loops below can index by any character of s.
  line.advances.resize(s.size());
  int x = 0;
  for (const Run& run : VisualRuns(s, rtlBase)) {
    BidiPiece piece{x, run.from, run.to, run.level % 2 == 1, {}};
    if (piece.rtl) {
      piece.glyphs = f.Shape(s, run.from, run.to, true);
      // The measured advances of a shaped run are dropped and rebuilt from its glyphs, each added
      // to the first character of its cluster.
      std::fill(line.advances.begin() + ptrdiff_t(run.from), line.advances.begin() + ptrdiff_t(run.to), 0);
      for (size_t g = 0; g < piece.glyphs.size(); ++g) {
        // Only the last glyph of a cluster takes the extra: with clusters 5, 5, 4 the second and
        // third glyphs do.
        ShapedGlyph& glyph = piece.glyphs[g];
        // The DC's spacing follows each cluster, as it follows each character.
        if (g + 1 == piece.glyphs.size() || piece.glyphs[g + 1].cluster != glyph.cluster) glyph.advance += extra;
        line.advances[glyph.cluster] += glyph.advance;
        x += glyph.advance;
      }
    } else {
      for (size_t i = run.from; i < run.to; ++i) x += line.advances[i];
    }
    line.pieces.push_back(std::move(piece));
  }
  line.width = x;
  return line;
}

std::vector<CharCell> BidiLine::Cells() const {
  std::vector<CharCell> cells(advances.size());
  for (const BidiPiece& piece : pieces) {
    int x = piece.x;
    if (!piece.rtl) {
      for (size_t i = piece.from; i < piece.to; ++i) {
        cells[i] = {x, x + advances[i], false};
        x += advances[i];
      }
      continue;
    }
    // A cluster's glyphs give its first character the cell; the others of a cluster (a
    // ligature) stand at its trailing (left) edge with no width.
    std::vector<bool> starts(piece.to - piece.from, false);
    for (const ShapedGlyph& g : piece.glyphs) {
      CharCell& cell = cells[g.cluster];
      // The first glyph met for a cluster places the cell; later ones widen it to cover them all.
      if (!starts[g.cluster - piece.from]) cell = {x, x, true};
      starts[g.cluster - piece.from] = true;
      cell.left = std::min(cell.left, x);
      cell.right = std::max(cell.right, x + g.advance);
      x += g.advance;
    }
    // If one glyph covers characters 4 and 5 as cluster 4, character 5 gets an empty cell at the
    // left edge of character 4.
    for (size_t i = piece.from, start = piece.from; i < piece.to; ++i) {
      if (starts[i - piece.from]) start = i;
      else cells[i] = {cells[start].left, cells[start].left, true};
    }
  }
  return cells;
}

std::vector<CharCell> BidiCells(HDC h, std::string_view text) {
  auto dc = GetDc(h);
  if (!dc) return {};
  const std::u32string s = Decode(text.data(), text.size());
  // An empty result also stands for a line that needs no reordering, so callers cannot tell it
  // from a bad DC.
  if (!NeedsBidi(s, false)) return {};
  const FontFace& f = FaceOf(*dc);
  return LayOutBidi(f, s, false, Advances(*dc, f, s), dc->s.charExtra).Cells();
}

}  // namespace win::gdi
