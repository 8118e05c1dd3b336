// The page control and the tab control of the class library, read from a description and
// used with injected clicks.
#include <string>
#include <vector>

#include "platform/gui/controls/TabControls.h"
#include "platform/gui/streams/Streams.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/GuiTestSupport.h"
#include "platform/win/user/controls/TabControl.h"

namespace gui::testing {
namespace {

using namespace win;

// The form is the root that the description is read into. The reader matches the names in the text
// with the published list below, so a field, a sheet or a handler renamed in one place has to be
// renamed in both.
class TPagesTestForm : public TForm {
  QUORVEX_CLASS(TPagesTestForm, TForm)

public:
  using TForm::TForm;
  // These pointers stay null until ReadComponent fills them from the objects of the same names.
  // They refer to components and do not own them.
  TPageControl* Pages = nullptr;
  TTabSheet* General = nullptr;
  TTabSheet* Colours = nullptr;
  TTabSheet* Advanced = nullptr;
  TTestBox* GeneralBox = nullptr;
  TTestBox* ColoursBox = nullptr;
  TTabControl* Tabs = nullptr;
  // Tests compare the whole vector, so a second event from one click fails just as a missing one
  // does. Clear it between steps when only the next event matters.
  std::vector<std::string> Events;
  // PagesChanging copies this into Allow, so setting it to false makes the page control turn down
  // a click.
  bool AllowChange = true;

  // The name is taken from ActivePage while the event runs, so an entry such as "pages General"
  // also shows that the page had already changed when OnChange was called.
  void PagesChange(TObject*) { Events.push_back("pages " + Pages->ActivePage()->Name()); }
  void PagesChanging(TObject*, bool& Allow) { Allow = AllowChange; }
  void TabsChange(TObject*) { Events.push_back("tabs " + std::to_string(Tabs->TabIndex())); }

  QUORVEX_PUBLISHED(QUORVEX_FIELD(Pages), QUORVEX_FIELD(General), QUORVEX_FIELD(Colours), QUORVEX_FIELD(Advanced),
                    QUORVEX_FIELD(GeneralBox), QUORVEX_FIELD(ColoursBox), QUORVEX_FIELD(Tabs),
                    QUORVEX_METHOD(PagesChange), QUORVEX_METHOD(PagesChanging), QUORVEX_METHOD(TabsChange))
};

// Two lines here depend on objects that come later in the text. ActivePage names a sheet that is
// read after it, and TabIndex = 1 stands before the strings that create the tabs. The tests expect
// both values to hold once loading is done.
constexpr const char* kPagesDescription = R"(object PagesTestForm: TPagesTestForm
  Left = 40
  Top = 40
  BorderStyle = bsDialog
  Caption = 'Pages'
  ClientHeight = 220
  ClientWidth = 500
  object Pages: TPageControl
    Left = 8
    Top = 8
    Width = 260
    Height = 200
    ActivePage = Colours
    OnChange = PagesChange
    OnChanging = PagesChanging
    object General: TTabSheet
      Caption = 'General'
      object GeneralBox: TTestBox
        Left = 10
        Top = 10
        Width = 80
        Height = 30
        Caption = 'on general'
      end
    end
    object Colours: TTabSheet
      Caption = 'Colours'
      object ColoursBox: TTestBox
        Left = 10
        Top = 50
        Width = 120
        Height = 40
        Color = 65535
        Caption = 'on colours'
        ParentColor = False
      end
    end
    object Advanced: TTabSheet
      Caption = 'Advanced'
    end
  end
  object Tabs: TTabControl
    Left = 280
    Top = 8
    Width = 210
    Height = 120
    TabIndex = 1
    Tabs.Strings = (
      'Left'
      'Middle'
      'Right')
    OnChange = TabsChange
  end
end
)";

class TabControls : public GuiTest {
protected:
  // TTabSheet is registered before the read because the text asks for sheets by class name. The
  // form is shown only after it has been filled, and the pump lets the resulting messages finish
  // before a test looks at windows or clicks.
  TabControls() {
    RegisterClasses({TTabSheet::StaticClass()});
    form = new TPagesTestForm(Application);
    TStringStream stream(kPagesDescription);
    stream.ReadComponent(form);
    form->Show();
    session.PumpUntilIdle();
  }
  // Aims at the middle of the tab: a rectangle from 2 to 62 across gives x = 32. TabRect is in
  // client coordinates and the click is in screen coordinates, hence the conversion. Pumping
  // afterwards means that the handlers have run by the time this returns.
  void ClickTab(TCustomTabControl* Control, int Index) {
    const TRect r = Control->TabRect(Index);
    const TPoint p = Control->ClientToScreen({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    session.Click({p.x, p.y});
    session.PumpUntilIdle();
  }
  // Gives one flag for each page in tab order. IsWindowVisible also needs every ancestor to be
  // visible, so the answers mean something only once the form is shown.
  std::vector<bool> PagesShown() {
    std::vector<bool> shown;
    for (int i = 0; i < form->Pages->PageCount(); ++i)
      shown.push_back(IsWindowVisible(form->Pages->Pages(i)->Handle()) != FALSE);
    return shown;
  }
  TPagesTestForm* form = nullptr;
};

TEST_F(TabControls, ClickingATabShowsItsPageOnlyAndTellsOnce) {
  TPageControl* pages = form->Pages;
  ASSERT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(pages->ActivePage(), form->Colours);  // from the description
  EXPECT_EQ(PagesShown(), (std::vector<bool>{false, true, false}));
  // Asks the native window as well as the class, so that a selection kept only in the object would
  // be noticed. Colours is the second tab, hence 1.
  EXPECT_EQ(SendMessageW(pages->Handle(), TCM_GETCURSEL, 0, 0), 1);

  ClickTab(pages, 0);
  EXPECT_EQ(pages->ActivePage(), form->General);
  EXPECT_EQ(PagesShown(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(form->Events, (std::vector<std::string>{"pages General"}));
  // The page's controls are what the user sees under the tabs.
  const TPoint box = form->GeneralBox->ClientToScreen({5, 5});
  // WindowFromPoint finds the window actually on top at that screen point, so this fails if
  // another page covers the box. The point (5, 5) lies inside its 80 by 30 area.
  EXPECT_EQ(WindowFromPoint({box.x, box.y}), form->GeneralBox->Handle());

  form->Events.clear();
  ClickTab(pages, 0);  // the tab already selected: no change
  EXPECT_TRUE(form->Events.empty());

  form->AllowChange = false;  // OnChanging refuses
  ClickTab(pages, 2);
  EXPECT_EQ(pages->ActivePage(), form->General);
  EXPECT_TRUE(form->Events.empty());
  form->AllowChange = true;
  ClickTab(pages, 2);
  EXPECT_EQ(PagesShown(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(form->Events, (std::vector<std::string>{"pages Advanced"}));

  // Chosen by the program: no OnChange.
  form->Events.clear();
  pages->SetActivePageIndex(1);
  session.PumpUntilIdle();
  EXPECT_EQ(PagesShown(), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(form->Events.empty());
  SaveScreenshot(form->Handle(), "page_control.png");
}

TEST_F(TabControls, PagesAreChildWindowsOfTheTabWindowFillingItsDisplayArea) {
  TPageControl* pages = form->Pages;
  // The page control's window is the system's tab window (under the class library's name).
  EXPECT_EQ(SendMessageW(pages->Handle(), TCM_GETITEMCOUNT, 0, 0), 3);
  std::vector<HWND> children;
  // The callback can't capture anything, so one vector carries both its input and its output: the
  // first element is the page control's handle, and matches are added behind it. The enumeration
  // also visits the boxes inside the sheets, and the GetParent test leaves those out.
  EnumChildWindows(
      pages->Handle(),
      [](HWND hwnd, LPARAM list) {
        if (GetParent(hwnd) == reinterpret_cast<std::vector<HWND>*>(list)->front()) reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&(children = {pages->Handle()})));
  // Removes the handle that served as input, leaving the direct children.
  children.erase(children.begin());
  std::vector<HWND> sheets;
  for (int i = 0; i < pages->PageCount(); ++i) {
    ASSERT_TRUE(pages->Pages(i)->HandleAllocated());  // hidden ones too
    sheets.push_back(pages->Pages(i)->WindowHandle());
  }
  for (HWND sheet : sheets) EXPECT_NE(std::find(children.begin(), children.end(), sheet), children.end());
  // The two rectangles can be compared directly because both are in the page control's client
  // coordinates.
  EXPECT_EQ(pages->ActivePage()->BoundsRect(), pages->DisplayRect());
  EXPECT_GT(pages->DisplayRect().top, 10);  // below the tabs
}

TEST_F(TabControls, PageIndexCaptionAndRemovalKeepTabsInStep) {
  TPageControl* pages = form->Pages;
  // Reads a caption back from the native tab. The buffer starts zeroed, so a failed request gives
  // an empty string instead of leftover bytes.
  const auto tabText = [&](int index) {
    char text[64] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageW(pages->Handle(), TCM_GETITEMA, WPARAM(index), reinterpret_cast<LPARAM>(&item));
    return std::string(text);
  };
  EXPECT_EQ(form->Advanced->PageIndex(), 2);
  // The order goes from General, Colours, Advanced to Advanced, General, Colours. The active page
  // stays Colours, so the native selection has to move from 1 to 2, and General is now found at 1.
  form->Advanced->SetPageIndex(0);
  EXPECT_EQ(pages->Pages(0), form->Advanced);
  EXPECT_EQ(tabText(0), "Advanced");
  EXPECT_EQ(pages->ActivePage(), form->Colours);
  EXPECT_EQ(SendMessageW(pages->Handle(), TCM_GETCURSEL, 0, 0), 2);  // the selection followed its page
  form->General->SetCaption("Main");
  EXPECT_EQ(tabText(1), "Main");
  delete form->Colours;  // the active page goes: a neighbour takes over
  // The sheet is gone, so the form's pointer to it is cleared by hand. The checks below accept
  // either remaining page as the new active one, as long as it is visible.
  form->Colours = nullptr;
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_NE(pages->ActivePage(), nullptr);
  EXPECT_TRUE(IsWindowVisible(pages->ActivePage()->Handle()));
  EXPECT_EQ(SendMessageW(pages->Handle(), TCM_GETITEMCOUNT, 0, 0), 2);
  // Two pages remain, so 5 is out of range, and the message quotes the index that was asked for.
  ExpectRaises<EListError>([&] { pages->Pages(5); }, "List index out of bounds (5)");
}

TEST_F(TabControls, TabPositionMovesTheTabs) {
  TPageControl* pages = form->Pages;
  // Taken before the tabs move, as the baseline for the comparison. With the tabs at the bottom
  // edge the display area shifts up, so both its top and its bottom must become smaller.
  const TRect top = pages->DisplayRect();
  pages->SetTabPosition(tpBottom);
  session.PumpUntilIdle();
  EXPECT_TRUE(GetWindowLongPtrW(pages->Handle(), GWL_STYLE) & TCS_BOTTOM);
  const TRect bottom = pages->DisplayRect();
  EXPECT_LT(bottom.top, top.top);
  EXPECT_LT(bottom.bottom, top.bottom);
  EXPECT_EQ(pages->ActivePage()->BoundsRect(), bottom);
  EXPECT_EQ(PagesShown(), (std::vector<bool>{false, true, false}));  // the pages came through
}

TEST_F(TabControls, TabControlTabsAndTabIndex) {
  TTabControl* tabs = form->Tabs;
  EXPECT_EQ(tabs->Tabs()->Count(), 3);
  EXPECT_EQ(tabs->TabIndex(), 1);
  ClickTab(tabs, 2);
  EXPECT_EQ(tabs->TabIndex(), 2);
  EXPECT_EQ(form->Events, (std::vector<std::string>{"tabs 2"}));
  tabs->SetTabIndex(0);  // by the program: no OnChange
  EXPECT_EQ(form->Events.size(), 1u);
  // Deleting from the highest index down keeps the lower ones valid: "Right" goes first, then
  // "Middle", and the selected "Left" stays at 0.
  tabs->Tabs()->Delete(2);
  tabs->Tabs()->Delete(1);
  EXPECT_EQ(SendMessageW(tabs->Handle(), TCM_GETITEMCOUNT, 0, 0), 1);
  // One tab is left, so 7 matches nothing and the selection must stay at 0 instead of being
  // cleared.
  tabs->SetTabIndex(7);  // no such tab
  EXPECT_EQ(tabs->TabIndex(), 0);
  EXPECT_GE(tabs->IndexOfTabAt(tabs->TabRect(0).left + 2, tabs->TabRect(0).top + 2), 0);
}

// Writes the live form as text and reads that text into a second form of the same class.
// References are compared with the copy's own sheets, so one that still pointed into the first
// form would fail.
TEST_F(TabControls, DescriptionsRoundTrip) {
  TStringStream written;
  written.WriteComponent(form);
  const std::string text = written.DataString();
  EXPECT_NE(text.find("ActivePage = Colours"), std::string::npos);
  EXPECT_NE(text.find("'Middle'"), std::string::npos);
  auto* copy = new TPagesTestForm(Application);
  TStringStream read(text);
  read.ReadComponent(copy);
  EXPECT_EQ(copy->Pages->PageCount(), 3);
  EXPECT_EQ(copy->Pages->ActivePage(), copy->Colours);
  EXPECT_EQ(copy->ColoursBox->Parent(), copy->Colours);
  EXPECT_EQ(copy->Tabs->TabIndex(), 1);
  delete copy;
}

}  // namespace
}  // namespace gui::testing
