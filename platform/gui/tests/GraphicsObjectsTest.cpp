/*
 * Checks that fonts, pens and brushes start with the expected defaults and that their settings
 * reach the GDI objects behind them. The tests set properties, ask for the handle and read the GDI
 * object back to compare. The font tests also follow the handle's life: a change that matters to
 * GDI replaces it, and a handle given from outside is taken over.
 */
#include <gtest/gtest.h>

#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/win/gdi/Gdi.h"

namespace gui {
namespace {

using namespace win;

TEST(Font, DefaultsAreTheScreenFont) {
  TFont f;
  EXPECT_EQ(f.Name(), "MS Sans Serif");
  EXPECT_EQ(f.Height(), -11);
  EXPECT_EQ(f.Size(), 8);
  EXPECT_EQ(f.Color(), clWindowText);
  EXPECT_EQ(f.Charset(), DEFAULT_CHARSET);
  EXPECT_EQ(f.Pitch(), fpDefault);
  EXPECT_TRUE(f.Style().Empty());
}

TEST(Font, SizeIsPointsAt96Dpi) {
  TFont f;
  f.SetSize(10);
  // Points become pixels by 96 / 72: 10 gives 13.33, rounded to 13, and 12 gives 16. The minus
  // sign marks a character height, without internal leading.
  EXPECT_EQ(f.Height(), -13);
  f.SetSize(12);
  EXPECT_EQ(f.Height(), -16);
  f.SetHeight(-24);
  EXPECT_EQ(f.Size(), 18);
}

TEST(Font, HandleCarriesTheSettings) {
  TFont f;
  f.SetName("Tahoma");
  f.SetHeight(-20);
  f.SetStyle({fsBold, fsItalic, fsUnderline});
  f.SetCharset(SYMBOL_CHARSET);
  f.SetPitch(fpFixed);
  LOGFONTA log;
  ASSERT_EQ(GetObjectA(f.Handle(), sizeof log, &log), int(sizeof log));
  EXPECT_STREQ(log.lfFaceName, "Tahoma");
  EXPECT_EQ(log.lfHeight, -20);
  EXPECT_EQ(log.lfWeight, FW_BOLD);
  EXPECT_TRUE(log.lfItalic && log.lfUnderline && !log.lfStrikeOut);
  EXPECT_EQ(log.lfCharSet, SYMBOL_CHARSET);
  // The low two bits hold the pitch; the family is in the higher ones.
  EXPECT_EQ(log.lfPitchAndFamily & 3, FIXED_PITCH);
}

TEST(Font, ChangesMakeANewHandleAndFreeTheOld) {
  TFont f;
  int changes = 0;
  f.OnChange = [&](TObject*) { ++changes; };
  HFONT first = f.Handle();
  f.SetColor(clRed);  // the colour is not part of the GDI font
  EXPECT_EQ(f.Handle(), first);
  f.SetSize(14);
  // Zero means the handle no longer names a GDI object, so the old font was deleted.
  EXPECT_EQ(GetObjectType(first), 0u);
  EXPECT_NE(f.Handle(), nullptr);
  f.SetSize(14);
  // The colour and the first size count; setting the same size again does not.
  EXPECT_EQ(changes, 2);
}

TEST(Font, SetHandleTakesTheFontOver) {
  TFont f;
  // The 1 is the strike-out flag, hence fsStrikeOut below.
  HFONT h = CreateFontA(-17, 0, 0, 0, FW_BOLD, 0, 0, 1, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH, "Courier New");
  f.SetHandle(h);
  EXPECT_EQ(f.Handle(), h);
  EXPECT_EQ(f.Name(), "Courier New");
  EXPECT_EQ(f.Height(), -17);
  EXPECT_EQ(f.Style(), (TFontStyles{fsBold, fsStrikeOut}));
  EXPECT_EQ(f.Charset(), ANSI_CHARSET);
  EXPECT_EQ(f.Pitch(), fpVariable);
  TFont copy;
  copy.Assign(&f);
  EXPECT_EQ(copy.Name(), "Courier New");
  // A copy gets a handle of its own, so the two fonts never delete the same one.
  EXPECT_NE(copy.Handle(), h);
}

TEST(PenAndBrush, DefaultsAndHandles) {
  TPen pen;
  EXPECT_EQ(pen.Color(), clBlack);
  EXPECT_EQ(pen.Width(), 1);
  EXPECT_EQ(pen.Style(), psSolid);
  EXPECT_EQ(pen.Mode(), pmCopy);
  pen.SetColor(clBtnShadow);
  pen.SetStyle(psDash);
  LOGPEN log;
  ASSERT_EQ(GetObjectA(pen.Handle(), sizeof log, &log), int(sizeof log));
  // GDI knows no system colour constants, so the pen must hold the real colour.
  EXPECT_EQ(log.lopnColor, GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(log.lopnStyle, PS_DASH);
  pen.SetWidth(3);
  ASSERT_EQ(GetObjectA(pen.Handle(), sizeof log, &log), int(sizeof log));
  EXPECT_EQ(log.lopnWidth.x, 3);
  pen.SetMode(pmXor);
  EXPECT_EQ(pen.Rop2(), R2_XORPEN);

  TBrush brush;
  EXPECT_EQ(brush.Color(), clWhite);
  EXPECT_EQ(brush.Style(), bsSolid);
  brush.SetStyle(bsDiagCross);
  LOGBRUSH lb;
  ASSERT_EQ(GetObjectA(brush.Handle(), sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbStyle, BS_HATCHED);
  EXPECT_EQ(lb.lbHatch, uintptr_t(HS_DIAGCROSS));
  brush.SetStyle(bsClear);
  brush.SetColor(clRed);  // asking for a colour makes a clear brush solid
  EXPECT_EQ(brush.Style(), bsSolid);
}

}  // namespace
}  // namespace gui
