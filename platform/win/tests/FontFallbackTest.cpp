// Characters the selected face lacks: taken from a face that has them, measured with that
// face's advances alike in every text call, never drawn as boxes; combining marks drawn
// over the character before them; format characters not drawn at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/gdi/Fonts.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/AllocationBudget.h"
#include "platform/win/tests/GdiTestSupport.h"
#include "platform/win/tests/ScriptSamples.h"

using namespace win;
using win::testing::Dib;

namespace {

HFONT Font(const char* face, int height) {
  LOGFONTA lf;
  lf.lfHeight = height;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

struct Picture {
  std::vector<uint32_t> pixels;
  RECT ink{};  // bounding box of the pixels that are not white; empty without any
  bool operator==(const Picture& other) const { return pixels == other.pixels; }
};

constexpr int kLeft = 10, kTop = 8;

// `text` in black on white at (kLeft, kTop), through ExtTextOutW or DrawTextW.
Picture Draw(HFONT font, std::u16string_view text, bool drawText = false) {
  Dib dib(260, 48, 32);
  dib.Fill(RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(dib.dc, font);
  SetBkMode(dib.dc, TRANSPARENT);
  if (drawText) {
    RECT r{kLeft, kTop, dib.width, dib.height};
    DrawTextW(dib.dc, text.data(), int(text.size()), &r, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  } else {
    ExtTextOutW(dib.dc, kLeft, kTop, 0, nullptr, text.data(), UINT(text.size()), nullptr);
  }
  SelectObject(dib.dc, old);
  Picture p;
  p.ink = {dib.width, dib.height, 0, 0};
  for (int y = 0; y < dib.height; ++y)
    for (int x = 0; x < dib.width; ++x) {
      const uint32_t v = dib.Pixel32(x, y) & 0xFFFFFF;
      p.pixels.push_back(v);
      if (v == 0xFFFFFF) continue;
      p.ink.left = std::min<LONG>(p.ink.left, x);
      p.ink.top = std::min<LONG>(p.ink.top, y);
      p.ink.right = std::max<LONG>(p.ink.right, x + 1);
      p.ink.bottom = std::max<LONG>(p.ink.bottom, y + 1);
    }
  return p;
}

// The bounding box of the pixels where two pictures differ.
RECT Difference(const Picture& a, const Picture& b, int width = 260) {
  RECT r{width, 1000, 0, 0};
  for (size_t i = 0; i < a.pixels.size(); ++i)
    if (a.pixels[i] != b.pixels[i]) {
      const LONG x = LONG(i % size_t(width)), y = LONG(i / size_t(width));
      r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1)};
    }
  return r;
}

struct Measured {
  int extent = 0, calcRect = 0, charWidths = 0, lastDx = 0, height = 0;
};

Measured Measure(HFONT font, std::u16string_view text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  Measured m;
  SIZE size{};
  GetTextExtentPoint32W(dc, text.data(), int(text.size()), &size);
  m.extent = size.cx;
  m.height = size.cy;
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, text.data(), int(text.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  m.calcRect = r.right - r.left;
  std::vector<int> dx(text.size());
  int fit = 0;
  GetTextExtentExPointW(dc, text.data(), int(text.size()), 0, &fit, dx.data(), &size);
  size_t points = 0;
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextUtf16(text, i);
    INT w = 0;
    GetCharWidth32W(dc, UINT(c), UINT(c), &w);
    m.charWidths += w;
    ++points;
  }
  m.lastDx = points ? dx[points - 1] : 0;  // one entry a code point
  SelectObject(dc, old);
  DeleteDC(dc);
  return m;
}

std::vector<std::u16string> CodePoints(std::u16string_view text) {
  std::vector<std::u16string> out;
  for (size_t i = 0; i < text.size();) {
    const size_t from = i;
    NextUtf16(text, i);
    out.emplace_back(text.substr(from, i - from));
  }
  return out;
}

struct FaceCase {
  const char* face;  // the dialog face (drawn unsmoothed), a sans face and a fixed-pitch face
  int height;
};
constexpr FaceCase kFaces[] = {{"Tahoma", -11}, {"Arial", -16}, {"Courier New", -13}};

}  // namespace

TEST(FontFallback, CharactersAFaceLacksAreDrawnAndMeasuredWithAFaceThatHasThem) {
  ASSERT_FALSE(win::testing::InstalledFacesCover(win::testing::kNoFace)) << "a face claims the box character";
  int shown = 0;
  for (const FaceCase& fc : kFaces) {
    HFONT font = Font(fc.face, fc.height);
    const Picture box = Draw(font, win::testing::kNoFace);
    const int em = -fc.height;
    for (const auto& sample : win::testing::ScriptSamples()) {
      if (std::string(sample.name) == "combining accent") continue;
      if (!win::testing::InstalledFacesCover(sample.text)) {
        std::printf("no installed face has the %s sample: not checked\n", sample.name);
        continue;
      }
      ++shown;
      const std::string what = std::string(fc.face) + " " + sample.name;
      for (const std::u16string& one : CodePoints(sample.text)) {
        const Picture drawn = Draw(font, one);
        EXPECT_NE(drawn, box) << what << ": drawn as the box";
        const Measured m = Measure(font, one);
        // The advance is the other face's: ideographs, syllables and kana are one em wide.
        if (std::string(sample.name) != "emoji") {
          EXPECT_NEAR(m.extent, em, 1) << what;
        }
        // Its ink stays in the cell the advance gives it (a pixel of overhang allowed).
        EXPECT_GE(drawn.ink.left, kLeft - 1) << what;
        EXPECT_LE(drawn.ink.right, kLeft + m.extent + 1) << what;
        EXPECT_GT(drawn.ink.right - drawn.ink.left, em / 3) << what;
      }
      // Every measuring call agrees, and DrawTextW draws what ExtTextOutW draws.
      const Measured m = Measure(font, sample.text);
      EXPECT_EQ(m.calcRect, m.extent) << what;
      EXPECT_EQ(m.charWidths, m.extent) << what;
      EXPECT_EQ(m.lastDx, m.extent) << what;
      EXPECT_EQ(Draw(font, sample.text, true), Draw(font, sample.text)) << what;
    }
    DeleteObject(font);
  }
  if (shown == 0) GTEST_SKIP() << "no installed face has any of the scripts";
}

// A combining mark takes no room: it stands over the character before it (raised over a
// capital), and what follows stands where it would without the mark. Joiners, direction
// marks and variation selectors are not drawn at all.
TEST(FontFallback, CombiningMarksStandOverTheCharacterBefore) {
  if (!win::testing::InstalledFacesCover(u"e\u0301")) GTEST_SKIP() << "no installed face has U+0301";
  for (const FaceCase& fc : kFaces) {
    HFONT font = Font(fc.face, fc.height);
    const std::string what = fc.face;
    EXPECT_EQ(Measure(font, u"Cafe\u0301").extent, Measure(font, u"Cafe").extent) << what;
    const int e = Measure(font, u"e").extent;
    for (const char16_t* base : {u"e", u"E"}) {
      const Picture plain = Draw(font, base);
      const Picture marked = Draw(font, std::u16string(base) + u"\u0301");
      const RECT accent = Difference(plain, marked);
      ASSERT_LT(accent.left, accent.right) << what << ": no accent drawn";
      EXPECT_GE(accent.left, kLeft - 1) << what;
      EXPECT_LE(accent.right, kLeft + Measure(font, base).extent + 1) << what;
      EXPECT_LE(accent.bottom, plain.ink.top + 1) << what << ": the accent runs into its base";
    }
    // What follows the mark is drawn exactly as without it.
    const Picture withMark = Draw(font, u"e\u0301x"), without = Draw(font, u"ex");
    const RECT changed = Difference(withMark, without);
    EXPECT_LE(changed.right, kLeft + e + 1) << what;
    // Format characters.
    EXPECT_EQ(Draw(font, u"a\u200Db\uFE0Fc\u200B"), Draw(font, u"abc")) << what;
    EXPECT_EQ(Measure(font, u"a\u200Db\uFE0Fc\u200B").extent, Measure(font, u"abc").extent) << what;
    DeleteObject(font);
  }
}

// A character no installed face has is said once for the font that meets it, not once a
// character or a call.
TEST(FontFallback, MissingCharacterIsLoggedOncePerFont) {
  HFONT font = Font("Arial", -23);  // a size no other test asks for: this font has said nothing yet
  const std::u16string missing = std::u16string(win::testing::kNoFace) + u"\U0010FFFC";
  ::testing::internal::CaptureStderr();
  Draw(font, missing);
  Draw(font, missing, true);
  Measure(font, missing);
  const std::string said = ::testing::internal::GetCapturedStderr();
  DeleteObject(font);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("U+10FFFD"), std::string::npos) << said;
}

// The process's own fonts are no work of outside bytes: realised, and their fallback faces
// opened, for the first time while a budget with no room left is open on the thread (a decode
// whose progress handler draws), they draw as they draw without it.
TEST(FontFallback, FontsOfTheProcessOpenedUnderAFullBudgetStillDraw) {
  const std::u16string text = u"Budget \u4E2D\u6587";  // the ideographs from a face that stands in
  HFONT font = Font("Arial", -29), again = Font("Arial", -29);  // a size no other test asks for
  Picture underBudget;
  {
    const TAllocationBudget full(0);
    underBudget = Draw(font, text);
  }
  EXPECT_TRUE(underBudget == Draw(again, text));
  EXPECT_GT(underBudget.ink.right - underBudget.ink.left, 100);
  DeleteObject(font);
  DeleteObject(again);
}

namespace {

// Realises the font by measuring it, drawing nothing.
void Realise(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm{};
  EXPECT_TRUE(GetTextMetricsW(dc, &tm));
  SelectObject(dc, old);
  DeleteDC(dc);
}

}  // namespace

// A font the process made before a metafile's play is the process's, not the play's, whether
// it was realised before the play or first inside it: what FreeType needs to open and draw it
// is charged to no budget, so that a play or a decode without room cannot leave it without
// its faces or its glyphs blank for the rest of the process.
TEST(FontFallback, FontsOfTheProcessDrawnFirstInAPlayWithoutRoomStillDraw) {
  struct Case {
    const char* name;
    int height;  // a size no other case or test asks for: its glyphs are rendered here first
    bool fullOutside, realisedBefore;
  };
  const Case cases[] = {{"realised before, a full budget around the play", -31, true, true},
                        {"realised before, a full budget within the play", -33, false, true},
                        {"realised first in the play, a full budget around it", -35, true, false},
                        {"realised first in the play, a full budget within it", -37, false, false}};
  const std::u16string text = u"Play \u4E2D\u6587";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HFONT font = Font("Arial", c.height), again = Font("Arial", c.height);
    if (c.realisedBefore) Realise(font);
    Picture inPlay;
    {
      std::optional<TAllocationBudget> around;
      if (c.fullOutside) around.emplace(0);
      const gdi::FontPlayScope play;
      std::optional<TAllocationBudget> within;
      if (!c.fullOutside) within.emplace(0);
      inPlay = Draw(font, text);
    }
    EXPECT_GT(inPlay.ink.right - inPlay.ink.left, 100);
    EXPECT_TRUE(inPlay == Draw(font, text));
    EXPECT_TRUE(inPlay == Draw(again, text));
    DeleteObject(font);
    DeleteObject(again);
  }
}

// What a play's fonts hold, FreeType's records and glyphs alike, is given back to the budget
// around it when it ends, however plays nest, whichever play made the font that draws, and
// when the work inside throws.
TEST(FontFallback, PlaysGiveBackWhatTheirFontsHoldHoweverTheyNest) {
  enum class Road { OnePlay, OuterFontInInnerPlay, InnerFontInInnerPlay, ThrownMidway };
  const struct {
    const char* name;
    Road road;
  } cases[] = {{"one play", Road::OnePlay},
               {"the outer play's font drawn in an inner play", Road::OuterFontInInnerPlay},
               {"an inner play's own font", Road::InnerFontInInnerPlay},
               {"a play left by an exception", Road::ThrownMidway}};
  const std::u16string text = u"Nest \u4E2D\u6587";
  int height = -41;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TAllocationBudget around;
    try {
      const gdi::FontPlayScope outer;
      HFONT font = Font("Arial", height--);
      Realise(font);
      if (c.road == Road::OnePlay || c.road == Road::ThrownMidway) {
        EXPECT_GT(Draw(font, text).ink.right, kLeft + 100);
      } else {
        const gdi::FontPlayScope inner;
        HFONT own = Font("Arial", height--);
        EXPECT_GT(Draw(c.road == Road::OuterFontInInnerPlay ? font : own, text).ink.right, kLeft + 100);
        DeleteObject(own);
      }
      EXPECT_GT(around.Held(), 0);
      DeleteObject(font);
      if (c.road == Road::ThrownMidway) throw std::runtime_error("record");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(around.Held(), 0);
    EXPECT_FALSE(around.Exceeded());
  }
}

namespace {

// The font files the process has mapped now.
std::set<std::string> MappedFontFiles() {
  std::set<std::string> files;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (const size_t at = line.find("/usr/share/fonts/"); at != std::string::npos) files.insert(line.substr(at));
  return files;
}

}  // namespace

// The font files a play's faces opened, its own fonts' and those that stood in for characters
// they lack, are let go with them: a play leaves no more of them mapped than it found.
TEST(FontFallback, FontFilesAPlayOpenedAreLetGoWithIt) {
  const std::set<std::string> before = MappedFontFiles();
  {
    const gdi::FontPlayScope play;
    LOGFONTA lf{};
    lf.lfHeight = -43;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    std::strncpy(lf.lfFaceName, "Georgia", LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectA(&lf);
    EXPECT_GT(Draw(font, u"Let \u4E2D\u6587 \U0001F700").ink.right, kLeft + 100);
    DeleteObject(font);
    const std::set<std::string> during = MappedFontFiles();
    EXPECT_FALSE(std::includes(before.begin(), before.end(), during.begin(), during.end()))
        << "the play opened no font file the process had not mapped";
  }
  const std::set<std::string> after = MappedFontFiles();
  for (const std::string& file : after) EXPECT_TRUE(before.count(file)) << file << " is still mapped";
}

// Plays on several threads at once open and let go of faces on the same files, and draw a
// font of the process realised on another thread; each draws what one play alone draws.
TEST(FontFallback, PlaysOnSeveralThreadsShareTheFontFiles) {
  const std::u16string text = u"Threads \u4E2D\u6587 \U0001F700";
  HFONT shared = Font("Arial", -45);
  std::thread([shared] { Realise(shared); }).join();
  auto play = [&text](HFONT processFont) {
    const gdi::FontPlayScope scope;
    HFONT own = Font("Georgia", -47);
    const Picture picture = Draw(own, text);
    DeleteObject(own);
    return std::make_pair(picture, Draw(processFont, text));
  };
  const auto alone = play(shared);
  EXPECT_GT(alone.first.ink.right, kLeft + 100);
  std::vector<std::pair<Picture, Picture>> drawn(4);
  std::vector<std::thread> threads;
  for (auto& d : drawn) threads.emplace_back([&d, &play, shared] {
      for (int i = 0; i < 3; ++i) d = play(shared);
    });
  for (std::thread& t : threads) t.join();
  for (const auto& d : drawn) {
    EXPECT_TRUE(d.first == alone.first);
    EXPECT_TRUE(d.second == alone.second);
  }
  DeleteObject(shared);
}
