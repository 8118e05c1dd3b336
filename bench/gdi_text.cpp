// DrawTextW of a line whose characters the face lacks (Chinese, emoji, letters with
// combining accents, all taken from other faces) against a line of the same length the face
// has itself, in the same run; and lines of right-to-left text (Hebrew, Arabic, mixed), which
// are put in display order and shaped. Counter "x_latin": the line's time over the Latin line's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/win/gdi/Gdi.h"

using namespace win;

namespace {

struct TextDib {
  TextDib() {
    BITMAPINFOHEADER header{};
    header.biWidth = 800;
    header.biHeight = 40;
    header.biBitCount = 32;
    void* bits = nullptr;
    bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bitmap);
    LOGFONTW lf{};
    lf.lfHeight = -13;
    std::u16string face = u"Arial";
    face.copy(lf.lfFaceName, face.size());
    font = CreateFontIndirectW(&lf);
    oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
  }
  ~TextDib() {
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  // Seconds per draw of `text`, glyphs already cached.
  double Draw(const std::u16string& text, int times) {
    RECT r{0, 0, 800, 40};
    DrawTextW(dc, text.data(), int(text.size()), &r, DT_SINGLELINE | DT_NOPREFIX);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i) DrawTextW(dc, text.data(), int(text.size()), &r, DT_SINGLELINE | DT_NOPREFIX);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / times;
  }
  HBITMAP bitmap;
  HDC dc;
  HGDIOBJ old, oldFont;
  HFONT font;
};

const std::u16string kLatin = u"Quick brown foxes jump over lazy dogs";  // 37 characters
const std::u16string kScripts[] = {
    u"\u4E2D\u6587\u5B57\u4E2D\u6587\u5B57\u4E2D\u6587\u5B57\u4E2D\u6587\u5B57\u4E2D\u6587\u5B57\u4E2D\u6587",
    u"\U0001F600\U0001F4C1\U0001F600\U0001F4C1\U0001F600\U0001F4C1\U0001F600\U0001F4C1\U0001F600\U0001F4C1",
    u"Cafe\u0301 E\u0301te\u0301 Cafe\u0301 E\u0301te\u0301 Cafe\u0301 E\u0301te\u0301 Cafe\u0301",
};

void DrawLine(benchmark::State& state, const std::u16string& text) {
  TextDib dib;
  RECT r{0, 0, 800, 40};
  for (auto _ : state) DrawTextW(dib.dc, text.data(), int(text.size()), &r, DT_SINGLELINE | DT_NOPREFIX);
  state.counters["x_latin"] = dib.Draw(text, 200) / dib.Draw(kLatin, 200);
}

void BM_FallbackLine(benchmark::State& state) { DrawLine(state, kScripts[state.range(0)]); }

const std::u16string kRightToLeft[] = {
    u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD "
    u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD \u05E9\u05DC\u05D5",
    u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645 \u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645 "
    u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645 \u0645\u0631\u062D\u0628",
    u"Quick brown \u05E9\u05DC\u05D5\u05DD 123 foxes \u05E2\u05D5\u05DC\u05DD 45 lazy",
};

void BM_RightToLeftLine(benchmark::State& state) { DrawLine(state, kRightToLeft[state.range(0)]); }

}  // namespace

BENCHMARK(BM_FallbackLine)->DenseRange(0, 2)->ArgName("cjk_emoji_accents");
BENCHMARK(BM_RightToLeftLine)->DenseRange(0, 2)->ArgName("hebrew_arabic_mixed");
BENCHMARK_MAIN();
