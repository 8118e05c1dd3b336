// Hebrew, Arabic and mixed lines in a label, a tree and an edit, as the headless screen shows
// them: their ink is FriBidi's display order (Arabic in its joined presentation forms) drawn
// character by character, and the edit's caret stands after the character it follows.
#include <gtest/gtest.h>

#include <fribidi.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/tests/ControlHost.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/tests/GdiTestSupport.h"
#include "platform/win/tests/ScriptSamples.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/EditControl.h"

namespace {

using namespace win;

// Which pixels of an area's ink are ink, whatever their colour (controls paint text in their own).
struct Mask {
  int width = 0, height = 0;
  std::vector<bool> on;
  bool operator==(const Mask&) const = default;
};

Mask MaskOf(const Surface& shot, RECT area) {
  const win::testing::Ink ink = win::testing::InkIn(shot, area);
  Mask m{ink.Width(), ink.Height(), {}};
  for (uint32_t p : ink.pixels) m.on.push_back(p != 0);
  return m;
}

std::u32string Wide(std::u16string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) out += NextUtf16(s, i);
  return out;
}

// FriBidi's display order of a paragraph (left to right unless rtl), Arabic in presentation forms, and
// each character's embedding level.
struct Visual {
  std::u32string text;
  std::vector<int> toVisual;  // logical index -> display index
  std::vector<FriBidiLevel> levels;
};

Visual FriBidiOrder(const std::u32string& logical, bool rtl = false) {
  const auto n = FriBidiStrIndex(logical.size());
  Visual v{std::u32string(logical.size(), U'\0'), std::vector<int>(logical.size()), std::vector<FriBidiLevel>(logical.size())};
  std::vector<FriBidiStrIndex> toVisual(logical.size());
  FriBidiParType base = rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  EXPECT_TRUE(fribidi_log2vis(reinterpret_cast<const FriBidiChar*>(logical.data()), n, &base,
                              reinterpret_cast<FriBidiChar*>(v.text.data()), toVisual.data(), nullptr, v.levels.data()));
  v.toVisual.assign(toVisual.begin(), toVisual.end());
  return v;
}

// What a DC draws black on white, as a mask.
Mask Drawn(const std::function<void(HDC)>& draw) {
  win::testing::Dib dib(400, 40, 32);
  dib.Fill(RGB(255, 255, 255));
  SetBkMode(dib.dc, TRANSPARENT);
  draw(dib.dc);
  Surface shot;
  shot.Resize(dib.width, dib.height);
  for (int y = 0; y < dib.height; ++y)
    for (int x = 0; x < dib.width; ++x) shot.Row(y)[x] = dib.Pixel32(x, y);
  return MaskOf(shot, {0, 0, dib.width, dib.height});
}

// A character drawn alone, left to right: its advance.
int AdvanceOf(HDC dc, char32_t c) {
  std::u16string one;
  AppendUtf16(one, c);
  SIZE size{};
  GetTextExtentPoint32W(dc, one.data(), int(one.size()), &size);
  return size.cx;
}

// The display-order text drawn one character at a time, each at the end of the one before.
Mask OneByOne(HFONT font, const std::u32string& visual) {
  return Drawn([&](HDC dc) {
    HGDIOBJ old = SelectObject(dc, font);
    int x = 4;
    for (char32_t c : visual) {
      std::u16string one;
      AppendUtf16(one, c);
      TextOutW(dc, x, 8, one.data(), int(one.size()));
      x += AdvanceOf(dc, c);
    }
    SelectObject(dc, old);
  });
}

struct Sample {
  const char* name;
  std::u16string text;
};
const Sample kSamples[] = {
    {"Hebrew", u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"},        // shalom olam
    {"Arabic", u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645"},        // marhaban bikum
    {"mixed", u"Dir \u05E9\u05DC\u05D5\u05DD 123"},                          // Latin, Hebrew, digits
};

class RightToLeft : public quorvex_test::ControlHost {
protected:
  RightToLeft() {
    RegisterCommonControlClasses();
    LOGFONTA lf{};
    lf.lfHeight = -13;
    std::strcpy(lf.lfFaceName, "Tahoma");  // drawn unsmoothed: the masks hold no grey
    font = CreateFontIndirectA(&lf);
  }
  ~RightToLeft() override { DeleteObject(font); }

  Mask Shown(HWND control, RECT area) {
    session.PumpUntilIdle();
    return MaskOf(session.Capture(control), area);
  }

  HWND Control(const char16_t* cls, DWORD style, const std::u16string& text) {
    HWND hwnd = Make(cls, style, {10, 10, 410, 40}, text.c_str());
    SendMessageW(hwnd, WM_SETFONT, WPARAM(font), TRUE);
    return hwnd;
  }

  HFONT font = nullptr;
};

TEST_F(RightToLeft, LabelTreeAndEditShowFriBidiDisplayOrder) {
  for (const Sample& sample : kSamples) {
    SCOPED_TRACE(sample.name);
    const Mask expected = OneByOne(font, FriBidiOrder(Wide(sample.text)).text);
    ASSERT_GT(expected.width, 20);

    HWND label = Control(u"Static", SS_LEFT | SS_NOPREFIX, sample.text);
    RECT client;
    GetClientRect(label, &client);
    EXPECT_EQ(Shown(label, client), expected) << "label";
    DestroyWindow(label);

    HWND edit = Control(u"Edit", 0, sample.text);
    GetClientRect(edit, &client);
    EXPECT_EQ(Shown(edit, client), expected) << "edit";
    DestroyWindow(edit);

    HWND tree = Control(u"SysTreeView32", 0, u"");
    TVINSERTSTRUCTW insert{};
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char16_t*>(sample.text.c_str());
    auto item = HTREEITEM(SendMessageW(tree, TVM_INSERTITEMW, 0, LPARAM(&insert)));
    ASSERT_NE(item, nullptr);
    RECT row{};
    *reinterpret_cast<HTREEITEM*>(&row) = item;
    ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, LPARAM(&row)));
    EXPECT_EQ(Shown(tree, row), expected) << "tree";
    DestroyWindow(tree);
  }
}

// A paragraph that reads right to left (ETO_RTLREADING, DT_RTLREADING) orders its runs from
// the right: the Latin word and the digits of the mixed line change places.
TEST_F(RightToLeft, RightToLeftReadingOrdersRunsFromTheRight) {
  const std::u16string& text = kSamples[2].text;
  const Mask expected = OneByOne(font, FriBidiOrder(Wide(text), true).text);
  ASSERT_NE(expected, OneByOne(font, FriBidiOrder(Wide(text)).text));
  const std::function<void(HDC)> ways[] = {
      [&](HDC dc) { ExtTextOutW(dc, 4, 8, ETO_RTLREADING, nullptr, text.data(), UINT(text.size()), nullptr); },
      [&](HDC dc) {
        RECT r{4, 8, 400, 40};
        DrawTextW(dc, text.data(), int(text.size()), &r, DT_SINGLELINE | DT_NOPREFIX | DT_RTLREADING);
      },
  };
  for (const auto& way : ways)
    EXPECT_EQ(Drawn([&](HDC dc) {
                HGDIOBJ old = SelectObject(dc, font);
                way(dc);
                SelectObject(dc, old);
              }),
              expected);
}

// The caret after each character, and a click on either half of a Hebrew letter.
TEST_F(RightToLeft, EditCaretStandsAfterTheCharacterItFollows) {
  const std::u16string text = u"ab \u05D0\u05D1\u05D2 12";
  const std::u32string logical = Wide(text);
  const Visual v = FriBidiOrder(logical);
  HWND edit = Control(u"Edit", 0, text);
  session.PumpUntilIdle();
  // Cells in display order from FriBidi's order and each character's own advance.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  std::vector<int> left(logical.size() + 1, 0);  // by display index
  for (size_t d = 0; d < v.text.size(); ++d) left[d + 1] = left[d] + AdvanceOf(dc, v.text[d]);
  SelectObject(dc, old);
  DeleteDC(dc);
  const auto rtl = [&](size_t i) { return v.levels[i] % 2 == 1; };
  std::vector<size_t> offsets;  // UTF-8 offset of each character
  size_t offset = 0;
  for (char32_t c : logical) {
    offsets.push_back(offset);
    offset += c < 0x80 ? 1 : 2;
  }
  offsets.push_back(offset);
  const int origin = GET_X_LPARAM(LPARAM(SendMessageW(edit, EM_POSFROMCHAR, 0, 0)));  // before 'a'
  for (size_t k = 1; k <= logical.size(); ++k) {
    const size_t d = size_t(v.toVisual[k - 1]);
    const int expected = rtl(k - 1) ? left[d] : left[d + 1];
    const int x = GET_X_LPARAM(LPARAM(SendMessageW(edit, EM_POSFROMCHAR, WPARAM(offsets[k]), 0)));
    EXPECT_EQ(x - origin, expected) << "after character " << k;
  }
  // Alef (logical 3) is drawn rightmost of the Hebrew: its right half is before it, its
  // left half after it.
  const size_t alef = size_t(v.toVisual[3]);
  ASSERT_TRUE(rtl(3));
  const int a0 = origin + left[alef], a1 = origin + left[alef + 1];
  const int top = GET_Y_LPARAM(LPARAM(SendMessageW(edit, EM_POSFROMCHAR, 0, 0)));
  const struct {
    int x;
    size_t caret;
  } clicks[] = {{a1 - 1, offsets[3]}, {a0 + 1, offsets[4]}};
  for (const auto& click : clicks) {
    session.Click(At(edit, click.x, top + 4));
    DWORD from = 0, to = 0;
    SendMessageW(edit, EM_GETSEL, WPARAM(&from), LPARAM(&to));
    EXPECT_EQ(to, click.caret) << "click at " << click.x;
  }
  // "b alef bet" selected: two stretches in display order, gimel between them not.
  SendMessageW(edit, EM_SETSEL, offsets[1], offsets[5]);
  HideCaret(edit);  // it stands on the second stretch's edge
  session.PumpUntilIdle();
  const Surface shot = session.Capture(edit);
  const uint32_t highlight = GetSysColor(COLOR_HIGHLIGHT);
  std::string selected(size_t(shot.width), '.'), expected(size_t(shot.width), '.');
  for (int x = 0; x < shot.width; ++x) {
    const uint32_t p = shot.pixels[size_t(top) * size_t(shot.width) + size_t(x)];  // BGRA against an RGB COLORREF
    if (RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) == highlight) selected[size_t(x)] = '#';
  }
  for (size_t i = 1; i < 5; ++i)
    for (int x = origin + left[size_t(v.toVisual[i])]; x < origin + left[size_t(v.toVisual[i]) + 1]; ++x)
      expected[size_t(x)] = '#';
  EXPECT_EQ(selected, expected);
  DestroyWindow(edit);
}

}  // namespace
