/*
 * Gives a list view the skin's colours and draws its report-view header. Messages to the list
 * enter SkinWndProc, which answers a few itself and hands the rest to the edit adapter, after
 * which AfterInherited reacts to the outcome. Messages to the header arrive through HeaderThunk in
 * HeaderWndProc, which forwards them untouched or lets HandleHeaderMessage track the mouse and
 * paint. HotColumn and PressedColumn carry the mouse state from those messages to PaintHeader.
 * HeaderHandle and OldHeaderProc describe the hook: both are set together, but OldHeaderProc may
 * outlive HeaderHandle when the hook cannot be taken out.
 */
#include "skin/adapters/ListViewWnd.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "graphics/PNGDraw.h"
#include "graphics/SystemRoutines.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/controls/ComCtrls.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/controls/ImgList.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowClass.h"
#include "platform/win/user/WindowPos.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "skin/adapters/AdapterPaint.h"
#include "skin/adapters/ScrollTracking.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/engine/paint/SectionPaint.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/data/SkinData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinText.h"

namespace skin {

namespace {

// Differs from the -1 that HotColumn and PressedColumn hold when idle. With -1 here the empty area
// would match an idle HotColumn and be drawn hot.
constexpr int kNoColumn = -2;
// These masks are tested against the fmt field of a header item; an alignment of 0 is left and
// takes the default case.
constexpr int kAlignMask = 0x3, kAlignRight = 1, kAlignCenter = 2;
constexpr int kSortDown = 0x200, kSortUp = 0x400, kShowsImage = 0x800 | 0x8000;
// Room for 128 characters and the terminating zero.
constexpr int kHeaderTextMax = 129;
// Columns a header is believed to have, as many as a tab control may have tabs.
constexpr int kMaxColumns = 4096;
// DT_END_ELLIPSIS, DT_EXPANDTABS, DT_SINGLELINE, DT_VCENTER.
constexpr win::UINT kHeaderTextFlags = 0x8064;
constexpr win::UINT kLvirBounds = 0;

// Called only while the adapter lives: as it goes, the thunk is freed or forwards to the
// header's own procedure.
win::LRESULT HeaderThunk(void* Data, win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) {
  return static_cast<TacListViewWnd*>(Data)->HeaderWndProc(Wnd, Msg, WParam, LParam);
}

// Null for a raw window without a control, and also when the control is some other class, so
// callers need a second way to get at the view, images and enabled state.
gui::TListView* ListControl(const TsCommonData* Data) {
  return Data ? dynamic_cast<gui::TListView*>(Data->FControl) : nullptr;
}

}  // namespace

TacListViewWnd::TacListViewWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* AManager, std::string_view Section,
                               bool Repaint)
    : TacEditWnd(Wnd, Data, AManager, Section, Repaint) {
  // The thunk has to exist before the next line, because HookHeader does nothing without it.
  HeaderProcInstance = win::CreateWndProcThunk(&HeaderThunk, this);
  // A list that has no header yet yields null here, which HookHeader ignores; the header is then
  // hooked when WM_PARENTNOTIFY reports its creation.
  if (!HeaderHandle) HookHeader(win::FindWindowExA(Wnd, nullptr, "SysHeader32", nullptr));
}

TacListViewWnd::~TacListViewWnd() {
  DetachInDestructor();
  UnhookHeader();
  // Given back only here, when nothing of this adapter can hook a header again; a header
  // that still calls it (a procedure set over the hook) has it forward to the header's own
  // until the header is destroyed.
  if (OldHeaderProc) win::ForwardWndProcThunk(HeaderProcInstance, HookedHeader, OldHeaderProc);
  else win::FreeWndProcThunk(HeaderProcInstance);
  HeaderProcInstance = nullptr;
}

void TacListViewWnd::HookHeader(win::HWND Header) {
  // While the procedure still sits in a header's chain under another one (the unhook could
  // not take it out), hooking again would make it call, as the one it replaced, a chain that
  // leads back to itself.
  if (!Header || !HeaderProcInstance || OldHeaderProc) return;
  // The handle and the old procedure are stored before the new one is installed, since
  // HeaderWndProc compares against the one and calls the other from its first message on.
  HeaderHandle = Header;
  HookedHeader = Header;
  OldHeaderProc = reinterpret_cast<win::WNDPROC>(win::GetWindowLongPtrA(Header, win::GWLP_WNDPROC));
  win::SetWindowLongPtrA(Header, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(HeaderProcInstance));
}

// HeaderHandle is cleared in every case, OldHeaderProc only when the old procedure really went
// back. If another procedure sits on top, the kept value lets HeaderWndProc go on forwarding and
// makes HookHeader refuse until the header is destroyed.
void TacListViewWnd::UnhookHeader() {
  if (HeaderHandle && OldHeaderProc && win::IsWindow(HeaderHandle) &&
      reinterpret_cast<win::WNDPROC>(win::GetWindowLongPtrA(HeaderHandle, win::GWLP_WNDPROC)) == HeaderProcInstance) {
    win::SetWindowLongPtrA(HeaderHandle, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(OldHeaderProc));
    OldHeaderProc = nullptr;
  }
  HeaderHandle = nullptr;
}

int TacListViewWnd::ListViewStyle() const {
  if (const gui::TListView* list = ListControl(CommonData)) return int(list->ViewStyle());
  // LVM_GETVIEW numbers the views differently from the lvs constants: its 1 means report, which is
  // 3 here, and its 2 means small icons, which is 1 here. Values above 2 all count as list.
  switch (win::SendMessageA(Handle, win::LVM_GETVIEW, 0, 0)) {
    case 0: return lvsIcon;
    case 1: return lvsReport;
    case 2: return lvsSmallIcon;
    default: return lvsList;
  }
}

// Asks the window itself, so this works for a raw window too; RestoreOwnColors sends the same
// three values back.
void TacListViewWnd::SaveOwnParams() {
  TacEditWnd::SaveOwnParams();
  SavedColor = gui::TColor(win::SendMessageA(Handle, win::LVM_GETBKCOLOR, 0, 0));
  SavedFontColor = gui::TColor(win::SendMessageA(Handle, win::LVM_GETTEXTCOLOR, 0, 0));
  SavedTextBkColor = gui::TColor(win::SendMessageA(Handle, win::LVM_GETTEXTBKCOLOR, 0, 0));
}

// The header is released first, so that it draws itself again by the time the colours are back.
void TacListViewWnd::RestoreOwnParams() {
  UnhookHeader();
  RestoreOwnColors();
}

void TacListViewWnd::RestoreOwnColors() {
  // The list's colours are the window's own, apart from the control's Color.
  win::SendMessageA(Handle, win::LVM_SETBKCOLOR, 0, win::LPARAM(SavedColor));
  win::SendMessageA(Handle, win::LVM_SETTEXTBKCOLOR, 0, win::LPARAM(SavedTextBkColor));
  win::SendMessageA(Handle, win::LVM_SETTEXTCOLOR, 0, win::LPARAM(SavedFontColor));
  TacEditWnd::RestoreOwnParams();
}

// Runs again before each WM_PAINT of a skinned list, so it must stay cheap and repeatable. Dialogs
// get the system's window colours, other lists those of their section.
void TacListViewWnd::ApplySkinParams() {
  TacEditWnd::ApplySkinParams();
  if (Detached || !CommonData) return;
  if (InDialog) {
    win::SendMessageA(Handle, win::LVM_SETBKCOLOR, 0, win::LPARAM(gui::ColorToRGB(gui::clWindow)));
    win::SendMessageA(Handle, win::LVM_SETTEXTBKCOLOR, 0, win::LPARAM(gui::ColorToRGB(gui::clWindow)));
    win::SendMessageA(Handle, win::LVM_SETTEXTCOLOR, 0, win::LPARAM(gui::ColorToRGB(gui::clWindowText)));
    return;
  }
  // With an invalid section index the list keeps the colours it has.
  if (!DefaultManager || !SectionIndexValid(&DefaultManager->Skin(), CommonData->FSectionIndex)) return;
  const TsGeneralData& section = DefaultManager->Skin().Sections[size_t(CommonData->FSectionIndex)];
  win::SendMessageA(Handle, win::LVM_SETBKCOLOR, 0, win::LPARAM(section.Color));
  win::SendMessageA(Handle, win::LVM_SETTEXTBKCOLOR, 0, win::LPARAM(gui::ColorToRGB(section.Color)));
  // Props[0] is the section's normal state; the list body has no hot look.
  win::SendMessageA(Handle, win::LVM_SETTEXTCOLOR, 0, win::LPARAM(section.Props[0].TextColor));
}

void TacListViewWnd::SkinWndProc(gui::TMessage& Message) {
  if (Detached || !CommonData || !CommonData->Skinned()) return TacEditWnd::SkinWndProc(Message);
  if (Message.Msg == SM_ALPHACMD) {
    switch (SkinCmdOf(Message.WParam)) {
      case SMC_REFRESH:
        // A refresh meant for another skin manager leaves the switch and goes to the edit adapter
        // alone, without a header repaint.
        if (Message.LParam != win::LPARAM(CommonData->SkinManager())) break;
        TacEditWnd::SkinWndProc(Message);
        // Calls the procedure directly instead of invalidating the header. The zero WParam means
        // no DC is given, so each column goes into the header's own. Detached is read again
        // because the inherited call may have changed it.
        if (HeaderHandle && !Detached) HeaderWndProc(HeaderHandle, win::WM_PAINT, 0, 0);
        return;
      case SMC_GETSECTIONINFO:
        if (Message.LParam) reinterpret_cast<TacSectionInfo*>(Message.LParam)->SkinIndex = CommonData->FSectionIndex;
        return;
      case SMC_BEFORESCROLL:
        Message.Result = 1;
        return;
      default:
        break;
    }
    return TacEditWnd::SkinWndProc(Message);
  }
  switch (Message.Msg) {
    case win::WM_PAINT:
      // Colours are set before the inherited painting so that this very paint uses them.
      ApplySkinParams();
      break;
    case win::WM_NCHITTEST:
      // The mouse left the header for the list.
      if (HotColumn != -1 || PressedColumn != -1) {
        HotColumn = PressedColumn = -1;
        PaintHeader(nullptr);
      }
      break;
    case win::WM_NCPAINT:
      Message.Result = 0;
      break;
    case win::WM_HSCROLL:
    case win::WM_VSCROLL:
      return ThumbScroll(Message);
    default:
      break;
  }
  TacEditWnd::SkinWndProc(Message);
  // The inherited call may detach the adapter, and a detached one must leave the window alone.
  if (!Detached) AfterInherited(Message);
}

// Turns a thumb position into a distance and sends it as LVM_SCROLL; the other scroll codes go on
// with LParam cleared. LastTrackPos is read here and not updated.
void TacListViewWnd::ThumbScroll(gui::TMessage& Message) {
  if (win::LOWORD(win::DWORD(Message.WParam)) != win::SB_THUMBTRACK) {
    Message.LParam = 0;
    return PassOn(Message);
  }
  // A nonzero LParam is taken as the whole position, because the high word of WParam has room for
  // 16 bits and would cut a position such as 70000.
  const int p = Message.LParam ? int(Message.LParam) : int(win::HIWORD(win::DWORD(Message.WParam)));
  const bool vertical = Message.Msg == win::WM_VSCROLL;
  if (vertical && p == ScrollTrack.LastTrackPos) return;
  int d = p - ScrollTrack.LastTrackPos;
  const int view = ListViewStyle();
  // In report view the vertical position counts rows while LVM_SCROLL wants pixels: moving from 10
  // to 13 with rows 17 pixels high gives 3 * 17 = 51. An empty list has no item 0, so the
  // rectangle stays zero and nothing scrolls.
  if ((vertical && view == lvsReport) || (!vertical && view == lvsList)) {
    win::RECT item{};
    // LVM_GETITEMRECT reads from the left field which part of the item is wanted, so it must be
    // set before the call.
    item.left = kLvirBounds;
    win::SendMessageA(Handle, win::LVM_GETITEMRECT, 0, win::LPARAM(&item));
    d *= vertical ? item.bottom - item.top : item.right - item.left;
  }
  win::SendMessageA(Handle, win::LVM_SCROLL, vertical ? 0 : win::WPARAM(d), vertical ? win::LPARAM(d) : 0);
}

void TacListViewWnd::AfterInherited(const gui::TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_STYLECHANGED:
    case win::LVM_ARRANGE:
    case win::LVM_INSERTITEMA:
    case win::LVM_INSERTITEMW:
      if (!CommonData->FInUpdate) UpdateBars(this, true);
      break;
    case win::WM_LBUTTONUP:
      win::ReleaseCapture();
      break;
    case win::WM_PARENTNOTIFY: {
      // The low word names the event and LParam is the child's handle when that event is
      // WM_CREATE.
      if (win::LOWORD(win::DWORD(Message.WParam)) != win::WM_CREATE) break;
      const auto child = reinterpret_cast<win::HWND>(Message.LParam);
      char name[96] = {};
      win::GetClassNameA(child, name, int(sizeof name));
      if (std::string_view(name) != "SysHeader32") break;
      // The old header lets go, the new one is hooked.
      UnhookHeader();
      HookHeader(child);
      break;
    }
    case win::WM_PRINT:
      if (ListViewStyle() == lvsReport) {
        const auto dc = reinterpret_cast<win::HDC>(Message.WParam);
        // Saved so that whatever EnterClientArea and the header painting set on the caller's DC is
        // undone afterwards.
        const int saved = win::SaveDC(dc);
        EnterClientArea(dc);
        PaintHeader(dc);
        win::RestoreDC(dc, saved);
      }
      break;
    default:
      break;
  }
}

// One of the two sections is enough. PaintHeaderItem passes the same two names, so keep both
// places in step.
bool TacListViewWnd::SkinHasHeaderSection() const {
  const TsSkinManager* manager = CommonData ? CommonData->SkinManager() : nullptr;
  if (!manager) return false;
  const TsSkinArrays& skin = manager->Skin();
  return SectionIndexValid(&skin, SectionIndexOf(&skin, "COLHEADER")) ||
         SectionIndexValid(&skin, SectionIndexOf(&skin, "BUTTON"));
}

win::LRESULT TacListViewWnd::CallOldHeaderProc(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) {
  if (!HeaderHandle || !OldHeaderProc) return 0;
  return win::CallWindowProcA(OldHeaderProc, HeaderHandle, Msg, WParam, LParam);
}

// Takes one of three routes: a header no longer held goes straight to its old procedure, a view or
// skin without a painted header is forwarded, and the rest goes to HandleHeaderMessage.
win::LRESULT TacListViewWnd::HeaderWndProc(win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam) {
  win::LRESULT result = 0;
  if (Wnd != HeaderHandle) {
    // A header left under another procedure after the unhook still reaches its own.
    result = OldHeaderProc ? win::CallWindowProcA(OldHeaderProc, Wnd, Msg, WParam, LParam)
                           : win::DefWindowProcA(Wnd, Msg, WParam, LParam);
  } else if (ListViewStyle() != lvsReport || !SkinHasHeaderSection()) {
    result = CallOldHeaderProc(Msg, WParam, LParam);
  } else {
    gui::TMessage message{Msg, WParam, LParam, 0};
    // An exception must not leave a window procedure and unwind through the system's code that
    // called it, so it ends here.
    try {
      HandleHeaderMessage(message);
    } catch (...) {
      if (gui::Application) gui::Application->HandleException(this);
    }
    result = message.Result;
  }
  // The header is gone: the procedure is out of every chain and may hook a header again.
  if (Msg == win::WM_NCDESTROY) {
    if (Wnd == HeaderHandle) HeaderHandle = nullptr;
    OldHeaderProc = nullptr;
  }
  return result;
}

// Cases that return have answered the message themselves; those that break still reach the old
// procedure at the end.
void TacListViewWnd::HandleHeaderMessage(gui::TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_PAINT:
      PaintHeader(reinterpret_cast<win::HDC>(Message.WParam));
      return;
    case win::WM_ERASEBKGND:
      // Reported as erased because PaintHeader covers the columns and the space beside them;
      // erasing first would flicker.
      Message.Result = 1;
      return;
    case win::WM_WINDOWPOSCHANGING:
      if (win::IsWindowVisible(Handle)) win::SendMessageA(Handle, win::WM_NCPAINT, 0, 0);
      break;
    case win::WM_NCHITTEST: {
      Message.Result = CallOldHeaderProc(Message.Msg, Message.WParam, Message.LParam);
      // The casts to int16_t keep the sign: on a screen left of the primary one the low word
      // 0xFFF6 means -10, not 65526.
      const int p = ColumnAtPoint({int16_t(win::LOWORD(win::DWORD(Message.LParam))),
                                   int16_t(win::HIWORD(win::DWORD(Message.LParam)))});
      if (p != HotColumn) {
        // ColumnAtPoint gives a place in the shown order, while painting compares item indexes,
        // hence the translation. A miss is stored as -2, which makes the empty area at the right
        // draw hot.
        HotColumn = p >= 0 ? int(win::SendMessageA(HeaderHandle, win::HDM_ORDERTOINDEX, win::WPARAM(p), 0)) : p;
        PaintHeader(nullptr);
      }
      return;
    }
    case win::WM_LBUTTONUP:
      // Cleared before the old procedure runs, so painting during that call no longer shows the
      // column pressed.
      PressedColumn = -1;
      break;
    case win::WM_LBUTTONDOWN: {
      // A local copy, since HeaderHandle can change while the old procedure runs.
      const win::HWND header = HeaderHandle;
      Message.Result = CallOldHeaderProc(Message.Msg, Message.WParam, Message.LParam);
      win::HDHITTESTINFO hit{};
      hit.pt = {int16_t(win::LOWORD(win::DWORD(Message.LParam))), int16_t(win::HIWORD(win::DWORD(Message.LParam)))};
      win::SendMessageA(header, win::HDM_HITTEST, 0, win::LPARAM(&hit));
      // A press on a divider starts resizing, so no column is shown pressed. A press beside the
      // columns gives iItem -1, which also means none.
      PressedColumn = (hit.flags & (win::HHT_ONDIVIDER | win::HHT_ONDIVOPEN)) ? -1 : hit.iItem;
      win::RedrawWindow(header, nullptr, nullptr, win::RDW_INVALIDATE);
      return;
    }
    default:
      break;
  }
  Message.Result = CallOldHeaderProc(Message.Msg, Message.WParam, Message.LParam);
}

std::vector<int> TacListViewWnd::ShownColumns() const {
  // The message answers -1 on failure; the clamp turns that into no columns.
  const int count =
      int(std::clamp<win::LRESULT>(win::SendMessageA(HeaderHandle, win::HDM_GETITEMCOUNT, 0, 0), 0, kMaxColumns));
  std::vector<int> order(static_cast<size_t>(count));
  // Starts with the plain order 0, 1, 2 and so on, which stays in force when the header cannot be
  // rearranged or does not report its order.
  std::iota(order.begin(), order.end(), 0);
  if (count > 0 && (win::GetWindowLongA(HeaderHandle, win::GWL_STYLE) & win::HDS_DRAGDROP)) {
    std::vector<int> shown(order.size());
    if (win::SendMessageA(HeaderHandle, win::HDM_GETORDERARRAY, win::WPARAM(count), win::LPARAM(shown.data())))
      order = std::move(shown);
  }
  return order;
}

gui::TRect TacListViewWnd::ColumnRect(int Index) const {
  win::RECT r{};
  win::SendMessageA(HeaderHandle, win::HDM_GETITEMRECT, win::WPARAM(Index), win::LPARAM(&r));
  win::RECT client{};
  win::GetClientRect(HeaderHandle, &client);
  return WithinReach(gui::Rect(r.left, r.top, r.right, r.bottom), client.right, client.bottom);
}

// The answer is a place in the shown order, not an item index: with the order 2, 0, 1 a point over
// item 2 gives 0.
int TacListViewWnd::ColumnAtPoint(win::POINT Screen) const {
  win::POINT p = Screen;
  if (CommonData && CommonData->FControl) {
    win::ScreenToClient(Handle, &p);
  } else {
    // Without a control the point is measured from the header window's own corner.
    win::RECT header{};
    win::GetWindowRect(HeaderHandle, &header);
    p.x -= header.left;
    p.y -= header.top;
  }
  const std::vector<int> columns = ShownColumns();
  for (size_t i = 0; i < columns.size(); ++i)
    if (win::RectContainsPoint(ColumnRect(columns[i]), p)) return int(i);
  return kNoColumn;
}

void TacListViewWnd::PaintHeader(win::HDC DC) {
  if (!HeaderHandle || ListViewStyle() != lvsReport) return;
  const TPaintScope paint(HeaderHandle);
  win::RECT client{};
  win::GetClientRect(HeaderHandle, &client);
  const std::vector<int> columns = ShownColumns();
  TPaintBudget budget(client.right, client.bottom);
  int right = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    const gui::TRect r = ColumnRect(columns[i]);
    // Taken before the skip below, so that columns of zero width still count towards the right
    // edge.
    right = std::max(right, int(r.right));
    if (gui::RectWidth(r) <= 0 || gui::RectHeight(r) <= 0) continue;
    if (!budget.Take(r)) break;
    PaintHeaderItem(r, int(win::SendMessageA(HeaderHandle, win::HDM_ORDERTOINDEX, win::WPARAM(i), 0)), DC);
  }
  // Fills what the columns leave: with a client 500 wide and the last column ending at 320, the
  // strip from 320 to 500 is drawn without text.
  if (right < client.right) PaintHeaderItem(gui::Rect(right, 0, client.right, client.bottom), kNoColumn, DC);
}

// Composes background, caption, arrow and image in a bitmap of the column's size and copies it in
// one go, so half-drawn columns are not seen. Coordinates inside start at 0, and R matters again
// for the final copy.
void TacListViewWnd::PaintHeaderItem(const gui::TRect& R, int Column, win::HDC DC) {
  TsSkinManager* manager = CommonData ? CommonData->SkinManager() : nullptr;
  if (!manager || !HeaderHandle) return;
  const int w = gui::RectWidth(R), h = gui::RectHeight(R);
  auto bmp = graphics::MakeBitmap32(w, h);
  // 2 is pressed, 1 hot, 0 normal. While some column is pressed, none is drawn hot.
  const int state = PressedColumn != -1 ? (Column == PressedColumn ? 2 : 0) : (Column == HotColumn ? 1 : 0);
  gui::TListView* list = ListControl(CommonData);
  const gui::TColor under = CommonData->FControl ? CommonData->FControl->Color() : gui::clWindow;
  const int section = PaintSectionOverDC(bmp.get(), "COLHEADER", "BUTTON", nullptr, under, R, manager, state);
  gui::TCanvas* canvas = bmp->Canvas();
  TakeWindowFont(canvas, Handle);
  canvas->Brush()->SetStyle(gui::bsClear);
  gui::TRect t = gui::Rect(4, 1, w - 4, h - 1);
  char text[kHeaderTextMax] = {};
  win::HDITEMA item{};
  item.mask = win::HDI_TEXT | win::HDI_FORMAT | win::HDI_BITMAP | win::HDI_IMAGE;
  item.pszText = text;
  item.cchTextMax = kHeaderTextMax;
  if (Column >= 0 && win::SendMessageA(HeaderHandle, win::HDM_GETITEMA, win::WPARAM(Column), win::LPARAM(&item))) {
    // A caption that fills the buffer may arrive without a terminator, and the string_view below
    // needs one.
    text[kHeaderTextMax - 1] = 0;
    const std::string_view caption(text);
    gui::TCustomImageList* images = list ? list->SmallImages() : nullptr;
    const bool image = images && (item.fmt & kShowsImage);
    // The 4 pixels are the gap between image and caption, so a 16 pixel image takes 20.
    const int iw = image ? images->Width() + 4 : 0;
    const TsSkinArrays& skin = manager->Skin();
    // The down flag wins if both are set; with neither, the -1 leaves out the arrow.
    const int glyph = (item.fmt & kSortDown)  ? skin.CommonIndexes.ScrollBottomGlyph
                      : (item.fmt & kSortUp) ? skin.CommonIndexes.ScrollTopGlyph
                                              : -1;
    const bool hasGlyph = glyph >= 0 && MaskIndexValid(&skin, glyph);
    // Includes the 6 pixels between caption and arrow.
    const int aw = hasGlyph ? MaskImageWidth(skin.Masks[size_t(glyph)]) + 6 : 0;
    const int ah = hasGlyph ? MaskImageHeight(skin.Masks[size_t(glyph)]) : 0;
    win::SIZE extent{};
    win::GetTextExtentPoint32A(FontDC(canvas), caption.data(), int(caption.size()), &extent);
    const int tw = extent.cx + 5;
    switch (item.fmt & kAlignMask) {
      case kAlignRight:
        // Makes room for the arrow at the right edge. In a column 100 wide t spans 4 to 96; with
        // an 8 pixel arrow aw is 14, so the caption ends at 82 and the arrow fills 88 to 96.
        t.right -= aw;
        t.left = t.right - tw;
        break;
      case kAlignCenter:
        // Centres image, caption and arrow as one group. With t from 4 to 96, tw 40, aw 14 and iw
        // 20 the caption runs from 33 to 73, the image starts at 13 and an 8 pixel arrow ends at
        // 87, leaving 9 pixels on both sides.
        t.left = (gui::RectWidth(t) - (tw + aw + iw)) / 2 + t.left + iw;
        t.right = t.left + tw;
        break;
      default:
        t.left += iw;
        t.right = t.left + tw;
        break;
    }
    if (hasGlyph)
      DrawMaskState(bmp.get(), {t.right + 6, (gui::RectHeight(t) - ah) / 2}, state,
                    graphics::MakeCacheInfo(bmp.get(), 0, 0), skin.Masks[size_t(glyph)], 1);
    // Comes after the arrow is placed, so the arrow stays put while caption and image move by one
    // pixel. The image follows sideways through t.left but needs its own 1 downwards, as the
    // height of t does not change.
    if (state == 2) t = win::RectOffset(t, 1, 1);
    WriteTextForSection(canvas, caption, true, manager, state != 0, section, kHeaderTextFlags, t);
    if (image)
      images->Draw(canvas, t.left - iw, (gui::RectHeight(t) - images->Height()) / 2 + (state == 2 ? 1 : 0), item.iImage,
                   list->Enabled());
  }
  const win::WindowDc dc = win::WindowDc::UnlessGiven(DC, HeaderHandle);
  win::BitBlt(dc, R.left, R.top, w, h, canvas->Handle(), 0, 0, win::SRCCOPY);
}

}  // namespace skin
