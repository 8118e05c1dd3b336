// Raw controls larger than any cache bitmap may be (20000 x 15000 pixels of 32 bits, past the
// 1 GB a bitmap may hold; the host's window keeps the pixels, so nothing that large is
// allocated): the control paints as the platform does, the failure is reported in one error
// box, outside painting, and a focused button's repaint under the box raises no more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/WindowPos.h"
#include "skin/adapters/ButtonWnd.h"
#include "skin/adapters/GroupBoxWnd.h"
#include "skin/adapters/StaticWnd.h"
#include "skin/adapters/tests/AdapterPixels.h"
#include "skin/engine/data/CommonData.h"

namespace skin::testing {
namespace {

using namespace win;

constexpr int kHugeWidth = 20000, kHugeHeight = 15000;

struct TRefusedCase {
  const char* Name;
  const char* Class;
  DWORD Style;
  TacMainWnd* (*Adapt)(HWND Wnd, TsSkinManager* Manager);
};
void PrintTo(const TRefusedCase& c, std::ostream* os) { *os << c.Name; }

template <class T>
TacMainWnd* AdaptAs(HWND Wnd, TsSkinManager* Manager) {
  return TacMainWnd::CreateAdapter<T>(Wnd, nullptr, Manager, "");
}

class RefusedCache : public AdapterPixelTest, public ::testing::WithParamInterface<TRefusedCase> {
protected:
  RefusedCache() {
    // Every error box takes the focus and gives it back, as a box shown over the control does:
    // a control still raising out of its paint would show the next box from there.
    SetDialogResponder([this](HWND, const DialogInfo& Info) -> std::optional<intptr_t> {
      if (Info.Kind != "MessageBox") return std::nullopt;
      boxes.push_back(Info.Text);
      if (boxes.size() < 4 && IsWindow(wnd)) {
        SetFocus(host->Handle());
        SetFocus(wnd);
      }
      return IDOK;
    });
    wnd = RawChild(GetParam().Class, "Caption", GetParam().Style, gui::Bounds(20, 20, 120, 40));
    adapter = GetParam().Adapt(wnd, manager.get());
    adapters.push_back(adapter);
    Settle(wnd);
    session.PumpUntilIdle();
  }
  ~RefusedCache() override { SetDialogResponder(nullptr); }

  void Resize(int Width, int Height) {
    SetWindowPos(wnd, nullptr, 20, 20, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE);
    session.PumpUntilIdle();
  }
  void Repaint() {
    SetFocus(host->Handle());
    SetFocus(wnd);
    RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    session.PumpUntilIdle();
  }
  Surface HostShot() {
    session.PumpUntilIdle();
    return session.Capture(host->Handle());
  }

  HWND wnd = nullptr;
  TacMainWnd* adapter = nullptr;
  std::vector<std::string> boxes;
};

TEST_P(RefusedCache, TheControlPaintsAsThePlatformAndTheFailureIsReportedOnce) {
  const Surface skinned = HostShot();
  SetFocus(wnd);
  Resize(kHugeWidth, kHugeHeight);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Out of system resources.");
  for (int i = 0; i < 3; ++i) Repaint();
  EXPECT_EQ(boxes.size(), 1u);
  const Surface refused = HostShot();
  EXPECT_NE(refused.pixels, skinned.pixels);
  SaveHost(std::string("adapter_refused_cache_") + GetParam().Name + ".png");

  // Without its adapter the control looks just the same: the platform's own.
  std::erase(adapters, adapter);
  delete adapter;
  adapter = nullptr;
  RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
  EXPECT_EQ(HostShot().pixels, refused.pixels);
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_P(RefusedCache, ASizeThatFitsBringsTheSkinBack) {
  const Surface skinned = HostShot();
  Resize(kHugeWidth, kHugeHeight);
  ASSERT_EQ(boxes.size(), 1u);
  Resize(120, 40);
  SetFocus(host->Handle());
  Settle(wnd);
  EXPECT_EQ(boxes.size(), 1u);
  ASSERT_NE(adapter->CommonData->Cache(), nullptr);
  EXPECT_EQ(adapter->CommonData->Cache()->Width(), 120);
  EXPECT_EQ(HostShot().pixels, skinned.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, RefusedCache,
    ::testing::Values(TRefusedCase{"Button", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, AdaptAs<TacBtnWnd>},
                      TRefusedCase{"Static", "STATIC", SS_LEFT, AdaptAs<TacStaticWnd>},
                      TRefusedCase{"GroupBox", "BUTTON", BS_GROUPBOX, AdaptAs<TacGroupBoxWnd>}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace skin::testing
