// The skin manager's colours, read from the loaded skin's sections with the system's colours
// where the skin lacks them, and the control under the mouse.
#include "platform/gui/graphics/Colors.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"

namespace skin {

namespace {

gui::TColor Rgb(int32_t Color) { return gui::TColor(gui::ColorToRGB(gui::TColor(Color))); }

// -1 and the key colour stand for "no colour" in a skin.
bool Given(int32_t Color) { return Color != -1 && Color != 0xFF00FF; }

const TsGeneralData* Section(const TsSkinArrays& Skin, std::string_view Name) {
  const int index = SectionIndexOf(&Skin, Name);
  return index >= 0 ? &Skin.Sections[size_t(index)] : nullptr;
}

// The state a highlight is drawn in: hot only where the section has a hot state.
const TsGenState& HighlightState(const TsGeneralData& Selection, bool Hot) {
  return Selection.Props[Hot && Selection.StateCount >= 2 ? 1 : 0];
}

}  // namespace

gui::TColor TsSkinManager::GlobalColor() const {
  const TsGeneralData* global = Section(FSkin, "GLOBALINFO");
  return Rgb(global ? global->Color : int32_t(gui::clBtnFace));
}

gui::TColor TsSkinManager::GlobalFontColor() const {
  const TsGeneralData* global = Section(FSkin, "GLOBALINFO");
  return global ? Rgb(global->TextColor) : gui::TColor(0xFF00FF);
}

gui::TColor TsSkinManager::GlobalHotColor() const {
  const TsGeneralData* global = Section(FSkin, "GLOBALINFO");
  return Rgb(global ? global->HotColor : int32_t(gui::clWindow));
}

gui::TColor TsSkinManager::EditFontColor() const {
  const TsGeneralData* edit = Section(FSkin, "EDIT");
  return edit ? Rgb(edit->Props[0].TextColor) : gui::clWindowText;
}

gui::TColor TsSkinManager::HighlightColor(bool Hot) const {
  if (const TsGeneralData* selection = Section(FSkin, "SELECTION")) {
    const int32_t color = HighlightState(*selection, Hot).Color;
    if (Given(color)) return Rgb(color);
  }
  const TsGeneralData* item = Section(FSkin, "MENUITEM");
  if (item && Given(item->HotColor) && item->HotColor != 0xFFFFFF) return Rgb(item->HotColor);
  return Rgb(gui::clHighlight);
}

gui::TColor TsSkinManager::HighlightTextColor(bool Hot) const {
  if (const TsGeneralData* selection = Section(FSkin, "SELECTION")) {
    const int32_t color = HighlightState(*selection, Hot).TextColor;
    if (Given(color)) return gui::TColor(color);
  }
  const TsGeneralData* item = Section(FSkin, "MENUITEM");
  if (item && Given(item->HotTextColor)) return Rgb(item->HotTextColor);
  return gui::clHighlightText;
}

void TsSkinManager::SetHoveredControl(win::HWND Wnd) {
  if (Wnd == FHoveredWindow) return;
  const auto lParam = reinterpret_cast<win::LPARAM>(this);
  const win::HWND old = FHoveredWindow;
  FHoveredWindow = Wnd;
  if (old) SendSkinCmd(old, SMC_MOUSELEAVE, lParam);
  if (Wnd) SendSkinCmd(Wnd, SMC_MOUSEENTER, lParam);
}

}  // namespace skin
