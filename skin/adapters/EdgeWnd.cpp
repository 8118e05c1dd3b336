/*
 * Lets a picture static paint itself and then lays a 2-pixel skinned frame over its edge. WM_PAINT
 * runs the two steps in that order, while erase and non-client messages end here with result 0, so
 * they cannot bring the standard edge back. The frame is cut from a cache image made again on each
 * paint.
 */
#include "skin/adapters/EdgeWnd.h"

#include "graphics/DCFills.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Paint.h"
#include "skin/adapters/AdapterHelpers.h"
#include "skin/adapters/AdapterPaint.h"
#include "skin/adapters/WndGeometry.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"

namespace skin {

void TacEdgeWnd::PaintWindow(gui::TMessage& Message) {
  GetWndGeometry(*this);
  const auto given = reinterpret_cast<win::HDC>(Message.WParam);
  const win::WindowDc dc = win::WindowDc::UnlessGiven(given, Handle, true);
  const int saved = win::SaveDC(dc);
  // The cache is marked dirty, emptied at the window's current size and refilled before any strip
  // is copied from it.
  CommonData->FBgDirty = true;
  gui::TBitmap* cache = EmptyCache(*CommonData, WindowWidth, WindowHeight);
  UpdateBGCache(CommonData, Handle, false);
  TacStaticWnd::DrawContent();
  graphics::CopyFrameStrips(dc, 0, 0, WindowWidth, WindowHeight, cache->Canvas()->Handle(), 0, 0, 2);
  win::RestoreDC(dc, saved);
}

void TacEdgeWnd::SkinWndProc(gui::TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_PAINT:
      // The static paints its picture first; the frame goes round it.
      PassOn(Message);
      PaintWindow(Message);
      return;
    case win::WM_ERASEBKGND:
    case win::WM_NCPAINT:
      Message.Result = 0;
      return;
    default:
      return TacStaticWnd::SkinWndProc(Message);
  }
}

}  // namespace skin
