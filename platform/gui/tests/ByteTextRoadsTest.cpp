// A text holding bytes that are not UTF-8 (a file name's) on the roads it takes between 8-bit
// (A) and UTF-16 (W) code: through an 8-bit subclass over a control (a skin's), in the control's
// own storage, and through the clipboard. Each road keeps the bytes (U+DC80 + byte in wide text);
// only what is drawn shows U+FFFD.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gui/tests/ControlHost.h"
#include "platform/win/kernel/GlobalMemory.h"
#include "platform/win/kernel/PathText.h"
#include "platform/win/user/Clipboard.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/EditControl.h"
#include "platform/win/user/controls/ListBoxControl.h"

namespace {

using namespace win;

const std::string kName = "/tmp/caf\xe9/r\xe9" "f\xff.png";  // Latin-1, and a byte no text has

// An 8-bit subclass, as a skin puts over each control: it notes the texts it is handed and
// passes every message on.
struct Narrow {
  static inline WNDPROC previous = nullptr;
  static inline std::vector<std::string> seen;
  static LRESULT Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if ((m == WM_SETTEXT || m == LB_ADDSTRING || m == CB_ADDSTRING) && lp) seen.emplace_back(reinterpret_cast<const char*>(lp));
    return CallWindowProcA(previous, h, m, wp, lp);
  }
};

std::string NarrowText(HWND hwnd) {
  std::string text(size_t(std::max(0, GetWindowTextLengthA(hwnd))) + 1, '\0');
  text.resize(size_t(std::max(0, GetWindowTextA(hwnd, text.data(), int(text.size())))));
  return text;
}

std::u16string WideText(HWND hwnd) {
  std::u16string text(size_t(std::max(0, GetWindowTextLengthW(hwnd))) + 1, u'\0');
  text.resize(size_t(std::max(0, GetWindowTextW(hwnd, text.data(), int(text.size())))));
  return text;
}

template <class Char>
std::basic_string<Char> Item(HWND box, UINT lengthMessage, UINT getMessage, int index) {
  const bool wide = sizeof(Char) == 2;
  const LRESULT n = wide ? SendMessageW(box, lengthMessage, WPARAM(index), 0) : SendMessageA(box, lengthMessage, WPARAM(index), 0);
  if (n < 0) return {};
  std::basic_string<Char> text(size_t(n) + 1, Char(0));
  const LPARAM out = reinterpret_cast<LPARAM>(text.data());
  text.resize(size_t(std::max<LRESULT>(0, wide ? SendMessageW(box, getMessage, WPARAM(index), out)
                                               : SendMessageA(box, getMessage, WPARAM(index), out))));
  return text;
}

class ByteTextRoads : public quorvex_test::ControlHost {
protected:
  void SetUp() override {
    ControlHost::SetUp();
    RegisterCommonControlClasses();
    Narrow::seen.clear();
  }
};

// A text set as wide text and read through an 8-bit subclass, and the other way round, comes
// back as it was in both forms, whichever control holds it and however it keeps it.
TEST_F(ByteTextRoads, ATextKeepsItsBytesThroughAnEightBitSubclass) {
  const std::u16string wide = PosixPathToWide(kName);
  struct Case {
    const char16_t* cls;
    DWORD style;
  };
  for (const Case& c : {Case{u"Edit", WS_BORDER}, Case{u"Static", 0}, Case{u"Button", 0},
                        Case{u"ComboBox", CBS_DROPDOWN}, Case{u"QEditsHost", 0}}) {
    SCOPED_TRACE(std::string(c.cls, c.cls + std::char_traits<char16_t>::length(c.cls)));
    HWND hwnd = Make(c.cls, c.style, {10, 10, 300, 40});
    Narrow::previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd, GWLP_WNDPROC, LONG_PTR(&Narrow::Proc)));
    ASSERT_FALSE(IsWindowUnicode(hwnd));
    Narrow::seen.clear();
    EXPECT_TRUE(SetWindowTextW(hwnd, wide.c_str()));
    EXPECT_EQ(Narrow::seen, std::vector<std::string>{kName});
    EXPECT_EQ(WideText(hwnd), wide);
    EXPECT_EQ(NarrowText(hwnd), kName);
    EXPECT_TRUE(SetWindowTextA(hwnd, ("x" + kName).c_str()));
    EXPECT_EQ(WideText(hwnd), u"x" + wide);
    EXPECT_EQ(NarrowText(hwnd), "x" + kName);
    DestroyWindow(hwnd);
  }
}

TEST_F(ByteTextRoads, ListItemsKeepTheirBytesThroughAnEightBitSubclass) {
  const std::u16string wide = PosixPathToWide(kName);
  struct Case {
    const char16_t* cls;
    DWORD style;
    UINT add, length, get, find;
  };
  for (const Case& c : {Case{u"ListBox", WS_BORDER, LB_ADDSTRING, LB_GETTEXTLEN, LB_GETTEXT, LB_FINDSTRINGEXACT},
                        Case{u"ComboBox", CBS_DROPDOWNLIST, CB_ADDSTRING, CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_FINDSTRINGEXACT}}) {
    SCOPED_TRACE(std::string(c.cls, c.cls + std::char_traits<char16_t>::length(c.cls)));
    HWND box = Make(c.cls, c.style, {10, 10, 300, 120});
    Narrow::previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(box, GWLP_WNDPROC, LONG_PTR(&Narrow::Proc)));
    Narrow::seen.clear();
    EXPECT_EQ(SendMessageW(box, c.add, 0, reinterpret_cast<LPARAM>(wide.c_str())), 0);
    EXPECT_EQ(SendMessageA(box, c.add, 0, reinterpret_cast<LPARAM>(("x" + kName).c_str())), 1);
    EXPECT_EQ(Narrow::seen, (std::vector<std::string>{kName, "x" + kName}));
    EXPECT_EQ(Item<WCHAR>(box, c.length, c.get, 0), wide);
    EXPECT_EQ(Item<char>(box, c.length, c.get, 0), kName);
    EXPECT_EQ(Item<WCHAR>(box, c.length, c.get, 1), u"x" + wide);
    EXPECT_EQ(SendMessageW(box, c.find, WPARAM(-1), reinterpret_cast<LPARAM>((u"x" + wide).c_str())), 1);
    // A name that differs only in a byte that is not UTF-8 is another name.
    EXPECT_EQ(SendMessageA(box, c.find, WPARAM(-1), reinterpret_cast<LPARAM>("/tmp/caf\xe8/r\xe9" "f\xff.png")), LB_ERR);
    DestroyWindow(box);
  }
}

// The bytes an edit keeps are drawn as U+FFFD, one for each: the box shows the very pixels of
// a box holding the replacement characters.
TEST_F(ByteTextRoads, AnEditDrawsEachStrayByteAsAReplacementCharacter) {
  HWND kept = Make(u"Edit", WS_BORDER, {10, 10, 210, 31});
  HWND replaced = Make(u"Edit", WS_BORDER, {10, 50, 210, 71});
  SetWindowTextA(kept, "caf\xe9 \xe2\x82!");
  SetWindowTextW(replaced, u"caf\uFFFD \uFFFD\uFFFD!");
  session.PumpUntilIdle();
  int inked = 0;
  for (int y = 2; y < 18; ++y)
    for (int x = 2; x < 120; ++x) {
      const COLORREF a = session.PixelAt(kept, x, y), b = session.PixelAt(replaced, x, y);
      ASSERT_EQ(a, b) << "at " << x << "," << y;
      inked += a != session.PixelAt(kept, 2, 2);
    }
  EXPECT_GT(inked, 20) << "the text was drawn";
  // The caret stops at each byte, where the shown characters stand: the same byte offsets of
  // the two texts, one character for one.
  const std::pair<int, int> same[] = {{0, 0}, {3, 3}, {4, 6}, {5, 7}, {6, 10}, {7, 13}, {8, 14}};
  for (const auto& [at, in] : same)
    EXPECT_EQ(SendMessageW(kept, EM_POSFROMCHAR, WPARAM(at), 0), SendMessageW(replaced, EM_POSFROMCHAR, WPARAM(in), 0)) << at;
}

// A name copied from an edit reads back from the clipboard in the other form with its bytes,
// and a wide text put there pastes into an edit as the same bytes.
TEST_F(ByteTextRoads, TheClipboardKeepsTheBytesAcrossItsTwoTextForms) {
  HWND edit = Make(u"Edit", WS_BORDER, {10, 10, 300, 31});
  SetWindowTextA(edit, kName.c_str());
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, WM_COPY, 0, 0);
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE block = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(block))), PosixPathToWide(kName));
  GlobalUnlock(block);

  const std::u16string wide = PosixPathToWide("x" + kName);
  EmptyClipboard();
  HGLOBAL put = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(char16_t));
  std::memcpy(GlobalLock(put), wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
  GlobalUnlock(put);
  EXPECT_NE(SetClipboardData(CF_UNICODETEXT, put), nullptr);
  CloseClipboard();
  SetWindowTextA(edit, "");
  SendMessageW(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(NarrowText(edit), "x" + kName);
}

}  // namespace
