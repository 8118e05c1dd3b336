/*
 * Skins a page control and the page windows inside it. The control's adapter scans its child
 * windows when it attaches, and again on later frame, print and parent-notify messages, so that
 * pages created afterwards get an adapter too. A page keeps no picture of its own: it asks its
 * parent for the background and copies the part lying under it, or fills itself with a colour and
 * copies just the edge toward the tabs. Skin commands reaching a page are also handed to the
 * windows inside it when the skin changes, goes or is refreshed.
 */
#include "skin/adapters/PageControlWnd.h"

#include <memory>

#include "graphics/DCFills.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/kernel/TextCase.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowClass.h"
#include "platform/win/user/controls/TabControl.h"
#include "skin/adapters/AdapterHelpers.h"
#include "skin/adapters/AdapterModule.h"
#include "skin/adapters/AdapterPaint.h"
#include "skin/adapters/WndGeometry.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/messages/CommonMessages.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/SkinManager.h"

namespace skin {

// TacPageControlWnd -----------------------------------------------------------------------

TacPageControlWnd::TacPageControlWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* AManager,
                                     std::string_view Section, bool Repaint)
    : TacTabControlWnd(Wnd, Data, AManager, Section, Repaint) {}

void TacPageControlWnd::Attach(bool Repaint) {
  TacTabControlWnd::Attach(Repaint);
  // The pages ask the control for its manager, which only an attached adapter answers.
  if (Attached()) AttachPages();
}

// May be called any number of times: a child that already answers SMC_ISSKINNED is skipped, and
// one whose adapter could not attach is simply tried again at the next call.
void TacPageControlWnd::AttachPages() {
  for (win::HWND child = win::GetWindow(Handle, win::GW_CHILD); child; child = win::GetWindow(child, win::GW_HWNDNEXT)) {
    if (win::GetParent(child) != Handle) continue;
    // The arrows get a spin adapter of their own.
    char name[32] = {};
    win::GetClassNameA(child, name, sizeof name);
    // The comparison ignores case. A class name too long for the buffer is cut short, which cannot
    // make it equal to this one.
    if (win::lstrcmpiA(name, "msctls_updown32") == 0) continue;
    auto* manager = reinterpret_cast<TsSkinManager*>(SendSkinCmd(Handle, SMC_CTRLINFO, 0));
    // With no manager in the control's answer no page is adapted in this pass.
    if (!manager || WindowAnswersCmd(child, SMC_ISSKINNED)) continue;
    if (auto* page = TacMainWnd::CreateAdapter<TacPageWnd>(child, nullptr, manager, "CHECKBOX"))
      PageAdapterList().emplace_back(page);
  }
}

void TacPageControlWnd::SkinWndProc(gui::TMessage& Message) {
  // A skin without the section leaves all messages, skin commands included, to the base class.
  if (!CommonData->Skinned()) return TacTabControlWnd::SkinWndProc(Message);
  switch (Message.Msg) {
    case win::WM_ERASEBKGND:
      if (!win::IsWindowVisible(Handle)) return TacTabControlWnd::SkinWndProc(Message);
      // During an animation nothing is drawn, yet the message is still answered with 1, so that
      // the default erase does not paint over the running animation.
      if (!AnimationRunning) Paint(Message);
      Message.Result = 1;
      return;
    case win::WM_NCPAINT:
      // The message serves as an occasion to find new pages; it is not passed on, so the system
      // draws no frame of its own.
      AttachPages();
      return;
    case win::WM_PARENTNOTIFY: {
      // The low word holds the event. Mouse clicks in a child arrive by the same message and need
      // no new scan.
      const auto event = win::LOWORD(Message.WParam);
      if (event == win::WM_CREATE || event == win::WM_DESTROY) AttachPages();
      return TacTabControlWnd::SkinWndProc(Message);
    }
    case win::WM_PRINT:
      // The arrows and the pages get their adapters before the control is painted, so a print made
      // before any frame message finds them too.
      UpdateUpDownAdapter();
      AttachPages();
      return Paint(Message);
    case win::TCM_SETCURSEL:
      // Sent before the base class handles the message, and thus before the selection changes.
      NotifyFormSectionChanged(CommonData->FControl);
      return TacTabControlWnd::SkinWndProc(Message);
    default:
      return TacTabControlWnd::SkinWndProc(Message);
  }
}

// TacPageWnd -------------------------------------------------------------------------------

TacPageWnd::TacPageWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* AManager, std::string_view Section,
                       bool Repaint)
    : TacMainWnd(Wnd, Data, AManager, Section, Repaint) {
  // Read at once because SMC_GETBGINFO uses PosInParent without refreshing it, and may come before
  // the first paint.
  GetWndGeometry(*this);
}

TTabSide TacPageWnd::TabPosition() const {
  // Read from the parent's style on every call, so a control whose tabs move to another side needs
  // no notification here.
  return TabSideOfStyle(win::DWORD(win::GetWindowLongA(win::GetParent(Handle), win::GWL_STYLE)));
}

// Copies from the parent's cached image when there is one. For a page at (4, 24) in its parent and
// an image offset of (10, 5), the copy starts at image pixel (14, 29). Otherwise the page is
// filled with the parent's colour, and an image that came along supplies the edge. The geometry is
// refreshed even when DC is null.
void TacPageWnd::PaintPage(win::HDC DC) {
  GetWndGeometry(*this);
  if (!DC) return;
  TacBgInfo info;
  QueryWindowBg(info, win::GetParent(Handle), false);
  const int cx = WindowWidth, cy = WindowHeight;
  const int x = PosInParent.x, y = PosInParent.y;
  if (info.BgType == btCache && info.Bmp) {
    win::BitBlt(DC, 0, 0, cx, cy, info.Bmp->Canvas()->Handle(), x + info.Offset.x, y + info.Offset.y, win::SRCCOPY);
    return;
  }
  graphics::FillDCRect(DC, gui::Rect(0, 0, cx, cy), gui::TColor(info.Color));
  if (!info.Bmp) return;
  // The edge toward the tabs, where the page control draws its frame.
  const win::HDC src = info.Bmp->Canvas()->Handle();
  // The strip is 3 pixels thick and is taken at the page's own position in the parent. With tabs
  // at the bottom, cy = 200 and y = 24, rows 197 to 199 of the page come from image rows 221 to
  // 223.
  switch (TabPosition()) {
    case tsTop: win::BitBlt(DC, 0, 0, cx, 3, src, x, y, win::SRCCOPY); break;
    case tsBottom: win::BitBlt(DC, 0, cy - 3, cx, 3, src, x, y + cy - 3, win::SRCCOPY); break;
    case tsLeft: win::BitBlt(DC, 0, 0, 3, cy, src, x, y, win::SRCCOPY); break;
    case tsRight: win::BitBlt(DC, cx - 3, 0, 3, cy, src, x + cx - 3, y, win::SRCCOPY); break;
  }
}

// Skin commands are handled first, skinned or not, so that a page without its section can still
// take up a later skin. Other messages get the page's own treatment only while it is skinned.
void TacPageWnd::SkinWndProc(gui::TMessage& Message) {
  TsSkinManager* manager = CommonData->SkinManager();
  // These skin commands carry their manager in lParam. One from another manager is still broadcast
  // to the children but does not change this page.
  const bool own = Message.LParam == reinterpret_cast<win::LPARAM>(manager);
  const auto dc = reinterpret_cast<win::HDC>(Message.WParam);
  if (Message.Msg == SM_ALPHACMD) {
    switch (SkinCmdOf(Message.WParam)) {
      case SMC_NEWSKIN:
        // The children hear of the new skin before the page takes it. The base class is not
        // called, as its own handling would broadcast the command a second time.
        BroadcastSkinMsg(CommonData->FControl, Handle, Message);
        if (own) HandleCommonMessage(Message, CommonData);
        return;
      case SMC_REMOVESKIN:
        // Here the page lets go first, then its children, and finally the base class restores the
        // control's own look and informs the replaced procedure.
        if (own) {
          HandleCommonMessage(Message, CommonData);
          win::InvalidateRect(Handle, nullptr, true);
        }
        BroadcastSkinMsg(CommonData->FControl, Handle, Message);
        return TacMainWnd::SkinWndProc(Message);
      case SMC_REFRESH:
        if (own) {
          HandleCommonMessage(Message, CommonData);
          win::InvalidateRect(Handle, nullptr, true);
        }
        return BroadcastSkinMsg(CommonData->FControl, Handle, Message);
      case SMC_PARENTUPDATED:
        // With no update pending, the break leads to the base class call after the switch.
        if (!CommonData->IsUpdating()) break;
        CommonData->SetUpdatingFlag(false);
        win::InvalidateRect(Handle, nullptr, true);
        return;
      case SMC_ISSKINNED:
        Message.Result = 1;
        return;
      case SMC_ISUPDATING:
        Message.Result = CommonData->FInUpdate ? 1 : 0;
        return;
      case SMC_GETBGINFO:
        if (auto* info = reinterpret_cast<TacBgInfo*>(Message.LParam)) {
          // The page passes the question to its parent, keeping the asker's PleaseDraw, then adds
          // its own position. A parent offset of (0, 0) and a page at (4, 24) give (4, 24), so the
          // asker can find its place in the parent's image.
          QueryWindowBg(*info, win::GetParent(Handle), info->PleaseDraw);
          info->Offset.x += PosInParent.x;
          info->Offset.y += PosInParent.y;
        }
        return;
      default:
        return TacMainWnd::SkinWndProc(Message);
    }
    return TacMainWnd::SkinWndProc(Message);
  }
  if (!CommonData->Skinned()) return TacMainWnd::SkinWndProc(Message);
  switch (Message.Msg) {
    case win::WM_PAINT: {
      if (!win::IsWindowVisible(Handle)) return TacMainWnd::SkinWndProc(Message);
      // A plain paint is drawn by the erase that BeginPaint sends.
      const TPaintScope paint(Handle);
      // A DC in wParam comes, for one, from the WM_PRINT case below, which forwards its
      // parameters; BeginPaint's erase would not reach that DC.
      if (dc) PaintPage(dc);
      Message.Result = 0;
      return;
    }
    case win::WM_ERASEBKGND:
      if (!win::IsWindowVisible(Handle)) return TacMainWnd::SkinWndProc(Message);
      PaintPage(dc);
      Message.Result = 1;
      return;
    case win::WM_NCPAINT:
      // Swallowed, so that the system does not draw a border over the skinned page.
      return;
    case win::WM_PRINT:
      PaintPage(dc);
      Message.Result = win::SendMessageA(Handle, win::WM_PAINT, Message.WParam, Message.LParam);
      return;
    default:
      TacMainWnd::SkinWndProc(Message);
      // A child window was created inside the page: the root window is told after the base class
      // has passed the message on.
      if (Message.Msg == win::WM_PARENTNOTIFY && win::LOWORD(Message.WParam) == win::WM_CREATE)
        NotifyRootWindow(Handle);
      return;
  }
}

}  // namespace skin
