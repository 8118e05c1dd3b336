// TComboBox with an edit (csDropDown, csSimple): its Text, what the user types, the edit's
// selection, the focus in the edit, and the text through a stored form.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/controls/Edit.h"
#include "platform/gui/controls/StdCtrls.h"
#include "platform/gui/streams/Streams.h"
#include "platform/gui/tests/GuiTestSupport.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace gui::testing {
namespace {

using namespace win;

// Each combo box made here logs its OnChange events as "text@index" in the shared events list.
class ComboBoxText : public GuiTest {
protected:
  ComboBoxText() {
    form = NewForm<TForm>(Application);
    form->SetBounds(40, 40, 400, 300);
    form->Show();
    session.PumpUntilIdle();
  }
  TComboBox* Combo(TComboBoxStyle Style, int Top = 10) {
    auto* combo = new TComboBox(form);
    combo->SetParent(form);
    combo->SetStyle(Style);
    // A simple combo box shows its list all the time and needs height for it; the others are as
    // high as their edit.
    combo->SetBounds(10, Top, 145, Style == csSimple ? 100 : 21);
    for (const char* s : {"Dif.< 5 %", "Dif. <10 %", "Dif. <20 %"}) combo->Items()->Add(s);
    // Text and index are read inside the event, so the log also shows that both are up to date
    // when OnChange is raised. The handler is set after the items are added.
    combo->OnChange = [this, combo](TObject*) { events.push_back(combo->Text() + "@" + std::to_string(combo->ItemIndex())); };
    session.PumpUntilIdle();
    return combo;
  }

  TForm* form = nullptr;
  std::vector<std::string> events;
};

TEST_F(ComboBoxText, TypingAndChoosingRaiseOnChangeButTheProgramDoesNot) {
  TComboBox* combo = Combo(csDropDown);
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), "Dif. <10 %");
  // Setting the text leaves index 1 chosen, although the text is no longer that item's.
  combo->SetText("typed by the program");
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_TRUE(events.empty());

  combo->SetFocus();
  session.PumpUntilIdle();
  // Down goes on from the chosen index 1 to 2, whatever the edit says. The x then goes in at
  // position 3, after "Dif", and the index stays 2.
  session.Key(VK_DOWN);
  combo->SetSelStart(3);
  session.Type(u"x");
  EXPECT_EQ(events, (std::vector<std::string>{"Dif. <20 %@2", "Difx. <20 %@2"}));
}

TEST_F(ComboBoxText, SelectionOfTheEdit) {
  TComboBox* combo = Combo(csSimple);
  combo->SetText("abcdef");
  combo->SetSelStart(1);
  combo->SetSelLength(3);
  EXPECT_EQ(combo->SelStart(), 1);
  EXPECT_EQ(combo->SelLength(), 3);
  EXPECT_EQ(combo->SelText(), "bcd");
  // The new text replaces "bcd" between "a" and "ef", and the caret ends up behind it: 1 + 2 = 3.
  combo->SetSelText("XY");
  EXPECT_EQ(combo->Text(), "aXYef");
  EXPECT_EQ(combo->SelStart(), 3);
  EXPECT_EQ(combo->SelLength(), 0);
  // A negative length counts as no selection.
  combo->SetSelLength(-4);
  EXPECT_EQ(combo->SelLength(), 0);

  TComboBox* list = Combo(csDropDownList, 150);
  list->SetItemIndex(2);
  list->SetSelText("lost");
  EXPECT_EQ(list->Text(), "Dif. <20 %") << "a drop-down list has no edit to type in";
  EXPECT_EQ(list->SelLength(), 0);
}

TEST_F(ComboBoxText, EditItemsAndStyleKeepTheTypedText) {
  TComboBox* combo = Combo(csDropDown);
  combo->SetItemIndex(0);
  combo->SetText("my own");
  combo->Items()->Add("Dif. <30%");
  // Neither a new item nor the change to csSimple replaces the user's own text; only a style
  // without an edit falls back to the item.
  EXPECT_EQ(combo->Text(), "my own");
  EXPECT_EQ(combo->ItemIndex(), 0);
  combo->SetStyle(csSimple);
  EXPECT_EQ(combo->Text(), "my own");
  combo->SetStyle(csDropDownList);
  EXPECT_EQ(combo->Text(), "Dif.< 5 %") << "a drop-down list shows its chosen item";
  // With no edit, setting the text chooses the matching item, whatever its letter case: here the
  // added one, index 3.
  combo->SetText("dif. <30%");
  EXPECT_EQ(combo->ItemIndex(), 3);
}

TEST_F(ComboBoxText, ChosenBeforeTheWindowIsMadeShowsInIt) {
  auto* combo = new TComboBox(form);
  for (const char* s : {"one", "two"}) combo->Items()->Add(s);
  // There is no parent and so no window yet; the control itself has to keep the items and the
  // index until the window is made.
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), "two");
  combo->SetParent(form);
  // Asks the window and not the control, to see that the index was handed on to it.
  EXPECT_EQ(SendMessageA(combo->Handle(), CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(combo->Text(), "two");
}

TEST_F(ComboBoxText, FocusInTheEditIsTheBoxsAndTabLeavesIt) {
  auto* before = new TEdit(form);
  before->SetParent(form);
  before->SetBounds(200, 10, 100, 21);
  // The combo box is created between the two edits, which puts it between them in the tab order.
  TComboBox* combo = Combo(csDropDown, 40);
  auto* after = new TEdit(form);
  after->SetParent(form);
  after->SetBounds(200, 70, 100, 21);
  before->SetFocus();
  session.PumpUntilIdle();
  session.Click(Center(combo));  // the edit takes the click
  // The window with the focus is the edit inside the box, while the form still counts the box as
  // its active control.
  EXPECT_NE(GetFocus(), combo->Handle());
  EXPECT_TRUE(IsChild(combo->Handle(), GetFocus()));
  EXPECT_EQ(form->ActiveControl(), combo);
  PressKey(VK_TAB);
  EXPECT_EQ(form->ActiveControl(), after);
  EXPECT_TRUE(after->Focused());
}

// The stored text is what the user typed after choosing; a drop-down list stores its item.
struct Stored {
  const char* name;
  TComboBoxStyle style;
  // -1 chooses no item, so the text can only come from typing.
  int index;
  const char* text;  // typed after choosing, if any
  const char* expected;
};

// Takes over the form and Combo from ComboBoxText and runs its test once for each Stored row.
class ComboBoxStoredText : public ComboBoxText, public ::testing::WithParamInterface<Stored> {};
INSTANTIATE_TEST_SUITE_P(Styles, ComboBoxStoredText,
                         ::testing::Values(Stored{"TypedAfterChoosing", csDropDown, 1, "typed", "typed"},
                                           Stored{"Chosen", csDropDown, 2, nullptr, "Dif. <20 %"},
                                           Stored{"OnlyTyped", csDropDown, -1, "only typed", "only typed"},
                                           Stored{"Simple", csSimple, 0, "simple one", "simple one"},
                                           Stored{"DropDownList", csDropDownList, 2, nullptr, "Dif. <20 %"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ComboBoxStoredText, TextComesBackFromTheStoredForm) {
  const Stored& p = GetParam();
  TComboBox* combo = Combo(p.style);
  combo->SetName("Levels");
  combo->SetItemIndex(p.index);
  if (p.text) {
    combo->SetFocus();
    session.PumpUntilIdle();
    combo->SetSelStart(0);
    // 100 is longer than any of the texts and so selects all of it; typing then replaces the
    // chosen item's text.
    combo->SetSelLength(100);
    // Widens byte by byte, which is right only while the texts in the table are ASCII.
    session.Type(std::u16string(p.text, p.text + std::char_traits<char>::length(p.text)));
  }
  TStringStream written;
  written.WriteComponent(combo);
  const std::string text = written.DataString();
  EXPECT_NE(text.find(std::string("Text = '") + p.expected + "'"), std::string::npos) << text;

  // The reader finds the class by the name in the stream, so it has to be registered before a new
  // object can be made.
  RegisterClass(TComboBox::StaticClass());
  std::unique_ptr<TComponent> copy(TStringStream(text).ReadComponent(nullptr));
  auto* read = dynamic_cast<TComboBox*>(copy.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Text(), p.expected);
  // Text and index are stored separately: "typed" comes back together with index 1, though it is
  // not that item's text.
  EXPECT_EQ(read->ItemIndex(), p.index);
  // Up to here the copy has no window; asking for its handle after this makes one, and the typed
  // text has to survive that.
  read->SetParent(form);
  EXPECT_EQ(SendMessageA(read->Handle(), CB_GETCURSEL, 0, 0), p.index);
  EXPECT_EQ(read->Text(), p.expected) << "the window is made with the text";

  // Read into a combo box whose window is already there.
  auto* shown = new TComboBox(form);
  shown->SetParent(form);
  shown->HandleNeeded();
  TStringStream(text).ReadComponent(shown);
  EXPECT_EQ(shown->Text(), p.expected);
  EXPECT_EQ(shown->ItemIndex(), p.index);
}

}  // namespace
}  // namespace gui::testing
