/*
 * Finds what lies behind a control or window by sending it a record and reading the answer from
 * the same record. Both queries share one asking routine and differ in how messages travel and
 * which colour stands in for a missing answer. The result can be turned into cache info for
 * painting code. The font lookup at the end climbs the parents in a similar way, asking for
 * sections instead of pictures.
 */
#include "skin/engine/paint/BgQueries.h"

#include "graphics/DCFills.h"
#include "graphics/SystemRoutines.h"
#include "platform/gui/controls/Controls.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"

namespace skin {
namespace {

// Asks with SMC_GETBGINFO through Send; answers whether anybody answered, and otherwise, when
// the record came asking for a drawing, lets the asked object paint itself into its DC.
template <class SendFn>
bool AskForBackground(TacBgInfo& Info, bool PleaseDraw, bool& Incoming, SendFn Send) {
  // The wish the record came with is saved before the parameter replaces it: the old value decides
  // about self-painting, the new one is what the asked object sees. BgType is reset so that a
  // value left by an earlier question cannot pass for an answer.
  Incoming = Info.PleaseDraw;
  Info.BgType = btNotReady;
  Info.PleaseDraw = PleaseDraw;
  Send(SM_ALPHACMD, MakeSkinCmdWParam(SMC_GETBGINFO), reinterpret_cast<win::LPARAM>(&Info));
  if (Info.BgType != btNotReady) return true;
  if (Incoming) {
    // Nobody keeps a picture of it: the object paints itself where it lies.
    const int saved = win::SaveDC(Info.DC);
    // The shift brings the object's point at Offset to where R lies. With an origin of 0, Offset
    // (10, 5) and R starting at (0, 0), the clip starts at logical (10, 5), which lands on device
    // (0, 0). RestoreDC undoes both shift and clip.
    win::OffsetViewportOrgEx(Info.DC, -Info.Offset.x, -Info.Offset.y, nullptr);
    const gui::TRect& r = Info.R;
    win::IntersectClipRect(Info.DC, r.left + Info.Offset.x, r.top + Info.Offset.y, r.right + Info.Offset.x,
                           r.bottom + Info.Offset.y);
    Send(win::WM_ERASEBKGND, reinterpret_cast<win::WPARAM>(Info.DC), 0);
    Send(win::WM_PAINT, reinterpret_cast<win::WPARAM>(Info.DC), 0);
    win::RestoreDC(Info.DC, saved);
  }
  return false;
}

}  // namespace

bool QueryControlBg(TacBgInfo& Info, gui::TControl* Control, bool PleaseDraw) {
  auto* windowed = dynamic_cast<gui::TWinControl*>(Control);
  const bool viaWindow = windowed && windowed->HandleAllocated();
  bool incoming = false;
  const bool answered = AskForBackground(Info, PleaseDraw, incoming, [&](win::UINT Msg, win::WPARAM W, win::LPARAM L) {
    // Only the skin command goes through the window; painting goes to the control itself.
    if (viaWindow && Msg == SM_ALPHACMD) win::SendMessageA(windowed->WindowHandle(), Msg, W, L);
    else Control->Perform(Msg, W, L);
  });
  // After self-painting the result is false and BgType stays btNotReady: the picture is in the DC
  // and no colour is filled in.
  if (answered || incoming) return answered;
  Info.BgType = btFill;
  Info.Color = int32_t(Control->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_GETBGCOLOR), 0));
  // A 0 counts as no colour given, so the control's own Color is used.
  if (Info.Color == 0) Info.Color = int32_t(gui::ColorToRGB(Control->Color()));
  // PleaseDraw now holds the parameter, not the wish the record came with.
  if (Info.PleaseDraw && Info.Bmp) graphics::FillDCRect(Info.DC, Info.R, Info.Color);
  return false;
}

bool QueryWindowBg(TacBgInfo& Info, win::HWND Wnd, bool PleaseDraw) {
  bool incoming = false;
  const bool answered = AskForBackground(Info, PleaseDraw, incoming, [&](win::UINT Msg, win::WPARAM W, win::LPARAM L) {
    win::SendMessageA(Wnd, Msg, W, L);
  });
  if (answered || incoming) return answered;
  Info.BgType = btFill;
  Info.Color = int32_t(DefaultManager ? DefaultManager->GlobalColor() : gui::ColorToRGB(gui::clBtnFace));
  return false;
}

graphics::TCacheInfo BgInfoToCacheInfo(const TacBgInfo& Info) {
  if (Info.BgType == btCache) return graphics::MakeCacheInfo(Info.Bmp, Info.Offset.x, Info.Offset.y);
  return {nullptr, Info.Offset.x, Info.Offset.y, gui::TColor(gui::ColorToRGB(Info.Color)), false};
}

graphics::TCacheInfo GetWindowParentCache(win::HWND Wnd) {
  // GetParent answers the owner for a top-level popup, so such a window gets its owner's
  // background.
  win::HWND parent = Wnd ? win::GetParent(Wnd) : nullptr;
  if (!parent) return graphics::EmptyCacheInfo;
  TacBgInfo info;
  QueryWindowBg(info, parent, false);
  return BgInfoToCacheInfo(info);
}

int ParentFontSectionIndex(gui::TControl* Control, int Default, TsSkinManager* Manager) {
  const TsSkinArrays* skin = Manager ? &Manager->Skin() : nullptr;
  for (gui::TWinControl* parent = Control ? Control->Parent() : nullptr; parent; parent = parent->Parent()) {
    TacSectionInfo info;
    SendSkinCmdToControl(parent, SMC_GETSECTIONINFO, reinterpret_cast<win::LPARAM>(&info));
    // An index the skin does not hold counts as no answer.
    if (!SectionIndexValid(skin, info.SkinIndex)) return Default;
    const TsGeneralData& section = skin->Sections[size_t(info.SkinIndex)];
    // A section at 50 or below settles the search, even when that means Default; above 50 the next
    // parent is asked. With 60 on the parent and 20 on the grandparent, the grandparent decides.
    if (section.Transparency <= 50) return section.GiveOwnFont ? info.SkinIndex : Default;
  }
  return Default;
}

}  // namespace skin
