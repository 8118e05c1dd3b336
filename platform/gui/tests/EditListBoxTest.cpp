// TEdit and TListBox on a form, driven by injected input.
#include <string>
#include <vector>

#include "platform/gui/controls/Edit.h"
#include "platform/gui/controls/ListBox.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/GuiTestSupport.h"
#include "platform/win/user/controls/EditControl.h"
#include "platform/win/user/controls/ListBoxControl.h"

namespace gui::testing {
namespace {

using namespace win;

// Builds a form with two edit boxes and a list box before each test, and drives them with the
// clicks and keys that the session injects. The handlers of the first edit box and of the list
// append short texts to events, so a test can check both what was raised and in what order.
// Results are read through the controls' properties and, where the window itself matters, through
// messages sent to its handle. The constructor shows the form and pumps messages until idle, so
// the windows exist before a test asks for positions.
class EditListBox : public GuiTest {
protected:
  EditListBox() {
    form = NewForm<TForm>(Application);
    form->SetBounds(40, 40, 420, 320);
    edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 150, 21);
    other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(10, 40, 150, 21);
    list = new TListBox(form);
    list->SetParent(form);
    list->SetBounds(200, 10, 150, 120);
    for (const char* s : {"pear", "apple", "fig"}) list->Items()->Add(s);
    edit->OnChange = [this](TObject*) { events.push_back("change " + edit->Text()); };
    edit->OnEnter = [this](TObject*) { events.push_back("enter"); };
    edit->OnExit = [this](TObject*) { events.push_back("exit"); };
    list->OnClick = [this](TObject*) { events.push_back("click " + std::to_string(list->ItemIndex())); };
    list->OnDblClick = [this](TObject*) { events.push_back("dblclick " + std::to_string(list->ItemIndex())); };
    form->Show();
    session.PumpUntilIdle();
    // Drops whatever showing the form has logged, so that the sequences the tests expect start
    // from an empty list.
    events.clear();
  }
  // Asks the list's window for the item's rectangle and picks a point 5 pixels in from its left
  // edge and halfway down. The rectangle is in client coordinates while clicks take screen
  // coordinates, hence the conversion. The index is the item's current place, so call this after
  // sorting or adding.
  POINT ItemPoint(int index) {
    RECT r{};
    SendMessageW(list->Handle(), LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
    const TPoint p = list->ClientToScreen({r.left + 5, (r.top + r.bottom) / 2});
    return {p.x, p.y};
  }

  TForm* form;
  TEdit *edit, *other;
  TListBox* list;
  std::vector<std::string> events;
};

TEST_F(EditListBox, EditTypingRaisesOnChangeAndTracksModified) {
  // The edit box has the focus once the form is shown, so this click raises its exit and the next
  // one its enter. Both must stand in the log before the two changes.
  session.Click(Center(other));
  session.Click(Center(edit));
  session.Type(u"ab");
  EXPECT_EQ(edit->Text(), "ab");
  EXPECT_EQ(events, (std::vector<std::string>{"exit", "enter", "change a", "change ab"}));
  EXPECT_TRUE(edit->Modified());
  edit->SetModified(false);
  EXPECT_FALSE(edit->Modified());
  // Selection through the properties.
  edit->SetText("Hello world");
  // Offsets count from 0: in "Hello world" the w is at 6, and five characters from there make
  // "world".
  edit->SetSelStart(6);
  edit->SetSelLength(5);
  EXPECT_EQ(edit->SelText(), "world");
  // The new text takes the place of the selection and the caret ends up behind it: 6 + 5 = 11,
  // with nothing left selected.
  edit->SetSelText("there");
  EXPECT_EQ(edit->Text(), "Hello there");
  EXPECT_EQ(edit->SelStart(), 11);
  EXPECT_EQ(edit->SelLength(), 0);
}

TEST_F(EditListBox, EditSettingsReachTheWindowAndSurviveRecreation) {
  edit->SetMaxLength(3);
  edit->SetPasswordChar('#');
  edit->SetText("xy");
  edit->SetModified(true);
  // Kept to prove that the border change really replaced the window; otherwise the checks below
  // would say nothing about recreation.
  HWND before = edit->Handle();
  edit->SetBorderStyle(bsNone);  // makes a new window
  EXPECT_NE(edit->Handle(), before);
  EXPECT_FALSE(GetWindowLongPtrW(edit->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_EQ(edit->Text(), "xy");
  EXPECT_TRUE(edit->Modified());
  // These two ask the new window, not the control, since a setting that was only remembered by the
  // control would not limit or mask typing.
  EXPECT_EQ(SendMessageW(edit->Handle(), EM_GETLIMITTEXT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(edit->Handle(), EM_GETPASSWORDCHAR, 0, 0), '#');
  edit->SetFocus();
  // The caret goes behind "xy". The limit of 3 leaves room for one more character, so only the
  // first of the three typed is taken.
  session.Key(VK_END);
  session.Type(u"zzz");
  EXPECT_EQ(edit->Text(), "xyz");
  // The case applies to text already in the box as well as to later typing.
  edit->SetCharCase(ecUpperCase);
  EXPECT_EQ(edit->Text(), "XYZ");
  EXPECT_TRUE(GetWindowLongPtrW(edit->Handle(), GWL_STYLE) & ES_UPPERCASE);
  edit->SetReadOnly(true);
  session.Key(VK_BACK);
  EXPECT_EQ(edit->Text(), "XYZ");
}

TEST_F(EditListBox, AutoSelectOnEnteringByKeyboardOnly) {
  edit->SetText("select me");
  other->SetFocus();
  session.PumpUntilIdle();
  PressKey(VK_TAB, true);  // Shift+Tab back into the edit
  ASSERT_EQ(edit->Focused(), true);
  // All nine characters of "select me" are selected on entry.
  EXPECT_EQ(edit->SelLength(), 9);
  edit->SetAutoSelect(false);
  // Drops the selection made by the first entry, so a length of 0 at the end shows that the second
  // entry selected nothing.
  edit->SetSelStart(0);
  other->SetFocus();
  PressKey(VK_TAB, true);
  EXPECT_EQ(edit->SelLength(), 0);
}

TEST_F(EditListBox, ListClicksSelectAndNotify) {
  list->SetFocus();
  // Moving the focus to the list makes the edit box log its exit, so the log is emptied after that
  // step.
  events.clear();
  session.Click(ItemPoint(1));
  EXPECT_EQ(list->ItemIndex(), 1);
  // No session time passes between the two clicks, so the second counts as a double click. It logs
  // only "dblclick 1", without another "click 1".
  session.Click(ItemPoint(1));
  EXPECT_EQ(events, (std::vector<std::string>{"click 1", "dblclick 1"}));
  list->SetItemIndex(2);  // the program's choice raises nothing
  EXPECT_EQ(events.size(), 2u);
  // There are three items, so 7 is out of range and clears the selection instead of raising,
  // unlike Selected(5) below.
  list->SetItemIndex(7);
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_EQ(SendMessageW(list->Handle(), LB_GETCOUNT, 0, 0), 3);
  list->Items()->Delete(0);
  EXPECT_EQ(SendMessageW(list->Handle(), LB_GETCOUNT, 0, 0), 2);
  ExpectRaises<EListError>([&] { list->Selected(5); }, "List index out of bounds (5)");
}

TEST_F(EditListBox, SortedAndMultiSelectKeepTheirStateAcrossRecreation) {
  list->SetSorted(true);
  EXPECT_EQ(list->Items()->Strings(0), "apple");
  // Sorting gave apple, fig, pear. The new item goes between apple and fig, not to the end.
  list->Items()->Add("banana");
  EXPECT_EQ(list->Items()->Strings(1), "banana");
  list->SetMultiSelect(true);
  // Without extended selection a click toggles its own item and leaves the others as they are, so
  // two clicks select two items.
  list->SetExtendedSelect(false);
  session.Click(ItemPoint(0));
  // Puts a second between the clicks, so that the second one cannot be taken for a double click.
  session.AdvanceTime(1000);
  session.Click(ItemPoint(2));
  EXPECT_EQ(list->SelCount(), 2);
  EXPECT_TRUE(list->Selected(2));
  list->SetStyle(lbOwnerDrawFixed);  // makes a new window
  EXPECT_EQ(list->SelCount(), 2);
  EXPECT_TRUE(list->Selected(0));
  EXPECT_FALSE(list->Selected(1));
  list->SetSelected(1, true);
  EXPECT_EQ(list->SelCount(), 3);
}

TEST_F(EditListBox, OwnerDrawnItemsGoToOnDrawItem) {
  list->SetStyle(lbOwnerDrawFixed);
  list->SetItemHeight(20);
  EXPECT_EQ(SendMessageW(list->Handle(), LB_GETITEMHEIGHT, 0, 0), 20);
  list->SetItemIndex(1);
  std::vector<std::string> drawn;
  // Each call is logged as index, a star if selected, and the top of the rectangle, so "1*@20" is
  // the selected second item drawn 20 pixels down.
  list->OnDrawItem = [&](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
    drawn.push_back(std::to_string(index) + (state.Contains(odSelected) ? "*" : "") + "@" + std::to_string(rect.top));
    list->Canvas()->Brush()->SetColor(clRed);
    list->Canvas()->FillRect(rect);
  };
  list->Invalidate();
  session.PumpUntilIdle();
  EXPECT_EQ(drawn, (std::vector<std::string>{"0@0", "1*@20", "2@40"}));
  // With items 20 high, row 45 lies in the third one (40 to 60), so its red shows that the
  // handler's canvas paints the list's window.
  EXPECT_EQ(session.PixelAt(list->Handle(), 50, 45), RGB(255, 0, 0));
}

TEST_F(EditListBox, PublishedForFormDescriptions) {
  SetStrProp(edit, "Text", "from a form");
  // The text is 11 characters long, yet a limit of 5 set afterwards does not cut it, as the check
  // below shows.
  SetOrdProp(edit, "MaxLength", 5);
  SetEnumProp(edit, "CharCase", "ecLowerCase");
  EXPECT_EQ(edit->Text(), "from a form");
  EXPECT_EQ(edit->MaxLength(), 5);
  EXPECT_EQ(edit->CharCase(), ecLowerCase);
  SetEnumProp(list, "Style", "lbOwnerDrawFixed");
  SetOrdProp(list, "ItemHeight", 18);
  EXPECT_EQ(list->Style(), lbOwnerDrawFixed);
  EXPECT_EQ(list->ItemHeight(), 18);
  EXPECT_TRUE(IsPublishedProp(list, "Items"));
  EXPECT_TRUE(IsPublishedProp(list, "OnDrawItem"));
}

// A descendant of the edit box's base that asks for a window of more lines.
class TNoteEdit : public TCustomEdit {
  QUORVEX_CLASS(TNoteEdit, TCustomEdit)

public:
  using TCustomEdit::TCustomEdit;

protected:
  // The inherited call comes first because it fills in the style that the two flags are added to.
  // ES_MULTILINE allows several lines, and ES_WANTRETURN makes Enter insert a line break.
  void CreateParams(TCreateParams& Params) override {
    inherited::CreateParams(Params);
    Params.Style |= ES_MULTILINE | ES_WANTRETURN;
  }
};

TEST_F(EditListBox, TheBaseLetsADescendantAskForAMultiLineWindowAndPublishesNothing) {
  auto* note = new TNoteEdit(form);
  note->SetParent(form);
  note->SetBounds(10, 70, 150, 60);
  session.Click(Center(note));
  // The typed carriage return is the Enter key, which the multi-line window stores as the pair CR
  // LF.
  session.Type(u"ab\rc");
  EXPECT_EQ(note->Text(), "ab\r\nc");
  EXPECT_TRUE(note->Modified());
  // The single-line box keeps one line.
  session.Click(Center(edit));
  session.Type(u"ab\rc");
  EXPECT_EQ(edit->Text(), "abc");
  // Form descriptions name TEdit's properties; the base publishes none of its own.
  EXPECT_TRUE(IsPublishedProp(edit, "MaxLength"));
  EXPECT_FALSE(IsPublishedProp(note, "MaxLength"));
}

}  // namespace
}  // namespace gui::testing
