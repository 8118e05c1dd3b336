// Buttons, check boxes, radio buttons, group boxes, spins, track bars and tool bars under a skin
// that has no section for them: the adapter stays attached but the control draws itself, pixel for pixel as it did
// before it was adapted, and a skin with the section paints it again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/gui/controls/Buttons.h"
#include "platform/gui/controls/StdCtrls.h"
#include "skin/adapters/ButtonWnd.h"
#include "skin/adapters/CheckBoxWnd.h"
#include "skin/adapters/GroupBoxWnd.h"
#include "skin/adapters/SpinWnd.h"
#include "skin/adapters/ToolBarWnd.h"
#include "skin/adapters/TrackWnd.h"
#include "skin/adapters/tests/AdapterPixels.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"

namespace skin::testing {
namespace {

using namespace win;

class MissingSection : public AdapterPixelTest {
protected:
  // The body runs before the members are destroyed, so the adapters are gone before the data that
  // Make lent them.
  ~MissingSection() override {
    for (TacMainWnd* adapter : adapters) delete adapter;
    adapters.clear();
  }

public:
  // Public because the lambdas in the parameter list call it from outside the class. It builds a
  // library control, records its own look and only then adapts it. The fixture holds a single data
  // object and a single recorded look, so a test makes one control.
  template <class TControl, class TAdapter>
  TacMainWnd* Make(const char* Caption, const gui::TRect& R) {
    auto* control = new TControl(host);
    control->SetParent(host);
    control->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
    control->SetCaption(Caption);
    session.PumpUntilIdle();
    // Has to come before CreateAdapter: this picture is the reference for the look without a
    // section.
    own = Shot(control->Handle());
    data = std::make_unique<TsCommonData>(control, true);
    TacMainWnd* adapter = TacMainWnd::CreateAdapter<TAdapter>(control->Handle(), data.get(), manager.get(), "");
    adapters.push_back(adapter);
    return adapter;
  }
  // A raw common control, adapted with the section the dialog factory gives it.
  template <class TAdapter>
  TacMainWnd* MakeRaw(const char* Class, DWORD Style, const char* Section, const gui::TRect& R,
                      const std::function<void(HWND)>& Fill = {}) {
    // No skin data is passed in here, unlike in Make; the test reads it from the adapter's
    // CommonData in both cases.
    const HWND wnd = RawChild(Class, "", Style, R);
    // Content goes in before the picture is taken; otherwise the recorded look would lack it and
    // could not match later.
    if (Fill) Fill(wnd);
    session.PumpUntilIdle();
    own = Shot(wnd);
    TacMainWnd* adapter = TacMainWnd::CreateAdapter<TAdapter>(wnd, nullptr, manager.get(), Section);
    adapters.push_back(adapter);
    return adapter;
  }

  Surface own;
  std::unique_ptr<TsCommonData> data;
};

bool SamePixels(Surface& A, Surface& B) {
  // Sizes are compared first, which also keeps the loops below inside both surfaces.
  if (A.width != B.width || A.height != B.height) return false;
  for (int y = 0; y < A.height; ++y)
    for (int x = 0; x < A.width; ++x)
      if (A.Row(y)[x] != B.Row(y)[x]) return false;
  return true;
}

// The name serves as test name suffix, as part of the screenshot's file name and as the key for
// SaysUnskinned. It must therefore be unique and made of letters and digits, as GoogleTest
// requires of parameter names.
struct TKind {
  const char* Name;
  std::function<TacMainWnd*(MissingSection&)> Make;
};
// The kinds that answer SMC_ISSKINNED with 0 while they draw themselves.
bool SaysUnskinned(std::string_view Kind) {
  return Kind == "Button" || Kind == "BitBtn" || Kind == "CheckBox" || Kind == "RadioButton";
}
// GoogleTest finds this by argument lookup, so it has to stay in the namespace of TKind; without
// it a failure would print the raw bytes of the parameter.
void PrintTo(const TKind& k, std::ostream* os) { *os << k.Name; }

class MissingSections : public MissingSection, public ::testing::WithParamInterface<TKind> {};

// Three pictures of one control under three skins in turn: with the section, without it, and with
// it again. The first must differ from the control's own look, the second must equal that look,
// and the third must equal the first.
TEST_P(MissingSections, TheControlDrawsItselfUntilASkinWithItsSectionComes) {
  TacMainWnd* adapter = GetParam().Make(*this);
  Settle(adapter->Handle);
  Surface skinned = Shot(adapter->Handle);
  ASSERT_TRUE(adapter->CommonData->Skinned());
  // If the skinned look equalled the control's own, the comparisons further down would pass
  // without proving anything.
  ASSERT_FALSE(SamePixels(skinned, own)) << "the skin paints the control";

  LoadTexturesSkin();
  Settle(adapter->Handle);
  // Makes sure the new skin really lacks the section, so that the picture below shows the case
  // meant here.
  ASSERT_FALSE(adapter->CommonData->Skinned());
  Surface plain = Shot(adapter->Handle);
  EXPECT_TRUE(SamePixels(plain, own)) << "the control's own look";
  // For the other kinds the answer under this skin is left unchecked.
  if (SaysUnskinned(GetParam().Name)) {
    EXPECT_FALSE(WindowAnswersCmd(adapter->Handle, SMC_ISSKINNED));
  }
  SaveHost(std::string("adapter_missing_section_") + GetParam().Name + ".png");

  // Loads the section again through the same adapter, which has stayed attached all along.
  manager->SetSkinName("Adapters");
  Settle(adapter->Handle);
  Surface again = Shot(adapter->Handle);
  EXPECT_TRUE(SamePixels(again, skinned)) << "the skin paints it again";
  // Expected of every kind, including the four that denied it a moment ago.
  EXPECT_TRUE(WindowAnswersCmd(adapter->Handle, SMC_ISSKINNED));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MissingSections,
    ::testing::Values(
        TKind{"Button", [](MissingSection& t) { return t.Make<gui::TButton, TacBtnWnd>("Button", gui::Bounds(20, 20, 90, 28)); }},
        TKind{"BitBtn", [](MissingSection& t) { return t.Make<gui::TBitBtn, TacBitBtnWnd>("BitBtn", gui::Bounds(20, 20, 90, 28)); }},
        TKind{"CheckBox",
              [](MissingSection& t) { return t.Make<gui::TCheckBox, TacCheckBoxWnd>("Check", gui::Bounds(20, 20, 110, 20)); }},
        TKind{"RadioButton", [](MissingSection& t) {
                return t.Make<gui::TRadioButton, TacCheckBoxWnd>("Radio", gui::Bounds(20, 20, 110, 20));
              }},
        TKind{"GroupBox", [](MissingSection& t) {
                return t.Make<gui::TGroupBox, TacGroupBoxWnd>("Group", gui::Bounds(20, 20, 160, 90));
              }},
        TKind{"Spin", [](MissingSection& t) {
                return t.MakeRaw<TacSpinWnd>(UPDOWN_CLASSA, 0, "SPEEDBUTTON_SMALL", gui::Bounds(20, 20, 16, 24));
              }},
        TKind{"TrackBar", [](MissingSection& t) {
                return t.MakeRaw<TacTrackWnd>(TRACKBAR_CLASSA, TBS_AUTOTICKS, "TRACKBAR", gui::Bounds(20, 20, 160, 32));
              }},
        TKind{"ToolBar", [](MissingSection& t) {
                // The only kind that passes a Fill function, since a tool bar starts without
                // buttons.
                return t.MakeRaw<TacToolBarWnd>(TOOLBARCLASSNAMEA, TBSTYLE_LIST | CCS_NORESIZE, "CHECKBOX",
                                                gui::Bounds(20, 20, 200, 26), [](HWND Bar) {
                                                  // The buttons refer to these texts by address, so
                                                  // they are static and outlast the call.
                                                  static char open[] = "Open", find[] = "Find";
                                                  TBBUTTON buttons[2]{};
                                                  for (int i = 0; i < 2; ++i) {
                                                    buttons[i].iBitmap = -1;
                                                    buttons[i].idCommand = 100 + i;
                                                    buttons[i].fsState = TBSTATE_ENABLED;
                                                    // The first button gets command 100 and the text
                                                    // Open, the second 101 and Find.
                                                    buttons[i].iString = reinterpret_cast<intptr_t>(i ? find : open);
                                                  }
                                                  // The control must learn the structure size before
                                                  // any button is added, because it tells from it
                                                  // which layout the caller uses.
                                                  SendMessageA(Bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
                                                  SendMessageA(Bar, TB_ADDBUTTONS, 2, reinterpret_cast<LPARAM>(buttons));
                                                });
              }}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace skin::testing
