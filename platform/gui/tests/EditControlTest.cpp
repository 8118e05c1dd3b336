// The system edit control driven as a user drives it: injected keys and mouse on the
// headless display, notifications recorded at the parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/tests/ControlHost.h"
#include "platform/win/user/Clipboard.h"
#include "platform/win/user/ScrollBars.h"
#include "platform/win/user/controls/EditControl.h"

namespace {

using namespace win;
using quorvex_test::Record;

std::string TextOf(HWND edit) {
  std::string text(size_t(GetWindowTextLengthA(edit)) + 1, '\0');
  text.resize(size_t(GetWindowTextA(edit, text.data(), int(text.size()))));
  return text;
}

std::pair<DWORD, DWORD> Sel(HWND edit) {
  DWORD from = 0, to = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  return {from, to};
}

void Replace(HWND edit, const char* text) { SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text)); }

std::string ClipboardText() {
  if (!OpenClipboard(nullptr)) return "<closed>";
  std::string text;
  if (HANDLE block = GetClipboardData(CF_TEXT)) {
    text = static_cast<const char*>(GlobalLock(block));
    GlobalUnlock(block);
  }
  CloseClipboard();
  return text;
}

class EditControl : public quorvex_test::ControlHost {
protected:
  // A focused edit box holding `text`, notifications cleared.
  HWND Focused(DWORD style, const char16_t* text = u"", RECT r = {10, 10, 210, 31}) {
    HWND edit = Make(u"Edit", WS_BORDER | style, r, text);
    SetFocus(edit);
    session.PumpUntilIdle();
    Record().commands.clear();
    return edit;
  }
};

TEST_F(EditControl, TypingNotifiesUpdateBeforeChangeForEveryCharacter) {
  HWND edit = Make(u"Edit", WS_BORDER, {10, 10, 210, 31});
  session.Click(At(edit, 5, 5));
  EXPECT_EQ(GetFocus(), edit);
  session.Type(u"Hi");
  EXPECT_EQ(TextOf(edit), "Hi");
  EXPECT_EQ(Record().commands, (std::vector<WORD>{EN_SETFOCUS, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
  EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
  SetFocus(host);
  EXPECT_EQ(Record().commands.back(), EN_KILLFOCUS);
  // Program changes notify too, but selection changes do not.
  Record().commands.clear();
  SendMessageW(edit, EM_SETSEL, 0, 1);
  SetWindowTextA(edit, "new");
  EXPECT_EQ(Record().commands, (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
  EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
}

TEST_F(EditControl, KeysMoveAndExtendTheSelection) {
  struct Case {
    const char* name;
    UINT modifiers[2];  // held during the keys
    std::vector<UINT> keys;
    std::pair<DWORD, DWORD> sel;
  };
  // "one two  three" with the caret starting at 5 (inside "two").
  const Case cases[] = {
      {"left", {}, {VK_LEFT}, {4, 4}},
      {"right twice", {}, {VK_RIGHT, VK_RIGHT}, {7, 7}},
      {"home", {}, {VK_HOME}, {0, 0}},
      {"end", {}, {VK_END}, {14, 14}},
      {"shift+end", {VK_SHIFT}, {VK_END}, {5, 14}},
      {"shift+home", {VK_SHIFT}, {VK_HOME}, {0, 5}},
      {"ctrl+right", {VK_CONTROL}, {VK_RIGHT}, {9, 9}},
      {"ctrl+left", {VK_CONTROL}, {VK_LEFT}, {4, 4}},
      {"ctrl+shift+right", {VK_CONTROL, VK_SHIFT}, {VK_RIGHT}, {5, 9}},
      {"shift+left twice", {VK_SHIFT}, {VK_LEFT, VK_LEFT}, {3, 5}},
  };
  HWND edit = Focused(0, u"one two  three");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendMessageW(edit, EM_SETSEL, 5, 5);
    for (UINT m : c.modifiers)
      if (m) session.KeyDown(m);
    for (UINT k : c.keys) session.Key(k);
    for (UINT m : c.modifiers)
      if (m) session.KeyUp(m);
    EXPECT_EQ(Sel(edit), c.sel);
  }
  EXPECT_TRUE(Record().commands.empty());  // moving the caret changes no text
}

TEST_F(EditControl, MouseClickDragDoubleClickAndShiftClickSelect) {
  HWND edit = Focused(0, u"alpha beta gamma");
  SendMessageW(edit, EM_SETSEL, 0, 0);
  const auto xOf = [&](int pos) { return GET_X_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, WPARAM(pos), 0)); };
  const int y = 8;
  session.Click(At(edit, xOf(6) + 1, y));
  EXPECT_EQ(Sel(edit), (std::pair<DWORD, DWORD>{6, 6}));
  // Drag from "beta" to the start of "gamma" (late enough not to be a double click).
  session.AdvanceTime(1000);
  session.MoveMouse(At(edit, xOf(6), y));
  session.Press();
  session.MoveMouse(At(edit, xOf(11), y));
  session.Release();
  EXPECT_EQ(Sel(edit), (std::pair<DWORD, DWORD>{6, 11}));
  // Shift+click extends from the anchor.
  session.KeyDown(VK_SHIFT);
  session.Click(At(edit, xOf(2), y));
  session.KeyUp(VK_SHIFT);
  EXPECT_EQ(Sel(edit), (std::pair<DWORD, DWORD>{2, 6}));
  // A double click takes the word.
  session.AdvanceTime(1000);
  session.Click(At(edit, xOf(13), y));
  session.Click(At(edit, xOf(13), y));
  EXPECT_EQ(Sel(edit), (std::pair<DWORD, DWORD>{11, 16}));
}

TEST_F(EditControl, ClipboardKeysCutCopyPasteAndUndo) {
  HWND edit = Focused(0, u"copy me");
  With(VK_CONTROL, {'A', 'C'});
  EXPECT_EQ(ClipboardText(), "copy me");
  session.Key(VK_END);
  With(VK_CONTROL, {'V'});
  EXPECT_EQ(TextOf(edit), "copy mecopy me");
  // Ctrl+Z takes the paste back; a second Ctrl+Z puts it in again.
  With(VK_CONTROL, {'Z'});
  EXPECT_EQ(TextOf(edit), "copy me");
  With(VK_CONTROL, {'Z'});
  EXPECT_EQ(TextOf(edit), "copy mecopy me");
  // Shift+Del cuts, Shift+Ins pastes, Ctrl+X cuts.
  SendMessageW(edit, EM_SETSEL, 0, 5);
  With(VK_SHIFT, {VK_DELETE});
  EXPECT_EQ(TextOf(edit), "mecopy me");
  EXPECT_EQ(ClipboardText(), "copy ");
  session.Key(VK_END);
  With(VK_SHIFT, {VK_INSERT});
  EXPECT_EQ(TextOf(edit), "mecopy mecopy ");
  SendMessageW(edit, EM_SETSEL, 0, 2);
  With(VK_CONTROL, {'X'});
  EXPECT_EQ(TextOf(edit), "copy mecopy ");
  EXPECT_EQ(ClipboardText(), "me");
}

TEST_F(EditControl, TypingRunIsOneUndoStep) {
  HWND edit = Focused(0, u"x");
  session.Key(VK_END);
  session.Type(u"abc");
  session.Key(VK_BACK);
  EXPECT_EQ(TextOf(edit), "xab");
  EXPECT_TRUE(SendMessageW(edit, EM_CANUNDO, 0, 0));
  SendMessageW(edit, EM_UNDO, 0, 0);
  EXPECT_EQ(TextOf(edit), "xabc");
  SendMessageW(edit, EM_SETSEL, 1, 1);
  session.Type(u"Z");
  With(VK_CONTROL, {'Z'});
  EXPECT_EQ(TextOf(edit), "xabc");
  SendMessageW(edit, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_FALSE(SendMessageW(edit, EM_CANUNDO, 0, 0));
  EXPECT_FALSE(SendMessageW(edit, EM_UNDO, 0, 0));
}

TEST_F(EditControl, StylesFilterWhatIsTyped) {
  struct Case {
    const char* name;
    DWORD style;
    std::u16string typed;
    std::string text;
  };
  const Case cases[] = {
      {"number", ES_NUMBER, u"a1b2", "12"},
      {"upper", ES_UPPERCASE, u"MiXed", "MIXED"},
      {"lower", ES_LOWERCASE, u"MiXed", "mixed"},
      {"read-only", ES_READONLY, u"abc", ""},
      {"single line ignores enter", 0, u"a\rb", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND edit = Focused(c.style);
    session.Type(c.typed);
    EXPECT_EQ(TextOf(edit), c.text);
    DestroyWindow(edit);
  }
}

TEST_F(EditControl, LimitCutsAtACharacterBoundaryAndSaysSo) {
  HWND edit = Focused(0);
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), LRESULT(kEditDefaultLimit));
  SendMessageW(edit, EM_LIMITTEXT, 4, 0);
  session.Type(u"abcdef");
  EXPECT_EQ(TextOf(edit), "abcd");
  EXPECT_EQ(std::count(Record().commands.begin(), Record().commands.end(), EN_MAXTEXT), 2);
  // Limits count bytes of UTF-8; a character that does not fit whole is left out.
  SetWindowTextA(edit, "");
  Replace(edit, "a\xC3\xA9\xE2\x82\xAC");  // a, é, €
  EXPECT_EQ(TextOf(edit), "a\xC3\xA9");
  // The program's own text is not limited.
  SetWindowTextA(edit, "longer than four");
  EXPECT_EQ(TextOf(edit), "longer than four");
  SendMessageW(edit, EM_LIMITTEXT, 0, 0);
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), LRESULT(kEditMaxLimit));
}

TEST_F(EditControl, PasswordShowsMaskAndRefusesCopy) {
  HWND edit = Focused(ES_PASSWORD, u"secret");
  EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), '*');
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
  With(VK_CONTROL, {'A', 'C'});
  EXPECT_EQ(ClipboardText(), "");
  EXPECT_EQ(TextOf(edit), "secret");
  // Every character shows as one mask, so positions line up with the masks.
  const int x1 = GET_X_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, 1, 0));
  const int x6 = GET_X_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, 6, 0));
  EXPECT_EQ(x6 - x1, 5 * (x1 - GET_X_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, 0, 0))));
}

TEST_F(EditControl, AlignmentPlacesShortTextAndOverflowScrollsFromTheLeft) {
  struct Case {
    DWORD style;
    int expectedSlackShare;  // in quarters of the free width left of the text
  };
  for (const Case& c : {Case{ES_LEFT, 0}, Case{ES_CENTER, 2}, Case{ES_RIGHT, 4}}) {
    HWND edit = Make(u"Edit", c.style, {10, 10, 210, 31}, u"abc");
    RECT client;
    GetClientRect(edit, &client);
    const int start = GET_X_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, 0, 0));
    const int end = GET_X_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, 3, 0));
    const int slack = client.right - 2 - (end - start);  // one-pixel margins
    EXPECT_NEAR(start - 1, slack * c.expectedSlackShare / 4, 1) << c.style;
    DestroyWindow(edit);
  }
  // A text wider than the box scrolls with the caret, whatever the alignment.
  HWND edit = Focused(ES_RIGHT, u"");
  for (int i = 0; i < 8; ++i) session.Type(u"wide text ");
  RECT client;
  GetClientRect(edit, &client);
  const int caretX = GET_X_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, 80, 0));
  EXPECT_GE(caretX, 0);
  EXPECT_LE(caretX, client.right);
  EXPECT_LT(GET_X_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, 0, 0)), 0);
}

TEST_F(EditControl, ReadOnlyAsksParentForStaticColours) {
  HWND edit = Make(u"Edit", WS_BORDER, {10, 10, 210, 31}, u"text");
  EXPECT_EQ(Record().colorRequests.back(), WM_CTLCOLOREDIT);
  SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
  EXPECT_TRUE(GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY);
  session.PumpUntilIdle();
  EXPECT_EQ(Record().colorRequests.back(), WM_CTLCOLORSTATIC);
}

TEST_F(EditControl, SelectionIsPaintedHighlighted) {
  HWND edit = Focused(0, u"WWWWWWWW");
  SendMessageW(edit, EM_SETSEL, 0, 4);
  session.PumpUntilIdle();
  const int x = GET_X_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, 2, 0));
  const int y = GET_Y_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, 2, 0));
  bool highlighted = false;
  for (int dy = 0; dy < 4; ++dy) highlighted |= session.PixelAt(edit, x, y + dy) == GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_TRUE(highlighted);
  const int xAfter = GET_X_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, 6, 0));
  EXPECT_NE(session.PixelAt(edit, xAfter, y), GetSysColor(COLOR_HIGHLIGHT));
}

TEST_F(EditControl, MultilineLinesEnterBackspaceAndLineMessages) {
  HWND edit = Focused(ES_MULTILINE | ES_WANTRETURN | ES_AUTOHSCROLL, u"", {10, 10, 210, 110});
  session.Type(u"ab\rcde");
  EXPECT_EQ(TextOf(edit), "ab\r\ncde");
  EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 1, 0), 4);
  EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 2, 0), -1);
  EXPECT_EQ(SendMessageW(edit, EM_LINELENGTH, 5, 0), 3);
  EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, 5, 0), 1);
  char line[8] = {};
  *reinterpret_cast<WORD*>(line) = sizeof line;
  EXPECT_EQ(SendMessageW(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 3);
  EXPECT_EQ(std::string(line, 3), "cde");
  EXPECT_EQ(SendMessageW(edit, EM_GETLINE, 9, reinterpret_cast<LPARAM>(line)), 0);
  // Up goes to the line above near the same x; Backspace at a line's start joins the lines.
  session.Key(VK_HOME);
  session.Key(VK_UP);
  EXPECT_EQ(Sel(edit), (std::pair<DWORD, DWORD>{0, 0}));
  session.Key(VK_DOWN);
  session.Key(VK_BACK);
  EXPECT_EQ(TextOf(edit), "abcde");
  EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(EditControl, MultilineWrapsAtWordsWithoutHorizontalScrolling) {
  HWND edit = Focused(ES_MULTILINE, u"", {10, 10, 90, 200});
  Replace(edit, "one two three four five six seven eight nine ten");
  const LRESULT lines = SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(lines, 2);
  // Every line after the first starts at a word.
  for (LRESULT i = 1; i < lines; ++i) {
    const LRESULT start = SendMessageW(edit, EM_LINEINDEX, WPARAM(i), 0);
    EXPECT_EQ(TextOf(edit)[size_t(start - 1)], ' ') << "line " << i;
  }
  // A word longer than the width is broken inside.
  SetWindowTextA(edit, std::string(200, 'W').c_str());
  EXPECT_GT(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 3);
}

TEST_F(EditControl, ScrollsToKeepTheCaretInView) {
  HWND edit = Focused(ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN, u"", {10, 10, 210, 60});
  for (int i = 0; i < 20; ++i) session.Type(u"line\r");
  EXPECT_GT(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 10);
  With(VK_CONTROL, {VK_HOME});
  EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(EditControl, VerticalScrollBarFollowsAndScrollsTheLines) {
  HWND edit = Focused(ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL, u"", {10, 10, 210, 80});
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  EXPECT_FALSE(GetWindowLongPtrW(edit, GWL_STYLE) & WS_VSCROLL);  // hidden while everything fits
  for (int i = 0; i < 20; ++i) session.Type(u"line\r");
  EXPECT_TRUE(GetWindowLongPtrW(edit, GWL_STYLE) & WS_VSCROLL);
  ASSERT_TRUE(GetScrollInfo(edit, SB_VERT, &si));
  EXPECT_EQ(si.nMax, 20);
  EXPECT_EQ(si.nPos, SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
  Record().commands.clear();
  SendMessageW(edit, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  EXPECT_EQ(Record().commands, std::vector<WORD>{EN_VSCROLL});
  // A click on the bar's lower arrow scrolls one line, as the bar tells the box.
  RECT wr;
  GetWindowRect(edit, &wr);
  QueuedClick({wr.right - 5, wr.bottom - 5});
  EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
  GetScrollInfo(edit, SB_VERT, &si);
  EXPECT_EQ(si.nPos, 1);
  EXPECT_EQ(Sel(edit).first, DWORD(TextOf(edit).size()));  // the caret stays where it was
}

TEST_F(EditControl, HostileInputNeitherCrashesNorSplitsCharacters) {
  HWND edit = Focused(ES_MULTILINE | ES_WANTRETURN, u"", {10, 10, 210, 110});
  SendMessageW(edit, EM_LIMITTEXT, 0, 0);
  // Broken sequences are kept, a character for each byte (a file name's bytes need not be
  // UTF-8, and a name put in must read back as the same name); wide text has each as
  // U+DC80 + byte.
  const std::string broken = "a\xFF\xC3(\xE2\x82\xC3\xA9";
  Replace(edit, broken.c_str());
  EXPECT_EQ(TextOf(edit), broken);
  WCHAR wide[16] = {};
  EXPECT_EQ(GetWindowTextW(edit, wide, 16), 7);
  EXPECT_EQ(std::u16string(wide), u"a\xDCFF\xDCC3(\xDCE2\xDC82\u00E9");
  // Selection ends inside a character are moved onto its start; a stray byte is a character.
  SendMessageW(edit, EM_SETSEL, 7, 7);
  EXPECT_EQ(Sel(edit), (std::pair<DWORD, DWORD>{6, 6}));
  SendMessageW(edit, EM_SETSEL, 4, 5);
  EXPECT_EQ(Sel(edit), (std::pair<DWORD, DWORD>{4, 5}));
  SendMessageW(edit, EM_SETSEL, WPARAM(-5), LPARAM(-7));
  EXPECT_EQ(Sel(edit), (std::pair<DWORD, DWORD>{0, DWORD(TextOf(edit).size())}));
  for (WPARAM bad : {WPARAM(-2), WPARAM(1) << 40}) {
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, bad, 0), -1);
    EXPECT_EQ(SendMessageW(edit, EM_POSFROMCHAR, bad, 0), -1);
    SendMessageW(edit, EM_LINELENGTH, bad, 0);
    SendMessageW(edit, EM_LINEFROMCHAR, bad, 0);
  }
  EXPECT_EQ(SendMessageW(edit, EM_GETLINE, 0, 0), 0);
  // A surrogate pair typed in two WM_CHARs is one character; a lone half is dropped.
  SetWindowTextA(edit, "");
  SendMessageW(edit, WM_CHAR, 0xD83D, 0);
  SendMessageW(edit, WM_CHAR, 0xDE00, 0);
  SendMessageW(edit, WM_CHAR, 0xDC00, 0);
  EXPECT_EQ(TextOf(edit), "\xF0\x9F\x98\x80");
  // A large text with long lines lays out and paints.
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "word " + std::to_string(i) + (i % 50 == 0 ? "\r\n" : " ");
  SetWindowTextA(edit, big.c_str());
  session.PumpUntilIdle();
  EXPECT_EQ(size_t(GetWindowTextLengthA(edit)), big.size());
  With(VK_CONTROL, {VK_END});
  EXPECT_EQ(Sel(edit).second, DWORD(big.size()));
}

TEST_F(EditControl, FormattingRectangleMovesTheTextOfAMultilineBoxUntilItIsResized) {
  struct Case {
    const char* name;
    DWORD style;
    UINT message;
  };
  const Case cases[] = {
      {"redrawing", ES_MULTILINE | ES_AUTOHSCROLL, EM_SETRECT},
      {"without redrawing", ES_MULTILINE | ES_AUTOHSCROLL, EM_SETRECTNP},
      {"single line ignores it", 0, EM_SETRECTNP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND edit = Focused(c.style, u"ab", {10, 10, 210, 60});
    RECT before{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&before));
    const LRESULT firstBefore = SendMessageW(edit, EM_POSFROMCHAR, 0, 0);
    RECT wanted{20, 7, 150, 40};
    SendMessageW(edit, c.message, 0, reinterpret_cast<LPARAM>(&wanted));
    RECT now{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&now));
    const LRESULT first = SendMessageW(edit, EM_POSFROMCHAR, 0, 0);
    if (c.style & ES_MULTILINE) {
      EXPECT_EQ(now.left, 20);
      EXPECT_EQ(now.top, 7);
      EXPECT_EQ(now.right, 150);
      EXPECT_EQ(now.bottom, 40);
      // The first character sits at the rectangle's corner.
      EXPECT_EQ(short(LOWORD(first)), 20);
      EXPECT_EQ(short(HIWORD(first)), 7);
    } else {
      EXPECT_EQ(now.left, before.left);
      EXPECT_EQ(first, firstBefore);
    }
    // Resizing the window brings the default back; so does a null rectangle.
    SendMessageW(edit, c.message, 0, reinterpret_cast<LPARAM>(&wanted));
    SetWindowPos(edit, nullptr, 0, 0, 220, 50, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(SendMessageW(edit, EM_POSFROMCHAR, 0, 0), firstBefore);
    SendMessageW(edit, c.message, 0, reinterpret_cast<LPARAM>(&wanted));
    SendMessageW(edit, c.message, 0, 0);
    EXPECT_EQ(SendMessageW(edit, EM_POSFROMCHAR, 0, 0), firstBefore);
    DestroyWindow(edit);
  }
}

TEST_F(EditControl, HostileFormattingRectanglesAreTamed) {
  HWND edit = Focused(ES_MULTILINE | ES_WANTRETURN, u"one two three\r\nfour", {10, 10, 210, 110});
  const RECT rects[] = {{100, 100, 0, 0}, {-2147483647, -2147483647, 2147483647, 2147483647}, {5, 5, 5, 5}};
  for (const RECT& r : rects) {
    SendMessageW(edit, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&r));
    RECT now{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&now));
    EXPECT_LE(now.left, now.right);
    EXPECT_LE(now.top, now.bottom);
    session.Type(u"x\r");
    session.Key(VK_UP);
    session.PumpUntilIdle();
  }
  EXPECT_GE(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 3);
}

}  // namespace
