// The holders give back DCs and GDI objects when their scope ends, and when it is left by an
// exception.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/win/gdi/ScopedGdi.h"

using namespace win;

namespace {

struct Borrowed {
  HDC screen = nullptr, memory = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ selectedInside = nullptr;
};

// Borrows a screen DC, a memory DC and a bitmap selected into it; throws at the end when asked.
void Borrow(Borrowed& b, bool fail) {
  WindowDc screen(nullptr);
  MemoryDc memory(screen);
  GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen, 8, 8));
  SelectedObject selected(memory, bitmap);
  b = {screen, memory, bitmap, GetCurrentObject(memory, OBJ_BITMAP)};
  if (fail) throw std::runtime_error("paint failed");
}

class ScopedGdi : public ::testing::TestWithParam<bool> {};

TEST_P(ScopedGdi, GivesEverythingBackOnTheWayOut) {
  Borrowed b;
  if (GetParam()) EXPECT_THROW(Borrow(b, true), std::runtime_error);
  else Borrow(b, false);
  ASSERT_NE(b.screen, nullptr);
  ASSERT_NE(b.memory, nullptr);
  EXPECT_EQ(b.selectedInside, b.bitmap);
  EXPECT_EQ(ReleaseDC(nullptr, b.screen), 0) << "the window DC was released already";
  EXPECT_EQ(GetObjectType(b.memory), 0u) << "the memory DC was deleted";
  // Deleted only after it was selected out again: a selected bitmap cannot be deleted.
  EXPECT_EQ(GetObjectType(b.bitmap), 0u) << "the bitmap was deleted";
}

INSTANTIATE_TEST_SUITE_P(Exits, ScopedGdi, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ByException" : "Normally"; });

TEST(ScopedWindowDc, AGivenDcIsLeftToItsOwner) {
  const HDC given = GetDC(nullptr);
  HDC borrowed;
  {
    const WindowDc kept = WindowDc::UnlessGiven(given, nullptr);
    EXPECT_EQ(kept.get(), given);
    const WindowDc own = WindowDc::UnlessGiven(nullptr, nullptr, true);
    borrowed = own;
    EXPECT_NE(borrowed, nullptr);
  }
  EXPECT_EQ(ReleaseDC(nullptr, borrowed), 0) << "the DC borrowed for want of one was released";
  EXPECT_EQ(ReleaseDC(nullptr, given), 1) << "the given DC was left alone";
}

TEST(ScopedGdiObject, ReleaseHandsTheObjectOver) {
  HBRUSH kept;
  {
    GdiObject<HBRUSH> brush(CreateSolidBrush(RGB(1, 2, 3)));
    kept = brush.release();
    EXPECT_EQ(brush.get(), nullptr);
  }
  EXPECT_NE(GetObjectType(kept), 0u);
  DeleteObject(kept);
}

TEST(ScopedGdiObject, TheSelectedObjectGoesBackBeforeTheDcIsDeleted) {
  MemoryDc memory(nullptr);
  const HGDIOBJ stock = GetCurrentObject(memory, OBJ_BITMAP);
  {
    GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(memory, 4, 4));
    SelectedObject selected(memory, bitmap);
    EXPECT_NE(GetCurrentObject(memory, OBJ_BITMAP), stock);
  }
  EXPECT_EQ(GetCurrentObject(memory, OBJ_BITMAP), stock);
}

}  // namespace
