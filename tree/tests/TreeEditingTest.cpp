// In-place editing as a user meets it: the editor window over the cell, typed text, Enter,
// Ctrl+Enter, Escape and focus loss, the editor's size, refusals, the pending start on the
// virtual clock, the edit link protocol, and when the editor is freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/controls/Edit.h"
#include "platform/gui/rtl/InterfacedObject.h"
#include "platform/gui/rtl/UnicodeStrings.h"
#include "platform/gui/streams/Streams.h"
#include "platform/win/gdi/SystemMetrics.h"
#include "platform/win/user/Timers.h"
#include "platform/win/user/controls/EditControl.h"
#include "platform/win/user/controls/StdControls.h"
#include "tree/DrawTree.h"
#include "tree/TreeColumns.h"
#include "tree/TreeErrors.h"
#include "tree/edit/StringEditLink.h"
#include "tree/edit/VTEdit.h"
#include "tree/tests/NodeTestTree.h"

namespace vt::testing {
namespace {
using namespace gui;
using Lines = std::vector<std::string>;

class TEditTree : public TTestTree {
  QUORVEX_CLASS(TEditTree, TTestTree)

public:
  using TTestTree::TTestTree;
  using TBaseVirtualTree::DoEdit;
  using TBaseVirtualTree::FEditColumn;
};

// Counts the components it watches as they are freed.
class TFreeWatch : public TComponent {
  QUORVEX_CLASS(TFreeWatch, TComponent)

public:
  TFreeWatch() : TComponent(nullptr) {}
  void Watch(TComponent* Component) { Component->FreeNotification(this); }
  std::shared_ptr<int> Freed = std::make_shared<int>(0);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove) ++*Freed;
  }
};

// A link that writes down what the tree asks of it.
class TRecordingLink : public Implements<TInterfacedObject, IVTEditLink> {
  QUORVEX_CLASS(TRecordingLink, TInterfacedObject)

public:
  TRecordingLink(std::shared_ptr<Lines> Log, bool Bind, bool Start, bool Finish = true, bool Cancel = true)
      : FLog(std::move(Log)), FBind(Bind), FStart(Start), FFinish(Finish), FCancel(Cancel) {}
  ~TRecordingLink() override { FLog->push_back("link freed"); }
  bool StartEditing() override { return Say("start", FStart); }
  bool CancelEditing() override { return Say("cancel", FCancel); }
  bool FinishEditing() override { return Say("finish", FFinish); }
  bool BindToCell(TBaseVirtualTree*, PVirtualNode, TColumnIndex Column) override {
    return Say("bind " + std::to_string(Column), FBind);
  }
  TRect GetEditorBounds() override { return FBounds; }
  void ForwardMessage(TMessage&) override {}
  void SetEditorBounds(TRect R) override {
    FBounds = R;
    Say("bounds", true);
  }

private:
  bool Say(const std::string& Line, bool Result) {
    FLog->push_back(Line);
    return Result;
  }
  std::shared_ptr<Lines> FLog;
  bool FBind, FStart, FFinish, FCancel;
  TRect FBounds{};
};

class TreeEditing : public TreeTest {
protected:
  // An editable string tree of 300 x 150 with three top-level nodes whose texts are
  // "cell <index>.<column>" until edited; with Columns, a visible header of columns 100 wide.
  // Node 1 is multi-line when asked. The events go to Log().
  TEditTree* MakeEditTree(int Columns = 0, bool MultiLineSecond = false) {
    auto* tree = MakeTree<TEditTree>();
    tree->SetBounds(10, 10, 300, 150);
    tree->TreeOptions()->SetMiscOptions(tree->TreeOptions()->MiscOptions() + TVTMiscOptions{toEditable});
    for (int i = 0; i < Columns; ++i) tree->Header()->Columns()->AddColumn()->SetWidth(100);
    if (Columns > 0) tree->Header()->SetOptions(tree->Header()->Options() + TVTHeaderOptions{hoVisible});
    tree->OnInitNode = [MultiLineSecond](TBaseVirtualTree*, PVirtualNode, PVirtualNode Node, TVirtualNodeInitStates& States) {
      if (MultiLineSecond && Node->Index == 1) States.Include(ivsMultiline);
    };
    tree->SetRootNodeCount(3);
    tree->OnGetText = [texts = FTexts](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                                       std::u16string& Text) {
      const auto found = texts->find({int(Node->Index), Column});
      Text = found != texts->end() ? found->second
                                   : u"cell " + WideOf(std::to_string(Node->Index) + "." + std::to_string(Column));
    };
    tree->OnNewText = [log = FLog, texts = FTexts](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                                                   std::u16string Text) {
      log->push_back("new " + std::to_string(Node->Index) + " " + std::to_string(Column) + " " + WideToUtf8(Text));
      (*texts)[{int(Node->Index), Column}] = Text;
    };
    tree->OnEdited = [log = FLog](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column) {
      log->push_back("edited " + std::to_string(Node->Index) + " " + std::to_string(Column));
    };
    tree->OnEditCancelled = [log = FLog](TBaseVirtualTree*, TColumnIndex Column) {
      log->push_back("cancelled " + std::to_string(Column));
    };
    session.PumpUntilIdle();
    return tree;
  }
  static std::u16string WideOf(const std::string& Text) { return Utf8ToWide(Text); }
  static PVirtualNode Node(TBaseVirtualTree* Tree, uint32_t Index) { return NodeAt(Tree, {Index}); }
  // The open editor of the default link (nil while none is open).
  static TVTEdit* Editor(TBaseVirtualTree* Tree) {
    auto* link = dynamic_cast<TStringEditLink*>(Tree->EditLink());
    return link ? link->Editor() : nullptr;
  }
  // Opens the editor on a cell, watching it for its end.
  TVTEdit* Open(TBaseVirtualTree* Tree, uint32_t Index, TColumnIndex Column) {
    EXPECT_TRUE(Tree->EditNode(Node(Tree, Index), Column));
    session.PumpUntilIdle();
    TVTEdit* editor = Editor(Tree);
    if (editor) FWatch->Watch(editor);
    return editor;
  }
  void WithKey(win::UINT Modifier, win::UINT Key) {
    session.KeyDown(Modifier);
    session.Key(Key);
    session.KeyUp(Modifier);
  }
  Lines& Log() { return *FLog; }
  int Freed() const { return *FWatch->Freed; }
  std::shared_ptr<Lines> LogPtr() const { return FLog; }
  TFreeWatch& Watch() { return *FWatch; }

private:
  std::shared_ptr<Lines> FLog = std::make_shared<Lines>();
  std::shared_ptr<std::map<std::pair<int, TColumnIndex>, std::u16string>> FTexts =
      std::make_shared<std::map<std::pair<int, TColumnIndex>, std::u16string>>();
  std::unique_ptr<TFreeWatch> FWatch = std::make_unique<TFreeWatch>();
};

TEST_F(TreeEditing, EditNodeOpensAFocusedChildEditorOverTheCellWithItsTextSelected) {
  for (int columns : {0, 3}) {
    SCOPED_TRACE(columns);
    TEditTree* tree = MakeEditTree(columns);
    const TColumnIndex column = columns ? 1 : NoColumn;
    TVTEdit* editor = Open(tree, 1, column);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(tree->IsEditingNode());
    EXPECT_EQ(tree->FocusedNode(), Node(tree, 1));
    EXPECT_EQ(editor->Parent(), tree);
    EXPECT_TRUE(win::IsWindowVisible(editor->WindowHandle()));
    EXPECT_EQ(win::GetParent(editor->WindowHandle()), tree->WindowHandle());
    EXPECT_EQ(win::GetFocus(), editor->WindowHandle());
    EXPECT_EQ(editor->Text(), "cell 1." + std::to_string(column));
    EXPECT_EQ(editor->SelLength(), int(editor->Text().size()));
    const TRect cell = tree->GetNodeDisplayRect(Node(tree, 1), column, true, true);
    EXPECT_EQ(editor->BoundsRect(), cell);
    // Whatever was typed goes away with the tree.
    delete tree;
    EXPECT_EQ(Freed(), columns ? 2 : 1);
  }
}

TEST_F(TreeEditing, F2OpensTheEditorOnTheFocusedCell) {
  TEditTree* tree = MakeEditTree(3);
  tree->SetFocus();
  tree->SetFocusedNode(Node(tree, 2));
  tree->SetFocusedColumn(1);
  session.PumpUntilIdle();
  session.Key(win::VK_F2);
  TVTEdit* editor = Editor(tree);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(tree->EditColumn(), 1);
  EXPECT_EQ(editor->Parent(), tree);
  EXPECT_EQ(win::GetFocus(), editor->WindowHandle());
  EXPECT_EQ(editor->Text(), "cell 2.1");
  EXPECT_EQ(editor->BoundsRect(), tree->GetNodeDisplayRect(Node(tree, 2), 1, true, true));
  session.Type(u"renamed");
  session.Key(win::VK_RETURN);
  EXPECT_EQ(Log(), (Lines{"new 2 1 renamed", "edited 2 1"}));
}

TEST_F(TreeEditing, ScreenshotWithTheEditorOpen) {
  TEditTree* tree = MakeEditTree(3);
  Open(tree, 1, 1);
  session.Type(u"edited text");
  session.PumpUntilIdle();
  SaveScreenshot(Form()->Handle(), "tree_editing_open.png");
  // The editor shows its text in the window text colour on the window colour.
  TVTEdit* editor = Editor(tree);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(PixelAt(editor, 1, 1), win::GetSysColor(win::COLOR_WINDOW));
  // The border follows the editor as it grows with the text: its top and bottom lines run
  // the whole width and the right one stands at the new edge.
  const TRect r = editor->BoundsRect();
  const win::COLORREF border = PixelAt(tree, r.left, r.top);
  EXPECT_NE(border, win::GetSysColor(win::COLOR_WINDOW));
  for (int x = r.left; x < r.right; ++x) {
    EXPECT_EQ(PixelAt(tree, x, r.top), border) << x;
    EXPECT_EQ(PixelAt(tree, x, r.bottom - 1), border) << x;
  }
  EXPECT_EQ(PixelAt(tree, r.right - 1, (r.top + r.bottom) / 2), border);
}

TEST_F(TreeEditing, EnterAcceptsTypedTextThenReportsTheEditedColumn) {
  struct Case {
    const char* Name;
    int Columns;
    TColumnIndex Column;
    std::u16string Typed;
    Lines Expected;
  };
  const Case cases[] = {
      {"no header", 0, NoColumn, u"xy", {"new 2 -1 xy", "edited 2 -1"}},
      {"second column", 3, 1, u"xy", {"new 2 1 xy", "edited 2 1"}},
      {"nothing typed", 3, 2, u"", {"edited 2 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Log().clear();
    TEditTree* tree = MakeEditTree(c.Columns);
    ASSERT_NE(Open(tree, 2, c.Column), nullptr);
    const int freedBefore = Freed();
    session.Type(c.Typed);
    session.Key(win::VK_RETURN);
    EXPECT_EQ(Log(), c.Expected);
    EXPECT_FALSE(tree->IsEditingNode());
    EXPECT_EQ(tree->EditLink(), nullptr);
    EXPECT_EQ(win::GetFocus(), tree->WindowHandle());
    // The posted release has come: the editor is gone.
    EXPECT_EQ(Freed(), freedBefore + 1);
    if (!c.Typed.empty()) {
      EXPECT_EQ(tree->GetCellText(Node(tree, 2), c.Column), c.Typed);
    }
    delete tree;
  }
}

TEST_F(TreeEditing, EscapeCancelsWithoutNewText) {
  TEditTree* tree = MakeEditTree(3);
  ASSERT_NE(Open(tree, 0, 2), nullptr);
  session.Type(u"dropped");
  session.Key(win::VK_ESCAPE);
  EXPECT_EQ(Log(), Lines{"cancelled 2"});
  EXPECT_FALSE(tree->IsEditingNode());
  EXPECT_EQ(tree->GetCellText(Node(tree, 0), 2), u"cell 0.2");
  EXPECT_EQ(win::GetFocus(), tree->WindowHandle());
  EXPECT_EQ(Freed(), 1);
}

TEST_F(TreeEditing, FocusLeavingTheEditorAcceptsOrDiscardsByAutoAccept) {
  struct Case {
    bool AutoAccept;
    Lines Expected;
  };
  for (const Case& c : {Case{true, {"new 0 -1 typed", "edited 0 -1"}}, Case{false, {"cancelled -1"}}}) {
    SCOPED_TRACE(c.AutoAccept);
    Log().clear();
    TEditTree* tree = MakeEditTree();
    TVTStringOptions options = tree->TreeOptions()->StringOptions();
    if (c.AutoAccept) options.Include(toAutoAcceptEditChange);
    else options.Exclude(toAutoAcceptEditChange);
    tree->TreeOptions()->SetStringOptions(options);
    auto* other = new TEdit(Form());
    other->SetParent(Form());
    other->SetBounds(10, 200, 100, 21);
    const int freedBefore = Freed();
    ASSERT_NE(Open(tree, 0, NoColumn), nullptr);
    session.Type(u"typed");
    other->SetFocus();
    session.PumpUntilIdle();
    EXPECT_EQ(Log(), c.Expected);
    EXPECT_FALSE(tree->IsEditingNode());
    EXPECT_EQ(win::GetFocus(), other->WindowHandle());
    EXPECT_EQ(Freed(), freedBefore + 1);
    delete other;
    delete tree;
  }
}

TEST_F(TreeEditing, EditingAnotherColumnKeepsTheFocusedColumn) {
  TEditTree* tree = MakeEditTree(3);
  tree->SetFocusedNode(Node(tree, 1));
  tree->SetFocusedColumn(0);
  ASSERT_NE(Open(tree, 1, 2), nullptr);
  EXPECT_EQ(tree->FocusedColumn(), 0);
  EXPECT_EQ(tree->EditColumn(), 2);
  session.Key(win::VK_RETURN);
  EXPECT_EQ(Log(), Lines{"edited 1 2"});
}

TEST_F(TreeEditing, RefusedEditsOpenNothingAndReportNothing) {
  struct Case {
    const char* Name;
    TVTMiscOptions Add, Remove;
    bool Veto, Disable;
  };
  const Case cases[] = {
      {"read only", {toReadOnly}, {}, false, false},
      {"not editable", {}, {toEditable}, false, false},
      {"OnEditing vetoes", {}, {}, true, false},
      {"tree disabled", {}, {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Log().clear();
    TEditTree* tree = MakeEditTree(3);
    tree->TreeOptions()->SetMiscOptions(tree->TreeOptions()->MiscOptions() + c.Add - c.Remove);
    tree->OnEditing = [log = LogPtr(), veto = c.Veto](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                                                      bool& Allowed) {
      log->push_back("editing " + std::to_string(Node->Index) + " " + std::to_string(Column) + " " +
                     (Allowed ? "allowed" : "refused"));
      if (veto) Allowed = false;
    };
    if (c.Disable) tree->SetEnabled(false);
    EXPECT_FALSE(tree->EditNode(Node(tree, 1), 1));
    // Read-only refuses before anything is asked; the others ask OnEditing.
    if (c.Add.Contains(toReadOnly)) EXPECT_EQ(Log(), Lines{});
    else EXPECT_EQ(Log(), Lines{std::string("editing 1 1 ") + (c.Veto ? "allowed" : "refused")});
    EXPECT_FALSE(tree->IsEditingNode());
    EXPECT_EQ(tree->EditLink(), nullptr);
    // A start by the timer's path does nothing either while read-only.
    if (c.Add.Contains(toReadOnly)) {
      tree->FEditColumn = 1;
      tree->DoEdit();
      EXPECT_EQ(tree->EditLink(), nullptr);
    }
    delete tree;
  }
}

TEST_F(TreeEditing, PendingStartRunsOnTimerTwoAndStopsWithoutEventsWhenEndedOrCancelled) {
  struct Case {
    const char* Name;
    bool (TBaseVirtualTree::*Stop)();
  };
  const Case cases[] = {{"none", nullptr},
                        {"CancelEditNode", &TBaseVirtualTree::CancelEditNode},
                        {"EndEditNode", &TBaseVirtualTree::EndEditNode}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Log().clear();
    TEditTree* tree = MakeEditTree(3);
    tree->SetFocusedNode(Node(tree, 0));
    tree->FEditColumn = 2;
    tree->DoStateChange({tsEditPending});
    win::SetTimer(tree->WindowHandle(), EditTimer, tree->EditDelay(), nullptr);
    session.AdvanceTime(tree->EditDelay() - 1);
    EXPECT_FALSE(tree->IsEditingNode());
    if (c.Stop) {
      // Only a pending start: it stops, and the answer says something was pending.
      EXPECT_FALSE((tree->*c.Stop)());
      EXPECT_FALSE(tree->TreeStates().Contains(tsEditPending));
    }
    session.AdvanceTime(10);
    EXPECT_EQ(tree->IsEditingNode(), !c.Stop);
    EXPECT_EQ(Log(), Lines{});
    if (!c.Stop) {
      EXPECT_EQ(tree->EditColumn(), 2);
      EXPECT_TRUE(tree->CancelEditNode());
      EXPECT_EQ(Log(), Lines{"cancelled 2"});
    }
    // Nothing pending or running: both answer true.
    EXPECT_TRUE(tree->CancelEditNode());
    EXPECT_TRUE(tree->EndEditNode());
    delete tree;
  }
}

TEST_F(TreeEditing, EditorIsAtLeastThirtyWideAndRightAlignedCellsGrowLeftwards) {
  for (TAlignment alignment : {taLeftJustify, taRightJustify}) {
    SCOPED_TRACE(int(alignment));
    TEditTree* tree = MakeEditTree(3);
    tree->Header()->Columns()->ItemAt(1)->SetAlignment(alignment);
    auto texts = std::make_shared<std::u16string>(u"i");
    tree->OnGetText = [texts](TBaseVirtualTree*, PVirtualNode, TColumnIndex, TVSTTextType, std::u16string& Text) {
      Text = *texts;
    };
    const TRect cell = tree->GetNodeDisplayRect(Node(tree, 0), 1, true);
    ASSERT_LT(RectWidth(cell), 30);
    TVTEdit* editor = Open(tree, 0, 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Width(), 30);
    if (alignment == taRightJustify) EXPECT_EQ(editor->BoundsRect().right, cell.right);
    else EXPECT_EQ(editor->Left(), cell.left);
    delete tree;
  }
}

TEST_F(TreeEditing, ACellPastTheClientAreaStillGetsAnUprightEditorInside) {
  TEditTree* tree = MakeEditTree(3);
  tree->Header()->Columns()->ItemAt(1)->SetWidth(250);
  tree->Header()->Columns()->ItemAt(1)->SetAlignment(taRightJustify);
  TVTEdit* editor = Open(tree, 0, 1);
  ASSERT_NE(editor, nullptr);
  // The right-aligned text lies beyond the right edge of the client area.
  ASSERT_GT(tree->GetNodeDisplayRect(Node(tree, 0), 1, true, true).left, tree->ClientWidth());
  EXPECT_EQ(editor->BoundsRect().right, tree->ClientWidth());
  EXPECT_EQ(editor->Width(), 30);
  session.Type(u"typed");
  EXPECT_EQ(editor->BoundsRect().right, tree->ClientWidth());
  EXPECT_GT(editor->Width(), 30);
}

TEST_F(TreeEditing, TypingFitsTheEditorToTheTextOnTheSideTheTextStartsFrom) {
  struct Case {
    const char* Name;
    TAlignment Alignment;
    bool Grid;
  };
  const Case cases[] = {
      {"left aligned", taLeftJustify, false},
      {"right aligned", taRightJustify, false},
      {"grid extensions keep the cell", taLeftJustify, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditTree* tree = MakeEditTree(3);
    tree->Header()->Columns()->ItemAt(1)->SetWidth(180);
    tree->Header()->Columns()->ItemAt(1)->SetAlignment(c.Alignment);
    if (c.Grid) tree->TreeOptions()->SetMiscOptions(tree->TreeOptions()->MiscOptions() + TVTMiscOptions{toGridExtensions});
    TVTEdit* editor = Open(tree, 0, 1);
    ASSERT_NE(editor, nullptr);
    const TRect opened = editor->BoundsRect();
    int left, right;
    tree->Header()->Columns()->ColumnExtent(1, left, right);
    if (c.Grid) EXPECT_EQ(opened.right, std::min(right, tree->ClientWidth()));
    else EXPECT_LT(opened.right, right);
    // The width the text needs in the editor's font, with the tree's text margin on each side.
    const auto needed = [&] {
      tree->Canvas()->Font()->Assign(editor->Font());
      return tree->Canvas()->TextWidth(editor->Text()) + 2 * tree->TextMargin();
    };
    session.Type(u"a much longer text");
    const TRect grown = editor->BoundsRect();
    for (int i = 0; i < 12; ++i) session.Key(win::VK_BACK);
    const TRect shrunk = editor->BoundsRect();
    if (c.Grid) {
      EXPECT_EQ(grown, opened);
      EXPECT_EQ(shrunk, opened);
    } else {
      EXPECT_GT(RectWidth(grown), RectWidth(opened));
      EXPECT_EQ(RectWidth(shrunk), needed());
      EXPECT_LT(RectWidth(shrunk), RectWidth(grown));
      // The side the text starts from stays put.
      if (c.Alignment == taRightJustify) {
        EXPECT_EQ(grown.right, opened.right);
        EXPECT_EQ(shrunk.right, opened.right);
      } else {
        EXPECT_EQ(grown.left, opened.left);
        EXPECT_EQ(shrunk.left, opened.left);
      }
    }
    delete tree;
  }
}

TEST_F(TreeEditing, EnterBreaksTheLineOfAMultiLineCellAndCtrlEnterAccepts) {
  TEditTree* tree = MakeEditTree(0, true);
  TVTEdit* editor = Open(tree, 1, NoColumn);
  ASSERT_NE(editor, nullptr);
  // A window that wraps its lines, unlike the one of a single-line cell.
  EXPECT_FALSE(win::GetWindowLongPtrW(editor->WindowHandle(), win::GWL_STYLE) & win::ES_AUTOHSCROLL);
  session.Type(u"ab");
  session.Key(win::VK_RETURN);
  EXPECT_TRUE(tree->IsEditingNode());
  session.Type(u"c");
  EXPECT_EQ(editor->Text(), "ab\r\nc");
  // Up and down move between the lines here.
  session.Key(win::VK_UP);
  EXPECT_EQ(win::SendMessageW(editor->WindowHandle(), win::EM_LINEFROMCHAR, win::WPARAM(editor->SelStart()), 0), 0);
  WithKey(win::VK_CONTROL, win::VK_RETURN);
  EXPECT_EQ(Log(), (Lines{"new 1 -1 ab\r\nc", "edited 1 -1"}));
  EXPECT_FALSE(tree->IsEditingNode());
}

TEST_F(TreeEditing, SingleLineEditorTurnsUpAndDownIntoLeftAndRightAndSwallowsTabAndEscape) {
  TEditTree* tree = MakeEditTree();
  TVTEdit* editor = Open(tree, 0, NoColumn);
  ASSERT_NE(editor, nullptr);
  const auto style = win::GetWindowLongPtrW(editor->WindowHandle(), win::GWL_STYLE);
  EXPECT_TRUE(style & win::ES_MULTILINE);
  EXPECT_TRUE(style & win::ES_AUTOHSCROLL);
  session.Key(win::VK_END);
  const int end = editor->SelStart();
  session.Key(win::VK_UP);
  EXPECT_EQ(editor->SelStart(), end - 1);
  session.Key(win::VK_DOWN);
  EXPECT_EQ(editor->SelStart(), end);
  const std::string text = editor->Text();
  Send(editor, win::WM_CHAR, '\t');
  Send(editor, win::WM_CHAR, 27);
  EXPECT_EQ(editor->Text(), text);
  EXPECT_TRUE(tree->IsEditingNode());
  const win::LRESULT code = Send(editor, win::WM_GETDLGCODE);
  for (win::LRESULT flag : {win::DLGC_WANTARROWS, win::DLGC_WANTTAB, win::DLGC_WANTALLKEYS}) EXPECT_TRUE(code & flag);
  // Through the application's loop Tab stays in the editor instead of moving the focus on.
  PressKey(win::VK_TAB);
  EXPECT_EQ(win::GetFocus(), editor->WindowHandle());
}

TEST_F(TreeEditing, ResizingAColumnMovesTheEditorWithItsCell) {
  TEditTree* tree = MakeEditTree(3);
  TVTEdit* editor = Open(tree, 0, 1);
  ASSERT_NE(editor, nullptr);
  const int left = editor->Left();
  tree->Header()->Columns()->ItemAt(0)->SetWidth(130);
  EXPECT_EQ(editor->Left(), left + 30);
}

TEST_F(TreeEditing, EditorOpensInViewAndStaysOverItsCellWhenTheTreeScrolls) {
  TEditTree* tree = MakeEditTree();
  tree->SetRootNodeCount(40);
  session.PumpUntilIdle();
  // A node below the view is scrolled to before the editor opens over it.
  TVTEdit* editor = Open(tree, 30, NoColumn);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->BoundsRect(), tree->GetNodeDisplayRect(Node(tree, 30), NoColumn, true, true));
  EXPECT_GE(editor->Top(), 0);
  EXPECT_LE(editor->Top() + editor->Height(), tree->ClientHeight());
  const int top = editor->Top();
  tree->SetOffsetY(tree->OffsetY() + int(tree->DefaultNodeHeight()));
  session.PumpUntilIdle();
  EXPECT_EQ(editor->Top(), top + int(tree->DefaultNodeHeight()));
}

TEST_F(TreeEditing, LinksFollowTheProtocolAndAreReleasedWhenTheEditEnds) {
  struct Case {
    const char* Name;
    bool Bind, Start;
    Lines Opening;
  };
  const Case cases[] = {
      {"accepted", true, true, {"bind 0", "bounds", "start"}},
      {"bind refused", false, true, {"bind 0", "link freed"}},
      {"start refused", true, false, {"bind 0", "bounds", "start", "link freed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Log().clear();
    TEditTree* tree = MakeEditTree(3);
    tree->OnCreateEditor = [log = LogPtr(), c](TBaseVirtualTree*, PVirtualNode, TColumnIndex,
                                               win::ComPtr<IVTEditLink>& Link) {
      Link = new TRecordingLink(log, c.Bind, c.Start);
    };
    EXPECT_EQ(tree->EditNode(Node(tree, 0), 0), c.Bind && c.Start);
    EXPECT_EQ(Log(), c.Opening);
    if (c.Bind && c.Start) {
      Log().clear();
      EXPECT_TRUE(tree->EndEditNode());
      EXPECT_EQ(Log(), (Lines{"finish", "edited 0 0", "link freed"}));
    }
    delete tree;
  }
}

// The edited node goes: an edit the focus change ends writes its text first; one whose link
// will not finish is cancelled, so the link never writes into the freed node. The tree then
// edits again.
// A link that will not cancel either is let go: it stays bound to a node freed once the
// removal returns, and the tree would go on placing its editor over a focus that is gone.
TEST_F(TreeEditing, RemovingTheEditedNodeEndsOrCancelsTheEditFirst) {
  const std::function<void(TEditTree*)> removeIt = [](TEditTree* Tree) { Tree->RemoveNode(Node(Tree, 1)); };
  const std::function<void(TEditTree*)> removeAll = [](TEditTree* Tree) { Tree->RemoveAllNodes(); };
  const std::function<void(TEditTree*)> shrink = [](TEditTree* Tree) { Tree->SetRootNodeCount(1); };
  struct Case {
    const char* Name;
    bool Finish, Cancel;
    std::function<void(TEditTree*)> Remove;
    Lines Removal;
  };
  const Case cases[] = {
      {"finishing link", true, true, removeIt, {"finish", "edited 1 0", "link freed"}},
      {"link that will not finish", false, true, removeIt, {"finish", "cancel", "cancelled 0", "link freed"}},
      {"link that will not finish nor cancel", false, false, removeIt,
       {"finish", "cancel", "cancelled 0", "link freed"}},
      {"all nodes, link that will not cancel", true, false, removeAll, {"cancel", "cancelled 0", "link freed"}},
      {"root count shrunk, link that will not finish nor cancel", false, false, shrink,
       {"finish", "cancel", "cancelled 0", "link freed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditTree* tree = MakeEditTree(2);
    tree->OnCreateEditor = [log = LogPtr(), c](TBaseVirtualTree*, PVirtualNode, TColumnIndex,
                                               win::ComPtr<IVTEditLink>& Link) {
      Link = new TRecordingLink(log, true, true, c.Finish, c.Cancel);
    };
    ASSERT_TRUE(tree->EditNode(Node(tree, 1), 0));
    Log().clear();
    c.Remove(tree);
    EXPECT_EQ(Log(), c.Removal);
    EXPECT_FALSE(tree->TreeStates().Contains(tsEditing));
    EXPECT_EQ(tree->EditLink(), nullptr);
    EXPECT_EQ(tree->FocusedNode(), nullptr);
    // Scrolled and resized, the tree places no editor.
    tree->SetRootNodeCount(30);
    tree->SetOffsetY(-40);
    tree->SetBounds(10, 10, 250, 120);
    session.PumpUntilIdle();
    tree->OnCreateEditor = nullptr;
    EXPECT_NE(Open(tree, 1, 0), nullptr);  // the node that took its place
    EXPECT_TRUE(tree->EndEditNode());
    delete tree;
  }
}

TEST_F(TreeEditing, CreateEditorHandlerWithoutALinkRaisesAndLeavesTheTreeIdle) {
  TEditTree* tree = MakeEditTree();
  tree->OnCreateEditor = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, win::ComPtr<IVTEditLink>&) {};
  try {
    tree->EditNode(Node(tree, 0), NoColumn);
    ADD_FAILURE() << "no error";
  } catch (const EVirtualTreeError& e) {
    EXPECT_STREQ(e.what(), "Edit link must not be nil.");
    EXPECT_EQ(e.HelpContext(), 2000);
  }
  EXPECT_FALSE(tree->IsEditingNode());
  EXPECT_EQ(tree->EditLink(), nullptr);
}

// The editor-lifetime cases each free the editor exactly once; the sanitizer configuration
// catches a second free or a use after it, and a leak.
TEST_F(TreeEditing, EditorThatNeverGotAWindowIsFreedWithItsLink) {
  auto* tree = MakeTree<TCustomVirtualDrawTree>();
  TCustomVirtualTreeOptions* options = tree->TreeOptionsObject();
  options->SetMiscOptions(options->MiscOptions() + TVTMiscOptions{toEditable});
  tree->SetRootNodeCount(1);
  tree->OnCreateEditor = [this](TBaseVirtualTree*, PVirtualNode, TColumnIndex, win::ComPtr<IVTEditLink>& Link) {
    auto* link = new TStringEditLink;
    Watch().Watch(link->Editor());
    Link = link;
  };
  // The default link edits string trees only: binding fails and the link goes at once.
  EXPECT_FALSE(tree->EditNode(tree->GetFirstNode(), NoColumn));
  EXPECT_EQ(Freed(), 1);
  session.PumpUntilIdle();
  EXPECT_EQ(Freed(), 1);
}

TEST_F(TreeEditing, EditorWhoseWindowWentBeforeItsReleaseArrivedGoesWithTheTree) {
  TEditTree* tree = MakeEditTree();
  ASSERT_NE(Open(tree, 0, NoColumn), nullptr);
  // Ended without pumping: the release is posted, then the tree and the window go first.
  EXPECT_TRUE(tree->EndEditNode());
  EXPECT_EQ(Freed(), 0);
  delete tree;
  EXPECT_EQ(Freed(), 1);
  session.PumpUntilIdle();
  EXPECT_EQ(Freed(), 1);
}

TEST_F(TreeEditing, ReleaseArrivingWhileTheEditorHandlesAMessageWaitsForItToReturn) {
  TEditTree* tree = MakeEditTree();
  TVTEdit* editor = Open(tree, 0, NoColumn);
  ASSERT_NE(editor, nullptr);
  // Leaving the editor (Enter moves the focus back to the tree) runs a handler that pumps
  // messages, so the release arrives while the editor is still in its key handling.
  auto freedInside = std::make_shared<int>(-1);
  editor->OnExit = [this, freedInside](TObject*) {
    session.PumpUntilIdle();
    *freedInside = Freed();
  };
  session.Key(win::VK_RETURN);
  EXPECT_EQ(*freedInside, 0);
  EXPECT_EQ(Freed(), 1);
  EXPECT_EQ(Log(), Lines{"edited 0 -1"});
}

TEST_F(TreeEditing, DestroyingTheTreeWhileEditingCancelsAndFreesTheEditorOnce) {
  TEditTree* tree = MakeEditTree();
  ASSERT_NE(Open(tree, 0, NoColumn), nullptr);
  session.Type(u"unsaved");
  delete tree;
  EXPECT_EQ(Log(), Lines{"cancelled -1"});
  EXPECT_EQ(Freed(), 1);
  session.PumpUntilIdle();
  EXPECT_EQ(Freed(), 1);
}

// Columns removed or moved at run time take the tree's focused and edited column with them:
// an edit of a column that goes is cancelled, a focused column that goes gives way to the main
// column, and F2, a resize and a paint afterwards work on columns that exist.
TEST_F(TreeEditing, RemovingOrMovingColumnsKeepsTheFocusedAndEditedColumnValid) {
  struct Case {
    const char* Name;
    TColumnIndex Focused;
    bool Editing;
    std::function<void(TVirtualTreeColumns*)> Change;
    std::u16string FocusedAfter;  // the caption of the focused column afterwards, "" for none
    Lines Log;
  };
  const Case cases[] = {
      {"focused", 2, false, [](TVirtualTreeColumns* c) { c->Delete(2); }, u"A", {}},
      {"edited", 1, true, [](TVirtualTreeColumns* c) { c->Delete(1); }, u"A", {"cancelled 1"}},
      {"hidden", 2, false, [](TVirtualTreeColumns* c) {
         c->ItemAt(1)->SetOptions(c->ItemAt(1)->Options() - TVTColumnOptions{coVisible});
         c->Delete(1);
       }, u"C", {}},
      {"first", 2, true, [](TVirtualTreeColumns* c) { c->Delete(0); }, u"C", {"cancelled 2"}},
      {"last", 2, false, [](TVirtualTreeColumns* c) { c->Delete(2); }, u"A", {}},
      {"all", 0, true, [](TVirtualTreeColumns* c) { c->ClearColumns(); }, u"", {"cancelled 0"}},
      {"moved", 2, false, [](TVirtualTreeColumns* c) { c->ItemAt(2)->SetIndex(0); }, u"C", {}},
      // A layout of two columns loaded over three, the focus extended and the main column the
      // third: the focus goes to the layout's main column.
      {"fewer loaded", 2, false, [](TVirtualTreeColumns* c) {
         static_cast<TEditTree*>(c->Header()->Treeview())->TreeOptions()->SetSelectionOptions({toExtendedFocus});
         c->Header()->SetMainColumn(2);
         auto other = std::make_unique<TTestTree>(nullptr);
         for (const char16_t* text : {u"X", u"Y"}) other->Header()->Columns()->AddColumn()->SetText(text);
         gui::TStringStream saved;
         other->Header()->SaveHeaderToStream(saved);
         gui::TStringStream layout(saved.DataString());
         c->Header()->LoadHeaderFromStream(layout);
       }, u"X", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditTree* tree = MakeEditTree(3);
    TVirtualTreeColumns* columns = tree->Header()->Columns();
    for (int i = 0; i < 3; ++i) columns->ItemAt(i)->SetText(std::u16string(1, char16_t(u'A' + i)));
    int errors = 0;
    Application->OnException = [&errors](TObject*, Exception&) { ++errors; };
    tree->SetFocus();
    tree->SetFocusedNode(Node(tree, 1));
    tree->SetFocusedColumn(c.Focused);
    if (c.Editing) {
      ASSERT_NE(Open(tree, 1, c.Focused), nullptr);
    }
    Log().clear();
    c.Change(columns);
    session.PumpUntilIdle();
    EXPECT_EQ(Log(), c.Log);
    EXPECT_FALSE(tree->IsEditingNode());
    EXPECT_FALSE(tree->TreeStates().Contains(tsEditPending));
    const TColumnIndex focused = tree->FocusedColumn();
    EXPECT_EQ(focused < 0 ? u"" : columns->ItemAt(focused)->Text(), c.FocusedAfter);

    session.Key(win::VK_F2);
    TVTEdit* editor = Editor(tree);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(tree->EditColumn(), focused);
    EXPECT_EQ(editor->Text(), "cell 1." + std::to_string(focused));
    tree->SetBounds(10, 10, 250, 120);
    session.PumpUntilIdle();
    EXPECT_EQ(editor->BoundsRect(), tree->GetNodeDisplayRect(Node(tree, 1), focused, true, true));
    tree->Repaint();
    session.Key(win::VK_ESCAPE);
    EXPECT_FALSE(tree->IsEditingNode());
    EXPECT_EQ(errors, 0);
    Application->OnException = {};
    delete tree;
  }
}

}  // namespace
}  // namespace vt::testing
