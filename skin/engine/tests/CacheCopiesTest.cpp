// Copying a skinned control's cache into a device context around the children that paint
// themselves, for controls and for raw windows, compared pixel by pixel.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gui/graphics/Canvas.h"
#include "platform/win/user/Window.h"
#include "skin/engine/paint/CacheCopies.h"
#include "skin/engine/tests/PixelFixtures.h"
#include "skin/engine/tests/SkinTestControls.h"
#include "skin/engine/tests/SkinnedControlsFixture.h"

namespace skin {
namespace {

using namespace skin::testing;

constexpr uint32_t Untouched = 0xFF000000;

class CacheCopies : public SkinnedControlsTest {
protected:
  CacheCopies() {
    panel = Make<TSkinnedPanel>(form, "SOLID", gui::Bounds(5, 5, 120, 100));
    gui::Application->ProcessMessages();
    gui::TBitmap* cache = panel->SkinData.Cache();
    for (int y = 0; y < cache->Height(); ++y)
      for (int x = 0; x < cache->Width(); ++x) SetPixelAt(*cache, x, y, Where(x, y));
    target = Bitmap32(130, 110, Untouched);
  }
  template <class Child>
  Child* Add(gui::TRect Bounds, bool Opaque = true) {
    auto* child = new Child(form);
    child->SetParent(panel);
    child->SetBounds(Bounds.left, Bounds.top, gui::RectWidth(Bounds), gui::RectHeight(Bounds));
    auto style = child->ControlStyle();
    if (Opaque) style.Include(gui::csOpaque);
    else style.Exclude(gui::csOpaque);
    child->SetControlStyle(style);
    return child;
  }
  // Every pixel of the target: inside Clip and outside every left-out rectangle it is the
  // cache's pixel counted from Source's corner; elsewhere it is untouched.
  void ExpectCopied(const gui::TRect& Source, const gui::TRect& Clip, const std::vector<gui::TRect>& LeftOut) {
    auto in = [](const gui::TRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
    int wrong = 0;
    for (int y = 0; y < target->Height(); ++y)
      for (int x = 0; x < target->Width(); ++x) {
        bool copied = in(Clip, x, y);
        for (const gui::TRect& r : LeftOut) copied = copied && !in(r, x, y);
        const uint32_t expected = copied ? Where(Source.left + x - Clip.left, Source.top + y - Clip.top) : Untouched;
        if (PixelAt(*target, x, y) != expected && ++wrong <= 5)
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << PixelAt(*target, x, y) << " not " << expected;
      }
    EXPECT_EQ(wrong, 0);
  }
  win::HDC DC() { return target->Canvas()->Handle(); }

  TSkinnedPanel* panel = nullptr;
  std::unique_ptr<gui::TBitmap> target;
};

TEST_F(CacheCopies, ControlsLeaveOutChildrenThatPaintAnOpaqueAreaOfTheirOwn) {
  Add<TRecGraphic>(gui::Bounds(10, 10, 20, 15));                      // graphic: left out
  Add<TRecControl>(gui::Bounds(40, 10, 20, 15));                      // opaque windowed: left out
  Add<TRecControl>(gui::Bounds(70, 10, 20, 15), false);               // transparent windowed: painted over
  Add<TRecGraphic>(gui::Bounds(10, 40, 20, 15))->SetVisible(false);   // hidden: painted over
  Add<TRecGraphic>(gui::Bounds(100, 80, 15, 15));                     // outside the clip: not left out
  const gui::TRect source = gui::Rect(3, 2, 0, 0), clip = gui::Rect(4, 6, 98, 78);
  CopyCacheExceptChildren(panel, panel->SkinData, source, clip, DC(), false, 2, 1);
  ExpectCopied(source, clip, {gui::Bounds(12, 11, 20, 15), gui::Bounds(42, 11, 20, 15)});
}

TEST_F(CacheCopies, NothingWithoutACache) {
  Add<TRecGraphic>(gui::Bounds(10, 10, 20, 15));
  TsCommonData noCache(panel, false);
  noCache.SetSkinSection("SOLID");
  CopyCacheExceptChildren(panel, noCache, gui::Rect(0, 0, 0, 0), gui::Rect(0, 0, 50, 50), DC(), true, 0, 0);
  CopyCacheExceptChildWindows(panel->Handle(), noCache, gui::Rect(0, 0, 0, 0), gui::Rect(0, 0, 50, 50), DC(), true, 0, 0);
  ExpectCopied({}, {}, {});
}

TEST_F(CacheCopies, WindowsLeaveOutTheirChildWindowsAndOnlyTheFrameOfAGroupBox) {
  Add<TRecGraphic>(gui::Bounds(10, 10, 20, 15));         // no window: painted over
  Add<TRecControl>(gui::Bounds(40, 10, 20, 15), false);  // any visible window: left out
  auto* hidden = Add<TRecControl>(gui::Bounds(70, 10, 20, 15));
  hidden->SetVisible(false);
  auto* group = Add<TRecControl>(gui::Bounds(10, 40, 60, 40));
  group->HandleNeeded();
  group->Reply = 7;  // its caption strip, answered to SMC_CTRLINFO
  win::SetWindowLong(group->Handle(), win::GWL_STYLE, win::GetWindowLong(group->Handle(), win::GWL_STYLE) | 7);
  gui::Application->ProcessMessages();

  // The panel's window has no frame, so its window and client rectangles coincide.
  const gui::TRect source = gui::Rect(0, 0, 0, 0), clip = gui::Rect(0, 0, 120, 100);
  CopyCacheExceptChildWindows(panel->Handle(), panel->SkinData, source, clip, DC(), false, 0, 0);
  ExpectCopied(source, clip,
               {gui::Bounds(40, 10, 20, 15),
                // the group box's frame: caption strip 7, borders 3, 5 and 6 of "GROUPBOX"
                gui::Rect(10, 40, 70, 47), gui::Rect(10, 40, 13, 80), gui::Rect(65, 40, 70, 80),
                gui::Rect(10, 74, 70, 80)});
}

}  // namespace
}  // namespace skin
