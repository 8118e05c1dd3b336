// The system combo box in its drop-down and simple styles, whose edit the user types in,
// driven by injected input on the headless display, notifications recorded at the parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/tests/ControlHost.h"
#include "platform/win/user/DialogManager.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/EditControl.h"
#include "platform/win/user/controls/ListBoxControl.h"

namespace {

using namespace win;
using quorvex_test::Record;

// The items are in alphabetical order, so CBS_SORT leaves their indexes alone, and their different
// first letters make each search below clear.
constexpr const char* kItems[] = {"Apple", "Banana", "Cherry", "Damson"};

// The length leaves out the closing zero, so the buffer gets one more; the final resize cuts the
// text to the count that was copied. An empty text thus needs a buffer of 1 and comes back as "".
// The A messages carry UTF-8.
std::string TextOf(HWND hwnd) {
  std::string text(size_t(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
  text.resize(size_t(SendMessageA(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

// Start and end of the edit's selection, the end exclusive; two equal numbers are a caret without
// a selection.
std::pair<DWORD, DWORD> EditSel(HWND combo) {
  DWORD from = 0, to = 0;
  SendMessageW(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  return {from, to};
}

// The chosen index, or -1 when nothing is chosen.
LRESULT Cursel(HWND combo) { return SendMessageW(combo, CB_GETCURSEL, 0, 0); }
LRESULT Send(HWND combo, UINT message, WPARAM wParam, const char* text) {
  return SendMessageA(combo, message, wParam, reinterpret_cast<LPARAM>(text));
}

// The parent window from ControlHost records the notification codes that its children send, and
// the tests compare that record as a whole, in order.
class ComboEditStyles : public quorvex_test::ControlHost {
protected:
  // The window classes must be registered before Combo can create a box of them.
  ComboEditStyles() { RegisterCommonControlClasses(); }

  // A combo box of `style` holding kItems, 21 pixels high or, simple, with room for its list.
  HWND Combo(DWORD style) {
    const RECT r = style == CBS_SIMPLE ? RECT{20, 20, 180, 140} : RECT{20, 20, 180, 41};
    HWND combo = Make(u"ComboBox", style, r);
    for (const char* s : kItems) Send(combo, CB_ADDSTRING, 0, s);
    session.PumpUntilIdle();
    return combo;
  }
  // The combo box with the focus in its edit, notifications cleared.
  HWND Focused(DWORD style) {
    HWND combo = Combo(style);
    SetFocus(combo);
    session.PumpUntilIdle();
    // Cleared only after the messages are handled, so that CBN_SETFOCUS from this call does not
    // turn up in a test's list.
    Record().commands.clear();
    return combo;
  }
  // Both parts are looked up as child windows by their fixed IDs; a style without such a child
  // gives null.
  static HWND EditOf(HWND combo) { return GetDlgItem(combo, 1001); }
  static HWND ListOf(HWND combo) { return GetDlgItem(combo, 1000); }
  // The screen point in the middle of an item of a list box.
  POINT ItemPoint(HWND list, int index) {
    // The rectangle is relative to the list, so At turns its middle into a screen point for the
    // mouse.
    RECT r{};
    SendMessageW(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
    return At(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
};

// Runs a test once with the list that drops and once with the list that is always shown, for
// behaviour the two have in common.
class EitherEditStyle : public ComboEditStyles, public ::testing::WithParamInterface<DWORD> {};
INSTANTIATE_TEST_SUITE_P(Styles, EitherEditStyle, ::testing::Values(CBS_DROPDOWN, CBS_SIMPLE),
                         [](const auto& info) { return info.param == CBS_SIMPLE ? "Simple" : "DropDown"; });

TEST_P(EitherEditStyle, TypingTellsEditUpdateBeforeEditChangeAndKeepsTheIndex) {
  HWND combo = Combo(GetParam());
  // Choosing by message tells the parent nothing, which is why the record below starts with the
  // focus.
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(TextOf(combo), "Banana");
  session.Click(At(EditOf(combo), 4, 4));
  ASSERT_EQ(GetFocus(), EditOf(combo));
  EXPECT_EQ(Record().commands, std::vector<WORD>{CBN_SETFOCUS}) << "a chosen item's text is not the user's edit";
  Record().commands.clear();
  // The caret goes behind "Banana" first, so the two characters are added at the end. Each of them
  // gives its own pair of notifications, the update before the change.
  session.Key(VK_END);
  session.Type(u"s!");
  EXPECT_EQ(TextOf(combo), "Bananas!");
  EXPECT_EQ(SendMessageW(combo, WM_GETTEXTLENGTH, 0, 0), 8);
  EXPECT_EQ(Record().commands, (std::vector<WORD>{CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE}));
  EXPECT_EQ(Cursel(combo), 1) << "typed text leaves the chosen index until another item is chosen";
}

TEST_P(EitherEditStyle, UpAndDownChooseItemsIntoTheEdit) {
  HWND combo = Focused(GetParam());
  // Nothing is chosen at first, so the first Down takes item 0 and the second item 1.
  session.Key(VK_DOWN);
  session.Key(VK_DOWN);
  EXPECT_EQ(Cursel(combo), 1);
  EXPECT_EQ(TextOf(combo), "Banana");
  EXPECT_EQ(EditSel(combo), (std::pair<DWORD, DWORD>{0, 6})) << "the chosen text is selected whole";
  session.Key(VK_UP);
  // The first Up reached item 0 and this one has nowhere to go: four keys, but only three
  // CBN_SELCHANGE.
  session.Key(VK_UP);
  EXPECT_EQ(Cursel(combo), 0);
  EXPECT_EQ(TextOf(combo), "Apple");
  EXPECT_EQ(Record().commands, (std::vector<WORD>{CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE}));
  // Left and Home stay with the edit's caret.
  session.Key(VK_LEFT);
  // The keys that move the caret end the selection and leave the chosen index alone.
  session.Key(VK_HOME);
  EXPECT_EQ(Cursel(combo), 0);
  EXPECT_EQ(EditSel(combo), (std::pair<DWORD, DWORD>{0, 0}));
}

TEST_P(EitherEditStyle, FocusIsTheBoxsWhileItIsInTheEdit) {
  HWND combo = Combo(GetParam());
  HWND other = Make(u"Edit", WS_BORDER, {20, 200, 120, 221});
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  // The caret is put at 2 beforehand, so the selection 0 to 6 below must come from entering the
  // box.
  SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(2, 2));
  SetFocus(combo);
  session.PumpUntilIdle();
  EXPECT_EQ(GetFocus(), EditOf(combo)) << "the box hands the focus to its edit";
  EXPECT_EQ(EditSel(combo), (std::pair<DWORD, DWORD>{0, 6})) << "entering the box selects its text";
  SetFocus(other);
  session.PumpUntilIdle();
  // Moving between the box and its own edit is not reported. The last code is from the other edit,
  // which shares the parent and gets the focus after the box has lost it.
  EXPECT_EQ(Record().commands, (std::vector<WORD>{CBN_SETFOCUS, CBN_KILLFOCUS, EN_SETFOCUS}));
}

TEST_P(EitherEditStyle, DisablingTheBoxDisablesItsParts) {
  HWND combo = Combo(GetParam());
  EnableWindow(combo, FALSE);
  for (HWND part : {EditOf(combo), ListOf(combo)}) {
    // The list is not a child window in every style, so there may be no handle to check.
    if (part) {
      EXPECT_FALSE(IsWindowEnabled(part));
    }
  }
  // A click on a disabled edit must not bring the focus into it.
  session.Click(At(EditOf(combo), 4, 4));
  EXPECT_NE(GetFocus(), EditOf(combo));
  EnableWindow(combo, TRUE);
  EXPECT_TRUE(IsWindowEnabled(EditOf(combo)));
}

TEST_F(ComboEditStyles, ChoosingFromTheDroppedListFillsTheEdit) {
  HWND combo = Combo(CBS_DROPDOWN);
  RECT box;
  GetWindowRect(combo, &box);
  session.Click({box.right - 6, box.top + 10});  // the drop button
  ASSERT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), 1);
  EXPECT_EQ(GetFocus(), EditOf(combo));
  const int row = int(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
  // The list starts right under the box with a border of 1 pixel. Two full rows and half a row
  // more reach the middle of the third item: with rows of 13 pixels that is 1 + 26 + 6 = 33 below
  // the box.
  session.Click({box.left + 20, box.bottom + 1 + 2 * row + row / 2});
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
  EXPECT_EQ(Cursel(combo), 2);
  EXPECT_EQ(TextOf(combo), "Cherry");
  EXPECT_EQ(EditSel(combo), (std::pair<DWORD, DWORD>{0, 6}));
  // The list closes before the parent hears of the new choice, so CBN_SELCHANGE comes after
  // CBN_CLOSEUP.
  EXPECT_EQ(Record().commands,
            (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
}

TEST_F(ComboEditStyles, DropDownKeysOpenStepAndPick) {
  HWND combo = Focused(CBS_DROPDOWN);
  session.Key(VK_F4);
  ASSERT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), 1);
  // A dialog would otherwise take Enter for its default button and Escape for Cancel before the
  // open list saw them.
  EXPECT_EQ(SendMessageW(EditOf(combo), WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS)
      << "Enter and Escape are the open list's";
  // With the list open the keys only move its highlight, to item 0 and then 1; Enter makes that
  // the choice.
  session.Key(VK_DOWN);
  session.Key(VK_DOWN);
  EXPECT_EQ(Cursel(combo), -1) << "the open list's highlight is not yet a choice";
  session.Key(VK_RETURN);
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
  EXPECT_EQ(TextOf(combo), "Banana");
  // Alt and Down open the list just as F4 does.
  With(VK_MENU, {VK_DOWN});
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), 1);
  session.Key(VK_DOWN);
  // The highlight had moved on to item 2. Escape drops it, and the record ends with
  // CBN_SELENDCANCEL and CBN_CLOSEUP, with no CBN_SELCHANGE.
  session.Key(VK_ESCAPE);
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
  EXPECT_EQ(Cursel(combo), 1) << "Escape keeps the choice";
  EXPECT_EQ(Record().commands, (std::vector<WORD>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE, CBN_DROPDOWN,
                                                  CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(ComboEditStyles, SimpleListIsShownAndAClickInItChooses) {
  HWND combo = Focused(CBS_SIMPLE);
  HWND list = ListOf(combo);
  ASSERT_NE(list, nullptr);
  char name[32];
  GetClassNameA(list, name, sizeof name);
  EXPECT_STREQ(name, "ComboLBox");
  EXPECT_TRUE(IsWindowVisible(list));
  RECT edit, shown;
  GetWindowRect(EditOf(combo), &edit);
  GetWindowRect(list, &shown);
  EXPECT_GE(shown.top, edit.bottom) << "the list lies under the edit";
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 4);

  session.Key(VK_F4);
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), 0) << "nothing drops from a simple box";
  // The list belongs to the box and takes the click without taking the focus, so the parent sees
  // the choice and nothing else.
  session.Click(ItemPoint(list, 3));
  EXPECT_EQ(Cursel(combo), 3);
  EXPECT_EQ(TextOf(combo), "Damson");
  EXPECT_EQ(GetFocus(), EditOf(combo)) << "the caret stays in the edit";
  EXPECT_EQ(Record().commands, std::vector<WORD>{CBN_SELCHANGE}) << "no focus is lost to the list";
  RECT r{};
  SendMessageW(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r));
  // Looks 3 pixels from the right edge, clear of the item's text, to get the row's background
  // colour.
  EXPECT_EQ(session.PixelAt(list, r.right - 3, (r.top + r.bottom) / 2), GetSysColor(COLOR_HIGHLIGHT));
  session.Key(VK_UP);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2) << "the list follows the keys";
}

TEST_F(ComboEditStyles, SimpleListFollowsTheItems) {
  HWND combo = Combo(CBS_SIMPLE | CBS_SORT);
  HWND list = ListOf(combo);
  // Reads an item in the same way as TextOf: length plus one, then cut to what was copied.
  const auto listText = [list](int index) {
    std::string text(size_t(SendMessageA(list, LB_GETTEXTLEN, WPARAM(index), 0)) + 1, '\0');
    text.resize(size_t(SendMessageA(list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()))));
    return text;
  };
  SendMessageW(combo, CB_SETCURSEL, 2, 0);
  // Sorting puts "Avocado" between "Apple" and "Banana", at index 1, which moves the chosen
  // "Cherry" from 2 to 3.
  EXPECT_EQ(Send(combo, CB_ADDSTRING, 0, "Avocado"), 1);
  EXPECT_EQ(listText(1), "Avocado");
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 3) << "the chosen item moved down with the insertion";
  // CB_INSERTSTRING keeps to the given index even in a sorted box; "Cherry" moves on to 4.
  EXPECT_EQ(Send(combo, CB_INSERTSTRING, 0, "Zest"), 0);
  EXPECT_EQ(listText(0), "Zest");
  // Index 4 is the chosen "Cherry". The result is the number of items left, 5 of 6.
  EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 4, 0), 5);
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), -1) << "the chosen item went";
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(TextOf(combo), "") << "emptying the box empties its edit";
}

TEST_P(EitherEditStyle, TextMessagesActOnTheEditWithoutTellingOfAnEdit) {
  HWND combo = Combo(GetParam());
  SendMessageW(combo, CB_SETCURSEL, 3, 0);
  // The u with two dots is two bytes in UTF-8 but one UTF-16 unit, so the wide messages below
  // count 4 characters.
  EXPECT_EQ(SendMessageA(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("gr\xC3\xBCn")), TRUE);
  EXPECT_EQ(TextOf(EditOf(combo)), "gr\xC3\xBCn");
  char16_t wide[8] = {};
  EXPECT_EQ(SendMessageW(combo, WM_GETTEXT, 8, reinterpret_cast<LPARAM>(wide)), 4);
  EXPECT_EQ(std::u16string(wide), u"gr\u00FCn");
  EXPECT_EQ(SendMessageW(combo, WM_GETTEXTLENGTH, 0, 0), 4);
  EXPECT_EQ(Cursel(combo), 3);
  // Index -1 takes the choice away and empties the edit with it.
  SendMessageW(combo, CB_SETCURSEL, WPARAM(-1), 0);
  EXPECT_EQ(TextOf(combo), "");
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(TextOf(combo), "Apple");
  EXPECT_TRUE(Record().commands.empty()) << "only the user's typing is told";

  EXPECT_EQ(SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(1, 3)), TRUE);
  EXPECT_EQ(EditSel(combo), (std::pair<DWORD, DWORD>{1, 3}));
  // Without pointers the result alone carries the selection: the start 1 in the low word, the end
  // 3 in the high word.
  EXPECT_EQ(SendMessageW(combo, CB_GETEDITSEL, 0, 0), MAKELONG(1, 3));
  SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(2, WORD(-1)));
  EXPECT_EQ(EditSel(combo), (std::pair<DWORD, DWORD>{2, 5})) << "-1 as the end selects to the end";

  EXPECT_EQ(SendMessageW(combo, CB_LIMITTEXT, 6, 0), TRUE);
  SetFocus(combo);
  // Entering the box selects its whole text, and typing would replace it; End drops the selection
  // and goes behind "Apple". Its 5 letters leave room for one more under the limit of 6, so the
  // "p" goes in and "ie" does not.
  session.Key(VK_END);
  session.Type(u"pie");
  EXPECT_EQ(TextOf(combo), "Applep") << "typing stops at the limit";
}

TEST_F(ComboEditStyles, DropDownListTextIsItsChosenItem) {
  HWND combo = Combo(CBS_DROPDOWNLIST);
  EXPECT_EQ(GetDlgItem(combo, 1001), nullptr);
  EXPECT_EQ(TextOf(combo), "");
  SendMessageW(combo, CB_SETCURSEL, 2, 0);
  EXPECT_EQ(TextOf(combo), "Cherry");
  // The whole text must match, though not its letter case: "banana" finds item 1, while "Ban"
  // fails and leaves that choice as it was.
  EXPECT_EQ(SendMessageA(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("banana")), TRUE);
  EXPECT_EQ(Cursel(combo), 1) << "setting the text chooses the item that is it";
  EXPECT_EQ(SendMessageA(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Ban")), CB_ERR);
  EXPECT_EQ(Cursel(combo), 1);
  char small[4];
  // Four bytes hold three characters and the closing zero, and the zero is not in the returned
  // count.
  EXPECT_EQ(SendMessageA(combo, WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 3);
  EXPECT_STREQ(small, "Ban");
  // A value that no selection here would give, to show that the refused messages write nothing
  // through the pointer.
  DWORD from = 7;
  for (const UINT message : {CB_GETEDITSEL, CB_SETEDITSEL, CB_LIMITTEXT})
    EXPECT_EQ(SendMessageW(combo, message, reinterpret_cast<WPARAM>(&from), 0), CB_ERR) << "no edit: " << message;
  EXPECT_EQ(from, 7u);
}

TEST_P(EitherEditStyle, FindAndSelectStringsAndBadIndexes) {
  HWND combo = Combo(GetParam());
  // -1 searches from the first item; CB_FINDSTRING needs only the beginning to match and ignores
  // letter case.
  EXPECT_EQ(Send(combo, CB_FINDSTRING, WPARAM(-1), "b"), 1);
  // The search starts behind index 2, at "Damson", and comes round to "Apple" at 0.
  EXPECT_EQ(Send(combo, CB_FINDSTRING, 2, "a"), 0) << "the search wraps round past the end";
  EXPECT_EQ(Send(combo, CB_FINDSTRINGEXACT, WPARAM(-1), "cherry"), 2);
  EXPECT_EQ(Send(combo, CB_FINDSTRINGEXACT, WPARAM(-1), "cher"), CB_ERR);
  // The W message takes the text as UTF-16, and the box finds the same items with it.
  EXPECT_EQ(SendMessageW(combo, CB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(u"DAM")), 3);
  EXPECT_EQ(Send(combo, CB_SELECTSTRING, WPARAM(-1), "ch"), 2);
  EXPECT_EQ(TextOf(combo), "Cherry");
  EXPECT_EQ(Send(combo, CB_SELECTSTRING, WPARAM(-1), "kiwi"), CB_ERR);
  EXPECT_EQ(Cursel(combo), 2) << "a failed search leaves the choice";
  struct Case {
    UINT message;
    WPARAM index;
  };
  // With four items, 4 is the first index out of range. CB_SETCURSEL comes last because, unlike
  // the others, it changes the box even when it fails: it clears the choice.
  for (const Case& c : {Case{CB_GETLBTEXTLEN, 4}, Case{CB_GETLBTEXTLEN, WPARAM(-1)}, Case{CB_DELETESTRING, 99},
                        Case{CB_INSERTSTRING, 9}, Case{CB_SETCURSEL, 4}})
    EXPECT_EQ(Send(combo, c.message, c.index, "x"), CB_ERR) << c.message;
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(TextOf(combo), "") << "a bad CB_SETCURSEL chooses nothing";
  EXPECT_EQ(SendMessageW(combo, CB_FINDSTRING, WPARAM(-1), 0), CB_ERR);
}

}  // namespace
