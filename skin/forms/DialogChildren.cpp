// The adapter factory of a hooked dialog's child windows: the class name (lower case) picks a
// row, the row picks the adapter class and section from the window's style.
#include <algorithm>
#include <cctype>
#include <string>

#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/StdControls.h"
#include "platform/win/user/controls/TabControl.h"
#include "platform/win/user/controls/ToolBar.h"
#include "skin/adapters/ButtonWnd.h"
#include "skin/adapters/CheckBoxWnd.h"
#include "skin/adapters/ComboBoxWnd.h"
#include "skin/adapters/EdgeWnd.h"
#include "skin/adapters/EditWnd.h"
#include "skin/adapters/GroupBoxWnd.h"
#include "skin/adapters/ListViewWnd.h"
#include "skin/adapters/PanelWnd.h"
#include "skin/adapters/SizerWnd.h"
#include "skin/adapters/SpinWnd.h"
#include "skin/adapters/StaticWnd.h"
#include "skin/adapters/TabControlWnd.h"
#include "skin/adapters/ToolBarWnd.h"
#include "skin/adapters/TrackWnd.h"
#include "skin/adapters/TransPanelWnd.h"
#include "skin/adapters/Subclassing.h"
#include "skin/adapters/TreeViewWnd.h"
#include "skin/adapters/WndGeometry.h"
#include "skin/engine/SkinManager.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/forms/AcProvider.h"
#include "skin/forms/DialogWnd.h"

namespace skin {

namespace {

using TMaker = TacMainWnd* (*)(win::HWND Wnd, TsSkinManager* Manager, std::string_view Section);

template <class T>
TacMainWnd* Make(win::HWND Wnd, TsSkinManager* Manager, std::string_view Section) {
  return TacMainWnd::CreateAdapter<T>(Wnd, nullptr, Manager, Section, true);
}

// What one child gets: no adapter while Maker is nil.
struct TChoice {
  TMaker Maker = nullptr;
  const char* Section = "";
};

struct TChild {
  uint32_t Style;
  uint32_t ExStyle;
  bool Visible;
};

bool Bits(uint32_t Style, uint32_t B) { return (Style & B) == B; }

constexpr uint32_t kStaticTypeMask = 0x1F;

TChoice StaticChoice(const TChild& C) {
  const uint32_t type = C.Style & kStaticTypeMask;
  // A simple text static shows its text: the image adapter would paint nothing.
  if (type != win::SS_SIMPLE && (Bits(C.Style, 3) || Bits(C.Style, 0xE))) {
    if (C.ExStyle & win::WS_EX_STATICEDGE) return {Make<TacEdgeWnd>, "EDIT"};
    return {Make<TacIconWnd>, "CHECKBOX"};
  }
  if (Bits(C.Style, 0xD) || type == 5 || type == 6) return {};
  return {Make<TacStaticWnd>, "CHECKBOX"};
}

TChoice ButtonChoice(const TChild& C) {
  if (Bits(C.Style, 7)) return {Make<TacGroupBoxWnd>, "GROUPBOX"};
  if (Bits(C.Style, 3) || Bits(C.Style, 2) || Bits(C.Style, 5) || Bits(C.Style, 9) || Bits(C.Style, 4))
    return {Make<TacCheckBoxWnd>, "CHECKBOX"};
  return {Make<TacBtnWnd>, "BUTTON"};
}

// Rows that leave the dialog's WM_PAINT to the dialog procedure: their controls draw into it.
constexpr uint8_t kPaints = 1;
// Panels keep their own place: no geometry is read for them.
constexpr uint8_t kNoGeometry = 2;
// The up-down control leaves two columns at its left edge unpainted.
constexpr uint8_t kSpinOffset = 4;

struct TRow {
  const char* Class;
  TChoice (*Pick)(const TChild& C);
  uint8_t Extra = 0;
};

const TRow kRows[] = {
    {"static", StaticChoice},
    {"#32770", [](const TChild&) { return TChoice{Make<TacTransPanelWnd>, "CHECKBOX"}; }},
    {"tpanel", [](const TChild&) { return TChoice{Make<TacDlgPanelWnd>, "PANEL"}; }, kNoGeometry},
    {"tsilentpaintpanel", [](const TChild&) { return TChoice{Make<TacDlgPanelWnd>, "PANEL"}; }, kNoGeometry},
    {"edit", [](const TChild& C) { return C.Visible ? TChoice{Make<TacEditWnd>, "EDIT"} : TChoice{}; }, kPaints},
    {"button", ButtonChoice},
    {"combobox", [](const TChild&) { return TChoice{Make<TacComboBoxWnd>, "COMBOBOX"}; }, kPaints},
    {"combolbox", [](const TChild&) { return TChoice{Make<TacEditWnd>, "COMBOBOX"}; }, kPaints},
    {"comboboxex32", [](const TChild&) { return TChoice{Make<TacComboBoxWnd>, "COMBOBOX"}; }, kPaints},
    {"scrollbar",
     [](const TChild& C) { return (C.Style & win::SBS_SIZEGRIP) ? TChoice{Make<TacSizerWnd>, "CHECKBOX"} : TChoice{}; }},
    {"systabcontrol32",
     [](const TChild& C) {
       if (C.Style & win::TCS_OWNERDRAWFIXED) return TChoice{};
       return TChoice{Make<TacTabControlWnd>, "PAGECONTROL"};
     }},
    {"syslistview32", [](const TChild&) { return TChoice{Make<TacListViewWnd>, "EDIT"}; }},
    {"msctls_updown32", [](const TChild&) { return TChoice{Make<TacSpinWnd>, "SPEEDBUTTON_SMALL"}; }, kSpinOffset},
    {"msctls_trackbar32", [](const TChild&) { return TChoice{Make<TacTrackWnd>, "TRACKBAR"}; }},
    {"listbox", [](const TChild&) { return TChoice{Make<TacEditWnd>, "EDIT"}; }, kPaints},
    {"link window", [](const TChild&) { return TChoice{Make<TacLinkWnd>, "CHECKBOX"}; }},
    {"syslink", [](const TChild&) { return TChoice{Make<TacLinkWnd>, "CHECKBOX"}; }},
    {"toolbarwindow32",
     [](const TChild& C) {
       const char* section = (C.Style & win::TBSTYLE_WRAPABLE) ? "BAR" : "CHECKBOX";
       return TChoice{Make<TacToolBarWnd>, section};
     }},
    {"systreeview32", [](const TChild&) { return TChoice{Make<TacTreeViewWnd>, "EDIT"}; }},
    {"shbrowseforfolder", [](const TChild&) { return TChoice{Make<TacTransPanelWnd>, "CHECKBOX"}; }},
};

std::string LowerClassName(win::HWND Wnd) {
  std::string name = GetWndClassName(Wnd);
  std::ranges::transform(name, name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return name;
}

// Raised while the adapters are made, so that each of them knows it lives in a dialog; lowered
// again however the making ends.
struct TCreatingDialogChildren {
  TCreatingDialogChildren() { CreatingDialogChildren = true; }
  ~TCreatingDialogChildren() { CreatingDialogChildren = false; }
};

}  // namespace

bool TacProvider::SkinChildWindow(win::HWND Child) {
  if (!Child) return false;
  // A child with an adapter that draws its own look answers SMC_ISSKINNED 0, and keeps it.
  if (GetWndAdapter(Child) || WindowAnswersCmd(Child, SMC_ISSKINNED)) return true;
  const TCreatingDialogChildren creating;
  const std::string name = LowerClassName(Child);
  const auto row = std::ranges::find_if(kRows, [&](const TRow& R) { return name == R.Class; });
  if (row == std::end(kRows)) return true;
  if ((row->Extra & kPaints) && DialogWnd) DialogWnd->FSkipPaint = false;
  const TChild child{uint32_t(win::GetWindowLongA(Child, win::GWL_STYLE)),
                     uint32_t(win::GetWindowLongA(Child, win::GWL_EXSTYLE)), bool(win::IsWindowVisible(Child))};
  const TChoice choice = row->Pick(child);
  if (!choice.Maker) return true;
  TsSkinManager* manager = DialogWnd && DialogWnd->CommonData ? DialogWnd->CommonData->SkinManager() : DefaultManager;
  TacMainWnd* adapter = choice.Maker(Child, manager, choice.Section);
  if (!adapter) return true;  // the child keeps its own look
  Adapters.emplace_back(adapter);
  if (row->Extra & kSpinOffset) static_cast<TacSpinWnd*>(adapter)->LeftOffset = 2;
  if (!(row->Extra & kNoGeometry)) GetWndGeometry(*adapter);
  return true;
}

}  // namespace skin
