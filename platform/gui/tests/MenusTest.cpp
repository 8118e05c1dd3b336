/*
 * Drives menus from end to end with simulated mouse and keyboard input, first through the GUI
 * library's menu classes and then through the system menu functions beneath them. A menu runs its
 * own loop inside the call or message that opens it, so what happens while it is open is checked
 * from a dialog responder, which is asked when the menu waits with no input left. The responder
 * either answers with a command or feeds more input and returns nullopt to let that input decide.
 * One fixture logs the clicks of a form's menu items; the other records the menu messages and
 * drawing requests a plain window receives. Expectations on them rely on the logs being cleared,
 * or a starting index taken, before the step under test.
 */
#include "platform/gui/controls/MenuComponents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/gui/controls/Edit.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/GuiTestSupport.h"
#include "platform/win/user/Hooks.h"
#include "platform/win/user/Menus.h"
#include "platform/win/user/Paint.h"

namespace gui::testing {
namespace {

using namespace win;

POINT MiddleOf(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The item belongs to Owner, which frees it unless a test deletes it first. Without a Log, clicks
// on the item leave no trace.
TMenuItem* NewItem(TComponent* Owner, const char* Caption, std::vector<std::string>* Log = nullptr) {
  auto* item = new TMenuItem(Owner);
  item->SetCaption(Caption);
  // Caption is captured as a pointer, not a copy, so the text has to outlive the item; the callers
  // pass string literals. The log keeps this first caption even when SetCaption changes the item
  // later.
  if (Log) item->OnClick = [Log, Caption](TObject*) { Log->push_back(Caption); };
  return item;
}

// Builds a form with the bar "&File", "About" and, under File, "&Open" (Ctrl+O), a separator and
// "E&xit". A click on an item appends its caption to log, so the order of entries is the order in
// which handlers ran.
class Menus : public GuiTest {
protected:
  Menus() {
    form = NewForm<TForm>(Application);
    form->SetBounds(60, 60, 320, 200);
    menu = new TMainMenu(form);
    file = NewItem(form, "&File", &log);
    open = NewItem(form, "&Open", &log);
    open->SetShortCut(TextToShortCut("Ctrl+O"));
    exit = NewItem(form, "E&xit", &log);
    about = NewItem(form, "About", &log);
    menu->Items()->Add(file);
    menu->Items()->Add(about);
    file->Add(open);
    // The separator takes position 1 of the File menu, which puts Exit at position 2; tests that
    // look items up by position count it.
    file->Add(NewItem(form, "-"));
    file->Add(exit);
    form->SetMenu(menu);
    form->Show();
    // Lets showing and first painting finish, so that later pumps handle only what a test causes.
    session.PumpUntilIdle();
  }
  // With an edit box focused: Alt+F, then X.
  void AltLetterThenLetter();
  // Queues a click on an item of the form's menu bar.
  void QueueBarClick(int Position) {
    RECT r;
    // The rectangle is in screen coordinates, as the queued click needs. A failed ASSERT leaves
    // only this method, so the calling test goes on without a click.
    ASSERT_TRUE(GetMenuItemRect(form->Handle(), menu->Handle(), UINT(Position), &r));
    QueueClick(MiddleOf(r));
  }

  // Must outlive every click, since the items hold its address.
  std::vector<std::string> log;
  TForm* form;
  TMainMenu* menu;
  TMenuItem *file, *open, *exit, *about;
};

TEST_F(Menus, AClickOnABarItemRunsItsOnClick) {
  EXPECT_EQ(GetMenu(form->Handle()), menu->Handle());
  EXPECT_EQ(GetMenuItemCount(menu->Handle()), 2);
  QueueBarClick(1);
  session.PumpUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"About"}));
  // A menu holds the mouse capture while it is worked; no window may be left with it once the
  // choice is made.
  EXPECT_EQ(GetCapture(), nullptr);

  // The bar is drawn in the frame: menu colour, with the captions' text on it.
  RECT bar;
  GetMenuItemRect(form->Handle(), menu->Handle(), 1, &bar);
  RECT window;
  GetWindowRect(form->Handle(), &window);
  // The item's rectangle is in screen coordinates, while the captured picture starts at the
  // window's corner: an item at 100 in a window at 60 is found at 40.
  const int x = bar.left - window.left, y = bar.top - window.top;
  EXPECT_EQ(session.PixelAt(form->Handle(), x + 1, y + 1, false), ColorToRGB(clMenu));
  Surface shot = session.Capture(form->Handle(), false);
  const COLORREF textColor = ColorToRGB(clMenuText);
  // COLORREF keeps red in its lowest byte and the surface keeps blue there, so the bytes are
  // swapped: RGB(1, 2, 3) is 0x030201 as a COLORREF and 0x010203 as a pixel.
  const uint32_t textPixel = (GetRValue(textColor) << 16) | (GetGValue(textColor) << 8) | GetBValue(textColor);
  // One pixel of exactly the text colour is enough, which leaves the test independent of font and
  // glyph shapes.
  bool text = false;
  for (int dy = 0; dy < bar.bottom - bar.top; ++dy)
    for (int dx = 0; dx < bar.right - bar.left; ++dx) text |= (shot.Row(y + dy)[x + dx] & 0xFFFFFF) == textPixel;
  EXPECT_TRUE(text);
  // The client area lies below the bar.
  EXPECT_EQ(form->ClientOrigin().y, bar.bottom);
}

TEST_F(Menus, ASubMenuOpensUnderItsBarItemAndItsItemIsChosen) {
  std::vector<DialogInfo> menus;
  // Runs inside the menu's loop, while the pop-up exists and can be measured. Returning nullopt
  // leaves the choice to the click made here.
  SetDialogResponder([&](HWND window, const DialogInfo& info) -> std::optional<intptr_t> {
    menus.push_back(info);
    char name[16];
    GetClassNameA(window, name, sizeof name);
    EXPECT_STREQ(name, "#32768");
    // Asks the pop-up window which menu it shows, tying the window the responder was given to the
    // File item.
    EXPECT_EQ(reinterpret_cast<HMENU>(SendMessageA(window, MN_GETHMENU, 0, 0)), file->Handle());
    RECT item;
    // Position 2 is Exit, behind Open and the separator. With no window given, the pop-up's own
    // place on the screen is used.
    EXPECT_TRUE(GetMenuItemRect(nullptr, file->Handle(), 2, &item));
    RECT bar;
    GetMenuItemRect(form->Handle(), menu->Handle(), 0, &bar);
    EXPECT_GE(item.top, bar.bottom);  // the pop-up hangs below the bar
    session.Click(MiddleOf(item));
    return std::nullopt;
  });
  QueueBarClick(0);
  session.PumpUntilIdle();
  // Opening the sub-menu clicks its parent item (so it can prepare its items), then Exit.
  EXPECT_EQ(log, (std::vector<std::string>{"&File", "E&xit"}));
  // ASSERT rather than EXPECT, because the next lines index into the vector.
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].Kind, "Menu");
  ASSERT_EQ(menus[0].Choices.size(), 2u);  // the separator is no choice
  EXPECT_EQ(menus[0].Choices[1].Caption, "E&xit");
  EXPECT_EQ(menus[0].Choices[0].Caption, "&Open\tCtrl+O");
}

TEST_F(Menus, AnOwnerDrawnBarItemOpenedWithTheMouseIsDrawnSelectedWithoutUnderlines) {
  std::vector<TOwnerDrawState> states;
  // Only File gets a handler, so states holds File's drawings and none of About's.
  file->OnAdvancedDrawItem = [&](TObject*, TCanvas*, TRect, TOwnerDrawState State) { states.push_back(State); };
  menu->SetOwnerDraw(true);
  session.PumpUntilIdle();
  bool opened = false;
  SetDialogResponder([&](HWND, const DialogInfo& Info) -> std::optional<intptr_t> {
    opened |= Info.Kind == "Menu";
    // Chooses nothing, so the menu closes again and File is drawn once more, unselected.
    return -1;
  });
  // Drops the drawings made when owner drawing was switched on; front() is then the drawing for
  // the opening and back() the one for the closing.
  states.clear();
  QueueBarClick(0);
  session.PumpUntilIdle();
  // The responder refers to local variables, so it is taken away before they go.
  SetDialogResponder(nullptr);
  ASSERT_TRUE(opened);
  ASSERT_GE(states.size(), 2u);
  EXPECT_TRUE(states.front().Contains(odSelected));
  EXPECT_TRUE(states.front().Contains(odNoAccel));
  EXPECT_FALSE(states.back().Contains(odSelected));
}

TEST_F(Menus, AShortcutKeyRunsTheItemAndDisabledItemsDoNot) {
  // One event is reused for all keys; each call of key sets both its kind and its code before
  // delivering it.
  display::InputEvent e;
  const auto key = [&](UINT vk, bool down) {
    e.kind = down ? display::InputEvent::KeyDown : display::InputEvent::KeyUp;
    e.vk = vk;
    DeliverInput(e);
  };
  const auto ctrlO = [&] {
    key(VK_CONTROL, true);
    key('O', true);
    key('O', false);
    key(VK_CONTROL, false);
    Application->ProcessMessages();
  };
  ctrlO();
  EXPECT_EQ(log, (std::vector<std::string>{"&Open"}));
  open->SetEnabled(false);
  // Open lies in the File menu, yet is found from the bar, because a search by command also goes
  // through the sub-menus.
  EXPECT_EQ(GetMenuState(menu->Handle(), open->Command(), MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  ctrlO();
  // Still the one entry of the first Ctrl+O: the disabled item swallowed or ignored the second
  // without running.
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(ShortCutToText(open->ShortCut()), "Ctrl+O");
  // Neither the case nor the order of the modifiers matters when a shortcut is read.
  EXPECT_EQ(TextToShortCut("shift+ctrl+f1"), TShortCut(scShift | scCtrl | VK_F1));
  // An unknown key name voids the whole text; the Ctrl before it does not survive alone.
  EXPECT_EQ(TextToShortCut("Ctrl+Nothing"), scNone);
}

// Alt with a letter opens the bar's item that underlines it, though an edit box has the
// focus; a letter in the open menu runs its item, owner-drawn (as skinned menus are) or not.
// The edit gets none of the characters.
TEST_F(Menus, AltWithALetterOpensTheBarItemAndALetterRunsAnItem) {
  // Both rounds use the same form, so the log is emptied each time and the helper removes the edit
  // box it made.
  for (bool ownerDraw : {false, true}) {
    menu->SetOwnerDraw(ownerDraw);
    log.clear();
    AltLetterThenLetter();
    EXPECT_EQ(log, (std::vector<std::string>{"&File", "E&xit"})) << ownerDraw;
  }
}

// Leaves the result in log for the caller to check. It checks itself that the menu needed no
// answer from the responder and that the edit box stayed empty.
void Menus::AltLetterThenLetter() {
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(10, 10, 120, 21);
  form->Show();
  edit->SetFocus();
  session.PumpUntilIdle();
  // The test means something only if the edit box really has the focus. On failure just this
  // helper returns, and the caller's log check fails too.
  ASSERT_EQ(GetFocus(), edit->Handle());
  int idle = 0;  // asked only when the menu waits with the input used up
  SetDialogResponder([&](HWND, const DialogInfo&) -> std::optional<intptr_t> {
    ++idle;
    // Closes a menu that did not react to X, so a failure shows up as a count in idle instead of a
    // menu that waits on.
    return -1;
  });
  display::InputEvent e;
  const auto key = [&](UINT vk, bool down) {
    e.kind = down ? display::InputEvent::KeyDown : display::InputEvent::KeyUp;
    e.vk = vk;
    DeliverInput(e);
  };
  // All six events are delivered before anything is pumped, so X is already waiting when the File
  // menu opens and the menu has no reason to ask the responder.
  key(VK_MENU, true);
  key('F', true);
  key('F', false);
  key(VK_MENU, false);
  key('X', true);
  key('X', false);
  session.PumpUntilIdle();
  // The responder refers to idle, which ends with this method.
  SetDialogResponder(nullptr);
  EXPECT_EQ(idle, 0);
  EXPECT_EQ(edit->Text(), "");
  delete edit;
}

TEST_F(Menus, ItemChangesReachTheSystemMenu) {
  // Checks that a property set on an item object shows at once in the system menu, with no pumping
  // between.
  exit->SetChecked(true);
  EXPECT_EQ(GetMenuState(file->Handle(), exit->Command(), MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  about->SetCaption("Help");
  char text[32];
  GetMenuStringA(menu->Handle(), 1, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "Help");
  // A hidden item is taken out of the system menu rather than marked there, so the bar's count
  // falls from 2 to 1 and positions behind it would shift.
  about->SetVisible(false);
  EXPECT_EQ(GetMenuItemCount(menu->Handle()), 1);
  // Radio items of a group: checking one unchecks the others.
  TMenuItem* one = NewItem(form, "One");
  TMenuItem* two = NewItem(form, "Two");
  for (TMenuItem* item : {one, two}) {
    item->SetRadioItem(true);
    // Radio items exclude one another only within the same parent and group index, so both get
    // group 1 and both are added to File.
    item->SetGroupIndex(1);
    file->Add(item);
  }
  one->SetChecked(true);
  two->SetChecked(true);
  EXPECT_FALSE(one->Checked());
  // Find ignores case: "one" finds the item captioned "One".
  EXPECT_EQ(file->Find("one"), one);
  // An item has one place at a time; adding it again raises and leaves the menu as it was, which
  // the count below relies on.
  ExpectRaises<EMenuError>([&] { file->Add(one); }, "Menu inserted twice");
  delete two;
  // Open, the separator, Exit, One and Two make five; deleting Two also removes it from its parent
  // and leaves four.
  EXPECT_EQ(file->Count(), 4);
}

TEST_F(Menus, APopupMenuRunsWhereAskedAndFromAControlsContextMenu) {
  auto* popup = new TPopupMenu(form);
  TMenuItem* copy = NewItem(form, "Copy", &log);
  TMenuItem* paste = NewItem(form, "Paste", &log);
  popup->Items()->Add(copy);
  popup->Items()->Add(paste);
  int popups = 0;
  popup->OnPopup = [&](TObject*) { ++popups; };
  SetDialogResponder([&](HWND, const DialogInfo& info) -> std::optional<intptr_t> {
    // Answers with the command of the second choice, Paste, as though the user had picked it. at()
    // throws if the menu offers fewer choices than expected.
    return info.Choices.at(1).Result;
  });
  popup->Popup(300, 300);
  EXPECT_EQ(log, (std::vector<std::string>{"Paste"}));

  auto* box = new TTestBox(form);
  box->SetBounds(10, 10, 100, 50);
  box->SetParent(form);
  // From here on the box's context click opens the same popup that was opened by hand above.
  box->SetPopupMenu(popup);
  session.PumpUntilIdle();
  SetDialogResponder([&](HWND, const DialogInfo& info) -> std::optional<intptr_t> { return info.Choices.at(0).Result; });
  session.Click(GuiTest::Center(box), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"Paste", "Copy"}));
  // The popup remembers the control it was opened for, which lets a shared handler tell where it
  // was called from.
  EXPECT_EQ(popup->PopupComponent(), box);
  // OnPopup ran once for the direct call and once for the control's click.
  EXPECT_EQ(popups, 2);

  // An answer that is no item, and no answer at all but an outside click, choose nothing.
  SetDialogResponder([&](HWND, const DialogInfo&) -> std::optional<intptr_t> { return 0; });
  popup->Popup(300, 300);
  SetDialogResponder([&](HWND, const DialogInfo&) -> std::optional<intptr_t> {
    // Lies outside a menu opened at 300, 300, so it dismisses the menu.
    session.Click({5, 5});
    return std::nullopt;
  });
  popup->Popup(300, 300);
  EXPECT_EQ(log.size(), 2u);
  delete popup;
  // The box drops its reference when the popup is deleted, so it is not left pointing at freed
  // memory.
  EXPECT_EQ(box->PopupMenu(), nullptr);
}

// The system menus themselves: items by position and command, owner drawing, cascades,
// keys, and the pop-up windows a window hook sees.
class SystemMenus : public GuiTest {
protected:
  SystemMenus() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &OwnerProc;
    wc.lpszClassName = "MenuOwner";
    RegisterClassA(&wc);
    owner = CreateWindowExA(0, "MenuOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                            nullptr, nullptr, nullptr);
    // The records are static and outlast a test, and creating the window has already sent
    // messages; both are dropped here so each test starts from empty lists.
    messages.clear();
    drawnStates.clear();
  }
  // Records the messages the tests count and passes most of them on to the default procedure. It
  // is static, as a window procedure has no object to work on, which is why its records are static
  // as well.
  static LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_INITMENUPOPUP:
      case WM_ENTERMENULOOP:
      case WM_EXITMENULOOP:
      case WM_COMMAND: messages.push_back(message); break;
      case WM_SYSCOMMAND:
        // A close request is recorded and ends here, so the window survives it. Other system
        // commands must reach the default procedure, which is what starts the menu bar for
        // SC_KEYMENU.
        if (wParam != SC_CLOSE) break;
        messages.push_back(message);
        return 0;
      case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        mis->itemWidth = 80;
        mis->itemHeight = 30;
        messages.push_back(message);
        return TRUE;
      }
      case WM_NCPAINT: messages.push_back(message); break;
      case WM_DRAWITEM: {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        drawnIn = WindowFromDC(dis->hDC);
        drawnRect = dis->rcItem;
        drawnStates.push_back({dis->itemID, dis->itemState});
        // The whole item gets one known colour, so a test can tell the owner's drawing from the
        // system's by a single pixel.
        FillRect(dis->hDC, &dis->rcItem, GetSysColorBrush(COLOR_HIGHLIGHT));
        messages.push_back(message);
        return TRUE;
      }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  static inline std::vector<UINT> messages;
  static inline HWND drawnIn = nullptr;
  // Each owner-drawn item drawn: its id and state.
  static inline std::vector<std::pair<UINT, UINT>> drawnStates;
  static inline RECT drawnRect{};
  HWND owner;
};

TEST_F(SystemMenus, ItemsAreFoundByPositionAndCommandAndEdited) {
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 10, "Ten");
  AppendMenuA(menu, MF_POPUP, reinterpret_cast<uintptr_t>(sub), "Sub");
  AppendMenuA(sub, MF_STRING | MF_CHECKED, 20, "Twenty");
  // Inserting at position 0 moves "Ten" to 1 and "Sub" to 2, the positions used below.
  InsertMenuA(menu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 3);
  EXPECT_EQ(GetMenuItemID(menu, 1), 10u);
  // An item that opens a sub-menu has no command to report, so the answer is all ones.
  EXPECT_EQ(GetMenuItemID(menu, 2), 0xFFFFFFFFu);
  EXPECT_EQ(GetSubMenu(menu, 2), sub);
  // For a sub-menu the low byte holds the flags and the next byte its number of items: one item
  // gives 0x100, and with MF_POPUP (0x10) that is 0x110.
  EXPECT_EQ(GetMenuState(menu, 2, MF_BYPOSITION), MF_POPUP | (1u << 8));
  // The return value is the state before the change, so MF_CHECKED here means the item was checked
  // until now.
  EXPECT_EQ(CheckMenuItem(menu, 20, MF_BYCOMMAND | MF_UNCHECKED), DWORD(MF_CHECKED));  // found in the sub-menu
  EXPECT_EQ(EnableMenuItem(menu, 99, MF_GRAYED), -1);
  ModifyMenuA(menu, 10, MF_BYCOMMAND | MF_STRING, 11, "Eleven");
  MENUITEMINFOA info;
  info.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE;
  char text[16];
  info.dwTypeData = text;
  // On input, cch is the room in the buffer, the closing zero included.
  info.cch = sizeof text;
  ASSERT_TRUE(GetMenuItemInfoA(menu, 1, TRUE, &info));
  EXPECT_EQ(info.wID, 11u);
  EXPECT_STREQ(text, "Eleven");
  EXPECT_TRUE(DeleteMenu(menu, 2, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(sub));  // deleting destroys the sub-menu
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(IsMenu(menu));
  // A destroyed handle is answered with failure values: -1 for the count, and no success for
  // adding an item.
  EXPECT_EQ(GetMenuItemCount(menu), -1);
  EXPECT_FALSE(AppendMenuA(menu, MF_STRING, 1, "x"));
}

// Global because a hook procedure is given no pointer to the test; CbtProc and the test share both
// variables.
HHOOK cbtHook = nullptr;
std::vector<uintptr_t> createdClasses;
LRESULT CbtProc(int code, WPARAM wParam, LPARAM lParam) {
  // The class is kept as a number and not read as text, since lpszClass may hold an atom in place
  // of a string pointer, as it does for menu windows.
  if (code == HCBT_CREATEWND)
    createdClasses.push_back(reinterpret_cast<uintptr_t>(reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->lpszClass));
  return CallNextHookEx(cbtHook, code, wParam, lParam);
}

TEST_F(SystemMenus, TrackPopupMenuDrawsOwnerDrawnItemsAndCascades) {
  HMENU menu = CreatePopupMenu();
  HMENU more = CreatePopupMenu();
  // For an owner-drawn item the last argument is the owner's own data, not text, so any number may
  // be passed.
  AppendMenuA(menu, MF_OWNERDRAW, 1, reinterpret_cast<const char*>(uintptr_t(0x1234)));
  AppendMenuA(menu, MF_POPUP, reinterpret_cast<uintptr_t>(more), "More");
  AppendMenuA(more, MF_STRING, 2, "Deep");
  cbtHook = SetWindowsHookExA(WH_CBT, CbtProc, nullptr, GetCurrentThreadId());
  createdClasses.clear();
  int asked = 0;
  SetDialogResponder([&](HWND window, const DialogInfo& info) -> std::optional<intptr_t> {
    ++asked;
    // The number of choices tells the two menus apart: the outer one has two, the cascade only
    // "Deep".
    if (info.Choices.size() == 2) {
      // Hover over "More": its menu opens beside it and is asked about next.
      RECT r;
      GetMenuItemRect(nullptr, menu, 1, &r);
      session.MoveMouse(MiddleOf(r));
      EXPECT_EQ(drawnIn, window);
      EXPECT_EQ(drawnRect.bottom - drawnRect.top, 30);
      return std::nullopt;
    }
    // The command of "Deep", which ends both menus and becomes the result of TrackPopupMenu.
    return 2;
  });
  const BOOL command = TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, owner, nullptr);
  UnhookWindowsHookEx(cbtHook);
  EXPECT_EQ(command, 2);
  EXPECT_EQ(asked, 2);
  // One menu window for the outer pop-up and one for the cascade.
  EXPECT_EQ(std::count(createdClasses.begin(), createdClasses.end(), uintptr_t(WC_MENU_ATOM)), 2);
  EXPECT_EQ(messages.front(), UINT(WM_ENTERMENULOOP));
  EXPECT_EQ(messages.back(), UINT(WM_EXITMENULOOP));
  EXPECT_EQ(std::count(messages.begin(), messages.end(), UINT(WM_INITMENUPOPUP)), 2);
  EXPECT_EQ(std::count(messages.begin(), messages.end(), UINT(WM_COMMAND)), 0);  // TPM_RETURNCMD
  // Destroys the cascade along with its parent, so it needs no call of its own.
  DestroyMenu(menu);
}

TEST_F(SystemMenus, KeysMoveThroughThePopupAndEscapeCancels) {
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 1, "One");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, 3, "Three");
  SetDialogResponder([&](HWND, const DialogInfo&) -> std::optional<intptr_t> {
    // The first Down selects "One", the second goes on to "Three", and Return chooses it.
    QueueKey(VK_DOWN);
    QueueKey(VK_DOWN);  // over the separator
    QueueKey(VK_RETURN);
    return std::nullopt;
  });
  // Without TPM_RETURNCMD the result only tells success; the choice arrives as a WM_COMMAND
  // message, hence the pump before counting.
  EXPECT_TRUE(TrackPopupMenu(menu, 0, 50, 50, 0, owner, nullptr));
  session.PumpUntilIdle();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), UINT(WM_COMMAND)), 1);
  SetDialogResponder([&](HWND, const DialogInfo&) -> std::optional<intptr_t> {
    QueueKey(VK_ESCAPE);
    return std::nullopt;
  });
  // With TPM_RETURNCMD, 0 stands for no choice, so a real item should not have 0 as its command.
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 0);
  DestroyMenu(menu);
}

// Alt+F4 with a menu open closes the menu and reaches the window, which is asked to close.
TEST_F(SystemMenus, AltF4ClosesTheMenuAndTheKeyClosesTheWindow) {
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 1, "One");
  // Keys go to the focused window once the menu is gone, so the owner needs the focus for Alt+F4
  // to reach it.
  SetFocus(owner);
  SetDialogResponder([&](HWND, const DialogInfo&) -> std::optional<intptr_t> {
    display::InputEvent e;
    for (auto [vk, kind] : {std::pair{VK_MENU, display::InputEvent::KeyDown}, {VK_F4, display::InputEvent::KeyDown},
                            {VK_F4, display::InputEvent::KeyUp}, {VK_MENU, display::InputEvent::KeyUp}}) {
      e.vk = UINT(vk);
      e.kind = kind;
      DeliverInput(e);
    }
    return std::nullopt;
  });
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 0);
  // The close request comes from the key handled after the menu has ended, so it appears only once
  // the queue is pumped.
  session.PumpUntilIdle();
  // OwnerProc records WM_SYSCOMMAND for SC_CLOSE alone, so this counts close requests and nothing
  // else.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), UINT(WM_SYSCOMMAND)), 1);
  EXPECT_EQ(std::count(messages.begin(), messages.end(), UINT(WM_COMMAND)), 0);
  DestroyMenu(menu);
}

TEST_F(SystemMenus, ItemsLieInTheClientAreaInsideAThreePixelFrameAndOwnerDrawnLinesAreTheOwners) {
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 1, "One");
  AppendMenuA(menu, MF_SEPARATOR | MF_OWNERDRAW, 0, nullptr);
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  SetDialogResponder([&](HWND window, const DialogInfo&) -> std::optional<intptr_t> {
    RECT frame, client, first, line, plain;
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    // Three pixels on each side. The client rectangle starts at 0, 0, so its right edge is also
    // its width.
    EXPECT_EQ(frame.right - frame.left - client.right, 6);
    EXPECT_EQ(frame.bottom - frame.top - client.bottom, 6);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(origin.x - frame.left, 3);
    GetMenuItemRect(nullptr, menu, 0, &first);
    GetMenuItemRect(nullptr, menu, 1, &line);
    GetMenuItemRect(nullptr, menu, 2, &plain);
    EXPECT_EQ(first.left, origin.x);  // the first item starts where the client area does
    EXPECT_EQ(first.top, origin.y);
    EXPECT_EQ(line.bottom - line.top, 30);  // the owner measured the owner-drawn line
    EXPECT_EQ(plain.bottom - plain.top, 8);  // the plain line is the system's
    // The frame is the raised edge of the non-client area, the items the client's.
    EXPECT_EQ(session.PixelAt(window, 5, 0, false), GetSysColor(COLOR_3DLIGHT));
    // Column 0 beside the owner-drawn line still has the frame's colour: the owner's fill stays
    // within the client area.
    EXPECT_EQ(session.PixelAt(window, 0, line.top - frame.top + 1, false), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(session.PixelAt(window, line.left - frame.left + 1, line.top - frame.top + 1, false),
              GetSysColor(COLOR_HIGHLIGHT));
    return -1;
  });
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 0);
  // Only the second line is owner-drawn, so the owner is asked once; the plain items and separator
  // ask for nothing.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), UINT(WM_DRAWITEM)), 1);
  DestroyMenu(menu);
}

TEST_F(SystemMenus, AnOwnerDrawnBarItemIsDrawnByItsOwnerAsItOpensAndClosesWithoutRepaintingTheFrame) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 5, "Five");
  AppendMenuA(bar, MF_POPUP | MF_OWNERDRAW, reinterpret_cast<uintptr_t>(file), nullptr);
  AppendMenuA(bar, MF_OWNERDRAW, 7, nullptr);
  SetMenu(owner, bar);
  session.PumpUntilIdle();
  RECT item{};
  ASSERT_TRUE(GetMenuItemRect(owner, bar, 0, &item));
  // An item that opens a sub-menu is reported to its owner with the sub-menu's handle as its id.
  const UINT fileId = UINT(reinterpret_cast<uintptr_t>(file));
  // What the owner was asked to draw since: the items' states, and whether the frame was painted.
  auto since = [&](size_t From, size_t MessagesFrom) {
    std::vector<std::pair<UINT, UINT>> states(drawnStates.begin() + long(From), drawnStates.end());
    const bool framed = std::count(messages.begin() + long(MessagesFrom), messages.end(), UINT(WM_NCPAINT)) > 0;
    return std::pair{states, framed};
  };
  const size_t beforeOpen = drawnStates.size(), messagesBeforeOpen = messages.size();
  std::optional<std::pair<std::vector<std::pair<UINT, UINT>>, bool>> whileOpen;
  HWND drawnInWhileOpen = nullptr;
  SetDialogResponder([&](HWND, const DialogInfo& Info) -> std::optional<intptr_t> {
    // Keeps the first answer only, taken while the menu is open and before closing it adds another
    // drawing.
    if (Info.Kind == "Menu" && !whileOpen) {
      whileOpen = since(beforeOpen, messagesBeforeOpen);
      drawnInWhileOpen = drawnIn;
    }
    return -1;
  });
  QueueClick(MiddleOf(item));
  session.PumpUntilIdle();
  SetDialogResponder(nullptr);
  ASSERT_TRUE(whileOpen);
  // Opening: the item alone, selected, into the window's DC; the frame left as it was. Worked
  // with the mouse, the menu shows no accelerator underlines.
  using TStates = std::vector<std::pair<UINT, UINT>>;
  EXPECT_EQ(whileOpen->first, (TStates{{fileId, UINT(ODS_SELECTED | ODS_NOACCEL)}}));
  EXPECT_FALSE(whileOpen->second);
  EXPECT_EQ(drawnInWhileOpen, owner);
  // Closing: the same item again, no longer selected.
  const auto all = since(beforeOpen, 0).first;
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back(), (std::pair{fileId, UINT(ODS_NOACCEL)}));
  // Worked from the keyboard (F10), the selected item keeps its underlines.
  const size_t beforeKey = drawnStates.size();
  std::optional<TStates> onBar;
  SetDialogResponder([&](HWND, const DialogInfo& Info) -> std::optional<intptr_t> {
    // The bar itself is waiting here with no pop-up open, which the kind "MenuBar" tells apart
    // from "Menu". Starting at messages.size() leaves the frame check nothing to count.
    if (Info.Kind == "MenuBar" && !onBar) onBar = since(beforeKey, messages.size()).first;
    return -1;
  });
  SendMessageA(owner, WM_SYSCOMMAND, SC_KEYMENU, 0);
  session.PumpUntilIdle();
  SetDialogResponder(nullptr);
  ASSERT_TRUE(onBar);
  EXPECT_EQ(*onBar, (TStates{{fileId, UINT(ODS_SELECTED)}}));
  // Takes the bar off the window first, so the window is not left holding a destroyed menu;
  // destroying the bar then takes its File menu with it.
  SetMenu(owner, nullptr);
  DestroyMenu(bar);
}

TEST_F(SystemMenus, AnOwnerDrawnItemWithASubMenuGetsTheSystemsArrowOverTheOwnersDrawing) {
  HMENU menu = CreatePopupMenu();
  HMENU more = CreatePopupMenu();
  AppendMenuA(more, MF_STRING, 2, "Deep");
  AppendMenuA(menu, MF_POPUP | MF_OWNERDRAW, reinterpret_cast<uintptr_t>(more), nullptr);
  AppendMenuA(menu, MF_OWNERDRAW, 3, nullptr);
  SetDialogResponder([&](HWND window, const DialogInfo&) -> std::optional<intptr_t> {
    // The owner fills each item with the highlight colour; the arrow column's middle row.
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    for (int i : {0, 1}) {
      RECT r{};
      GetMenuItemRect(nullptr, menu, UINT(i), &r);
      // Item rectangles are in screen coordinates and PixelAt takes window ones here, so the
      // client origin is subtracted: a row at 68 with the origin at 53 becomes 15.
      const int y = (r.top + r.bottom) / 2 - origin.y;
      // Counts the pixels of the menu text colour across the item's middle row. The owner paints
      // only the highlight colour, so whatever is counted was drawn by the system.
      int arrow = 0;
      for (int x = r.left - origin.x; x < r.right - origin.x; ++x)
        arrow += session.PixelAt(window, x, y) == GetSysColor(COLOR_MENUTEXT);
      // The first item opens a sub-menu and shows four arrow pixels on that row; the second has
      // none.
      EXPECT_EQ(arrow, i == 0 ? 4 : 0) << i;
      // Near the left edge the owner's fill is still there, so the arrow was added on top and did
      // not replace the drawing.
      EXPECT_EQ(session.PixelAt(window, 2, y), GetSysColor(COLOR_HIGHLIGHT)) << i;
    }
    return -1;
  });
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 0);
  DestroyMenu(menu);
}

}  // namespace
}  // namespace gui::testing
