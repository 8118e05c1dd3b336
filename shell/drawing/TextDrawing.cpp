/*
 * Measures, shortens, wraps and draws wide text on a device context. DrawTextWide either passes a
 * single line straight to DrawSingleLine or wraps the text and calls itself once per line with the
 * single-line flag added. In measuring mode nothing is drawn: each call rewrites its rectangle to
 * the text's extent, and the multi-line path joins these. TextExtentW underlies the width
 * calculations, so wrapping, shortening and alignment agree on how text is measured.
 */
#include "shell/drawing/TextDrawing.h"

#include <algorithm>

#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/gdi/TextShortening.h"
#include "platform/win/user/Paint.h"
#include "shell/PlatformFunctions.h"
#include "shell/WideStrings.h"
#include "shell/drawing/PainterRects.h"

namespace shell {
using namespace win;

void CenterRectInRect(const RECT& Outer, const RECT& Inner, RECT& Result) {
  if (RectWidth(Outer) < RectWidth(Inner)) {
    Result.left = Outer.left;
    Result.right = Outer.right;
  } else {
    // An outer span of 0 to 10 and an inner width of 5 give 2 to 7. Result must not be the same
    // object as Inner, whose width is read again after Result.left is written.
    Result.left = Outer.left + (RectWidth(Outer) - RectWidth(Inner)) / 2;
    Result.right = Result.left + RectWidth(Inner);
  }
  if (RectHeight(Outer) < RectHeight(Inner)) {
    Result.top = Outer.top;
    Result.bottom = Outer.bottom;
  } else {
    Result.top = Outer.top + (RectHeight(Outer) - RectHeight(Inner)) / 2;
    Result.bottom = Result.top + RectHeight(Inner);
  }
}

SIZE TextExtentW(HDC DC, std::u16string_view Text) {
  SIZE size{};
  if (IsUnicodePlatform()) {
    GetTextExtentPoint32W(DC, Text.data(), int(Text.size()), &size);
  } else {
    // The count passed on must be that of the converted bytes, which can differ from the number of
    // wide characters.
    const std::string ansi = WideToAnsi(Text);
    GetTextExtentPoint32A(DC, ansi.data(), int(ansi.size()), &size);
  }
  return size;
}

SIZE TextExtentForFont(std::u16string_view Text, gui::TFont* Font) {
  if (Text.empty()) return {};
  const WindowDc screen(nullptr);
  SIZE size{};
  {
    gui::TCanvas canvas;
    canvas.SetHandle(screen);
    canvas.Lock();
    canvas.SetFont(Font);
    size = TextExtentW(canvas.Handle(), Text);
    canvas.Unlock();
    // The canvas only borrows the screen DC, so it is detached before the canvas is destroyed; the
    // inner block makes that happen before the DC wrapper goes.
    canvas.SetHandle(nullptr);
  }
  return size;
}

SIZE TextExtentOnCanvas(std::u16string_view Text, gui::TCanvas* Canvas) {
  if (!Canvas || Text.empty()) return {};
  Canvas->Lock();
  const SIZE size = TextExtentW(Canvas->Handle(), Text);
  Canvas->Unlock();
  return size;
}

std::u16string ShortenWithEllipsis(HDC DC, std::u16string_view Text, int Width) {
  return win::ShortenWithEllipsis(Text, Width, [DC](std::u16string_view Part) { return TextExtentW(DC, Part).cx; });
}

std::vector<std::u16string> WrapTextLines(HDC DC, std::u16string_view Text, int Width, int MaxLines) {
  std::vector<std::u16string> lines;
  if (Width == 0) return lines;
  TEXTMETRICW tm{};
  GetTextMetricsW(DC, &tm);
  // Too narrow to be sure of fitting any one character, so the text is not wrapped but returned
  // whole as one line.
  if (Width < tm.tmMaxCharWidth) {
    if (!Text.empty()) lines.emplace_back(Text);
    return lines;
  }
  auto isBreak = [](char16_t c) { return c == u'\r' || c == u'\n'; };
  size_t pos = 0;
  while (pos < Text.size() && (MaxLines == -1 || int(lines.size()) < MaxLines)) {
    size_t end = pos, space = std::u16string_view::npos;
    int sum = 0;
    bool overflow = false;
    while (end < Text.size() && !isBreak(Text[end])) {
      // Widths are added character by character. With characters 10 wide and Width 50, "abc defg"
      // overflows at "e", returns to the space, and yields "abc" and "defg".
      sum += TextExtentW(DC, Text.substr(end, 1)).cx;
      if (sum > Width) {  // this character goes back to the next line
        overflow = true;
        break;
      }
      ++end;
      if (end < Text.size() && Text[end] == u' ') space = end;
    }
    if (overflow && space != std::u16string_view::npos) end = space;
    // Without this step pos would not advance and the loop would never end.
    if (overflow && end == pos) ++end;  // a character wider than the line still takes one
    // The last permitted line takes all the remaining text, so that drawing can clip it or end it
    // with an ellipsis.
    if (MaxLines != -1 && int(lines.size()) + 1 == MaxLines) end = Text.size();
    lines.emplace_back(Text.substr(pos, end - pos));
    // Breaks and spaces after a line are skipped as one run, so consecutive line breaks add no
    // empty line and the next line starts at a visible character.
    pos = end;
    while (pos < Text.size() && (isBreak(Text[pos]) || Text[pos] == u' ')) ++pos;
  }
  return lines;
}

namespace {

int DrawSingleLine(HDC DC, std::u16string_view Text, RECT& Rect, unsigned Flags, int h) {
  RECT line{Rect.left, Rect.top, Rect.right, Rect.top + h};
  // May be negative: a row of 30 in a rectangle of 20 leaves -10, and vertical centring then moves
  // it up by 5.
  const int spare = RectHeight(Rect) - h;
  const int down = Flags & TextAlignVCenter ? spare / 2 : Flags & TextAlignBottom ? spare : 0;
  line.top += down;
  line.bottom += down;
  // Shortened before the width is taken, so alignment and measurement use the text as shown.
  const std::u16string text =
      Flags & TextEndEllipsis ? ShortenWithEllipsis(DC, Text, RectWidth(line)) : std::u16string(Text);
  const int cx = TextExtentW(DC, text).cx;
  int x = line.left;
  if (Flags & TextAlignCenter)
    x += (RectWidth(line) - cx) / 2;
  else if (Flags & TextAlignRight)
    x = line.right - cx;
  if (Flags & TextMeasureOnly) {
    const RECT given = Rect;
    Rect = {x, line.top, x + cx, line.bottom};
    // For text 80 wide centred in 0 to 50, the measured span is -15 to 65. Clamping makes it 0 to
    // 50; with the full-width flag as well, it becomes 0 to 80, so the order of the two tests
    // matters.
    if (RectWidth(given) < cx) {
      if (Flags & TextMeasureClamp) {
        Rect.left = given.left;
        Rect.right = given.right;
      }
      if (Flags & TextMeasureFullWidth) Rect.right = Rect.left + cx;
    }
    return 1;
  }
  UINT options = Flags & TextNoClip ? 0 : ETO_CLIPPED;
  if (Flags & TextRTLReading) options |= ETO_RTLREADING;
  ExtTextOutW(DC, x, line.top, options, &line, text.data(), UINT(text.size()), nullptr);
  return 1;
}

}  // namespace

int DrawTextWide(HDC DC, std::u16string_view Text, RECT& Rect, unsigned Flags, int MaxLines) {
  TEXTMETRICW tm{};
  GetTextMetricsW(DC, &tm);
  const int h = tm.tmHeight;
  if (Flags & TextSingleLine) return DrawSingleLine(DC, Text, Rect, Flags, h);

  const std::vector<std::u16string> lines = WrapTextLines(DC, Text, RectWidth(Rect), MaxLines);
  const int n = int(lines.size());
  int offset = 0;
  if (Flags & (TextAlignVCenter | TextAlignBottom)) {
    // Text taller than the rectangle starts at its top. Three rows of 16 in a height of 100 leave
    // 52, so centring starts at 26.
    offset = std::max(0, RectHeight(Rect) - h * (MaxLines >= 0 && MaxLines < n ? MaxLines : n));
    if (Flags & TextAlignVCenter) offset /= 2;
  }
  const RECT given = Rect;
  int laidOut = 0;
  RECT measured{};
  for (int i = 0; i < n && (MaxLines == -1 || i < MaxLines) && !lines[i].empty(); ++i) {
    RECT line{given.left, given.top + offset + i * h, given.right, given.top + offset + i * h + h};
    // The row is exactly h high, so the vertical flags passed along find no spare room and do not
    // shift the line twice.
    DrawTextWide(DC, lines[i], line, Flags | TextSingleLine, MaxLines);
    // The first row is taken alone, since a union with the initial zero rectangle could stretch
    // the result to the origin.
    measured = laidOut == 0 ? line : RectUnion(measured, line);
    ++laidOut;
  }
  if (Flags & TextMeasureOnly) {
    // With no row laid out, the result is a placeholder at the top left: one row high without
    // width for the full-width flag, otherwise one average character wide without height.
    if (laidOut > 0)
      Rect = measured;
    else if (Flags & TextMeasureFullWidth)
      Rect = {given.left, given.top, given.left, given.top + h};
    else
      Rect = {given.left, given.top, given.left + tm.tmAveCharWidth, given.top};
  }
  return laidOut;
}

}  // namespace shell
