// The common message handling of skinned controls, on test controls in real windows: the
// skin command's sub-commands, skin changes meant for other managers, opaque panels, hover,
// glow, focus, hiding and showing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/data/ControlKinds.h"
#include "skin/engine/tests/SkinTestControls.h"
#include "skin/engine/tests/SkinnedControlsFixture.h"

namespace skin {
namespace {

using testing::SkinnedControlsTest;
using testing::TRecControl;
using testing::TSkinnedControl;
using testing::TSkinnedEdit;
using testing::TSkinnedPanel;

gui::TMessage Command(int SubCommand, int Flag = 0, win::LPARAM LParam = 0) {
  return gui::TMessage{SM_ALPHACMD, MakeSkinCmdWParam(SubCommand, Flag), LParam, 0};
}

// The glows controls show, read back from the process-wide glow list and their windows. The
// section "GLOWING" draws its glow from an image with borders 6; with its margin 2 a glow
// window reaches 4 beyond the part of the control it surrounds.
struct TGlowSeen {
  TacGlowEffect* Glow = nullptr;
  gui::TRect Window{};
  win::HWND Below = nullptr;  // the window right below the glow's

  explicit TGlowSeen(int Index) : Glow(GlowEffectAt(Index)) {
    if (!Glow || !Glow->WindowHandle()) return;
    win::GetWindowRect(Glow->WindowHandle(), &Window);
    Below = win::GetWindow(Glow->WindowHandle(), win::GW_HWNDNEXT);
  }
  explicit operator bool() const { return Glow != nullptr; }
  // Drawn from the section's "GLOW0" with the section's margin.
  bool FromSection(TsSkinManager* Manager, std::string_view Section, int Margin) const {
    return Glow->FGlowMask == MaskIndexNoInherit(&Manager->Skin(), Section, "GLOW0") && Glow->FGlowMargin == Margin;
  }
  static gui::TRect Around(gui::TRect R) { return gui::Rect(R.left - 4, R.top - 4, R.right + 4, R.bottom + 4); }
};

class CommonMessages : public SkinnedControlsTest {
protected:
  void MoveMouseTo(win::POINT Screen) {
    display::InputEvent e;
    e.kind = display::InputEvent::MouseMove;
    e.pt = Screen;
    win::DeliverInput(e);
    gui::Application->ProcessMessages();
  }
};

TEST_F(CommonMessages, SubCommandsAnswerAndChangeTheState) {
  auto* panel = Make<TSkinnedPanel>(form, "solid", gui::Bounds(10, 10, 60, 40));
  TsCommonData& data = panel->SkinData;
  ASSERT_TRUE(data.Skinned());
  TacSectionInfo setSection;
  setSection.Name = "t40";
  TacSectionInfo asked;
  const struct {
    const char* Name;
    gui::TMessage Message;
    std::function<void()> Before;
    bool Handled;
    win::LRESULT Result;
    std::function<bool()> After;
  } cases[] = {
      {"skinned", Command(SMC_ISSKINNED), {}, true, 1, {}},
      {"updating while dirty", Command(SMC_ISUPDATING), [&] { data.FBgDirty = true; }, true, 1, {}},
      {"not updating", Command(SMC_ISUPDATING), [&] { data.FBgDirty = data.FInUpdate = false; }, true, 0, {}},
      {"updating flag set", Command(SMC_SETUPDATING, 1), {}, false, 0, [&] { return data.FInUpdate; }},
      {"updating flag needs exactly 1", Command(SMC_SETUPDATING, 2), {}, false, 0, [&] { return !data.FInUpdate; }},
      {"updating answers the flag", Command(SMC_ISUPDATING), [&] { data.FInUpdate = true; }, true, 1, {}},
      {"urgent", Command(SMC_SETURGENT, 1), {}, false, 0, [&] { return data.FUrgent; }},
      {"half visible", Command(SMC_ISHALFVISIBLE), [&] { data.FHalfVisible = false; }, true, 0, {}},
      {"set half visible", Command(SMC_SETHALFVISIBLE), {}, false, 0, [&] { return data.FHalfVisible; }},
      {"background changed", Command(SMC_BGCHANGED), [&] { data.FBgDirty = false; }, false, 0,
       [&] { return data.FBgDirty; }},
      {"section info", Command(SMC_GETSECTIONINFO, 0, win::LPARAM(&asked)), {}, true, 0,
       [&] { return asked.SkinIndex == SectionIndex("SOLID"); }},
      {"printing", Command(SMC_PRINTING, 0, 0x1234), {}, true, 0,
       [&] { return (data.FStateFlags & sfPrinting) && data.FPrintDC == win::HDC(0x1234); }},
      {"opaque state answered", Command(SMC_OPAQUESTATE, 0, 0), {}, true, sfOpaque | sfPrinting, {}},
      {"printing ends", Command(SMC_PRINTING, 0, 0), {}, true, 0,
       [&] { return !(data.FStateFlags & sfPrinting) && !data.FPrintDC; }},
      {"application", Command(SMC_GETAPPLICATION), {}, false, win::LRESULT(gui::Application), {}},
      {"unknown", Command(99), {}, false, 0, {}},
      {"set section", Command(SMC_SETSECTION, 0, win::LPARAM(&setSection)), {}, false, 0,
       [&] { return data.SkinSection() == "T40" && data.FSectionIndex == SectionIndex("T40"); }},
      {"set section without a record", Command(SMC_SETSECTION), {}, false, 0,
       [&] { return data.SkinSection() == "T40"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Before) c.Before();
    gui::TMessage message = c.Message;
    EXPECT_EQ(HandleCommonMessage(message, &data), c.Handled);
    EXPECT_EQ(message.Result, c.Result);
    if (c.After) {
      EXPECT_TRUE(c.After());
    }
  }
  // Nil skin data and other messages are never handled.
  gui::TMessage message = Command(SMC_ISSKINNED);
  EXPECT_FALSE(HandleSkinCommand(message, nullptr));
  EXPECT_FALSE(HandleCommonMessage(message, nullptr));
  message.Msg = win::WM_USER;
  EXPECT_FALSE(HandleSkinCommand(message, &data));
  // Through the window the answer is the message's result.
  EXPECT_EQ(win::SendMessageA(panel->Handle(), SM_ALPHACMD, MakeSkinCmdWParam(SMC_ISSKINNED), 0), 1);
}

TEST_F(CommonMessages, TransparencyQuestionNeedsASection) {
  auto* unknown = Make<TSkinnedPanel>(form, "nosuchsection", gui::Bounds(0, 0, 20, 20));
  gui::TMessage message = Command(SMC_ISTRANSPARENT, 0, 77);
  message.Result = 1234;
  EXPECT_FALSE(HandleSkinCommand(message, &unknown->SkinData));
  EXPECT_EQ(message.Result, 1234);
  EXPECT_EQ(message.LParam, 77);

  const struct {
    const char* Section;
    win::LRESULT Answer;
  } cases[] = {{"SOLID", 0}, {"T40", 1}, {"GRADIENT", 1}, {"TESTFORM", 1}};
  for (const auto& c : cases) {
    auto* panel = Make<TSkinnedPanel>(form, c.Section, gui::Bounds(0, 0, 20, 20));
    message = Command(SMC_ISTRANSPARENT);
    EXPECT_TRUE(HandleSkinCommand(message, &panel->SkinData)) << c.Section;
    EXPECT_EQ(message.Result, c.Answer) << c.Section;
    EXPECT_EQ(message.LParam, c.Answer) << c.Section;
  }
  // A wholly transparent control answers as its parent does.
  auto* gradient = Make<TSkinnedPanel>(form, "GRADIENT", gui::Bounds(0, 0, 100, 100));
  auto* solid = Make<TSkinnedPanel>(form, "SOLID", gui::Bounds(0, 0, 100, 100));
  for (auto [parent, answer] : {std::pair{gradient, 1}, std::pair{solid, 0}}) {
    auto* clear = Make<TSkinnedPanel>(parent, "CLEAR", gui::Bounds(5, 5, 20, 20));
    message = Command(SMC_ISTRANSPARENT);
    EXPECT_TRUE(HandleSkinCommand(message, &clear->SkinData));
    EXPECT_EQ(message.Result, answer);
  }
}

TEST_F(CommonMessages, SkinChangesOfAnotherManagerAreIgnored) {
  TsSkinManager other;
  auto* panel = Make<TSkinnedPanel>(form, "T40", gui::Bounds(10, 10, 60, 40));
  TsCommonData& data = panel->SkinData;
  const int index = SectionIndex("T40");
  ASSERT_EQ(data.FSectionIndex, index);
  for (int command : {SMC_NEWSKIN, SMC_REMOVESKIN, SMC_REFRESH}) {
    data.FTextureMask = 77;
    data.FInUpdate = false;
    gui::TMessage message = Command(command, 0, win::LPARAM(&other));
    EXPECT_FALSE(HandleSkinCommand(message, &data));
    EXPECT_EQ(data.FSectionIndex, index) << command;
    EXPECT_EQ(data.FTextureMask, 77) << command;
    EXPECT_FALSE(data.FInUpdate) << command;
  }
  // Our own manager's new skin resolves the indexes again.
  gui::TMessage message = Command(SMC_NEWSKIN, 0, win::LPARAM(manager.get()));
  HandleSkinCommand(message, &data);
  EXPECT_EQ(data.FTextureMask, -1);
  // Its removal forgets them and empties the cache; its refresh ends the updating.
  panel->Repaint();
  ASSERT_GT(data.Cache()->Width(), 0);
  message = Command(SMC_REMOVESKIN, 0, win::LPARAM(manager.get()));
  HandleSkinCommand(message, &data);
  EXPECT_EQ(data.FSectionIndex, -1);
  EXPECT_EQ(data.FBorderMask, -1);
  EXPECT_TRUE(data.FInUpdate);
  EXPECT_TRUE(data.Cache()->Empty());
  EXPECT_FALSE(data.Skinned());
  message = Command(SMC_REFRESH, 0, win::LPARAM(manager.get()));
  HandleSkinCommand(message, &data);
  EXPECT_FALSE(data.FInUpdate);
  EXPECT_TRUE(data.FBgDirty);
}

TEST_F(CommonMessages, EditsTakeTheSectionColoursAndGiveThemBackWithTheSkin) {
  const struct {
    bool CustomColor, CustomFont;
    gui::TColor Color, FontColor;  // after the refresh
    gui::TColor RemovedColor, RemovedFontColor;
  } cases[] = {
      {false, false, 0x102030, 0x405060, gui::clWindow, gui::clWindowText},
      {true, false, 0x0000FF, 0x405060, 0x0000FF, gui::clWindowText},
      {false, true, 0x102030, 0x00FF00, gui::clWindow, 0x00FF00},
  };
  for (const auto& c : cases) {
    auto* edit = Make<TSkinnedEdit>(form, "TESTEDIT", gui::Bounds(10, 10, 80, 22), 2);
    edit->SetColor(0x0000FF);
    edit->Font()->SetColor(0x00FF00);
    edit->SkinData.SetCustomColor(c.CustomColor);
    edit->SkinData.SetCustomFont(c.CustomFont);
    gui::TMessage refresh = Command(SMC_REFRESH, 0, win::LPARAM(manager.get()));
    edit->Perform(refresh.Msg, refresh.WParam, refresh.LParam);
    EXPECT_EQ(edit->Color(), c.Color);
    EXPECT_EQ(edit->Font()->Color(), c.FontColor);
    gui::TMessage remove = Command(SMC_REMOVESKIN, 0, win::LPARAM(manager.get()));
    edit->Perform(remove.Msg, remove.WParam, remove.LParam);
    EXPECT_EQ(edit->Color(), c.RemovedColor);
    EXPECT_EQ(edit->Font()->Color(), c.RemovedFontColor);
  }
  // The hue and saturation offsets shift both colours: pure red turned by 120 degrees is green.
  auto* shifted = Make<TSkinnedEdit>(form, "T30", gui::Bounds(10, 70, 80, 22), 2);
  shifted->SkinData.FHueOffset = 120;
  shifted->SkinData.ApplySectionColors(false);
  EXPECT_EQ(shifted->Color(), 0x00FF00);
  // Controls that are not edit-like keep their colours.
  auto* panel = Make<TSkinnedPanel>(form, "TESTEDIT", gui::Bounds(10, 40, 80, 22), 51);
  panel->SetColor(0x0000FF);
  panel->SkinData.ApplySectionColors(false);
  EXPECT_EQ(panel->Color(), 0x0000FF);
}

TEST_F(CommonMessages, PanelsAreOpaqueOnlyWithASimpleBackground) {
  auto* opaqueParent = Make<TSkinnedPanel>(form, "OPQ10", gui::Bounds(0, 0, 200, 150));
  ASSERT_TRUE(opaqueParent->SkinData.FStateFlags & sfOpaque);
  const struct {
    const char* Section;
    gui::TWinControl* Parent;
    bool Opaque;
  } cases[] = {
      {"OPQ10", form, true},         // borders 10 + 10
      {"OPQ12", form, false},        // borders 12 + 10
      {"SOLID", form, true},         {"T40", form, false},    {"GRADIENT", form, false},
      {"TESTFORM", form, false},     // a texture share
      {"CLEAR", opaqueParent, true}, // transparent over an opaque parent
      {"CLEAR", form, false},        // the form is not opaque
  };
  for (const auto& c : cases) {
    auto* panel = Make<TSkinnedPanel>(c.Parent, c.Section, gui::Bounds(5, 5, 40, 30));
    panel->SkinData.UpdateOpaqueState(false);
    EXPECT_EQ(bool(panel->SkinData.FStateFlags & sfOpaque), c.Opaque) << c.Section;
  }
  // Only panels and scrolling controls can be opaque.
  auto* control = Make<TSkinnedControl>(form, "SOLID", gui::Bounds(5, 5, 40, 30));
  control->SkinData.UpdateOpaqueState(false);
  EXPECT_FALSE(control->SkinData.FStateFlags & sfOpaque);

  // A parent told to recompute passes it on: its transparent child becomes opaque with it.
  auto* parent = Make<TSkinnedPanel>(form, "T40", gui::Bounds(0, 0, 100, 100));
  auto* child = Make<TSkinnedPanel>(parent, "CLEAR", gui::Bounds(5, 5, 20, 20));
  child->SkinData.UpdateOpaqueState(false);
  ASSERT_FALSE(child->SkinData.FStateFlags & sfOpaque);
  TacSectionInfo solid;
  solid.Name = "SOLID";
  parent->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_SETSECTION), win::LPARAM(&solid));
  parent->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_OPAQUESTATE), 1);
  EXPECT_TRUE(parent->SkinData.FStateFlags & sfOpaque);
  EXPECT_TRUE(child->SkinData.FStateFlags & sfOpaque);
}

TEST_F(CommonMessages, HoverMakesAControlHotUnlessItsKindIgnoresIt) {
  const struct {
    int Kind;
    bool Hot;
    bool Glows;  // the section glows; kinds that glow on their own or not at all start none
  } cases[] = {{300, true, 1}, {0, true, 1}, {19, false, 1}, {51, false, 0}, {93, true, 0}, {2, true, 1}};
  std::vector<TSkinnedControl*> controls;
  int x = 10;
  for (const auto& c : cases) {
    controls.push_back(Make<TSkinnedControl>(form, "GLOWING", gui::Bounds(x, 10, 30, 30), c.Kind));
    x += 35;
  }
  gui::Application->ProcessMessages();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Kind);
    TSkinnedControl* control = controls[i];
    MoveMouseTo(Center(control));
    EXPECT_EQ(control->SkinData.IsHot(), cases[i].Hot);
    EXPECT_EQ(control->SkinData.FMouseOver, !IsNoHoverKind(cases[i].Kind));
    EXPECT_EQ(manager->HoveredWindow(), control->Handle());
    const TGlowSeen glow(control->SkinData.FGlowIndex);
    ASSERT_EQ(bool(glow), cases[i].Glows);
    if (cases[i].Glows) {
      // Around the whole control, above the form.
      gui::TRect screen{};
      win::GetWindowRect(control->Handle(), &screen);
      EXPECT_EQ(glow.Window, TGlowSeen::Around(screen));
      EXPECT_TRUE(glow.FromSection(manager.get(), "GLOWING", 2));
      EXPECT_EQ(glow.Below, form->Handle());
    }
  }
  // A control without a window is only marked: nothing is recorded as hovered, nothing glows.
  auto* graphic = new testing::TSkinnedPainted<gui::TGraphicControl>(form, 0, "GLOWING");
  graphic->SetBounds(10, 60, 40, 30);
  graphic->SetParent(form);
  gui::Application->ProcessMessages();
  MoveMouseTo(Center(graphic));
  EXPECT_TRUE(graphic->SkinData.FMouseOver);
  EXPECT_TRUE(graphic->SkinData.IsHot());
  EXPECT_EQ(manager->HoveredWindow(), controls.back()->Handle());
  EXPECT_EQ(graphic->SkinData.FGlowIndex, -1);
  MoveMouseTo(Center(form));  // onto the form beside the controls: the graphic control is left
  EXPECT_FALSE(controls.back()->SkinData.FMouseOver);
  EXPECT_FALSE(controls.back()->SkinData.IsHot());
  EXPECT_FALSE(graphic->SkinData.FMouseOver);
}

TEST_F(CommonMessages, LeavingAnyGlowingControlStopsEveryGlow) {
  auto* first = Make<TSkinnedControl>(form, "GLOWING", gui::Bounds(10, 10, 40, 30));
  auto* second = Make<TSkinnedEdit>(form, "GLOWING", gui::Bounds(60, 10, 40, 30), 2);
  auto* quiet = Make<TSkinnedControl>(form, "GLOWING", gui::Bounds(110, 10, 40, 30), 51);
  // A glow of something else, to see which moves let every glow go.
  const auto other = [&] {
    return StartGlowEffect(gui::Bounds(400, 400, 20, 20), gui::Rect(0, 0, 20, 20), "GLOWING", manager.get(),
                           form->Handle(), 255, 2, "GLOW");
  };
  gui::Application->ProcessMessages();
  MoveMouseTo(Center(first));
  ASSERT_TRUE(TGlowSeen(first->SkinData.FGlowIndex));
  int elsewhere = other();
  MoveMouseTo(Center(second));
  // Leaving the first let every glow go (the list starts again at 0); the edit glows.
  EXPECT_FALSE(TGlowSeen(elsewhere));
  EXPECT_EQ(second->SkinData.FGlowIndex, 0);
  gui::TRect screen{};
  win::GetWindowRect(second->Handle(), &screen);
  EXPECT_EQ(TGlowSeen(0).Window, TGlowSeen::Around(screen));
  elsewhere = other();
  second->Reached.clear();
  MoveMouseTo(Center(quiet));
  // Leaving the edit frees every glow, not only its own.
  EXPECT_EQ(second->SkinData.FGlowIndex, -1);
  EXPECT_FALSE(TGlowSeen(elsewhere));
  // An edit-like control repaints its frame as the mouse leaves.
  EXPECT_NE(std::find(second->Reached.begin(), second->Reached.end(), win::WM_NCPAINT), second->Reached.end());
  elsewhere = other();
  MoveMouseTo(Center(first));
  EXPECT_TRUE(TGlowSeen(elsewhere));  // a kind without glow leaves the glows alone

  // No glow at all while the effects do not allow it.
  manager->Effects()->SetAllowGlowing(false);
  MoveMouseTo(Center(second));
  EXPECT_EQ(second->SkinData.FGlowIndex, -1);
}

TEST_F(CommonMessages, AGlowStartedAfterASkinReloadOutlivesTheControlsThatGlowedBefore) {
  // The mouse rests on the inner control, which lies over the outer one: both may glow at once.
  auto* outer = Make<TSkinnedControl>(form, "GLOWING", gui::Bounds(10, 10, 120, 80));
  auto* inner = Make<TSkinnedControl>(form, "GLOWING", gui::Bounds(30, 30, 60, 30));
  gui::Application->ProcessMessages();
  MoveMouseTo(Center(inner));
  FreeAllGlowEffects();
  outer->SkinData.UpdateGlow(false, nullptr);
  inner->SkinData.UpdateGlow(false, nullptr);
  ASSERT_EQ(outer->SkinData.FGlowIndex, 0);
  ASSERT_EQ(inner->SkinData.FGlowIndex, 1);

  // A reload lets every glow go, and every control forgets its index.
  manager->SetSkinName("Controls");
  EXPECT_EQ(outer->SkinData.FGlowIndex, -1);
  EXPECT_EQ(inner->SkinData.FGlowIndex, -1);
  inner->SkinData.UpdateGlow(false, nullptr);
  ASSERT_EQ(inner->SkinData.FGlowIndex, 0);
  const TGlowSeen glow(0);
  ASSERT_TRUE(glow);
  const win::HWND wnd = glow.Glow->WindowHandle();

  // The outer control goes: the glow that now has its old index stays.
  delete outer;
  gui::Application->ProcessMessages();
  EXPECT_EQ(inner->SkinData.FGlowIndex, 0);
  EXPECT_EQ(GlowEffectAt(0), glow.Glow);
  EXPECT_TRUE(win::IsWindow(wnd) && win::IsWindowVisible(wnd));
  // Stopped by its index, it is gone for its holder too.
  StopGlowEffect(0);
  EXPECT_EQ(inner->SkinData.FGlowIndex, -1);
}

TEST_F(CommonMessages, GlowStopsOnRestartPressOrLeavingAndWindowsGlowToo) {
  auto* control = Make<TSkinnedControl>(form, "GLOWING", gui::Bounds(10, 10, 40, 30));
  gui::Application->ProcessMessages();
  MoveMouseTo(Center(control));
  const int first = control->SkinData.FGlowIndex;
  ASSERT_TRUE(TGlowSeen(first));
  // Asked again while it shows, the old glow goes before the new one comes.
  control->SkinData.UpdateGlow(false, nullptr);
  const int second = control->SkinData.FGlowIndex;
  EXPECT_FALSE(TGlowSeen(first));
  EXPECT_NE(second, first);
  EXPECT_TRUE(TGlowSeen(second));
  // A restart stops the running glow.
  control->SkinData.UpdateGlow(true, nullptr);
  EXPECT_FALSE(TGlowSeen(second));
  EXPECT_EQ(control->SkinData.FGlowIndex, -1);
  // So does the left button held down on it.
  control->SkinData.UpdateGlow(false, nullptr);
  display::InputEvent press;
  press.kind = display::InputEvent::ButtonDown;
  press.pt = Center(control);
  win::DeliverInput(press);
  gui::Application->ProcessMessages();
  control->SkinData.UpdateGlow(false, nullptr);
  EXPECT_EQ(control->SkinData.FGlowIndex, -1);
  press.kind = display::InputEvent::ButtonUp;
  win::DeliverInput(press);
  gui::Application->ProcessMessages();
  // A section without GLOW starts none.
  auto* plain = Make<TSkinnedControl>(form, "SOLID", gui::Bounds(60, 10, 40, 30));
  gui::Application->ProcessMessages();
  MoveMouseTo(Center(plain));
  EXPECT_EQ(plain->SkinData.FGlowIndex, -1);

  // The glow is told which part of a control its parent lets be seen: it is cut where the
  // control is, 10 pixels into the 40-pixel control.
  auto* box = Make<TSkinnedPanel>(form, "SOLID", gui::Bounds(120, 60, 60, 60));
  auto* clipped = Make<TSkinnedControl>(box, "GLOWING", gui::Bounds(-10, 20, 40, 30));
  gui::Application->ProcessMessages();
  MoveMouseTo(Center(clipped));
  const TGlowSeen cut(clipped->SkinData.FGlowIndex);
  ASSERT_TRUE(cut);
  gui::TRect screen{};
  win::GetWindowRect(clipped->Handle(), &screen);
  EXPECT_EQ(gui::RectWidth(screen), 40);
  EXPECT_EQ(cut.Window, gui::Rect(screen.left + 10, screen.top - 4, screen.right + 4, screen.bottom + 4));
  // For a control without a window: its parent's visible part (0, 5, 20, 20) of the 30 x 20
  // control, cut on the top and the right.
  auto* graphic = new testing::TSkinnedPainted<gui::TGraphicControl>(form, 0, "GLOWING");
  graphic->SetBounds(40, -5, 30, 20);
  graphic->SetParent(box);
  gui::Application->ProcessMessages();
  MoveMouseTo(Center(graphic));
  graphic->SkinData.UpdateGlow(false, nullptr);
  const TGlowSeen part(graphic->SkinData.FGlowIndex);
  ASSERT_TRUE(part);
  const gui::TPoint origin = box->ClientToScreen({40, -5});
  EXPECT_EQ(part.Window, gui::Rect(origin.x - 4, origin.y + 5, origin.x + 20, origin.y + 24));

  // Skin data of a raw window glows around the window, above its top-most ancestor.
  gui::TObject adapter;
  TsCommonData data(&adapter, false);
  data.SetSkinSection("GLOWING");
  data.UpdateGlow(false, control->Handle());
  const TGlowSeen raw(data.FGlowIndex);
  ASSERT_TRUE(raw);
  win::GetWindowRect(control->Handle(), &screen);
  EXPECT_EQ(raw.Window, TGlowSeen::Around(screen));
  EXPECT_EQ(raw.Below, form->Handle());
  EXPECT_TRUE(raw.FromSection(manager.get(), "GLOWING", 2));
}

TEST_F(CommonMessages, HidingEmptiesTheCacheAndShowingRebuildsIt) {
  auto* panel = Make<TSkinnedPanel>(form, "SOLID", gui::Bounds(20, 20, 50, 40));
  form->Update();
  gui::Application->ProcessMessages();
  ASSERT_EQ(panel->SkinData.Cache()->Width(), 50);
  const int rebuilds = panel->Rebuilds;
  panel->SetVisible(false);
  EXPECT_TRUE(panel->SkinData.Cache()->Empty());
  panel->SkinData.FInUpdate = true;
  panel->SetVisible(true);
  EXPECT_FALSE(panel->SkinData.FInUpdate);
  EXPECT_TRUE(panel->SkinData.FBgDirty);
  form->Update();
  gui::Application->ProcessMessages();
  EXPECT_EQ(panel->Rebuilds, rebuilds + 1);
  // The rebuilt image is on the screen: the section's colour, red 0x64.
  win::Surface shot = session.Capture(form->Handle());
  EXPECT_EQ(shot.Row(40)[40] & 0xFFFFFF, 0x640000u);
}

TEST_F(CommonMessages, FocusMakesAnEditHot) {
  auto* edit = Make<TSkinnedEdit>(form, "TESTEDIT", gui::Bounds(10, 10, 80, 22), 2);
  auto* other = Make<TSkinnedEdit>(form, "TESTEDIT", gui::Bounds(10, 40, 80, 22), 2);
  gui::Application->ProcessMessages();
  edit->SetFocus();
  EXPECT_TRUE(edit->SkinData.FHasFocus);
  EXPECT_TRUE(edit->SkinData.IsHot());
  other->SetFocus();
  EXPECT_FALSE(edit->SkinData.FHasFocus);
  EXPECT_FALSE(edit->SkinData.IsHot());
  EXPECT_TRUE(other->SkinData.IsHot());
  // A disabled control is never hot and forgets focus and hover.
  other->SetEnabled(false);
  EXPECT_FALSE(other->SkinData.FHasFocus);
  EXPECT_FALSE(other->SkinData.IsHot());
}

TEST_F(CommonMessages, UiStateReachesOnlyUnskinnedControls) {
  auto* skinned = Make<TSkinnedPanel>(form, "SOLID", gui::Bounds(0, 0, 20, 20));
  auto* unskinned = Make<TSkinnedPanel>(form, "NOSUCHSECTION", gui::Bounds(0, 30, 20, 20));
  constexpr win::UINT WM_UPDATEUISTATE = 0x0128;
  for (auto [control, reaches] : {std::pair{skinned, false}, std::pair{unskinned, true}}) {
    control->Reached.clear();
    control->Perform(WM_UPDATEUISTATE, 0, 0);
    EXPECT_EQ(control->Reached == std::vector<win::UINT>{WM_UPDATEUISTATE}, reaches);
  }
}

TEST_F(CommonMessages, ParentBackgroundChangesReachTheChildrenThatRepaintWithIt) {
  auto* parent = Make<TSkinnedPanel>(form, "T40", gui::Bounds(0, 0, 150, 100));
  auto* transparent = Make<TSkinnedPanel>(parent, "T30", gui::Bounds(5, 5, 30, 30));
  auto* recorder = new TRecControl(form);
  recorder->SetParent(parent);
  gui::Application->ProcessMessages();
  transparent->SkinData.FBgDirty = false;
  // The parent itself repaints with its parent (T40), so its children are told.
  parent->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_PARENTBGCHANGED), 0);
  EXPECT_TRUE(parent->SkinData.FBgDirty);
  EXPECT_TRUE(transparent->SkinData.FBgDirty);
  EXPECT_EQ(recorder->Received, std::vector<int>{SMC_PARENTBGCHANGED});
  // An opaque-looking one (transparency 0) does not need its parent and tells nobody.
  auto* solid = Make<TSkinnedPanel>(form, "SOLID", gui::Bounds(0, 0, 150, 100));
  auto* inner = new TRecControl(form);
  inner->SetParent(solid);
  solid->SkinData.FBgDirty = false;
  solid->Perform(SM_ALPHACMD, MakeSkinCmdWParam(SMC_PARENTBGCHANGED), 0);
  EXPECT_FALSE(solid->SkinData.FBgDirty);
  EXPECT_TRUE(inner->Received.empty());
}

}  // namespace
}  // namespace skin
