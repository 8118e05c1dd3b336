// The frames of skinned dialogs on the composed headless screen: the frame kind the styles
// give, the caption-button set it takes, the window region cut to the skin's corners, the
// frame strips and client area copied from the window image, and a minimised dialog.
#include <string>

#include "platform/display/Headless.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/WindowPos.h"
#include "skin/forms/tests/DialogFixture.h"

namespace skin::testing {
namespace {

class DialogFrames : public DialogTest {
protected:
  // The kind of the window's region (ERROR: none).
  static int RegionKind(win::HWND Wnd) {
    const win::HRGN region = win::CreateRectRgn(0, 0, 0, 0);
    const int kind = win::GetWindowRgn(Wnd, region);
    win::DeleteObject(region);
    return kind;
  }
  static bool InRegion(win::HWND Wnd, int X, int Y) {
    const win::HRGN region = win::CreateRectRgn(0, 0, 0, 0);
    const bool inside = win::GetWindowRgn(Wnd, region) != win::ERROR && win::PtInRegion(region, X, Y);
    win::DeleteObject(region);
    return inside;
  }
};

TEST_F(DialogFrames, TheStylesChooseFrameKindButtonSetAndRegion) {
  const struct {
    const char* name;
    win::DWORD style;
    uint8_t kind;
    const char* close;  // GLOBALINFO image of the close button
    bool region;
  } cases[] = {
      {"popup with only a border", win::WS_POPUP | win::WS_BORDER | win::WS_SYSMENU, dfkNone, "SICONCLOSE", false},
      {"popup with only a dialog frame", win::WS_POPUP | win::WS_DLGFRAME | win::WS_SYSMENU, dfkNone, "SICONCLOSE",
       false},
      {"modal frame", kCaptioned | win::DS_MODALFRAME, dfkDialog, "SICONCLOSE", true},
      {"neither modal nor thick frame", kCaptioned, dfkSizeable, "BICLOSEALONE", true},
      {"thick frame before modal frame", kCaptioned | win::WS_THICKFRAME | win::DS_MODALFRAME, dfkSizeable,
       "BICLOSEALONE", true},
      {"with minimise and maximise boxes", kCaptioned | win::WS_MINIMIZEBOX | win::WS_MAXIMIZEBOX, dfkSizeable,
       "BICONCLOSE", true},
      {"with a maximise box only", kCaptioned | win::WS_MAXIMIZEBOX, dfkSizeable, "BICONCLOSE", true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TacDialogWnd* dialog = ShownDialog(c.style);
    const win::HWND wnd = dialog->Handle;
    EXPECT_EQ(dialog->FFrameKind, c.kind);
    EXPECT_EQ(dialog->FCloseButton.ImageIndex, MaskIndex("GLOBALINFO", c.close));
    const bool big = c.kind == dfkSingle || c.kind == dfkSizeable;
    EXPECT_EQ(dialog->FCloseButton.UseVAlign, big);
    EXPECT_EQ(dialog->FMinButton.ImageIndex, MaskIndex("GLOBALINFO", big ? "BICONMIN" : "SICONMIN"));
    // The window lost its system menu; every button test still sees it.
    EXPECT_FALSE(uint32_t(win::GetWindowLongA(wnd, win::GWL_STYLE)) & win::WS_SYSMENU);
    EXPECT_TRUE(dialog->HasSysMenu());
    EXPECT_TRUE(dialog->CloseEnabled());
    EXPECT_EQ(RegionKind(wnd), c.region ? win::COMPLEXREGION : win::ERROR);
    if (c.region) {
      // The kit's dialog frame has holes where x + y < 3 from each top and bottom corner.
      EXPECT_FALSE(InRegion(wnd, 0, 0));
      EXPECT_FALSE(InRegion(wnd, 299, 199));
      EXPECT_TRUE(InRegion(wnd, 3, 0));
      EXPECT_TRUE(InRegion(wnd, 150, 100));
    }
    // Frame strips and client area come from the window image (a frame of the platform's
    // dialog frame alone has no width to the skin).
    const int frame = dialog->FrameWidth(false);
    EXPECT_EQ(ScreenPixel(wnd, 150, 120), ImagePixel(dialog, 150, 120));
    if (frame > 0) {
      for (const auto& [x, y] : {std::pair{150, 0}, {0, 120}, {299, 120}, {150, 199}})
        EXPECT_EQ(ScreenPixel(wnd, x, y), ImagePixel(dialog, x, y)) << x << "," << y;
    }
    SaveScreenshot(wnd, "dialog_frame_" + std::to_string(n++) + ".png");
    win::DestroyWindow(wnd);
  }
}

TEST_F(DialogFrames, ARegionOwnedByAnotherComponentIsLeftAlone) {
  // A procedure that answers the region query as the owner of the region does.
  const win::DLGPROC owner = [](win::HWND Wnd, win::UINT Msg, win::WPARAM WParam, win::LPARAM) -> intptr_t {
    if (Msg != WM_REGIONQUERY || WParam != RegionOwnedAnswer) return 0;
    win::SetWindowLongPtrA(Wnd, win::DWLP_MSGRESULT, win::LONG_PTR(RegionOwnedAnswer));
    return 1;
  };
  TacDialogWnd* dialog = ShownDialog(kCaptioned | win::DS_MODALFRAME, 0, owner);
  EXPECT_EQ(RegionKind(dialog->Handle), win::ERROR);
}

TEST_F(DialogFrames, AMinimisedDialogShowsItsTitleBarFromTheImage) {
  const struct {
    const char* name;
    win::DWORD style;
    bool region;  // a frameless popup keeps none
  } cases[] = {
      {"sizeable", kCaptioned | win::WS_MINIMIZEBOX | win::WS_MAXIMIZEBOX, true},
      {"frameless popup", win::WS_POPUP | win::WS_BORDER | win::WS_SYSMENU | win::WS_MINIMIZEBOX, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TacDialogWnd* dialog = ShownDialog(c.style);
    const win::HWND wnd = dialog->Handle;
    win::ShowWindow(wnd, win::SW_MINIMIZE);
    session.PumpUntilIdle();
    ASSERT_TRUE(win::IsIconic(wnd));
    // A minimised dialog has a caption whatever its styles; the image is the title bar.
    EXPECT_EQ(GetDlgCaptionHeight(*dialog, false), win::GetSystemMetrics(win::SM_CYCAPTION));
    EXPECT_EQ(RegionKind(wnd), c.region ? win::COMPLEXREGION : win::ERROR);
    win::RECT r{};
    win::GetWindowRect(wnd, &r);
    win::Surface shot = session.Capture(wnd, false);
    ASSERT_EQ(shot.width, r.right - r.left);
    for (const auto& [x, y] : {std::pair{40, 4}, {r.right - r.left - 2, (r.bottom - r.top) / 2}, {80, 0}}) {
      const uint32_t bgra = shot.Row(y)[x];
      EXPECT_EQ(((bgra >> 16) & 0xFF) | (bgra & 0xFF00) | ((bgra & 0xFF) << 16), ImagePixel(dialog, x, y))
          << x << "," << y;
    }
    SaveScreenshot(wnd, "dialog_minimised_" + std::to_string(n++) + ".png");
    win::DestroyWindow(wnd);
  }
}

TEST_F(DialogFrames, ASizedDialogGetsItsImageAndRegionAgainAtTheNewSize) {
  TacDialogWnd* dialog = ShownDialog(kCaptioned | win::WS_THICKFRAME);
  const win::HWND wnd = dialog->Handle;
  for (const auto& [width, height] : {std::pair{360, 250}, {240, 160}}) {
    SCOPED_TRACE(width);
    win::SetWindowPos(wnd, nullptr, 0, 0, width, height, win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    session.PumpUntilIdle();
    EXPECT_EQ(dialog->CommonData->Cache()->Width(), width);
    EXPECT_EQ(dialog->CommonData->Cache()->Height(), height);
    EXPECT_FALSE(InRegion(wnd, width - 1, height - 1));
    EXPECT_TRUE(InRegion(wnd, width - 4, height - 1));
    for (const auto& [x, y] : {std::pair{width - 1, height / 2}, {width / 2, height - 1}, {width / 2, height / 2}})
      EXPECT_EQ(ScreenPixel(wnd, x, y), ImagePixel(dialog, x, y)) << x << "," << y;
  }
}

}  // namespace
}  // namespace skin::testing
