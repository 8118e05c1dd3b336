/*
 * Paints panels from a cached bitmap that holds background, section and caption, and answers the
 * window messages that would otherwise let the platform paint them. For class-library panels
 * PaintToDC rebuilds the cache through PrepareCache when it is dirty, then copies it to the client
 * area and paints the children over it, while PaintBorder takes the frame strips from the same
 * bitmap. Dialog panels rebuild their cache on client and frame paints alike and then let the
 * previous window procedure draw its content inside the frame. FBgDirty and FInUpdate in the
 * shared CommonData decide whether a paint rebuilds, reuses or skips.
 */
#include "skin/adapters/PanelWnd.h"

#include "graphics/DCFills.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/rtl/TypInfo.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/ScopedGdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/adapters/AdapterHelpers.h"
#include "skin/adapters/AdapterPaint.h"
#include "skin/adapters/WndGeometry.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinText.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/engine/paint/CacheCopies.h"
#include "skin/engine/paint/ControlPaint.h"
#include "skin/engine/paint/PaintChildren.h"

namespace skin {
namespace {

// TBevelCut values.
constexpr int bvNone = 0, bvLowered = 1, bvRaised = 2;

// Panels of other libraries publish the same names; a panel without a border style has none.
int OrdProp(gui::TObject* Control, std::string_view Name, int Default) {
  return HasOrdinalProp(Control, Name) ? int(gui::GetOrdProp(Control, Name)) : Default;
}

int ClientWidth(win::HWND Wnd) {
  win::RECT client{};
  win::GetClientRect(Wnd, &client);
  return client.right - client.left;
}

}  // namespace

// The border style counts only when the outer bevel is neither lowered nor raised. Raised outside
// and lowered inside gives "GROUPBOX", raised with no inner bevel "PANEL", and no outer bevel with
// border style 0 "CHECKBOX", whatever the inner bevel is.
std::string_view PanelSectionFor(int BevelOuter, int BevelInner, int BorderStyle) {
  switch (BevelOuter) {
    case bvLowered:
      return BevelInner == bvRaised ? "GROUPBOX" : "PANEL_LOW";
    case bvRaised:
      return BevelInner == bvLowered ? "GROUPBOX" : "PANEL";
    default:
      return BorderStyle == 0 ? "CHECKBOX" : "PANEL_LOW";
  }
}

// TacPanelWnd ------------------------------------------------------------------------------

TacPanelWnd::TacPanelWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* AManager, std::string_view Section,
                         bool Repaint)
    : TacMainWnd(Wnd, Data, AManager, Section, Repaint) {
  // A section passed by the caller wins over the bevels. The defaults stand for a plain raised
  // panel, so a control that publishes none of the three properties gets "PANEL".
  if (gui::TControl* control = CommonData->FControl; control && Section.empty())
    CommonData->SetSkinSection(PanelSectionFor(OrdProp(control, "BevelOuter", bvRaised),
                                               OrdProp(control, "BevelInner", bvNone),
                                               OrdProp(control, "BorderStyle", 0)));
}

// Builds the picture from back to front: parent background, section, caption. Without a windowed
// control it returns early and leaves FBgDirty as it was.
void TacPanelWnd::PrepareCache() {
  auto* control = dynamic_cast<gui::TWinControl*>(CommonData->FControl);
  if (!control) return;
  gui::TBitmap* cache = EmptyCache(*CommonData, control->Width(), control->Height());
  graphics::TCacheInfo background{};
  CommonData->GetParentCache(background);
  PaintControlItem(*CommonData, background, true, cache, {control->Left(), control->Top()},
                   gui::Rect(0, 0, control->Width(), control->Height()), 0);
  const int bevel = OrdProp(control, "BevelWidth", 1);
  // The caption inset is the border width plus one bevel width for each bevel present. Border
  // width 2, bevel width 1 and both bevels give 4, so a 100 by 40 client area leaves the caption
  // 4, 4, 96, 36.
  const int d = control->BorderWidth() + (OrdProp(control, "BevelInner", bvNone) != bvNone ? bevel : 0) +
                (OrdProp(control, "BevelOuter", bvRaised) != bvNone ? bevel : 0);
  const gui::TRect client = control->ClientRect();
  DrawCaption(control, gui::Rect(client.left + d, client.top + d, client.right - d, client.bottom - d));
  CommonData->FBgDirty = false;
}

// Centres one line of text by hand, taking the height of "W" as the line height so that the place
// does not depend on the caption's letters. For a rectangle from 4 to 36 and a height of 13 the
// line runs from 13 to 26.
void TacPanelWnd::DrawCaption(gui::TWinControl* Control, const gui::TRect& R) {
  gui::TCanvas* canvas = CommonData->Cache()->Canvas();
  canvas->SetFont(Control->Font());
  // A clear brush keeps the text output from filling a box behind the letters over the section
  // already painted.
  canvas->Brush()->SetStyle(gui::bsClear);
  const int height = canvas->TextHeight("W");
  gui::TRect text = R;
  text.top = (R.bottom + R.top - height) / 2;
  text.bottom = text.top + height;
  WriteTextForData(canvas, WindowText, Control->Enabled(), false, *CommonData, win::DT_CENTER | win::DT_VCENTER,
                   text);
}

void TacPanelWnd::PaintToDC(win::HDC DC) {
  auto* control = dynamic_cast<gui::TWinControl*>(CommonData->FControl);
  // A control being destroyed, or one whose parent is still being created, is not painted.
  if (!control || control->ComponentState().Contains(gui::csDestroying)) return;
  if (control->Parent() && control->Parent()->ControlState().Contains(gui::csCreating)) return;
  const win::WindowDc dc = win::WindowDc::UnlessGiven(DC, Handle, true);
  const int saved = win::SaveDC(dc);
  // While an update is running nothing is drawn and FInUpdate records that. SMC_PARENTUPDATED
  // later clears the flag and invalidates the window, which makes up for the skipped paint.
  CommonData->FInUpdate = CommonData->IsUpdating();
  if (!CommonData->FInUpdate) {
    // Read before FHalfVisible is changed below: a paint that was clipped last time forces a
    // rebuild now, even if the cache is not marked dirty.
    const bool repaint = CommonData->FHalfVisible || CommonData->FBgDirty;
    if (CommonData->RepaintNeeded()) {
      win::RECT clip{};
      win::GetClipBox(dc, &clip);
      // A clip box smaller than the control means that part of it is hidden. With a 200 by 100
      // panel and a 200 by 40 clip the flag is set, and the next paint rebuilds the cache.
      CommonData->FHalfVisible =
          clip.right - clip.left != control->Width() || clip.bottom - clip.top != control->Height();
    } else {
      CommonData->FHalfVisible = false;
    }
    if (repaint) PrepareCache();
    GetWndGeometry(*this);
    // Border thickness as half the difference between window and client width, which relies on
    // equal borders left and right: 200 and 196 give 2. WindowWidth is read here, so
    // GetWndGeometry has to come first.
    const int b = (WindowWidth - ClientWidth(Handle)) / 2;
    // The cache covers the whole window, but the target starts at the client origin. For a 200 by
    // 100 panel with a border of 2, the source 2, 2, 198, 98 goes to 0, 0, 196, 96.
    const gui::TRect source = gui::Rect(b, b, control->Width() - b, control->Height() - b);
    CopyCacheExceptChildren(control, *CommonData, source, gui::Rect(0, 0, source.right - b, source.bottom - b), dc,
                            false, 0, 0);
    // Children follow the background copy, which would otherwise cover them.
    PaintChildrenToDC(dc, control, true, {0, 0});
    EndChildUpdates(control);
  }
  win::RestoreDC(dc, saved);
}

void TacPanelWnd::PaintBorder(win::HDC DC) {
  GetWndGeometry(*this);
  const win::WindowDc dc = win::WindowDc::UnlessGiven(DC, Handle, true);
  SendSkinCmd(Handle, SMC_UPDATEBGCACHE, 0);
  const int b = (WindowWidth - ClientWidth(Handle)) / 2;
  // A panel without a border has no strips to copy, and a frame paint may arrive before there is a
  // cache.
  if (b > 0 && CommonData->Cache())
    graphics::CopyFrameStrips(dc, 0, 0, WindowWidth, WindowHeight, CommonData->Cache()->Canvas()->Handle(), 0, 0, b);
}

void TacPanelWnd::SkinWndProc(gui::TMessage& Message) {
  gui::TControl* control = CommonData->FControl;
  const auto base = [&] {
    TacMainWnd::SkinWndProc(Message);
    // Once the base class has handled a coming move or resize, the frame is painted again through
    // the WM_NCPAINT branch.
    if (Message.Msg == win::WM_WINDOWPOSCHANGING) win::SendMessageA(Handle, win::WM_NCPAINT, 0, 0);
  };
  // Controls that cannot hold others, and windows without a control, get the base class's handling
  // for every message; none of the branches below applies to them.
  if (!control || !control->ControlStyle().Contains(gui::csAcceptsControls)) return base();
  if (Message.Msg == SM_ALPHACMD) {
    switch (SkinCmdOf(Message.WParam)) {
      case SMC_NEWSKIN:
      case SMC_REFRESH:
        // The panel handles the command itself before it is broadcast to the children.
        base();
        return BroadcastSkinMsg(control, Handle, Message);
      case SMC_REMOVESKIN:
        CommonData->FSectionIndex = -1;
        // csOpaque promises the class library that the control fills its whole area. It is dropped
        // with the skin, before the base class handles the removal.
        control->SetControlStyle(control->ControlStyle().Exclude(gui::csOpaque));
        return base();
      case SMC_PARENTUPDATED:
        CommonData->FInUpdate = false;
        // RDW_ERASE matters here because the client area is painted under WM_ERASEBKGND; RDW_FRAME
        // brings the border along.
        win::RedrawWindow(Handle, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME);
        return;
      case SMC_ISSKINNED:
        Message.Result = 1;
        return;
      case SMC_UPDATEBGCACHE:
        return;
      case SMC_GETAPPLICATION:
        Message.Result = reinterpret_cast<win::LRESULT>(gui::Application);
        return;
      default:
        return base();
    }
  }
  // Tested after the skin commands, so that a panel without a skin still hears of a new one.
  if (!CommonData->Skinned()) return base();
  const auto dc = reinterpret_cast<win::HDC>(Message.WParam);
  switch (Message.Msg) {
    case win::WM_SETTEXT:
      // A hidden window must not reach the WM_SETREDRAW pair below, because turning redraw on
      // gives a window the visible style.
      if (!win::IsWindowVisible(Handle)) return base();
      // Redraw is off while the base class stores the text, so the platform's own caption does not
      // flash up. The caption is part of the cached picture, hence the dirty flag before the
      // repaint.
      win::SendMessageA(Handle, win::WM_SETREDRAW, 0, 0);
      base();
      win::SendMessageA(Handle, win::WM_SETREDRAW, 1, 0);
      CommonData->FBgDirty = true;
      win::SendMessageA(Handle, win::WM_PAINT, 0, 0);
      return;
    case win::WM_PAINT:
      PaintByErase(Handle);
      Message.Result = 0;
      return;
    case win::WM_ERASEBKGND:
      PaintToDC(dc);
      // A non-zero answer tells Windows that the background is done and needs no further erasing.
      Message.Result = 1;
      return;
    case win::WM_UPDATEUISTATE:
      Message.Result = 1;
      return;
    case win::WM_NCPAINT:
      PaintBorder(nullptr);
      Message.Result = 0;
      return;
    case win::WM_PARENTNOTIFY:
      base();
      if (win::LOWORD(Message.WParam) == win::WM_CREATE) NotifyFormSectionChanged(control);
      return;
    case win::WM_PRINT:
      // Client first: PaintToDC may rebuild the cache from which PaintBorder then copies its
      // strips.
      PaintToDC(dc);
      PaintBorder(dc);
      return;
    default:
      return base();
  }
}

// TacDlgPanelWnd ---------------------------------------------------------------------------

TacDlgPanelWnd::TacDlgPanelWnd(win::HWND Wnd, TsCommonData* Data, TsSkinManager* AManager, std::string_view Section,
                               bool Repaint)
    : TacMainWnd(Wnd, Data, AManager, Section, Repaint) {
  PanelControl = FindControlByHandle(Wnd, gui::Application);
  // Only a control of class "TPanel" takes the skin's global colour and the "CHECKBOX" section.
  // Other controls, and raw windows for which no control is found, get "GROUPBOX".
  if (PanelControl && PanelControl->ClassName() == "TPanel") {
    FollowSkinColor();
    CommonData->SetSkinSection("CHECKBOX");
  } else {
    CommonData->SetSkinSection("GROUPBOX");
  }
}

// Falls back to the manager of CommonData when the adapter has none. The colour is compared first
// because this runs on every WM_PAINT, and a control that already has it is left alone.
void TacDlgPanelWnd::FollowSkinColor() {
  TsSkinManager* manager = Manager ? Manager : CommonData->SkinManager();
  if (PanelControl && manager && PanelControl->Color() != manager->GlobalColor())
    PanelControl->SetColor(manager->GlobalColor());
}

void TacDlgPanelWnd::ApplySkinParams() {
  TacMainWnd::ApplySkinParams();
  FollowSkinColor();
}

// Takes its size and position from the window rather than from a control, since a raw dialog panel
// has no control.
void TacDlgPanelWnd::PrepareCache() {
  GetWndGeometry(*this);
  gui::TBitmap* cache = EmptyCache(*CommonData, WindowWidth, WindowHeight);
  PaintControlItem(*CommonData, GetWindowParentCache(Handle), true, cache, PosInParent,
                   gui::Rect(0, 0, WindowWidth, WindowHeight), 0);
  CommonData->FBgDirty = false;
}

void TacDlgPanelWnd::PaintBorder(win::HDC DC) {
  GetWndGeometry(*this);
  // The frame reaches 6 pixels into the client area, where the window does not paint.
  const int b = (WindowWidth - ClientWidth(Handle)) / 2 + 6;
  // The picture is rebuilt for each frame paint, so the strips match the present size and
  // background.
  CommonData->FBgDirty = true;
  PrepareCache();
  const win::WindowDc dc = win::WindowDc::UnlessGiven(DC, Handle, true);
  graphics::CopyFrameStrips(dc, 0, 0, WindowWidth, WindowHeight, CommonData->Cache()->Canvas()->Handle(), 0, 0, b);
}

// Skips drawing during an update, as the class-library panel does. PrepareCache runs before the
// border is worked out because it also refreshes the window size.
void TacDlgPanelWnd::PaintClient(win::HDC DC) {
  if (!CommonData->Skinned()) return;
  const win::WindowDc dc = win::WindowDc::UnlessGiven(DC, Handle, true);
  const int saved = win::SaveDC(dc);
  CommonData->FInUpdate = CommonData->IsUpdating();
  if (!CommonData->FInUpdate) {
    PrepareCache();
    const int b = (WindowWidth - ClientWidth(Handle)) / 2;
    win::BitBlt(dc, b, b, WindowWidth - 2 * b, WindowHeight - 2 * b, CommonData->Cache()->Canvas()->Handle(), b, b,
                win::SRCCOPY);
  }
  win::RestoreDC(dc, saved);
}

void TacDlgPanelWnd::SkinWndProc(gui::TMessage& Message) {
  if (Message.Msg == SM_ALPHACMD) {
    if (SkinCmdOf(Message.WParam) == SMC_NEWSKIN) BroadcastSkinMsg(CommonData->FControl, Handle, Message);
    return TacMainWnd::SkinWndProc(Message);
  }
  const auto dc = reinterpret_cast<win::HDC>(Message.WParam);
  switch (Message.Msg) {
    case win::WM_SETTEXT:
      if (win::IsWindowVisible(Handle)) CommonData->FBgDirty = true;
      return TacMainWnd::SkinWndProc(Message);
    case win::WM_PAINT: {
      // This branch draws nothing itself; the background and the window's own content are both
      // drawn under WM_ERASEBKGND.
      FollowSkinColor();
      const TPaintScope paint(Handle);
      Message.Result = 0;
      return;
    }
    case win::WM_ERASEBKGND: {
      const int saved = win::SaveDC(dc);
      PaintClient(dc);
      // Keeps the previous procedure's output off the skinned frame: in a 200 by 100 window it may
      // draw only within 6, 6, 194, 94. RestoreDC lifts the clip afterwards.
      win::IntersectClipRect(dc, 6, 6, WindowWidth - 6, WindowHeight - 6);
      win::LPARAM none = 0;
      CallPrevWndProc(Handle, win::WM_PAINT, Message.WParam, none);
      win::RestoreDC(dc, saved);
      Message.Result = 1;
      return;
    }
    case win::WM_NCPAINT:
      PaintBorder(nullptr);
      Message.Result = 1;
      return;
    case win::WM_UPDATEUISTATE:
      Message.Result = 1;
      return;
    case win::WM_PARENTNOTIFY: {
      // Read before the base class runs, as it gets Message by reference and could change it.
      const auto event = win::LOWORD(Message.WParam);
      TacMainWnd::SkinWndProc(Message);
      if (event == win::WM_CREATE || event == win::WM_DESTROY) {
        FollowSkinColor();
        if (event == win::WM_CREATE) NotifyFormSectionChanged(CommonData->FControl);
      }
      return;
    }
    case win::WM_PRINT:
      PaintClient(dc);
      PaintBorder(dc);
      return;
    case win::WM_THEMECHANGED:
      // The control goes back to the system's face colour before the theme change is handled; the
      // next WM_PAINT gives it the skin's colour again.
      if (PanelControl && PanelControl->Color() != gui::clBtnFace) PanelControl->SetColor(gui::clBtnFace);
      return TacMainWnd::SkinWndProc(Message);
    default:
      return TacMainWnd::SkinWndProc(Message);
  }
}

}  // namespace skin
