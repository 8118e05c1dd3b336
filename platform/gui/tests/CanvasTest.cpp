/*
 * Draws on small bitmaps with a canvas and checks the result pixel by pixel, reading colours back
 * through the same canvas. A Board owns a white bitmap and keeps a pointer to that bitmap's
 * canvas, so the pointer is valid just as long as the Board lives. Later steps within a test draw
 * over earlier ones, which makes the order of drawing and the pen and brush state left behind part
 * of what is expected. Other tests cover a canvas on a borrowed device context, its change events,
 * its lock between threads and the count of GDI slots.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/PictureFixtures.h"

namespace gui {
namespace {

using namespace win;
using testing::ExpectRaises;
using testing::FreeGdiSlots;

// A white 24-bit bitmap to draw on.
struct Board {
  TBitmap bitmap;
  TCanvas* canvas;
  explicit Board(int w = 20, int h = 12) {
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(w, h);
    canvas = bitmap.Canvas();
  }
  TColor At(int x, int y) { return canvas->Pixels(x, y); }
  // The right and bottom edges are exclusive, as in GDI, so Rect(0, 0, 60, 5) covers rows 0 to 4.
  int CountNot(TColor color, const TRect& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += At(x, y) != color;
    return n;
  }
};

TEST(Canvas, WithoutAContextItCannotDraw) {
  TCanvas canvas;
  ExpectRaises<EInvalidOperation>([&] { canvas.FillRect(Rect(0, 0, 1, 1)); }, "Canvas does not allow drawing");
}

TEST(Canvas, DrawsIntoAnOutsideContext) {
  TBitmap target;
  target.SetSize(4, 4);
  HDC dc = CreateCompatibleDC(nullptr);
  // The test takes the handle over from the bitmap, selects it into its own context and has to
  // delete it itself.
  HBITMAP bmp = target.ReleaseHandle();
  HGDIOBJ old = SelectObject(dc, bmp);
  {
    // The inner scope destroys the canvas while the context is still alive, so the brush left in
    // the context can be checked afterwards.
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.Brush()->SetColor(clBlue);
    canvas.FillRect(Rect(1, 1, 3, 3));
    EXPECT_EQ(canvas.Pixels(2, 2), clBlue);
    EXPECT_EQ(canvas.Pixels(0, 0), clWhite);
    EXPECT_EQ(canvas.ClipRect(), Rect(0, 0, 4, 4));
  }
  // The canvas left its tools out of the context it did not own.
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(HOLLOW_BRUSH));
  // The bitmap must be out of the context before DeleteObject, and the context goes last.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

TEST(Canvas, ShapesUsePenAndBrush) {
  Board b;
  b.canvas->Pen()->SetColor(clRed);
  b.canvas->Brush()->SetColor(clLime);
  // Right and bottom are exclusive: (2, 2)-(8, 6) has its last border pixel at (7, 5), and (8, 6)
  // stays white.
  b.canvas->Rectangle(2, 2, 8, 6);
  EXPECT_EQ(b.At(2, 2), clRed);
  EXPECT_EQ(b.At(7, 5), clRed);
  EXPECT_EQ(b.At(4, 4), clLime);
  EXPECT_EQ(b.At(8, 6), clWhite);
  b.canvas->Brush()->SetStyle(bsClear);
  b.canvas->Ellipse(10, 0, 20, 10);
  EXPECT_EQ(b.At(15, 5), clWhite);
  EXPECT_EQ(b.At(10, 5), clRed);
  b.canvas->Pen()->SetColor(clBlue);
  b.canvas->MoveTo(0, 11);
  // A line leaves out its end point: pixels 0 to 4 turn blue, while the pen position still moves
  // on to (5, 11).
  b.canvas->LineTo(5, 11);
  EXPECT_EQ(b.At(4, 11), clBlue);
  EXPECT_EQ(b.At(5, 11), clWhite);
  EXPECT_EQ(b.canvas->PenPos(), Point(5, 11));
  const TPoint tri[] = {{0, 0}, {6, 0}, {0, 6}};
  // The brush was bsClear until here; the navy pixel below shows that setting a colour makes it
  // paint again.
  b.canvas->Brush()->SetColor(clNavy);
  // Without an outline the fill alone accounts for the colour at (1, 1).
  b.canvas->Pen()->SetStyle(psClear);
  b.canvas->Polygon(tri);
  EXPECT_EQ(b.At(1, 1), clNavy);
  b.canvas->Pen()->SetStyle(psSolid);
  const TPoint line[] = {{12, 11}, {19, 11}};
  b.canvas->Polyline(line);
  EXPECT_EQ(b.At(15, 11), clBlue);
  b.canvas->RoundRect(0, 0, 6, 6, 4, 4);
  EXPECT_EQ(b.At(3, 0), clBlue);
}

TEST(Canvas, PixelsResolveSystemColoursAndIgnoreOutsideWrites) {
  Board b(3, 3);
  b.canvas->SetPixels(1, 1, clBtnFace);
  EXPECT_EQ(b.At(1, 1), TColor(GetSysColor(COLOR_BTNFACE)));
  b.canvas->SetPixels(5, 5, clBlack);
  // Outside the 3 by 3 bitmap there is no pixel to read, so the answer is CLR_INVALID and not a
  // colour.
  EXPECT_EQ(b.At(5, 5), TColor(CLR_INVALID));
}

TEST(Canvas, TextOutPaintsAndMovesThePen) {
  Board b(60, 20);
  b.canvas->Font()->SetColor(clBlack);
  const TSize extent = b.canvas->TextExtent("Hg");
  EXPECT_GT(extent.cx, 4);
  EXPECT_GT(extent.cy, 8);
  EXPECT_EQ(b.canvas->TextWidth("Hg"), extent.cx);
  b.canvas->Font()->SetSize(16);
  EXPECT_GT(b.canvas->TextHeight("Hg"), extent.cy);
  // Back to size 8, at which the text has the width measured in extent; the pen position below
  // depends on it.
  b.canvas->Font()->SetSize(8);
  b.canvas->Brush()->SetColor(clYellow);
  b.canvas->TextOut(2, 2, "Hg");
  EXPECT_EQ(b.canvas->PenPos(), Point(2 + extent.cx, 2));
  EXPECT_EQ(b.At(2, 2), clYellow);  // a solid brush paints behind the text
  EXPECT_GT(b.CountNot(clYellow, Bounds(2, 2, extent.cx, extent.cy)), 5);
  b.canvas->Brush()->SetStyle(bsClear);
  b.canvas->TextOut(30, 2, "Hg");
  EXPECT_EQ(b.At(30, 2), clWhite);
}

TEST(Canvas, TextRectClipsToTheRectangle) {
  Board b(60, 20);
  b.canvas->Brush()->SetColor(clAqua);
  // The text starts at y = 0, above the rectangle, and four W are wider than its 7 pixels, so
  // unclipped text would spill over at the top and on the right.
  b.canvas->TextRect(Rect(5, 5, 12, 12), 5, 0, "WWWW");
  EXPECT_EQ(b.CountNot(clWhite, Rect(0, 0, 60, 5)), 0);
  EXPECT_EQ(b.CountNot(clWhite, Rect(12, 0, 60, 20)), 0);
  EXPECT_EQ(b.At(11, 11), clAqua);
}

TEST(Canvas, CopyRectAndBrushCopy) {
  Board from(4, 4), to(8, 8);
  from.canvas->Brush()->SetColor(clRed);
  from.canvas->FillRect(Rect(0, 0, 2, 4));
  // Copying 4 by 4 onto 8 by 8 doubles each pixel: the red source columns 0 and 1 become columns 0
  // to 3, and column 4 is the first white one.
  to.canvas->CopyRect(Rect(0, 0, 8, 8), from.canvas, Rect(0, 0, 4, 4));
  EXPECT_EQ(to.At(3, 7), clRed);
  EXPECT_EQ(to.At(4, 0), clWhite);
  to.canvas->Brush()->SetColor(clGreen);
  to.canvas->BrushCopy(Rect(0, 0, 4, 4), &from.bitmap, Rect(0, 0, 4, 4), clWhite);
  EXPECT_EQ(to.At(0, 0), clRed);
  EXPECT_EQ(to.At(3, 3), clGreen);  // white pixels of the source became the brush
}

TEST(Canvas, FocusRectTwiceRestores) {
  Board b(10, 10);
  // The focus rectangle is drawn by XOR, so the same call a second time takes it away again.
  b.canvas->DrawFocusRect(Rect(1, 1, 9, 9));
  EXPECT_GT(b.CountNot(clWhite, Rect(0, 0, 10, 10)), 0);
  b.canvas->DrawFocusRect(Rect(1, 1, 9, 9));
  EXPECT_EQ(b.CountNot(clWhite, Rect(0, 0, 10, 10)), 0);
}

TEST(Canvas, ReportsChangesAroundEveryDrawing) {
  Board b;
  int changing = 0, changed = 0;
  b.canvas->OnChanging = [&](TObject*) { ++changing; };
  b.canvas->OnChange = [&](TObject*) { ++changed; };
  b.canvas->FillRect(Rect(0, 0, 2, 2));
  b.canvas->LineTo(3, 3);
  EXPECT_EQ(changing, 2);
  EXPECT_EQ(changed, 2);
}

TEST(Canvas, LockKeepsOtherThreadsOut) {
  TCanvas canvas;
  canvas.Lock();
  canvas.Lock();
  EXPECT_EQ(canvas.LockCount(), 2);
  // Starts as true so that the false below can only come from a refused TryLock. The lock lets its
  // own thread in again, hence the second thread.
  bool other = true;
  std::thread([&] { other = canvas.TryLock(); }).join();
  EXPECT_FALSE(other);
  canvas.Unlock();
  canvas.Unlock();
  // The thread that gets the lock also gives it back, since a lock belongs to the thread that took
  // it.
  std::thread([&] {
    other = canvas.TryLock();
    if (other) canvas.Unlock();
  }).join();
  EXPECT_TRUE(other);
}

TEST(Canvas, ChangingToolsWhileSelectedLeaksNothing) {
  // Counted before the Board exists and again after it is destroyed, so whatever the canvas
  // creates in between must be gone.
  const auto before = FreeGdiSlots();
  {
    Board b;
    // Each round changes the tools that the round before has drawn with: pen widths 1 to 10, font
    // heights -10 to -19.
    for (int i = 0; i < 10; ++i) {
      b.canvas->Pen()->SetWidth(i + 1);
      b.canvas->Brush()->SetColor(TColor(i));
      b.canvas->Font()->SetHeight(-10 - i);
      b.canvas->Rectangle(0, 0, 5, 5);
      b.canvas->TextOut(0, 0, "a");
    }
    b.canvas->Handle();
  }
  EXPECT_EQ(FreeGdiSlots(), before);
}

}  // namespace
}  // namespace gui
