// Grids under the grid adapter: grids of other vendors are not in the system, so test classes
// publish the colour properties a grid may have (with and without "ControlLook", "FixedFont"
// and "DataSource"); the adapter must reach each by name, skip the missing ones, give every
// one exactly its own value back, and keep a data-aware grid's position in step with a drag.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Blending.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/gui/rtl/Published.h"
#include "platform/gui/rtl/TypInfo.h"
#include "platform/win/user/ScrollBars.h"
#include "platform/win/user/Styles.h"
#include "skin/adapters/GridWnd.h"
#include "skin/adapters/ScrollTracking.h"
#include "skin/adapters/tests/EditFixture.h"
#include "skin/engine/messages/SkinCmdSenders.h"

namespace skin::testing {
namespace {

using namespace win;

// Stands behind the grid's "ControlLook" property. The four colours share one array in the order
// of the accessors, so the path "ControlLook.FixedGradientTo" reads F[1]. All start as clNone, so
// taking the skin off must bring back that marker rather than a real colour.
class TTestControlLook : public gui::TPersistent {
  QUORVEX_CLASS(TTestControlLook, gui::TPersistent)

public:
  gui::TColor FixedGradientFrom() const { return F[0]; }
  void SetFixedGradientFrom(gui::TColor V) { F[0] = V; }
  gui::TColor FixedGradientTo() const { return F[1]; }
  void SetFixedGradientTo(gui::TColor V) { F[1] = V; }
  gui::TColor FixedGradientMirrorFrom() const { return F[2]; }
  void SetFixedGradientMirrorFrom(gui::TColor V) { F[2] = V; }
  gui::TColor FixedGradientMirrorTo() const { return F[3]; }
  void SetFixedGradientMirrorTo(gui::TColor V) { F[3] = V; }

  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(FixedGradientFrom), QUORVEX_PROPERTY(FixedGradientTo),
                    QUORVEX_PROPERTY(FixedGradientMirrorFrom), QUORVEX_PROPERTY(FixedGradientMirrorTo))
 public:

  // Colours a grid leaves unset.
  gui::TColor F[4] = {gui::clNone, gui::clNone, gui::clNone, gui::clNone};
};

// What every test grid holds; each class below publishes a part of it. The grid paints its
// fixed top row in FixedColor and the rest in Color, and notes the scroll messages it gets.
class TGridBase : public gui::TCustomControl {
  QUORVEX_CLASS(TGridBase, gui::TCustomControl)

public:
  explicit TGridBase(gui::TComponent* AOwner) : gui::TCustomControl(AOwner) {}

// Each use yields a getter, a setter and an initialised field, with the same Name and SetName pair
// as the handwritten properties below. The numeric starting values all differ, so a colour
// restored into the wrong property shows up in the comparison.
#define GRID_COLOR(Name, Initial)                       \
  gui::TColor Name() const { return F##Name; }          \
  void Set##Name(gui::TColor V) { F##Name = V; }        \
  gui::TColor F##Name = Initial;
  GRID_COLOR(FixedColor, 0x102030)
  GRID_COLOR(GridFixedLineColor, 0x203040)
  GRID_COLOR(GridLineColor, gui::clBtnShadow)
  GRID_COLOR(SelectionColor, gui::clHighlight)
  GRID_COLOR(SelectionTextColor, 0x304050)
  GRID_COLOR(FooterColor, 0x405060)
  GRID_COLOR(FooterCellColor, gui::clNone)
  GRID_COLOR(TitleColor, 0x506070)
  GRID_COLOR(IndicatorIconColor, 0x607080)
#undef GRID_COLOR
  gui::TFont* TitleFont() const { return FTitleFont.get(); }
  // Copies into the grid's own font, so the object that TitleFont() returned earlier stays the
  // same one and remains owned by the grid.
  void SetTitleFont(gui::TFont* V) { FTitleFont->Assign(V); }
  gui::TFont* FixedFont() const { return FFixedFont.get(); }
  void SetFixedFont(gui::TFont* V) { FFixedFont->Assign(V); }
  TTestControlLook* ControlLook() const { return FControlLook.get(); }
  // Assigning another object is ignored; the colours change through the object the getter returns.
  void SetControlLook(TTestControlLook*) {}
  // Null throughout: the drag cases treat a grid as data-aware because it publishes this property,
  // not because of what it holds.
  gui::TComponent* DataSource() const { return nullptr; }
  void SetDataSource(gui::TComponent*) {}

  std::unique_ptr<gui::TFont> FTitleFont = std::make_unique<gui::TFont>();
  std::unique_ptr<gui::TFont> FFixedFont = std::make_unique<gui::TFont>();
  std::unique_ptr<TTestControlLook> FControlLook = std::make_unique<TTestControlLook>();
  std::vector<std::pair<int, int>> Scrolls;  // code, position

protected:
  void CreateParams(gui::TCreateParams& Params) override {
    gui::TCustomControl::CreateParams(Params);
    // Added after the inherited call has filled in Params. The vertical scroll bar is what the
    // drag test takes hold of.
    Params.Style |= WS_VSCROLL | WS_BORDER;
  }
  void Paint() override {
    gui::TCanvas* canvas = Canvas();
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(gui::Rect(0, 0, ClientWidth(), ClientHeight()));
    // Painted second, over the full fill. The row is 16 pixels high, and GridColors samples a
    // pixel inside it to see FixedColor on the screen.
    canvas->Brush()->SetColor(FixedColor());
    canvas->FillRect(gui::Rect(0, 0, ClientWidth(), 16));
  }
  void WndProc(gui::TMessage& Message) override {
    if (Message.Msg == WM_VSCROLL) {
      // WM_VSCROLL packs the code in the low word and the position in the high word, so a position
      // has 16 bits at most; the drag test's range of 0 to 99 fits.
      const int code = LOWORD(DWORD(Message.WParam)), pos = HIWORD(DWORD(Message.WParam));
      Scrolls.emplace_back(code, pos);
      // Only SB_THUMBPOSITION moves the stored position; SB_THUMBTRACK is noted and otherwise
      // ignored. A position found changed after a drag therefore proves that a SB_THUMBPOSITION
      // arrived.
      if (code == SB_THUMBPOSITION) {
        // SIF_POS alone leaves the range and page as the test set them.
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
        SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
      }
      return;
    }
    gui::TCustomControl::WndProc(Message);
  }
};

// Colours of its own, its title font, its footer: no "ControlLook".
class TPlainGrid : public TGridBase {
  QUORVEX_CLASS(TPlainGrid, TGridBase)

public:
  using TGridBase::TGridBase;
  // GridLineColor and SelectionColor are published here as well, yet the "Plain" case leaves them
  // out of its list: without "ControlLook" the skin must not touch them.
  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Color), QUORVEX_PROPERTY(Font), QUORVEX_PROPERTY(FixedColor),
                    QUORVEX_PROPERTY(TitleFont), QUORVEX_PROPERTY(FooterColor), QUORVEX_PROPERTY(TitleColor),
                    QUORVEX_PROPERTY(GridLineColor), QUORVEX_PROPERTY(SelectionColor))
 public:
};

// The whole set, "ControlLook" and "FixedFont" among it.
class TLookGrid : public TGridBase {
  QUORVEX_CLASS(TLookGrid, TGridBase)

public:
  using TGridBase::TGridBase;
  // The integer properties stand in the same order as in the "ControlLook" case's list. That test
  // compares the two as sequences, so a change of order here needs the same change there.
  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Color), QUORVEX_PROPERTY(Font), QUORVEX_PROPERTY(FixedColor),
                    QUORVEX_PROPERTY(TitleFont), QUORVEX_PROPERTY(ControlLook), QUORVEX_PROPERTY(FixedFont),
                    QUORVEX_PROPERTY(GridFixedLineColor), QUORVEX_PROPERTY(GridLineColor),
                    QUORVEX_PROPERTY(SelectionColor), QUORVEX_PROPERTY(SelectionTextColor),
                    QUORVEX_PROPERTY(FooterColor), QUORVEX_PROPERTY(FooterCellColor), QUORVEX_PROPERTY(TitleColor),
                    QUORVEX_PROPERTY(IndicatorIconColor))
 public:
};

// "ControlLook" without "FixedFont".
class TLookGridNoFixedFont : public TGridBase {
  QUORVEX_CLASS(TLookGridNoFixedFont, TGridBase)

public:
  using TGridBase::TGridBase;
  // GridLineColor is expected to be skinned here though not in TPlainGrid; "ControlLook" is what
  // differs.
  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Color), QUORVEX_PROPERTY(Font), QUORVEX_PROPERTY(FixedColor),
                    QUORVEX_PROPERTY(TitleFont), QUORVEX_PROPERTY(ControlLook), QUORVEX_PROPERTY(GridLineColor))
 public:
};

// Data-aware grids, one of them of the class whose end of a drag needs nothing more.
class TDataGrid : public TGridBase {
  QUORVEX_CLASS(TDataGrid, TGridBase)

public:
  using TGridBase::TGridBase;
  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Color), QUORVEX_PROPERTY(DataSource))
 public:
};
// Publishes exactly what TDataGrid does, so only the class tells the two apart. Renaming it would
// break the drag case that expects one position message instead of two.
class TwwDBGrid : public TGridBase {
  QUORVEX_CLASS(TwwDBGrid, TGridBase)

public:
  using TGridBase::TGridBase;
  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(Color), QUORVEX_PROPERTY(DataSource))
 public:
};

// Every published colour of the grid and of its objects, by path.
std::vector<std::pair<std::string, int64_t>> Colors(gui::TObject* Grid) {
  std::vector<std::pair<std::string, int64_t>> all;
  // The empty name stands for the grid itself, which gives paths such as ".FixedColor" beside
  // "TitleFont.Color".
  for (const char* owner : {"", "TitleFont", "FixedFont", "ControlLook"}) {
    // An object the grid does not publish is skipped, so the same walk serves each test class.
    gui::TObject* object = *owner ? (gui::IsPublishedProp(Grid, owner) ? gui::GetObjectProp(Grid, owner) : nullptr) : Grid;
    if (!object) continue;
    // Takes integer properties of any meaning, not just colours. One that the skin changed by
    // accident would also land in the test's list of changes and fail it.
    for (const gui::TPropInfo* prop : gui::GetPropList(object->ClassType(), {gui::tkInteger}))
      all.emplace_back(std::string(owner) + "." + std::string(prop->Name()), gui::GetOrdProp(object, prop));
  }
  return all;
}

class GridAdapter : public EditFamilyTest {
public:
  // Gives the two fonts different colours before any adapter is attached, so these are the values
  // to be restored and a swap of the fonts would be noticed.
  template <class G>
  G* MakeGrid() {
    auto* grid = Control<G>(gui::Bounds(20, 20, 200, 120));
    grid->FTitleFont->SetColor(0x0000AA);
    grid->FFixedFont->SetColor(0x00AA00);
    return grid;
  }
};

// Make is a function because the cases are built before a fixture exists; each test passes itself
// in to create the grid on its own host.
struct TGridCase {
  const char* Name;
  std::function<TGridBase*(GridAdapter&)> Make;
  std::vector<std::string> Skinned;  // the colours the skin sets
};
void PrintTo(const TGridCase& c, std::ostream* os) { *os << c.Name; }

class GridColors : public GridAdapter, public ::testing::WithParamInterface<TGridCase> {};

TEST_P(GridColors, EveryColourTheGridHasIsSkinnedAndGivenBackExactly) {
  TGridBase* grid = GetParam().Make(*this);
  // Must be taken before Adapt, which already applies the skin; it serves both to find the changes
  // and to check the restored values.
  const auto before = Colors(grid);
  auto* adapter = Adapt<TacGridWnd>(grid->Handle(), grid);
  const auto skinned = Colors(grid);
  TsSkinManager& m = *manager;
  // Exact values for some of the colours only. Others, such as ".Color", merely have to differ
  // from before.
  const std::map<std::string, int64_t> expected = {
      {".FixedColor", m.GlobalColor()},
      {"TitleFont.Color", m.GlobalFontColor()},
      {"FixedFont.Color", m.GlobalFontColor()},
      {".GridFixedLineColor", m.Skin().Data.BorderColor},
      {".GridLineColor", graphics::MixColors(m.GlobalHotColor(), m.EditFontColor(), 0.7)},
      {"ControlLook.FixedGradientTo", m.GlobalColor()},
      {".SelectionColor", m.HighlightColor(true)},
      {".FooterColor", m.Skin().Sections[size_t(m.Skin().CommonIndexes.GlobalInfoSection)].Color},
      {".TitleColor", m.Skin().Sections[size_t(m.Skin().CommonIndexes.GlobalInfoSection)].Color},
  };
  std::vector<std::string> changed;
  for (size_t i = 0; i < skinned.size(); ++i) {
    // Both lists come from the same object and so line up by index. A skin colour equal to the
    // starting one would count as unchanged, so starting values must differ from the skin's.
    if (skinned[i].second != before[i].second) changed.push_back(skinned[i].first);
    const auto& names = GetParam().Skinned;
    // The map serves all cases, so a colour is checked only if this case lists it:
    // ".SelectionColor" has an entry but is passed over for "Plain".
    if (auto e = expected.find(skinned[i].first);
        e != expected.end() && std::find(names.begin(), names.end(), e->first) != names.end()) {
      EXPECT_EQ(skinned[i].second, e->second) << skinned[i].first;
    }
  }
  // Checks both directions: a listed colour left unskinned fails, and so does a change to one not
  // listed.
  EXPECT_EQ(changed, GetParam().Skinned);
  // The fixed row shows the skin's global colour.
  Surface shot = Shot(grid->Handle());
  // The shot includes the window's edge, so the sample lies four pixels past it, well within the
  // 16-pixel fixed row.
  EXPECT_EQ(At(shot, 40, adapter->EdgeLeft + 4), gui::ColorToRGB(m.GlobalColor()));
  SaveHost(std::string("adapter_grid_") + GetParam().Name + ".png");

  SendSkinCmd(grid->Handle(), SMC_REMOVESKIN, LPARAM(manager.get()));
  EXPECT_EQ(Colors(grid), before) << "each colour back as it was, clNone and system colours included";
}

INSTANTIATE_TEST_SUITE_P(
    Grids, GridColors,
    ::testing::Values(
        TGridCase{"Plain", [](GridAdapter& t) -> TGridBase* { return t.MakeGrid<TPlainGrid>(); },
                  {".Color", ".FixedColor", ".FooterColor", ".TitleColor", "TitleFont.Color"}},
        TGridCase{"ControlLook", [](GridAdapter& t) -> TGridBase* { return t.MakeGrid<TLookGrid>(); },
                  {".Color", ".FixedColor", ".GridFixedLineColor", ".GridLineColor", ".SelectionColor",
                   ".SelectionTextColor", ".FooterColor", ".FooterCellColor", ".TitleColor", ".IndicatorIconColor",
                   "TitleFont.Color", "FixedFont.Color", "ControlLook.FixedGradientFrom", "ControlLook.FixedGradientTo",
                   "ControlLook.FixedGradientMirrorFrom", "ControlLook.FixedGradientMirrorTo"}},
        TGridCase{"NoFixedFont", [](GridAdapter& t) -> TGridBase* { return t.MakeGrid<TLookGridNoFixedFont>(); },
                  {".Color", ".FixedColor", ".GridLineColor", "TitleFont.Color", "ControlLook.FixedGradientFrom",
                   "ControlLook.FixedGradientTo", "ControlLook.FixedGradientMirrorFrom",
                   "ControlLook.FixedGradientMirrorTo"}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TDragCase {
  const char* Name;
  std::function<TGridBase*(GridAdapter&)> Make;
  int Positions;  // SB_THUMBPOSITION messages after the release
};
void PrintTo(const TDragCase& c, std::ostream* os) { *os << c.Name; }

class GridDrags : public GridAdapter, public ::testing::WithParamInterface<TDragCase> {};

TEST_P(GridDrags, EndingAThumbDragOnADataAwareGridSendsTheLastPositionOnceMore) {
  TGridBase* grid = GetParam().Make(*this);
  // Positions 0 to 99 with a page of 10 let the thumb travel from 0 to 90. Set before Adapt, so
  // the adapter finds a bar that needs showing.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  SetScrollInfo(grid->Handle(), SB_VERT, &si, TRUE);
  auto* adapter = Adapt<TacGridWnd>(grid->Handle(), grid);
  ASSERT_TRUE(adapter->VertBar->Visible);
  gui::TRect bar{};
  adapter->GetVertBarRect(bar);
  adapter->VertBar->ReadScrollInfo();
  int length = 0, start = 0;
  GetThumbGeometry(*adapter->VertBar, bar, length, start);
  // The middle of the thumb, so the press grabs it rather than the track beside it.
  const POINT from{(bar.left + bar.right) / 2, start + length / 2};
  session.MoveMouse(from);
  session.Press();
  session.MoveMouse({from.x, from.y + 30});
  // Drops what the drag itself sent; from here on only the messages caused by the release are
  // counted.
  grid->Scrolls.clear();
  session.Release();
  // Has to stop the test, since front() and back() below need at least one entry.
  ASSERT_FALSE(grid->Scrolls.empty());
  int positions = 0;
  for (auto [code, pos] : grid->Scrolls) positions += code == SB_THUMBPOSITION;
  EXPECT_EQ(positions, GetParam().Positions);
  EXPECT_EQ(grid->Scrolls.back().first, SB_ENDSCROLL);
  // The first message sets the reference: the repeated position and the closing SB_ENDSCROLL must
  // carry the same value, and above 0 it shows that the drag really moved the thumb.
  const int last = grid->Scrolls.front().second;
  EXPECT_GT(last, 0);
  for (auto [code, pos] : grid->Scrolls) EXPECT_EQ(pos, last);
  EXPECT_EQ(GetScrollPos(grid->Handle(), SB_VERT), last);
}

// Two positions mean the usual one at the release plus the repeat for a data-aware grid. TwwDBGrid
// publishes "DataSource" but gets no repeat, and TPlainGrid has no such property.
INSTANTIATE_TEST_SUITE_P(
    Grids, GridDrags,
    ::testing::Values(TDragCase{"DataAware", [](GridAdapter& t) -> TGridBase* { return t.MakeGrid<TDataGrid>(); }, 2},
                      TDragCase{"wwDBGrid", [](GridAdapter& t) -> TGridBase* { return t.MakeGrid<TwwDBGrid>(); }, 1},
                      TDragCase{"NotDataAware", [](GridAdapter& t) -> TGridBase* { return t.MakeGrid<TPlainGrid>(); }, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace skin::testing
