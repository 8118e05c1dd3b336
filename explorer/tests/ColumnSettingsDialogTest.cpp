// The column settings dialog as a user meets it, opened from "More ..." of the column menu
// over a real tree: the form its description gives, live updates on check, drop, width and
// leaving the edit, Cancel giving back the header's exact bytes, OK keeping and storing the
// settings, the width edit's keys, and the order the listed columns take.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "explorer/ColumnMenu.h"
#include "explorer/ColumnSettingsDialog.h"
#include "explorer/tests/ColumnFolderKit.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/rtl/Resources.h"
#include "platform/gui/streams/Parser.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Metrics.h"
#include "tree/TreeColumns.h"

extern const gui::TResourceModule QuorvexExplorerTestResources;

namespace vet::testing {
namespace {

using Names = std::vector<std::string>;
using gui::TPoint;

// A dialog class whose own description (test resources) is broken.
class TBrokenColumnSettings : public TFormColumnSettings {
  QUORVEX_CLASS(TBrokenColumnSettings, TFormColumnSettings)

public:
  using TFormColumnSettings::TFormColumnSettings;
};

class ColumnSettings : public ExplorerFoldersTest {
protected:
  ColumnSettings() { Make({"root/a/"}); }
  ~ColumnSettings() override { win::SetDialogResponder(nullptr); }

  // A shell-column tree of twelve columns "C0".."C11"; 2 repeats C0's caption, 3 has none,
  // so the dialog lists ten. C9 alone is hidden.
  TTestExplorerTree* ColumnTree() {
    std::vector<TDescribedColumn> described = NumberedColumns(12);
    described[2].Title = u"C0";
    described[3].Title = u"";
    TTestExplorerTree* tree = TreeAt("root", [&](TTestExplorerTree* t) {
      DescribeNextRoot(t, described);
      t->TreeOptions()->SetVETShellOptions({toShellColumnMenu});
      t->TreeOptions()->SetVETMiscOptions(t->TreeOptions()->VETMiscOptions() + TVETMiscOptions{toPersistentColumns});
      t->TreeOptions()->SetVETFolderOptions(t->TreeOptions()->VETFolderOptions() + TVETFolderOptions{toHideRootFolder});
      t->OnColumnUserChangedVisiblility = [this](gui::TObject*) { ++changed; };
    });
    tree->SetBounds(10, 10, 400, 200);
    tree->SetColumnDetails(cdShellColumns);
    for (int i = 0; i < 12; ++i) {
      vt::TVTColumnOptions options = Column(tree, i)->Options();
      Column(tree, i)->SetOptions(i == 9 ? options - vt::TVTColumnOptions{vt::coVisible} : options + vt::TVTColumnOptions{vt::coVisible});
    }
    session.PumpUntilIdle();
    return tree;
  }
  static vt::TVirtualTreeColumn* Column(TTestExplorerTree* Tree, int Index) {
    return Tree->Header()->Columns()->ItemAt(Index);
  }
  static std::string HeaderBytes(TTestExplorerTree* Tree) {
    gui::TMemoryStream stream;
    Tree->Header()->SaveHeaderToStream(stream);
    return std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
  }
  // Column captions in display order, hidden ones in brackets.
  static Names Order(TTestExplorerTree* Tree) {
    vt::TVirtualTreeColumns* columns = Tree->Header()->Columns();
    Names out(size_t(columns->Count()));
    for (int i = 0; i < columns->Count(); ++i) {
      const std::string text = win::Utf16ToUtf8(columns->ItemAt(i)->Text());
      out[columns->ItemAt(i)->Position()] = columns->ItemAt(i)->Options().Contains(vt::coVisible) ? text : "[" + text + "]";
    }
    return out;
  }

  // Opens the dialog through "More ..." with a right click on the header; User acts in it
  // and answers its modal result (or nothing, having closed it with input).
  void OpenSettings(TTestExplorerTree* Tree, std::function<std::optional<intptr_t>(TFormColumnSettings*)> User) {
    bool shown = false;
    win::SetDialogResponder([&](win::HWND, const win::DialogInfo& Info) -> std::optional<intptr_t> {
      if (Info.Kind == "Menu") {
        for (const win::DialogChoice& choice : Info.Choices)
          if (choice.Caption == "More ...") return choice.Result;
        ADD_FAILURE() << "no More ...";
        return 0;
      }
      if (Info.Kind == "DragDrop") {
        if (OnDragLoop) std::exchange(OnDragLoop, nullptr)();
        return std::nullopt;
      }
      if (Info.Kind != "Form" || Info.Name != "TFormColumnSettings") return std::nullopt;
      shown = true;
      EXPECT_NE(FormColumnSettings, nullptr);
      return User(FormColumnSettings);
    });
    win::POINT at{30, -Tree->Header()->Height() / 2};
    win::ClientToScreen(Tree->Handle(), &at);
    session.AdvanceTime(win::GetDoubleClickTime() + 1);
    session.Click(at, 1);
    session.PumpUntilIdle();
    win::SetDialogResponder(nullptr);
    EXPECT_TRUE(shown) << "the dialog did not open";
    EXPECT_EQ(FormColumnSettings, nullptr);  // freed once it closed
  }

  // Input in a control, at a client point.
  win::POINT Screen(gui::TControl* Control, TPoint P) {
    const TPoint p = Control->ClientToScreen(P);
    return {p.x, p.y};
  }
  void ClickAt(gui::TControl* Control, TPoint P) {
    session.AdvanceTime(win::GetDoubleClickTime() + 1);
    session.Click(Screen(Control, P));
  }
  static vt::PVirtualNode Row(TFormColumnSettings* Form, int Index) {
    vt::PVirtualNode node = Form->VSTColumnNames->GetFirstChildNode(nullptr);
    while (node && Index-- > 0) node = Form->VSTColumnNames->GetNextSiblingNode(node);
    return node;
  }
  static TPoint LabelOf(TFormColumnSettings* Form, int Index) {
    const gui::TRect text = Form->VSTColumnNames->GetNodeDisplayRect(Row(Form, Index), vt::NoColumn, true);
    return {(text.left + text.right) / 2, (text.top + text.bottom) / 2};
  }
  static TPoint CheckBoxOf(TFormColumnSettings* Form, int Index) {
    vt::TVirtualStringTree* list = Form->VSTColumnNames;
    const gui::TRect row = list->GetNodeDisplayRect(Row(Form, Index), vt::NoColumn, false);
    const int y = (row.top + row.bottom) / 2;
    for (int x = 0; x < list->ClientWidth(); ++x) {
      vt::TNodeHitInfo hit;
      list->GetHitTestInfoAt(x, y, true, hit);
      if (hit.HitPositions.Contains(vt::hpOnCheckBox)) return {x + 3, y};
    }
    ADD_FAILURE() << "no check box in row " << Index;
    return {0, y};
  }
  static Names Rows(TFormColumnSettings* Form) {
    Names out;
    for (vt::PVirtualNode n = Form->VSTColumnNames->GetFirstChildNode(nullptr); n;
         n = Form->VSTColumnNames->GetNextSiblingNode(n)) {
      const TColumnData* data = Form->ColumnData(n);
      out.push_back((data->Visible ? "" : "-") + win::Utf16ToUtf8(data->Title) + ":" + std::to_string(data->Width));
    }
    return out;
  }
  // Selects a row with the mouse, then puts Text into the width edit with the keyboard.
  void TypeWidth(TFormColumnSettings* Form, int RowIndex, std::u16string_view Text) {
    ClickAt(Form->VSTColumnNames, LabelOf(Form, RowIndex));
    gui::TEdit* edit = Form->EditPixelWidth;
    ClickAt(edit, {edit->ClientWidth() / 2, edit->ClientHeight() / 2});
    EXPECT_EQ(win::GetFocus(), edit->Handle());
    session.Key(win::VK_END);
    for (int i = 0; i < 6; ++i) session.Key(win::VK_BACK);
    session.Type(Text);
  }

  // Drags row From with the mouse onto the label of row To, as a user does.
  void DragRow(TFormColumnSettings* Form, int From, int To) {
    OnDragLoop = [this, Form, From, To] {
      const TPoint to = LabelOf(Form, To);
      session.MoveMouse(Screen(Form->VSTColumnNames, {to.x, to.y + (From < To ? -1 : 1)}));
      session.MoveMouse(Screen(Form->VSTColumnNames, to));
      session.Release();
    };
    const TPoint from = LabelOf(Form, From);
    session.AdvanceTime(win::GetDoubleClickTime() + 1);
    session.MoveMouse(Screen(Form->VSTColumnNames, from));
    session.Press();
    session.MoveMouse(Screen(Form->VSTColumnNames, {from.x + 12, from.y + 2}));
    EXPECT_FALSE(OnDragLoop) << "no drag loop ran";
  }

  int changed = 0;
  std::function<void()> OnDragLoop;
};

TEST_F(ColumnSettings, TheDialogIsBuiltFromItsDescriptionAndListsEachCaptionOnce) {
  TTestExplorerTree* tree = ColumnTree();
  // The dialog lists by display order: C5 moved to the front comes first.
  Column(tree, 5)->SetPosition(0);
  OpenSettings(tree, [&](TFormColumnSettings* form) -> std::optional<intptr_t> {
    session.PumpUntilIdle();
    SaveScreenshot(form->Handle(), "explorer_column_settings.png");
    EXPECT_EQ(form->Caption(), "Column settings");
    // The designed client area, grown by the minimum size where this display's frame is
    // thinner than the one the form was laid out for; the stored bounds stay as designed.
    EXPECT_EQ(form->Width(), std::max(295, 283 + form->Width() - form->ClientWidth()));
    EXPECT_EQ(form->Height(), std::max(370, 334 + form->Height() - form->ClientHeight()));
    EXPECT_EQ(form->BorderIcons(), gui::TBorderIcons{gui::biSystemMenu});
    EXPECT_TRUE(form->KeyPreview());
    EXPECT_EQ(form->Constraints()->MinWidth(), 295);
    const struct {
      gui::TControl* control;
      gui::TRect bounds;
      const char* caption;
    } parts[] = {
        {form->Panel1, gui::Bounds(0, 0, form->ClientWidth(), 35), ""},
        {form->Label1, gui::Bounds(4, 4, form->ClientWidth() - 8, 27),
         "Check the columns you would like to make visible in this Folder.  Drag and Drop to reorder the columns. "},
        {form->VSTColumnNames, gui::Bounds(8, 47, 265, 186), nullptr},
        {form->Bevel1, gui::Bounds(16, 280, 256, 14), nullptr},
        {form->ButtonOk, gui::Bounds(108, 304, 75, 25), "OK"},
        {form->ButtonCancel, gui::Bounds(196, 304, 75, 25), "Cancel"},
        {form->CheckBoxLiveUpdate, gui::Bounds(form->Label2->Left(), 268, 258, 17), "LiveUpdate"},
        {form->Label3, gui::Bounds(form->EditPixelWidth->Left() + 35 + 4, 246, form->Label3->Width(), form->Label3->Height()), "pixels wide"},
    };
    for (const auto& part : parts) {
      SCOPED_TRACE(std::string(part.control->Name()));
      EXPECT_EQ(part.control->BoundsRect(), part.bounds);
      if (part.caption) {
        EXPECT_EQ(part.control->Caption(), part.caption);
      }
    }
    // The width row is centred below the list by FormResize.
    const int row = form->Label2->Width() + form->EditPixelWidth->Width() + form->Label3->Width();
    EXPECT_EQ(form->Label2->Left(), (form->Width() - row) / 2 - 8);
    EXPECT_EQ(form->EditPixelWidth->Left(), form->Label2->Left() + form->Label2->Width() + 4);
    EXPECT_EQ(form->Bevel1->Shape(), gui::bsBottomLine);
    EXPECT_EQ(form->VSTColumnNames->CheckImageKind(), vt::ckXP);
    EXPECT_FALSE(form->VSTColumnNames->Header()->Options().Contains(vt::hoVisible));
    EXPECT_EQ(form->ButtonOk->ModalResult(), gui::mrOk);
    EXPECT_EQ(form->ButtonCancel->ModalResult(), gui::mrCancel);
    const std::pair<gui::TWinControl*, int> tabs[] = {{form->Panel1, 0}, {form->CheckBoxLiveUpdate, 1},
                                                      {form->ButtonOk, 2}, {form->ButtonCancel, 3},
                                                      {form->VSTColumnNames, 4}, {form->EditPixelWidth, 5}};
    for (const auto& [control, order] : tabs) EXPECT_EQ(control->TabOrder(), order) << control->Name();
    EXPECT_FALSE(form->CheckBoxLiveUpdate->Checked());
    EXPECT_EQ(Rows(form), (Names{"C5:180", "C0:180", "C1:96", "C4:60", "C6:120", "C7:120", "C8:120", "-C9:120",
                                "C10:120", "C11:120"}));
    // Pixels: the bevel's etched line, and checked and unchecked rows' boxes look different.
    const gui::TRect bevel = form->Bevel1->BoundsRect();
    EXPECT_EQ(session.PixelAt(form->Handle(), bevel.left + 100, bevel.bottom - 2), gui::ColorToRGB(gui::clBtnShadow));
    EXPECT_EQ(session.PixelAt(form->Handle(), bevel.left + 100, bevel.bottom - 1), gui::ColorToRGB(gui::clBtnHighlight));
    win::Surface checked = session.Capture(form->VSTColumnNames->Handle());
    const TPoint box6 = CheckBoxOf(form, 6), box7 = CheckBoxOf(form, 7);
    int differing = 0;
    for (int dy = -6; dy <= 6; ++dy)
      for (int dx = -3; dx <= 12; ++dx)
        differing += checked.Row(box6.y + dy)[box6.x + dx] != checked.Row(box7.y + dy)[box7.x + dx];
    EXPECT_GT(differing, 8) << "a checked box looks like an unchecked one";
    return gui::mrCancel;
  });
}

TEST_F(ColumnSettings, ABrokenDescriptionRaisesAndLeavesNoWindow) {
  gui::RegisterResourceModule(QuorvexExplorerTestResources);
  const auto before = VisibleWindows();
  EXPECT_THROW(gui::NewForm<TBrokenColumnSettings>(nullptr), gui::EParserError);
  session.PumpUntilIdle();
  EXPECT_EQ(VisibleWindows(), before);
  EXPECT_EQ(FormColumnSettings, nullptr);
}

TEST_F(ColumnSettings, LiveUpdateShowsChecksDropsWidthsAndLeavingTheEditAndCancelRestoresTheHeader) {
  TTestExplorerTree* tree = ColumnTree();
  const std::string before = HeaderBytes(tree);
  const Names order = Order(tree);
  const unsigned beeps = win::detail::MessageBeepCount();
  OpenSettings(tree, [&](TFormColumnSettings* form) -> std::optional<intptr_t> {
    ClickAt(form->CheckBoxLiveUpdate, {8, 8});
    EXPECT_TRUE(form->CheckBoxLiveUpdate->Checked());
    // A check: row 1 (C1) unchecked hides its column at once.
    ClickAt(form->VSTColumnNames, CheckBoxOf(form, 1));
    EXPECT_FALSE(Column(tree, 1)->Options().Contains(vt::coVisible));
    // A drop: row 0 (C0) dragged with the mouse onto row 2 (C4) goes after it.
    DragRow(form, 0, 2);
    EXPECT_EQ(Rows(form)[2], "C0:180");
    EXPECT_EQ(Order(tree)[0], "[C1]");
    EXPECT_EQ(Order(tree)[1], "C4");
    EXPECT_EQ(Order(tree)[4], "C0");
    // Dragged back onto an earlier row, it goes before it.
    DragRow(form, 2, 0);
    EXPECT_EQ(Rows(form)[0], "C0:180");
    // A width: Enter in the edit stores it without closing the dialog.
    TypeWidth(form, 2, u"77");
    session.Key(win::VK_RETURN);
    EXPECT_EQ(Column(tree, 4)->Width(), 77);
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(form->ModalResult(), gui::mrNone);
    // A letter beeps and changes nothing.
    session.Type(u"x");
    EXPECT_EQ(win::detail::MessageBeepCount(), beeps + 1);
    EXPECT_EQ(form->EditPixelWidth->Text(), "77");
    // Leaving the edit (Tab) stores what it holds.
    session.Key(win::VK_BACK);
    session.Type(u"5");
    PressKey(win::VK_TAB);
    EXPECT_NE(win::GetFocus(), form->EditPixelWidth->Handle());
    EXPECT_EQ(Column(tree, 4)->Width(), 75);
    // Escape closes with Cancel.
    session.Key(win::VK_ESCAPE);
    return std::nullopt;
  });
  EXPECT_EQ(HeaderBytes(tree), before);
  EXPECT_EQ(Order(tree), order);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(win::detail::MessageBeepCount(), beeps + 1);
}

TEST_F(ColumnSettings, OkKeepsTheSettingsAndStoresTheFoldersLayoutWithoutLiveUpdate) {
  TTestExplorerTree* tree = ColumnTree();
  OpenSettings(tree, [&](TFormColumnSettings* form) -> std::optional<intptr_t> {
    ClickAt(form->VSTColumnNames, CheckBoxOf(form, 7));  // shows C9
    TypeWidth(form, 0, u"44");
    // Moving the focus to another row stores the width too.
    ClickAt(form->VSTColumnNames, LabelOf(form, 1));
    EXPECT_EQ(Rows(form)[0], "C0:44");
    EXPECT_EQ(form->EditPixelWidth->Text(), "96");
    // Nothing reaches the tree before OK.
    EXPECT_EQ(Column(tree, 0)->Width(), 180);
    EXPECT_FALSE(Column(tree, 9)->Options().Contains(vt::coVisible));
    // Enter outside the edit closes the dialog with OK.
    session.Key(win::VK_RETURN);
    return std::nullopt;
  });
  EXPECT_EQ(Column(tree, 0)->Width(), 44);
  EXPECT_TRUE(Column(tree, 9)->Options().Contains(vt::coVisible));
  EXPECT_EQ(changed, 1);
  TNodeStorage* stored =
      tree->GetRootNodeStorage()->Find(tree->NodeNamespace(tree->RootNode())->AbsolutePIDL(), stColumns);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->Storage.Columns.Widths[0], 44);
  EXPECT_EQ(stored->Storage.Columns.Visible[9], 1);
}

TEST_F(ColumnSettings, AWidthTextThatIsNotANumberIsRefusedAndABigOneClamped) {
  TTestExplorerTree* tree = ColumnTree();
  const struct {
    const char* text;  // put into the edit as a paste would
    const char* kept;  // the row's width afterwards
    bool beeps;
  } cases[] = {
      {"", "C0:180", true},           {"12px", "C0:180", true}, {"-5", "C0:180", true},
      {"99999999999", "C0:32767", false}, {"0", "C0:0", false},     {"240", "C0:240", false},
  };
  const struct {
    const char* name;
    std::function<void(TFormColumnSettings*)> store;
  } ways[] = {
      {"Enter", [&](TFormColumnSettings*) { session.Key(win::VK_RETURN); }},
      {"leaving the edit", [&](TFormColumnSettings*) { PressKey(win::VK_TAB); }},
      {"another row", [&](TFormColumnSettings* form) { ClickAt(form->VSTColumnNames, LabelOf(form, 1)); }},
  };
  OpenSettings(tree, [&](TFormColumnSettings* form) -> std::optional<intptr_t> {
    for (const auto& way : ways)
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(way.name) + " '" + c.text + "'");
        ClickAt(form->VSTColumnNames, LabelOf(form, 0));
        form->ColumnData(Row(form, 0))->Width = 180;
        form->EditPixelWidth->SetFocus();
        form->EditPixelWidth->SetText(c.text);
        const unsigned beeps = win::detail::MessageBeepCount();
        way.store(form);
        EXPECT_EQ(Rows(form)[0], c.kept);
        EXPECT_EQ(win::detail::MessageBeepCount(), beeps + (c.beeps ? 1 : 0));
        EXPECT_TRUE(form->Visible());
      }
    return gui::mrOk;
  });
  EXPECT_EQ(Column(tree, 0)->Width(), 240);
}

// Rows give the list's order; the columns they list take the display slots those columns
// hold, and the columns left out (no caption, a repeated caption) keep theirs.
TEST_F(ColumnSettings, ApplySettingsPutsListedColumnsIntoTheirOwnSlots) {
  TTestExplorerTree* tree = ColumnTree();
  const struct {
    std::vector<int> rows;  // column indexes, in list order
    Names order;
  } cases[] = {
      {{0, 1, 4, 5, 6, 7, 8, 9, 10, 11},
       {"C0", "C1", "C0", "", "C4", "C5", "C6", "C7", "C8", "[C9]", "C10", "C11"}},
      {{11, 10, 9, 8, 7, 6, 5, 4, 1, 0},
       {"C11", "C10", "C0", "", "[C9]", "C8", "C7", "C6", "C5", "C4", "C1", "C0"}},
      {{4, 0, 1, 5, 6, 7, 8, 9, 10, 11},
       {"C4", "C0", "C0", "", "C1", "C5", "C6", "C7", "C8", "[C9]", "C10", "C11"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order[0]);
    for (int i = 0; i < 12; ++i) Column(tree, i)->SetPosition(vt::TColumnPosition(i));
    auto* form = gui::NewForm<TFormColumnSettings>(nullptr);
    for (int index : c.rows)
      form->AddColumn(Column(tree, index)->Text(), Column(tree, index)->Options().Contains(vt::coVisible),
                      Column(tree, index)->Width(), index);
    TColumnMenuItem::ApplySettings(tree, form->VSTColumnNames);
    form->BeforeDestruction();
    delete form;
    EXPECT_EQ(Order(tree), c.order);
  }
}

}  // namespace
}  // namespace vet::testing
