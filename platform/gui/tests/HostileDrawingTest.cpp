// Inputs the fuzzers found that once hung drawing: each must now draw at once, and draw
// what a sane input would.
#include <gtest/gtest.h>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Metafile.h"
#include "platform/gui/tests/PictureFixtures.h"

namespace gui {
namespace {

using testing::DataPath;
using testing::LoadBytes;
using testing::ReadBytes;

// A pen about as wide as the coordinate range: only the rows inside the clip are built, and
// every one of them is covered.
constexpr TPoint Path[] = {{-1000, 12}, {1000, 12}, {1000, 5000}};

TEST(HostileDrawing, PenWiderThanTheCoordinateRangePaintsTheVisibleRows) {
  struct Case {
    const char* name;
    void (*draw)(TCanvas&);
  } cases[] = {
      {"segment", [](TCanvas& c) {
         c.MoveTo(-1000, 12);
         c.LineTo(1000, 12);
       }},
      {"path", [](TCanvas& c) { c.Polyline(Path); }},
  };
  for (const Case& test : cases) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(24, 24);
    TCanvas& canvas = *bitmap.Canvas();
    canvas.Pen()->SetColor(clRed);
    canvas.Pen()->SetWidth(1 << 26);
    test.draw(canvas);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) ASSERT_EQ(canvas.Pixels(x, y), clRed) << test.name << " at " << x << "," << y;
  }
}

// An enhanced metafile whose pie is stroked with such a pen plays onto a small bitmap.
TEST(HostileDrawing, MetafileWithAHugePenPlays) {
  TMetafile metafile;
  LoadBytes(metafile, ReadBytes(DataPath("metafile/wide-pen-pie.emf")));
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(24, 24);
  bitmap.Canvas()->StretchDraw(Rect(0, 0, 24, 24), &metafile);
  EXPECT_TRUE(metafile.Enhanced());
}

}  // namespace
}  // namespace gui
