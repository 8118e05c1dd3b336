// Which part of a skinned form lies under the mouse, from the geometry of its form image:
// caption buttons, user title buttons, frame edges, the size grip and the menu line.
#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "skin/adapters/ScrollWnd.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

// With a border window the answer is 0, so HitTestCaption goes straight on to the later areas.
int TsSkinProvider::CaptionButtonOrdinal(gui::TPoint P) const { return FExtBorder ? 0 : ButtonOrdinalAt(P); }

// Numbers the buttons without gaps in the order close, maximise, minimise, help, then the title
// buttons; 0 means none. With close and minimise visible but no maximise, minimise is 2.
// CaptionHitCode turns the number back into a button, so the order must stay the same in both.
int TsSkinProvider::ButtonOrdinalAt(gui::TPoint P) const {
  if (!FSysMenu) return 0;
  int result = 0, n = 0;
  if (FSysMenu->VisibleClose()) {
    n = 1;
    if (win::RectContainsPoint(FCloseButton.Rect, P)) result = 1;
    if (!result) {
      if (FSysMenu->VisibleMax()) {
        ++n;
        if (win::RectContainsPoint(FMaxButton.Rect, P)) result = n;
      }
      if (!result && FSysMenu->VisibleMin()) {
        ++n;
        if (win::RectContainsPoint(FMinButton.Rect, P)) result = n;
      }
      if (!result && FOwnerForm->BorderIcons().Contains(gui::biHelp)) {
        ++n;
        if (win::RectContainsPoint(FHelpButton.Rect, P)) result = n;
      }
    } else {
      // The title buttons are still counted after every system button and win over close.
      n += (FSysMenu->VisibleMax() ? 1 : 0) + (FSysMenu->VisibleMin() ? 1 : 0) +
           (FOwnerForm->BorderIcons().Contains(gui::biHelp) ? 1 : 0);
    }
  }
  // Hidden title buttons are counted too, which keeps the number tied to the list index. After
  // three system buttons, the second title button gets 5 even when the first is hidden, and
  // CaptionHitCode finds index 5 - 3 - 1 = 1.
  for (int i = 0; i < FTitleButtons->Count(); ++i) {
    ++n;
    const TsTitleButton* button = FTitleButtons->Items(i);
    if (button->Visible() && win::RectContainsPoint(button->BtnData.Rect, P)) return n;
  }
  return result;
}

// Needs FSysMenu; ButtonOrdinalAt gives 0 without it, and HitTestCaption asks only for numbers
// above 0. HTCLIENT here means "no button" and lets the caller test the other areas.
int TsSkinProvider::CaptionHitCode(int Ordinal) const {
  const bool iconic = win::IsIconic(FOwnerForm->WindowHandle());
  const bool help = FOwnerForm->BorderIcons().Contains(gui::biHelp);
  const TsSystemMenu& menu = *FSysMenu;
  int count = 0;
  if (menu.VisibleClose())
    count = 1 + (menu.VisibleMax() ? 1 : 0) + (menu.VisibleMin() || iconic ? 1 : 0) + (help ? 1 : 0);
  if (Ordinal > count) {
    const int i = Ordinal - count - 1;
    return i < FTitleButtons->Count() && FTitleButtons->Items(i)->Enabled() ? HitUserButton + i : win::HTCLIENT;
  }
  switch (Ordinal) {
    case 1: return menu.VisibleClose() ? win::HTCLOSE : win::HTCLIENT;
    case 2:
      // A disabled button answers HTCAPTION, not HTCLIENT, so the hit test ends there and the spot
      // acts as plain caption. Restore counts as this button only while the form is not minimised.
      if (menu.VisibleMax()) return menu.EnabledMax() || (menu.EnabledRestore() && !iconic) ? win::HTMAXBUTTON : win::HTCAPTION;
      if (menu.VisibleMin() || iconic) return menu.EnabledMin() ? win::HTMINBUTTON : win::HTCAPTION;
      return help ? win::HTHELP : win::HTCLIENT;
    case 3:
      if (menu.VisibleMin() || iconic) return iconic || menu.EnabledMin() ? win::HTMINBUTTON : win::HTCAPTION;
      return help ? win::HTHELP : win::HTCLIENT;
    case 4: return help && menu.VisibleMax() ? win::HTHELP : win::HTCLIENT;
    default: return win::HTCLIENT;
  }
}

// The areas are tried in a fixed order, and the first that matches wins: buttons, sizing edges,
// caption, then what lies below the menu lines, and last the menu lines themselves.
int TsSkinProvider::HitTestCaption(const gui::TMessage& Message) {
  const win::HWND wnd = FOwnerForm->Handle();
  const gui::TPoint P = ScreenToImage(Message.XPos(), Message.YPos());
  if (const int ordinal = CaptionButtonOrdinal(P); ordinal > 0) {
    const int code = CaptionHitCode(ordinal);
    if (code != win::HTCLIENT) {
      SetHotButton(code, true);
      return code;
    }
  }
  // Only a sizable form that is not maximised and has no border window has edges to drag here.
  if (!win::IsZoomed(wnd) && HasThickFrame(wnd) && !FExtBorder) {
    const int b = GetWndFrameWidth(wnd, nullptr, true), t = GetOwnFrameWidth(wnd, nullptr, false);
    int code = win::HTCLIENT;
    if (P.y < t) code = win::HTTOP;
    if (P.y > FOwnerForm->Height() - b) code = win::HTBOTTOM;
    // The vertical result is set first so that the sides can turn it into a corner. With b = 8 and
    // t = 4, the point (3, 2) is first HTTOP and then HTTOPLEFT, while (3, 100) gives HTLEFT.
    if (P.x < b) code = code == win::HTTOP ? win::HTTOPLEFT : code == win::HTBOTTOM ? win::HTBOTTOMLEFT : win::HTLEFT;
    if (P.x > FOwnerForm->Width() - b)
      code = code == win::HTTOP ? win::HTTOPRIGHT : code == win::HTBOTTOM ? win::HTBOTTOMRIGHT : win::HTRIGHT;
    if (code != win::HTCLIENT) {
      SetHotButton(-1, true);
      return code;
    }
  }
  const int c = GetFormCaptionHeight(*this, false), d = GetOwnFrameWidth(wnd, FExtBorder, true);
  if (P.y >= 0 && P.y <= c + d) {
    const int menuTop = GetOwnFrameWidth(wnd, FExtBorder, false) + c;
    // Tested before the icon and the caption, so a row shared by the caption band and the menu
    // line belongs to the menu.
    if (P.y >= menuTop && P.y <= menuTop + MenuLineHeight()) return win::HTMENU;
    return win::RectContainsPoint(GetIconRect(), P) ? win::HTSYSMENU : win::HTCAPTION;
  }
  // Below the last menu line: with c = 30, d = 4 and one line of 20, rows from 55 on come here,
  // and rows 35 to 54 are left for the menu code at the end.
  if (P.y > c + d + const_cast<TsSkinProvider*>(this)->MenuLineCount() * MenuLineHeight()) {
    TsSkinManager* manager = Manager();
    const int grip = manager ? MaskIndexOf(&manager->Skin(), manager->Skin().CommonIndexes.GlobalInfoSection,
                                           "GLOBALINFO", "GRIPIMAGE")
                             : -1;
    bool inGripArea = GripVisible();
    // Without a visible grip, the corner where two skinned scroll bars meet serves as one. With
    // the client's right edge at 400 and a vertical bar of 17, it spans x from 400 to 416.
    if (!inGripArea && FScrollAdapter && SkinnedBarSize(sbkHorz) && SkinnedBarSize(sbkVert)) {
      const int right = ClientOffsetLeft() + FOwnerForm->ClientWidth();
      const int bottom = ClientOffsetTop() + FOwnerForm->ClientHeight();
      inGripArea = P.x >= right && P.x < right + SkinnedBarSize(sbkVert) && P.y >= bottom &&
                   P.y < bottom + SkinnedBarSize(sbkHorz);
    }
    if (inGripArea) {
      int code = win::HTCLIENT;
      if (manager && MaskIndexValid(&manager->Skin(), grip)) {
        gui::TPoint g = GetGripPos(grip);
        // The grip position includes the border window's shadow and margins, which P does not, so
        // they are taken off before comparing.
        if (FExtBorder) {
          g.x -= GetExBorderDelta(FExtBorder) + GetShadowSizes().left;
          g.y -= GetExTitleDelta(FExtBorder) + GetShadowSizes().top;
        }
        if (P.y > g.y && P.x > g.x) code = win::HTBOTTOMRIGHT;
      }
      SetHotButton(code == win::HTCLIENT ? 0 : win::HTBOTTOMRIGHT, true);
      return code;
    }
    return win::HTCLIENT;
  }
  // Inside the menu lines.
  int code = win::HTMENU;
  // The child buttons' rectangles include the shadow and border margins, so here the point is
  // moved to them, the opposite way from the grip.
  if (ChildButtonsShown()) {
    const gui::TRect s = GetShadowSizes();
    const gui::TPoint q{P.x + s.left + (FExtBorder ? GetExBorderDelta(FExtBorder) : 0),
                        P.y + s.top + (FExtBorder ? GetExTitleDelta(FExtBorder) : 0)};
    if (win::RectContainsPoint(FChildCloseButton.Rect, q))
      code = HitChildClose;
    else if (win::RectContainsPoint(FChildMaxButton.Rect, q))
      code = HitChildMax;
    else if (win::RectContainsPoint(FChildMinButton.Rect, q))
      code = HitChildMin;
  }
  SetHotButton(code == win::HTMENU ? 0 : code, true);
  return code;
}

}  // namespace skin
