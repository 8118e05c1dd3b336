/*
 * Composes a group box in a cache image, a skinned frame whose top border is broken by the
 * caption, and copies it to the window around the child windows. Paint measures the window, has
 * PrepareCache draw the frame and then the caption, and copies the result. CaptionRect supplies
 * the caption's place to all of these and to the SMC_CTRLINFO answer, and relies on the window
 * having been measured first. In a dialog the inherited painting runs first, and Paint adds only
 * what lies outside the interior.
 */
#include "skin/adapters/GroupBoxWnd.h"

#include <algorithm>

#include "graphics/DCFills.h"
#include "graphics/TextPrimitives.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/adapters/AdapterPaint.h"
#include "skin/adapters/WndGeometry.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/data/SkinText.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/paint/CacheCopies.h"
#include "skin/engine/paint/ControlPaint.h"
#include "skin/engine/paint/PaintChildren.h"

namespace skin {

TacGroupBoxWnd::TacGroupBoxWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* AManager, std::string_view Section,
                               bool Repaint)
    : TacMainWnd(Wnd, Data, AManager, Section, Repaint) {
  if (Section.empty()) CommonData->SetSkinSection("GROUPBOX");
}

// For a text of 50 x 13 in a window 200 wide, the result runs from 6 to 6 + 50 + 8 = 64 and is 13
// + 2 = 15 high. With right-to-left reading it starts at 200 - 50 - 14 = 136 and ends at 194,
// again 6 from the edge. A text 190 wide would end at 204, so the right side stops at 199. The
// height is at least 6, even without text.
gui::TRect TacGroupBoxWnd::CaptionRect() {
  CommonData->PrepareCache();
  gui::TCanvas* canvas = CommonData->Cache()->Canvas();
  // DrawCaption takes the same window font, so the measured size fits the text drawn later.
  TakeWindowFont(canvas, Handle);
  gui::TRect text = gui::Rect(0, 0, 0, 0);
  graphics::DrawTextOnDC(FontDC(canvas), WindowText, text, win::DT_CALCRECT | win::DT_CENTER);
  const int w = text.right - text.left, h = text.bottom - text.top;
  const bool rtl = win::GetWindowLongA(Handle, win::GWL_EXSTYLE) & win::WS_EX_RTLREADING;
  const int left = rtl ? WindowWidth - w - 14 : 6;
  const int right = left + w + 8 > WindowWidth ? WindowWidth - 1 : left + w + 8;
  return gui::Rect(left, 0, right, std::max(4, h) + 2);
}

void TacGroupBoxWnd::PrepareCache() {
  gui::TBitmap* cache = EmptyCache(*CommonData, WindowWidth, WindowHeight);
  if (gui::TControl* control = CommonData->FControl) cache->Canvas()->SetFont(control->Font());
  const gui::TRect c = CaptionRect();
  const int captionHeight = c.bottom - c.top;
  TacBgInfo info;
  QueryWindowBg(info, ParentHandle, false);
  if (info.BgType == btCache && info.Bmp) {
    // The box's screen corner, turned into the parent's client coordinates and shifted by the
    // offset, is the spot in the parent's image that lies behind the caption strip.
    win::POINT corner{WindowBounds.left, WindowBounds.top};
    if (!win::ScreenToClient(ParentHandle, &corner)) return;
    win::BitBlt(cache->Canvas()->Handle(), 0, 0, WindowWidth, captionHeight, info.Bmp->Canvas()->Handle(),
                corner.x + info.Offset.x, corner.y + info.Offset.y, win::SRCCOPY);
  } else {
    graphics::FillDCRect(cache->Canvas()->Handle(), gui::Rect(0, 0, WindowWidth, c.bottom), info.Color);
  }
  // The frame starts at half the caption's height, so its top border runs through the middle of
  // the text: a caption 15 high puts it at 7. The position in the parent moves down by the same 7,
  // which keeps the background aligned with the parent's.
  PaintControlItem(*CommonData, BgInfoToCacheInfo(info), true, cache,
                   {PosInParent.x, PosInParent.y + captionHeight / 2},
                   gui::Rect(0, captionHeight / 2, WindowWidth, WindowHeight), 0);
  // Has to follow the frame, because the caption's background wipes out the piece of border
  // beneath it.
  if (!WindowText.empty()) DrawCaption(c, info);
  CommonData->FBgDirty = false;
}

void TacGroupBoxWnd::DrawCaption(const gui::TRect& R, const TacBgInfo& Background) {
  gui::TBitmap* cache = CommonData->Cache();
  const win::HDC dc = cache->Canvas()->Handle();
  if (Background.BgType == btCache && Background.Bmp)
    win::BitBlt(dc, R.left, R.top, R.right - R.left, R.bottom - R.top, Background.Bmp->Canvas()->Handle(),
                PosInParent.x + R.left + Background.Offset.x, PosInParent.y + R.top + Background.Offset.y,
                win::SRCCOPY);
  else
    graphics::FillDCRect(dc, R, Background.Color);
  gui::TCanvas* canvas = cache->Canvas();
  // With a clear brush, the text leaves the background just copied visible between its letters.
  canvas->Brush()->SetStyle(gui::bsClear);
  TakeWindowFont(canvas, Handle);
  WriteTextForData(canvas, WindowText, true, false, *CommonData,
                   win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE, R);
}

void TacGroupBoxWnd::Paint(gui::TMessage& Message) {
  GetWndGeometry(*this);
  // Stays open for the whole method, so a paint that comes during an update goes through the paint
  // scope as well.
  const TPaintScope paint(Handle);
  CommonData->FInUpdate = CommonData->IsUpdating();
  if (!CommonData->FInUpdate) {
    {  // the DC goes back before the child windows paint
      // WParam is taken for a DC only when LParam is 1, the mark set by the WM_PRINT case;
      // otherwise the window's own DC is used.
      const bool given = Message.WParam && Message.LParam == 1;
      const win::WindowDc dc = win::WindowDc::UnlessGiven(given ? reinterpret_cast<win::HDC>(Message.WParam) : nullptr,
                                                          Handle, true);
      PrepareCache();
      if (InDialog && DefaultManager) {
        // A dialog keeps its own painting inside the frame.
        TsSkinManager* manager = DefaultManager;
        const int index = CommonData->FBorderMask;
        if (MaskIndexValid(&manager->Skin(), index)) {
          graphics::TsMaskData mask = manager->Skin().Masks[size_t(index)];
          const int top = CaptionRect().bottom - CaptionRect().top;
          // Takes the interior out of the clip, so the copy below touches only the border and
          // caption. For a box of 200 x 100 with a caption 15 high and mask borders of 3, the area
          // left out is (3, 15) to (197, 97).
          win::ExcludeClipRect(dc, MaskLeftWidth(mask), top, WindowWidth - MaskRightWidth(mask),
                               WindowHeight - MaskBottomWidth(mask));
        }
      }
      const gui::TRect all = gui::Rect(0, 0, WindowWidth, WindowHeight);
      CopyCacheExceptChildWindows(Handle, *CommonData, all, all, dc, false, 0, 0);
      if (auto* control = dynamic_cast<gui::TWinControl*>(CommonData->FControl))
        PaintChildrenToDC(dc, control, true, {0, 0});
    }
    EndChildWindowUpdates(Handle);
  }
}

// Only invalidates, without RDW_UPDATENOW, so several changes in a row can end in a single
// WM_PAINT.
void TacGroupBoxWnd::Changed() {
  CommonData->FBgDirty = true;
  win::RedrawWindow(Handle, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME);
}

void TacGroupBoxWnd::SkinWndProc(gui::TMessage& Message) {
  if (LeftToControl(Message)) return TacMainWnd::SkinWndProc(Message);
  if (Message.Msg == SM_ALPHACMD) {
    switch (SkinCmdOf(Message.WParam)) {
      case SMC_REMOVESKIN:
        // csOpaque says that a control fills its whole area itself. It is cleared before the
        // inherited handler takes the skin away.
        if (gui::TControl* control = CommonData->FControl)
          control->SetControlStyle(control->ControlStyle().Exclude(gui::csOpaque));
        break;
      case SMC_CTRLINFO: {
        GetWndGeometry(*this);
        const gui::TRect c = CaptionRect();
        Message.Result = c.bottom - c.top;
        return;
      }
      default:
        break;
    }
    return TacMainWnd::SkinWndProc(Message);
  }
  switch (Message.Msg) {
    case win::WM_SETFOCUS:
    case win::WM_KILLFOCUS:
      // Redrawing is off during the default handling, so the control cannot flash its standard
      // caption. It must be on again before Changed, because a window with redrawing off would not
      // be repainted.
      win::SendMessageA(Handle, win::WM_SETREDRAW, 0, 0);
      TacMainWnd::SkinWndProc(Message);
      win::SendMessageA(Handle, win::WM_SETREDRAW, 1, 0);
      return Changed();
    case win::WM_SETTEXT:
      // The new text has to be stored before the repaint is requested, or the old caption could be
      // drawn again.
      TacMainWnd::SkinWndProc(Message);
      return Changed();
    case win::WM_PAINT:
      if (InDialog) {
        // The dialog paints the inside, then the skin's frame and caption go over its own
        // frame: every repaint of the box ends with the same look.
        TacMainWnd::SkinWndProc(Message);
        // The empty message carries no DC, so Paint fetches the window's own instead of reading
        // this message's parameters.
        gui::TMessage empty{win::WM_NCPAINT, 0, 0, 0};
        Paint(empty);
        return;
      }
      Paint(Message);
      Message.Result = 0;
      return;
    case win::WM_ERASEBKGND:
      if (InDialog) return TacMainWnd::SkinWndProc(Message);
      // Reports the background as done although nothing is drawn in the usual case: WM_PAINT
      // covers the whole box from the cache, and erasing first would flicker.
      Message.Result = 1;
      if (Message.LParam == win::LPARAM(Message.WParam)) {
        // The library's own erase into a DC.
        const auto dc = reinterpret_cast<win::HDC>(Message.WParam);
        GetWndGeometry(*this);
        if (CommonData->FBgDirty) PrepareCache();
        const gui::TRect all = gui::Rect(0, 0, WindowWidth, WindowHeight);
        // A look that lets the parent show through needs the composed image; any other gets a
        // plain fill.
        if (CommonData->DependsOnParent())
          win::BitBlt(dc, 0, 0, WindowWidth, WindowHeight, CommonData->Cache()->Canvas()->Handle(), 0, 0,
                      win::SRCCOPY);
        else
          graphics::FillDCRect(dc, all, QueryWindowBgColor(Handle));
      }
      return;
    case win::WM_NCPAINT:
      if (!InDialog) return TacMainWnd::SkinWndProc(Message);
      {
        gui::TMessage empty{win::WM_NCPAINT, 0, 0, 0};
        Paint(empty);
      }
      Message.Result = 1;
      return;
    case win::WM_PARENTNOTIFY:
      TacMainWnd::SkinWndProc(Message);
      // The low word of WParam names the child's event. Only a newly created child is reported,
      // after the inherited handler has seen it.
      if (win::LOWORD(Message.WParam) == win::WM_CREATE) NotifyFormSectionChanged(CommonData->FControl);
      return;
    case win::WM_PRINT:
      CommonData->FBgDirty = true;
      // Makes Paint accept WParam as its DC. This overwrites the print flags, which Paint does not
      // read.
      Message.LParam = 1;
      return Paint(Message);
    default:
      return TacMainWnd::SkinWndProc(Message);
  }
}

}  // namespace skin
