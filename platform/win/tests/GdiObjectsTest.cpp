// Handles, objects, selection and DC state.
#include <gtest/gtest.h>

#include <thread>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/tests/GdiTestSupport.h"

using namespace win;
using win::testing::Dib;

// A handle must stay dead after its object is deleted, even when a newer object takes over its
// place in the table.
TEST(GdiObjects, DeletedHandlesAreRefusedEvenWhenTheSlotIsReused) {
  HBRUSH first = CreateSolidBrush(RGB(1, 2, 3));
  ASSERT_TRUE(first);
  EXPECT_EQ(DeleteObject(first), TRUE);
  // The second delete must fail, not free whatever may occupy the slot by then.
  EXPECT_EQ(DeleteObject(first), FALSE);
  HBRUSH second = CreateSolidBrush(RGB(4, 5, 6));  // likely the same slot, a new generation
  EXPECT_NE(first, second);
  LOGBRUSH lb;
  // The stale handle is looked up while the second brush is alive, so a check of the slot alone
  // would wrongly find that brush.
  EXPECT_EQ(GetObject(first, sizeof lb, &lb), 0);
  ASSERT_EQ(GetObject(second, sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(4, 5, 6));
  DeleteObject(second);
}

// Each function family has its own failure value: null for handles, CLR_INVALID for pixels, FALSE
// or 0 for the rest. Callers test for these, so they must not be mixed up.
TEST(GdiObjects, BadHandlesFailTheWindowsWay) {
  // A value that no create call returned, so it must match no entry in the table.
  const HDC junk = reinterpret_cast<HDC>(uintptr_t(0x12345));
  HBRUSH brush = CreateSolidBrush(0);
  EXPECT_EQ(SelectObject(nullptr, brush), nullptr);
  EXPECT_EQ(SelectObject(junk, brush), nullptr);
  EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(brush), brush), nullptr);  // a brush is not a DC
  EXPECT_EQ(GetPixel(junk, 0, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(nullptr, 0, 0, 0), CLR_INVALID);
  EXPECT_EQ(BitBlt(junk, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY), FALSE);
  EXPECT_EQ(DeleteDC(reinterpret_cast<HDC>(brush)), FALSE);
  EXPECT_EQ(DeleteObject(nullptr), FALSE);
  EXPECT_EQ(GetObjectType(junk), 0u);
  EXPECT_EQ(FillRect(junk, nullptr, brush), 0);
  EXPECT_EQ(Rectangle(nullptr, 0, 0, 5, 5), FALSE);
  EXPECT_EQ(SaveDC(junk), 0);
  EXPECT_EQ(CombineRgn(nullptr, nullptr, nullptr, RGN_OR), ERROR);
  // A null DC is a valid argument here, as other tests use it, but a bad one is refused.
  EXPECT_EQ(CreateCompatibleDC(junk), nullptr);
  DeleteObject(brush);
}

// Stock objects and system colour brushes are shared by the whole process. Deleting one reports
// success but must leave it usable, since code often deletes brushes without knowing where they
// came from.
TEST(GdiObjects, StockObjectsSurviveDeletion) {
  HGDIOBJ white = GetStockObject(WHITE_BRUSH);
  EXPECT_EQ(DeleteObject(white), TRUE);
  LOGBRUSH lb;
  ASSERT_EQ(GetObject(white, sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(255, 255, 255));
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), DWORD(OBJ_PEN));
  EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_GUI_FONT)), DWORD(OBJ_FONT));
  EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_PALETTE)), DWORD(OBJ_PAL));
  // The stock numbering has a gap at 9, so this index is refused just like a negative one.
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(-1), nullptr);
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  EXPECT_EQ(DeleteObject(face), TRUE);
  ASSERT_EQ(GetObject(face, sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_BTNFACE));
}

TEST(GdiObjects, GetObjectReportsEachKind) {
  HPEN pen = CreatePen(PS_DASH, 1, RGB(9, 8, 7));
  LOGPEN lp;
  ASSERT_EQ(GetObject(pen, sizeof lp, &lp), int(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, PS_DASH);
  EXPECT_EQ(lp.lopnColor, RGB(9, 8, 7));
  // A null buffer asks for the size needed instead of the data.
  EXPECT_EQ(GetObject(pen, 0, nullptr), int(sizeof(LOGPEN)));
  DeleteObject(pen);

  LOGFONTA in;
  in.lfHeight = -13;
  in.lfWeight = FW_BOLD;
  std::strcpy(in.lfFaceName, "Tahoma");
  HFONT font = CreateFontIndirectA(&in);
  LOGFONTA out;
  ASSERT_EQ(GetObjectA(font, sizeof out, &out), int(sizeof out));
  EXPECT_EQ(out.lfHeight, -13);
  EXPECT_EQ(out.lfWeight, FW_BOLD);
  EXPECT_STREQ(out.lfFaceName, "Tahoma");
  // The font was made through the narrow call; reading it through the wide one must give the same
  // name in UTF-16.
  LOGFONTW wide;
  ASSERT_EQ(GetObjectW(font, sizeof wide, &wide), int(sizeof wide));
  EXPECT_EQ(std::u16string(wide.lfFaceName), u"Tahoma");
  DeleteObject(font);

  PALETTEENTRY entries[3] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
  // LOGPALETTE already holds one entry, so this leaves room for one more than the three that are
  // copied in.
  std::vector<uint8_t> buf(sizeof(LOGPALETTE) + sizeof entries);
  auto* log = reinterpret_cast<LOGPALETTE*>(buf.data());
  log->palVersion = 0x300;
  log->palNumEntries = 3;
  std::memcpy(log->palPalEntry, entries, sizeof entries);
  HPALETTE pal = CreatePalette(log);
  WORD count = 0;
  // For a palette GetObject returns only the entry count, a two-byte WORD.
  EXPECT_EQ(GetObject(pal, sizeof count, &count), 2);
  EXPECT_EQ(count, 3);
  PALETTEENTRY back[3];
  // Five entries are requested from index 1 of a three-entry palette. Only two exist, so two are
  // written and the three-slot buffer is not overrun.
  EXPECT_EQ(GetPaletteEntries(pal, 1, 5, back), 2u);
  EXPECT_EQ(back[1], entries[2]);
  // The squared distances from (6, 6, 6) to the entries are 50, 5 and 14, so index 1 is nearest.
  EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(6, 6, 6)), 1u);
  DeleteObject(pal);

  Dib dib(5, 3, 24);
  DIBSECTION ds;
  ASSERT_EQ(GetObject(dib.bitmap, sizeof ds, &ds), int(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmWidth, 5);
  EXPECT_EQ(ds.dsBm.bmHeight, 3);
  // Five pixels of three bytes make 15, padded to 16; three such rows give the image size of 48
  // checked below.
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 16);
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 24);
  EXPECT_EQ(ds.dsBm.bmBits, dib.bits_);
  EXPECT_EQ(ds.dsBmih.biSizeImage, 48u);
  // A buffer that has room only for a BITMAP gets just that part of the DIB section, and the
  // return value says so.
  BITMAP bm;
  EXPECT_EQ(GetObject(dib.bitmap, sizeof bm, &bm), int(sizeof bm));
}

TEST(GdiObjects, MemoryDcStartsWithAOnePixelMonochromeBitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAP bm;
  ASSERT_EQ(GetObject(GetCurrentObject(dc, OBJ_BITMAP), sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmHeight, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HBITMAP mono = CreateCompatibleBitmap(dc, 8, 8);  // compatible with the mono bitmap: mono
  ASSERT_EQ(GetObject(mono, sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  // The bitmap was never selected into the DC, so it can be deleted before it.
  DeleteObject(mono);
  DeleteDC(dc);
}

TEST(GdiObjects, ABitmapLivesInOneDcAtATimeAndCannotBeDeletedThere) {
  Dib dib(4, 4, 32);
  HDC other = CreateCompatibleDC(nullptr);
  // The bitmap is still selected into the Dib's own DC, so a second DC must refuse it.
  EXPECT_EQ(SelectObject(other, dib.bitmap), nullptr);
  EXPECT_EQ(DeleteObject(dib.bitmap), FALSE);
  // Selecting the earlier bitmap back releases this one and returns it as the previous selection.
  HGDIOBJ prev = SelectObject(dib.dc, dib.old);
  EXPECT_EQ(prev, dib.bitmap);
  EXPECT_NE(SelectObject(other, dib.bitmap), nullptr);  // free again
  // Palettes are selected through SelectPalette, so this does not displace the bitmap; it stays in
  // the DC until DeleteDC.
  SelectObject(other, GetStockObject(DEFAULT_PALETTE));
  DeleteDC(other);  // releases it
  // Puts the Dib back into the state it had at the start, with its bitmap selected and old holding
  // the one it displaced.
  dib.old = SelectObject(dib.dc, dib.bitmap);
  EXPECT_NE(dib.old, nullptr);
}

TEST(GdiObjects, SaveAndRestoreDcBringBackStateAndObjects) {
  Dib dib(4, 4, 32);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SetTextColor(dib.dc, RGB(1, 1, 1));
  const int level = SaveDC(dib.dc);
  EXPECT_EQ(level, 1);
  // Everything changed from here on must be undone by the restore: pen, text colour, origin and
  // clip.
  SelectObject(dib.dc, red);
  SetTextColor(dib.dc, RGB(2, 2, 2));
  SetViewportOrgEx(dib.dc, 5, 6, nullptr);
  IntersectClipRect(dib.dc, 0, 0, 1, 1);
  EXPECT_EQ(SaveDC(dib.dc), 2);
  // Only levels 1 and 2 exist. The failed call must leave the stack alone, as the next restore
  // depends on it.
  EXPECT_EQ(RestoreDC(dib.dc, 3), FALSE);
  // A negative argument counts back from the newest save: with two levels, -2 means level 1.
  EXPECT_EQ(RestoreDC(dib.dc, -2), TRUE);  // back to level 1's state, both levels gone
  EXPECT_EQ(GetTextColor(dib.dc), RGB(1, 1, 1));
  EXPECT_EQ(GetCurrentObject(dib.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  POINT org;
  GetViewportOrgEx(dib.dc, &org);
  EXPECT_EQ(org, (POINT{0, 0}));
  RECT box;
  EXPECT_EQ(GetClipBox(dib.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 4, 4}));
  EXPECT_EQ(RestoreDC(dib.dc, -1), FALSE);
  // The restore put the black pen back, so no DC holds the red one any more.
  DeleteObject(red);
}

// Saves go as deep as the platform's limit and no deeper: a save past it fails, keeping
// nothing. Every level keeps the clip it was saved with, however deep.
TEST(GdiObjects, SavesStopAtTheLimitAndKeepTheirClips) {
  Dib dib(64, 64, 32);
  // Cutting out the even columns leaves 32 separate strips, a clip that cannot be kept as one
  // rectangle. Its box starts at 1 because column 0 is gone.
  for (int x = 0; x < 64; x += 2) ExcludeClipRect(dib.dc, x, 0, x + 1, 64);
  for (int level = 1; level <= MaxSavedDcStates; ++level) ASSERT_EQ(SaveDC(dib.dc), level);
  EXPECT_EQ(SaveDC(dib.dc), 0);
  // Shrinks the clip to one pixel, so the restore below has something visible to bring back.
  IntersectClipRect(dib.dc, 0, 0, 1, 1);
  EXPECT_EQ(RestoreDC(dib.dc, 1), TRUE);
  RECT box;
  EXPECT_EQ(GetClipBox(dib.dc, &box), COMPLEXREGION);
  EXPECT_EQ(box, (RECT{1, 0, 64, 64}));
  // Restoring level 1 discarded all the levels above it too, so numbering starts at 1 again.
  EXPECT_EQ(SaveDC(dib.dc), 1);
}

// Twenty thousand one-pixel exclusions, each on a row and column of its own: the clip grows to
// the bound and no further, so a combine never rebuilds more than that many rectangles, and
// what it held before the refused one stays.
TEST(GdiObjects, ClipCombinesStopAtTheRectangleBound) {
  Dib dib(200, 200, 32);
  int refused = 0;
  for (int i = 0; i < 20'000; ++i) {
    // x steps by two and wraps at 199, with y moving down two rows at each wrap: i = 99 gives
    // (198, 0) and i = 100 gives (1, 2). The holes do not merge into larger ones, so the rectangle
    // count keeps rising.
    const int x = (i * 2) % 199, y = (i * 2 / 199 * 2) % 199;
    if (ExcludeClipRect(dib.dc, x, y, x + 1, y + 1) == ERROR) ++refused;
  }
  EXPECT_GT(refused, 0);
  // GetClipRgn fills a region that must already exist, so an empty one is made first; it returns 1
  // when the DC has a clip.
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetClipRgn(dib.dc, clip), 1);
  // The first call, with no buffer, returns the byte count that the second one needs.
  const DWORD bytes = GetRegionData(clip, 0, nullptr);
  std::vector<uint8_t> data(bytes);
  ASSERT_EQ(GetRegionData(clip, bytes, reinterpret_cast<RGNDATA*>(data.data())), bytes);
  const DWORD rects = reinterpret_cast<RGNDATA*>(data.data())->rdh.nCount;
  // More than half the bound must be in use, which rules out refusing combines far too early.
  EXPECT_GT(rects, MaxClipRects / 2);
  EXPECT_LE(rects, MaxClipRects);
  EXPECT_EQ(IntersectClipRect(dib.dc, 0, 0, 200, 200), COMPLEXREGION);  // one that adds nothing still works
  DeleteObject(clip);
}

TEST(GdiObjects, ModesAndColoursReturnPreviousValues) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
  EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), BLACKONWHITE);
  // An unknown mode returns 0 as the error value, not the previous mode.
  EXPECT_EQ(SetStretchBltMode(dc, 99), 0);
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetROP2(dc, R2_XORPEN), R2_COPYPEN);
  EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), RGB(255, 255, 255));
  EXPECT_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_TEXT);
  // The extents can be changed only in a scalable mapping mode such as MM_ANISOTROPIC, so
  // SetMapMode has to come first.
  SetWindowExtEx(dc, 10, 10, nullptr);
  SetViewportExtEx(dc, 20, 30, nullptr);
  SetWindowOrgEx(dc, 1, 1, nullptr);
  POINT p[2] = {{1, 1}, {6, 11}};
  LPtoDP(dc, p, 2);
  // The window origin is subtracted, then the extents scale: (6 - 1) * 20 / 10 = 10 and (11 - 1) *
  // 30 / 10 = 30. DPtoLP must undo this exactly.
  EXPECT_EQ(p[1], (POINT{10, 30}));
  DPtoLP(dc, p, 2);
  EXPECT_EQ(p[1], (POINT{6, 11}));
  DeleteDC(dc);
}

// Each thread draws with its own DC, bitmap and brush, so what the threads contend for is the
// creation, lookup and deletion of handles.
TEST(GdiObjects, TheTableIsSafeToUseFromManyThreads) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 500; ++i) {
        Dib dib(3, 3, 32);
        HBRUSH b = CreateSolidBrush(RGB(i & 255, 0, 0));
        RECT r{0, 0, 3, 3};
        FillRect(dib.dc, &r, b);
        // The colour changes with each round, so a handle that resolved to an object from another
        // round would be likely to show up as a wrong pixel.
        EXPECT_EQ(GetPixel(dib.dc, 1, 1), RGB(i & 255, 0, 0));
        DeleteObject(b);
      }
    });
  for (auto& t : threads) t.join();
}
