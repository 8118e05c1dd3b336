/*
 * Keeps the skin state of a control in step with what happens to it and answers questions about
 * that state. HandleCommonMessage takes window and control messages and passes SM_ALPHACMD to
 * HandleSkinCommand; both work on the TsCommonData of one control. Most branches only mark the
 * cached image dirty, set a flag or tell the children, and answer false so that the control's own
 * handling still runs. A skin change passes through as SMC_REMOVESKIN, which sets FInUpdate, then
 * SMC_NEWSKIN, which resolves the indexes, then SMC_REFRESH, which clears FInUpdate again.
 */
#include "skin/engine/messages/CommonMessages.h"

#include <algorithm>

#include "platform/gui/controls/Controls.h"
#include "platform/gui/controls/Edit.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Themes.h"
#include "platform/gui/rtl/StrUtils.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "skin/engine/ComponentStates.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/SkinnedForms.h"
#include "skin/engine/ThemeBinding.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/ControlKinds.h"
#include "skin/engine/data/SkinData.h"
#include "skin/engine/data/SkinTexts.h"
#include "skin/engine/menus/SkinnableMenus.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/GlowEffect.h"

namespace skin {
namespace {

constexpr win::UINT WM_UPDATEUISTATE = 0x0128;

// A negative index means that no glow is running. Resetting it to -1 makes a second call do
// nothing.
void StopGlow(TsCommonData& Data) {
  if (Data.FGlowIndex < 0) return;
  StopGlowEffect(Data.FGlowIndex);
  Data.FGlowIndex = -1;
}

// The children are asked one by one, the count read again each time: a child's answer may
// take children away.
template <class Fn>
void ForEachLiveChild(gui::TWinControl* Parent, Fn Action) {
  for (int i = 0; i < Parent->ControlCount(); ++i)
    if (gui::TControl* child = Parent->Controls(i); !Going(child)) Action(child);
}

// Only invalidates the window and its frame, so the painting follows later; SendNcPaint has the
// frame painted before it returns.
void RedrawFrame(gui::TWinControl* Control) {
  if (Control->HandleAllocated())
    win::RedrawWindow(Control->WindowHandle(), nullptr, nullptr, win::RDW_FRAME | win::RDW_INVALIDATE);
}

// Accepts null because MouseLeave passes the result of a dynamic_cast, which is null for a control
// without a window of its own.
void SendNcPaint(gui::TWinControl* Control) {
  if (Control && Control->HandleAllocated()) win::SendMessageA(Control->WindowHandle(), win::WM_NCPAINT, 0, 0);
}

// The parent's background colour in RGB. A parent that knows none answers the key colour; its
// own colour stands in then, so that the key colour is never mixed into a result.
gui::TColor ParentColorAnswer(gui::TControl* Control) {
  gui::TWinControl* parent = Control->Parent();
  if (!parent) return gui::ColorToRGB(Control->Color());
  // A parent that answers through BgColorAnswer and is fully transparent itself asks its own
  // parent in turn, so the question can climb several levels.
  const gui::TColor answer = QueryControlBgColor(parent);
  return uint32_t(answer) == NoColor ? gui::ColorToRGB(parent->Color()) : answer;
}

// C moved towards P by T percent, per red, green and blue byte, rounded down; P's top byte.
gui::TColor MoveTowards(gui::TColor C, gui::TColor P, int T) {
  uint32_t result = uint32_t(P) & 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8) {
    const int c = int((uint32_t(C) >> shift) & 0xFF), p = int((uint32_t(P) >> shift) & 0xFF);
    const int step = (p - c) * T;
    // Integer division cuts towards zero, so a falling value is rounded up in size to end on the
    // lower number. From 200 to 101 by 33 percent, step is -3267 and the result 200 - 33 = 167;
    // from 101 to 200 it is 101 + 32 = 133.
    const int moved = c + (step >= 0 ? step / 100 : -((-step + 99) / 100));
    result |= uint32_t(std::clamp(moved, 0, 255)) << shift;
  }
  return gui::TColor(result);
}

// Without a valid section the control's own colour answers. Otherwise Transparency decides: 0
// gives the section's colour without asking the parent, 100 gives the parent's colour alone, and a
// value between mixes them. At 30, a byte of 100 over a parent's 200 becomes 130.
gui::TColor BgColorAnswer(TsCommonData& Data) {
  gui::TControl* control = Data.FControl;
  const TsGeneralData* section = Data.Section();
  if (!section || !Data.Skinned()) return gui::ColorToRGB(control->Color());
  const int T = section->Transparency;
  if (T == 0) return section->Color;
  if (T == 100) return ParentColorAnswer(control);
  return MoveTowards(section->Color, ParentColorAnswer(control), T);
}

// Forgets the section and its textures and puts system colours back. The cache object stays and
// only its image shrinks to nothing, so a later skin can use it again.
void RemoveSkin(TsCommonData& Data) {
  Data.FBorderMask = Data.FSectionIndex = Data.FTextureMask = Data.FHotTextureMask = -1;
  // Stays set after this method returns, so SMC_ISUPDATING answers 1 until a later message, such
  // as SMC_REFRESH, clears it.
  Data.FInUpdate = true;
  if (Data.FCache) Data.FCache->SetSize(0, 0);
  if (auto* edit = dynamic_cast<gui::TCustomEdit*>(Data.FControl)) {
    // An edit whose CustomColor or CustomFont is set keeps the colour it has now.
    if (!Data.CustomColor()) edit->SetColor(gui::clWindow);
    if (!Data.CustomFont()) edit->Font()->SetColor(gui::clWindowText);
    RedrawFrame(edit);
  } else if (auto* windowed = dynamic_cast<gui::TWinControl*>(Data.FControl)) {
    // Only labels directly on the control are reset; labels deeper down are not looked at here.
    for (int i = 0; i < windowed->ControlCount(); ++i)
      if (auto* label = dynamic_cast<gui::TLabel*>(windowed->Controls(i))) label->Font()->SetColor(gui::clWindowText);
  }
}

// A fully transparent control with a parent answers with its parent's state. Any other answers 1
// as soon as its section has a gradient or image share, for example 0 and 40 percent, or when a
// repaint is needed.
win::LRESULT TransparencyAnswer(TsCommonData& Data, const TsGeneralData& Section) {
  if (Section.Transparency == 100 && Data.FControl && Data.FControl->Parent()) return Data.ParentIsTransparent();
  return Section.GradientPercent + Section.ImagePercent > 0 || Data.RepaintNeeded();
}

void ParentBgChanged(TsCommonData& Data, bool RedrawNow) {
  const bool needs = Data.RepaintNeeded();
  // Only ever adds the dirty mark: an image already marked dirty stays so even if this change
  // needs no repaint.
  Data.FBgDirty = Data.FBgDirty || needs;
  auto* windowed = dynamic_cast<gui::TWinControl*>(Data.FControl);
  if (!windowed) return;
  // This only invalidates, so the painting comes later, after the loop below has told the children
  // that their background changed.
  if (RedrawNow && windowed->HandleAllocated())
    win::RedrawWindow(windowed->WindowHandle(), nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_NOERASE | win::RDW_NOINTERNALPAINT | win::RDW_ALLCHILDREN);
  if (needs)
    ForEachLiveChild(windowed, [](gui::TControl* child) { SendSkinCmdToControl(child, SMC_PARENTBGCHANGED, 0); });
}

void MouseEnter(TsCommonData& Data) {
  gui::TControl* control = Data.FControl;
  const bool hovers = !IsNoHoverKind(Data.FCtrlKind);
  auto* windowed = dynamic_cast<gui::TWinControl*>(control);
  // A control without its own window, or any control while there is no default manager, only
  // records the hover; the glow and the frame need both.
  if (!windowed || !DefaultManager) {
    if (hovers) Data.FMouseOver = true;
    return;
  }
  if (hovers) Data.FMouseOver = true;
  if (windowed->HandleAllocated()) DefaultManager->SetHoveredControl(windowed->WindowHandle());
  if (!IsNoGlowKind(Data.FCtrlKind) && !IsButtonGlowKind(Data.FCtrlKind)) Data.UpdateGlow(false, nullptr);
  // The frame is repainted on entry only when the section has more than one state. The dirty mark
  // must come first, because SendNcPaint paints at once.
  if (IsEditKind(Data.FCtrlKind) && Data.Section()->StateCount > 1) {
    Data.FBgDirty = true;
    SendNcPaint(windowed);
  }
}

void MouseLeave(TsCommonData& Data) {
  if (!IsNoHoverKind(Data.FCtrlKind)) Data.FMouseOver = false;
  if (!IsNoGlowKind(Data.FCtrlKind) && !IsButtonGlowKind(Data.FCtrlKind)) {
    // This frees the effects of all controls together, not by index, so FGlowIndex has to be reset
    // by hand; otherwise a later StopGlow would use an index that is no longer this control's.
    FreeAllGlowEffects();
    Data.FGlowIndex = -1;
  }
  if (Data.FControl->Visible() && IsEditKind(Data.FCtrlKind)) {
    Data.FBgDirty = true;
    SendNcPaint(dynamic_cast<gui::TWinControl*>(Data.FControl));
  }
}

// The host may take the focus and stops at the tab key.
gui::TWinControl* FocusableHost(TsCommonData& Data) {
  auto* windowed = dynamic_cast<gui::TWinControl*>(Data.FControl);
  return windowed && windowed->CanFocus() && windowed->TabStop() ? windowed : nullptr;
}

}  // namespace

// True is mostly for questions, whose answer is then complete in Message. Commands that change
// state answer false even when they were carried out, so the control's own handling sees them too.
bool HandleSkinCommand(gui::TMessage& Message, TsCommonData* Data) {
  if (!Data || Message.Msg != SM_ALPHACMD) return false;
  TsCommonData& data = *Data;
  TsSkinManager* manager = data.SkinManager();
  // LParam names the manager only for SMC_NEWSKIN, SMC_REMOVESKIN and SMC_REFRESH; other commands
  // use it for a pointer or a number. A control without a manager matches an LParam of 0.
  const bool forOurManager = Message.LParam == reinterpret_cast<win::LPARAM>(manager);
  switch (SkinCmdOf(Message.WParam)) {
    case SMC_NEWSKIN:
      if (!forOurManager) return false;
      data.ResolveIndexes();
      data.UpdateOpaqueState(false);
      return false;
    case SMC_REMOVESKIN:
      if (!forOurManager) return false;
      // A manager on its way out is forgotten before the skin is removed, so that nothing done
      // from here on reaches it through the skin data.
      if (manager && Going(manager)) data.FSkinManager = nullptr;
      RemoveSkin(data);
      return false;
    case SMC_REFRESH:
      if (!forOurManager) return false;
      data.FBgDirty = true;
      data.FInUpdate = false;
      data.ApplySectionColors(true);
      data.UpdateOpaqueState(false);
      return false;
    case SMC_ISSKINNED:
      Message.Result = 1;
      return true;
    case SMC_SETUPDATING:
      data.FInUpdate = SkinCmdFlagSet(Message.WParam);
      return false;
    case SMC_SETURGENT:
      data.FUrgent = SkinCmdFlagSet(Message.WParam);
      return false;
    case SMC_ISUPDATING:
      // A dirty image counts as updating too, even when FInUpdate is clear.
      Message.Result = data.FBgDirty || data.FInUpdate;
      return true;
    case SMC_ISHALFVISIBLE:
      Message.Result = data.FHalfVisible;
      return true;
    case SMC_REFRESHSECTION:
      // Only the control's section name is put in upper case here, so SectionToRefresh must
      // already be in upper case to match.
      if (gui::UpperCase(data.SkinSection()) == SectionToRefresh) data.RequestRepaint();
      return false;
    case SMC_SETSECTION:
      if (Message.LParam) data.SetSkinSection(reinterpret_cast<const TacSectionInfo*>(Message.LParam)->Name);
      return false;
    case SMC_BGCHANGED:
      data.FBgDirty = true;
      return false;
    case SMC_ISTRANSPARENT: {
      const TsGeneralData* section = data.Section();
      // Without a valid section the question stays unanswered and Result is left as the sender set
      // it.
      if (data.FSectionIndex < 0 || !section) return false;
      Message.Result = TransparencyAnswer(data, *section);
      Message.LParam = Message.Result;
      return true;
    }
    case SMC_PARENTBGCHANGED:
      ParentBgChanged(data, SkinCmdFlagSet(Message.WParam));
      return false;
    case SMC_GETBGCOLOR:
      if (!data.FControl) return false;
      Message.Result = BgColorAnswer(data);
      return true;
    case SMC_SETHALFVISIBLE:
      data.FHalfVisible = true;
      return false;
    case SMC_GETSECTIONINFO:
      if (Message.LParam) reinterpret_cast<TacSectionInfo*>(Message.LParam)->SkinIndex = data.FSectionIndex;
      return true;
    case SMC_GETBGINFO:
      if (Message.LParam) data.FillBgInfo(*reinterpret_cast<TacBgInfo*>(Message.LParam), 0, nullptr);
      return true;
    case SMC_OPAQUESTATE:
      // An LParam of 1 has the state worked out anew and leaves Result alone; any other value
      // reads the current flags.
      if (Message.LParam == 1) data.UpdateOpaqueState(true);
      else Message.Result = data.FStateFlags;
      return true;
    case SMC_PRINTING:
      // LParam is the device context to print into. A context switches printing on and 0 switches
      // it off, which also clears FPrintDC below.
      if (Message.LParam) data.FStateFlags |= sfPrinting;
      else data.FStateFlags &= uint16_t(~sfPrinting);
      data.FPrintDC = reinterpret_cast<win::HDC>(Message.LParam);
      return true;
    case SMC_GETAPPLICATION:
      Message.Result = reinterpret_cast<win::LRESULT>(gui::Application);
      return false;
    default:
      return false;
  }
}

// Returns true on its own account in one case, WM_UPDATEUISTATE for a skinned control. Every other
// true comes from HandleSkinCommand.
bool HandleCommonMessage(gui::TMessage& Message, TsCommonData* Data) {
  if (!Data) return false;
  if (Message.Msg == SM_ALPHACMD) return HandleSkinCommand(Message, Data);
  TsCommonData& data = *Data;
  gui::TControl* control = data.FControl;
  auto* windowed = dynamic_cast<gui::TWinControl*>(control);
  const bool designed = control && control->ComponentState().Contains(gui::csDesigning);
  switch (Message.Msg) {
    case win::WM_MOVE:
      if (!data.RepaintNeeded()) break;
      data.FBgDirty = true;
      // Sent through the control rather than calling ParentBgChanged directly, so the control's
      // own message handling can take part. The 1 asks for a redraw.
      if (control) control->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_PARENTBGCHANGED, 1), 0);
      StopGlow(data);
      break;
    case win::WM_SIZE: {
      if (!data.Skinned()) break;
      data.FBgDirty = true;
      const TsGeneralData* section = data.Section();
      // A gradient changes with the size of its area, so the background under the children changes
      // even where they stay put. Children anchored right or bottom are left out: they move or
      // grow with the parent and get their own WM_MOVE or WM_SIZE.
      if (windowed && section->GradientPercent > 0)
        ForEachLiveChild(windowed, [](gui::TControl* child) {
          if (!child->Anchors().Contains(gui::akRight) && !child->Anchors().Contains(gui::akBottom))
            child->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_PARENTBGCHANGED, 1), 0);
        });
      StopGlow(data);
      break;
    }
    case win::WM_SETFOCUS:
      if (gui::TWinControl* host = FocusableHost(data)) {
        data.FBgDirty = true;
        data.FHasFocus = true;
        if (data.Skinned() && IsEditKind(data.FCtrlKind) && data.Section()->StateCount > 1) RedrawFrame(host);
      }
      break;
    case win::WM_KILLFOCUS:
      if (gui::TWinControl* host = FocusableHost(data)) {
        data.FBgDirty = true;
        data.FHasFocus = false;
        if (IsEditKind(data.FCtrlKind) && host->Visible()) RedrawFrame(host);
      }
      break;
    case win::WM_FONTCHANGE:
    case gui::CM_ENABLEDCHANGED:
      // Both flags are dropped whether the control was enabled or disabled; the next hover or
      // focus message sets them again. The glow stops only when the control is now disabled.
      data.FMouseOver = false;
      data.FHasFocus = false;
      if (control && !control->Enabled()) StopGlow(data);
      break;
    case win::WM_CONTEXTMENU:
      // A menu the program gave the control after the skin came is skinned before it shows.
      if (TsSkinManager* manager = data.SkinManager(); control && control->PopupMenu() && manager && !Going(manager))
        manager->Menus()->HookMenuComponent(control->PopupMenu(), manager->Active());
      break;
    case WM_UPDATEUISTATE:
      // For a skinned control the message ends here, so its own handling, which would update the
      // focus and accelerator cues, does not run.
      if (data.Skinned()) return true;
      // Unskinned again: the control gets its visual style back.
      if (gui::ThemeServices()->ThemesEnabled() && windowed && windowed->HandleAllocated() && SetWindowThemeProc)
        SetWindowThemeProc(windowed->WindowHandle(), nullptr, nullptr);
      break;
    case win::WM_PARENTNOTIFY:
      // The low word holds the event. The same message also reports destroyed children and mouse
      // clicks, which are passed over.
      if (win::LOWORD(Message.WParam) == win::WM_CREATE && windowed) NotifyFormSectionChanged(windowed);
      break;
    case gui::CM_VISIBLECHANGED:
      if (!data.FCache) break;
      // A nonzero WParam means the control is being shown. Its image was shrunk to nothing when it
      // was hidden, so it must be marked dirty to be built again.
      if (Message.WParam) {
        data.FInUpdate = false;
        data.FBgDirty = true;
      } else {
        data.FCache->SetSize(0, 0);  // a hidden control keeps no image
      }
      break;
    case gui::CM_MOUSEENTER:
      if (control && !designed && data.Skinned()) MouseEnter(data);
      break;
    case gui::CM_MOUSELEAVE:
      if (control && !designed && data.Skinned()) MouseLeave(data);
      break;
    default:
      break;
  }
  return false;
}

}  // namespace skin
