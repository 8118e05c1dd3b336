// The tool bar driven as a user drives it: buttons pressed, checked and dropped down, hot
// tracking of a flat bar; item rectangles with separators, text and wrapping; texts and
// states by command; bad input refused.
#include <cstring>
#include <string>

#include "platform/gui/tests/CommonControlsHost.h"
#include "platform/win/user/TextBufferRoom.h"

namespace gui::testing {
namespace {

// Builds one button record. Without text iString is -1 and not 0, because small non-negative
// values are indexes into the bar's string pool and 0 would name its first string.
TBBUTTON Button(int image, int command, BYTE style = BTNS_BUTTON, const char* text = nullptr,
                BYTE state = TBSTATE_ENABLED) {
  TBBUTTON b{};
  b.iBitmap = image;
  b.idCommand = command;
  b.fsState = state;
  b.fsStyle = style;
  b.iString = text ? reinterpret_cast<intptr_t>(text) : -1;
  return b;
}
TBBUTTON Separator() { return Button(0, 0, BTNS_SEP); }

class ToolBarTest : public CommonControls {
protected:
  // Makes a bar, fills it and returns it with an empty record of what the parent heard. The pump
  // comes before Forget so that messages still queued from the creation are not taken for the
  // test's own.
  HWND MakeBar(DWORD style, RECT r, std::initializer_list<TBBUTTON> buttons) {
    HWND bar = Make(u"ToolbarWindow32", style, r);
    // The bar steps through the records by this size, so it has to be told before the first
    // TB_ADDBUTTONS.
    SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    const std::vector<TBBUTTON> list(buttons);
    EXPECT_TRUE(SendMessageW(bar, TB_ADDBUTTONS, list.size(), reinterpret_cast<LPARAM>(list.data())));
    session.PumpUntilIdle();
    Forget();
    return bar;
  }
  // Takes an index, in which separators count too, and gives client coordinates of the bar. If the
  // bar refuses the index, the test fails and the rectangle is empty.
  static RECT ItemRect(HWND bar, int i) {
    RECT r{};
    EXPECT_TRUE(SendMessageW(bar, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)));
    return r;
  }
  // Looks the button up by command and not by index. An unknown command gives -1, which has every
  // state bit set, so test for it before masking.
  static LRESULT State(HWND bar, int command) { return SendMessageW(bar, TB_GETSTATE, command, 0); }
};

TEST_F(ToolBarTest, AClickPressesTheButtonAndSendsItsCommand) {
  HWND bar = MakeBar(0, {0, 0, 300, 30}, {Button(0, 101), Button(1, 102)});
  // Plain buttons are 23 wide, so x = 30 lies in the second one (23 to 46), and the later x = 200
  // lies past both.
  const POINT p = At(bar, 30, 10);
  session.MoveMouse(p);
  session.Press();
  EXPECT_EQ(State(bar, 102) & TBSTATE_PRESSED, TBSTATE_PRESSED);
  EXPECT_EQ(Heard(), std::vector<std::string>{}) << "nothing before the release";
  session.Release();
  EXPECT_EQ(State(bar, 102), TBSTATE_ENABLED);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"command 102 0"}));
  // Released away from the button: no command.
  Forget();
  session.MoveMouse(p);
  session.Press();
  session.MoveMouse(At(bar, 200, 10));
  EXPECT_EQ(State(bar, 102) & TBSTATE_PRESSED, 0) << "shown up while the mouse is off it";
  session.Release();
  EXPECT_EQ(Heard(), std::vector<std::string>{});
}

// Clicks go by index and states by command: the separator takes index 1, so the group's commands 2
// and 3 are at indexes 2 and 3. The last button gets state 0, which lacks TBSTATE_ENABLED, and its
// click must leave no command in the list.
TEST_F(ToolBarTest, CheckButtonsToggleAndACheckGroupKeepsOne) {
  HWND bar = MakeBar(0, {0, 0, 300, 30},
                     {Button(0, 1, BTNS_CHECK), Separator(), Button(1, 2, BTNS_CHECKGROUP),
                      Button(2, 3, BTNS_CHECKGROUP), Button(3, 4, BTNS_BUTTON, nullptr, 0)});
  ClickAt(bar, Centre(ItemRect(bar, 0)));
  EXPECT_EQ(State(bar, 1) & TBSTATE_CHECKED, TBSTATE_CHECKED);
  ClickAt(bar, Centre(ItemRect(bar, 0)));
  EXPECT_EQ(State(bar, 1) & TBSTATE_CHECKED, 0);
  ClickAt(bar, Centre(ItemRect(bar, 2)));
  ClickAt(bar, Centre(ItemRect(bar, 3)));
  EXPECT_EQ(State(bar, 2) & TBSTATE_CHECKED, 0);
  EXPECT_EQ(State(bar, 3) & TBSTATE_CHECKED, TBSTATE_CHECKED);
  ClickAt(bar, Centre(ItemRect(bar, 4)));  // disabled
  EXPECT_EQ(Heard(), (std::vector<std::string>{"command 1 0", "command 1 0", "command 2 0", "command 3 0"}));
  EXPECT_EQ(SendMessageW(bar, TB_ISBUTTONCHECKED, 3, 0), TBSTATE_CHECKED);
  EXPECT_EQ(SendMessageW(bar, TB_ISBUTTONENABLED, 4, 0), 0);
}

TEST_F(ToolBarTest, DropDownButtonsAskTheParentForTheirMenu) {
  HWND bar = MakeBar(TBSTYLE_FLAT, {0, 0, 300, 30},
                     {Button(0, 11, BTNS_DROPDOWN), Button(1, 12, BTNS_WHOLEDROPDOWN), Button(2, 13)});
  // Pressed while the parent shows its menu.
  LRESULT stateDuring = 0;
  // The state has to be read inside the notification, since the button is up again by the time
  // ClickAt returns. The hook returns nullopt and the notification is still recorded, as the list
  // below shows.
  HostAnswer() = [&](UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_NOTIFY && reinterpret_cast<const NMHDR*>(l)->code == TBN_DROPDOWN)
      stateDuring = State(reinterpret_cast<const NMHDR*>(l)->hwndFrom, reinterpret_cast<const NMTOOLBARA*>(l)->iItem);
    return std::nullopt;
  };
  ClickAt(bar, Centre(ItemRect(bar, 0)));
  EXPECT_EQ(stateDuring & TBSTATE_PRESSED, TBSTATE_PRESSED);
  ClickAt(bar, Centre(ItemRect(bar, 1)));
  // Without separate arrows a click anywhere on either kind of button asks for the menu, and no
  // command comes with it.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"notify TBN_DROPDOWN 11", "notify TBN_DROPDOWN 12"}));
  EXPECT_EQ(State(bar, 11), TBSTATE_ENABLED);
  // With separate arrows, the button's face sends its command and only the arrow drops down.
  SendMessageW(bar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  Forget();
  // Read after the style change, so that the right edge is that of the button with its arrow.
  const RECT r = ItemRect(bar, 0);
  // Five pixels in from the left is on the face; four in from the right is on the arrow.
  ClickAt(bar, {r.left + 5, r.top + 5});
  ClickAt(bar, {r.right - 4, r.top + 5});
  EXPECT_EQ(Heard(), (std::vector<std::string>{"command 11 0", "notify TBN_DROPDOWN 11"}));
}

// The program changes the buttons while one is held down (a timer updating the bar) or while
// the parent answers a drop-down: the press stays with the button pressed, wherever it went,
// its release lets the mouse go, and no button is left pressed or clicked in its place.
TEST_F(ToolBarTest, ButtonsChangedWhileOneIsPressed) {
  enum class Change { DeleteBefore, InsertBefore, DeletePressed, DeleteAll };
  const struct {
    const char* Name;
    Change What;
    bool Clicked;  // the pressed button's command comes
  } cases[] = {{"a button before it deleted", Change::DeleteBefore, true},
               {"a button inserted before it", Change::InsertBefore, true},
               {"the pressed button deleted", Change::DeletePressed, false},
               {"every button deleted", Change::DeleteAll, false}};
  // Makes the chosen change by messages, as a program would. The first half of the test calls it
  // between press and release, the second half from inside the notification.
  auto change = [](HWND Bar, Change What) {
    const TBBUTTON added = Button(4, 109);
    switch (What) {
      case Change::DeleteBefore: SendMessageW(Bar, TB_DELETEBUTTON, 0, 0); break;
      case Change::InsertBefore: SendMessageW(Bar, TB_INSERTBUTTON, 0, reinterpret_cast<LPARAM>(&added)); break;
      // TB_DELETEBUTTON takes an index, so the pressed button is looked up by its command first.
      case Change::DeletePressed: SendMessageW(Bar, TB_DELETEBUTTON, SendMessageW(Bar, TB_COMMANDTOINDEX, 103, 0), 0); break;
      case Change::DeleteAll:
        // Index 0 is deleted until the bar refuses it, which happens when no button is left.
        while (SendMessageW(Bar, TB_DELETEBUTTON, 0, 0)) {
        }
        break;
    }
  };
  // Deleted commands have to be skipped: their state is -1, and its pressed bit would read as a
  // button held down.
  auto noneHeldDown = [](HWND Bar) {
    for (int command : {101, 102, 103, 104, 109})
      if (State(Bar, command) != -1 && (State(Bar, command) & TBSTATE_PRESSED)) return false;
    return true;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    HWND bar = MakeBar(0, {0, 0, 300, 30}, {Button(0, 101), Button(1, 102), Button(2, 103), Button(3, 104)});
    // The pressed button's place before the change, in client coordinates; it is also where the
    // mouse is let go if the button has been deleted.
    const POINT at = Centre(ItemRect(bar, 2));
    session.MoveMouse(At(bar, at.x, at.y));
    session.Press();
    change(bar, c.What);
    session.PumpUntilIdle();
    // Released over the pressed button where it is now, or where it was.
    const LRESULT index = SendMessageW(bar, TB_COMMANDTOINDEX, 103, 0);
    // Command 103 starts at index 2. Deleting before it moves it to 1 and inserting before it
    // moves it to 3, and the mouse follows. When only 103 is deleted, 104 slides under the old
    // point, and the release there must not click it.
    const POINT to = index >= 0 ? Centre(ItemRect(bar, int(index))) : at;
    session.MoveMouse(At(bar, to.x, to.y));
    session.Release();
    EXPECT_NE(GetCapture(), bar) << "the bar keeps the mouse";
    EXPECT_TRUE(noneHeldDown(bar));
    EXPECT_EQ(Heard(), c.Clicked ? std::vector<std::string>{"command 103 0"} : std::vector<std::string>{});
    // The next click is the user's as ever.
    Forget();
    // With every button gone there is nothing to click, so 104 is put back for the last check.
    if (c.What == Change::DeleteAll) {
      const TBBUTTON again = Button(0, 104);
      SendMessageW(bar, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&again));
    }
    // The index of 104 differs from case to case, so it is looked up by command.
    ClickAt(bar, Centre(ItemRect(bar, int(SendMessageW(bar, TB_COMMANDTOINDEX, 104, 0)))));
    EXPECT_EQ(Heard(), std::vector<std::string>{"command 104 0"});
    DestroyWindow(bar);
  }
  // Inside the drop-down's notification the parent changes the buttons before it.
  for (Change what : {Change::DeleteBefore, Change::InsertBefore}) {
    SCOPED_TRACE(what == Change::DeleteBefore ? "drop-down, one before deleted" : "drop-down, one inserted before");
    HWND bar = MakeBar(0, {0, 0, 300, 30}, {Button(0, 101), Button(1, 102), Button(2, 103, BTNS_WHOLEDROPDOWN)});
    // A second pressed button shows up a bar that remembers the drop-down button by index. After
    // the insertion 103 is at index 3 and 102 at the old index 2, so releasing index 2 would let
    // go of the wrong one. After the deletion 103 is at index 1 and index 2 is past the end.
    SendMessageW(bar, TB_SETSTATE, 102, TBSTATE_ENABLED | TBSTATE_PRESSED);
    HostAnswer() = [&](UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
      if (m == WM_NOTIFY && reinterpret_cast<const NMHDR*>(l)->code == TBN_DROPDOWN) change(bar, what);
      return std::nullopt;
    };
    ClickAt(bar, Centre(ItemRect(bar, 2)));
    // The hook refers to this pass's bar and change, so it is dropped before either goes away.
    HostAnswer() = nullptr;
    EXPECT_EQ(State(bar, 103), TBSTATE_ENABLED) << "the drop-down button stays pressed";
    EXPECT_EQ(State(bar, 102), TBSTATE_ENABLED | TBSTATE_PRESSED) << "another button let go";
    DestroyWindow(bar);
  }
}

TEST_F(ToolBarTest, AFlatBarFollowsTheMouseWithItsHotButton) {
  HWND bar = MakeBar(TBSTYLE_FLAT, {0, 0, 300, 30}, {Button(0, 1), Separator(), Button(1, 2)});
  session.MoveMouse(At(bar, Centre(ItemRect(bar, 2)).x, 10));
  // The hot item is an index and not a command: the first button, command 1, is reported as 0
  // further down. No hot item is -1.
  EXPECT_EQ(SendMessageW(bar, TB_GETHOTITEM, 0, 0), 2);
  session.MoveMouse(At(bar, Centre(ItemRect(bar, 1)).x, 10));
  EXPECT_EQ(SendMessageW(bar, TB_GETHOTITEM, 0, 0), -1) << "a separator is never hot";
  session.MoveMouse(At(bar, Centre(ItemRect(bar, 0)).x, 10));
  EXPECT_EQ(SendMessageW(bar, TB_GETHOTITEM, 0, 0), 0);
  // The hot button is raised: its top-left edge is in the highlight colour.
  const RECT r = ItemRect(bar, 0);
  EXPECT_EQ(session.PixelAt(bar, r.left, r.top + 5), GetSysColor(COLOR_BTNHIGHLIGHT));
  // The other button is not hot, so on a flat bar it has no raised edge.
  EXPECT_NE(session.PixelAt(bar, ItemRect(bar, 2).left, r.top + 5), GetSysColor(COLOR_BTNHIGHLIGHT));
  session.MoveMouse(At(host, 400, 300));
  EXPECT_EQ(SendMessageW(bar, TB_GETHOTITEM, 0, 0), -1);
}

// Item rectangles: 16 x 15 bitmaps give 23 x 22 buttons, separators are 8 wide (or their
// iBitmap), text goes below (all buttons as wide as the widest) or beside with
// TBSTYLE_LIST, and a wrapable bar starts a new row where a button would pass its edge.
TEST_F(ToolBarTest, ItemRectanglesWithSeparatorsTextAndWrapping) {
  // Bit 0 of style is the table's own mark for "with text"; it is masked off before the bar is
  // made and does not reach the window.
  struct Case {
    const char* name;
    DWORD style;
    int width;
    std::vector<RECT> rects;
    int rows;
  };
  static const char kOpen[] = "Open", kSave[] = "Save all";
  // The items are button, separator, button, separator of width 12, button: 23 + 8 + 23 + 12 + 23
  // = 89. In the wrapped case the bar is 60 wide; the second button ends at 54 and the wide
  // separator would end at 66, so it opens the second row. With text below, "Save all" makes the
  // buttons 39 wide, the one without text included; beside, the widths are 49, 60 and 23.
  const Case cases[] = {
      {"plain", 0, 300, {{0, 0, 23, 22}, {23, 0, 31, 22}, {31, 0, 54, 22}, {54, 0, 66, 22}, {66, 0, 89, 22}}, 1},
      {"wrapped", TBSTYLE_WRAPABLE, 60, {{0, 0, 23, 22}, {23, 0, 31, 22}, {31, 0, 54, 22}, {0, 22, 12, 44}, {12, 22, 35, 44}}, 2},
      {"text below", 1, 300, {{0, 0, 39, 36}, {39, 0, 47, 36}, {47, 0, 86, 36}, {86, 0, 98, 36}, {98, 0, 137, 36}}, 1},
      {"text beside", TBSTYLE_LIST | 1, 300, {{0, 0, 49, 22}, {49, 0, 57, 22}, {57, 0, 117, 22}, {117, 0, 129, 22}, {129, 0, 152, 22}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool text = c.style & 1;
    HWND bar = MakeBar(c.style & ~DWORD(1), {0, 0, c.width, 60},
                       {Button(0, 1, BTNS_BUTTON, text ? kOpen : nullptr), Separator(),
                        Button(1, 2, BTNS_BUTTON, text ? kSave : nullptr), Button(12, 0, BTNS_SEP), Button(2, 3)});
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ItemRect(bar, i), c.rects[size_t(i)]) << "button " << i;
    EXPECT_EQ(SendMessageW(bar, TB_GETROWS, 0, 0), c.rows);
    DestroyWindow(bar);
  }
}

TEST_F(ToolBarTest, TextsAndStatesByCommand) {
  static const char kText[] = "Find";
  HWND bar = MakeBar(0, {0, 0, 300, 40}, {Button(0, 5, BTNS_BUTTON, kText), Button(1, 6)});
  EXPECT_EQ(SendMessageA(bar, TB_GETBUTTONTEXTA, 5, 0), 4) << "a null buffer asks for the length";
  char buffer[16];
  EXPECT_EQ(SendMessageA(bar, TB_GETBUTTONTEXTA, 5, reinterpret_cast<LPARAM>(buffer)), 4);
  EXPECT_STREQ(buffer, "Find");
  {
    // A caller that told its buffer's room gets no more than that.
    std::memset(buffer, '#', sizeof buffer);
    // The room of 3 counts the terminating null, so two letters fit and the fourth byte stays as
    // it was. The object lives in its own block, and after it the same buffer takes "Paste" in
    // full.
    const win::TextBufferRoom told(buffer, 3);
    EXPECT_EQ(SendMessageA(bar, TB_GETBUTTONTEXTA, 5, reinterpret_cast<LPARAM>(buffer)), 2);
    EXPECT_STREQ(buffer, "Fi");
    EXPECT_EQ(buffer[3], '#');
  }
  EXPECT_EQ(SendMessageA(bar, TB_GETBUTTONTEXTA, 6, reinterpret_cast<LPARAM>(buffer)), 0);
  // An unknown command gives -1, which keeps it apart from a button that has no text and gives 0.
  EXPECT_EQ(SendMessageA(bar, TB_GETBUTTONTEXTA, 99, reinterpret_cast<LPARAM>(buffer)), -1);
  // TB_SETSTATE replaces the whole state, while TB_ENABLEBUTTON below changes the enabled bit and
  // leaves the check alone.
  EXPECT_TRUE(SendMessageW(bar, TB_SETSTATE, 6, MAKELONG(TBSTATE_ENABLED | TBSTATE_CHECKED, 0)));
  EXPECT_EQ(State(bar, 6), TBSTATE_ENABLED | TBSTATE_CHECKED);
  EXPECT_TRUE(SendMessageW(bar, TB_ENABLEBUTTON, 6, FALSE));
  EXPECT_EQ(State(bar, 6), TBSTATE_CHECKED);
  TBBUTTON got{};
  // TB_GETBUTTON takes an index, here 0, where the text and state messages take a command.
  EXPECT_TRUE(SendMessageW(bar, TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&got)));
  EXPECT_EQ(got.idCommand, 5);
  EXPECT_STREQ(reinterpret_cast<const char*>(got.iString), "Find");
  // Strings from the pool, by index.
  EXPECT_EQ(SendMessageA(bar, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("Cut\0Paste\0")), 0);
  TBBUTTON pooled = Button(3, 7);
  // The two strings were added as one block, each ended by a null and the block by one more. The
  // call returned 0, the index of "Cut", so 1 is "Paste".
  pooled.iString = 1;
  EXPECT_TRUE(SendMessageW(bar, TB_INSERTBUTTON, 1, reinterpret_cast<LPARAM>(&pooled)));
  EXPECT_EQ(SendMessageA(bar, TB_GETBUTTONTEXTA, 7, reinterpret_cast<LPARAM>(buffer)), 5);
  EXPECT_STREQ(buffer, "Paste");
  EXPECT_EQ(SendMessageW(bar, TB_COMMANDTOINDEX, 7, 0), 1);
  EXPECT_TRUE(SendMessageW(bar, TB_DELETEBUTTON, 1, 0));
  EXPECT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 2);
}

TEST_F(ToolBarTest, ImageListsForEachState) {
  HWND bar = MakeBar(0, {0, 0, 300, 40}, {Button(0, 1)});
  HIMAGELIST normal = ImageList_Create(20, 18, ILC_COLOR32, 1, 1), hot = ImageList_Create(20, 18, ILC_COLOR32, 1, 1),
             disabled = ImageList_Create(20, 18, ILC_COLOR32, 1, 1);
  // Setting a list returns the one it replaces, and there was none yet.
  EXPECT_EQ(SendMessageW(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(normal)), 0);
  SendMessageW(bar, TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(hot));
  SendMessageW(bar, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(disabled));
  EXPECT_EQ(SendMessageW(bar, TB_GETIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(normal));
  EXPECT_EQ(SendMessageW(bar, TB_GETHOTIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(hot));
  EXPECT_EQ(SendMessageW(bar, TB_GETDISABLEDIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(disabled));
  // The margins are the same 7 pixels each way as with the default images: 16 x 15 gives 23 x 22,
  // and 20 x 18 gives 27 x 25.
  EXPECT_EQ(ItemRect(bar, 0), (RECT{0, 0, 27, 25})) << "buttons follow the image size";
  // The bar does not own its image lists, so the test frees them.
  for (HIMAGELIST list : {normal, hot, disabled}) ImageList_Destroy(list);
}

TEST_F(ToolBarTest, BadInputIsRefused) {
  HWND bar = MakeBar(0, {0, 0, 300, 40}, {Button(0, 1), Button(1, 2)});
  RECT r;
  TBBUTTON b{};
  // One past the end, all bits set, and a value whose low 32 bits are 0. Cut down to an int the
  // last would pass for the first button, so the bar has to check the full width.
  for (WPARAM bad : {WPARAM(2), WPARAM(-1), WPARAM(1) << 40}) {
    EXPECT_FALSE(SendMessageW(bar, TB_GETITEMRECT, bad, reinterpret_cast<LPARAM>(&r)));
    EXPECT_FALSE(SendMessageW(bar, TB_GETBUTTON, bad, reinterpret_cast<LPARAM>(&b)));
    EXPECT_FALSE(SendMessageW(bar, TB_DELETEBUTTON, bad, 0));
  }
  // Index 0 exists, so here it is the null pointer that is refused.
  EXPECT_FALSE(SendMessageW(bar, TB_GETITEMRECT, 0, 0));
  EXPECT_FALSE(SendMessageW(bar, TB_GETBUTTON, 0, 0));
  EXPECT_FALSE(SendMessageW(bar, TB_ADDBUTTONS, 3, 0));
  EXPECT_FALSE(SendMessageW(bar, TB_INSERTBUTTON, 0, 0));
  EXPECT_EQ(SendMessageW(bar, TB_GETSTATE, 42, 0), -1);
  EXPECT_FALSE(SendMessageW(bar, TB_SETSTATE, 42, TBSTATE_ENABLED));
  EXPECT_EQ(SendMessageW(bar, TB_ISBUTTONCHECKED, 42, 0), -1);
  EXPECT_EQ(SendMessageA(bar, TB_ADDSTRINGA, 0, 0), -1);
  // A string index past the pool gives a button without text.
  TBBUTTON stray = Button(0, 9);
  stray.iString = 500;
  // Inserted in front, so the bar now holds the commands 9, 1 and 2 in that order.
  EXPECT_TRUE(SendMessageW(bar, TB_INSERTBUTTON, 0, reinterpret_cast<LPARAM>(&stray)));
  EXPECT_EQ(SendMessageA(bar, TB_GETBUTTONTEXTA, 9, 0), 0);
  // A record size below the fixed fields is ignored; a smaller record is read as far as it goes.
  SendMessageW(bar, TB_BUTTONSTRUCTSIZE, 4, 0);
  // Laid out like the start of a TBBUTTON but ending after the style, so a record carries no
  // string field. Two ints and two bytes are padded to 12 bytes, and that is the size announced.
  struct Short {
    int image, command;
    BYTE state, style;
  } shortRecords[2] = {{0, 21, TBSTATE_ENABLED, 0}, {1, 22, TBSTATE_ENABLED, 0}};
  SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(Short), 0);
  EXPECT_TRUE(SendMessageW(bar, TB_ADDBUTTONS, 2, reinterpret_cast<LPARAM>(shortRecords)));
  // The three buttons already there take indexes 0 to 2, so 21 is at 3 and 22 at 4. Finding 22
  // shows that the bar stepped by the shorter size.
  EXPECT_EQ(SendMessageW(bar, TB_COMMANDTOINDEX, 22, 0), 4);
  EXPECT_EQ(SendMessageA(bar, TB_GETBUTTONTEXTA, 22, 0), 0);
}

}  // namespace
}  // namespace gui::testing
