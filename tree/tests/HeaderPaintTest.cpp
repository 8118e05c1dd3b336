// The header band as the window shows it: printed through WM_PRINT and read from the headless
// screen, with the edge colours of each style, the flat XP-style cell, the places of the sort
// glyph and the header glyph, a pressed cell's content, columns scrolled under the fixed area,
// the last cell's border, the non-client geometry and the owner-draw hooks reached by name.
#include <cstddef>
#include <memory>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/TypInfo.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/WindowPos.h"
#include "tree/HeaderPaintInfo.h"
#include "tree/tests/ColumnTestKit.h"
#include "tree/tests/TreePaintKit.h"

namespace vt::testing {
namespace {
using namespace gui;
using namespace win;

class HeaderPaint : public ColumnTest {
protected:
  // A borderless tree (window coordinates are the header's) with a visible header of 20 pixels.
  THeaderTestTree* MakeHeader(std::initializer_list<int> Widths, TVTHeaderStyle Style = hsThickButtons) {
    auto* tree = MakeTreeWithColumns(Widths);
    tree->SetBorderStyle(bsNone);
    tree->Header()->SetStyle(Style);
    tree->Header()->SetHeight(20);
    tree->Header()->SetOptions(tree->Header()->Options() + TVTHeaderOptions{hoVisible});
    session.PumpUntilIdle();
    return tree;
  }
  // The window printed with its non-client area into a 32-bit bitmap.
  static std::unique_ptr<TBitmap> PrintWindow(TBaseVirtualTree* Tree) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(Tree->Width(), Tree->Height());
    Send(Tree, WM_PRINT, reinterpret_cast<WPARAM>(bitmap->Canvas()->Handle()), PRF_NONCLIENT | PRF_CLIENT);
    return bitmap;
  }
  static COLORREF Pixel(TBitmap* Bitmap, int X, int Y) {
    const uint32_t bgra = static_cast<const uint32_t*>(Bitmap->ScanLine(Y))[X];
    return RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
  }
  // Repaints the frame and reads window pixels from the headless screen.
  COLORREF ScreenPixel(TBaseVirtualTree* Tree, int X, int Y) {
    RedrawWindow(Tree->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    session.PumpUntilIdle();
    return session.PixelAt(Tree->Handle(), X, Y, false);
  }
  // The same pixel printed and on screen.
  void ExpectPixel(TBaseVirtualTree* Tree, int X, int Y, COLORREF Expected, const std::string& What) {
    auto printed = PrintWindow(Tree);
    EXPECT_EQ(Pixel(printed.get(), X, Y), Expected) << What << " printed at " << X << "," << Y;
    EXPECT_EQ(ScreenPixel(Tree, X, Y), Expected) << What << " on screen at " << X << "," << Y;
  }
  static COLORREF Sys(int Index) { return GetSysColor(Index); }
  // Width of a caption in the header font, as the layout measures it.
  static int TextWidth(TBaseVirtualTree* Tree, std::u16string_view Text) {
    TBitmap bitmap;
    bitmap.Canvas()->SetFont(Tree->Header()->Font());
    SIZE size{};
    GetTextExtentPoint32W(bitmap.Canvas()->Handle(), Text.data(), int(Text.size()), &size);
    return size.cx;
  }
  // Client point of a header cell's middle.
  static TPoint HeaderPoint(TBaseVirtualTree* Tree, int X) { return {X, -Tree->Header()->Height() / 2}; }
};

// Pixels of the middle cell (x 60 .. 119) of three 60-pixel columns, 20 high.
TEST_F(HeaderPaint, CellEdgesFollowStyleAndState) {
  enum Look { Normal, Pressed, Hot };
  struct Case {
    TVTHeaderStyle Style;
    Look State;
    COLORREF Left, InnerLeft, Right, Bottom;
    COLORREF Face = GetSysColor(COLOR_BTNFACE);
  };
  const Case cases[] = {
      {hsThickButtons, Normal, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_3DLIGHT), Sys(COLOR_3DDKSHADOW), Sys(COLOR_3DDKSHADOW)},
      // Flat edges fill their middle with the window colour.
      {hsThickButtons, Pressed, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNFACE), Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNSHADOW),
       Sys(COLOR_WINDOW)},
      {hsThickButtons, Hot, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_3DLIGHT), Sys(COLOR_3DDKSHADOW), Sys(COLOR_3DDKSHADOW)},
      {hsFlatButtons, Normal, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNFACE), Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNSHADOW)},
      {hsFlatButtons, Pressed, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNFACE), Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNHIGHLIGHT)},
      {hsPlates, Normal, Sys(COLOR_3DLIGHT), Sys(COLOR_BTNFACE), Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNSHADOW)},
      {hsPlates, Pressed, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNFACE), Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNHIGHLIGHT)},
      {hsPlates, Hot, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNFACE), Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNSHADOW)},
  };
  for (const Case& c : cases) {
    auto* tree = MakeHeader({60, 60, 60}, c.Style);
    tree->Header()->SetOptions(tree->Header()->Options() + TVTHeaderOptions{hoHotTrack});
    if (c.State == Pressed) tree->Header()->Columns()->PressColumnAt(HeaderPoint(tree, 80));
    if (c.State == Hot) tree->Header()->Columns()->HoverColumnAt(HeaderPoint(tree, 80));
    const std::string what = "style " + std::to_string(int(c.Style)) + " look " + std::to_string(int(c.State));
    ExpectPixel(tree, 60, 8, c.Left, what + " left edge");
    ExpectPixel(tree, 61, 8, c.InnerLeft, what + " inner left");
    ExpectPixel(tree, 119, 8, c.Right, what + " right edge");
    ExpectPixel(tree, 90, 19, c.Bottom, what + " bottom edge");
    ExpectPixel(tree, 90, 8, c.Face, what + " face");
    delete tree;
  }
}

TEST_F(HeaderPaint, XPStyleCellIsFlatWithShadedBottomAndRightBorder) {
  auto* tree = MakeHeader({60, 60}, hsXPStyle);
  const struct {
    int X, Y;
    COLORREF Color;
    const char* What;
  } pixels[] = {
      {30, 8, 0xDBEAEB, "fill"},
      {30, 17, 0xCFDEE0, "third line from the bottom"},
      {30, 18, 0xC3D2D5, "second line from the bottom"},
      {30, 19, 0xB8C7CB, "bottom line"},
      {58, 3, 0xB2C5C7, "right border, dark line top"},
      {58, 14, 0xB2C5C7, "right border, dark line end"},
      {58, 15, 0xDBEAEB, "right border ends 5 above the bottom"},
      {59, 8, 0xFFFFFF, "right border, white line"},
      {58, 2, 0xDBEAEB, "right border starts 3 below the top"},
      {150, 8, 0xDBEAEB, "band right of the columns"},
  };
  for (const auto& p : pixels) ExpectPixel(tree, p.X, p.Y, p.Color, p.What);

  tree->Header()->Columns()->PressColumnAt(HeaderPoint(tree, 30));
  ExpectPixel(tree, 30, 8, 0xD8DFDE, "pressed fill");
  ExpectPixel(tree, 0, 8, 0x97A5A5, "pressed outer left line");
  ExpectPixel(tree, 30, 19, 0x97A5A5, "pressed outer bottom line");
  ExpectPixel(tree, 1, 8, 0xB8C2C1, "pressed second left line");
  ExpectPixel(tree, 30, 0, 0xB8C2C1, "pressed top line");
  ExpectPixel(tree, 30, 1, 0xC9D1D0, "pressed second top line");
}

// The ascending sort glyph (a grey triangle) has pixels at (7, 9) and (4, 6) of its 16 x 16
// image and none at (7, 10) or (3, 5).
constexpr COLORREF SortGlyphGrey = 0x808080;

TEST_F(HeaderPaint, SortGlyphFollowsTheCaptionAndMovesWhenPressed) {
  auto* tree = MakeHeader({120, 60});
  tree->Header()->Columns()->ItemAt(0)->SetText(u"Name");
  tree->Header()->SetSortColumn(0);
  // Cell content starts 2 inside the cell; then the margin, the caption (+2) and the spacing.
  const int x = 2 + 4 + TextWidth(tree, u"Name") + 2 + 4, y = 2;
  ExpectPixel(tree, x + 7, y + 9, SortGlyphGrey, "sort glyph");
  ExpectPixel(tree, x + 7, y + 10, Sys(COLOR_BTNFACE), "below the sort glyph");
  tree->Header()->Columns()->PressColumnAt(HeaderPoint(tree, 30));
  ExpectPixel(tree, x + 8, y + 10, SortGlyphGrey, "pressed sort glyph");
  // A pressed thick button is flat, filled with the window colour.
  ExpectPixel(tree, x + 4, y + 6, Sys(COLOR_WINDOW), "pressed sort glyph's old corner");
  ExpectPixel(tree, x + 5, y + 7, SortGlyphGrey, "pressed sort glyph's corner");
}

TEST_F(HeaderPaint, HeaderGlyphGivesWayToASortGlyphItWouldOverlap) {
  struct Case {
    int Width;
    bool GlyphDrawn;
  };
  for (const Case c : {Case{100, true}, Case{40, false}}) {
    auto* tree = MakeHeader({c.Width, 60});
    TRecordingImageList images(4, 16);
    tree->Header()->SetImages(&images);
    tree->Header()->SetOptions(tree->Header()->Options() + TVTHeaderOptions{hoShowImages});
    tree->Header()->Columns()->ItemAt(0)->SetImageIndex(2);
    tree->Header()->SetSortColumn(0);
    images.Draws.clear();
    PrintWindow(tree);
    if (c.GlyphDrawn) {
      ASSERT_EQ(images.Draws.size(), 1u) << c.Width;
      EXPECT_EQ(images.Draws[0].Index, 2);
      EXPECT_EQ(images.Draws[0].X, 2 + 4);  // cell content inset + margin
      EXPECT_EQ(images.Draws[0].Y, 2);      // (16 - 16) div 2 below the content's top
      // The glyph's sort glyph follows it: margin, glyph, spacing.
      EXPECT_EQ(Pixel(PrintWindow(tree).get(), 2 + 4 + 16 + 4 + 7, 2 + 9), SortGlyphGrey);
    } else {
      EXPECT_TRUE(images.Draws.empty()) << c.Width;
      // The sort glyph is pushed left of the right margin: 40 - 2 - 4 - 16.
      EXPECT_EQ(Pixel(PrintWindow(tree).get(), 18 + 7, 2 + 9), SortGlyphGrey);
    }
    tree->Header()->SetImages(nullptr);
    delete tree;
  }
}

// A fixed column of 50 and two scrolling ones; the scrolled column's edges tell where it lies.
TEST_F(HeaderPaint, ScrolledColumnsAreClippedAtTheFixedArea) {
  struct Case {
    int OffsetX;
    const char* What;
  };
  for (const Case c : {Case{-40, "partly under the fixed column"}, Case{-90, "wholly under the fixed column"}}) {
    auto* tree = MakeHeader({50, 150, 150});
    tree->Header()->Columns()->ItemAt(0)->SetOptions(tree->Header()->Columns()->ItemAt(0)->Options() +
                                                     TVTColumnOptions{coFixed});
    tree->SetOffsetX(c.OffsetX);
    session.PumpUntilIdle();
    ASSERT_EQ(tree->EffectiveOffsetX(), -c.OffsetX) << c.What;
    const int left = 50 + c.OffsetX, right = left + 150;  // column 1 unclipped
    // Where column 1's left or right edge would fall inside the fixed column, the fixed
    // column's face shows.
    if (left >= 0) ExpectPixel(tree, left, 8, Sys(COLOR_BTNFACE), std::string(c.What) + ": its left edge");
    if (right - 1 < 50) ExpectPixel(tree, right - 1, 8, Sys(COLOR_BTNFACE), std::string(c.What) + ": its right edge");
    ExpectPixel(tree, 49, 8, Sys(COLOR_3DDKSHADOW), std::string(c.What) + ": the fixed column's right edge");
    if (right - 1 >= 50) ExpectPixel(tree, right - 1, 8, Sys(COLOR_3DDKSHADOW), std::string(c.What) + ": column 1's right edge");
    delete tree;
  }
}

// With hoAutoResize and a bevel the last cell ends flush with the bevel, without a border of its
// own; thick buttons always have one.
TEST_F(HeaderPaint, LastCellRightBorderDependsOnStyleAutoResizeAndBevel) {
  struct Case {
    TVTHeaderStyle Style;
    bool AutoResize;
    TBevelKind Bevel;
    bool Border;
  };
  const Case cases[] = {
      {hsFlatButtons, true, bkFlat, false},
      {hsFlatButtons, true, bkNone, true},
      {hsFlatButtons, false, bkFlat, true},
      {hsThickButtons, true, bkFlat, true},
      {hsXPStyle, true, bkFlat, false},
  };
  for (const Case& c : cases) {
    auto* tree = MakeHeader({60, 60}, c.Style);
    tree->SetBevelKind(c.Bevel);
    if (c.AutoResize) tree->Header()->SetOptions(tree->Header()->Options() + TVTHeaderOptions{hoAutoResize});
    session.PumpUntilIdle();
    const TRect header = tree->HeaderRect();
    const TVirtualTreeColumn* last = tree->Header()->Columns()->ItemAt(1);
    const int right = header.left + last->Left() + last->Width() - 1, y = header.top + 9;
    ASSERT_LT(right, tree->Width());
    const COLORREF border = c.Style == hsXPStyle      ? 0xFFFFFF
                            : c.Style == hsFlatButtons ? Sys(COLOR_BTNSHADOW)
                                                       : Sys(COLOR_3DDKSHADOW);
    const COLORREF face = c.Style == hsXPStyle ? 0xDBEAEB : Sys(COLOR_BTNFACE);
    ExpectPixel(tree, right, y, c.Border ? border : face,
                "style " + std::to_string(int(c.Style)) + " autoresize " + std::to_string(c.AutoResize) +
                    " bevel " + std::to_string(int(c.Bevel)));
    delete tree;
  }
}

TEST_F(HeaderPaint, ScreenshotOfEachStyle) {
  const char* names[] = {"header_thick_buttons.png", "header_flat_buttons.png", "header_plates.png",
                         "header_xp_style.png"};
  std::vector<std::vector<uint32_t>> bands;
  for (TVTHeaderStyle style : {hsThickButtons, hsFlatButtons, hsPlates, hsXPStyle}) {
    auto* tree = MakeHeader({70, 70, 60}, style);
    tree->Header()->SetOptions(tree->Header()->Options() + TVTHeaderOptions{hoHotTrack});
    const char16_t* captions[] = {u"Name", u"Size", u"Type"};
    for (int i = 0; i < 3; ++i) tree->Header()->Columns()->ItemAt(i)->SetText(captions[i]);
    tree->Header()->Columns()->ItemAt(1)->SetAlignment(taRightJustify);
    tree->Header()->SetSortColumn(0);
    tree->Header()->Columns()->PressColumnAt(HeaderPoint(tree, 100));
    tree->Header()->Columns()->HoverColumnAt(HeaderPoint(tree, 160));
    ScreenPixel(tree, 0, 0);
    SaveScreenshot(tree->Handle(), names[style]);

    const win::Surface shot = session.Capture(tree->Handle(), false);
    const auto colourAt = [&](int X, int Y) {
      const uint32_t bgra = shot.pixels[size_t(Y) * size_t(shot.width) + size_t(X)];
      return COLORREF(RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF));
    };
    // How many pixels of the header row between Left and Right have Colour; with a negative
    // Colour, how many differ from the cell's face (read at FaceX).
    const auto count = [&](int Left, int Right, int Colour, int FaceX = 0) {
      int n = 0;
      for (int y = 3; y < 16; ++y)
        for (int x = Left; x < Right; ++x)
          n += Colour >= 0 ? colourAt(x, y) == COLORREF(Colour) : colourAt(x, y) != colourAt(FaceX, y);
      return n;
    };
    const int text = int(ColorToRGB(tree->Header()->Font()->Color())),
              hot = int(ColorToRGB(tree->Colors()->HeaderHotColor()));
    ASSERT_NE(text, hot);
    const std::string what = names[style];
    EXPECT_GT(count(4, 36, text), 10) << what << ": the first caption";
    EXPECT_GT(count(40, 64, -1, 64), 6) << what << ": the sort glyph right of the first caption";
    EXPECT_EQ(count(74, 100, -1, 100), 0) << what << ": the right-justified caption leaves the cell's left empty";
    EXPECT_GT(count(110, 137, text), 10) << what << ": the right-justified caption";
    EXPECT_GT(count(144, 190, hot), 10) << what << ": the hot caption";
    EXPECT_EQ(count(144, 190, text), 0) << what << ": the hot caption has only the hot colour";
    bands.push_back(shot.pixels);
    delete tree;
  }
  for (size_t a = 0; a < bands.size(); ++a)
    for (size_t b = a + 1; b < bands.size(); ++b) EXPECT_NE(bands[a], bands[b]) << names[a] << " looks like " << names[b];
}

TEST_F(HeaderPaint, ClientAreaStartsBelowAVisibleHeader) {
  auto* tree = MakeHeader({60, 60});
  const auto clientTop = [&] {
    RECT window;
    GetWindowRect(tree->Handle(), &window);
    POINT origin{0, 0};
    ClientToScreen(tree->Handle(), &origin);
    return origin.y - window.top;
  };
  const auto hit = [&](int X, int Y) {
    RECT window;
    GetWindowRect(tree->Handle(), &window);
    return Send(tree, WM_NCHITTEST, 0, MAKELPARAM(window.left + X, window.top + Y));
  };
  EXPECT_EQ(clientTop(), 20);
  EXPECT_EQ(hit(30, 10), HTBORDER);
  EXPECT_EQ(hit(30, 30), HTCLIENT);
  tree->Header()->SetHeight(30);
  EXPECT_EQ(clientTop(), 30);
  tree->Header()->SetOptions(tree->Header()->Options() - TVTHeaderOptions{hoVisible});
  EXPECT_EQ(clientTop(), 0);
  EXPECT_EQ(hit(30, 10), HTCLIENT);
}

// BorderWidth makes a frame outside the client area, around the header and the rows: the header
// keeps its full height, the rows start under it, and a click on the first row's top pixel
// reaches the row, not the header.
TEST_F(HeaderPaint, BorderWidthFramesHeaderAndRowsFromOutside) {
  auto* tree = MakeHeader({80, 80});
  tree->Header()->Columns()->ItemAt(0)->SetText(u"Name");
  tree->Colors()->SetBorderColor(clRed);
  tree->SetColor(clWhite);
  tree->SetRootNodeCount(3);
  constexpr int Border = 4;
  tree->SetBorderWidth(Border);
  session.PumpUntilIdle();

  EXPECT_EQ(tree->HeaderRect(), Rect(Border, Border, tree->Width() - Border, Border + 20));
  const TPoint client = tree->ClientToScreen({0, 0});
  RECT window{};
  GetWindowRect(tree->Handle(), &window);
  EXPECT_EQ(client.x - window.left, Border);
  EXPECT_EQ(client.y - window.top, Border + 20) << "the rows start under the whole header";
  EXPECT_EQ(tree->ClientWidth(), tree->Width() - 2 * Border);
  EXPECT_EQ(tree->ClientHeight(), tree->Height() - 2 * Border - 20);

  const COLORREF red = RGB(255, 0, 0);
  struct Probe {
    int X, Y;
    COLORREF Expected;
    const char* What;
  };
  const int w = tree->Width(), h = tree->Height();
  const Probe probes[] = {
      {0, 0, red, "top left corner"},       {w / 2, Border - 1, red, "top edge"},
      {Border - 1, 10, red, "left edge beside the header"}, {w - 1, h / 2, red, "right edge"},
      {w / 2, h - 1, red, "bottom edge"},   {Border, Border, Sys(COLOR_BTNHIGHLIGHT), "the header's top left"},
      {Border + 40, Border + 19, Sys(COLOR_3DDKSHADOW), "the header's bottom line, uncut"},
      {w - Border - 1, h - Border - 1, RGB(255, 255, 255), "the rows' last pixel"},
  };
  for (const Probe& p : probes) EXPECT_EQ(ScreenPixel(tree, p.X, p.Y), p.Expected) << p.What;
  SaveScreenshot(tree->Handle(), "tree_border_width.png");

  ClickAt(tree, 30, 0);
  EXPECT_EQ(tree->FocusedNode(), tree->GetFirstNode()) << "the first row's top pixel";

  // Another width later moves the frame again.
  tree->SetBorderWidth(1);
  session.PumpUntilIdle();
  EXPECT_EQ(tree->HeaderRect(), Rect(1, 1, tree->Width() - 1, 21));
  EXPECT_EQ(tree->ClientHeight(), tree->Height() - 2 - 20);
}

// The skinning code's way in: handlers assigned by event name, hoOwnerDraw switched on through
// the Header's Options by name, and the column's Text read by name from the paint info.
TEST_F(HeaderPaint, AdvancedOwnerDrawHooksReachedByName) {
  auto* tree = MakeHeader({60, 60});
  tree->Header()->Columns()->ItemAt(1)->SetText(u"Size");
  std::vector<std::string> log;
  TVTHeaderPaintQueryElementsEvent query([&](TVTHeader*, THeaderPaintInfo& Info, THeaderPaintElements& Elements) {
    if (!Info.Column) {
      log.push_back("query band " + std::to_string(Info.PaintRectangle.right));
      return;
    }
    log.push_back("query " + GetProp(Info.Column, "Text"));
    if (Info.Column->Index() == 1) Elements = {hpeBackground, hpeText};
  });
  TVTAdvancedHeaderPaintEvent draw([&](TVTHeader*, THeaderPaintInfo& Info, THeaderPaintElements Elements) {
    if (Elements.Contains(hpeBackground)) {
      log.push_back("background " + std::to_string(Info.PaintRectangle.left) + ".." +
                    std::to_string(Info.PaintRectangle.right));
      Info.TargetCanvas->Brush()->SetColor(clRed);
      Info.TargetCanvas->FillRect(Info.PaintRectangle);
    } else {
      log.push_back("elements " + TEventRecorder::Describe(Elements) + " text from " +
                    std::to_string(Info.TextRectangle.left));
    }
  });
  SetMethodProp(tree, "OnHeaderDrawQueryElements", TMethod(query));
  SetMethodProp(tree, "OnAdvancedHeaderDraw", TMethod(draw));
  SetProp(tree, "Header.Options", GetProp(tree, "Header.Options") + ",hoOwnerDraw");
  PrintWindow(tree);
  const std::vector<std::string> expected = {
      "query band " + std::to_string(tree->HeaderRect().right),
      "query ",
      "query Size",
      "background 60..120",
      "elements [4] text from " + std::to_string(60 + 2 + 4),
  };
  EXPECT_EQ(log, expected);
  ExpectPixel(tree, 90, 8, RGB(255, 0, 0), "background drawn by the handler");
  ExpectPixel(tree, 59, 8, Sys(COLOR_3DDKSHADOW), "column 0 painted as usual");
}

TEST_F(HeaderPaint, PaintInfoKeepsItsFieldOrder) {
  const size_t offsets[] = {offsetof(THeaderPaintInfo, TargetCanvas),    offsetof(THeaderPaintInfo, Column),
                            offsetof(THeaderPaintInfo, PaintRectangle),  offsetof(THeaderPaintInfo, TextRectangle),
                            offsetof(THeaderPaintInfo, IsHoverIndex),    offsetof(THeaderPaintInfo, IsDownIndex),
                            offsetof(THeaderPaintInfo, IsEnabled),       offsetof(THeaderPaintInfo, ShowHeaderGlyph),
                            offsetof(THeaderPaintInfo, ShowSortGlyph),   offsetof(THeaderPaintInfo, ShowRightBorder),
                            offsetof(THeaderPaintInfo, DropMark),        offsetof(THeaderPaintInfo, GlyphPos),
                            offsetof(THeaderPaintInfo, SortGlyphPos)};
  for (size_t i = 1; i < std::size(offsets); ++i) EXPECT_LT(offsets[i - 1], offsets[i]) << i;
}

// hoOwnerDraw with OnHeaderDraw: a vsOwnerDraw column is the handler's alone.
TEST_F(HeaderPaint, OwnerDrawnColumnIsLeftToOnHeaderDraw) {
  auto* tree = MakeHeader({60, 60});
  tree->Header()->Columns()->ItemAt(0)->SetStyle(vsOwnerDraw);
  tree->Header()->Columns()->ItemAt(0)->SetText(u"Name");
  std::vector<std::string> calls;
  tree->OnHeaderDraw = [&](TVTHeader*, TCanvas* Canvas, TVirtualTreeColumn* Column, TRect R, bool, bool, TVTDropMarkMode) {
    calls.push_back(std::to_string(Column->Index()) + " " + std::to_string(R.left) + ".." + std::to_string(R.right));
    Canvas->Brush()->SetColor(clLime);
    Canvas->FillRect(R);
  };
  tree->Header()->SetOptions(tree->Header()->Options() + TVTHeaderOptions{hoOwnerDraw});
  PrintWindow(tree);
  EXPECT_EQ(calls, std::vector<std::string>{"0 0..60"});
  ExpectPixel(tree, 0, 8, RGB(0, 255, 0), "owner-drawn column, no edge");
  ExpectPixel(tree, 60, 8, Sys(COLOR_BTNHIGHLIGHT), "other column's edge");
}

}  // namespace
}  // namespace vt::testing
