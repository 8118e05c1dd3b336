/*
 * Gives pop-up menu windows a skinned background and frame, and keeps the list that owns their
 * adapters. AdaptMenuWindow adds an adapter to that list; an adapter whose window has gone stays
 * there, marked Detached, until no open one is left and the list is emptied as a whole. Erasing
 * and frame painting take the skinned way while SkinnedMenuMeasured is set, and otherwise fall
 * through to the base class. Destroying a menu window clears that flag along with the cached menu
 * backgrounds.
 */
#include "skin/adapters/MnuWnd.h"

#include "graphics/DCFills.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "skin/adapters/AdapterHelpers.h"
#include "skin/adapters/WndGeometry.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/menus/SkinnableMenus.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/ControlPaint.h"

namespace skin {

namespace {

// The frame the system gives a pop-up menu window, and the offset of the client area in it.
constexpr int kMenuFrame = 3;

}  // namespace

std::vector<TAdapterPtr<TacMnuWnd>>& MenuAdapters() {
  static std::vector<TAdapterPtr<TacMnuWnd>> adapters;
  return adapters;
}

TacMnuWnd* AdaptMenuWindow(win::HWND Wnd, TsSkinManager* Manager) {
  // The null skin data makes the adapter create and own its own. When attaching fails the result
  // is null and nothing enters the list.
  TacMnuWnd* adapter = TacMainWnd::CreateAdapter<TacMnuWnd>(Wnd, nullptr, Manager, "MAINMENU", false);
  if (adapter) MenuAdapters().emplace_back(adapter);
  return adapter;
}

void FreeMenuAdapters() {
  // Freed after leaving the list: a window destroyed meanwhile finds no adapter in it.
  std::vector<TAdapterPtr<TacMnuWnd>> adapters = std::move(MenuAdapters());
  // A moved-from vector has no guaranteed content, so it is emptied explicitly. The adapters
  // themselves go when the local list leaves scope, through FreeAdapter, which defers the delete
  // of one still handling a message.
  MenuAdapters().clear();
}

void TacMnuWnd::PrepareCache() {
  GetWndGeometry(*this);
  // The geometry above is refreshed even when the cache is still good, since callers depend on it
  // too.
  if (!CommonData->FBgDirty) return;
  CommonData->PrepareCache();
  gui::TBitmap* cache = CommonData->Cache();
  cache->SetSize(WindowWidth, WindowHeight);
  // The window's place relative to its parent bounds: a window at left 110 with parent bounds at
  // left 100 is painted as lying at x = 10.
  const gui::TPoint at{WindowBounds.left - ParentBounds.left, WindowBounds.top - ParentBounds.top};
  PaintControlItem(*CommonData, graphics::EmptyCacheInfo, true, cache, at, {0, 0, WindowWidth, WindowHeight}, 0);
  FillMaskCorners(CommonData, 0, *this);
  CommonData->FBgDirty = false;
}

void TacMnuWnd::PaintFrame() {
  GetWndGeometry(*this);
  // Manager may have become null, as the watch clears it when the manager is freed; the adapter's
  // own cache then serves.
  const TMenuBgRecord* record = Manager ? Manager->Menus()->FindMenuBg(nullptr, 0, Handle, 0) : nullptr;
  gui::TBitmap* source = record ? record->Image.get() : nullptr;
  // The level's background as the items are drawn over it, when it fits the window.
  if (!source || source->Width() != WindowWidth || source->Height() != WindowHeight) {
    PrepareCache();
    source = CommonData->Cache();
  }
  const win::WindowDc dc = win::WindowDc::Whole(Handle);
  graphics::CopyFrameStrips(dc, 0, 0, WindowWidth, WindowHeight, source->Canvas()->Handle(), 0, 0, kMenuFrame);
}

void TacMnuWnd::Destroyed(gui::TMessage& Message) {
  if (!HasPrevProc()) {
    // Sending the message to the window again would come back here.
    Message.Result = win::DefWindowProcA(Handle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  // Passed on first, while the replaced procedure is still saved. Unlike PassDestroy in the base
  // class, the adapter lets go whatever the result is.
  PassOn(Message);
  TacScrollWnd* self = this;
  UnsubclassScrollWnd(Handle, false, false, self);
  // Must be set before the loop below, or this dying window would count as open and the list would
  // not be freed.
  Detached = true;
  BorderDrawn = 0;
  ClearMenuCacheAll();
  SkinnedMenuMeasured = false;
  // The levels still open are drawn again over new backgrounds; with none left every adapter is
  // freed, this one when the message returns.
  bool open = false;
  for (const auto& adapter : MenuAdapters())
    if (adapter && !adapter->Detached) {
      win::RedrawWindow(adapter->Handle, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_UPDATENOW | win::RDW_FRAME);
      open = true;
    }
  if (!open) FreeMenuAdapters();
}

void TacMnuWnd::SkinWndProc(gui::TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_DESTROY:
    case win::WM_NCDESTROY:
      return Destroyed(Message);
    case win::WM_ERASEBKGND: {
      if (!SkinnedMenuMeasured) break;
      PrepareCache();
      gui::TBitmap* cache = CommonData->Cache();
      const auto given = reinterpret_cast<win::HDC>(Message.WParam);
      const win::WindowDc dc = win::WindowDc::UnlessGiven(given, Handle);
      // The cache covers the whole window, frame included, while the DC starts at the client area:
      // client pixel (10, 20) comes from cache pixel (13, 23).
      win::BitBlt(dc, 0, 0, cache->Width(), cache->Height(), cache->Canvas()->Handle(), kMenuFrame, kMenuFrame,
                  win::SRCCOPY);
      BorderDrawn = 0;
      Message.Result = 1;
      return;
    }
    case win::WM_NCPAINT:
      if (!SkinnedMenuMeasured) break;
      PaintFrame();
      Message.Result = 0;
      return;
    default:
      break;
  }
  // Skin commands end here, known or not; none reaches the base class, and an unknown one leaves
  // Result as it came.
  if (Message.Msg == SM_ALPHACMD) {
    switch (SkinCmdOf(Message.WParam)) {
      case SMC_ISSKINNED:
        Message.Result = 1;
        break;
      case SMC_SETUPDATING:
        // Answers 0 after an erase and 1 once SMC_MENUBORDERDRAWN has arrived while the window was
        // visible.
        Message.Result = BorderDrawn;
        break;
      case SMC_MENUBORDERDRAWN:
        if (win::IsWindowVisible(Handle)) BorderDrawn = 1;
        break;
      case SMC_GETAPPLICATION:
        Message.Result = reinterpret_cast<win::LRESULT>(gui::Application);
        break;
      default:
        break;
    }
    return;
  }
  TacScrollWnd::SkinWndProc(Message);
}

}  // namespace skin
