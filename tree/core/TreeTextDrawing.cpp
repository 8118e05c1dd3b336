/*
 * Measures, shortens, wraps and draws text on a GDI device context, whose selected font decides
 * the widths, so it must be selected before any call. Wrapping measures each candidate line
 * through DrawTextW with the caller's format flags, while shortening and the DrawTextW substitute
 * measure plain extents. The substitute splits lines itself and puts them out one by one. The
 * functions share no state beyond the device context.
 */
#include "tree/core/TreeTextDrawing.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/TextShortening.h"

namespace vt {
using namespace gui;
using namespace win;

namespace {

int Extent(HDC DC, std::u16string_view Text) {
  SIZE size{};
  GetTextExtentPoint32W(DC, Text.data(), int(Text.size()), &size);
  return size.cx;
}

// The positions where Text may be cut, ascending, 0 and Text.size() included.
std::vector<size_t> CutPositions(std::u16string_view Text) {
  std::vector<size_t> cuts;
  cuts.reserve(Text.size() + 1);
  // For a letter followed by a surrogate pair, three units in all, the cuts are 0, 1 and 3.
  for (size_t i = 0; i <= Text.size(); ++i)
    if (!InsideSurrogatePair(Text, i)) cuts.push_back(i);
  return cuts;
}

int LineWidth(HDC DC, std::u16string_view Text, UINT DrawFormat) {
  TRect r{0, 0, 0, 0};
  GetStringDrawRect(DC, Text, r, DrawFormat);
  return RectWidth(r);
}

}  // namespace

// Returns an empty string when there is no text or no room beside the ellipsis; an EllipsisWidth
// of 0 means that it is measured here.
std::u16string ShortenString(HDC DC, std::u16string_view Text, int Width, int EllipsisWidth) {
  if (Text.empty() || Width <= 0) return {};
  if (EllipsisWidth == 0) EllipsisWidth = Extent(DC, kEllipsis);
  if (EllipsisWidth >= Width) return {};
  // At most size - 1 units are kept, so even a text that fits loses its end: callers check the
  // width first. With Width 50 and an ellipsis of 12, the kept start may be 38 wide.
  const size_t kept = FittingStartLength(Text, Text.size() - 1, [&](size_t Length) {
    return Extent(DC, Text.substr(0, Length)) + EllipsisWidth <= Width;
  });
  return std::u16string(Text.substr(0, kept)) + std::u16string(kEllipsis);
}

void GetStringDrawRect(HDC DC, std::u16string_view Text, TRect& Rect, UINT DrawFormat) {
  DrawTextW(DC, Text.data(), int(Text.size()), &Rect, DrawFormat | DT_CALCRECT);
}

// Fills lines greedily with whole words and joins them with CR LF, without one at the end. Runs of
// spaces between words shrink to one.
std::u16string WrapString(HDC DC, std::u16string_view Text, const TRect& Rect, bool RightToLeft, UINT DrawFormat) {
  const size_t first = Text.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return {};
  Text = Text.substr(first, Text.find_last_not_of(u' ') - first + 1);
  std::vector<std::u16string_view> words;
  for (size_t start = 0; start <= Text.size();) {
    const size_t end = std::min(Text.find(u' ', start), Text.size());
    if (end > start) words.push_back(Text.substr(start, end - start));
    start = end + 1;
  }
  // From here on lines are filled starting with the last word.
  if (RightToLeft) std::reverse(words.begin(), words.end());
  const int width = RectWidth(Rect);
  const auto fits = [&](std::u16string_view Line) { return LineWidth(DC, Line, DrawFormat) <= width; };
  std::vector<std::u16string> lines;
  std::u16string line;
  for (std::u16string_view word : words) {
    if (!line.empty()) {
      std::u16string joined = line + u" " + std::u16string(word);
      if (fits(joined)) {
        line = std::move(joined);
        continue;
      }
      lines.push_back(std::move(line));
      line.clear();
    }
    // A word too wide for a line of its own is cut to the longest piece that fits.
    while (!fits(word)) {
      const std::vector<size_t> cuts = CutPositions(word);
      size_t piece = 1;  // index into cuts: at least one character stays
      if (RightToLeft) {
        // Keep a suffix: drop characters from the start.
        size_t start = cuts.size() - 2;
        while (start > 0 && fits(word.substr(cuts[start - 1]))) --start;
        const std::u16string_view kept = word.substr(cuts[start]);
        lines.emplace_back(kept);
        word = word.substr(0, cuts[start]);
      } else {
        while (piece + 1 < cuts.size() && fits(word.substr(0, cuts[piece + 1]))) ++piece;
        lines.emplace_back(word.substr(0, cuts[piece]));
        word = word.substr(cuts[piece]);
      }
      // An empty word has a single cut, and cuts.size() - 2 would wrap around.
      if (word.empty()) break;
    }
    line = std::u16string(word);
  }
  if (!line.empty()) lines.push_back(std::move(line));
  std::u16string result;
  for (const std::u16string& l : lines) result += l + u"\r\n";
  if (!result.empty()) result.resize(result.size() - 2);
  return result;
}

int DrawTextWEmulation(HDC DC, std::u16string_view Text, bool CalcOnly, UINT Format, TRect& Rect) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(DC, &metrics);
  const int lineHeight = metrics.tmHeight;
  UINT options = (Format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
  if (Format & DT_RTLREADING) options |= ETO_RTLREADING;
  UINT align = TA_LEFT;
  if (Format & DT_RIGHT) align = TA_RIGHT;
  else if (Format & DT_CENTER) align = TA_CENTER;
  // The alignment belongs to the device context, so the old one is kept and restored before
  // returning.
  const UINT oldAlign = SetTextAlign(DC, align);
  const int x = align == TA_RIGHT ? Rect.right : align == TA_CENTER ? (Rect.left + Rect.right) / 2 : Rect.left;
  const bool calc = Format & DT_CALCRECT;
  std::vector<std::u16string_view> lines;
  if (Format & DT_SINGLELINE) {
    lines.push_back(Text);
  } else {
    size_t start = 0;
    for (size_t i = 0; i < Text.size(); ++i) {
      const char16_t c = Text[i];
      if (c != u'\r' && c != u'\n' && c != 0x2028) continue;
      lines.push_back(Text.substr(start, i - start));
      // CR LF counts as one break. A break at the end of the text yields a last empty line, which
      // adds to the height.
      if (c == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
    lines.push_back(Text.substr(start));
  }
  int y = Rect.top, widest = 0;
  // Centres one line: in a Rect from 0 to 40 with a line height of 16, y is 20 - 8 = 12. The
  // returned height then includes this offset, 28 here.
  if (Format & DT_VCENTER) y = (Rect.top + Rect.bottom) / 2 - lineHeight / 2;
  for (std::u16string_view line : lines) {
    if (!calc && !(Format & DT_SINGLELINE) && y >= Rect.bottom) break;
    TRect out = (Format & DT_SINGLELINE) ? Rect : TRect{Rect.left, y, Rect.right, y + lineHeight};
    if (calc) widest = std::max(widest, Extent(DC, line));
    else ExtTextOutW(DC, x, y, options, &out, line.data(), UINT(line.size()), nullptr);
    y += lineHeight;
  }
  if (calc) {
    Rect.bottom = y;
    // Without CalcOnly, a DT_CALCRECT call changes the bottom edge and leaves the width alone.
    if (CalcOnly) Rect.right = Rect.left + widest;
  }
  SetTextAlign(DC, oldAlign);
  return y - Rect.top;
}

// R is the last index, not one past it: L = 0 and R = 2 sort three values.
void SortNodeArray(uintptr_t* Values, int L, int R) {
  if (!Values || L >= R) return;
  std::sort(Values + L, Values + R + 1);
}

}  // namespace vt
