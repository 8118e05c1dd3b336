// The drag image over a locked window: drawn where the hot spot puts it, hidden and shown
// again, moved and taken away, each time with the window's own pixels put back.
#include <gtest/gtest.h>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/tests/WindowTestSupport.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace win::test {
namespace {

class ImageListDrag : public ::testing::Test {
protected:
  ImageListDrag() {
    window = MakeWindow(WS_POPUP | WS_VISIBLE, {20, 20, 120, 100});
    HDC dc = GetWindowDC(window);
    RECT all{0, 0, 100, 80};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    DeleteObject(white);
    ReleaseDC(window, dc);
    // One 8 x 8 red image.
    list = ImageList_Create(8, 8, ILC_COLOR32 | ILC_MASK, 1, 0);
    HDC screen = GetDC(nullptr);
    HBITMAP red = CreateCompatibleBitmap(screen, 8, 8);
    ReleaseDC(nullptr, screen);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, red);
    RECT r{0, 0, 8, 8};
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(mem, &r, brush);
    DeleteObject(brush);
    SelectObject(mem, old);
    DeleteDC(mem);
    ImageList_AddMasked(list, red, RGB(0, 255, 0));
    DeleteObject(red);
  }
  ~ImageListDrag() override {
    ImageList_EndDrag();
    ImageList_Destroy(list);
    DestroyWindow(window);
  }
  COLORREF At(int x, int y) {
    HDC dc = GetWindowDC(window);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return c;
  }
  // Whether the image covers (x, y) .. (x + 7, y + 7) and nothing just outside it.
  bool ImageAt(int x, int y) {
    return At(x, y) == kRed && At(x + 7, y + 7) == kRed && At(x - 1, y) == kWhite && At(x + 8, y + 7) == kWhite;
  }

  static constexpr COLORREF kRed = RGB(255, 0, 0), kWhite = RGB(255, 255, 255);
  HWND window;
  HIMAGELIST list;
};

TEST_F(ImageListDrag, NothingHappensWithoutADrag) {
  EXPECT_FALSE(ImageList_DragShowNolock(TRUE));
  EXPECT_FALSE(ImageList_DragEnter(window, 10, 10));
  EXPECT_FALSE(ImageList_DragMove(10, 10));
  EXPECT_FALSE(ImageList_BeginDrag(list, 3, 0, 0));  // no such image
  EXPECT_EQ(At(10, 10), kWhite);
}

TEST_F(ImageListDrag, TheImageShowsHidesMovesAndLeavesTheWindowAsItWas) {
  ASSERT_TRUE(ImageList_BeginDrag(list, 0, 2, 3));
  EXPECT_FALSE(ImageList_DragShowNolock(TRUE));  // not over a window yet
  ASSERT_TRUE(ImageList_DragEnter(window, 20, 20));
  EXPECT_TRUE(ImageAt(18, 17));
  EXPECT_TRUE(ImageList_DragShowNolock(FALSE));
  EXPECT_EQ(At(18, 17), kWhite);
  EXPECT_TRUE(ImageList_DragShowNolock(FALSE));  // hiding twice changes nothing
  EXPECT_TRUE(ImageList_DragShowNolock(TRUE));
  EXPECT_TRUE(ImageAt(18, 17));
  EXPECT_TRUE(ImageList_DragMove(50, 40));
  EXPECT_EQ(At(18, 17), kWhite);
  EXPECT_TRUE(ImageAt(48, 37));
  EXPECT_TRUE(ImageList_DragLeave(window));
  EXPECT_EQ(At(48, 37), kWhite);
  ImageList_EndDrag();
  EXPECT_FALSE(ImageList_DragShowNolock(TRUE));
}

TEST_F(ImageListDrag, EndingTheDragTakesAShownImageAway) {
  ASSERT_TRUE(ImageList_BeginDrag(list, 0, 0, 0));
  EXPECT_FALSE(ImageList_BeginDrag(list, 0, 0, 0));  // one at a time
  ImageList_DragEnter(window, 30, 30);
  ImageList_EndDrag();
  EXPECT_EQ(At(30, 30), kWhite);
  EXPECT_EQ(At(37, 37), kWhite);
}

}  // namespace
}  // namespace win::test
