/*
 * Checks how the binding finds the window manager's functions at run time, and what it answers
 * when the library, a function or a recent enough system is absent. The tests register a module
 * whose exports are the fake's functions, set the answers it gives, call the binding and read back
 * what the fake recorded. The loaded library and the fake's records are global state, so the
 * fixture clears them around each test.
 */
#include "graphics/DwmBinding.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/win/kernel/HResult.h"
#include "platform/win/kernel/Modules.h"
#include "platform/win/kernel/SystemInfo.h"

namespace graphics {
namespace {

// The stand-in window manager: answers what the test sets and records what it was given.
struct FakeDwm {
  // Exports are plain function pointers with no object behind them, so the fake's state has to be
  // static too.
  static inline win::HRESULT compositionResult = win::S_OK;
  static inline win::BOOL compositionEnabled = win::TRUE;
  static inline int compositionCalls = 0;
  static inline win::HWND lastWindow = nullptr;
  static inline win::DWORD lastAttribute = 0, lastSize = 0;
  static inline const void* lastData = nullptr;
  static inline std::vector<win::HWND> invalidated;

  static win::HRESULT IsCompositionEnabled(win::BOOL* enabled) {
    ++compositionCalls;
    *enabled = compositionEnabled;
    // The flag is filled in even when the result is a failure, so a binding that looked at the
    // flag alone would be caught.
    return compositionResult;
  }
  static win::HRESULT SetWindowAttribute(win::HWND wnd, win::DWORD attribute, const void* data, win::DWORD size) {
    lastWindow = wnd;
    lastAttribute = attribute;
    lastData = data;
    lastSize = size;
    // S_FALSE differs from both S_OK and E_NOTIMPL, which proves that the caller gets this
    // function's own result.
    return win::S_FALSE;
  }
  static win::HRESULT InvalidateIconicBitmaps(win::HWND wnd) {
    invalidated.push_back(wnd);
    return win::S_OK;
  }
};

class DwmBindingTest : public ::testing::Test {
protected:
  // The last* fields are not reset here; the one test that reads them makes its own call first.
  void SetUp() override {
    ReleaseDwmLibrary();
    FakeDwm::compositionResult = win::S_OK;
    FakeDwm::compositionEnabled = win::TRUE;
    FakeDwm::compositionCalls = 0;
    FakeDwm::invalidated.clear();
  }
  // The binding lets go of the library before the module is unregistered. The version is put back
  // because some tests lower it.
  void TearDown() override {
    ReleaseDwmLibrary();
    win::UnregisterModule("dwmapi");
    win::SetReportedVersion(win::kSystemMajorVersion, win::kSystemMinorVersion);
  }
  // The composition query is exported in every case; the flags leave out just the other two
  // functions.
  static void RegisterFake(bool withAttributeFunction = true, bool withInvalidateFunction = true) {
    std::vector<win::ModuleExport> exports{win::Export("DwmIsCompositionEnabled", &FakeDwm::IsCompositionEnabled)};
    if (withAttributeFunction) exports.push_back(win::Export("DwmSetWindowAttribute", &FakeDwm::SetWindowAttribute));
    if (withInvalidateFunction)
      exports.push_back(win::Export("DwmInvalidateIconicBitmaps", &FakeDwm::InvalidateIconicBitmaps));
    win::RegisterModule("dwmapi.dll", std::move(exports));
  }
};

TEST_F(DwmBindingTest, WithoutTheLibraryCompositionIsOffAndEachCallTriesAgain) {
  int data = 1;
  EXPECT_EQ(DwmSetAttribute(nullptr, 2, &data, sizeof data), win::E_NOTIMPL);
  EXPECT_FALSE(DwmCompositionOn());
  EXPECT_EQ(DwmModule, nullptr);
  // The library turning up later is found by the next call.
  RegisterFake();
  EXPECT_TRUE(DwmCompositionOn());
  EXPECT_NE(DwmModule, nullptr);
}

TEST_F(DwmBindingTest, PassesTheAttributeCallThrough) {
  RegisterFake();
  const int data = 5;
  const auto window = reinterpret_cast<win::HWND>(uintptr_t(0x1234));
  EXPECT_EQ(DwmSetAttribute(window, 7, &data, sizeof data), win::S_FALSE);
  EXPECT_EQ(FakeDwm::lastWindow, window);
  EXPECT_EQ(FakeDwm::lastAttribute, 7u);
  EXPECT_EQ(FakeDwm::lastData, &data);
  EXPECT_EQ(FakeDwm::lastSize, sizeof data);
}

TEST_F(DwmBindingTest, LibraryWithoutTheAttributeFunctionReportsNotImplemented) {
  RegisterFake(false);
  EXPECT_EQ(DwmSetAttribute(nullptr, 2, nullptr, 0), win::E_NOTIMPL);
  // One absent function does not disable the others of the same library.
  EXPECT_TRUE(DwmCompositionOn());
}

TEST_F(DwmBindingTest, CompositionIsOnOnlyWhenTheQuerySucceedsAndSaysSo) {
  RegisterFake();
  const struct {
    win::HRESULT result;
    win::BOOL enabled;
    bool expected;
  } cases[] = {
      {win::S_OK, win::TRUE, true},
      {win::S_OK, win::FALSE, false},
      {win::S_FALSE, win::TRUE, false},  // success, but not S_OK
      {win::E_FAIL, win::TRUE, false},
  };
  for (const auto& c : cases) {
    FakeDwm::compositionResult = c.result;
    FakeDwm::compositionEnabled = c.enabled;
    EXPECT_EQ(DwmCompositionOn(), c.expected) << c.result << " " << c.enabled;
  }
}

TEST_F(DwmBindingTest, OlderSystemsNeverTouchTheLibrary) {
  RegisterFake();
  // The library is registered, so a null DwmModule here can come only from the version check, not
  // from a failed search.
  win::SetReportedVersion(5, 1);
  EXPECT_FALSE(DwmCompositionOn());
  EXPECT_EQ(DwmModule, nullptr);
  EXPECT_EQ(FakeDwm::compositionCalls, 0);
}

TEST_F(DwmBindingTest, IconicBitmapsAreInvalidatedOnlyWhereTheSystemCan) {
  const auto window = reinterpret_cast<win::HWND>(uintptr_t(0x1234));
  const struct {
    const char* what;
    bool registered, withFunction;
    int major;
    std::vector<win::HWND> invalidated;
  } cases[] = {
      {"no library", false, false, 6, {}},
      {"a library without the function", true, false, 6, {}},
      {"an older system", true, true, 5, {}},
      {"the function", true, true, 6, {window}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from an unloaded library; otherwise functions bound for one row could still
    // serve the next. The version is set in each row for the same reason.
    ReleaseDwmLibrary();
    win::UnregisterModule("dwmapi");
    FakeDwm::invalidated.clear();
    if (c.registered) RegisterFake(true, c.withFunction);
    win::SetReportedVersion(c.major, 0);
    DwmInvalidateIconics(window);
    // Comparing the whole list also catches a repeated call: the last row expects the window
    // exactly once.
    EXPECT_EQ(FakeDwm::invalidated, c.invalidated);
  }
}

}  // namespace
}  // namespace graphics
