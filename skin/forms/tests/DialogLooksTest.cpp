// Hooked dialogs as the composed headless screen shows them under each kit skin: a group box
// keeps one look through repaints, and the screen matches what its adapter painted.
#include <string>

#include "platform/display/Headless.h"
#include "platform/win/Surface.h"
#include "platform/win/user/Paint.h"
#include "skin/adapters/MainWnd.h"
#include "skin/adapters/Subclassing.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/forms/tests/DialogHookFixture.h"

namespace skin::testing {
namespace {

using namespace win;

// The composed screen inside a window's rectangle.
Surface ScreenOf(display::HeadlessSession& Session, HWND Wnd) {
  RECT r{};
  GetWindowRect(Wnd, &r);
  const Surface& screen = Session.Display().Screen();
  Surface out;
  out.Resize(r.right - r.left, r.bottom - r.top);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.Row(y)[x] = screen.pixels[size_t(r.top + y) * size_t(screen.width) + size_t(r.left + x)] | 0xFF000000u;
  return out;
}

int DifferingPixels(const Surface& A, const Surface& B) {
  if (A.width != B.width || A.height != B.height) return -1;
  int n = 0;
  for (size_t i = 0; i < A.pixels.size(); ++i) n += A.pixels[i] != B.pixels[i];
  return n;
}

class DialogLooks : public DialogHookTest, public ::testing::WithParamInterface<int> {
protected:
  DialogLooks() : DialogHookTest(kit::KitSkins()[size_t(GetParam())]) {}
  bool HasSection(std::string_view Name) const { return SectionIndexOf(&manager->Skin(), Name) >= 0; }
};

// The box is painted once as the dialog shows and again after the whole box is invalidated:
// both times the screen shows the same pixels, and under a skin with a GROUPBOX section its
// frame strips and caption are the adapter's painting.
TEST_P(DialogLooks, AGroupBoxKeepsItsFrameAndCaptionThroughARepaint) {
  const HWND dialog = Dialog(kDialogStyle);
  const HWND group = Child(dialog, "Button", WS_VISIBLE | BS_GROUPBOX, {20, 20, 220, 140}, 10, 0, "Group");
  ShowWindow(dialog, SW_SHOW);
  session.PumpUntilIdle();
  const Surface first = ScreenOf(session, group);
  display::SavePng(first, "dialog_group_" + skin.Name + ".png");
  // The client invalidated, then the frame as well: either order of the box's painting.
  InvalidateRect(group, nullptr, TRUE);
  UpdateWindow(group);
  session.PumpUntilIdle();
  const Surface again = ScreenOf(session, group);
  display::SavePng(ScreenOf(session, dialog), "dialog_group_" + skin.Name + "_repainted.png");
  EXPECT_EQ(DifferingPixels(first, again), 0);
  RedrawWindow(group, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
  session.PumpUntilIdle();
  EXPECT_EQ(DifferingPixels(first, ScreenOf(session, group)), 0);
  if (!HasSection("GROUPBOX")) return;
  TacMainWnd* adapter = GetWndAdapter(group);
  ASSERT_NE(adapter, nullptr);
  gui::TBitmap* cache = adapter->CommonData->Cache();
  ASSERT_NE(cache, nullptr);
  ASSERT_EQ(cache->Width(), again.width);
  ASSERT_EQ(cache->Height(), again.height);
  const auto cached = [&](int X, int Y) { return static_cast<const uint32_t*>(cache->ScanLine(Y))[X] & 0xFFFFFF; };
  // The caption band and the frame's left, right and bottom strips.
  int checked = 0, wrong = 0;
  for (int y = 0; y < again.height; ++y)
    for (int x = 0; x < again.width; ++x)
      if (y < 10 || x < 2 || x >= again.width - 2 || y >= again.height - 2) {
        ++checked;
        wrong += (again.pixels[size_t(y * again.width + x)] & 0xFFFFFF) != cached(x, y);
      }
  EXPECT_EQ(wrong, 0) << "of " << checked;
}

INSTANTIATE_TEST_SUITE_P(KitSkins, DialogLooks, ::testing::Range(0, int(kit::KitSkins().size())),
                         [](const auto& Info) { return kit::KitSkins()[size_t(Info.param)].Name; });

}  // namespace
}  // namespace skin::testing
