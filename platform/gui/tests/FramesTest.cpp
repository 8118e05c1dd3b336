// Frames: read from their own description, placed on a form (twice) from the form's, each
// copy owning its controls; written back as what differs; and one form showing speed
// buttons, a frame and a page control together; a frame whose controls lie outside it
// scrolls.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/gui/controls/SpeedButton.h"
#include "platform/gui/controls/TabControls.h"
#include "platform/gui/forms/Frames.h"
#include "platform/gui/streams/Streams.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/GuiTestSupport.h"
#include "platform/win/user/ScrollBars.h"

namespace gui::testing {
namespace {

using namespace win;

// Published names are what a description refers to: the objects called Title and Ok land in the
// two fields, and OkClick is found by its name as a handler. Clicks belongs to the instance, so a
// test can tell which copy's handler ran.
class TPickerFrame : public TFrame {
  QUORVEX_CLASS(TPickerFrame, TFrame)

public:
  using TFrame::TFrame;
  TTestBox* Title = nullptr;
  TTestBox* Ok = nullptr;
  int Clicks = 0;
  void OkClick(TObject*) { ++Clicks; }

  QUORVEX_PUBLISHED(QUORVEX_FIELD(Title), QUORVEX_FIELD(Ok), QUORVEX_METHOD(OkClick))
};

// The fields only point at the frames. The form is their owner and destroys them, so nothing here
// deletes them.
class TFramedForm : public TForm {
  QUORVEX_CLASS(TFramedForm, TForm)

public:
  using TForm::TForm;
  TPickerFrame* First = nullptr;
  TPickerFrame* Second = nullptr;

  QUORVEX_PUBLISHED(QUORVEX_FIELD(First), QUORVEX_FIELD(Second))
};

// A frame whose description places the frame itself: hostile, it must not recurse forever.
class TLoopFrame : public TFrame {
  QUORVEX_CLASS(TLoopFrame, TFrame)

public:
  using TFrame::TFrame;
};

// Records the components it was told are going.
class TFreeWatch : public TComponent {
  QUORVEX_CLASS(TFreeWatch, TComponent)

public:
  using TComponent::TComponent;
  std::vector<std::string> Freed;
  // FreeNotification asks Component to tell this watcher when it is destroyed, though neither owns
  // the other. It has to be called while the component is still alive.
  void Watch(TComponent* Component) { Component->FreeNotification(this); }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    inherited::Notification(AComponent, Operation);
    // The name is copied into a string at once, because the component is on its way out and its
    // pointer must not be kept.
    if (Operation == opRemove) Freed.push_back(AComponent->GetNamePath());
  }
};

class Frames : public GuiTest {
protected:
  // The reader finds a class by the name written in a description, so both frame classes are
  // registered before a test reads one. An unknown name raises EClassNotFound, as a test below
  // shows.
  Frames() { RegisterClasses({TPickerFrame::StaticClass(), TLoopFrame::StaticClass()}); }
  void ClickOn(TControl* Control) {
    session.Click(Center(Control));
    // The click is only queued input until the messages are pumped; the handlers have run when
    // this returns.
    session.PumpUntilIdle();
  }
};

TEST_F(Frames, PlacedTwiceEachCopyOwnsItsControlsBindsItsHandlersAndGoesWithTheForm) {
  // With no owner the form belongs to the test, which deletes it below.
  auto* form = NewForm<TFramedForm>(nullptr);
  TPickerFrame* first = form->First;
  TPickerFrame* second = form->Second;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first->Ok, nullptr);
  ASSERT_NE(second->Ok, nullptr);
  EXPECT_NE(first->Ok, second->Ok);
  for (TPickerFrame* frame : {first, second}) {
    EXPECT_EQ(frame->Owner(), form);
    EXPECT_EQ(frame->Parent(), form);
    EXPECT_EQ(frame->ComponentCount(), 2);
    for (TTestBox* box : {frame->Title, frame->Ok}) {
      EXPECT_EQ(box->Owner(), frame);
      EXPECT_EQ(box->Parent(), frame);
    }
    EXPECT_EQ(frame->Width(), 170);  // from the frame's description
  }
  // The form's names and positions; its override reaches the second copy only.
  EXPECT_EQ(first->Name(), "First");
  EXPECT_EQ(second->Name(), "Second");
  EXPECT_EQ(second->Left(), 200);
  EXPECT_EQ(first->Title->Caption(), "Picker");
  // Both titles start as "Picker" from the frame's own description. The form's description then
  // changes this one, which must not leak into the first copy.
  EXPECT_EQ(second->Title->Caption(), "Second");

  form->Show();
  session.PumpUntilIdle();
  // The window tree has to follow the Parent tree: form, then frame, then box.
  EXPECT_EQ(GetParent(first->Handle()), form->Handle());
  EXPECT_EQ(GetParent(first->Ok->Handle()), first->Handle());
  ClickOn(second->Ok);
  EXPECT_EQ(first->Clicks, 0);
  EXPECT_EQ(second->Clicks, 1);
  session.Click({0, 0});  // elsewhere, so that the next click is no double click
  ClickOn(first->Ok);
  EXPECT_EQ(first->Clicks, 1);
  EXPECT_EQ(second->Clicks, 1);

  // The watcher is a local that outlives the form, so it is still there to be told while the form
  // is being deleted.
  TFreeWatch watch;
  for (TPickerFrame* frame : {first, second})
    for (TComponent* c : {static_cast<TComponent*>(frame), static_cast<TComponent*>(frame->Title),
                          static_cast<TComponent*>(frame->Ok)})
      watch.Watch(c);
  // Called by hand while the object is still a whole TFramedForm: once delete runs the
  // destructors, virtual calls no longer reach the derived class.
  form->BeforeDestruction();
  delete form;
  // Sorted because the order of destruction is not what is checked. Two frames and two boxes in
  // each make six names, each reported exactly once.
  std::sort(watch.Freed.begin(), watch.Freed.end());
  EXPECT_EQ(watch.Freed, (std::vector<std::string>{"First", "Ok", "Ok", "Second", "Title", "Title"}));
}

TEST_F(Frames, PlacedFramesAreWrittenAsWhatDiffersAndReadBack) {
  auto* form = NewForm<TFramedForm>(Application);
  // One caption is changed in code, so the text must carry a difference that no description holds.
  form->First->Ok->SetCaption("Go");
  TStringStream written;
  written.WriteComponent(form);
  const std::string text = written.DataString();
  EXPECT_NE(text.find("inline First: TPickerFrame"), std::string::npos) << text;
  // The spaces matter: each level indents by two, so a property of a box in a frame on the form
  // stands at six.
  EXPECT_NE(text.find("inherited Ok: TTestBox\n      Caption = 'Go'"), std::string::npos) << text;
  EXPECT_NE(text.find("inherited Title: TTestBox\n      Caption = 'Second'"), std::string::npos) << text;
  EXPECT_EQ(text.find("OnClick"), std::string::npos) << text;  // bound as the frame binds it
  // 170 comes from the frame's own description, so it is no difference and is left out.
  EXPECT_EQ(text.find("Width = 170"), std::string::npos) << text;
  form->BeforeDestruction();
  delete form;  // so that the copy gets the same name

  // Constructed directly, the form has no frames yet; ReadComponent makes them from the text and
  // fills the fields.
  auto* copy = new TFramedForm(Application);
  TStringStream read(text);
  read.ReadComponent(copy);
  ASSERT_NE(copy->First, nullptr);
  EXPECT_EQ(copy->First->Ok->Caption(), "Go");
  // Only the first copy's Ok is in the text with a caption. This one gets "OK" from the frame's
  // own description, which is read before the form's differences are applied.
  EXPECT_EQ(copy->Second->Ok->Caption(), "OK");
  EXPECT_EQ(copy->Second->Title->Caption(), "Second");
  EXPECT_EQ(copy->First->ComponentCount(), 2);
  // The text holds no OnClick, so the binding comes from reading the frame's description, with the
  // new frame as its target and not the deleted one.
  EXPECT_EQ(copy->First->Ok->OnClick, TNotifyEvent::Bind(copy->First, &TPickerFrame::OkClick));
  TStringStream again;
  again.WriteComponent(copy);
  // Writing the copy must give the same text to the letter, the form's name included.
  EXPECT_EQ(again.DataString(), text);
}

TEST_F(Frames, MadeInCodeReadsItsDescriptionUnderAFreeName) {
  auto* form = new TForm(Application);
  auto* one = NewFrame<TPickerFrame>(form);
  auto* two = NewFrame<TPickerFrame>(form);
  // The name is the class name without its T. The second frame finds it taken within the same
  // owner and gets a number added.
  EXPECT_EQ(one->Name(), "PickerFrame");
  EXPECT_EQ(two->Name(), "PickerFrame_1");
  ASSERT_NE(two->Ok, nullptr);
  EXPECT_EQ(two->Ok->Caption(), "OK");
  EXPECT_EQ(two->Ok->Parent(), two);
  EXPECT_EQ(two->Ok->OnClick, TNotifyEvent::Bind(two, &TPickerFrame::OkClick));
  auto* plain = NewFrame<TFrame>(form);  // nothing described: an empty frame
  EXPECT_EQ(plain->ComponentCount(), 0);
}

TEST_F(Frames, BadDescriptionsRaiseAndLeaveNothingBehind) {
  auto* form = new TFramedForm(Application);
  const std::string bogus = R"(object FramedForm: TFramedForm
  inline First: TPickerFrame
    Bogus = 1
  end
end
)";
  TStringStream stream(bogus);
  // The message gives the path from the form to the property. The frame has been started when its
  // property fails, so the checks below show that it is removed again and that the published field
  // is null, not dangling.
  ExpectRaises<EReadError>([&] { stream.ReadComponent(form); }, "Error reading First.Bogus: Property Bogus does not exist");
  EXPECT_EQ(form->ComponentCount(), 0);
  EXPECT_EQ(form->First, nullptr);
  // Here First is complete before the unknown class is met, so the whole read has to be undone,
  // not just the object that failed.
  const std::string late = R"(object FramedForm: TFramedForm
  inline First: TPickerFrame
  end
  object Broken: TNoSuchClass
  end
end
)";
  TStringStream lateStream(late);
  ExpectRaises<EClassNotFound>([&] { lateStream.ReadComponent(form); }, "Class TNoSuchClass not found");
  EXPECT_EQ(form->ComponentCount(), 0);

  auto* owner = new TForm(Application);
  // Each TLoopFrame asks for another one inside it. The parser's limit on nesting ends this with
  // an exception, and the owner is left with no half-made frame.
  ExpectRaises<EParserError>([&] { NewFrame<TLoopFrame>(owner); }, "Nesting too deep on line 2");
  EXPECT_EQ(owner->ComponentCount(), 0);
}

// Italic, Flat, the tab sheets and the box on the first page have no field here; the description
// still creates them, and the test reaches the box through Pages.
class TShowcaseForm : public TForm {
  QUORVEX_CLASS(TShowcaseForm, TForm)

public:
  using TForm::TForm;
  TPickerFrame* Picker = nullptr;
  TPageControl* Pages = nullptr;
  TSpeedButton* Bold = nullptr;

  QUORVEX_PUBLISHED(QUORVEX_FIELD(Picker), QUORVEX_FIELD(Pages), QUORVEX_FIELD(Bold))
};

// Bold and Italic have different group numbers, so pressing one does not release the other. Picker
// gets only a position here; its size and controls come from its own description.
constexpr const char* kShowcase = R"(object ShowcaseForm: TShowcaseForm
  Left = 20
  Top = 20
  BorderStyle = bsDialog
  Caption = 'Speed buttons, a frame and pages'
  ClientHeight = 250
  ClientWidth = 460
  object Bold: TSpeedButton
    Left = 8
    Top = 8
    Width = 60
    Height = 24
    Caption = 'Bold'
    GroupIndex = 1
    AllowAllUp = True
    Down = True
  end
  object Italic: TSpeedButton
    Left = 70
    Top = 8
    Width = 60
    Height = 24
    Caption = 'Italic'
    GroupIndex = 2
  end
  object Flat: TSpeedButton
    Left = 132
    Top = 8
    Width = 60
    Height = 24
    Caption = 'Flat'
    Flat = True
  end
  inline Picker: TPickerFrame
    Left = 8
    Top = 40
  end
  object Pages: TPageControl
    Left = 190
    Top = 40
    Width = 260
    Height = 200
    object General: TTabSheet
      Caption = 'General'
      object OnGeneral: TTestBox
        Left = 10
        Top = 10
        Width = 120
        Height = 40
        Caption = 'on general'
        Color = 65535
      end
    end
    object More: TTabSheet
      Caption = 'More'
    end
  end
end
)";

TEST_F(Frames, FormWithSpeedButtonsAFrameAndPagesScreenshot) {
  // Registered before ReadComponent, since the reader looks classes up by name.
  RegisterClasses({TTabSheet::StaticClass(), TSpeedButton::StaticClass()});
  auto* form = new TShowcaseForm(Application);
  TStringStream stream(kShowcase);
  stream.ReadComponent(form);
  form->Show();
  session.PumpUntilIdle();
  const HWND window = form->Handle();
  // The frame's title box, the first page's box and the stuck-down button's face all show.
  const TPoint title = form->ScreenToClient(form->Picker->Title->ClientToScreen({8, 20}));
  EXPECT_EQ(session.PixelAt(window, title.x, title.y), ColorToRGB(TColor(14745599)));
  TControl* onGeneral = form->Pages->Pages(0)->Controls(0);
  const TPoint box = form->ScreenToClient(onGeneral->ClientToScreen({100, 30}));
  // The description's Color = 65535 is 0x00FFFF: red 255, green 255, blue 0, which is clYellow.
  EXPECT_EQ(session.PixelAt(window, box.x, box.y), ColorToRGB(clYellow));
  EXPECT_TRUE(form->Bold->Down());
  SaveScreenshot(window, "SpeedButtonsFrameAndPages.png");
}

// A frame on a form with a box beyond its bottom: the vertical bar shows (the horizontal
// one does not), the user's and the program's scroll requests move the box, and the box
// moved back inside takes the bar away.
TEST_F(Frames, ControlsBeyondTheFrameScrollItsContent) {
  auto* form = new TForm(Application);
  form->SetBounds(20, 20, 400, 300);
  auto* frame = NewFrame<TFrame>(form);
  frame->SetParent(form);
  frame->SetBounds(10, 10, 200, 150);
  auto* box = new TTestBox(frame);
  box->SetParent(frame);
  // The bottom edge is 300 + 50 = 350, beyond the frame's 150. The right edge is 20 + 100 = 120,
  // which fits beside the vertical bar, so no horizontal one is needed.
  box->SetBounds(20, 300, 100, 50);
  box->SetColor(clYellow);
  form->Show();
  session.PumpUntilIdle();
  TControlScrollBar* bar = frame->VertScrollBar();
  ASSERT_TRUE(bar->IsScrollBarVisible());
  EXPECT_FALSE(frame->HorzScrollBar()->IsScrollBarVisible());
  EXPECT_EQ(bar->Range(), 350);
  const int page = frame->ClientHeight();
  EXPECT_EQ(page, 150);
  const HWND window = frame->Handle();
  EXPECT_NE(session.PixelAt(window, 50, 120), ColorToRGB(clYellow));

  // A click in the trough below the thumb pages down; twice reaches the end.
  RECT bounds;
  GetWindowRect(window, &bounds);
  // In screen coordinates: the middle of the bar across, and 30 pixels up from the bottom to stay
  // clear of the arrow button.
  const POINT trough{bounds.right - GetSystemMetrics(SM_CXVSCROLL) / 2, bounds.bottom - 30};
  const auto clickTrough = [&] {
    QueueClick(trough);
    session.PumpUntilIdle();
  };
  clickTrough();
  EXPECT_EQ(bar->Position(), page);
  // The box's top is now 150, just at the lower edge and still out of view.
  EXPECT_EQ(box->Top(), 300 - page);
  clickTrough();
  // A second full page would give 300, but the last position is the range less the page, 350 - 150
  // = 200.
  EXPECT_EQ(bar->Position(), 350 - page);
  EXPECT_EQ(GetScrollPos(window, SB_VERT), 350 - page);
  session.PumpUntilIdle();
  // At position 200 the box covers 100 to 150 down the frame, so 120 is inside it and 60 is above
  // it.
  EXPECT_EQ(session.PixelAt(window, 50, 120), ColorToRGB(clYellow));
  EXPECT_NE(session.PixelAt(window, 50, 60), ColorToRGB(clYellow));

  // The cases run in order, each starting where the one before ended. A line is 8 and a page 150:
  // from 8 a page down gives 158, the next stops at 200, and a page up gives 50. A thumb value of
  // 999 is also held to 200, and SB_ENDSCROLL moves nothing.
  struct Case {
    WORD code;
    int thumb;
    int position;
  } const cases[] = {
      {SB_TOP, 0, 0},           {SB_LINEDOWN, 0, 8},       {SB_LINEDOWN, 0, 16}, {SB_LINEUP, 0, 8},
      {SB_PAGEDOWN, 0, 158},    {SB_PAGEDOWN, 0, 200},     {SB_PAGEUP, 0, 50},   {SB_THUMBPOSITION, 120, 120},
      {SB_THUMBPOSITION, 999, 200}, {SB_BOTTOM, 0, 200},  {SB_ENDSCROLL, 0, 200}, {SB_LINEUP, 0, 192},
  };
  for (const Case& c : cases) {
    // The code is the low word and the thumb position the high word; a zero lParam means the
    // window's own bar, not a scroll bar control.
    SendMessageW(window, WM_VSCROLL, MAKEWPARAM(c.code, c.thumb), 0);
    EXPECT_EQ(bar->Position(), c.position) << c.code << " " << c.thumb;
    EXPECT_EQ(box->Top(), 300 - c.position) << c.code << " " << c.thumb;
  }

  // The range counts what is scrolled out above; moved inside at the top, the box needs no
  // scrolling and the bar goes.
  box->SetTop(box->Top() - 150);
  // The position is 192, so the box was at 108 and is now at -42. Adding the 192 back gives 150 in
  // the content, and its height of 50 makes the range 200, still more than the 150 in view.
  EXPECT_EQ(bar->Range(), 200);
  EXPECT_TRUE(bar->IsScrollBarVisible());
  SendMessageW(window, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(box->Top(), 150);
  // At the top the box now ends at 100, within the 150 in view.
  box->SetTop(50);
  session.PumpUntilIdle();
  EXPECT_FALSE(bar->IsScrollBarVisible());
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(session.PixelAt(window, 50, 70), ColorToRGB(clYellow));
}

// Without AutoScroll the range is the program's, and stored with the frame.
TEST_F(Frames, SetRangeScrollsWithoutAutoScrollAndIsStored) {
  auto* form = new TForm(Application);
  auto* frame = NewFrame<TFrame>(form);
  frame->SetParent(form);
  frame->SetBounds(0, 0, 200, 150);
  // Set before the range, so that the range is not worked out from the controls, of which there
  // are none.
  frame->SetAutoScroll(false);
  frame->HorzScrollBar()->SetRange(500);
  form->Show();
  session.PumpUntilIdle();
  EXPECT_TRUE(frame->HorzScrollBar()->IsScrollBarVisible());
  EXPECT_FALSE(frame->VertScrollBar()->IsScrollBarVisible());
  // Past the end on purpose: the position is held to the range less the visible width.
  frame->HorzScrollBar()->SetPosition(1000);
  EXPECT_EQ(frame->HorzScrollBar()->Position(), 500 - frame->ClientWidth());
  TStringStream out("");
  out.WriteComponent(frame);
  EXPECT_NE(out.DataString().find("HorzScrollBar.Range = 500"), std::string::npos) << out.DataString();
  // The vertical bar was left as it was, so nothing of it is written.
  EXPECT_EQ(out.DataString().find("VertScrollBar"), std::string::npos) << out.DataString();
}

}  // namespace
}  // namespace gui::testing
