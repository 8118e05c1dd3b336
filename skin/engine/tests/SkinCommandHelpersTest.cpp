// Sending the skin command and broadcasting it on real windows and controls, the control
// helpers, and painting a form's graphic controls into a device context.
#include <gtest/gtest.h>

#include <memory>

#include "platform/gui/tests/HeadlessApp.h"
#include "platform/display/Headless.h"
#include "platform/win/Surface.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/engine/messages/Broadcasts.h"
#include "skin/engine/ControlHelpers.h"
#include "skin/engine/FormSkinningSlots.h"
#include "skin/engine/paint/PaintChildren.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/tests/SkinTestControls.h"

namespace skin {
namespace {

using testing::TRecControl;
using testing::TRecForm;
using testing::TRecGraphic;

// The form is owned by the application object and every control made by Child is owned by the
// form, so tests keep plain pointers and delete nothing.
class SkinCommandHelpers : public gui::testing::HeadlessAppTest {
protected:
  SkinCommandHelpers() {
    // Comes first, so that the skin command is set up before there is a form or control to receive
    // it.
    InitializeSkinCommand();
    form = new TRecForm(gui::Application);
    form->SetBounds(20, 20, 200, 150);
  }
  template <class T>
  T* Child(gui::TWinControl* Parent, int Left, int Top, int Width = 30, int Height = 20) {
    // The owner is the form even when Parent is another control. Tests that depend on a window
    // call HandleNeeded themselves.
    T* child = new T(form);
    child->SetParent(Parent);
    child->SetBounds(Left, Top, Width, Height);
    return child;
  }
  // The subcommand travels packed inside the first parameter; the remaining two fields start at
  // zero.
  static gui::TMessage Command(int SubCommand) { return gui::TMessage{SM_ALPHACMD, MakeSkinCmdWParam(SubCommand), 0, 0}; }

  TRecForm* form;
};

// The answer is compared whole with 1: 0x10001 has 1 in its low word and still fails, and 2 and -1
// show that being non-zero is not enough.
TEST_F(SkinCommandHelpers, OnlyTheAnswerOneMeansSkinned) {
  auto* control = Child<TRecControl>(form, 0, 0);
  control->HandleNeeded();
  const struct {
    win::LRESULT answer;
    bool skinned;
  } cases[] = {{1, true}, {2, false}, {-1, false}, {0, false}, {0x10001, false}};
  for (const auto& c : cases) {
    // IsSkinned holds the raw answer the control gives, not a flag, which is why it can take 2 or
    // -1.
    control->IsSkinned = c.answer;
    EXPECT_EQ(WindowAnswersCmd(control->Handle(), SMC_ISSKINNED), c.skinned) << c.answer;
  }
  EXPECT_FALSE(WindowAnswersCmd(nullptr, SMC_ISSKINNED));
}

// Covers the ways a control can be reached: a windowed control only through a window it already
// has, a graphic control through its own dispatch, and one that is being destroyed or null not at
// all.
TEST_F(SkinCommandHelpers, SendingToAControlNeverMakesItsWindow) {
  auto* windowless = Child<TRecControl>(form, 0, 0);
  windowless->Reply = 5;
  // Reply is 5, so a result of 0 shows that the message never arrived.
  EXPECT_EQ(SendSkinCmdToControl(windowless, SMC_GETBGCOLOR, 0), 0);
  EXPECT_FALSE(windowless->HandleAllocated());
  EXPECT_TRUE(windowless->Received.empty());

  auto* graphic = Child<TRecGraphic>(form, 0, 0);
  graphic->Reply = 6;
  EXPECT_EQ(SendSkinCmdToControl(graphic, SMC_GETBGCOLOR, 0), 6);  // through its own dispatch

  windowless->HandleNeeded();
  EXPECT_EQ(SendSkinCmdToControl(windowless, SMC_GETBGCOLOR, 0), 5);
  // From here the control counts as being destroyed and is passed over although it had a window a
  // moment ago. Received therefore stays at the one message from before.
  windowless->Destroying();
  EXPECT_EQ(SendSkinCmdToControl(windowless, SMC_GETBGCOLOR, 0), 0);
  EXPECT_EQ(windowless->Received, std::vector<int>{SMC_GETBGCOLOR});
  EXPECT_EQ(SendSkinCmdToControl(nullptr, SMC_ISSKINNED, 0), 0);
}

TEST_F(SkinCommandHelpers, BackgroundColoursOfControlsAndWindows) {
  // A skinned control is asked and its reply is the colour; the plain one gives its own Color.
  // Null gives the fallback 0xFF00FF, for controls and windows alike.
  auto* skinned = Child<TRecControl>(form, 0, 0);
  skinned->IsSkinned = 1;
  skinned->Reply = 0x123456;
  skinned->HandleNeeded();
  auto* plain = Child<TRecControl>(form, 40, 0);
  plain->SetColor(gui::TColor(0x00ABCDEF));
  EXPECT_EQ(QueryControlBgColor(nullptr), gui::TColor(0xFF00FF));
  EXPECT_EQ(QueryControlBgColor(skinned), gui::TColor(0x123456));
  EXPECT_EQ(QueryControlBgColor(plain), gui::TColor(0xABCDEF));
  form->Reply = 0x0000FF;
  EXPECT_EQ(QueryWindowBgColor(form->Handle()), gui::TColor(0x0000FF));
  EXPECT_EQ(QueryWindowBgColor(nullptr), gui::TColor(0xFF00FF));
}

TEST_F(SkinCommandHelpers, BroadcastToControlsReachesEachOnceAndPassesOverOnlyTheDestroyed) {
  // Controls without a window get the message through their own dispatch, skinned windows
  // get it sent, and other windows are walked into without getting it themselves.
  auto* graphic = Child<TRecGraphic>(form, 0, 0);
  // The panel is the only windowed child of the form not marked as skinned, so the walk goes into
  // it without telling it. The walk stops at a skinned control: skinned gets the message and
  // inSkinned does not.
  auto* panel = Child<TRecControl>(form, 0, 30, 100, 60);
  auto* inPanel = Child<TRecControl>(panel, 5, 5);
  auto* windowless = Child<TRecControl>(panel, 40, 5);
  auto* skinned = Child<TRecControl>(form, 0, 100, 100, 40);
  auto* inSkinned = Child<TRecControl>(skinned, 5, 5);
  // Stands before another child on purpose: a walk that ended at the dying control would leave
  // afterDying without its message.
  auto* dying = Child<TRecControl>(form, 110, 0);
  auto* afterDying = Child<TRecControl>(form, 150, 0);
  for (TRecControl* c : {panel, inPanel, skinned, inSkinned, dying, afterDying}) c->HandleNeeded();
  for (TRecControl* c : {inPanel, skinned, inSkinned, dying, afterDying}) c->IsSkinned = 1;
  // Making the other windows may have given this control one as well. It is dropped here, and the
  // assertion makes sure of that before the broadcast.
  windowless->DropWindow();
  ASSERT_FALSE(windowless->HandleAllocated());
  dying->Destroying();
  gui::TMessage message = Command(SMC_NEWSKIN);
  BroadcastToControls(form, message);
  const struct {
    const char* name;
    const std::vector<int>& received;
    size_t count;
  } cases[] = {
      {"graphic", graphic->Received, 1},   {"panel", panel->Received, 0},         {"in panel", inPanel->Received, 1},
      {"skinned", skinned->Received, 1},   {"in skinned", inSkinned->Received, 0}, {"dying", dying->Received, 0},
      {"after dying", afterDying->Received, 1}, {"windowless", windowless->Received, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.received.size(), c.count) << c.name;
  EXPECT_EQ(form->Received.size(), 0u);
  EXPECT_FALSE(windowless->HandleAllocated());

  // A skip hook keeps the walk out of the controls it names.
  static TRecControl* skipped;
  // The hook's lambda captures nothing, so it reaches the panel through a static.
  skipped = panel;
  BroadcastSkipHook = [](gui::TControl* Control) { return Control == skipped; };
  BroadcastToControls(form, message);
  // The hook is global and would go on skipping controls in later broadcasts, so it is cleared
  // right after use.
  BroadcastSkipHook = nullptr;
  // inPanel keeps only the message from the first broadcast, because skipping the panel skips what
  // lies inside it. afterDying is outside and now has two.
  EXPECT_EQ(inPanel->Received.size(), 1u);
  EXPECT_EQ(afterDying->Received.size(), 2u);
}

// This broadcast works from a window handle. No control here is marked as skinned, yet the direct
// children get the message, and the walk goes neither deeper nor back to the form itself.
TEST_F(SkinCommandHelpers, BroadcastToChildWindowsReachesOnlyDirectChildren) {
  auto* child = Child<TRecControl>(form, 0, 0, 100, 100);
  auto* grandchild = Child<TRecControl>(child, 5, 5);
  auto* second = Child<TRecControl>(form, 110, 0);
  for (TRecControl* c : {child, grandchild, second}) c->HandleNeeded();
  gui::TMessage message = Command(SMC_REFRESH);
  BroadcastToChildWindows(form->Handle(), message);
  EXPECT_EQ(child->Received, std::vector<int>{SMC_REFRESH});
  EXPECT_EQ(second->Received, std::vector<int>{SMC_REFRESH});
  EXPECT_TRUE(grandchild->Received.empty());
  EXPECT_TRUE(form->Received.empty());
}

TEST_F(SkinCommandHelpers, AMessageForTheProviderGoesToTheFirstLiveOne) {
  // Static because the handler lambda captures nothing, and cleared because a static keeps its
  // contents if the test is repeated in one process.
  static std::vector<gui::TComponent*> handed;
  handed.clear();
  gui::TMessage message = Command(SMC_REFRESH);
  PassToFormProvider(form, message);  // nobody has filled the slots: nothing happens
  auto* other = new gui::TComponent(form);
  auto* dying = new gui::TComponent(form);
  auto* live = new gui::TComponent(form);
  auto* second = new gui::TComponent(form);
  // Of the four components, other is refused by the slot, dying is accepted but being destroyed,
  // and live and second both qualify. Only live may be handed the message, as it comes first.
  dying->Destroying();
  static gui::TComponent* notProvider;
  notProvider = other;
  FormSkinning.IsSkinProvider = [](gui::TComponent* c) { return c != notProvider; };
  FormSkinning.HandleDirectMessage = [](gui::TComponent* c, gui::TMessage&) { handed.push_back(c); };
  PassToFormProvider(form, message);
  // The slots are global, so they are emptied again before anything else runs.
  FormSkinning = TFormSkinningSlots();
  EXPECT_EQ(handed, std::vector<gui::TComponent*>{live});
  (void)second;
}

TEST_F(SkinCommandHelpers, ChildUpdatesEndWhereTheyCanBeTold) {
  form->Show();
  auto* shown = Child<TRecControl>(form, 0, 0);
  auto* hidden = Child<TRecControl>(form, 40, 0);
  auto* graphic = Child<TRecGraphic>(form, 80, 0);
  shown->HandleNeeded();
  hidden->HandleNeeded();
  hidden->Hide();
  // While this global flag is set, EndChildUpdates tells nobody, not even the visible child. It
  // must be false again before the next call.
  AnimationRunning = true;
  EndChildUpdates(form);
  EXPECT_TRUE(shown->Received.empty());
  AnimationRunning = false;
  EndChildUpdates(form);
  EXPECT_EQ(shown->Received, std::vector<int>{SMC_PARENTUPDATED});
  EXPECT_TRUE(hidden->Received.empty());
  EXPECT_TRUE(graphic->Received.empty());  // graphic controls are left out
  // This variant goes by child windows and not by controls, so the hidden child is told as well;
  // the shown one now has its second message.
  EndChildWindowUpdates(form->Handle());
  EXPECT_EQ(shown->Received.size(), 2u);
  EXPECT_EQ(hidden->Received, std::vector<int>{SMC_PARENTUPDATED});

  NotifyFormSectionChanged(shown);
  // The notice goes to the form that the control belongs to. Finding only this entry also shows
  // that the update calls above sent the form nothing.
  EXPECT_EQ(form->Received, std::vector<int>{SMC_SECTIONCHANGED});
}

TEST_F(SkinCommandHelpers, PlaceControlAfterPutsAControlJustAboveItsSibling) {
  auto* label = Child<TRecGraphic>(form, 0, 0);  // graphic children are counted apart
  label->SetName("L");
  std::vector<TRecControl*> c;
  for (const char* name : {"A", "B", "C", "D", "E"}) {
    c.push_back(Child<TRecControl>(form, 0, 0));
    c.back()->SetName(name);
    c.back()->HandleNeeded();
  }
  auto* stranger = Child<TRecControl>(c[4], 0, 0);  // a child of E, not of the form
  // Graphic children come before windowed ones in the control list, so the label's L leads each
  // expected text however the others move.
  auto order = [&] {
    std::string text;
    for (int i = 0; i < form->ControlCount(); ++i) text += form->Controls(i)->Name();
    return text;
  };
  // The form's child windows from the top of the z-order down.
  auto windows = [&] {
    std::string text;
    // Windows that belong to none of the five controls add nothing to the text.
    for (win::HWND w = win::GetWindow(form->Handle(), win::GW_CHILD); w; w = win::GetWindow(w, win::GW_HWNDNEXT))
      for (TRecControl* control : c)
        if (control->Handle() == w) text += control->Name();
    return text;
  };
  // The cases run on one form, each starting from the order the last one left. A later control
  // lies higher, so the windows read in reverse: moving A after C turns ABCDE into BCADE, and the
  // windows from the top down are E, D, A, C, B, with A just above C.
  const struct {
    gui::TControl* Control;
    gui::TControl* Sibling;
    const char* Order;
    const char* Windows;
  } cases[] = {
      {c[0], c[2], "LBCADE", "EDACB"},  // from below the sibling
      {c[3], c[1], "LBDCAE", "EACDB"},  // from above it
      {c[3], c[1], "LBDCAE", "EACDB"},  // already there
      {c[1], c[0], "LDCABE", "EBACD"},
      {c[0], label, "LDCABE", "EBACD"},     // a sibling of the other kind: nothing
      {c[0], stranger, "LDCABE", "EBACD"},  // not a child of the parent: nothing
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Control->Name() + " after " + k.Sibling->Name());
    PlaceControlAfter(k.Control, k.Sibling);
    EXPECT_EQ(order(), k.Order);
    EXPECT_EQ(windows(), k.Windows);
  }
}

TEST_F(SkinCommandHelpers, ControlHelpers) {
  auto* top = Child<TRecControl>(form, 0, 0, 50, 20);
  auto* bottom = Child<TRecControl>(form, 0, 0, 50, 15);
  auto* graphicTop = Child<TRecGraphic>(form, 0, 0, 50, 7);
  top->SetAlign(gui::alTop);
  bottom->SetAlign(gui::alTop);
  graphicTop->SetAlign(gui::alTop);
  // For top alignment the heights add up: 20 + 15 = 35, and 42 with the graphic control's 7. No
  // child has the other two alignments, so those give 0.
  const struct {
    gui::TAlign align;
    bool graphic;
    int extent;
  } extents[] = {{gui::alTop, false, 35}, {gui::alTop, true, 42}, {gui::alClient, true, 0}, {gui::alNone, true, 0}};
  for (const auto& e : extents) EXPECT_EQ(AlignedChildrenExtent(form, e.align, e.graphic), e.extent) << int(e.align);

  // The alignment table is read modulo 128; a value naming no alignment reads as left.
  const struct {
    int Alignment;
    win::UINT Flag;
  } alignments[] = {{0, win::DT_LEFT}, {1, win::DT_RIGHT}, {2, win::DT_CENTER}, {129, win::DT_RIGHT},
                    {3, win::DT_LEFT},  {127, win::DT_LEFT}, {-1, win::DT_LEFT}};
  for (const auto& a : alignments) EXPECT_EQ(AlignmentFlag(gui::TAlignment(a.Alignment)), a.Flag) << a.Alignment;
  // The part common to all results is 0x44, and the low bits carry the alignment: 0 for left, 1
  // for centre, 2 for right. The value 7 names no alignment and falls back to left.
  EXPECT_EQ(DrawTextFlagsFor(top, gui::TAlignment(7)), 0x44u);
  EXPECT_EQ(DrawTextFlagsFor(top, gui::taCenter), 0x45u);
  EXPECT_EQ(DrawTextFlagsFor(top, gui::taRightJustify), 0x46u);
  // Right-to-left reading swaps the sides, so left justification now gives the right flag: 0x44 +
  // 2 = 0x46.
  top->SetBiDiMode(gui::bdRightToLeft);
  EXPECT_EQ(DrawTextFlagsFor(top, gui::taLeftJustify), 0x46u);

  EXPECT_EQ(OwnerFormOf(top), form);
  EXPECT_EQ(OwnerFormOf(nullptr), nullptr);
  // To paint, a control needs a parent and must not be in destruction, and a windowed one also
  // needs its window. A graphic control has no window of its own, so none is asked of it.
  EXPECT_FALSE(ControlCanPaint(nullptr));
  EXPECT_FALSE(ControlCanPaint(top));  // no window yet
  top->HandleNeeded();
  EXPECT_TRUE(ControlCanPaint(top));
  EXPECT_TRUE(ControlCanPaint(graphicTop));
  EXPECT_FALSE(ControlCanPaint(form));  // no parent
  top->Destroying();
  EXPECT_FALSE(ControlCanPaint(top));

  // Lies two levels below the form, so the search has to climb past bottom to reach the top
  // window.
  auto* inner = Child<TRecControl>(bottom, 2, 3);
  EXPECT_EQ(TopParentWindow(inner->Handle()), form->Handle());
  // The rectangle is measured from the window's own corner and not from the screen. The expected
  // left and top are therefore the client origin on the screen less the window's position there.
  win::RECT client{};
  ClientRectInWindow(form->Handle(), client);
  win::RECT window{};
  win::GetWindowRect(form->Handle(), &window);
  win::POINT origin{0, 0};
  win::ClientToScreen(form->Handle(), &origin);
  EXPECT_EQ(client.left, origin.x - window.left);
  EXPECT_EQ(client.top, origin.y - window.top);
  EXPECT_EQ(client.right - client.left, form->ClientWidth());
}

// A 32-bit surface to paint into, white at first.
class TSurface {
public:
  TSurface(int Width, int Height) {
    FSurface.Resize(Width, Height);
    // The device context draws straight into FSurface, so Pixel sees the result without a copy
    // back. The destructor deletes the context while the surface still exists, since members go
    // after its body has run.
    FDC = win::CreateSurfaceDC(&FSurface, {0, 0}, nullptr);
    win::PatBlt(FDC, 0, 0, Width, Height, win::WHITENESS);
  }
  ~TSurface() { win::DeleteDC(FDC); }
  win::HDC DC() const { return FDC; }
  uint32_t Pixel(int X, int Y) { return FSurface.Row(Y)[X] & 0xFFFFFF; }  // 0xRRGGBB
  // Saved as an opaque PNG in the working directory (the build directory under ctest).
  bool Save(const std::string& Name) {
    // The opaque top byte is forced on a copy, so saving leaves the surface under test as it was.
    win::Surface shot = FSurface;
    for (uint32_t& p : shot.pixels) p |= 0xFF000000u;
    return display::SavePng(shot, Name);
  }

private:
  win::Surface FSurface;
  win::HDC FDC;
};

TEST_F(SkinCommandHelpers, GraphicChildrenArePaintedOverTheFormsBackgroundAtTheOffset) {
  form->Show();
  auto* red = Child<TRecGraphic>(form, 10, 10, 20, 10);
  red->PaintColor = gui::TColor(0x0000FF);
  auto* windowed = Child<TRecControl>(form, 50, 10, 20, 10);  // windowed children are not painted here
  windowed->PaintColor = gui::TColor(0x00FF00);
  Child<TRecGraphic>(form, 60, 40, 20, 10);  // paints nothing of its own: the form's colour shows
  const win::COLORREF back = gui::ColorToRGB(form->Color());
  // A COLORREF keeps red in its low byte and the surface keeps it in the third, so red and blue
  // change places: 0x0000FF becomes 0xFF0000.
  const uint32_t backPixel = ((back & 0xFF) << 16) | (back & 0xFF00) | ((back >> 16) & 0xFF);
  // The surface starts white; with a white form, the checks could not tell painted background from
  // untouched surface.
  ASSERT_NE(backPixel, 0xFFFFFFu);
  TSurface surface(120, 80);
  // The offset moves the red control from (10, 10) to (15, 13). At 20 by 10 it covers x 15 to 34
  // and y 13 to 22, so x = 35 is the first column outside. The empty graphic control moves to x 65
  // to 84 and y 43 to 52, and (60, 15) lies where the windowed control would have been.
  PaintChildrenToDC(surface.DC(), form, true, gui::Point(5, 3));
  EXPECT_EQ(red->Paints, 1);
  EXPECT_EQ(windowed->Paints, 0);
  EXPECT_EQ(surface.Pixel(15, 13), 0xFF0000u);  // red, at its place moved by the offset
  EXPECT_EQ(surface.Pixel(34, 22), 0xFF0000u);
  EXPECT_EQ(surface.Pixel(35, 13), 0xFFFFFFu);
  EXPECT_EQ(surface.Pixel(60, 15), 0xFFFFFFu);
  EXPECT_EQ(surface.Pixel(65, 43), backPixel);
  EXPECT_EQ(surface.Pixel(84, 52), backPixel);
  EXPECT_EQ(surface.Pixel(85, 52), 0xFFFFFFu);
  EXPECT_TRUE(surface.Save("PaintChildrenToDC.png"));
  // The form was asked for its background, then for its colour.
  EXPECT_EQ(form->Received, (std::vector<int>{SMC_GETBGINFO, SMC_GETBGCOLOR}));
}

TEST_F(SkinCommandHelpers, PaintingChildrenFromInsideItselfDoesNothing) {
  form->Show();
  auto* child = Child<TRecGraphic>(form, 10, 10, 20, 10);
  child->PaintColor = gui::TColor(0x0000FF);
  TSurface surface(120, 80);
  // The handler calls back into the painting that is running it. Unless the inner call returned at
  // once, the two would call each other without end.
  child->OnPaint = [&] { PaintChildrenToDC(surface.DC(), form, true, gui::Point(0, 0)); };
  PaintChildrenToDC(surface.DC(), form, true, gui::Point(0, 0));
  EXPECT_EQ(child->Paints, 1);
  // The two messages are those of the outer call; the inner one asked the form nothing.
  EXPECT_EQ(form->Received.size(), 2u);
  // Once it has returned it works again.
  child->OnPaint = nullptr;
  PaintChildrenToDC(surface.DC(), form, true, gui::Point(0, 0));
  EXPECT_EQ(child->Paints, 2);
}

TEST_F(SkinCommandHelpers, WithNothingToDrawOnTheFormIsOnlyToldItIsHalfVisible) {
  form->Show();
  auto* child = Child<TRecGraphic>(form, 10, 10, 20, 10);
  child->PaintColor = gui::TColor(0x0000FF);
  TSurface surface(120, 80);
  // An empty clip region leaves no pixel to draw on, though the form itself is visible. The form
  // then gets the one notice and no questions about its background.
  win::IntersectClipRect(surface.DC(), 0, 0, 0, 0);
  PaintChildrenToDC(surface.DC(), form, true, gui::Point(0, 0));
  EXPECT_EQ(child->Paints, 0);
  EXPECT_EQ(form->Received, std::vector<int>{SMC_SETHALFVISIBLE});
  // A hidden form paints nothing when only visible forms are asked for.
  form->Received.clear();
  form->Hide();
  // A new surface is needed, because the first one still has its empty clip region and would hide
  // the effect of the last argument.
  TSurface other(120, 80);
  PaintChildrenToDC(other.DC(), form, true, gui::Point(0, 0));
  EXPECT_TRUE(form->Received.empty());
  PaintChildrenToDC(other.DC(), form, false, gui::Point(0, 0));
  EXPECT_EQ(child->Paints, 1);
}

}  // namespace
}  // namespace skin
