// Draws a sheet of everything GDI can do and saves it as gdi_look.bmp in the working
// directory (the build folder), for a person to look at.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/tests/GdiTestSupport.h"

using namespace win;
using win::testing::Dib;

namespace {

// A BMP file is a packed bottom-up DIB behind a 14-byte file header.
bool SaveBmp(const Dib& dib, const char* path) {
  auto info = win::testing::MakeInfo(dib.width, dib.height, 24);
  // Each row is padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets 16, while
  // the sheet's 640 pixels take 1920 and need no padding.
  const size_t stride = size_t((dib.width * 3 + 3) & ~3), image = stride * size_t(dib.height);
  std::vector<uint8_t> pixels(image);
  // GetDIBits converts the 32-bit sheet to the 24-bit layout in info and returns the number of
  // rows copied, so a result other than the full height counts as failure and no file is written.
  if (GetDIBits(dib.dc, dib.bitmap, 0, UINT(dib.height), pixels.data(), reinterpret_cast<BITMAPINFO*>(info.data()),
                DIB_RGB_COLORS) != dib.height)
    return false;
  // Pixel data starts right after the 14-byte file header and the 40-byte info header, at byte 54.
  const uint32_t offset = 14 + 40, size = uint32_t(offset + image);
  // The rest of the array is zeroed, which leaves the reserved bytes 6 to 9 at zero; the size goes
  // in at byte 2 and the pixel offset at byte 10, both in the machine's little-endian order.
  uint8_t file[14] = {'B', 'M'};
  std::memcpy(file + 2, &size, 4);
  std::memcpy(file + 10, &offset, 4);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file), 14);
  // A 24-bit bitmap has no colour table, so only the 40 header bytes are written, whatever the
  // size of info.
  out.write(reinterpret_cast<const char*>(info.data()), 40);
  out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(image));
  // A file that cannot be opened puts the stream in a failed state, the writes then do nothing,
  // and the result is false.
  return bool(out);
}

// A negative height asks for that character height in pixels. The escapement is in tenths of a
// degree and is passed as the orientation too, so glyphs turn with their baseline.
HFONT Font(int height, const char* face, int weight = FW_NORMAL, int escapement = 0, bool italic = false,
           bool underline = false) {
  return CreateFontA(height, 0, escapement, escapement, weight, italic, underline, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
}

// Takes ownership of the object. It is deselected before it is deleted, because GDI objects must
// not be deleted while a DC still uses them. Only the selection is restored; colours or modes that
// fn changes stay changed.
template <typename Fn>
void WithObject(HDC dc, HGDIOBJ object, Fn&& fn) {
  HGDIOBJ old = SelectObject(dc, object);
  fn();
  SelectObject(dc, old);
  DeleteObject(object);
}

// Positions are fixed for a 640 by 400 surface. The background goes first since it covers
// everything, and the DC is left with the highlight colours and the GUI font set.
void DrawSheet(HDC dc) {
  RECT all{0, 0, 640, 400};
  FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
  // Shapes.
  WithObject(dc, CreateSolidBrush(RGB(255, 220, 120)), [&] { Rectangle(dc, 10, 10, 90, 60); });
  WithObject(dc, CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 160)), [&] { Ellipse(dc, 100, 10, 190, 60); });
  WithObject(dc, CreatePen(PS_SOLID, 3, RGB(160, 0, 0)), [&] { RoundRect(dc, 200, 10, 290, 60, 20, 20); });
  WithObject(dc, CreateSolidBrush(RGB(120, 200, 120)), [&] {
    // The points visit every second tip of the star, so the edges cross and WINDING is needed to
    // fill the middle as well.
    const POINT star[5] = {{340, 8}, {362, 62}, {305, 28}, {375, 28}, {318, 62}};
    SetPolyFillMode(dc, WINDING);
    Polygon(dc, star, 5);
  });
  // Arcs run counter-clockwise by default, so going from the right-hand point to the top point
  // gives the upper right quarter.
  WithObject(dc, CreateSolidBrush(RGB(100, 150, 255)), [&] { Pie(dc, 390, 10, 450, 60, 450, 35, 420, 10); });
  Chord(dc, 460, 10, 520, 60, 520, 60, 460, 10);
  Arc(dc, 530, 10, 590, 60, 530, 35, 590, 35);
  WithObject(dc, CreatePen(PS_DASHDOT, 1, RGB(0, 0, 0)), [&] {
    MoveToEx(dc, 10, 75, nullptr);
    LineTo(dc, 300, 75);
  });
  // LineTo moves the current position, so each of the twelve lines must return to (320, 70) to
  // form a fan.
  for (int i = 0; i < 12; ++i) {
    MoveToEx(dc, 320, 70, nullptr);
    LineTo(dc, 320 + i * 25, 100);
  }
  // Gradients.
  TRIVERTEX v[2] = {{10, 110, 0xFF00, 0, 0, 0}, {200, 150, 0, 0, 0xFF00, 0}};
  // Colour channels are 16 bits wide with the visible value in the high byte, so 0xFF00 is full
  // intensity. The rectangle names its corners by vertex index, which lets it serve both v and w.
  GRADIENT_RECT rect{0, 1};
  GradientFill(dc, v, 2, &rect, 1, GRADIENT_FILL_RECT_H);
  TRIVERTEX w[2] = {{210, 110, 0xFF00, 0xFF00, 0xFF00, 0}, {300, 150, 0x4000, 0x4000, 0x4000, 0}};
  GradientFill(dc, w, 2, &rect, 1, GRADIENT_FILL_RECT_V);
  TRIVERTEX t[3] = {{310, 150, 0xFF00, 0, 0, 0}, {360, 105, 0, 0xFF00, 0, 0}, {410, 150, 0, 0, 0xFF00, 0}};
  GRADIENT_TRIANGLE tri{0, 1, 2};
  GradientFill(dc, t, 3, &tri, 1, GRADIENT_FILL_TRIANGLE);
  // Frames and frame controls.
  const UINT edges[4] = {EDGE_RAISED, EDGE_SUNKEN, EDGE_ETCHED, EDGE_BUMP};
  for (int i = 0; i < 4; ++i) {
    RECT r{430 + i * 50, 105, 470 + i * 50, 150};
    DrawEdge(dc, &r, edges[i], BF_RECT | BF_MIDDLE);
  }
  struct Control {
    UINT type, state;
  } controls[] = {{DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED}, {DFC_BUTTON, DFCS_BUTTONCHECK},
                  {DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED}, {DFC_BUTTON, DFCS_BUTTONRADIO},
                  {DFC_SCROLL, DFCS_SCROLLUP},   {DFC_SCROLL, DFCS_SCROLLDOWN}, {DFC_SCROLL, DFCS_SCROLLLEFT},
                  {DFC_SCROLL, DFCS_SCROLLRIGHT}, {DFC_CAPTION, DFCS_CAPTIONCLOSE}, {DFC_CAPTION, DFCS_CAPTIONMIN},
                  {DFC_CAPTION, DFCS_CAPTIONMAX}, {DFC_CAPTION, DFCS_CAPTIONRESTORE}, {DFC_CAPTION, DFCS_CAPTIONHELP},
                  {DFC_MENU, DFCS_MENUCHECK},    {DFC_MENU, DFCS_MENUBULLET},   {DFC_MENU, DFCS_MENUARROW},
                  {DFC_SCROLL, DFCS_SCROLLSIZEGRIP}, {DFC_BUTTON, DFCS_BUTTONPUSH}, {DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED}};
  // Nineteen controls at a step of 24 end at x = 458, just short of the focus rectangle at 480.
  for (size_t i = 0; i < std::size(controls); ++i) {
    RECT r{LONG(10 + i * 24), 160, LONG(26 + i * 24), 176};
    DrawFrameControl(dc, &r, controls[i].type, controls[i].state);
  }
  RECT focus{480, 160, 620, 178};
  DrawFocusRect(dc, &focus);
  // Text.
  SetBkMode(dc, TRANSPARENT);
  const char* faces[3] = {"Tahoma", "Courier New", "Times New Roman"};
  for (int i = 0; i < 3; ++i)
    WithObject(dc, Font(-13, faces[i]), [&] { TextOutA(dc, 10, 190 + i * 18, faces[i], int(std::strlen(faces[i]))); });
  WithObject(dc, Font(-16, "Arial", FW_BOLD), [&] { TextOutA(dc, 160, 190, "Bold", 4); });
  WithObject(dc, Font(-16, "Arial", FW_NORMAL, 0, true, true), [&] { TextOutA(dc, 160, 212, "Italic underline", 16); });
  // The colour is set back to black inside the callback, because WithObject restores only the
  // font.
  WithObject(dc, Font(-28, "Segoe UI"), [&] {
    SetTextColor(dc, RGB(0, 90, 160));
    // The length counts UTF-16 units: eight for the word and its space, two for the accented
    // letters.
    TextOutW(dc, 160, 232, u"Quorvex \u00e9\u00e8", 10);
    SetTextColor(dc, 0);
  });
  WithObject(dc, Font(-14, "Arial", FW_NORMAL, 450), [&] { TextOutA(dc, 330, 300, "Rotated 45", 10); });
  WithObject(dc, Font(-14, "Arial", FW_NORMAL, 900), [&] { TextOutA(dc, 440, 300, "Upwards", 7); });
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  RECT box{470, 190, 630, 260};
  FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // A length of -1 means the text ends at its null. Without DT_NOPREFIX the ampersand is not shown
  // but underlines the letter after it.
  DrawTextA(dc, "Word-wrapped text in a box, with a &prefix and\ta tab", -1, &box,
            DT_WORDBREAK | DT_CENTER | DT_EXPANDTABS);
  RECT ell{470, 270, 630, 290};
  FrameRect(dc, &ell, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  DrawTextA(dc, "/home/user/pictures/holiday/beach.png", -1, &ell, DT_PATH_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
  // With an opaque background the text cells are filled with the highlight colour, as in a
  // selected list row.
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
  SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  TextOutA(dc, 10, 300, "Selected item", 13);
}

}  // namespace

TEST(GdiLook, DrawsTheTestSheet) {
  Dib sheet(640, 400, 32);
  DrawSheet(sheet.dc);
  // A point in the bottom row that no later drawing touches shows that the background fill reached
  // the end of the sheet.
  EXPECT_EQ(GetPixel(sheet.dc, 1, 399), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(GetPixel(sheet.dc, 50, 30), RGB(255, 220, 120));
  ASSERT_TRUE(SaveBmp(sheet, "gdi_look.bmp"));
  // SaveBmp's stream closed when it returned, so the data is on file; opening at the end makes
  // tellg give the size, 54 + 768000 bytes.
  std::ifstream in("gdi_look.bmp", std::ios::binary | std::ios::ate);
  EXPECT_EQ(size_t(in.tellg()), 14u + 40u + 640u * 3u * 400u);
}
