/*
 * Colours a grid by writing published properties found by name, and later puts back the values it
 * read first. SaveOwnParams fills SavedColors from a fixed table, ApplySkinParams writes the
 * skin's colours, and RestoreOwnParams returns the entries that hold a value, so the save has to
 * come first. Most messages go on to TacEditWnd; erasing ends here, printing adds another client
 * paint, and vertical scrolling may first bring the scroll position in line with the thumb.
 */
#include "skin/adapters/GridWnd.h"

#include "graphics/Blending.h"
#include "graphics/PropertyAccess.h"
#include "platform/gui/controls/Controls.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/rtl/TypInfo.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/ScrollBars.h"
#include "platform/win/user/Window.h"
#include "skin/adapters/AdapterHelpers.h"
#include "skin/adapters/ScrollTracking.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinData.h"
#include "skin/engine/data/SkinLookups.h"

namespace skin {

namespace {

constexpr std::string_view kControlLook = "ControlLook";

// The colours the adapter writes, in the order it writes them; those of "FixedFont" and the
// line, gradient and selection colours only on grids with a "ControlLook".
const TacGridWnd::TSavedColor kColors[] = {
    {"", "FixedColor", {}},         {"TitleFont", "Color", {}},        {"FixedFont", "Color", {}},
    {"", "GridFixedLineColor", {}}, {"", "GridLineColor", {}},         {kControlLook, "FixedGradientFrom", {}},
    {kControlLook, "FixedGradientTo", {}}, {kControlLook, "FixedGradientMirrorFrom", {}},
    {kControlLook, "FixedGradientMirrorTo", {}}, {"", "SelectionColor", {}}, {"", "SelectionTextColor", {}},
    {"", "FooterColor", {}},        {"", "FooterCellColor", {}},       {"", "TitleColor", {}},
    {"", "IndicatorIconColor", {}}};

// On a grid without a "ControlLook", SaveOwnParams leaves these entries without a value, matching
// ApplySkinParams, which does not write them there.
bool NeedsControlLook(const TacGridWnd::TSavedColor& C) {
  return C.Owner == "FixedFont" || C.Owner == kControlLook || C.Name == "GridFixedLineColor" ||
         C.Name == "GridLineColor" || C.Name == "SelectionColor" || C.Name == "SelectionTextColor";
}


}  // namespace

TacGridWnd::~TacGridWnd() { DetachInDestructor(); }

// The object is looked up on each call and no pointer is kept, so a font object the grid has
// replaced in between is not written to by mistake.
gui::TObject* TacGridWnd::OwnerOf(std::string_view Owner) const {
  gui::TControl* control = CommonData ? CommonData->FControl : nullptr;
  if (!control || Owner.empty()) return control;
  return graphics::GetObjectPropByName(control, Owner);
}

void TacGridWnd::WriteColor(std::string_view Owner, std::string_view Name, gui::TColor Value) {
  gui::TObject* object = OwnerOf(Owner);
  if (HasOrdinalProp(object, Name)) graphics::SetOrdPropByName(object, Name, Value);
}

void TacGridWnd::SaveOwnParams() {
  TacEditWnd::SaveOwnParams();
  // Copying the table anew clears the values of an earlier save. An entry whose property is
  // missing stays empty and is skipped on restoring.
  SavedColors.assign(std::begin(kColors), std::end(kColors));
  gui::TControl* control = CommonData ? CommonData->FControl : nullptr;
  const bool look = control && graphics::HasPublishedProp(control, kControlLook);
  for (TSavedColor& saved : SavedColors) {
    gui::TObject* object = OwnerOf(saved.Owner);
    if ((look || !NeedsControlLook(saved)) && HasOrdinalProp(object, saved.Name))
      saved.Value = graphics::GetOrdPropByName(object, saved.Name);
  }
}

void TacGridWnd::RestoreOwnParams() {
  TacEditWnd::RestoreOwnParams();
  gui::TControl* control = CommonData ? CommonData->FControl : nullptr;
  // The base makes the same check but returns nothing, so it is repeated before the grid's own
  // properties are written.
  if (!control || control->ComponentState().Contains(gui::csDestroying)) return;
  // The test asks whether a value was saved, not whether it is non-zero, so a saved black, which
  // is 0, is put back too.
  for (const TSavedColor& saved : SavedColors)
    if (saved.Value) WriteColor(saved.Owner, saved.Name, gui::TColor(*saved.Value));
}

// A property written here needs an entry in kColors; without one, the grid would keep the skin's
// colour after the skin is removed.
void TacGridWnd::ApplySkinParams() {
  TacEditWnd::ApplySkinParams();
  TsSkinManager* manager = CommonData ? CommonData->SkinManager() : nullptr;
  gui::TControl* control = CommonData ? CommonData->FControl : nullptr;
  // The base call writes colours too and may have detached the adapter, so this is tested after it
  // and not before.
  if (Detached || !manager || !control) return;
  const gui::TColor g = manager->GlobalColor(), font = manager->GlobalFontColor();
  WriteColor("", "FixedColor", g);
  WriteColor("TitleFont", "Color", font);
  if (graphics::HasPublishedProp(control, kControlLook)) {
    // These two colours come from the default manager when there is one; the rest of the block
    // uses the control's own manager.
    const gui::TColor hot = DefaultManager ? DefaultManager->GlobalHotColor() : manager->GlobalHotColor();
    const gui::TColor editFont = DefaultManager ? DefaultManager->EditFontColor() : manager->EditFontColor();
    WriteColor("FixedFont", "Color", font);
    WriteColor("", "GridFixedLineColor", manager->Skin().Data.BorderColor);
    WriteColor("", "GridLineColor", graphics::MixColors(hot, editFont, 0.7));
    WriteColor(kControlLook, "FixedGradientFrom", graphics::MixColors(g, manager->GlobalHotColor(), 0.5));
    WriteColor(kControlLook, "FixedGradientTo", g);
    WriteColor(kControlLook, "FixedGradientMirrorFrom", graphics::MixColors(g, 0, 0.95));
    WriteColor(kControlLook, "FixedGradientMirrorTo", graphics::MixColors(g, 0xFFFFFF, 0.9));
    WriteColor("", "SelectionColor", manager->HighlightColor(true));
    WriteColor("", "SelectionTextColor", manager->HighlightTextColor(true));
  }
  const TsSkinArrays& skin = manager->Skin();
  const int global = skin.CommonIndexes.GlobalInfoSection;
  // A skin without this section leaves the footer and title colours as they are.
  if (SectionIndexValid(&skin, global)) {
    const gui::TColor info = skin.Sections[size_t(global)].Color;
    for (std::string_view name : {"FooterColor", "FooterCellColor", "TitleColor"}) WriteColor("", name, info);
  }
  if (const TsGeneralData* own = CommonData->Section()) WriteColor("", "IndicatorIconColor", own->Props[0].TextColor);
}

void TacGridWnd::KeepDataAwareBarInStep(const gui::TMessage& Message) {
  gui::TControl* control = CommonData ? CommonData->FControl : nullptr;
  if (!control || !graphics::HasPublishedProp(control, "DataSource")) return;
  const int code = win::LOWORD(win::DWORD(Message.WParam));
  win::SCROLLINFO si{sizeof(win::SCROLLINFO), win::SIF_ALL, 0, 0, 0, 0, 0};
  if (code == win::SB_THUMBPOSITION || code == win::SB_THUMBTRACK) {
    win::GetScrollInfo(Handle, win::SB_VERT, &si);
    si.nPos = si.nTrackPos;
    // During a drag, nPos still holds the old position and nTrackPos the thumb's: going from 10 to
    // 40, the grid would read 10. Storing 40 before the message is passed on lets it read the new
    // place. The final false keeps Windows from redrawing the standard bar.
    win::SetScrollInfo(Handle, win::SB_VERT, &si, false);
  } else if (code == win::SB_ENDSCROLL && control->ClassName() != "TwwDBGrid") {
    // The grid moves its records only on a thumb position, which the end of a drag does
    // not bring by itself.
    win::GetScrollInfo(Handle, win::SB_VERT, &si);
    // The message carries the thumb code and not SB_ENDSCROLL, so it cannot set off another one.
    SendScrollMsg(Handle, win::WM_VSCROLL, win::SB_THUMBPOSITION, si.nTrackPos);
  }
}

void TacGridWnd::SkinWndProc(gui::TMessage& Message) {
  if (Detached || !CommonData || !CommonData->Skinned()) return TacEditWnd::SkinWndProc(Message);
  switch (Message.Msg) {
    // Neither TacEditWnd nor the grid sees the erase; only the update flag is brought up to date.
    case win::WM_ERASEBKGND:
      CommonData->FInUpdate = CommonData->IsUpdating();
      return;
    case win::WM_VSCROLL:
      KeepDataAwareBarInStep(Message);
      return TacEditWnd::SkinWndProc(Message);
    case win::WM_PRINT: {
      // This call restores the DC before it returns, so the origin and clip for the client area
      // have to be set again for the extra paint below.
      TacEditWnd::SkinWndProc(Message);
      const auto dc = reinterpret_cast<win::HDC>(Message.WParam);
      const int saved = win::SaveDC(dc);
      EnterClientArea(dc);
      win::SendMessageA(Handle, win::WM_PAINT, Message.WParam, 0);
      win::RestoreDC(dc, saved);
      return;
    }
    default:
      break;
  }
  TacEditWnd::SkinWndProc(Message);
  if (Detached) return;
  // Rows or columns can change without any of the messages TacEditWnd watches, so the bars are
  // checked after each paint as well.
  if (Message.Msg == win::WM_PAINT) UpdateBars(this, true);
  else if (Message.Msg == win::WM_WINDOWPOSCHANGED && win::IsWindowVisible(Handle))
    win::SendMessageA(Handle, win::WM_NCPAINT, 0, 0);
}

}  // namespace skin
