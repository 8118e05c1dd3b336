/*
 * Builds and runs message boxes. The A entry point widens its strings and calls the W one, and
 * both short forms pack their arguments into a parameter block first. MessageBoxIndirectW turns
 * the style bits into a button list, measures the text, sizes and centres the window in the work
 * area, creates the controls and then hands the dialog to RunModalDialog. While that runs, BoxProc
 * reads the button list through a pointer kept in the window and ends the dialog with the id of
 * the chosen button. Measuring and drawing share one font, so the computed sizes fit what is
 * shown.
 */
#include "platform/win/user/MessageBox.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/kernel/Unicode.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/NonClient.h"
#include "platform/win/user/StandardIcons.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/WindowPos.h"
#include "platform/win/user/controls/StdControls.h"

namespace win {
namespace {

// The classic box at 96 DPI.
constexpr int kMargin = 11, kIconSize = 32, kIconGap = 12, kButtonWidth = 75, kButtonHeight = 23, kButtonGap = 6;
// Neither id matches a button id, so a WM_COMMAND from the icon or the text fails the Has test in
// BoxProc and closes nothing.
constexpr int kIconId = 20, kTextId = 0xFFFF;

struct Button {
  int id;
  const char16_t* caption;
};
const Button kOk{IDOK, u"OK"}, kCancel{IDCANCEL, u"Cancel"}, kAbort{IDABORT, u"&Abort"}, kRetry{IDRETRY, u"&Retry"},
    kIgnore{IDIGNORE, u"&Ignore"}, kYes{IDYES, u"&Yes"}, kNo{IDNO, u"&No"}, kTryAgain{IDTRYAGAIN, u"&Try Again"},
    kContinue{IDCONTINUE, u"&Continue"}, kHelp{IDHELP, u"Help"};

// The order here is the left-to-right order on screen and also what the MB_DEFBUTTON index counts
// through. The list always holds at least one button, which the size() - 1 clamp in
// MessageBoxIndirectW relies on.
std::vector<Button> ButtonsOf(UINT style) {
  std::vector<Button> buttons;
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {kOk, kCancel}; break;
    case MB_ABORTRETRYIGNORE: buttons = {kAbort, kRetry, kIgnore}; break;
    case MB_YESNOCANCEL: buttons = {kYes, kNo, kCancel}; break;
    case MB_YESNO: buttons = {kYes, kNo}; break;
    case MB_RETRYCANCEL: buttons = {kRetry, kCancel}; break;
    case MB_CANCELTRYCONTINUE: buttons = {kCancel, kTryAgain, kContinue}; break;
    default: buttons = {kOk}; break;
  }
  // Help goes last, so adding it leaves the indexes of the other buttons unchanged.
  if (style & MB_HELP) buttons.push_back(kHelp);
  return buttons;
}

// Null means the style names no standard icon.
const char* IconOf(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
  }
  return nullptr;
}

// Created on first use and kept for the life of the process. Every box and its controls share this
// handle, so no caller may delete it.
HFONT MessageFont() {
  static HFONT font = [] {
    NONCLIENTMETRICSW metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return CreateFontIndirectW(&metrics.lfMessageFont);
  }();
  return font;
}

// What the box's dialog procedure needs while it runs.
struct Box {
  // Borrowed from the caller, not copied: it must stay valid until the modal loop has returned.
  const MSGBOXPARAMSW* params;
  std::vector<Button> buttons;
};

bool Has(const Box& box, int id) {
  return std::ranges::any_of(box.buttons, [id](const Button& b) { return b.id == id; });
}

// The callback takes precedence; the owner gets WM_HELP only when there is none. Both calls are
// synchronous, so passing the address of a local is enough. The box stays open afterwards.
void Help(HWND dialog, const Box& box) {
  HELPINFO info;
  info.iContextType = 1;  // HELPINFO_WINDOW
  info.iCtrlId = IDHELP;
  info.hItemHandle = GetDlgItem(dialog, IDHELP);
  info.dwContextId = box.params->dwContextHelpId;
  GetCursorPos(&info.MousePos);
  if (box.params->lpfnMsgBoxCallback) box.params->lpfnMsgBoxCallback(&info);
  else if (box.params->hwndOwner) SendMessageW(box.params->hwndOwner, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

// Handles only WM_COMMAND and answers FALSE for the rest, leaving them to the default dialog
// handling.
intptr_t BoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND) return FALSE;
  const auto* box = reinterpret_cast<const Box*>(GetWindowLongPtrW(dialog, DWLP_USER));
  int id = LOWORD(wParam);
  // Escape and the close box answer Cancel, or OK in a box that offers only OK.
  if (id == IDCANCEL && !Has(*box, IDCANCEL)) id = (box->params->dwStyle & MB_TYPEMASK) == MB_OK ? IDOK : 0;
  // An id of 0 falls through both tests, so Escape in a Yes/No box does nothing and the user has
  // to pick a button.
  if (id == IDHELP) Help(dialog, *box);
  else if (id && Has(*box, id)) EndDialog(dialog, id);
  return TRUE;
}

// DT_CALCRECT makes DrawTextW grow the rectangle instead of drawing. The flags have to agree with
// the styles of the text control (SS_NOPREFIX, SS_EDITCONTROL), or lines would break differently
// on screen than measured here.
SIZE MeasureText(const std::u16string& text, int maxWidth) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, MessageFont());
  RECT r{0, 0, maxWidth, 0};
  DrawTextW(dc, text.c_str(), int(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_EXPANDTABS | DT_NOPREFIX);
  // The font is shared, so it is taken out of the DC before the DC is deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  return {r.right - r.left, r.bottom - r.top};
}

// The rectangle is in client coordinates of the dialog. For a child window the menu argument of
// CreateWindowExW carries the control id.
HWND Child(HWND dialog, const char16_t* cls, const char16_t* text, DWORD style, RECT r, int id) {
  HWND child = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, dialog,
                               reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(MessageFont()), FALSE);
  return child;
}

DialogInfo Describe(const MSGBOXPARAMSW& params, const std::u16string& caption, const std::u16string& text,
                    const Box& box, int defaultId) {
  DialogInfo info;
  info.Kind = "MessageBox";
  info.Name = "#32770";
  info.Caption = Utf16ToUtf8(caption);
  info.Text = Utf16ToUtf8(text);
  info.Style = params.dwStyle;
  for (const Button& b : box.buttons) info.Choices.push_back({b.id, Utf16ToUtf8(b.caption)});
  // Cancel wins over the style's default button here: a Yes/No/Cancel box whose default is Yes
  // still reports IDCANCEL. The button that DM_SETDEFID marks is not affected.
  info.Default = Has(box, IDCANCEL) ? IDCANCEL : defaultId;
  return info;
}

}  // namespace

int MessageBoxIndirectW(const MSGBOXPARAMSW* params) {
  if (!params) return 0;
  RegisterDialogClass();
  RegisterSystemControlClasses();
  const UINT style = params->dwStyle;
  Box box{params, ButtonsOf(style)};
  const std::u16string text = params->lpszText ? params->lpszText : u"";
  // Only a null caption becomes "Error"; an empty one stays empty.
  const std::u16string caption = params->lpszCaption ? params->lpszCaption : u"Error";
  HICON icon = (style & MB_USERICON) ? LoadIconW(params->hInstance, params->lpszIcon) : LoadIconA(nullptr, IconOf(style));

  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const DWORD windowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | DS_MODALFRAME;
  const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | ((style & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0);
  // Adjusting an empty rectangle leaves just the thickness of the frame and caption, needed below
  // to find the room for text.
  RECT frameOnly{0, 0, 0, 0};
  AdjustWindowRectEx(&frameOnly, windowStyle, FALSE, exStyle);
  // With an icon the text starts at 11 + 32 + 12 = 55, without one at 11.
  const int textLeft = kMargin + (icon ? kIconSize + kIconGap : 0);
  // Text wraps at three eighths of the work area's width, for example 720 pixels of 1920.
  SIZE textSize = MeasureText(text, (work.right - work.left) * 3 / 8);
  // However long the text, the box stays within the work area with its buttons: a text taller
  // than the room left shows the first lines that fit whole.
  const int roomForText = (work.bottom - work.top) - (frameOnly.bottom - frameOnly.top) - 3 * kMargin - kButtonHeight;
  if (textSize.cy > roomForText) {
    const int line = std::max<int>(MeasureText(u"X", work.right - work.left).cy, 1);
    // Rounds down to whole lines: with room for 905 pixels and lines of 16, 905 % 16 = 9 is
    // dropped, leaving 896, or 56 lines. The outer max keeps the height from going negative in a
    // tiny work area, and the minimum of 1 for the line height prevents a division by zero.
    textSize.cy = std::max(roomForText - roomForText % line, 0);
  }
  // One gap fewer than there are buttons: three take 3 * 81 - 6 = 237 pixels.
  const int buttonsWidth = int(box.buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
  const int bodyHeight = std::max<int>(textSize.cy, icon ? kIconSize : 0);
  const int clientWidth = std::max<int>(textLeft + textSize.cx + kMargin, buttonsWidth + 2 * kMargin);
  const int clientHeight = kMargin + bodyHeight + kMargin + kButtonHeight + kMargin;

  RECT frame{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&frame, windowStyle, FALSE, exStyle);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  // Centres the box but never starts it before the work area: a size of 300 in 0..1000 lands at
  // 350, while a size of 1200 is held at 0 and runs over the far edge.
  const auto placed = [](int start, int end, int size) { return std::max(start, std::min(start + (end - start - size) / 2, end - size)); };
  // The dialog is owned by the top-level window, even if the caller passed a child; Help still
  // notifies the window that was passed.
  HWND owner = params->hwndOwner ? GetAncestor(params->hwndOwner, GA_ROOT) : nullptr;
  HWND dialog = CreateWindowExW(exStyle, MAKEINTATOMW(WC_DIALOG_ATOM), caption.c_str(), windowStyle,
                                placed(work.left, work.right, width), placed(work.top, work.bottom, height),
                                width, height, owner, nullptr, nullptr, nullptr);
  if (!dialog) return 0;
  // The box pointer goes in before the procedure, so BoxProc never runs without it. It points to a
  // local, which is valid because the dialog is destroyed before this function returns.
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&box));
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&BoxProc));
  SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(MessageFont()), FALSE);

  if (icon) {
    HWND iconStatic = Child(dialog, u"Static", u"", SS_ICON, {kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize}, kIconId);
    SendMessageW(iconStatic, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  }
  // A text shorter than the icon sits level with the icon's middle.
  const int textTop = kMargin + (bodyHeight - textSize.cy) / 2;
  Child(dialog, u"Static", text.c_str(), SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL,
        {textLeft, textTop, textLeft + textSize.cx, textTop + textSize.cy}, kTextId);
  // The style's default bits give a zero-based index, capped at the last button: MB_DEFBUTTON3
  // (0x200) in a Yes/No box gives 2, capped to 1, so No.
  const size_t defaultIndex = std::min<size_t>((style & MB_DEFMASK) >> 8, box.buttons.size() - 1);
  int x = (clientWidth - buttonsWidth) / 2;
  const int y = clientHeight - kMargin - kButtonHeight;
  // Only the first button carries WS_GROUP, so the whole row forms one group for the arrow keys.
  for (size_t i = 0; i < box.buttons.size(); ++i, x += kButtonWidth + kButtonGap)
    Child(dialog, u"Button", box.buttons[i].caption, WS_TABSTOP | (i == 0 ? WS_GROUP : 0),
          {x, y, x + kButtonWidth, y + kButtonHeight}, box.buttons[i].id);
  SendMessageW(dialog, DM_SETDEFID, WPARAM(box.buttons[defaultIndex].id), 0);

  MessageBeep(style & MB_ICONMASK);
  const int result = int(RunModalDialog(dialog, Describe(*params, caption, text, box, box.buttons[defaultIndex].id)));
  DestroyWindow(dialog);
  return result;
}

int MessageBoxIndirectA(const MSGBOXPARAMSA* params) {
  if (!params) return 0;
  // Null stays null rather than becoming an empty string, so the "Error" caption still applies.
  const auto wide = [](const char* s) { return s ? std::optional<std::u16string>(Utf8ToUtf16(s)) : std::nullopt; };
  const auto text = wide(params->lpszText), caption = wide(params->lpszCaption);
  // An integer resource id is not a string and must not be read as one, so it is passed on
  // unchanged.
  const auto icon = IS_INTRESOURCE(params->lpszIcon) ? std::nullopt : wide(params->lpszIcon);
  MSGBOXPARAMSW w;
  w.hwndOwner = params->hwndOwner;
  w.hInstance = params->hInstance;
  // The wide block only points into the local strings, which live until the call below returns.
  w.lpszText = text ? text->c_str() : nullptr;
  w.lpszCaption = caption ? caption->c_str() : nullptr;
  w.dwStyle = params->dwStyle;
  w.lpszIcon = icon ? icon->c_str() : reinterpret_cast<const WCHAR*>(params->lpszIcon);
  w.dwContextHelpId = params->dwContextHelpId;
  w.lpfnMsgBoxCallback = params->lpfnMsgBoxCallback;
  w.dwLanguageId = params->dwLanguageId;
  return MessageBoxIndirectW(&w);
}

int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type) {
  MSGBOXPARAMSW params;
  params.hwndOwner = owner;
  params.lpszText = text;
  params.lpszCaption = caption;
  params.dwStyle = type;
  return MessageBoxIndirectW(&params);
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  MSGBOXPARAMSA params;
  params.hwndOwner = owner;
  params.lpszText = text;
  params.lpszCaption = caption;
  params.dwStyle = type;
  return MessageBoxIndirectA(&params);
}

}  // namespace win
