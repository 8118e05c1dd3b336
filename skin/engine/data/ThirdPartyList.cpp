/*
 * Keeps one text of class names for each control kind in a single array, reached through
 * bounds-checked access by kind index, and publishes those texts as named properties with their
 * defaults.
 */
#include "skin/engine/data/ThirdPartyList.h"

namespace skin {

// A name's position is its kind index, so the order must follow the numbers given to
// SKIN_THIRD_PARTY_KIND: "GridEh" stands at 11, like ThirdGridEh.
const std::array<const char*, ThirdPartyKindCount> ThirdPartyKindNames = {
    "Edit",     "Button", "BitBtn",      "CheckBox",    "ComboBox",    "Grid",
    "GroupBox", "ListView", "Panel",     "TreeView",    "wwEdit",      "GridEh",
    "VirtualTree", "PageControl", "TabControl", "ToolBar", "StatusBar", "SpeedButton"};

// Index 1 is the button kind. These texts and the Default values of the published properties below
// must be changed together.
std::string_view DefaultKindText(int Index) { return Index == 1 ? "TButton" : " "; }

std::string ThirdPartyList::GetKindText(int Index) const {
  // Both -1 and 18 end here with an empty text, which is not the single space that stands for an
  // unset kind.
  if (Index < 0 || Index >= ThirdPartyKindCount) return {};
  return FTexts[size_t(Index)];
}

void ThirdPartyList::SetKindText(int Index, std::string_view Text) {
  if (Index < 0 || Index >= ThirdPartyKindCount) return;
  FTexts[size_t(Index)] = Text;
}

QUORVEX_PUBLISHED_DEF(ThirdPartyList,
    QUORVEX_PROPERTY(ThirdEdits).Default(" "), QUORVEX_PROPERTY(ThirdButtons).Default("TButton"),
    QUORVEX_PROPERTY(ThirdBitBtns).Default(" "), QUORVEX_PROPERTY(ThirdCheckBoxes).Default(" "),
    QUORVEX_PROPERTY(ThirdGroupBoxes).Default(" "), QUORVEX_PROPERTY(ThirdListViews).Default(" "),
    QUORVEX_PROPERTY(ThirdPanels).Default(" "), QUORVEX_PROPERTY(ThirdGrids).Default(" "),
    QUORVEX_PROPERTY(ThirdTreeViews).Default(" "), QUORVEX_PROPERTY(ThirdComboBoxes).Default(" "),
    QUORVEX_PROPERTY(ThirdWWEdits).Default(" "), QUORVEX_PROPERTY(ThirdVirtualTrees).Default(" "),
    QUORVEX_PROPERTY(ThirdGridEh).Default(" "), QUORVEX_PROPERTY(ThirdPageControl).Default(" "),
    QUORVEX_PROPERTY(ThirdTabControl).Default(" "), QUORVEX_PROPERTY(ThirdToolBar).Default(" "),
    QUORVEX_PROPERTY(ThirdStatusBar).Default(" "), QUORVEX_PROPERTY(ThirdSpeedButton).Default(" "))

}  // namespace skin
