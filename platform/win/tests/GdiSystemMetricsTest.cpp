// Classic colours, metrics and user parameters.
#include <gtest/gtest.h>

#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/SettingSwitches.h"

using namespace win;

// Every check on the desktop here is an EXPECT, so a failed one doesn't skip the call at the end
// that puts the desktop size back.
TEST(GdiSystemMetrics, ClassicColoursAndMetrics) {
  // RGB puts red in the low byte, so this face colour is 0x00C8D0D4 as a number.
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(10, 36, 106));
  // Zero is also the value of black, so the colour alone can't tell a bad index from a black one.
  // The null brush on the next line can.
  EXPECT_EQ(GetSysColor(99), 0u);
  EXPECT_EQ(GetSysColorBrush(99), nullptr);
  struct Case {
    int index, value;
  } cases[] = {{SM_CXVSCROLL, 16}, {SM_CYHSCROLL, 16}, {SM_CYCAPTION, 18}, {SM_CXBORDER, 1}, {SM_CXEDGE, 2},
               {SM_CXFRAME, 4},    {SM_CXDLGFRAME, 3}, {SM_CXSMICON, 16},  {SM_CXICON, 32}, {SM_CYMENU, 19},
               {12345, 0}};
  for (const Case& c : cases) EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
  // The desktop size is shared state. Changing it must move both the work area and the screen
  // metrics, which are read again below.
  SetDesktopSize(800, 600);
  RECT work;
  EXPECT_EQ(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0), TRUE);
  EXPECT_EQ(work, (RECT{0, 0, 800, 600}));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  // Puts back the size that the checks above start from, so that a repeated run or a later test
  // finds 1280 x 1024 again.
  SetDesktopSize(1280, 1024);
}

TEST(GdiSystemMetrics, ParametersFillTheRecordsAskedFor) {
  NONCLIENTMETRICSA ncm;
  // Ten 4-byte integers and five 60-byte LOGFONTA records make 340 bytes. The padded border adds 4
  // more at the end.
  ncm.cbSize = 340;  // the older record without the padded border
  // A marker that must survive the call: a fill that ignored the stated size would overwrite it.
  ncm.iPaddedBorderWidth = 77;
  ASSERT_EQ(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, &ncm, 0), TRUE);
  EXPECT_STREQ(ncm.lfMessageFont.lfFaceName, "Tahoma");
  // A negative height asks for a character height of 11 pixels, not a cell height.
  EXPECT_EQ(ncm.lfMessageFont.lfHeight, -11);
  EXPECT_EQ(ncm.lfCaptionFont.lfWeight, FW_BOLD);
  EXPECT_EQ(ncm.iPaddedBorderWidth, 77);  // not written
  NONCLIENTMETRICSW wide;
  ASSERT_EQ(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof wide, &wide, 0), TRUE);
  EXPECT_EQ(std::u16string(wide.lfMenuFont.lfFaceName), u"Tahoma");
  // 100 matches neither record layout, so the call must fail.
  ncm.cbSize = 100;
  EXPECT_EQ(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 100, &ncm, 0), FALSE);
  UINT lines = 0;
  EXPECT_EQ(SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0), TRUE);
  EXPECT_EQ(lines, 3u);
  BOOL on = FALSE;
  SystemParametersInfoA(SPI_GETFONTSMOOTHING, 0, &on, 0);
  EXPECT_EQ(on, TRUE);
  ANIMATIONINFO anim;
  anim.iMinAnimate = 0;
  EXPECT_EQ(SystemParametersInfoA(SPI_SETANIMATION, sizeof anim, &anim, 0), TRUE);
  // Spoils the record after the set, so the 0 checked below can only have come from the get.
  anim.iMinAnimate = 5;
  SystemParametersInfoA(SPI_GETANIMATION, sizeof anim, &anim, 0);
  EXPECT_EQ(anim.iMinAnimate, 0);
  EXPECT_EQ(SystemParametersInfoA(SPI_GETWORKAREA, 0, nullptr, 0), FALSE);
  EXPECT_EQ(SystemParametersInfoA(0xFFFF, 0, &lines, 0), FALSE);
}

// The settings a program may switch (and tests switch to take both branches) read back as
// set, and go back to their defaults.
TEST(GdiSystemMetrics, SwitchableSettingsReadBackAsSet) {
  // TRUE comes last, so the setting is left on.
  for (const BOOL full : {FALSE, TRUE}) {
    EXPECT_EQ(SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, UINT(full), nullptr, 0), TRUE);
    // 7 is neither BOOL value, so a call that succeeds without writing is caught. Setting through
    // the A function and reading through the W one shows that both use the same stored value.
    BOOL read = 7;
    EXPECT_EQ(SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &read, 0), TRUE);
    EXPECT_EQ(read, full);
  }
  for (const int animate : {0, 1}) {
    ANIMATIONINFO info{sizeof info, animate};
    EXPECT_EQ(SystemParametersInfoA(SPI_SETANIMATION, sizeof info, &info, 0), TRUE);
    ANIMATIONINFO read{sizeof read, 9};
    EXPECT_EQ(SystemParametersInfoA(SPI_GETANIMATION, sizeof read, &read, 0), TRUE);
    EXPECT_EQ(read.iMinAnimate, animate);
  }
  // WHEEL_PAGESCROLL has all 32 bits set, which checks that the count isn't narrowed or clamped. 3
  // comes last because the test above expects it as the starting value.
  for (const UINT lines : {WHEEL_PAGESCROLL, 1u, 3u}) {
    EXPECT_EQ(SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, lines, nullptr, 0), TRUE);
    UINT read = 7;
    EXPECT_EQ(SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &read, 0), TRUE);
    EXPECT_EQ(read, lines);
  }
  // The tooltip effects take their value in pvParam itself, and are on until switched off.
  struct Effect {
    UINT get, set;
    BOOL byDefault;
  };
  for (const Effect e : {Effect{SPI_GETTOOLTIPANIMATION, SPI_SETTOOLTIPANIMATION, TRUE},
                         Effect{SPI_GETTOOLTIPFADE, SPI_SETTOOLTIPFADE, TRUE},
                         Effect{SPI_GETCOMBOBOXANIMATION, SPI_SETCOMBOBOXANIMATION, FALSE}}) {
    BOOL read = 7;
    EXPECT_EQ(SystemParametersInfoW(e.get, 0, &read, 0), TRUE);
    // This holds only while nothing earlier in the process has left the effect switched.
    EXPECT_EQ(read, e.byDefault) << e.get;
    // The opposite of the default goes first and the default last, so each effect ends as it
    // began. The combo box animation, off by default, runs TRUE and then FALSE.
    for (const BOOL on : {BOOL(!e.byDefault), e.byDefault}) {
      EXPECT_EQ(SystemParametersInfoA(e.set, 0, reinterpret_cast<void*>(intptr_t(on)), 0), TRUE);
      read = 7;
      EXPECT_EQ(SystemParametersInfoA(e.get, 0, &read, 0), TRUE);
      EXPECT_EQ(read, on) << e.get;
    }
    EXPECT_EQ(SystemParametersInfoA(e.get, 0, nullptr, 0), FALSE);
  }
  ANIMATIONINFO wrong{4, 0};  // a record of the wrong size is refused, not half written
  EXPECT_EQ(SystemParametersInfoA(SPI_GETANIMATION, 4, &wrong, 0), FALSE);
  EXPECT_EQ(SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, nullptr, 0), FALSE);
}
