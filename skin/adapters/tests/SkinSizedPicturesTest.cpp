// Pictures a painter sizes from skin values, on real controls: a "#" value of a few bytes may
// declare a glow, a thumb or a divider tens of thousands of pixels wide. Each road runs once in
// a child process, whose peak memory above this process's must stay within the skin budget,
// and once here, where what it made is read back: within the control's reach, no error box.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/controls/StatusBar.h"
#include "platform/win/user/controls/StdControls.h"
#include "platform/win/user/controls/TrackBar.h"
#include "skin/adapters/ButtonWnd.h"
#include "skin/adapters/StatusBarWnd.h"
#include "skin/adapters/TrackWnd.h"
#include "skin/adapters/tests/AdapterPixels.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/data/LoadBudget.h"
#include "skin/engine/paint/GlowEffect.h"
#include "skin/engine/paint/PictureBounds.h"

namespace skin::testing {
namespace {

using namespace win;

// Masks that once made pictures of 1 to 2 GB: a glow adding 11000 pixels a side, a thumb frame
// of 12000 x 20000, a divider 13 million pixels wide.
kit::TSkin HugeMasksSkin() {
  kit::TSkin skin = kit::FullSkin();
  skin.Section("BUTTON").Set("GLOW0", "#GLOW0 (0,0,33000,33000) 1,0,0,1");
  skin.Section("TRACKBAR").Set("SLIDERMASK", "#SLIDERMASK (0,0,48000,20000) 4,0,0,1");
  skin.Section("STATUSBAR").Erase("STATUSPANELMASK");
  skin.Section("DIVIDER").Set("BORDERSMASK", "#BORDERSMASK (0,0,13000000,12) 1,0,2,1");
  return skin;
}

long ResidentKb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct TChildRun {
  int Status = -1;
  long PeakAboveKb = 0;  // the child's peak above what this process holds
};

// Road run in a child of this process, which ends right after it.
TChildRun RunInChild(const std::function<void()>& Road) {
  TChildRun run;
  const long before = ResidentKb();
  const pid_t pid = fork();
  if (pid == 0) {
    Road();
    _exit(0);
  }
  if (pid < 0) return run;
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.PeakAboveKb = usage.ru_maxrss - before;
  return run;
}

class SkinSizedPictures : public AdapterPixelTest {
protected:
  SkinSizedPictures() : AdapterPixelTest(HugeMasksSkin()) {}
  ~SkinSizedPictures() override {
    for (TacMainWnd* adapter : adapters) delete adapter;
    adapters.clear();
    FreeAllGlowEffects();
  }
  template <class T>
  T* Adapt(HWND Wnd, const char* Section = "") {
    T* adapter = TacMainWnd::CreateAdapter<T>(Wnd, nullptr, manager.get(), Section);
    adapters.push_back(adapter);
    return adapter;
  }
  static void Paint(HWND Wnd) {
    RedrawWindow(Wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
  }
  static RECT ScreenRect(HWND Wnd) {
    RECT r{};
    GetWindowRect(Wnd, &r);
    return r;
  }
};

TEST_F(SkinSizedPictures, EachRoadPaintsWithinTheControlsReachAndTheBudget) {
  std::vector<std::string> boxes;
  SetDialogResponder([&boxes](HWND, const DialogInfo& Info) -> std::optional<intptr_t> {
    if (Info.Kind != "MessageBox") return std::nullopt;
    boxes.push_back(Info.Text);
    return IDOK;
  });
  HWND button = RawChild("BUTTON", "Hover", BS_PUSHBUTTON, gui::Bounds(20, 20, 100, 26));
  auto* buttonAdapter = Adapt<TacBtnWnd>(button);
  HWND track = RawChild(TRACKBAR_CLASSA, "", TBS_AUTOTICKS, gui::Bounds(20, 60, 200, 30));
  SendMessageA(track, TBM_SETRANGE, FALSE, MAKELPARAM(0, 10));
  Adapt<TacTrackWnd>(track, "TRACKBAR");
  HWND status = RawChild(STATUSCLASSNAMEA, "", 0, gui::Bounds(0, 100, 300, 22));
  const int edges[] = {100, 200, -1};
  SendMessageA(status, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
  Adapt<TacStatusBarWnd>(status);
  session.MoveMouse(ScreenOf(host->Handle(), 400, 300));
  session.PumpUntilIdle();

  const struct {
    const char* name;
    std::function<void()> road;
  } roads[] = {
      {"glow at the hover of a push button", [&] { session.MoveMouse(ScreenOf(button, 50, 13)); }},
      {"track bar thumb", [&] { Paint(track); }},
      {"status bar divider", [&] { Paint(status); }},
  };
  for (const auto& r : roads) {
    SCOPED_TRACE(r.name);
    const TChildRun child = RunInChild(r.road);
    EXPECT_EQ(child.Status, 0);
    EXPECT_LT(child.PeakAboveKb, long(MaxSkinLoadBytes >> 10)) << "KB";
    std::printf("%-36s child peak %8ld KB above this process\n", r.name, child.PeakAboveKb);
    r.road();
    session.PumpUntilIdle();
  }

  // The glow: shown around the button, reaching no further than the margin past it.
  const TacGlowEffect* glow = GlowEffectAt(buttonAdapter->CommonData->FGlowIndex);
  ASSERT_NE(glow, nullptr);
  ASSERT_NE(glow->WindowHandle(), nullptr);
  const RECT g = ScreenRect(glow->WindowHandle()), b = ScreenRect(button);
  EXPECT_GE(g.left, b.left - PictureMargin);
  EXPECT_GE(g.top, b.top - PictureMargin);
  EXPECT_LE(g.right, b.right + PictureMargin);
  EXPECT_LE(g.bottom, b.bottom + PictureMargin);
  EXPECT_LT(g.left, b.left);
  EXPECT_GT(g.bottom, b.bottom);

  // The thumb and the dividers painted, the controls still there.
  EXPECT_FALSE(Shot(status).pixels.empty());
  EXPECT_FALSE(Shot(track).pixels.empty());
  SetDialogResponder(nullptr);
  EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
}

}  // namespace
}  // namespace skin::testing
