// The class library's buttons, check boxes, radio buttons, group box, scroll bar and bitmap
// button: read from a form description, then used with injected mouse and keyboard input.
#include <string>
#include <vector>

#include "platform/gui/controls/Buttons.h"
#include "platform/gui/controls/StdCtrls.h"
#include "platform/gui/controls/XPMan.h"
#include "platform/gui/streams/Streams.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/GuiTestSupport.h"
#include "platform/win/user/controls/StdControls.h"

namespace gui::testing {
namespace {

using namespace win;

// The form the description below is read into. Reading it fills the published fields and ties the
// events to the published methods by name, so a name changed here has to change in the description
// and in the published list as well. The handlers do nothing but write to Events.
class TButtonsTestForm : public TForm {
  QUORVEX_CLASS(TButtonsTestForm, TForm)

public:
  using TForm::TForm;
  // The component pointers are null until the description has been read. No code here assigns
  // them.
  TButton* OKButton = nullptr;
  TButton* CancelButton = nullptr;
  TCheckBox* CheckBox1 = nullptr;
  TRadioButton* Radio1 = nullptr;
  TRadioButton* Radio2 = nullptr;
  TGroupBox* GroupBox1 = nullptr;
  TRadioButton* Radio3 = nullptr;
  TScrollBar* ScrollBar1 = nullptr;
  TBitBtn* BitBtn1 = nullptr;
  TXPManifest* XPManifest1 = nullptr;
  // One log for all handlers, in the order they were called, so that tests can check the order
  // between different events too.
  std::vector<std::string> Events;

  void OKButtonClick(TObject*) { Events.push_back("ok"); }
  void CancelButtonClick(TObject*) { Events.push_back("cancel"); }
  // Records the state as it is when the event comes, which shows that the box has already changed
  // by then: 0 is unchecked, 1 checked, 2 grayed.
  void CheckBox1Click(TObject*) { Events.push_back("check " + std::to_string(CheckBox1->State())); }
  // Shared by the three radio buttons, so the sender's name tells which one it was.
  void RadioClick(TObject* Sender) { Events.push_back("radio " + static_cast<TComponent*>(Sender)->Name()); }
  void ScrollBar1Change(TObject*) { Events.push_back("change " + std::to_string(ScrollBar1->Position())); }
  // Pos comes by reference, so a handler could change where the bar goes. This one only records
  // it.
  void ScrollBar1Scroll(TObject*, TScrollCode Code, int& Pos) {
    Events.push_back("scroll " + std::to_string(Code) + "@" + std::to_string(Pos));
  }
  void BitBtn1Click(TObject*) { Events.push_back("bitbtn"); }

  // Fields and handlers that the description refers to by name. Those left out could not be found
  // when it is read.
  QUORVEX_PUBLISHED(QUORVEX_FIELD(OKButton), QUORVEX_FIELD(CancelButton), QUORVEX_FIELD(CheckBox1),
                    QUORVEX_FIELD(Radio1), QUORVEX_FIELD(Radio2), QUORVEX_FIELD(GroupBox1), QUORVEX_FIELD(Radio3),
                    QUORVEX_FIELD(ScrollBar1), QUORVEX_FIELD(BitBtn1), QUORVEX_FIELD(XPManifest1),
                    QUORVEX_METHOD(OKButtonClick), QUORVEX_METHOD(CancelButtonClick), QUORVEX_METHOD(CheckBox1Click),
                    QUORVEX_METHOD(RadioClick), QUORVEX_METHOD(ScrollBar1Change), QUORVEX_METHOD(ScrollBar1Scroll),
                    QUORVEX_METHOD(BitBtn1Click))
};

// Radio1 and Radio3 are both checked, which works because Radio3 sits in the group box and so has
// another parent. The numbers of ScrollBar1 (maximum 50, page 10, steps of 2 and 10, start at 5)
// are the base of the positions the scroll tests expect.
constexpr const char* kButtonsDescription = R"(object ButtonsTestForm: TButtonsTestForm
  Left = 100
  Top = 80
  BorderStyle = bsDialog
  Caption = 'Buttons'
  ClientHeight = 260
  ClientWidth = 400
  object OKButton: TButton
    Left = 230
    Top = 220
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 0
    OnClick = OKButtonClick
  end
  object CancelButton: TButton
    Left = 315
    Top = 220
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 1
    OnClick = CancelButtonClick
  end
  object CheckBox1: TCheckBox
    Left = 8
    Top = 8
    Width = 140
    Height = 17
    AllowGrayed = True
    Caption = 'Find in SubFolders'
    TabOrder = 2
    OnClick = CheckBox1Click
  end
  object Radio1: TRadioButton
    Left = 8
    Top = 32
    Width = 100
    Height = 17
    Caption = 'First'
    Checked = True
    TabOrder = 3
    TabStop = True
    OnClick = RadioClick
  end
  object Radio2: TRadioButton
    Left = 8
    Top = 52
    Width = 100
    Height = 17
    Caption = 'Second'
    TabOrder = 4
    OnClick = RadioClick
  end
  object GroupBox1: TGroupBox
    Left = 160
    Top = 8
    Width = 230
    Height = 80
    Caption = 'Group'
    TabOrder = 5
    object Radio3: TRadioButton
      Left = 10
      Top = 20
      Width = 100
      Height = 17
      Caption = 'Third'
      Checked = True
      TabOrder = 0
      TabStop = True
      OnClick = RadioClick
    end
  end
  object ScrollBar1: TScrollBar
    Left = 8
    Top = 100
    Width = 200
    Height = 17
    LargeChange = 10
    Max = 50
    PageSize = 10
    Position = 5
    SmallChange = 2
    TabOrder = 6
    OnChange = ScrollBar1Change
    OnScroll = ScrollBar1Scroll
  end
  object BitBtn1: TBitBtn
    Left = 8
    Top = 220
    Width = 75
    Height = 25
    Caption = 'Open...'
    TabOrder = 7
    OnClick = BitBtn1Click
  end
  object XPManifest1: TXPManifest
  end
end
)";

class ButtonWrappers : public GuiTest {
protected:
  // Reads the form, shows it and lets it paint. The log is cleared last, so a test sees just the
  // events it causes itself.
  ButtonWrappers() {
    form = new TButtonsTestForm(Application);
    TStringStream stream(kButtonsDescription);
    stream.ReadComponent(form);
    form->Show();
    session.PumpUntilIdle();
    form->Events.clear();
  }
  std::vector<std::string>& Events() { return form->Events; }
  // Turns a point in the control into the screen position that injected clicks need, and the
  // library's point type into the system's.
  static POINT At(TControl* Control, int x, int y) {
    const TPoint p = Control->ClientToScreen({x, y});
    return {p.x, p.y};
  }
  TButtonsTestForm* form = nullptr;
};

TEST_F(ButtonWrappers, DescriptionSetsEveryProperty) {
  EXPECT_TRUE(form->OKButton->Default());
  EXPECT_EQ(form->OKButton->ModalResult(), mrOk);
  EXPECT_TRUE(form->CancelButton->Cancel());
  EXPECT_EQ(form->CheckBox1->State(), cbUnchecked);
  EXPECT_TRUE(form->CheckBox1->AllowGrayed());
  EXPECT_TRUE(form->Radio1->Checked());
  EXPECT_FALSE(form->Radio2->Checked());
  EXPECT_TRUE(form->Radio3->Checked());  // another parent, another group
  EXPECT_EQ(form->Radio3->Parent(), form->GroupBox1);
  EXPECT_EQ(form->ScrollBar1->Position(), 5);
  EXPECT_EQ(form->ScrollBar1->PageSize(), 10);
  EXPECT_NE(form->XPManifest1, nullptr);
  EXPECT_TRUE(Events().empty());
  // Windows of the system's classes (subclassed), in the state the properties describe.
  EXPECT_EQ(SendMessageW(form->Radio1->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
  // The kind of a button is a number in the low bits of its style, not a set of flags, so it is
  // masked out and compared as a whole.
  EXPECT_EQ(GetWindowLongPtrW(form->OKButton->Handle(), GWL_STYLE) & BS_TYPEMASK, LONG_PTR(BS_DEFPUSHBUTTON));
  // The bitmap button is an owner-drawn window, since it paints its glyph and caption itself.
  EXPECT_EQ(GetWindowLongPtrW(form->BitBtn1->Handle(), GWL_STYLE) & BS_TYPEMASK, LONG_PTR(BS_OWNERDRAW));
  EXPECT_EQ(GetScrollPos(form->ScrollBar1->Handle(), SB_CTL), 5);

  // What is written back reads the same.
  TStringStream written;
  written.WriteComponent(form);
  const std::string text = written.DataString();
  // Each line is looked for on its own, so the order and indentation of the written text do not
  // matter.
  for (const char* line : {"Default = True", "ModalResult = 1", "Cancel = True", "AllowGrayed = True",
                           "Checked = True", "PageSize = 10", "OnScroll = ScrollBar1Scroll", "object XPManifest1: TXPManifest"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(ButtonWrappers, EnterAndEscapeClickDefaultAndCancel) {
  // The focus must be on something other than a button, as a focused button would take Enter for
  // itself. The second half of the test shows that.
  form->CheckBox1->SetFocus();
  PressKey(VK_RETURN);
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Events(), (std::vector<std::string>{"ok", "cancel"}));
  // Both clicks set the form's result. Escape came last, so its value is the one that remains.
  EXPECT_EQ(form->ModalResult(), mrCancel);
  // A focused button takes Enter from the default one, and the dark frame with it.
  form->CancelButton->SetFocus();
  session.PumpUntilIdle();
  EXPECT_EQ(GetWindowLongPtrW(form->OKButton->Handle(), GWL_STYLE) & BS_TYPEMASK, LONG_PTR(BS_PUSHBUTTON));
  EXPECT_EQ(GetWindowLongPtrW(form->CancelButton->Handle(), GWL_STYLE) & BS_TYPEMASK, LONG_PTR(BS_DEFPUSHBUTTON));
  Events().clear();
  PressKey(VK_RETURN);
  EXPECT_EQ(Events(), std::vector<std::string>{"cancel"});
  form->CheckBox1->SetFocus();
  session.PumpUntilIdle();
  EXPECT_EQ(GetWindowLongPtrW(form->OKButton->Handle(), GWL_STYLE) & BS_TYPEMASK, LONG_PTR(BS_DEFPUSHBUTTON));
  // A disabled default button is not clicked.
  form->OKButton->SetEnabled(false);
  Events().clear();
  // The focus is still on the check box, so Enter would go to the default button if that were
  // enabled.
  PressKey(VK_RETURN);
  EXPECT_TRUE(Events().empty());
}

TEST_F(ButtonWrappers, ModalResultOfTheClickedButtonEndsShowModal) {
  // The fixture has already shown the form, and ShowModal is to start from a hidden one.
  form->Hide();
  // ShowModal does not return until the form is done, so the click has to come from within,
  // through this responder. It returns no answer of its own, which leaves the result to the
  // clicked button.
  win::SetDialogResponder([&](win::HWND, const win::DialogInfo&) -> std::optional<intptr_t> {
    session.Click(Center(form->OKButton));
    return std::nullopt;
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(Events(), std::vector<std::string>{"ok"});
}

TEST_F(ButtonWrappers, CheckBoxCyclesAndTellsEveryChange) {
  // From unchecked the box goes to grayed, checked and back: 0, 2, 1, 0. The bare system control
  // with three states goes 0, 1, 2, 0, so the library decides the order itself.
  for (int i = 0; i < 3; ++i) session.Click(At(form->CheckBox1, 6, 8));
  EXPECT_EQ(Events(), (std::vector<std::string>{"check 2", "check 1", "check 0"}));  // grayed, checked, unchecked
  // Without the grayed state, Space takes the box from unchecked straight to checked.
  form->CheckBox1->SetAllowGrayed(false);
  form->CheckBox1->SetFocus();
  PressKey(VK_SPACE);
  EXPECT_TRUE(form->CheckBox1->Checked());
  EXPECT_EQ(SendMessageW(form->CheckBox1->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
  form->CheckBox1->SetChecked(false);  // the program's change is told as well
  // The box is already unchecked, so this second call adds no event: the log gains one "check 0",
  // not two.
  form->CheckBox1->SetChecked(false);
  EXPECT_EQ(Events(), (std::vector<std::string>{"check 2", "check 1", "check 0", "check 1", "check 0"}));
  // AllowGrayed is off by now, but that limits what the user can reach, not what the program may
  // set.
  form->CheckBox1->SetState(cbGrayed);
  EXPECT_EQ(SendMessageW(form->CheckBox1->Handle(), BM_GETCHECK, 0, 0), BST_INDETERMINATE);
}

TEST_F(ButtonWrappers, RadioButtonsUncheckTheirSiblingsOnly) {
  session.Click(At(form->Radio2, 6, 8));
  EXPECT_TRUE(form->Radio2->Checked());
  EXPECT_FALSE(form->Radio1->Checked());
  // Radio3 has the group box as its parent, so it is no sibling of the one clicked.
  EXPECT_TRUE(form->Radio3->Checked());
  EXPECT_EQ(SendMessageW(form->Radio1->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  session.Click(At(form->Radio2, 6, 8));  // already checked: nothing changes
  // One entry: Radio1 losing its check is not told as a click, nor is the second click on Radio2.
  EXPECT_EQ(Events(), std::vector<std::string>{"radio Radio2"});
}

TEST_F(ButtonWrappers, ScrollBarMovesBySmallAndLargeChangesAndByTheThumb) {
  TScrollBar* bar = form->ScrollBar1;
  // Whole clicks are queued: a press on a scroll bar holds the thread until the release.
  for (POINT p : {At(bar, 200 - 8, 8), At(bar, 180, 8), At(bar, 8, 8)}) {  // right arrow, page right, left arrow
    QueueClick(p);
    session.PumpUntilIdle();
  }
  // The three clicks add up as 5 + 2 = 7, then 7 + 10 = 17, then 17 - 2 = 15.
  EXPECT_EQ(bar->Position(), 15);
  // Each click gives the scroll code with the new position, then the change, then code 8 for the
  // end of the scroll. Code 1 is a step forward, 3 a page forward and 0 a step back. The end
  // brings no change event, as the position stays the same.
  EXPECT_EQ(Events(), (std::vector<std::string>{"scroll 1@7", "change 7", "scroll 8@7", "scroll 3@17", "change 17",
                                                "scroll 8@17", "scroll 0@15", "change 15", "scroll 8@15"}));
  // Up against the end: 50 values less a page of 10 leave 41 as the last position.
  bar->SetPosition(1000);
  // The last position is Max - PageSize + 1 = 50 - 10 + 1, and the larger value is cut to it
  // instead of being refused.
  EXPECT_EQ(bar->Position(), 41);
  EXPECT_EQ(GetScrollPos(bar->Handle(), SB_CTL), 41);
  bar->SetFocus();
  // Setting the position in code may have logged a change, so the log is emptied before the key is
  // tried.
  Events().clear();
  PressKey(VK_HOME);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(Events(), (std::vector<std::string>{"scroll 6@0", "change 0", "scroll 8@0"}));
  // A maximum of 5 below a minimum of 10 is refused, and so is a page of 60 on a bar that ends at
  // 50.
  ExpectRaises<EInvalidOperation>([&] { bar->SetParams(0, 10, 5); }, "Scrollbar property out of range");
  ExpectRaises<EInvalidOperation>([&] { bar->SetPageSize(60); }, "Scrollbar property out of range");
  // A refused call must leave the bar as it was.
  EXPECT_EQ(bar->Max(), 50);
}

TEST_F(ButtonWrappers, ScrollBarKindTurnsTheBar) {
  TScrollBar* bar = form->ScrollBar1;
  // Turning the bar swaps its sides, so 200 x 17 becomes 17 x 200. The window must also get the
  // vertical style and still hold position 5.
  bar->SetKind(sbVertical);
  EXPECT_EQ(bar->Width(), 17);
  EXPECT_EQ(bar->Height(), 200);
  EXPECT_TRUE(GetWindowLongPtrW(bar->Handle(), GWL_STYLE) & SBS_VERT);
  EXPECT_EQ(GetScrollPos(bar->Handle(), SB_CTL), 5);
}

// A glyph of two 16 x 16 images: a red square, then a blue one, on a green transparent ground.
std::unique_ptr<TBitmap> TwoGlyphs(int count = 2) {
  auto glyph = std::make_unique<TBitmap>();
  glyph->SetSize(16 * count, 16);
  TCanvas* c = glyph->Canvas();
  c->Brush()->SetColor(clLime);
  c->FillRect({0, 0, 16 * count, 16});
  // There are two colours, so count must not be more than 2.
  const TColor colours[] = {clRed, clBlue};
  for (int i = 0; i < count; ++i) {
    c->Brush()->SetColor(colours[i]);
    // Each square covers pixels 4 to 11 of its 16 pixel image both ways, which leaves a border of
    // 4 pixels in the transparent colour.
    c->FillRect({16 * i + 4, 4, 16 * i + 12, 12});
  }
  return glyph;
}

TEST_F(ButtonWrappers, BitBtnDrawsTheGlyphForItsState) {
  TBitBtn* button = form->BitBtn1;
  // With no caption the glyph stands alone in the middle, which makes its place easy to work out.
  button->SetCaption("");
  // The bitmap is gone at the end of this statement, so what is drawn later has to come from the
  // button's own copy.
  button->SetGlyph(TwoGlyphs().get());
  // Worked out from the shape: 32 wide and 16 high makes two square images.
  EXPECT_EQ(button->NumGlyphs(), 2);
  session.PumpUntilIdle();
  // Centred: 16 pixels in the 71 of the face.
  const int gx = 2 + (71 - 16) / 2, gy = 2 + (21 - 16) / 2;
  const auto pixel = [&](int x, int y) { return session.PixelAt(button->Handle(), x, y); };
  // The glyph begins at (29, 4), so this reads (37, 12), inside the red square.
  EXPECT_EQ(pixel(gx + 8, gy + 8), ColorToRGB(clRed));
  EXPECT_EQ(pixel(gx + 1, gy + 14), GetSysColor(COLOR_BTNFACE));  // the transparent ground
  button->SetEnabled(false);
  session.PumpUntilIdle();
  // A disabled button shows the second image, the blue one.
  EXPECT_EQ(pixel(gx + 8, gy + 8), ColorToRGB(clBlue));
  // One image only: disabled, it shows embossed.
  button->SetGlyph(TwoGlyphs(1).get());
  EXPECT_EQ(button->NumGlyphs(), 1);
  session.PumpUntilIdle();
  EXPECT_EQ(pixel(gx + 8, gy + 8), GetSysColor(COLOR_BTNSHADOW));
  // The square ends at pixel 11. Pixel 12 belongs to the light copy, which lies one pixel down and
  // to the right of the dark one.
  EXPECT_EQ(pixel(gx + 12, gy + 12), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(pixel(gx + 1, gy + 1), GetSysColor(COLOR_BTNFACE));
}

// The button is drawn by its owner, whose window tells double clicks apart; a person clicking
// twice quickly still means two clicks.
TEST_F(ButtonWrappers, BitBtnTakesAQuickSecondClickAsAClick) {
  session.Click(At(form->BitBtn1, 20, 12));
  session.Click(At(form->BitBtn1, 20, 12));
  EXPECT_EQ(Events(), (std::vector<std::string>{"bitbtn", "bitbtn"}));
}

TEST_F(ButtonWrappers, BitBtnLaysOutGlyphAndCaption) {
  TBitBtn* button = form->BitBtn1;
  button->SetBounds(8, 150, 100, 60);
  button->SetGlyph(TwoGlyphs(1).get());
  struct Case {
    TButtonLayout layout;
    int margin;
    POINT red;  // a pixel inside the red square
  };
  // Face: 96 x 56 from (2, 2). The text "Open..." is about 40 pixels wide, 13 high.
  const Case cases[] = {
      {blGlyphLeft, 0, {2 + 8, 30}},
      {blGlyphRight, 0, {98 - 8, 30}},
      {blGlyphTop, 0, {50, 2 + 8}},
      {blGlyphBottom, 0, {50, 58 - 8}},
  };
  // A margin of 0 puts the glyph against the side its layout names. On the left the image starts
  // at x = 2, so its red square covers 6 to 13 and x = 10 is inside. On the right it starts at 82
  // and the square covers 86 to 93. Across the other direction the image is centred: it starts at
  // y = 22, and y = 30 falls in the square.
  for (const Case& c : cases) {
    button->SetLayout(c.layout);
    button->SetMargin(c.margin);
    session.PumpUntilIdle();
    EXPECT_EQ(session.PixelAt(button->Handle(), c.red.x, c.red.y), ColorToRGB(clRed)) << "layout " << c.layout;
  }
}

TEST_F(ButtonWrappers, BitBtnGlyphTravelsInTheDescription) {
  form->BitBtn1->SetGlyph(TwoGlyphs().get());
  form->BitBtn1->SetLayout(blGlyphRight);
  TStringStream written;
  written.WriteComponent(form);
  const std::string text = written.DataString();
  EXPECT_NE(text.find("Glyph.Data = {"), std::string::npos);
  EXPECT_NE(text.find("NumGlyphs = 2"), std::string::npos);
  EXPECT_NE(text.find("Layout = blGlyphRight"), std::string::npos);

  auto* copy = new TButtonsTestForm(Application);
  std::string renamed = text;
  // Replaces the 15 letters of the form's name and keeps the colon. The class name after it has no
  // colon behind it, so the search does not hit it. The copy needs a name of its own because both
  // forms belong to Application.
  renamed.replace(renamed.find("ButtonsTestForm:"), 15, "ButtonsCopy");
  TStringStream(renamed).ReadComponent(copy);
  TBitmap* glyph = copy->BitBtn1->Glyph();
  // Both images come back as one bitmap, 32 pixels wide.
  EXPECT_EQ(glyph->Width(), 32);
  EXPECT_EQ(glyph->Height(), 16);
  EXPECT_EQ(copy->BitBtn1->NumGlyphs(), 2);
  EXPECT_EQ(copy->BitBtn1->Layout(), blGlyphRight);
  // The second image starts at x = 16 and its square 4 pixels further, so x = 20 is the first blue
  // column.
  EXPECT_EQ(glyph->Canvas()->Pixels(20, 8), clBlue);
  EXPECT_EQ(glyph->TransparentColor(), clLime);
}

TEST_F(ButtonWrappers, BitBtnKindsSetCaptionAndResult) {
  TBitBtn* button = form->BitBtn1;
  // The empty caption lets the kind put in its own text.
  button->SetCaption("");
  button->SetKind(bkCancel);
  EXPECT_EQ(button->Caption(), "Cancel");
  EXPECT_EQ(button->ModalResult(), mrCancel);
  EXPECT_TRUE(button->Cancel());
  button->SetCaption("Stop");
  button->SetKind(bkOK);  // a caption of the program's own stays
  EXPECT_EQ(button->Caption(), "Stop");
  // The result from bkCancel stays along with the caption, so the click below still gives
  // mrCancel.
  EXPECT_EQ(button->ModalResult(), mrCancel);
  session.Click(Center(button));
  // The handler runs and the form also receives the button's result: the one does not replace the
  // other.
  EXPECT_EQ(Events(), std::vector<std::string>{"bitbtn"});
  EXPECT_EQ(form->ModalResult(), mrCancel);
}

}  // namespace
}  // namespace gui::testing
