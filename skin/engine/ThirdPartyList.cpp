/*
 * Holds the names of the third-party control kinds and gives range-checked access to one text per
 * kind, using the same index for both.
 */
#include "skin/engine/ThirdPartyList.h"

namespace skin {

const std::array<const char*, ThirdPartyKindCount> ThirdPartyKindNames = {
    "Edit",     "Button", "BitBtn",      "CheckBox",    "ComboBox",    "Grid",
    "GroupBox", "ListView", "Panel",     "TreeView",    "wwEdit",      "GridEh",
    "VirtualTree", "PageControl", "TabControl", "ToolBar", "StatusBar", "SpeedButton"};

// Index 1 is "Button" in the table above; every other index yields a single space, not an empty
// string.
std::string_view DefaultKindText(int Index) { return Index == 1 ? "TButton" : " "; }

std::string ThirdPartyList::GetKindText(int Index) const {
  if (Index < 0 || Index >= ThirdPartyKindCount) return {};
  return FTexts[size_t(Index)];
}

void ThirdPartyList::SetKindText(int Index, std::string_view Text) {
  if (Index < 0 || Index >= ThirdPartyKindCount) return;
  FTexts[size_t(Index)] = Text;
}

}  // namespace skin
