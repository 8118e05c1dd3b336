#pragma once
// The class names of other libraries' controls that are skinned like a standard kind of
// control, one text of class names (a name a line) for each of 18 kinds. The skin manager
// turns the texts into case-sensitive lists; a control's class name is looked up in kind
// order and the first kind whose list holds it decides how the control is skinned.
#include <array>
#include <string>
#include <string_view>

#include "platform/gui/rtl/Persistent.h"
#include "platform/gui/rtl/Published.h"

namespace skin {

inline constexpr int ThirdPartyKindCount = 18;

// The kinds by index: "Edit", "Button", "BitBtn", ... "SpeedButton".
extern const std::array<const char*, ThirdPartyKindCount> ThirdPartyKindNames;

// A kind's text before anything was stored: "TButton" for buttons, a single space (a line
// that matches no class) for the others.
std::string_view DefaultKindText(int Index);

class ThirdPartyList : public gui::TPersistent {
  QUORVEX_CLASS(ThirdPartyList, gui::TPersistent)

public:
  // Indexes outside 0..17 give an empty text and store nothing.
  std::string GetKindText(int Index) const;
  void SetKindText(int Index, std::string_view Text);

#define SKIN_THIRD_PARTY_KIND(Name, Index)                          \
  std::string Name() const { return GetKindText(Index); }           \
  void Set##Name(std::string_view Value) { SetKindText(Index, Value); }
  SKIN_THIRD_PARTY_KIND(ThirdEdits, 0)
  SKIN_THIRD_PARTY_KIND(ThirdButtons, 1)
  SKIN_THIRD_PARTY_KIND(ThirdBitBtns, 2)
  SKIN_THIRD_PARTY_KIND(ThirdCheckBoxes, 3)
  SKIN_THIRD_PARTY_KIND(ThirdComboBoxes, 4)
  SKIN_THIRD_PARTY_KIND(ThirdGrids, 5)
  SKIN_THIRD_PARTY_KIND(ThirdGroupBoxes, 6)
  SKIN_THIRD_PARTY_KIND(ThirdListViews, 7)
  SKIN_THIRD_PARTY_KIND(ThirdPanels, 8)
  SKIN_THIRD_PARTY_KIND(ThirdTreeViews, 9)
  SKIN_THIRD_PARTY_KIND(ThirdWWEdits, 10)
  SKIN_THIRD_PARTY_KIND(ThirdGridEh, 11)
  SKIN_THIRD_PARTY_KIND(ThirdVirtualTrees, 12)
  SKIN_THIRD_PARTY_KIND(ThirdPageControl, 13)
  SKIN_THIRD_PARTY_KIND(ThirdTabControl, 14)
  SKIN_THIRD_PARTY_KIND(ThirdToolBar, 15)
  SKIN_THIRD_PARTY_KIND(ThirdStatusBar, 16)
  SKIN_THIRD_PARTY_KIND(ThirdSpeedButton, 17)
#undef SKIN_THIRD_PARTY_KIND

  // In the order the texts are stored, which is not the kind order.
  QUORVEX_PUBLISHED_DECL

private:
  std::array<std::string, ThirdPartyKindCount> FTexts;
};

}  // namespace skin
