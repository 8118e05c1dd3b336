// The class library's standard and common controls on a form, driven by injected input.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/controls/ComCtrls.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/controls/StdCtrls.h"
#include "platform/gui/rtl/UnicodeStrings.h"
#include "platform/gui/streams/Streams.h"
#include "platform/gui/tests/GuiTestSupport.h"
#include "platform/win/user/controls/CommCtrl.h"

namespace gui::testing {
namespace {

using namespace win;

// Fixture that builds one form with a combo box, a list view, a panel holding a label, and a
// progress bar, shows it, and drains the message queue before a test body runs. The event handlers
// append text to events, so a test can check both which events came and in what order. The
// controls get the form as owner and are kept here as plain pointers that the fixture does not
// delete.
class StdControls : public GuiTest {
protected:
  StdControls() {
    form = NewForm<TForm>(Application);
    form->SetBounds(40, 40, 480, 360);
    form->SetCaption("Controls");

    combo = new TComboBox(form);
    combo->SetParent(form);
    combo->SetBounds(10, 10, 113, 21);
    combo->SetStyle(csDropDownList);
    for (const char* s : {"Dif.< 5 %", "Dif. <10 %", "Dif. <20 %"}) combo->Items()->Add(s);
    combo->SetItemIndex(0);
    // Set after the first index is chosen, so building the form cannot leave an entry in events.
    // The handler reads the index while the event runs, so "change 2" also shows that the new
    // index was in place before the event was raised.
    combo->OnChange = [this](TObject*) { events.push_back("change " + std::to_string(combo->ItemIndex())); };

    list = new TListView(form);
    list->SetParent(form);
    list->SetBounds(10, 50, 300, 150);
    list->SetViewStyle(vsReport);
    list->SetGridLines(true);
    list->SetRowSelect(true);
    // Keeps the selected row painted when the list lacks the focus; the Screenshot test looks for
    // that row in the button face colour.
    list->SetHideSelection(false);
    // The list orders its items by caption, so an item's index depends on its text and not on when
    // it was added.
    list->SetSortType(stText);
    TListColumn* column = list->Columns()->Add();
    column->SetCaption("Directories:");
    column->SetWidth(250);
    // A click below the last row leaves no selection, so Selected() can be null here and is
    // recorded as "-".
    list->OnClick = [this](TObject*) {
      TListItem* selected = list->Selected();
      events.push_back("click " + (selected ? selected->Caption() : std::string("-")));
    };

    panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 210, 470, 57);
    panel->SetBevelInner(bvRaised);
    panel->SetBevelOuter(bvLowered);
    label = new TLabel(form);
    // The label's parent is the panel, so its position is in panel coordinates. Screenshot relies
    // on this when it uses the label's bounds as an area of the panel.
    label->SetParent(panel);
    label->SetLeft(20);
    label->SetTop(20);
    label->SetCaption("Press Find");

    bar = new TProgressBar(form);
    bar->SetParent(form);
    bar->SetAlign(alBottom);
    bar->SetHeight(17);
    form->Show();
    // Handles the messages left over from showing the form, so injected input meets a finished
    // layout.
    session.PumpUntilIdle();
  }

  TForm* form = nullptr;
  TComboBox* combo = nullptr;
  TListView* list = nullptr;
  TProgressBar* bar = nullptr;
  TPanel* panel = nullptr;
  TLabel* label = nullptr;
  std::vector<std::string> events;
};

TEST_F(StdControls, ComboBoxPickRaisesOnChange) {
  EXPECT_EQ(combo->ItemIndex(), 0);
  session.Click(Center(combo));
  EXPECT_TRUE(combo->DroppedDown());
  const int row = int(SendMessageA(combo->Handle(), CB_GETITEMHEIGHT, 0, 0));
  // Aims at the middle of the third row of the list that opens under the combo box: past the
  // control, one pixel of border, two whole rows and half a row. With a height of 21 and rows of
  // 16, y is 21 + 1 + 32 + 8 = 62.
  const TPoint below = combo->ClientToScreen({20, combo->Height() + 1 + 2 * row + row / 2});
  session.Click({below.x, below.y});
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(events, std::vector<std::string>{"change 2"});
  // Index 7 lies beyond the three items, so the combo box ends with no choice, and events still
  // holds just the entry from the click.
  combo->SetItemIndex(7);
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(events.size(), 1u) << "setting the index from code is not a change by the user";
}

TEST_F(StdControls, ComboBoxItemsFollowTheStrings) {
  combo->Items()->Add("Dif. <30%");
  // The count is asked of the window itself, which shows that a change to the string list reaches
  // the native control. Adding a string leaves the choice at 0, while clearing the list drops it
  // to -1.
  EXPECT_EQ(SendMessageA(combo->Handle(), CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(combo->ItemIndex(), 0);
  combo->Items()->Clear();
  EXPECT_EQ(SendMessageA(combo->Handle(), CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(combo->ItemIndex(), -1);
}

// The index is published before the items, so a stored combo box names its choice before
// the list it chooses from.
TEST_F(StdControls, ComboBoxIndexStoredBeforeItsItemsIsKept) {
  combo->SetName("Levels");
  combo->SetItemIndex(2);
  TStringStream written;
  written.WriteComponent(combo);
  const std::string text = written.DataString();
  ASSERT_LT(text.find("ItemIndex = 2"), text.find("Items.Strings"));

  // Reading with a null argument makes a new component from the class name in the text, so the
  // class has to be registered first.
  RegisterClass(TComboBox::StaticClass());
  // The test owns this copy. It is destroyed at the end of the test body, while the form it is
  // later placed on still exists.
  std::unique_ptr<TComponent> copy(TStringStream(text).ReadComponent(nullptr));
  auto* read = dynamic_cast<TComboBox*>(copy.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Items()->Count(), 3);
  // No parent is set yet, so the index has to survive in the component until a window is made; the
  // message after SetParent checks that it was then handed to the window.
  EXPECT_EQ(read->ItemIndex(), 2);
  read->SetParent(form);
  EXPECT_EQ(SendMessageA(read->Handle(), CB_GETCURSEL, 0, 0), 2);

  // Read into a combo box whose window is already there.
  auto* shown = new TComboBox(form);
  shown->SetParent(form);
  shown->HandleNeeded();
  // Fills the given combo box instead of making a new one, so the returned pointer needs no owner
  // here.
  TStringStream(text).ReadComponent(shown);
  EXPECT_EQ(SendMessageA(shown->Handle(), CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(shown->ItemIndex(), 2);
}

TEST_F(StdControls, ListViewKeepsCaptionsSortedAndReportsClicks) {
  // The captions go in as b, a, c, so finding a at index 0 and c at index 2 proves the sorting.
  for (const char* s : {"/pics/b.png", "/pics/a.png", "/pics/c.png"}) list->Items()->Add()->SetCaption(s);
  ASSERT_EQ(list->Items()->Count(), 3);
  EXPECT_EQ(list->Items()->Item(0)->Caption(), "/pics/a.png");
  EXPECT_EQ(list->Items()->Item(2)->Caption(), "/pics/c.png");
  EXPECT_EQ(list->Items()->Item(1)->ImageIndex(), -1);
  RECT r{};
  // The message reads the wanted part of the row from r.left before it fills in the rectangle. The
  // zeroed RECT therefore asks for the bounds of the whole row 1.
  SendMessageW(list->Handle(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  const TPoint p = list->ClientToScreen({50, (r.top + r.bottom) / 2});
  session.Click({p.x, p.y});
  EXPECT_EQ(list->Selected(), list->Items()->Item(1));
  // Height 130 is inside the 150 pixel list but below its three rows, so this click hits no item
  // and clears the selection.
  const TPoint empty = list->ClientToScreen({50, 130});
  session.Click({empty.x, empty.y});
  EXPECT_EQ(events, (std::vector<std::string>{"click /pics/b.png", "click -"}));
  list->Items()->Clear();
  EXPECT_EQ(SendMessageW(list->Handle(), LVM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(list->Selected(), nullptr);
}

// An item added with its caption is inserted once, where it sorts: the list and the window
// end as with an empty item whose caption is set after.
TEST_F(StdControls, ListViewItemAddedWithItsCaptionTakesItsSortedPlace) {
  const std::vector<std::string> captions = {"/pics/d.png", "/pics/b.png", "/pics/e.png", "/pics/a.png", "/pics/c.png"};
  // Fills the emptied list in one of the two ways and returns what the list and the window then
  // hold, as text per row and as pixels.
  const auto shown = [&](bool withCaption) {
    list->Items()->Clear();
    for (const std::string& s : captions) {
      if (withCaption) list->Items()->Add(s);
      else list->Items()->Add()->SetCaption(s);
      // Draining the queue after each item lets every insertion paint by itself, so a row that was
      // moved but not redrawn would still show in the capture.
      session.PumpUntilIdle();
    }
    std::vector<std::string> rows;
    for (int i = 0; i < list->Items()->Count(); ++i) {
      char16_t text[32] = u"";
      // The zeroed structure has iSubItem 0, so the message fetches the text of the first column.
      // The buffer of 32 units easily holds the 11 characters of a caption and the terminator.
      LVITEMW item{};
      item.pszText = text;
      item.cchTextMax = 32;
      SendMessageW(list->Handle(), LVM_GETITEMTEXTW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
      // Joins the caption kept by the item with the text the window shows, so a mismatch between
      // the two appears in the expected string.
      rows.push_back(list->Items()->Item(i)->Caption() + " " + WideToUtf8(text) + " " +
                     std::to_string(list->Items()->Item(i)->ImageIndex()));
    }
    return std::pair{rows, session.Capture(list->Handle()).pixels};
  };
  const auto [setAfter, setAfterPixels] = shown(false);
  const auto [given, givenPixels] = shown(true);
  EXPECT_EQ(given, (std::vector<std::string>{"/pics/a.png /pics/a.png -1", "/pics/b.png /pics/b.png -1",
                                              "/pics/c.png /pics/c.png -1", "/pics/d.png /pics/d.png -1",
                                              "/pics/e.png /pics/e.png -1"}));
  EXPECT_EQ(given, setAfter);
  // Compared inside EXPECT_TRUE, so a failure does not print two whole pixel arrays.
  EXPECT_TRUE(givenPixels == setAfterPixels);
}

TEST_F(StdControls, ProgressBarStepsWrapAndDockAtTheBottom) {
  EXPECT_EQ(bar->Top() + bar->Height(), form->ClientHeight());
  EXPECT_EQ(bar->Width(), form->ClientWidth());
  // Ten steps of 10 reach 100. The eleventh would pass the end, so the bar starts over and stands
  // at 10, neither held at 100 nor moved on to 110.
  for (int i = 0; i < 10; ++i) bar->StepIt();
  EXPECT_EQ(bar->Position(), 100);
  bar->StepIt();
  EXPECT_EQ(bar->Position(), 10);
}

TEST_F(StdControls, LabelSizesToItsTextAndRightJustifiedKeepsItsRightEdge) {
  const int narrow = label->Width();
  EXPECT_GT(narrow, 20);
  label->SetCaption("Press Find to start the search");
  EXPECT_GT(label->Width(), narrow);
  label->SetAlignment(taRightJustify);
  // Measured after the alignment is set, because from then on a new caption must move Left and not
  // the right edge. If Left were 20 and the width 150, a caption 6 wide would have to start at 164
  // to keep the edge at 170.
  const int right = label->Left() + label->Width();
  label->SetCaption("x");
  EXPECT_EQ(label->Left() + label->Width(), right);
}

TEST_F(StdControls, Screenshot) {
  for (const char* s : {"/home/user/pictures/beach.jpg", "/home/user/pictures/cat.png", "/home/user/pictures/dog.bmp"})
    list->Items()->Add()->SetCaption(s);
  list->Items()->Item(1)->SetSelected(true);
  bar->SetPosition(40);
  session.PumpUntilIdle();
  SaveScreenshot(form->Handle(), "stdcontrols.png");

  // The share of a window's client pixels inside Area that have Colour.
  const auto share = [&](TWinControl* Control, TRect Area, COLORREF Colour) {
    Surface shot = session.Capture(Control->Handle());
    int hits = 0;
    for (int y = Area.top; y < Area.bottom; ++y)
      for (int x = Area.left; x < Area.right; ++x) {
        // The pixel holds blue in its low byte, while a COLORREF holds red there, so the channels
        // are taken apart and rebuilt with RGB before comparing. A pixel of 0x00FF0000 becomes
        // 0x000000FF, pure red in both forms.
        const uint32_t bgra = shot.Row(y)[x];
        hits += RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF) == Colour;
      }
    // Converting to double first keeps the division from rounding down to 0. The area must not be
    // empty.
    return double(hits) / (RectWidth(Area) * RectHeight(Area));
  };
  const auto row = [&](int Index) {
    RECT r{};  // LVIR_BOUNDS
    SendMessageA(list->Handle(), LVM_GETITEMRECT, WPARAM(Index), reinterpret_cast<LPARAM>(&r));
    // The right edge is cut to the column width of 250, leaving out the blank part of the list
    // beside the column.
    return TRect{r.left, r.top, 250, r.bottom};
  };
  // At position 40 the bar is filled to 40 percent. Checking the first 35 percent and the last 50
  // leaves a margin on both sides of the edge of the fill.
  const TRect barFill{0, 0, bar->ClientWidth() * 35 / 100, bar->ClientHeight()};
  const TRect barEmpty{bar->ClientWidth() / 2, 0, bar->ClientWidth(), bar->ClientHeight()};
  const TRect comboText{0, 0, combo->ClientWidth() - 20, combo->ClientHeight()};
  struct Case {
    const char* What;
    TWinControl* Control;
    TRect Area;
    // An index for GetSysColor, resolved in the loop below, so the table follows the current
    // system colours.
    int Colour;
    double AtLeast, AtMost;
  };
  // The limits tell how much of an area a colour may cover: 1 and 1 for a solid area, 0 and 0 for
  // a colour that must be absent, 0.5 to 0.99 for a background with something drawn on it, and
  // from 0.01 for thin text. The rows are measured while the table is built, so the items must be
  // in the list by then.
  const Case cases[] = {
      {"the form's face beside the combo box", form, {330, 5, 470, 45}, COLOR_BTNFACE, 1, 1},
      {"the chosen text's background", combo, comboText, COLOR_HIGHLIGHT, 0.3, 1},
      {"the chosen text", combo, comboText, COLOR_HIGHLIGHTTEXT, 0.01, 0.5},
      {"the column caption", list, {0, 0, 250, row(0).top}, COLOR_BTNTEXT, 0.01, 0.5},
      {"an unselected row's background", list, row(0), COLOR_WINDOW, 0.5, 0.99},
      {"an unselected row's text", list, row(0), COLOR_WINDOWTEXT, 0.01, 0.5},
      {"the selected row, shown without focus", list, row(1), COLOR_BTNFACE, 0.5, 0.99},
      {"the panel's lowered outer bevel", panel, {1, 0, panel->ClientWidth() - 1, 1}, COLOR_BTNSHADOW, 1, 1},
      {"the label's caption", panel, label->BoundsRect(), COLOR_BTNTEXT, 0.01, 0.5},
      {"the progress bar's filled part", bar, barFill, COLOR_HIGHLIGHT, 0.5, 1},
      {"the progress bar's empty part", bar, barEmpty, COLOR_HIGHLIGHT, 0, 0},
  };
  for (const Case& c : cases) {
    const double found = share(c.Control, c.Area, GetSysColor(c.Colour));
    EXPECT_GE(found, c.AtLeast) << c.What;
    EXPECT_LE(found, c.AtMost) << c.What;
  }
}

}  // namespace
}  // namespace gui::testing
