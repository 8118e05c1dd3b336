// A skinned MDI parent with two skinned children, worked as a user works them: a child
// maximised by its caption button or its skinned system menu, restored, minimised and closed
// by the buttons the parent's menu line shows for it, the other child activated while
// maximised, a child's window destroyed. After each step the parent on screen (frame, menu
// line, client edge, where the child was) is what a fresh repaint of the same state shows.
#include <functional>
#include <string>
#include <vector>

#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Mdi.h"
#include "skin/forms/BorderFormSlots.h"
#include "skin/forms/CaptionButton.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/MDIForm.h"
#include "skin/forms/ProviderGlobals.h"
#include "skin/forms/tests/FormImageFixture.h"
#include "skin/forms/tests/FormProcFixture.h"

namespace skin::testing {
namespace {

class MDIChildStates : public FormProcTest {
protected:
  explicit MDIChildStates(kit::TSkin Skin = kit::FullSkin()) : FormProcTest(std::move(Skin)) {
    // Buttons painted straight into the windows, no animation between the steps.
    manager->Effects()->SetAllowGlowing(false);
    manager->AnimEffects()->FormShow()->SetActive(false);
    manager->AnimEffects()->FormHide()->SetActive(false);
    manager->AnimEffects()->Minimizing()->SetActive(false);
  }
  ~MDIChildStates() override { win::SetDialogResponder(nullptr); }

  // The table of state changes, screenshots named from Shots.
  void RunSteps(const std::string& Shots);

  // The parent with a "File" and a "Window" menu, and two documents, the second in front;
  // with menus, each document brings an "Edit" menu of its own to the parent's line.
  void MakeForms(bool WithMenus = false) {
    parent = new gui::TForm(gui::Application);
    parent->SetFormStyle(gui::fsMDIForm);
    parent->SetBounds(40, 30, 560, 420);
    parent->SetCaption("Documents");
    auto* menu = new gui::TMainMenu(parent);
    for (const char* caption : {"&File", "&Window"}) {
      auto* item = new gui::TMenuItem(parent);
      item->SetCaption(caption);
      menu->Items()->Add(item);
    }
    parent->SetMenu(menu);
    parent->SetWindowMenu(menu->Items()->Items(1));
    parent->HandleNeeded();
    Skin(parent);
    parent->Show();
    session.PumpUntilIdle();
    for (int i = 0; i < 2; ++i) {
      auto* child = new gui::TForm(gui::Application);
      child->SetFormStyle(gui::fsMDIChild);
      child->SetCaption("Doc " + std::to_string(i + 1));
      child->SetBounds(20 + 70 * i, 20 + 60 * i, 250, 180);
      child->SetColor(i ? gui::clAqua : gui::clYellow);
      child->OnClose = gui::TCloseEvent::Bind(this, &MDIChildStates::FreeOnClose);
      if (WithMenus) {
        auto* own = new gui::TMainMenu(child);
        auto* edit = new gui::TMenuItem(child);
        edit->SetCaption("&Edit " + std::to_string(i + 1));
        edit->SetGroupIndex(1);
        own->Items()->Add(edit);
        child->SetMenu(own);
      }
      Skin(child);
      child->Show();
      children.push_back(child);
    }
    session.PumpUntilIdle();
  }
  void FreeOnClose(gui::TObject*, gui::TCloseAction& Action) { Action = gui::caFree; }

  TsSkinProvider* Parent() { return ProviderOf(parent); }
  // The middle of a button the parent's menu line shows for the maximised child, on screen.
  // The image also holds the shadow and the wider border and title of a border window.
  win::POINT LineButton(TacCaptionButton TsSkinProvider::*Button) {
    TsSkinProvider* provider = Parent();
    const gui::TRect& r = (provider->*Button).Rect;
    const gui::TRect s = provider->GetShadowSizes();
    const int dx = s.left + GetExBorderDelta(provider->FExtBorder), dy = s.top + GetExTitleDelta(provider->FExtBorder);
    return At(parent, (r.left + r.right) / 2 - dx, (r.top + r.bottom) / 2 - dy);
  }
  // A point on a child's caption, left of its buttons.
  static win::POINT CaptionOf(gui::TForm* Child) {
    const win::RECT r = Bounds(Child);
    return {r.left + 60, r.top + 10};
  }
  // The skinned system menu of a child, opened by a right click on its caption, answered
  // with the item whose caption starts with Item.
  void ChooseFromSystemMenu(gui::TForm* Child, const std::string& Item) {
    chosen.clear();
    win::SetDialogResponder([this, Item](win::HWND, const win::DialogInfo& Info) -> std::optional<intptr_t> {
      for (const win::DialogChoice& choice : Info.Choices)
        if (choice.Caption.rfind(Item, 0) == 0) {
          chosen = choice.Caption;
          return choice.Result;
        }
      return -1;
    });
    ClickAt(CaptionOf(Child), 1);
    win::SetDialogResponder(nullptr);
    EXPECT_FALSE(chosen.empty()) << "no system-menu item " << Item;

  }

  // The screen under the parent and, with one, its border window.
  win::RECT ParentArea() {
    win::RECT r = Bounds(parent);
    if (TacBorderForm* border = Parent()->FExtBorder) {
      win::RECT b{};
      win::GetWindowRect(BorderFormSlots.Wnd(border), &b);
      r = {std::min(r.left, b.left), std::min(r.top, b.top), std::max(r.right, b.right), std::max(r.bottom, b.bottom)};
    }
    return r;
  }
  // The screen under the parent's first menu item, where the window's bar has that item (a
  // maximised child's icon and merged items come before or among the form's own).
  std::vector<uint32_t> FirstItemPixels() {
    gui::TMenuItem* item = parent->Menu()->Items()->Items(0);
    const win::HMENU bar = win::GetMenu(parent->Handle());
    for (int i = 0; i < win::GetMenuItemCount(bar); ++i)
      if (win::GetMenuItemID(bar, i) == item->Command()) {
        win::RECT r{};
        EXPECT_TRUE(win::GetMenuItemRect(parent->Handle(), bar, win::UINT(i), &r));
        const win::Surface part = ScreenPart(r);
        return part.pixels;
      }
    ADD_FAILURE() << "the first item is not on the bar";
    return {};
  }
  // Everything of the parent and its children marked out of date and painted again.
  void RepaintEverything() {
    TsSkinProvider* provider = Parent();
    provider->SkinData()->FBgDirty = true;
    provider->FMenuLineDirty = true;
    provider->FMenuLines = -1;
    for (int i = 0; i < parent->MDIChildCount(); ++i) ProviderOf(parent->MDIChildren(i))->SkinData()->FBgDirty = true;
    win::RedrawWindow(parent->Handle(), nullptr, nullptr,
                      win::RDW_FRAME | win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
    if (provider->FExtBorder) BorderFormSlots.Update(provider->FExtBorder, true, 255);
    session.PumpUntilIdle();
  }
  // The parent's pixels that a fresh repaint changes; the screen saved as Name.png, and the
  // fresh one beside it when they differ.
  int StalePixels(const std::string& Name) {
    QueueMouse(display::InputEvent::MouseMove, {1270, 1010});
    session.AdvanceTime(1000);
    session.PumpUntilIdle();
    const win::RECT area = ParentArea();
    const win::Surface shown = ScreenPart(area);
    RepaintEverything();
    const win::Surface fresh = ScreenPart(area);
    EXPECT_TRUE(display::SavePng(shown, Name + ".png"));
    int stale = 0;
    for (size_t i = 0; i < shown.pixels.size(); ++i) stale += shown.pixels[i] != fresh.pixels[i];
    if (stale) {
      EXPECT_TRUE(display::SavePng(fresh, Name + "_fresh.png"));
    }
    return stale;
  }

  gui::TForm* parent = nullptr;
  std::vector<gui::TForm*> children;
  std::string chosen;
};

// Each step starts where the one before left off.
struct TStep {
  const char* Name;
  std::function<void()> Act;
  bool ChildButtons;  // the active child maximised: its buttons on the parent's menu line
  int Children;
};

void MDIChildStates::RunSteps(const std::string& Shots) {
  MakeForms();
  ASSERT_NE(Parent()->FMDIHelper, nullptr);
  ASSERT_EQ(parent->ActiveMDIChild(), children[1]);
  ASSERT_EQ(StalePixels(Shots + "_start"), 0);
  const std::vector<uint32_t> firstItem = FirstItemPixels();
  auto lineButton = [this](TacCaptionButton TsSkinProvider::*Button) { ClickAt(LineButton(Button)); };
  // A child not maximised has the frame the system gives it (its caption buttons are the
  // skin's only while it is maximised, on the parent's menu line).
  const TStep steps[] = {
      {"maximised from its system menu", [&] { ChooseFromSystemMenu(children[1], "Ma"); }, true, 2},
      {"the other child activated", [&] { parent->Next(); }, true, 2},
      {"restored by the menu line's button", [&] { lineButton(&TsSkinProvider::FChildMaxButton); }, false, 2},
      {"maximised by a double click on its caption", [&] { DoubleClickAt(CaptionOf(children[0])); }, true, 2},
      {"minimised by the menu line's button", [&] { lineButton(&TsSkinProvider::FChildMinButton); }, false, 2},
      {"the other one maximised from its system menu", [&] { ChooseFromSystemMenu(children[1], "Ma"); }, true, 2},
      // The minimised one takes the maximised state.
      {"closed by the menu line's button", [&] { lineButton(&TsSkinProvider::FChildCloseButton); }, true, 1},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const TStep& step = steps[i];
    SCOPED_TRACE(step.Name);
    step.Act();
    session.PumpUntilIdle();
    ASSERT_EQ(parent->MDIChildCount(), step.Children);
    const gui::TForm* active = parent->ActiveMDIChild();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->WindowState() == gui::wsMaximized, step.ChildButtons);
    EXPECT_EQ(Parent()->ChildButtonsShown(), step.ChildButtons);
    EXPECT_EQ(StalePixels(Shots + "_" + std::to_string(i + 1)), 0);
    EXPECT_EQ(FirstItemPixels(), firstItem) << "the item drawn where the bar has it";
    EXPECT_FALSE(Parent()->SkinData()->FInUpdate) << "the parent's update ended";
  }
}

TEST_F(MDIChildStates, EachStateChangeLeavesTheParentAsAFreshRepaintShowsIt) { RunSteps("mdi_states"); }

class MDIChildStatesExtended : public MDIChildStates {
protected:
  MDIChildStatesExtended() : MDIChildStates(kit::ExtendedSkin()) { manager->SetExtendedBorders(true); }
};

TEST_F(MDIChildStatesExtended, TheBorderWindowFollowsEachStateChange) {
  RunSteps("mdi_states_extended");
  EXPECT_NE(Parent()->FExtBorder, nullptr);
}

TEST_F(MDIChildStates, AChildWindowGoingLeavesTheParentsMenuLineAndClientRight) {
  struct TCase {
    const char* Name;
    bool Maximised;
    bool ThroughClient;  // the window destroyed by the client while the form lives on
  } const cases[] = {
      {"form freed", false, false},
      {"maximised form freed", true, false},
      {"window destroyed through the client", false, true},
      {"maximised window destroyed through the client", true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    MakeForms(true);
    gui::TForm* going = children[1];
    if (c.Maximised) win::SendMessageA(going->Handle(), win::WM_SYSCOMMAND, win::SC_MAXIMIZE, 0);
    session.PumpUntilIdle();
    ASSERT_EQ(StalePixels(std::string("mdi_going_before_") + (c.Maximised ? "max" : "normal")), 0);
    if (c.ThroughClient)
      win::SendMessageA(parent->ClientHandle(), win::WM_MDIDESTROY, win::WPARAM(going->Handle()), 0);
    else
      delete going;
    session.PumpUntilIdle();
    EXPECT_EQ(parent->MDIChildCount(), 1);
    EXPECT_EQ(StalePixels(std::string("mdi_going_") + (c.ThroughClient ? "client_" : "freed_") +
                          (c.Maximised ? "max" : "normal")),
              0);
    // The last child gone the same way (maximised when the first was): no child's buttons or
    // menu on the parent's line, no trace of it in the client.
    gui::TForm* last = children[0];
    if (c.ThroughClient)
      win::SendMessageA(parent->ClientHandle(), win::WM_MDIDESTROY, win::WPARAM(last->Handle()), 0);
    else
      delete last;
    session.PumpUntilIdle();
    EXPECT_EQ(parent->MDIChildCount(), 0);
    EXPECT_EQ(StalePixels(std::string("mdi_going_none_") + (c.ThroughClient ? "client_" : "freed_") +
                          (c.Maximised ? "max" : "normal")),
              0);
    if (c.ThroughClient) {
      delete going;
      delete last;
    }
    delete parent;
    children.clear();
    session.PumpUntilIdle();
  }
}

}  // namespace
}  // namespace skin::testing
