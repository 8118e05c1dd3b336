// The frame adapter on real frames of the headless display: placed only on frames, always
// skinned as far as SMC_ISSKINNED goes, its background colour mixed with its parent's, its
// image rebuilt after a paint half outside its parent, an opaque frame filled with its colour
// inside its border strips, the skin followed away and back, a frame made without a skin
// skinned when it shows, and the frame's own procedure back once the adapter goes first.
#include <memory>
#include <string>

#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/forms/Frames.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Window.h"
#include "skin/adapters/ScrollWnd.h"
#include "skin/engine/data/SkinTexts.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/paint/BgQueries.h"
#include "skin/forms/FrameAdapter.h"
#include "skin/forms/tests/FormFixture.h"

namespace skin::testing {
namespace {

// Sections of plain colours (red in the low byte) with the transparencies the tests need.
kit::TSkin FrameSkin() {
  kit::TSkin skin = kit::FullSkin();
  skin.Name = "Frames";
  skin.Section("FRAMEMIX").Set("COLOR", 0x000000).Set("TRANSPARENCY", 50);
  skin.Section("FRAMERED").Set("COLOR", 0x0000FF).Set("TRANSPARENCY", 50);
  skin.Section("FRAMEOWN").Set("COLOR", 0x123456).Set("TRANSPARENCY", 0);
  skin.Section("FRAMEPARENT").Set("COLOR", 0x654321).Set("TRANSPARENCY", 100);
  return skin;
}

// A container that answers the skin's questions about what lies beneath its children: a fixed
// colour answer, a plain background fill, and "transparent" (so children repaint on their own).
class TAnsweringPanel : public gui::TPanel {
public:
  using gui::TPanel::TPanel;
  uint32_t ColorAnswer = 0x0000FF;
  uint32_t Fill = 0x40A040;

protected:
  void WndProc(gui::TMessage& Message) override {
    if (Message.Msg == SM_ALPHACMD) {
      switch (SkinCmdOf(Message.WParam)) {
        case SMC_ISSKINNED:
        case SMC_ISTRANSPARENT:
          Message.Result = 1;
          return;
        case SMC_GETBGCOLOR:
          Message.Result = win::LRESULT(ColorAnswer);
          return;
        case SMC_GETBGINFO:
          if (auto* info = reinterpret_cast<TacBgInfo*>(Message.LParam)) {
            info->BgType = btFill;
            info->Color = int32_t(Fill);
          }
          Message.Result = 1;
          return;
        default:
          break;
      }
    }
    gui::TPanel::WndProc(Message);
  }
};

class FrameAdapter : public FormTest {
protected:
  FrameAdapter() : FormTest(FrameSkin()) {
    form = new gui::TForm(gui::Application);
    form->SetBounds(60, 40, 400, 300);
    host = new TAnsweringPanel(form);
    host->SetBounds(10, 10, 360, 240);
    host->SetParent(form);
    form->Show();
    session.PumpUntilIdle();
  }
  gui::TFrame* MakeFrame(int Left = 20, int Top = 20, int Width = 160, int Height = 100) {
    auto* frame = new gui::TFrame(form);
    frame->SetBounds(Left, Top, Width, Height);
    frame->SetParent(host);
    return frame;
  }
  void Repaint(gui::TWinControl* Control) {
    win::InvalidateRect(Control->Handle(), nullptr, true);
    win::UpdateWindow(Control->Handle());
    session.PumpUntilIdle();
  }

  gui::TForm* form = nullptr;
  TAnsweringPanel* host = nullptr;
};

TEST_F(FrameAdapter, OnlyAFrameTakesOne) {
  const int before = host->ComponentCount();
  try {
    new TsFrameAdapter(host);
    FAIL() << "no exception";
  } catch (const gui::Exception& e) {
    EXPECT_STREQ(e.what(), "TsFrameAdapter adapter must be placed on the handled frame");
  }
  EXPECT_EQ(host->ComponentCount(), before);
  EXPECT_THROW(new TsFrameAdapter(nullptr), gui::Exception);
  gui::TFrame* frame = MakeFrame();
  auto* adapter = new TsFrameAdapter(frame);
  EXPECT_EQ(adapter->Owner(), frame);
  EXPECT_EQ(adapter->SkinData()->SkinSection(), "GROUPBOX");
  EXPECT_EQ(adapter->SkinData()->FCtrlKind, 226);
}

TEST_F(FrameAdapter, AnswersSkinnedAlsoWithoutASkin) {
  gui::TFrame* frame = MakeFrame();
  new TsFrameAdapter(frame);
  frame->HandleNeeded();
  EXPECT_EQ(QueryControlCmd(frame, SMC_ISSKINNED), 1);
  manager->SetActive(false);
  session.PumpUntilIdle();
  EXPECT_EQ(QueryControlCmd(frame, SMC_ISSKINNED), 1);
  // Made while no skin is loaded, too.
  gui::TFrame* later = MakeFrame(200, 20, 100, 80);
  new TsFrameAdapter(later);
  later->HandleNeeded();
  EXPECT_EQ(QueryControlCmd(later, SMC_ISSKINNED), 1);
}

TEST_F(FrameAdapter, TheBackgroundColourIsMixedWithTheParentsByTransparency) {
  struct TCase {
    const char* Section;
    uint32_t ParentAnswer;
    uint32_t ParentColor;
    uint32_t Expected;
  };
  const TCase cases[] = {
      {"FRAMEMIX", 0x0000FF, 0x00FF00, 0x00007F},
      // Rounded down both ways.
      {"FRAMERED", 0x000000, 0x00FF00, 0x00007F},
      // A parent that knows no colour: its own colour is mixed in, never the key colour.
      {"FRAMEMIX", 0xFF00FF, 0x00FF00, 0x007F00},
      {"FRAMEOWN", 0x0000FF, 0x00FF00, 0x123456},
      {"FRAMEPARENT", 0x0000FF, 0x00FF00, 0x0000FF},
      {"FRAMEPARENT", 0xFF00FF, 0x00FF00, 0x00FF00},
      // A section painting a gradient and a picture is no one colour.
      {"TOOLBAR", 0x0000FF, 0x00FF00, 0xFF00FF},
  };
  gui::TFrame* frame = MakeFrame();
  auto* adapter = new TsFrameAdapter(frame);
  frame->HandleNeeded();
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Section) + " under " + std::to_string(c.ParentAnswer));
    host->ColorAnswer = c.ParentAnswer;
    host->SetColor(gui::TColor(c.ParentColor));
    adapter->SkinData()->SetSkinSection(c.Section);
    ASSERT_TRUE(adapter->SkinData()->Skinned());
    EXPECT_EQ(uint32_t(SendSkinCmd(frame->Handle(), SMC_GETBGCOLOR, 0)), c.Expected);
  }
}

TEST_F(FrameAdapter, AFramePartlyOutsideItsParentIsHalfVisibleAndRebuildsItsImage) {
  struct TCase {
    const char* Name;
    int Left;
    bool HalfVisible;
  };
  for (const TCase& c : {TCase{"inside", 20, false}, {"partly outside", -40, true}}) {
    SCOPED_TRACE(c.Name);
    host->Fill = 0x40A040;
    gui::TFrame* frame = MakeFrame(c.Left, 30, 160, 100);
    auto* adapter = new TsFrameAdapter(frame);
    adapter->SkinData()->SetSkinSection("FRAMEMIX");
    frame->Show();
    Repaint(frame);
    TsCommonData& data = *adapter->SkinData();
    ASSERT_TRUE(data.DependsOnParent());
    EXPECT_EQ(data.FHalfVisible, c.HalfVisible);
    EXPECT_FALSE(data.FBgDirty);
    const win::COLORREF first = session.PixelAt(frame->Handle(), 80, 50);
    // The background changes without telling the frame: only a half visible frame paints it.
    host->Fill = 0xA04040;
    Repaint(frame);
    const win::COLORREF second = session.PixelAt(frame->Handle(), 80, 50);
    EXPECT_EQ(second != first, c.HalfVisible);
    delete frame;
  }
}

TEST_F(FrameAdapter, AnOpaqueFrameIsFilledWithItsColourInsideBorderStripsFromAPassingImage) {
  gui::TFrame* frame = MakeFrame(20, 20, 150, 90);
  auto* adapter = new TsFrameAdapter(frame);
  adapter->SkinData()->SetSkinSection("PANEL");
  TsCommonData& data = *adapter->SkinData();
  ASSERT_FALSE(data.DependsOnParent());
  const int b = data.MaxBorderWidth();
  ASSERT_GT(b, 0);
  Repaint(frame);
  SaveScreenshot(form->Handle(), "frame_opaque.png");
  const win::COLORREF colour = win::COLORREF(data.BgColorFor(0, nullptr));
  for (const auto& [x, y] : {std::pair{75, 45}, {b, 45}, {75, b}, {149 - b, 89 - b}})
    EXPECT_EQ(session.PixelAt(frame->Handle(), x, y), colour) << x << "," << y;
  for (const auto& [x, y] : {std::pair{0, 45}, {75, 0}, {149, 45}, {75, 89}})
    EXPECT_NE(session.PixelAt(frame->Handle(), x, y), colour) << x << "," << y;
  EXPECT_EQ(data.Cache(), nullptr) << "the border's image is freed after the paint";
}

TEST_F(FrameAdapter, FollowsTheSkinAwayAndBack) {
  gui::TFrame* frame = MakeFrame();
  auto* adapter = new TsFrameAdapter(frame);
  frame->Show();
  frame->Perform(gui::CM_SHOWINGCHANGED, 0, 0);
  session.PumpUntilIdle();
  ASSERT_NE(adapter->ScrollWnd(), nullptr);
  const win::LPARAM own = win::LPARAM(manager.get());
  frame->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_REMOVESKIN), own);
  EXPECT_EQ(adapter->ScrollWnd(), nullptr);
  EXPECT_FALSE(adapter->SkinData()->Skinned());
  // The frame's procedure is the adapter's again, not the freed scroll adapter's.
  EXPECT_EQ(QueryControlCmd(frame, SMC_ISSKINNED), 1);
  // Another manager's commands change nothing.
  frame->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_REFRESH), own + 8);
  EXPECT_EQ(adapter->ScrollWnd(), nullptr);
  frame->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_REFRESH), own);
  EXPECT_TRUE(adapter->SkinData()->Skinned());
  EXPECT_NE(adapter->ScrollWnd(), nullptr);
  Repaint(frame);
}

TEST_F(FrameAdapter, AFrameMadeWithoutASkinIsSkinnedWhenItShows) {
  manager->SetActive(false);
  session.PumpUntilIdle();
  gui::TFrame* frame = MakeFrame();
  frame->SetVisible(false);
  auto* adapter = new TsFrameAdapter(frame);
  frame->HandleNeeded();
  ASSERT_FALSE(adapter->SkinData()->Skinned());
  manager->SetActive(true);
  session.PumpUntilIdle();
  // The plain form is no skinned form: no skin command reaches the frame.
  EXPECT_FALSE(adapter->SkinData()->Skinned());
  frame->Show();
  session.PumpUntilIdle();
  EXPECT_TRUE(adapter->SkinData()->Skinned());
}

TEST_F(FrameAdapter, GoingFirstGivesTheFrameItsProcedureBack) {
  gui::TFrame* frame = MakeFrame();
  frame->SetParentColor(false);
  frame->SetColor(0x00FF00);
  const gui::TWndMethod own = frame->WindowProc;
  auto* adapter = new TsFrameAdapter(frame);
  EXPECT_FALSE(frame->WindowProc == own);
  frame->Show();
  Repaint(frame);
  EXPECT_NE(session.PixelAt(frame->Handle(), 80, 50), 0x00FF00u) << "skinned";
  delete adapter;
  EXPECT_TRUE(frame->WindowProc == own);
  Repaint(frame);
  EXPECT_EQ(session.PixelAt(frame->Handle(), 80, 50), 0x00FF00u) << "the frame's own painting";
  EXPECT_EQ(QueryControlCmd(frame, SMC_ISSKINNED), 0);
}

}  // namespace
}  // namespace skin::testing
