// Tree views under the tree adapters. The standard tree view gets the skin's background; the
// trees of other vendors are not in the system, so a test class publishes what such a tree
// has ("VETColors", "Header", "PaintInfoColumn", "Themed" and the header draw events) and
// paints its header through those events, as such a tree does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/controls/TreeView.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/gui/rtl/Published.h"
#include "platform/gui/rtl/TypInfo.h"
#include "platform/win/user/controls/TreeViewControl.h"
#include "skin/adapters/TreeViewWnd.h"
#include "skin/adapters/tests/EditFixture.h"
#include "skin/engine/messages/SkinCmdSenders.h"

namespace skin::testing {
namespace {

using namespace win;

// Attaches the tree adapters to test trees, checks which colours, options and events they change,
// and removes the skin to see the old values return. The test classes keep their published values
// in open fields, so StateOf can snapshot them before, during and after skinning. TTestVirtualTree
// paints its header through two events; once an adapter has filled these in, a repaint runs the
// adapter's drawing, and HeaderColumn reads the result back. The standard tree view is instead
// asked for its background colour by message.
class TTestVETColors : public gui::TPersistent {
  QUORVEX_CLASS(TTestVETColors, gui::TPersistent)

public:
  gui::TColor CompressedTextColor() const { return F[0]; }
  void SetCompressedTextColor(gui::TColor V) { F[0] = V; }
  gui::TColor FileTextColor() const { return F[1]; }
  void SetFileTextColor(gui::TColor V) { F[1] = V; }
  gui::TColor FolderTextColor() const { return F[2]; }
  void SetFolderTextColor(gui::TColor V) { F[2] = V; }
  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(CompressedTextColor), QUORVEX_PROPERTY(FileTextColor),
                    QUORVEX_PROPERTY(FolderTextColor))
 public:
  // In the order compressed, file, folder. The three differ from each other, so a restore that
  // mixed them up would show, and clWindowText is a system colour that must come back as that
  // constant.
  gui::TColor F[3] = {0x0000FF, gui::clWindowText, 0x800000};
};

// Of these, Paint looks at hoOwnerDraw alone.
QUORVEX_ENUM(TTestHeaderOption, hoAutoResize, hoOwnerDraw, hoVisible)
using TTestHeaderOptions = gui::TSet<TTestHeaderOption, 8>;
QUORVEX_ENUM(TTestColumnOption, coEnabled, coWrapCaption)
using TTestColumnOptions = gui::TSet<TTestColumnOption, 8>;

// Handed to the draw events as info.Column. A null column there stands for the strip to the right
// of the last one.
class TTestColumn : public gui::TPersistent {
  QUORVEX_CLASS(TTestColumn, gui::TPersistent)

public:
  const std::string& Text() const { return FText; }
  void SetText(std::string_view V) { FText = V; }
  TTestColumnOptions Options() const { return FOptions; }
  void SetOptions(TTestColumnOptions V) { FOptions = V; }
  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Text), QUORVEX_PROPERTY(Options))
 public:
  std::string FText;
  TTestColumnOptions FOptions;
};

// A header without sort directions.
class TTestHeader : public gui::TPersistent {
  QUORVEX_CLASS(TTestHeader, gui::TPersistent)

public:
  TTestHeaderOptions Options() const { return FOptions; }
  void SetOptions(TTestHeaderOptions V) { FOptions = V; }
  int Height() const { return FHeight; }
  void SetHeight(int V) { FHeight = V; }
  gui::TColor Color() const { return FColor; }
  void SetColor(gui::TColor V) { FColor = V; }
  gui::TFont* Font() const { return FFont.get(); }
  // Copies the values into the header's own font; the caller keeps the font it passed.
  void SetFont(gui::TFont* V) { FFont->Assign(V); }
  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Options), QUORVEX_PROPERTY(Height), QUORVEX_PROPERTY(Color), QUORVEX_PROPERTY(Font))
 public:
  // Owner drawing starts switched off, so finding it on after Adapt shows that the adapter set it.
  TTestHeaderOptions FOptions{hoVisible};
  int FHeight = 20;
  // The colour Paint fills the header with while the events are not in use; the header test looks
  // for its disappearance.
  gui::TColor FColor = 0x336699;
  std::unique_ptr<gui::TFont> FFont = std::make_unique<gui::TFont>();
};
// The published SortDirection is all that sets this header apart from the plain one, so a
// difference between their painted columns comes down to that property.
class TTestSortHeader : public TTestHeader {
  QUORVEX_CLASS(TTestSortHeader, TTestHeader)

public:
  int SortDirection() const { return FSortDirection; }
  void SetSortDirection(int V) { FSortDirection = V; }
  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(SortDirection))
 public:
  int FSortDirection = 0;
};

class TTestPaintInfoColumn : public gui::TPersistent {
  QUORVEX_CLASS(TTestPaintInfoColumn, gui::TPersistent)

public:
  gui::TColor Color() const { return FColor; }
  void SetColor(gui::TColor V) { FColor = V; }
  int Style() const { return FStyle; }
  void SetStyle(int V) { FStyle = V; }
  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Color), QUORVEX_PROPERTY(Style))
 public:
  gui::TColor FColor = 0x224466;
  // Starts at 0, so the 1 expected after skinning comes from the adapter.
  int FStyle = 0;
};

// A tree that paints its header of two columns (the first sorted) through its draw events
// when they are assigned and the header is owner-drawn, else in a plain colour of its own.
class TTestVirtualTree : public gui::TCustomControl {
  QUORVEX_CLASS(TTestVirtualTree, gui::TCustomControl)

public:
  // Sorting decides the class of the header while FHeader stays a pointer to the base, so code
  // that needs the sort direction has to cast, and may do so only for a tree made with true.
  TTestVirtualTree(gui::TComponent* AOwner, bool Sorting)
      : gui::TCustomControl(AOwner),
        FHeader(Sorting ? std::make_unique<TTestSortHeader>() : std::make_unique<TTestHeader>()) {
    FColumns[0].FText = "Name";
    // Left empty on purpose: the header test uses this column to show that no text is drawn for an
    // empty caption.
    FColumns[1].FText = "";
  }
  TTestVETColors* VETColors() const { return FVETColors.get(); }
  // Ignores its argument, like the other two object setters: the tree owns these parts for its
  // whole life and their pointers never change.
  void SetVETColors(TTestVETColors*) {}
  TTestHeader* Header() const { return FHeader.get(); }
  void SetHeader(TTestHeader*) {}
  TTestPaintInfoColumn* PaintInfoColumn() const { return FPaintInfo.get(); }
  void SetPaintInfoColumn(TTestPaintInfoColumn*) {}
  bool Themed() const { return FThemed; }
  void SetThemed(bool V) { FThemed = V; }

  TAdvancedHeaderPaintEvent OnAdvancedHeaderDraw;
  // Paint calls this without testing it once owner drawing is on and OnAdvancedHeaderDraw is
  // assigned, so whoever sets up those two must assign this one as well.
  THeaderPaintQueryElementsEvent OnHeaderDrawQueryElements;

  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Color), QUORVEX_PROPERTY(Font), QUORVEX_PROPERTY(VETColors),
                    QUORVEX_PROPERTY(Header), QUORVEX_PROPERTY(PaintInfoColumn), QUORVEX_PROPERTY(Themed),
                    QUORVEX_EVENT(OnAdvancedHeaderDraw), QUORVEX_EVENT(OnHeaderDrawQueryElements))
 public:

  std::unique_ptr<TTestVETColors> FVETColors = std::make_unique<TTestVETColors>();
  std::unique_ptr<TTestHeader> FHeader;
  std::unique_ptr<TTestPaintInfoColumn> FPaintInfo = std::make_unique<TTestPaintInfoColumn>();
  bool FThemed = true;
  TTestColumn FColumns[2];
  // -1 matches no pass of the loop in Paint, so no column is drawn as hovered.
  int HoverColumn = -1;
  // Shared by Paint and HeaderColumn, which must agree on where a column begins.
  static constexpr int kColumnWidth = 80;

protected:
  // Fills the client area first and then paints the header over it in three passes, either in a
  // plain colour or by way of the events.
  void Paint() override {
    gui::TCanvas* canvas = Canvas();
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(gui::Rect(0, 0, ClientWidth(), ClientHeight()));
    const int h = FHeader->FHeight;
    // Both conditions are needed: a handler alone, without the option, leaves the header in its
    // plain colour.
    const bool owner = FHeader->FOptions.Contains(hoOwnerDraw) && OnAdvancedHeaderDraw;
    // The third pass, c = 2, is the rest of the header beyond the columns and starts at x = 160.
    for (int c = 0; c <= 2; ++c) {
      THeaderPaintInfo info;
      info.TargetCanvas = canvas;
      info.Column = c < 2 ? &FColumns[c] : nullptr;
      info.PaintRectangle = c < 2 ? gui::Rect(c * kColumnWidth, 0, (c + 1) * kColumnWidth, h)
                                  : gui::Rect(2 * kColumnWidth, 0, ClientWidth(), h);
      // Keeps 20 pixels free on the right for the sort glyph: in column 0 the text runs from 4 to
      // 60 and the glyph is placed at 64.
      info.TextRectangle = gui::Rect(info.PaintRectangle.left + 4, 2, info.PaintRectangle.right - 20, h - 2);
      info.IsHoverIndex = c == HoverColumn;
      info.ShowSortGlyph = c == 0;
      info.SortGlyphPos = {info.PaintRectangle.right - 16, 4};
      if (!owner) {
        canvas->Brush()->SetColor(FHeader->FColor);
        canvas->FillRect(info.PaintRectangle);
        continue;
      }
      // Starts from nothing, so what gets drawn is just what the query handler asks for.
      THeaderPaintElements elements = 0;
      OnHeaderDrawQueryElements(this, info, elements);
      // The background goes in a call of its own before the other elements, which would otherwise
      // be painted over.
      OnAdvancedHeaderDraw(this, info, elements & hpeBackground);
      // The strip beyond the columns has no caption or glyph, so it gets the background call
      // alone.
      if (info.Column) OnAdvancedHeaderDraw(this, info, elements & ~hpeBackground);
    }
  }
};

class TreeAdapter : public EditFamilyTest {
protected:
  // The host is passed as both owner and parent; tests hold the pointer without deleting it.
  TTestVirtualTree* MakeTree(bool Sorting) {
    auto* tree = new TTestVirtualTree(host, Sorting);
    tree->SetParent(host);
    tree->SetBounds(20, 20, 240, 120);
    return tree;
  }
  // The header's pixels of one column of the tree (client coordinates).
  Surface HeaderColumn(TTestVirtualTree* Tree, int Column) {
    // The whole tree is captured and one column cut out, so column 1 is read from x = 80 onwards.
    Surface all = session.Capture(Tree->Handle(), true);
    Surface part;
    part.Resize(TTestVirtualTree::kColumnWidth, Tree->FHeader->FHeight);
    for (int y = 0; y < part.height; ++y)
      for (int x = 0; x < part.width; ++x) part.Row(y)[x] = all.Row(y)[Column * TTestVirtualTree::kColumnWidth + x];
    return part;
  }
  // Paints at once and then empties the message queue, so the next capture shows the finished
  // header.
  void Repaint(gui::TWinControl* Control) {
    RedrawWindow(Control->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
    session.PumpUntilIdle();
  }
};

// The defaulted comparison covers each member, so a single colour or flag that is not restored
// makes two snapshots unequal.
struct TTreeState {
  int64_t Vet[3], HeaderColor, HeaderFont, InfoColor;
  bool Themed, OwnerDraw;
  bool operator==(const TTreeState&) const = default;
};
TTreeState StateOf(TTestVirtualTree* T) {
  // Filled by position: this order has to match the members of TTreeState.
  return {{T->FVETColors->F[0], T->FVETColors->F[1], T->FVETColors->F[2]},
          T->FHeader->FColor,
          T->FHeader->FFont->Color(),
          T->FPaintInfo->FColor,
          T->FThemed,
          T->FHeader->FOptions.Contains(hoOwnerDraw)};
}

TEST_F(TreeAdapter, AVirtualTreesColoursAreSkinnedAndGivenBackExactly) {
  auto* tree = MakeTree(true);
  // Set before the snapshot, so that a restore to a font's default colour would not pass for the
  // tree's own.
  tree->FHeader->FFont->SetColor(0x113355);
  const TTreeState before = StateOf(tree);
  auto* adapter = Adapt<TacVirtualTreeWnd>(tree->Handle(), tree);
  const TsGeneralData& section = SectionOf(adapter);
  const TTreeState skinned = StateOf(tree);
  // The three colours become one here, so giving them back requires that each was saved
  // separately.
  for (int64_t vet : skinned.Vet) EXPECT_EQ(vet, section.Props[0].TextColor);
  EXPECT_EQ(skinned.HeaderColor, manager->GlobalHotColor());
  EXPECT_EQ(skinned.HeaderFont, manager->GlobalFontColor());
  EXPECT_EQ(skinned.InfoColor, manager->GlobalColor());
  EXPECT_EQ(tree->FPaintInfo->FStyle, 1);
  EXPECT_FALSE(skinned.Themed);
  EXPECT_TRUE(skinned.OwnerDraw);
  EXPECT_TRUE(tree->OnAdvancedHeaderDraw);
  EXPECT_TRUE(tree->OnHeaderDrawQueryElements);
  SaveHost("adapter_virtualtree.png");

  // Removal is asked for by message, with the manager in LPARAM, while the adapter object still
  // exists.
  SendSkinCmd(tree->Handle(), SMC_REMOVESKIN, LPARAM(manager.get()));
  EXPECT_EQ(StateOf(tree), before) << "the tree's own colours, not the system's";
  EXPECT_FALSE(tree->OnAdvancedHeaderDraw);
  EXPECT_FALSE(tree->OnHeaderDrawQueryElements);
}

TEST_F(TreeAdapter, TheHeaderIsPaintedFromTheSkinWithASortArrowOnlyWhereTheHeaderKnowsDirections) {
  auto* sorting = MakeTree(true);
  auto* plain = MakeTree(false);
  // The first tree covers rows 20 to 139 of the host, so at 150 the second does not overlap it.
  plain->SetTop(150);
  // Taken before either adapter is attached, as these show the plain colour the skin has to
  // replace.
  Surface sortingOwn = HeaderColumn(sorting, 0), plainOwn = HeaderColumn(plain, 0);
  auto* a = Adapt<TacVirtualTreeWnd>(sorting->Handle(), sorting);
  auto* b = Adapt<TacVirtualTreeWnd>(plain->Handle(), plain);
  Repaint(sorting);
  Repaint(plain);
  Surface sortingSkinned = HeaderColumn(sorting, 0), plainSkinned = HeaderColumn(plain, 0);
  // The skin's column: no pixel of the tree's own plain header is left.
  EXPECT_NE(At(sortingSkinned, 40, 2), At(sortingOwn, 40, 2));
  EXPECT_NE(At(plainSkinned, 40, 2), At(plainOwn, 40, 2));
  // Both draw the same text; only the sorting one has an arrow where the sort glyph goes.
  int arrow = 0, text = 0;
  // Both first columns say "Name", so a difference can come only from the kind of header. It
  // counts as arrow from x = 80 - 16 = 64, the place given in SortGlyphPos, and as text to the
  // left of that.
  for (int y = 0; y < sortingSkinned.height; ++y)
    for (int x = 0; x < sortingSkinned.width; ++x) {
      const bool differs = sortingSkinned.Row(y)[x] != plainSkinned.Row(y)[x];
      (x >= TTestVirtualTree::kColumnWidth - 16 ? arrow : text) += differs;
    }
  EXPECT_GT(arrow, 0);
  EXPECT_EQ(text, 0);
  // The empty second column shows no text: it equals a column painted with no text at all.
  Surface second = HeaderColumn(sorting, 1);
  // Emptying the first caption makes it comparable with the second column captured above.
  sorting->FColumns[0].FText = "";
  sorting->FHeader->FOptions = sorting->FHeader->FOptions;
  // The cast is valid because this tree was made with Sorting true.
  static_cast<TTestSortHeader*>(sorting->FHeader.get())->FSortDirection = 0;
  Repaint(sorting);
  Surface firstEmpty = HeaderColumn(sorting, 0);
  int textPixels = 0;
  // The right 20 pixels are left out because the first column is still marked as sorted and may
  // differ there; the text area, x = 0 to 59, must match exactly.
  for (int y = 0; y < second.height; ++y)
    for (int x = 0; x < TTestVirtualTree::kColumnWidth - 20; ++x) textPixels += second.Row(y)[x] != firstEmpty.Row(y)[x];
  EXPECT_EQ(textPixels, 0);
  SaveHost("adapter_virtualtree_header.png");
  (void)a;
  (void)b;
}

TEST_F(TreeAdapter, AnApplicationsOwnHeaderDrawHandlerStays) {
  auto* tree = MakeTree(true);
  int calls = 0;
  tree->OnAdvancedHeaderDraw = [&calls](gui::TObject*, THeaderPaintInfo&, THeaderPaintElements) { ++calls; };
  // Remembers the handler's identity, so the checks can tell the very same handler from another
  // one assigned in its place.
  const gui::TMethod own(tree->OnAdvancedHeaderDraw);
  Adapt<TacVirtualTreeWnd>(tree->Handle(), tree);
  EXPECT_TRUE(gui::TMethod(tree->OnAdvancedHeaderDraw) == own);
  EXPECT_FALSE(tree->OnHeaderDrawQueryElements) << "nothing of the header step is done";
  // With the option still off, Paint keeps to its plain fill and calls neither event, so the empty
  // query event is not reached.
  EXPECT_FALSE(tree->FHeader->FOptions.Contains(hoOwnerDraw));
  SendSkinCmd(tree->Handle(), SMC_REMOVESKIN, LPARAM(manager.get()));
  EXPECT_TRUE(gui::TMethod(tree->OnAdvancedHeaderDraw) == own) << "not removed either";
}

TEST_F(TreeAdapter, AStandardTreeViewTakesTheSkinsBackgroundAndKeepsItsOwnInADialog) {
  auto* tree = Control<gui::TTreeView>(gui::Bounds(20, 20, 160, 100));
  // A tree view with no colour set answers -1 instead of a colour. The raw answer is kept, so
  // removal has to bring back that same state.
  const COLORREF own = COLORREF(SendMessageA(tree->Handle(), TVM_GETBKCOLOR, 0, 0));
  auto* adapter = Adapt<TacTreeViewWnd>(tree->Handle(), tree);
  const TsGeneralData& section = SectionOf(adapter);
  EXPECT_EQ(COLORREF(SendMessageA(tree->Handle(), TVM_GETBKCOLOR, 0, 0)), gui::ColorToRGB(section.Color));
  Surface shot = Shot(tree->Handle());
  // Ten pixels in from the bottom right corner of a tree without items, so bare background is what
  // shows.
  EXPECT_EQ(At(shot, shot.width - 10, shot.height - 10), uint32_t(gui::ColorToRGB(section.Color)));
  SaveHost("adapter_treeview.png");
  SendSkinCmd(tree->Handle(), SMC_REMOVESKIN, LPARAM(manager.get()));
  EXPECT_EQ(COLORREF(SendMessageA(tree->Handle(), TVM_GETBKCOLOR, 0, 0)), own);

  // Made directly from the window class, and adapted below without a control object.
  const HWND raw = RawChild("SysTreeView32", "", WS_BORDER, gui::Bounds(200, 20, 120, 100));
  // The flag is up just while the adapter is created and lowered at once, since it would otherwise
  // carry over to adapters made later.
  CreatingDialogChildren = true;
  Adapt<TacTreeViewWnd>(raw);
  CreatingDialogChildren = false;
  // The system's window colour is expected here in place of the section colour checked above.
  EXPECT_EQ(COLORREF(SendMessageA(raw, TVM_GETBKCOLOR, 0, 0)), gui::ColorToRGB(gui::clWindow));
}

}  // namespace
}  // namespace skin::testing
