// The window attributes that make the window manager take a form's thumbnail from the form
// skinning, set through a stand-in window manager that records them.
#include "skin/engine/paint/IconicBitmaps.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/DwmBinding.h"
#include "platform/win/kernel/HResult.h"
#include "platform/win/kernel/Modules.h"

namespace skin {
namespace {

// The members are static because the exports are plain function pointers with no object to carry
// state. What they record outlives a test, so each case clears it first.
struct FakeDwm {
  static inline std::vector<std::pair<win::DWORD, win::BOOL>> attributes;  // attribute, value
  static inline std::vector<win::HWND> invalidated;
  static inline win::HRESULT iconicBitmapResult = win::S_OK;  // the answer for attribute 10

  // Records the call before answering, so a refused attribute 10 stays in the list ahead of the
  // fallback to 7.
  static win::HRESULT SetWindowAttribute(win::HWND, win::DWORD attribute, const void* data, win::DWORD size) {
    EXPECT_EQ(size, sizeof(win::BOOL));
    attributes.emplace_back(attribute, *static_cast<const win::BOOL*>(data));
    return attribute == 10 ? iconicBitmapResult : win::S_OK;
  }
  static win::HRESULT InvalidateIconicBitmaps(win::HWND wnd) {
    invalidated.push_back(wnd);
    return win::S_OK;
  }
};

class IconicBitmaps : public ::testing::Test {
protected:
  IconicBitmaps() {
    // Released before the fake is registered, so that a library bound earlier is not used in its
    // place.
    graphics::ReleaseDwmLibrary();
    win::RegisterModule("dwmapi.dll", {win::Export("DwmSetWindowAttribute", &FakeDwm::SetWindowAttribute),
                                       win::Export("DwmInvalidateIconicBitmaps", &FakeDwm::InvalidateIconicBitmaps)});
  }
  ~IconicBitmaps() override {
    // The switch is global, so it is turned off again for the tests that follow.
    graphics::IconicPreviews = false;
    graphics::ReleaseDwmLibrary();
    win::UnregisterModule("dwmapi");
  }
};

TEST_F(IconicBitmaps, SetOnlyWhileIconicPreviewsAreOnFallingBackToTheOlderAttribute) {
  // The fake only records and compares this handle, so no window has to exist behind it.
  const auto window = reinterpret_cast<win::HWND>(uintptr_t(0x4321));
  using TCalls = std::vector<std::pair<win::DWORD, win::BOOL>>;
  // The attributes column lists the expected calls in order. S_FALSE must not bring the fallback,
  // while a failure repeats the same value under attribute 7, also when turning off.
  const struct {
    const char* what;
    bool previews, flag;
    win::HRESULT iconicBitmapResult;
    TCalls attributes;
  } cases[] = {
      {"previews off", false, true, win::S_OK, {}},
      {"on", true, true, win::S_OK, {{10, 1}}},
      {"off again", true, false, win::S_OK, {{10, 0}}},
      {"a success other than S_OK is no failure", true, true, win::S_FALSE, {{10, 1}}},
      {"attribute 10 unknown", true, true, win::E_INVALIDARG, {{10, 1}, {7, 1}}},
      {"attribute 10 unknown, off", true, false, win::E_FAIL, {{10, 0}, {7, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDwm::attributes.clear();
    FakeDwm::invalidated.clear();
    FakeDwm::iconicBitmapResult = c.iconicBitmapResult;
    graphics::IconicPreviews = c.previews;
    SetIconicBitmaps(window, c.flag);
    EXPECT_EQ(FakeDwm::attributes, c.attributes);
    // One invalidation is expected whenever previews are on, whether the flag is set or cleared
    // and whichever attribute was accepted.
    EXPECT_EQ(FakeDwm::invalidated, c.previews ? std::vector<win::HWND>{window} : std::vector<win::HWND>{});
  }
}

TEST_F(IconicBitmaps, WithoutTheWindowManagerNothingHappens) {
  graphics::ReleaseDwmLibrary();
  // Takes away the fake that the fixture registered, so the library cannot be found when it is
  // next needed.
  win::UnregisterModule("dwmapi");
  // Previews are on, so the switch cannot be the reason why nothing is recorded.
  graphics::IconicPreviews = true;
  FakeDwm::attributes.clear();
  FakeDwm::invalidated.clear();
  SetIconicBitmaps(reinterpret_cast<win::HWND>(uintptr_t(0x4321)), true);
  EXPECT_TRUE(FakeDwm::attributes.empty());
  EXPECT_TRUE(FakeDwm::invalidated.empty());
}

}  // namespace
}  // namespace skin
