// TTreeView: nodes mirrored into the window, events from injected input, a window recreated
// with its nodes, and the control read from and written to a form description.
#include "platform/gui/controls/TreeView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/streams/Filer.h"
#include "platform/gui/streams/Streams.h"
#include "platform/gui/tests/ExpectRaises.h"
#include "platform/gui/tests/GuiTestSupport.h"

namespace gui::testing {
namespace {

// Form that the tests stream in from text. The description names the two fields and the handlers
// below, and the handlers append one line to Log when they run, so a test can compare the order of
// events as a plain list of strings.
class TTreeForm : public TForm {
  QUORVEX_CLASS(TTreeForm, TForm)

public:
  using TForm::TForm;
  TTreeView* TreeView1 = nullptr;
  TImageList* ImageList1 = nullptr;
  std::vector<std::string> Log;

  // A null node is logged as "change -". The other node handlers use Node without a check, so they
  // rely on being given a real one.
  void TreeView1Change(TObject*, TTreeNode* Node) { Log.push_back("change " + (Node ? Node->Text() : "-")); }
  void TreeView1Changing(TObject*, TTreeNode* Node, bool& Allow) {
    Log.push_back("changing " + Node->Text());
    // A node labelled "locked" refuses the selection; other labels let it through.
    Allow = Node->Text() != "locked";
  }
  // Fills a node the first time it opens.
  void TreeView1Expanding(TObject*, TTreeNode* Node, bool&) {
    Log.push_back("expanding " + Node->Text());
    // Guarded by the count, so opening the node again adds nothing. For "folder" the children
    // become "folder/one" and "folder/two", and they exist before OnExpanded is logged.
    if (Node->Count() == 0)
      for (const char* s : {"one", "two"}) TreeView1->Items()->AddChild(Node, Node->Text() + "/" + s);
  }
  void TreeView1Expanded(TObject*, TTreeNode* Node) { Log.push_back("expanded " + Node->Text()); }
  void TreeView1Collapsing(TObject*, TTreeNode* Node, bool&) { Log.push_back("collapsing " + Node->Text()); }
  void TreeView1Click(TObject*) { Log.push_back("click"); }
  void TreeView1DblClick(TObject*) { Log.push_back("dblclick"); }

  // The description refers to these members by name, so a new component or handler used there has
  // to be listed here too.
  QUORVEX_PUBLISHED(QUORVEX_FIELD(TreeView1), QUORVEX_FIELD(ImageList1), QUORVEX_METHOD(TreeView1Change),
                    QUORVEX_METHOD(TreeView1Changing), QUORVEX_METHOD(TreeView1Expanding),
                    QUORVEX_METHOD(TreeView1Expanded), QUORVEX_METHOD(TreeView1Collapsing),
                    QUORVEX_METHOD(TreeView1Click), QUORVEX_METHOD(TreeView1DblClick))
};

// ReadsAndWritesItsDescription compares the TreeView1 block with the written text character by
// character, so its property order and indentation must match what the writer produces. Images
// names ImageList1, which is declared further down, so the reference can be resolved only after
// that object has been read.
constexpr const char* kTreeDescription = R"(object TreeForm: TTreeForm
  Left = 40
  Top = 40
  Width = 320
  Height = 260
  Caption = 'Tree'
  object TreeView1: TTreeView
    Left = 8
    Top = 8
    Width = 200
    Height = 180
    HideSelection = False
    Images = ImageList1
    ShowLines = False
    TabOrder = 0
    OnChange = TreeView1Change
    OnChanging = TreeView1Changing
    OnClick = TreeView1Click
    OnCollapsing = TreeView1Collapsing
    OnDblClick = TreeView1DblClick
    OnExpanded = TreeView1Expanded
    OnExpanding = TreeView1Expanding
  end
  object ImageList1: TImageList
    Height = 8
    Width = 8
  end
end
)";

class TreeViewControl : public GuiTest {
protected:
  // The classes are registered before reading because the text gives them by name. TreeView1 is
  // filled by ReadComponent, so tree is copied after it, and pumping until idle handles the
  // messages from Show before a test body starts.
  TreeViewControl() {
    RegisterClasses({TTreeForm::StaticClass(), TTreeView::StaticClass(), TImageList::StaticClass()});
    form = NewForm<TTreeForm>(Application);
    TStringStream text(kTreeDescription);
    text.ReadComponent(form);
    form->Show();
    tree = form->TreeView1;
    session.PumpUntilIdle();
  }
  // Gives the centre of a node's label in screen coordinates, ready for session.Click. A label
  // spanning 20 to 60 across and 0 to 16 down gives (40, 8) in the window, which is then moved to
  // the screen.
  win::POINT Label(TTreeNode* node) {
    win::RECT r{};
    const win::HTREEITEM id = node->ItemId();
    // TVM_GETITEMRECT takes the item handle in the first bytes of the same RECT that receives the
    // answer. TRUE asks for the text part alone, and the message fails for an item that is not
    // visible, for example inside a collapsed parent.
    std::memcpy(static_cast<void*>(&r), &id, sizeof id);
    EXPECT_TRUE(win::SendMessageW(tree->Handle(), win::TVM_GETITEMRECT, win::TRUE, reinterpret_cast<win::LPARAM>(&r)));
    win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    win::ClientToScreen(tree->Handle(), &p);
    return p;
  }
  TTreeForm* form = nullptr;
  TTreeView* tree = nullptr;
};

TEST_F(TreeViewControl, ReadsAndWritesItsDescription) {
  ASSERT_NE(tree, nullptr);
  EXPECT_FALSE(tree->HideSelection());
  EXPECT_FALSE(tree->ShowLines());
  EXPECT_EQ(tree->Images(), form->ImageList1);
  // The window style has the opposite sense of HideSelection: False there means TVS_SHOWSELALWAYS
  // is set.
  const auto style = win::DWORD(win::GetWindowLongPtrW(tree->Handle(), win::GWL_STYLE));
  EXPECT_TRUE(style & win::TVS_SHOWSELALWAYS);
  EXPECT_FALSE(style & win::TVS_HASLINES);
  EXPECT_EQ(reinterpret_cast<win::HIMAGELIST>(win::SendMessageW(tree->Handle(), win::TVM_GETIMAGELIST, 0, 0)),
            form->ImageList1->Handle());
  TStringStream out;
  out.WriteComponent(form);
  const std::string written = out.DataString();
  const std::string original(kTreeDescription);
  // Cuts out the text from the TreeView1 line up to the ImageList1 line, including the closing
  // end. The form's own properties are left out of the comparison, so they may be written
  // differently.
  const size_t from = original.find("  object TreeView1"), to = original.find("  object ImageList1");
  EXPECT_NE(written.find(original.substr(from, to - from)), std::string::npos) << written;
}

TEST_F(TreeViewControl, NodesFollowTheApiAndTheWindow) {
  TTreeNodes* items = tree->Items();
  // Built out of order on purpose: a is inserted before b, c is added at the end of a's level, and
  // b1 goes in front of b2. The roots end up as a, b, c.
  TTreeNode* b = items->Add(nullptr, "b");
  TTreeNode* a = items->Insert(b, "a");
  TTreeNode* c = items->Add(a, "c");
  TTreeNode* b2 = items->AddChild(b, "b2");
  TTreeNode* b1 = items->AddChildFirst(b, "b1");
  EXPECT_EQ(items->Count(), 5);
  EXPECT_EQ(items->GetFirstNode(), a);
  // Item counts depth first through the whole tree, so c is item 4 here, while its Index among the
  // roots is 2.
  const TTreeNode* order[] = {a, b, b1, b2, c};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(items->Item(i), order[i]) << i;
  EXPECT_EQ(b->Count(), 2);
  EXPECT_EQ(b->Item(1), b2);
  EXPECT_EQ(b1->getNextSibling(), b2);
  EXPECT_EQ(b2->getPrevSibling(), b1);
  EXPECT_EQ(b2->Parent(), b);
  EXPECT_EQ(b2->Level(), 1);
  EXPECT_EQ(c->Index(), 2);
  EXPECT_TRUE(b->HasChildren());
  ExpectRaises<EListError>([&] { items->Item(5); }, "List index out of bounds (5)");
  ExpectRaises<EListError>([&] { b->Item(-1); }, "List index out of bounds (-1)");

  // The window holds the same items in the same order.
  const auto next = [&](win::UINT code, win::HTREEITEM from) {
    return reinterpret_cast<win::HTREEITEM>(
        win::SendMessageW(tree->Handle(), win::TVM_GETNEXTITEM, code, reinterpret_cast<win::LPARAM>(from)));
  };
  EXPECT_EQ(next(win::TVGN_ROOT, nullptr), a->ItemId());
  EXPECT_EQ(next(win::TVGN_CHILD, b->ItemId()), b1->ItemId());
  EXPECT_EQ(win::SendMessageW(tree->Handle(), win::TVM_GETCOUNT, 0, 0), 5);

  b->Expand(false);
  b2->SetSelected(true);
  EXPECT_EQ(tree->Selected(), b2);
  EXPECT_TRUE(b2->Focused());
  // Drops what the expansion and selection logged, so the comparison below sees just the events
  // caused by the deletion.
  form->Log.clear();
  b->Delete();  // the selection moves on to c
  // b takes b1 and b2 with it: 5 - 3 = 2. The three pointers must not be used after this.
  EXPECT_EQ(items->Count(), 2);
  EXPECT_EQ(tree->Selected(), c);
  EXPECT_EQ(form->Log, (std::vector<std::string>{"changing c", "change c"}));
  EXPECT_EQ(win::SendMessageW(tree->Handle(), win::TVM_GETCOUNT, 0, 0), 2);

  items->Clear();
  EXPECT_EQ(items->Count(), 0);
  EXPECT_EQ(tree->Selected(), nullptr);
}

TEST_F(TreeViewControl, InputFiresTheEventsInOrder) {
  TTreeNode* folder = tree->Items()->Add(nullptr, "folder");
  // Marks the node as having children while it has none. Without the mark the window would have
  // nothing to expand, and OnExpanding could not fill it.
  folder->SetHasChildren(true);
  TTreeNode* locked = tree->Items()->Add(nullptr, "locked");
  session.Click(Label(folder));
  // Log has not been cleared in this test, so this also requires that showing the form and adding
  // nodes log nothing. The click is reported before the selection changes.
  EXPECT_EQ(form->Log, (std::vector<std::string>{"click", "changing folder", "change folder"}));
  form->Log.clear();
  session.Key(win::VK_RIGHT);  // lazily filled
  EXPECT_EQ(form->Log, (std::vector<std::string>{"expanding folder", "expanded folder"}));
  EXPECT_EQ(folder->Count(), 2);
  EXPECT_TRUE(folder->Expanded());
  form->Log.clear();
  session.Key(win::VK_DOWN);
  EXPECT_EQ(tree->Selected(), folder->Item(0));
  // The first Left goes from the childless "folder/one" to its parent; the second collapses the
  // parent, which is now selected.
  session.Key(win::VK_LEFT);
  session.Key(win::VK_LEFT);
  EXPECT_FALSE(folder->Expanded());
  EXPECT_EQ(form->Log, (std::vector<std::string>{"changing folder/one", "change folder/one", "changing folder",
                                                 "change folder", "collapsing folder"}));
  form->Log.clear();
  session.Click(Label(locked));  // refused by OnChanging
  EXPECT_EQ(tree->Selected(), folder);
  // Two clicks on the same spot make a double click, which opens the collapsed folder. The test
  // fixes the last entry and the presence of "dblclick", not the full sequence.
  session.Click(Label(folder));
  session.Click(Label(folder));
  EXPECT_EQ(form->Log.back(), "expanded folder");
  EXPECT_NE(std::find(form->Log.begin(), form->Log.end(), "dblclick"), form->Log.end());

  // Programmatic expansion asks every time, as a user's does.
  form->Log.clear();
  // The folder is open from the double click, so both calls change its state. It already has two
  // children, so expanding adds no more.
  folder->Collapse(false);
  folder->Expand(false);
  EXPECT_EQ(form->Log, (std::vector<std::string>{"collapsing folder", "expanding folder", "expanded folder"}));
}

TEST_F(TreeViewControl, RecreatedWindowKeepsNodesStateAndSelection) {
  TTreeNode* top = tree->Items()->Add(nullptr, "top");
  TTreeNode* inner = tree->Items()->AddChild(top, "inner");
  top->Expand(false);
  inner->SetSelected(true);
  form->Log.clear();
  // The description set ShowLines to False, so this is a real change of style. Item handles belong
  // to a window, so inner's is read again afterwards.
  tree->SetShowLines(true);  // a new window
  EXPECT_TRUE(win::DWORD(win::GetWindowLongPtrW(tree->Handle(), win::GWL_STYLE)) & win::TVS_HASLINES);
  EXPECT_TRUE(top->Expanded());
  EXPECT_EQ(tree->Selected(), inner);
  EXPECT_NE(inner->ItemId(), nullptr);
  // Restoring the expanded state and the selection in the new window must not reach the form's
  // handlers.
  EXPECT_TRUE(form->Log.empty());
}

TEST_F(TreeViewControl, ColorsReachTheWindow) {
  tree->SetColor(clYellow);
  tree->Font()->SetColor(clRed);
  // RGB keeps red in the low byte, so yellow is 0x00FFFF and red is 0x0000FF.
  EXPECT_EQ(win::SendMessageW(tree->Handle(), win::TVM_GETBKCOLOR, 0, 0), win::LRESULT(win::RGB(255, 255, 0)));
  EXPECT_EQ(win::SendMessageW(tree->Handle(), win::TVM_GETTEXTCOLOR, 0, 0), win::LRESULT(win::RGB(255, 0, 0)));
}

}  // namespace
}  // namespace gui::testing
