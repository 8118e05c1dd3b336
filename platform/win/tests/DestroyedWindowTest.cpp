// A window destroyed inside a call that is still running for it: dead at once, but its record,
// what it releases with it and its surface stay valid memory until the last such call
// returns; its device contexts draw nothing and fail from the moment it dies.
#include <gtest/gtest.h>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/tests/WindowTestSupport.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/WindowHold.h"

namespace win::test {
namespace {

constexpr UINT kGo = WM_USER + 1;      // the child starts its work
constexpr UINT kAsk = WM_USER + 2;     // the child asks its parent something
constexpr UINT kLater = WM_USER + 3;   // sent to the child after it died
constexpr LONG_PTR kMark = 0x5EED;     // kept in the child's extra bytes

// The recording class with room for a value in its extra bytes.
const WCHAR* ChildClass() {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.lpszClassName = u"QTestExtra";
    return RegisterClassW(&wc) != 0;
  }();
  (void)registered;
  return u"QTestExtra";
}

// Who destroys what while the child's procedure is still running.
enum class Killer { ItsOwnProcedure, ParentOnRequest, TopLevelOnRequest, InsideASubclass };

struct Case {
  const char* name;
  Killer killer;
};

struct Seen {
  bool alive = true;             // IsWindow after the killing call
  bool released = false;         // the release had run while the procedure was on the stack
  LONG_PTR mark = 0;             // the extra bytes while held
  BOOL filled = TRUE;            // FillRect on the child's DC after its death
  COLORREF pixel = 0;            // SetPixel on it
  LRESULT later = -1;            // a message sent to it after its death
};

class DestroyedWindow : public ::testing::TestWithParam<Case> {
public:
  Recording recording;
  void TearDown() override {
    for (HWND h : {child, parent, top})
      if (IsWindow(h)) DestroyWindow(h);
    Pump();
  }

  // top-level > parent > child, the child with a release to watch and a mark to read.
  void Make() {
    top = MakeWindow(WS_POPUP | WS_VISIBLE, {0, 0, 200, 150});
    parent = MakeWindow(WS_CHILD | WS_VISIBLE, {10, 10, 190, 140}, top);
    child = CreateWindowExW(0, ChildClass(), u"", WS_CHILD | WS_VISIBLE, 10, 10, 90, 70, parent, nullptr, nullptr,
                            nullptr);
    ASSERT_TRUE(IsWindow(child));
    ASSERT_TRUE(detail::ReleaseWithWindow(child, [this] { ++releases; }));
    SetWindowLongPtrW(child, 0, kMark);
  }

  HWND top = nullptr, parent = nullptr, child = nullptr;
  int releases = 0;
  Seen seen;
};

TEST_P(DestroyedWindow, IsDeadAtOnceAndFreedOnlyWhenTheLastCallReturns) {
  Make();
  const Killer killer = GetParam().killer;
  CurrentHandler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (hwnd == child && message == kGo) {
      HDC dc = GetDC(child);
      if (killer == Killer::ItsOwnProcedure || killer == Killer::InsideASubclass) DestroyWindow(child);
      else SendMessageW(parent, kAsk, 0, 0);
      // Still inside the child's procedure: dead, but nothing of it is freed.
      seen.alive = IsWindow(child);
      seen.released = releases > 0;
      seen.mark = detail::HeldWindowLong(child, 0);
      RECT r{0, 0, 50, 50};
      seen.filled = FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      seen.pixel = SetPixel(dc, 1, 1, 0x0000FF);
      seen.later = SendMessageW(child, kLater, 0, 0);
      EXPECT_EQ(ReleaseDC(child, dc), 1) << "a dead window's DC is still released";
      return 7;
    }
    if (hwnd == parent && message == kAsk) {
      DestroyWindow(killer == Killer::TopLevelOnRequest ? top : child);
      return 0;
    }
    return std::nullopt;
  };
  if (killer == Killer::InsideASubclass) {
    // The subclass calls the window's own procedure, which destroys the window; back in the
    // subclass the record is still held.
    static WNDPROC next;
    static DestroyedWindow* self;
    next = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(child, GWLP_WNDPROC));
    self = this;
    SetWindowLongPtrW(child, GWLP_WNDPROC, LONG_PTR(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                        const LRESULT r = CallWindowProcW(next, h, m, w, l);
                        if (m != kGo) return r;
                        self->seen.released |= self->releases > 0;
                        self->seen.mark = detail::HeldWindowLong(h, 0);
                        return r + 1;
                      }));
  }
  const LRESULT result = SendMessageW(child, kGo, 0, 0);
  EXPECT_EQ(result, killer == Killer::InsideASubclass ? 8 : 7) << "the answer given after the death arrives";
  EXPECT_FALSE(seen.alive);
  EXPECT_FALSE(seen.released) << "freed while its procedure was still on the stack";
  EXPECT_EQ(seen.mark, kMark) << "the record is not kept while held";
  EXPECT_FALSE(seen.filled) << "a dead window's DC reports success";
  EXPECT_EQ(seen.pixel, CLR_INVALID);
  EXPECT_EQ(seen.later, 0);
  EXPECT_EQ(Count(child, kLater), 0) << "a message reached a dead window";
  EXPECT_EQ(Count(child, WM_DESTROY), 1);
  EXPECT_EQ(Count(child, WM_NCDESTROY), 1);
  EXPECT_EQ(releases, 1) << "the release did not run when the last call returned";
  EXPECT_EQ(detail::HeldWindowLong(child, 0), 0) << "the record outlived the last call";
  EXPECT_FALSE(IsWindow(child));
}

INSTANTIATE_TEST_SUITE_P(Windows, DestroyedWindow,
                         ::testing::Values(Case{"ItsOwnProcedure", Killer::ItsOwnProcedure},
                                           Case{"ParentOnRequest", Killer::ParentOnRequest},
                                           Case{"TopLevelOnRequest", Killer::TopLevelOnRequest},
                                           Case{"InsideASubclass", Killer::InsideASubclass}),
                         [](const auto& info) { return std::string(info.param.name); });

// A DC held by a caller when its window goes, outside any call for the window: the surface goes
// at once, and the DC neither draws into it nor claims to; a memory DC made from it still works.
TEST(DestroyedWindowDc, DrawsNothingAndFailsUntilReleased) {
  Recording recording;
  const HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, {0, 0, 120, 90});
  const HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, {10, 10, 60, 40}, top);
  struct Held {
    const char* name;
    HWND window;
    HDC dc;
  };
  const Held held[] = {{"top-level", top, GetDC(top)},
                       {"child", child, GetDC(child)},
                       {"child's whole window", child, GetWindowDC(child)}};
  const HDC memory = CreateCompatibleDC(held[0].dc);
  const HBITMAP bitmap = CreateCompatibleBitmap(held[0].dc, 8, 8);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  ASSERT_TRUE(DestroyWindow(top));
  const RECT r{0, 0, 40, 30};
  for (const Held& h : held) {
    SCOPED_TRACE(h.name);
    EXPECT_FALSE(FillRect(h.dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
    EXPECT_EQ(SetPixel(h.dc, 2, 2, 0xFFFFFF), CLR_INVALID);
    EXPECT_EQ(GetPixel(h.dc, 2, 2), CLR_INVALID);
    EXPECT_FALSE(TextOutW(h.dc, 0, 0, u"gone", 4));
    EXPECT_FALSE(BitBlt(h.dc, 0, 0, 8, 8, memory, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(memory, 0, 0, 8, 8, h.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(ReleaseDC(h.window, h.dc), 1);
    EXPECT_EQ(GetObjectType(h.dc), 0u) << "the released DC is still there";
  }
  EXPECT_EQ(SetPixel(memory, 1, 1, 0x0000FF), 0x0000FFu) << "a memory DC is not the window's";
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

}  // namespace
}  // namespace win::test
