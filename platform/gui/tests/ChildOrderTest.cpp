// The order of a windowed control's children: SetChildOrder moves a child among the children
// of its kind, and a windowed child's window moves in the window z-order with it, so the
// overlapping child on top is the one that shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/controls/StdCtrls.h"
#include "platform/gui/tests/GuiTestSupport.h"
#include "platform/win/user/Window.h"

namespace gui::testing {
namespace {

class ChildOrder : public GuiTest {
protected:
  ChildOrder() {
    form = NewForm<TForm>(Application);
    form->SetBounds(40, 40, 240, 160);
    form->Show();
  }
  // Panels overlapping at (50, 30) of the form, each in its own colour.
  TPanel* Panel(const char* Name, TColor Color, int Left) {
    auto* panel = new TPanel(form);
    panel->SetName(Name);
    panel->SetBounds(Left, 10, 60, 60);
    panel->SetColor(Color);
    panel->SetParent(form);
    panel->HandleNeeded();
    return panel;
  }
  // The names of the form's child windows, from the top of the z-order down.
  std::string WindowOrder() {
    std::string order;
    for (win::HWND w = win::GetWindow(form->Handle(), win::GW_CHILD); w; w = win::GetWindow(w, win::GW_HWNDNEXT))
      for (int i = 0; i < form->ControlCount(); ++i)
        if (auto* c = dynamic_cast<TWinControl*>(form->Controls(i)); c && c->Handle() == w) order += c->Name();
    return order;
  }
  std::string ListOrder() {
    std::string order;
    for (int i = 0; i < form->ControlCount(); ++i) order += form->Controls(i)->Name();
    return order;
  }
  // What shows where the panels overlap once pending paints are done.
  win::COLORREF Shown() {
    session.PumpUntilIdle();
    return session.PixelAt(form->Handle(), 50, 30);
  }

  TForm* form;
};

TEST_F(ChildOrder, WindowedChildrenMoveInTheListAndInTheWindowOrder) {
  TPanel* a = Panel("A", clRed, 0);
  Panel("B", clLime, 20);
  TPanel* c = Panel("C", clBlue, 40);
  ASSERT_EQ(ListOrder(), "ABC");
  ASSERT_EQ(WindowOrder(), "CBA");
  EXPECT_EQ(Shown(), ColorToRGB(clBlue));
  const struct {
    TControl* Child;
    int Order;
    const char* List;
    const char* Windows;
    TColor Top;
  } steps[] = {
      {c, 0, "CAB", "BAC", clLime},   // to the bottom
      {c, 1, "ACB", "BCA", clLime},   // between two
      {a, 7, "CBA", "ABC", clRed},    // beyond the end: the top
      {a, -3, "ACB", "BCA", clLime},  // before the start: the bottom
      {c, 1, "ACB", "BCA", clLime},   // where it is already
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.Child->Name()) + " to " + std::to_string(s.Order));
    form->SetChildOrder(s.Child, s.Order);
    EXPECT_EQ(ListOrder(), s.List);
    EXPECT_EQ(WindowOrder(), s.Windows);
    EXPECT_EQ(Shown(), ColorToRGB(s.Top));
  }
  // BringToFront and SendToBack show the change as well.
  c->BringToFront();
  EXPECT_EQ(Shown(), ColorToRGB(clBlue));
  c->SendToBack();
  EXPECT_EQ(Shown(), ColorToRGB(clLime));
  EXPECT_EQ(WindowOrder(), "BAC");
}

TEST_F(ChildOrder, GraphicChildrenMoveAmongThemselvesAndOthersAreLeftAlone) {
  Panel("P", clRed, 0);
  std::vector<TLabel*> labels;
  for (const char* name : {"X", "Y", "Z"}) {
    auto* label = new TLabel(form);
    label->SetName(name);
    label->SetParent(form);
    labels.push_back(label);
  }
  ASSERT_EQ(ListOrder(), "XYZP");  // graphic children come first
  form->SetChildOrder(labels[2], 0);
  EXPECT_EQ(ListOrder(), "ZXYP");
  // A control of another parent, and a component that is no control, change nothing.
  TForm* other = NewForm<TForm>(Application);
  auto* stranger = new TPanel(other);
  stranger->SetParent(other);
  form->SetChildOrder(stranger, 0);
  form->SetChildOrder(other, 0);
  EXPECT_EQ(ListOrder(), "ZXYP");
}

}  // namespace
}  // namespace gui::testing
