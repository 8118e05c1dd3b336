// A form's size constraints (SetBounds and sizing by the frame), the monitor that shows it
// with its work area, its window state, and the caption icon of the form and of the application.
#include <functional>
#include <string>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/streams/Streams.h"
#include "platform/gui/tests/CommonControlsHost.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/GuiTestSupport.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/icons/Icons.h"
#include "platform/win/user/Backend.h"

namespace gui::testing {
namespace {

using namespace win;

class FormSettings : public GuiTest {
protected:
  TForm* ShownForm() {
    auto* form = new TForm(Application);
    form->SetBounds(100, 100, 300, 200);
    form->Show();
    session.PumpUntilIdle();
    return form;
  }
  // Drags the window's bottom-right frame corner by (dx, dy). The press starts the system's
  // sizing loop; the rest of the drag is queued once the loop has the mouse.
  void DragCorner(TForm* form, int dx, int dy) {
    RECT r;
    GetWindowRect(form->Handle(), &r);
    const POINT start{r.right - 2, r.bottom - 2};
    const TWndMethod original = form->WindowProc;
    form->WindowProc = [&](TMessage& Message) {
      original(Message);
      if (Message.Msg != WM_ENTERSIZEMOVE) return;
      display::InputEvent e;
      e.kind = display::InputEvent::MouseMove;
      e.pt = {start.x + dx, start.y + dy};
      DeliverInput(e);
      e.kind = display::InputEvent::ButtonUp;
      DeliverInput(e);
    };
    session.MoveMouse(start);
    session.Press();
    session.PumpUntilIdle();
    form->WindowProc = original;
  }
};

struct ConstraintCase {
  int minWidth, maxWidth, minHeight, maxHeight;
  int width, height;          // asked for
  int wantWidth, wantHeight;  // given
};

TEST_F(FormSettings, ConstraintsKeepSetBoundsWithinTheLimits) {
  const ConstraintCase cases[] = {
      {0, 0, 0, 0, 150, 60, 150, 60},            // no limits
      {200, 0, 150, 0, 150, 60, 200, 150},       // minimums
      {0, 250, 0, 180, 900, 700, 250, 180},      // maximums
      {200, 250, 150, 180, 220, 160, 220, 160},  // inside
      {200, 250, 0, 0, 260, 60, 250, 60},        // width only
  };
  for (const ConstraintCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.minWidth) + " " + std::to_string(c.maxWidth) + " " + std::to_string(c.minHeight) +
                 " " + std::to_string(c.maxHeight));
    for (bool shown : {false, true}) {
      auto* form = new TForm(Application);
      if (shown) form->Show();
      TSizeConstraints* limits = form->Constraints();
      limits->SetMinWidth(c.minWidth);
      limits->SetMaxWidth(c.maxWidth);
      limits->SetMinHeight(c.minHeight);
      limits->SetMaxHeight(c.maxHeight);
      form->SetBounds(10, 10, c.width, c.height);
      EXPECT_EQ(form->Width(), c.wantWidth);
      EXPECT_EQ(form->Height(), c.wantHeight);
      if (shown) {
        RECT r;
        GetWindowRect(form->Handle(), &r);
        EXPECT_EQ(r.right - r.left, c.wantWidth);
        EXPECT_EQ(r.bottom - r.top, c.wantHeight);
      }
      form->BeforeDestruction();
      delete form;
    }
  }
}

TEST_F(FormSettings, NewConstraintsResizeAndKeepMinimumBelowMaximum) {
  TForm* form = ShownForm();
  TSizeConstraints* limits = form->Constraints();
  limits->SetMinWidth(400);  // applies at once
  EXPECT_EQ(form->Width(), 400);
  limits->SetMaxWidth(350);  // below the minimum: the minimum follows
  EXPECT_EQ(limits->MinWidth(), 350);
  EXPECT_EQ(form->Width(), 350);
  limits->SetMinHeight(500);  // above the maximum height (none): only the minimum
  EXPECT_EQ(limits->MaxHeight(), 0);
  limits->SetMaxHeight(400);
  EXPECT_EQ(limits->MinHeight(), 400);
  limits->SetMinHeight(450);  // above the maximum: the maximum follows
  EXPECT_EQ(limits->MaxHeight(), 450);
  limits->SetMaxWidth(-5);  // no limit
  EXPECT_EQ(limits->MaxWidth(), 0);

  // Stored with the form, and DragKind beside them.
  form->SetDragKind(dkDock);
  TStringStream written;
  written.WriteComponent(form);
  const std::string text = written.DataString();
  EXPECT_NE(text.find("Constraints.MinHeight = 450"), std::string::npos) << text;
  EXPECT_NE(text.find("Constraints.MaxHeight = 450"), std::string::npos) << text;
  EXPECT_NE(text.find("DragKind = dkDock"), std::string::npos) << text;
  auto* copy = new TForm(Application);
  TStringStream read(text);
  read.ReadComponent(copy);
  EXPECT_EQ(copy->Constraints()->MinWidth(), 350);
  EXPECT_EQ(copy->DragKind(), dkDock);
  EXPECT_EQ(copy->Height(), 450);
}

TEST_F(FormSettings, SizingByTheFrameStopsAtTheConstraints) {
  TForm* form = ShownForm();
  form->Constraints()->SetMinWidth(250);
  form->Constraints()->SetMaxWidth(360);
  form->Constraints()->SetMinHeight(120);
  form->Constraints()->SetMaxHeight(260);
  DragCorner(form, 200, 200);
  EXPECT_EQ(form->Width(), 360);
  EXPECT_EQ(form->Height(), 260);
  DragCorner(form, -300, -300);
  EXPECT_EQ(form->Width(), 250);
  EXPECT_EQ(form->Height(), 120);
  DragCorner(form, 40, 30);
  EXPECT_EQ(form->Width(), 290);
  EXPECT_EQ(form->Height(), 150);
  // Maximised: no larger than the maximum either.
  form->SetWindowState(wsMaximized);
  session.PumpUntilIdle();
  RECT r;
  GetWindowRect(form->Handle(), &r);
  EXPECT_EQ(r.right - r.left, 360);
  EXPECT_EQ(r.bottom - r.top, 260);
}

TEST_F(FormSettings, WindowStateFollowsTheWindowWhoeverChangesIt) {
  TForm* form = ShownForm();
  form->SetBorderIcons({biSystemMenu, biMinimize, biMaximize});
  session.PumpUntilIdle();
  const struct {
    const char* how;
    std::function<void()> change;
    TWindowState want;
  } steps[] = {
      {"maximised by the system menu", [&] { SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0); }, wsMaximized},
      {"restored by the system menu", [&] { SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0); }, wsNormal},
      {"minimised by a program", [&] { ShowWindow(form->Handle(), SW_MINIMIZE); }, wsMinimized},
      {"restored by a program", [&] { ShowWindow(form->Handle(), SW_RESTORE); }, wsNormal},
      {"maximised by the class library", [&] { form->SetWindowState(wsMaximized); }, wsMaximized},
  };
  for (const auto& step : steps) {
    step.change();
    session.PumpUntilIdle();
    EXPECT_EQ(form->WindowState(), step.want) << step.how;
  }
  // Hidden, the form keeps the state it will show in.
  form->Hide();
  form->SetWindowState(wsNormal);
  form->Show();
  session.PumpUntilIdle();
  EXPECT_EQ(form->WindowState(), wsNormal);
  EXPECT_FALSE(IsZoomed(form->Handle()));
}

TEST_F(FormSettings, MonitorTellsTheWorkArea) {
  TForm* form = ShownForm();
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  RECT work{0, 0, width, height - 40};  // a task bar along the bottom
  ASSERT_TRUE(SystemParametersInfoA(SPI_SETWORKAREA, 0, &work, 0));
  TMonitor* monitor = form->Monitor();
  ASSERT_NE(monitor, nullptr);
  EXPECT_EQ(monitor, Screen->PrimaryMonitor());
  EXPECT_TRUE(monitor->Primary());
  EXPECT_EQ(monitor->WorkareaRect(), work);
  EXPECT_EQ(monitor->BoundsRect(), Rect(0, 0, width, height));
  EXPECT_EQ(Screen->WorkAreaRect(), work);
  RECT outside{0, 0, width + 1, height};
  EXPECT_FALSE(SystemParametersInfoA(SPI_SETWORKAREA, 0, &outside, 0));
  EXPECT_EQ(monitor->WorkareaRect(), work);
  EXPECT_EQ(Screen->MonitorCount(), 1);
  ExpectRaises<EListError>([] { Screen->Monitors(1); }, "List index out of bounds (1)");
  SetDesktopSize(width, height);  // the whole desktop again
  EXPECT_EQ(monitor->WorkareaRect(), Rect(0, 0, width, height));
}

// A 16 x 16 icon of one colour.
void MakeSolid(TIcon& Icon, TColor Color) {
  TBitmap image;
  image.SetPixelFormat(pf24bit);
  image.SetSize(16, 16);
  image.Canvas()->Brush()->SetColor(Color);
  image.Canvas()->FillRect(Rect(0, 0, 16, 16));
  const HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);  // all clear: the image everywhere
  ICONINFO info;
  info.hbmMask = mask;
  info.hbmColor = image.Handle();
  Icon.SetHandle(CreateIconIndirect(&info));
  DeleteObject(mask);
}

TEST_F(FormSettings, CaptionShowsTheFormIconElseTheApplications) {
  TForm* form = ShownForm();
  const auto captionHas = [&](TColor Color) {
    session.PumpUntilIdle();
    Surface shot = session.Capture(form->Handle(), false);
    int count = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 28; ++x) count += ColorAt(shot, x, y) == ColorToRGB(Color);
    return count;
  };
  TIcon red, lime;
  MakeSolid(red, clRed);
  MakeSolid(lime, clLime);
  Application->SetIcon(&lime);
  EXPECT_GT(captionHas(clLime), 100);
  EXPECT_EQ(SendMessageW(Application->Handle(), WM_GETICON, ICON_BIG, 0), LPARAM(Application->Icon()->Handle()));
  form->SetIcon(&red);
  EXPECT_GT(captionHas(clRed), 100);
  EXPECT_EQ(captionHas(clLime), 0);
  EXPECT_EQ(SendMessageW(form->Handle(), WM_GETICON, ICON_BIG, 0), LPARAM(form->Icon()->Handle()));
  // A window made again gets its icon again.
  form->SetBorderStyle(bsSingle);
  EXPECT_GT(captionHas(clRed), 100);
  // Without an icon of its own, the application's again.
  TIcon none;
  form->SetIcon(&none);
  EXPECT_GT(captionHas(clLime), 100);
}

}  // namespace
}  // namespace gui::testing
