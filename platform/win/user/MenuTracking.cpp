// The modal menu loop: pop-up windows of class "#32768", one per open level, the mouse and
// keyboard moving through them and the bar, and the owner told what happens. Mouse input
// reaches the loop directly, or through the pop-up windows when someone else pumps
// messages meanwhile (a dialog responder acting as the user), so both paths end here.
#include <algorithm>
#include <functional>
#include <utility>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/kernel/TextCase.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Internal.h"
#include "platform/win/user/MenuChar.h"
#include "platform/win/user/MenuInternal.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"

namespace win {
namespace detail {
namespace {

struct Level {
  HMENU menu;
  HWND window;
  int selected = -1;
};

enum class Mouse { Move, Down, Up, Other };

Mouse KindOf(UINT message, bool* right) {
  *right = message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_RBUTTONDBLCLK ||
           message == WM_NCRBUTTONDOWN || message == WM_NCRBUTTONUP || message == WM_NCRBUTTONDBLCLK;
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE: return Mouse::Move;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK: case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK:
      return Mouse::Down;
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: case WM_NCLBUTTONUP: case WM_NCRBUTTONUP:
    case WM_NCMBUTTONUP:
      return Mouse::Up;
  }
  return Mouse::Other;
}

bool IsMouseMessage(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

bool IsKeyMessage(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

UINT GenericKey(UINT vk) { return vk == VK_LMENU || vk == VK_RMENU ? UINT(VK_MENU) : vk; }


LRESULT PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The items whose captions mark `key` with '&' (letters in either case), in order.
std::vector<int> MnemonicItems(HMENU menu, WCHAR key) {
  std::vector<int> found;
  const auto items = MenuItems(menu);
  for (size_t i = 0; items && i < items->size(); ++i) {
    const std::u16string& text = (*items)[i].text;
    // Owner-drawn items count too when they were given a caption (as the class library's are).
    if ((*items)[i].type & MFT_SEPARATOR) continue;
    for (size_t at = text.find(u'&'); at != std::u16string::npos && at + 1 < text.size(); at = text.find(u'&', at + 2)) {
      if (text[at + 1] == u'&') continue;
      if (UpperCaseOf(text[at + 1]) == UpperCaseOf(key)) found.push_back(int(i));
      break;  // only the first '&' underlines
    }
  }
  return found;
}

void RegisterPopupClass() {
  WNDCLASSW wc{};
  if (GetClassInfoW(nullptr, MAKEINTATOMW(WC_MENU_ATOM), &wc)) return;
  wc.style = CS_SAVEBITS | CS_DBLCLKS | CS_DROPSHADOW | CS_GLOBALCLASS;
  wc.lpfnWndProc = PopupProc;
  wc.cbWndExtra = sizeof(HMENU);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = MAKEINTATOMW(WC_MENU_ATOM);
  RegisterClassW(&wc);
}

class Tracker {
public:
  Tracker(HWND owner, UINT flags, HMENU bar) : owner_(owner), flags_(flags), bar_(bar) {}
  Tracker(const Tracker&) = delete;
  Tracker& operator=(const Tracker&) = delete;

  // Runs the loop; `start` opens the first level. Answers the chosen command, 0 when none.
  UINT Run(const std::function<void()>& start);

  void OnMouse(Mouse kind, bool right, POINT screen);
  // A left press off the menu that makes a double click with the press on a window's frame
  // that opened it (a double click on a title icon closes the window): the menu ends and
  // the window gets the double click. True when the press was taken so.
  bool DoubleClickOnOpener(const MSG& msg);
  void Cancel() { done_ = true; }
  HWND WindowOf(HMENU menu) const {
    for (const Level& level : levels_)
      if (level.menu == menu) return level.window;
    return nullptr;
  }
  HWND Owner() const { return owner_; }
  bool Chosen() const { return chosen_; }

  void OpenPopup(HMENU menu, int indexInParent, POINT at, UINT align);
  // Starts on the bar from the keyboard: `item` selected; with `open` its menu opens, or,
  // for an item without one, the item is chosen.
  void StartOnBar(int item, bool open) {
    keyboard_ = true;
    SelectBar(item, open);
    if (const auto it = ItemOf(bar_, item); open && it && !it->sub) Choose(bar_, item);
  }

private:
  bool Notify() const { return !(flags_ & TPM_NONOTIFY); }
  void Loop();
  void OnKey(UINT vk);
  // A typed character: the owner's WM_MENUCHAR answer, else the items it underlines.
  void OnChar(WCHAR ch);
  // Describes a newly opened level to the dialog responder; true when it asked.
  bool AskResponder();
  void SelectBar(int item, bool open);
  void Hover(size_t level, int item);
  void Select(size_t level, int item);
  void CloseFrom(size_t level);
  void OpenSubMenu(size_t level, int item);
  void Choose(HMENU menu, int item);
  void Step(int delta);
  void UpdateCapture();
  std::optional<MenuItem> ItemOf(HMENU menu, int item) const;

  HWND owner_;
  UINT flags_;
  HMENU bar_;
  int barItem_ = -1;
  std::vector<Level> levels_;
  bool done_ = false;
  bool chosen_ = false;
  UINT command_ = 0;
  HWND capture_ = nullptr;
  HWND asked_ = nullptr;
  bool keyboard_ = false;  // the bar was entered from the keyboard: no button to wait for
  LastPress opener_;       // the press the menu was opened with, if any
  UINT leaveOnRelease_ = 0;  // Alt or F10 pressed in the loop: it ends with the release
};

thread_local Tracker* current = nullptr;

std::optional<MenuItem> Tracker::ItemOf(HMENU menu, int item) const {
  const auto items = MenuItems(menu);
  if (!items || item < 0 || size_t(item) >= items->size()) return std::nullopt;
  return (*items)[size_t(item)];
}

UINT Tracker::Run(const std::function<void()>& start) {
  RegisterPopupClass();
  struct Scope {
    Tracker* self;
    Tracker* outer;
    ~Scope() {
      self->CloseFrom(0);
      if (self->bar_) HighlightBarItem(self->owner_, self->bar_, -1, !self->keyboard_);
      if (GetCapture() == self->capture_) ReleaseCapture();
      current = outer;
    }
  } scope{this, std::exchange(current, this)};
  opener_ = LastPressed();
  const WPARAM popup = bar_ ? FALSE : TRUE;
  SendMessageW(owner_, WM_ENTERMENULOOP, popup, 0);
  start();
  Loop();
  if (Notify() && IsWindow(owner_)) SendMessageW(owner_, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  if (IsWindow(owner_)) SendMessageW(owner_, WM_EXITMENULOOP, popup, 0);
  return chosen_ ? command_ : 0;
}

void Tracker::Loop() {
  while (!done_) {
    if (!IsWindow(owner_) || GetCapture() != capture_) return Cancel();
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // The responder may act meanwhile; then there is more to look at before waiting.
      if (AskResponder()) continue;
      // A press on a bar item without a menu ends with the button's release.
      if (bar_ && levels_.empty() && !keyboard_ && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return Cancel();
      WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(int(msg.wParam));
      return Cancel();
    }
    if (IsMouseMessage(msg.message)) {
      if (DoubleClickOnOpener(msg)) return;
      bool right;
      const Mouse kind = KindOf(msg.message, &right);
      OnMouse(kind, right, msg.pt);
    } else if (IsKeyMessage(msg.message)) {
      if (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F4) {
        // Alt+F4 is the window's, not the menu's: the menu closes and the key goes on to
        // its window, which closes.
        Cancel();
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        return;
      }
      if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        OnKey(UINT(msg.wParam));
        // The key's character is taken here rather than posted, so none is left in the
        // queue for the window that has the focus once the menu is gone.
        BYTE state[256];
        WCHAR typed[4];
        if (!done_ && GetKeyboardState(state) &&
            ToUnicode(UINT(msg.wParam), (UINT(msg.lParam) >> 16) & 0xFF, state, typed, 4, 0) == 1)
          OnChar(typed[0]);
      } else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
        OnChar(WCHAR(msg.wParam));
      } else if (leaveOnRelease_ && GenericKey(UINT(msg.wParam)) == leaveOnRelease_) {
        // Left on the release, which is the loop's too: it must not enter the menu again.
        Cancel();
      }
    } else {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

bool Tracker::AskResponder() {
  // The open level, or the bar itself while it is worked from the keyboard.
  const bool onBar = levels_.empty() && keyboard_;
  if (levels_.empty() && !onBar) return false;
  const HWND window = onBar ? owner_ : levels_.back().window;
  const bool first = window != asked_;
  bool asked = !first;
  asked_ = window;
  DialogInfo info;
  info.Kind = onBar ? "MenuBar" : "Menu";
  info.Name = onBar ? "" : "#32768";
  info.Default = -1;  // no item's command: the menu closes
  const HMENU shown = onBar ? bar_ : levels_.back().menu;
  if (const auto items = MenuItems(shown))
    for (const MenuItem& item : *items)
      if (!(item.type & MFT_SEPARATOR)) info.Choices.push_back({intptr_t(item.id), Utf16ToUtf8(item.text)});
  const auto answer = AnswerIdleDialog(asked_, info, asked);
  if (!answer) return first;
  if (done_) return true;
  // The answer is a command of the bar or an open level; anything else closes the menu.
  std::vector<HMENU> menus;
  if (bar_) menus.push_back(bar_);
  for (const Level& level : levels_) menus.push_back(level.menu);
  for (HMENU menu : menus) {
    const auto items = MenuItems(menu);
    for (size_t i = 0; items && i < items->size(); ++i) {
      const MenuItem& item = (*items)[i];
      if (!item.sub && Selectable(item) && intptr_t(item.id) == *answer) {
        Choose(menu, int(i));
        return true;
      }
    }
  }
  Cancel();
  return true;
}

bool Tracker::DoubleClickOnOpener(const MSG& msg) {
  for (const Level& level : levels_) {
    RECT r;
    GetWindowRect(level.window, &r);
    if (PtInRect(&r, msg.pt)) return false;
  }
  HWND target = nullptr;
  LRESULT hit = HTNOWHERE;
  if (msg.message == WM_NCLBUTTONDBLCLK) {
    // Both presses reached the window before the menu took the mouse.
    target = msg.hwnd;
    hit = LRESULT(msg.wParam);
  } else if (msg.message == WM_LBUTTONDOWN && opener_.nonClient && opener_.message == WM_LBUTTONDOWN &&
             IsWindow(opener_.hwnd) && WindowFromPoint(msg.pt) == opener_.hwnd &&
             MakesDoubleClick(opener_, msg.time, msg.pt)) {
    target = opener_.hwnd;
    hit = SendMessageW(target, WM_NCHITTEST, 0, MAKELPARAM(msg.pt.x, msg.pt.y));
  }
  if (!target || hit == HTCLIENT || hit == HTNOWHERE || hit == HTTRANSPARENT) return false;
  Cancel();
  PostMessageW(target, WM_NCLBUTTONDBLCLK, WPARAM(hit), MAKELPARAM(msg.pt.x, msg.pt.y));
  return true;
}

void Tracker::OnMouse(Mouse kind, bool right, POINT screen) {
  if (done_ || kind == Mouse::Other) return;
  int level = -1, item = -1;
  for (size_t i = levels_.size(); i-- > 0;) {
    RECT r;
    GetWindowRect(levels_[i].window, &r);
    if (!PtInRect(&r, screen)) continue;
    level = int(i);
    // Items lie in client coordinates; a press on the frame hits none.
    POINT client = screen;
    ScreenToClient(levels_[i].window, &client);
    item = MenuItemAt(levels_[i].menu, client);
    break;
  }
  int barHit = -1;
  if (bar_ && level < 0) {
    RECT r;
    GetWindowRect(owner_, &r);
    barHit = MenuItemAt(bar_, {screen.x - r.left, screen.y - r.top});
  }
  switch (kind) {
    case Mouse::Move:
      if (level >= 0 && item >= 0) Hover(size_t(level), item);
      else if (barHit >= 0 && barHit != barItem_ && (!levels_.empty() || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)))
        SelectBar(barHit, true);
      break;
    case Mouse::Down:
      if (level >= 0) {
        if (item >= 0) Hover(size_t(level), item);
      } else if (barHit >= 0) {
        if (barHit == barItem_ && !levels_.empty()) Cancel();
        else SelectBar(barHit, true);
      } else {
        Cancel();
      }
      break;
    case Mouse::Up:
      if (right && !bar_ && !(flags_ & TPM_RIGHTBUTTON)) break;
      if (level >= 0 && item >= 0) Choose(levels_[size_t(level)].menu, item);
      else if (barHit >= 0 && barHit == barItem_ && levels_.empty()) Choose(bar_, barHit);
      else if (bar_ && levels_.empty()) Cancel();
      break;
    case Mouse::Other: break;
  }
}

void Tracker::OnKey(UINT vk) {
  switch (vk) {
    case VK_MENU:
    case VK_F10: leaveOnRelease_ = vk; break;  // the keys that enter the menu also leave it
    case VK_ESCAPE:
      if (levels_.size() > 1 || (bar_ && levels_.size() == 1)) CloseFrom(levels_.size() - 1);
      else Cancel();
      break;
    case VK_UP:
    case VK_DOWN:
      if (!levels_.empty()) Step(vk == VK_DOWN ? 1 : -1);
      else if (bar_ && barItem_ >= 0 && vk == VK_DOWN) SelectBar(barItem_, true);
      break;
    case VK_RIGHT:
    case VK_LEFT: {
      const bool right = vk == VK_RIGHT;
      if (!levels_.empty() && right) {
        const Level& inner = levels_.back();
        if (const auto item = ItemOf(inner.menu, inner.selected); item && item->sub && Selectable(*item)) {
          OpenSubMenu(levels_.size() - 1, inner.selected);
          if (!levels_.empty()) Step(1);
          break;
        }
      } else if (levels_.size() > 1 && !right) {
        CloseFrom(levels_.size() - 1);
        break;
      }
      if (bar_) {
        const int count = GetMenuItemCount(bar_);
        if (count > 0) SelectBar((barItem_ + (right ? 1 : count - 1)) % count, !levels_.empty());
      }
      break;
    }
    case VK_RETURN:
      if (!levels_.empty() && levels_.back().selected >= 0) Choose(levels_.back().menu, levels_.back().selected);
      else if (bar_ && barItem_ >= 0) Choose(bar_, barItem_);
      break;
  }
}

void Tracker::OnChar(WCHAR ch) {
  if (ch < u' ') return;  // Enter, Escape, Tab and Backspace are keys here, not letters
  const bool onBar = levels_.empty();
  const HMENU menu = onBar ? bar_ : levels_.back().menu;
  if (!menu) return;
  const bool system = (flags_ & kTrackSystemMenu) && levels_.size() == 1;
  const UINT kind = (onBar ? 0 : MF_POPUP) | (system ? MF_SYSMENU : 0);
  const LRESULT answer =
      SendMessageW(owner_, WM_MENUCHAR, MAKEWPARAM(ch, kind), reinterpret_cast<LPARAM>(menu));
  if (done_ || !IsMenu(menu) || (!onBar && (levels_.empty() || levels_.back().menu != menu))) return;
  const int answered = int(LOWORD(answer));
  const auto run = [&](int item) {
    if (onBar) return StartOnBar(item, true);
    Select(levels_.size() - 1, item);
    const auto it = ItemOf(menu, item);
    if (!it || !it->sub) return Choose(menu, item);
    if (!Selectable(*it)) return;
    OpenSubMenu(levels_.size() - 1, item);
    if (!done_ && levels_.size() > 1 && levels_.back().menu == it->sub) Step(1);
  };
  const auto select = [&](int item) {
    if (onBar) SelectBar(item, false);
    else Select(levels_.size() - 1, item);
  };
  switch (HIWORD(answer)) {
    case MNC_CLOSE: return Cancel();
    case MNC_EXECUTE:
      if (ItemOf(menu, answered)) run(answered);
      return;
    case MNC_SELECT:
      if (ItemOf(menu, answered)) select(answered);
      return;
  }
  const std::vector<int> items = MnemonicItems(menu, ch);
  if (items.empty()) {
    MessageBeep(0);
    return;
  }
  if (items.size() == 1) return run(items.front());
  // Several: the highlight moves on to the next of them, round to the first.
  const int current = onBar ? barItem_ : levels_.back().selected;
  const auto next = std::ranges::find_if(items, [&](int item) { return item > current; });
  select(next == items.end() ? items.front() : *next);
}

// Moves the selection of the innermost level to the next item that is not a separator.
void Tracker::Step(int delta) {
  const Level& inner = levels_.back();
  const auto items = MenuItems(inner.menu);
  if (!items || items->empty()) return;
  const int count = int(items->size());
  int at = inner.selected < 0 ? (delta > 0 ? -1 : count) : inner.selected;
  for (int n = 0; n < count; ++n) {
    at = (at + delta + count) % count;
    if (!((*items)[size_t(at)].type & MFT_SEPARATOR)) return Select(levels_.size() - 1, at);
  }
}

void Tracker::SelectBar(int item, bool open) {
  CloseFrom(0);
  if (item < 0) return Cancel();
  barItem_ = item;
  HighlightBarItem(owner_, bar_, item, !keyboard_);
  const auto it = ItemOf(bar_, item);
  if (!it) return;
  if (Notify())
    SendMessageW(owner_, WM_MENUSELECT, MAKEWPARAM(it->sub ? item : int(it->id), MF_HILITE | (it->sub ? MF_POPUP : 0)),
                 reinterpret_cast<LPARAM>(bar_));
  if (!open || !it->sub || !Selectable(*it) || done_) return;
  RECT r;
  GetWindowRect(owner_, &r);
  OpenPopup(it->sub, item, {r.left + it->rect.left, r.top + it->rect.bottom}, TPM_LEFTALIGN | TPM_TOPALIGN);
}

void Tracker::Hover(size_t level, int item) {
  Select(level, item);
  const auto it = ItemOf(levels_[level].menu, item);
  if (!it || done_) return;
  const bool open = level + 1 < levels_.size();
  if (it->sub && Selectable(*it)) {
    if (!open || levels_[level + 1].menu != it->sub) OpenSubMenu(level, item);
  } else if (open) {
    CloseFrom(level + 1);
  }
}

void Tracker::Select(size_t level, int item) {
  Level& l = levels_[level];
  if (l.selected == item) return;
  l.selected = item;
  SetHighlight(l.menu, item);
  InvalidateRect(l.window, nullptr, FALSE);
  const auto it = ItemOf(l.menu, item);
  if (!it || !Notify()) return;
  const UINT state = MF_HILITE | (it->sub ? MF_POPUP : 0) | (it->state & (MFS_GRAYED | MFS_CHECKED));
  SendMessageW(owner_, WM_MENUSELECT, MAKEWPARAM(it->sub ? item : int(it->id), state), reinterpret_cast<LPARAM>(l.menu));
}

void Tracker::CloseFrom(size_t level) {
  while (levels_.size() > level) {
    const Level l = levels_.back();
    levels_.pop_back();
    SetHighlight(l.menu, -1);
    DestroyWindow(l.window);
  }
  if (!done_) UpdateCapture();
}

void Tracker::OpenSubMenu(size_t level, int item) {
  CloseFrom(level + 1);
  const auto it = ItemOf(levels_[level].menu, item);
  if (!it || !it->sub) return;
  POINT origin{0, 0};
  ClientToScreen(levels_[level].window, &origin);
  OpenPopup(it->sub, item, {origin.x + it->rect.right - 3, origin.y + it->rect.top - 3}, TPM_LEFTALIGN | TPM_TOPALIGN);
}

void Tracker::OpenPopup(HMENU menu, int indexInParent, POINT at, UINT align) {
  if (Notify()) {
    const BOOL system = (flags_ & kTrackSystemMenu) && levels_.empty();
    SendMessageW(owner_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(indexInParent, system));
  }
  if (done_ || !IsMenu(menu)) return;
  const SIZE size = LayoutPopup(menu, owner_);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  if (align & TPM_CENTERALIGN) at.x -= size.cx / 2;
  else if (align & TPM_RIGHTALIGN) at.x -= size.cx;
  if (align & TPM_VCENTERALIGN) at.y -= size.cy / 2;
  else if (align & TPM_BOTTOMALIGN) at.y -= size.cy;
  at.x = std::max(0, std::min<int>(at.x, screenWidth - size.cx));
  at.y = std::max(0, std::min<int>(at.y, screenHeight - size.cy));
  HWND window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, MAKEINTATOMW(WC_MENU_ATOM), u"", WS_POPUP | WS_CLIPSIBLINGS,
                                at.x, at.y, size.cx, size.cy, owner_, nullptr, nullptr, nullptr);
  if (!window) return;
  SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(menu));
  levels_.push_back({menu, window});
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateCapture();
}

void Tracker::Choose(HMENU menu, int item) {
  const auto it = ItemOf(menu, item);
  if (!it || !Selectable(*it)) return;
  if (it->sub) {
    if (menu == bar_) SelectBar(item, true);
    return;
  }
  command_ = it->id;
  chosen_ = true;
  done_ = true;
}

// The mouse belongs to the first pop-up, or to the owner while only the bar is tracked.
void Tracker::UpdateCapture() {
  capture_ = levels_.empty() ? owner_ : levels_.front().window;
  if (GetCapture() != capture_) SetCapture(capture_);
}

LRESULT PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto menu = reinterpret_cast<HMENU>(GetWindowLongPtrW(hwnd, 0));
  switch (message) {
    case MN_GETHMENU: return reinterpret_cast<LRESULT>(menu);
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
      PAINTSTRUCT ps;
      HDC dc = message == WM_PRINTCLIENT ? reinterpret_cast<HDC>(wParam) : BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      PaintPopup(menu, current ? current->Owner() : GetWindow(hwnd, GW_OWNER), dc, client);
      if (message == WM_PAINT) EndPaint(hwnd, &ps);
      return 0;
    }
  }
  if (IsMouseMessage(message)) {
    if (current) {
      const DWORD pos = GetMessagePos();
      const POINT screen{GET_X_LPARAM(LPARAM(pos)), GET_Y_LPARAM(LPARAM(pos))};
      const MSG msg{hwnd, message, wParam, lParam, DWORD(GetMessageTime()), screen};
      if (current->DoubleClickOnOpener(msg)) return 0;
      bool right;
      const Mouse kind = KindOf(message, &right);
      current->OnMouse(kind, right, screen);
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

HWND PopupWindowOf(HMENU menu) { return current ? current->WindowOf(menu) : nullptr; }

void TrackMenuBar(HWND hwnd, POINT screen) {
  HMENU bar = GetMenu(hwnd);
  if (!bar || current) return;
  LayoutMenuBar(hwnd);
  Tracker tracker(hwnd, 0, bar);
  const UINT command = tracker.Run([&] {
    SendMessageW(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    tracker.OnMouse(Mouse::Down, false, screen);
  });
  if (tracker.Chosen()) PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

void TrackMenuBarByKey(HWND hwnd, WCHAR key) {
  HMENU bar = GetMenu(hwnd);
  if (!bar || current) return;
  LayoutMenuBar(hwnd);
  int item = 0;
  if (key) {
    const std::vector<int> items = MnemonicItems(bar, key);
    if (items.empty()) {
      MessageBeep(0);
      return;
    }
    item = items.front();
  }
  Tracker tracker(hwnd, 0, bar);
  const UINT command = tracker.Run([&] {
    SendMessageW(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    tracker.StartOnBar(item, key != 0);
  });
  if (tracker.Chosen()) PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

}  // namespace detail

using namespace detail;

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS*) {
  if (!IsMenu(menu) || !IsWindow(owner) || current) return FALSE;
  Tracker tracker(owner, flags, nullptr);
  const UINT command = tracker.Run([&] {
    if (!(flags & TPM_NONOTIFY)) SendMessageW(owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    tracker.OpenPopup(menu, 0, {x, y}, flags);
  });
  if (flags & TPM_RETURNCMD) return BOOL(command);
  if (tracker.Chosen()) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(command, 0), 0);
  return tracker.Chosen();
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu() {
  if (!current) return FALSE;
  current->Cancel();
  PostMessageW(nullptr, WM_NULL, 0, 0);
  return TRUE;
}

}  // namespace win
