// Native status bars named in the manager's status-bar list, and tool bars of its tool-bar
// list, skinned by their adapters on the headless display.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win/user/Messaging.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/controls/StatusBar.h"
#include "platform/win/user/controls/ToolBar.h"
#include "skin/adapters/StatusBarWnd.h"
#include "skin/adapters/ToolBarLibWnd.h"
#include "skin/adapters/tests/AdapterPixels.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/engine/paint/SectionPaint.h"
#include "skin/engine/tests/kit/KitMaskValues.h"

namespace skin::testing {
namespace {

using namespace win;

constexpr kit::TRgba kDivider{0x12, 0x34, 0x56};

// One kind of bar: how the window is set up, and what its skin contains.
struct TBarCase {
  const char* Name;
  bool Simple;
  bool PanelMask;  // "STATUSPANELMASK" in the skin
  bool Divider;    // a "DIVIDER" border image in the skin
};

// Starts from the full skin and changes only what the case asks for: the panel mask is removed
// when it is not wanted, and the divider is added when it is.
kit::TSkin StatusSkin(const TBarCase& Case) {
  kit::TSkin skin = kit::FullSkin();
  if (!Case.PanelMask) skin.Section("STATUSBAR").Erase("STATUSPANELMASK");
  if (Case.Divider) {
    kit::TStrip strip;
    strip.FrameWidth = 6;
    strip.FrameHeight = 12;
    strip.Frames = {kDivider};
    kit::AddCaretMask(skin, "DIVIDER", "BORDERSMASK", "FULLMASTER.BMP", strip, {2, 2, 2, 2}, 4);
  }
  return skin;
}

class StatusBars : public AdapterPixelTest, public ::testing::WithParamInterface<TBarCase> {
protected:
  // The skin has to be ready when the base is constructed, so the parameter is read right in the
  // initializer.
  StatusBars() : AdapterPixelTest(StatusSkin(GetParam())) {}
  ~StatusBars() override {
    // The adapters are deleted before the base is torn down, and the list is emptied so that
    // nothing later finds the dead pointers.
    for (TacMainWnd* adapter : adapters) delete adapter;
    adapters.clear();
  }
  // Asks the bar itself where a part lies, in client coordinates, so the checks follow its real
  // borders and not the edges that were requested.
  static gui::TRect PartRect(HWND Bar, int Index) {
    RECT r{};
    SendMessageA(Bar, SB_GETRECT, Index, reinterpret_cast<LPARAM>(&r));
    return gui::Rect(r.left, r.top, r.right, r.bottom);
  }
};

TEST_P(StatusBars, PartsAreFramedOrDividedAndTheirTextsShowInTheSectionsColour) {
  const TBarCase& c = GetParam();
  HWND bar = RawChild(STATUSCLASSNAMEA, "", 0, gui::Bounds(0, 0, 300, 22));
  // These are right edges, and -1 stretches the last part to the end of the bar: 0 to 100, 100 to
  // 200, and 200 onwards.
  const int edges[] = {100, 200, -1};
  SendMessageA(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
  SendMessageA(bar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("Ready"));
  SendMessageA(bar, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>("\tMid"));
  SendMessageA(bar, SB_SETTEXTA, 2, reinterpret_cast<LPARAM>("\t\tEnd"));
  if (c.Simple) {
    // In simple mode the bar shows one text of its own, stored under SB_SIMPLEID, in place of the
    // texts of the parts.
    SendMessageA(bar, SB_SIMPLE, 1, 0);
    SendMessageA(bar, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>("Simple text"));
  }
  // Installed before the adapter, so it lies beneath and counts only the frame paints that the
  // adapter lets through.
  OwnProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc)));
  auto* adapter = TacMainWnd::CreateAdapter<TacStatusBarWnd>(bar, nullptr, manager.get(), "");
  adapters.push_back(adapter);
  EXPECT_EQ(adapter->CommonData->SkinSection(), "STATUSBAR");
  // Reset here so that only the redraw below is counted. RDW_FRAME asks for the frame to be
  // painted and RDW_UPDATENOW has it done before the call returns, so a count of zero means the
  // adapter kept the message to itself.
  OwnNcPaints = 0;
  RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
  EXPECT_EQ(OwnNcPaints, 0);
  Surface shot = Shot(bar);
  const int midY = shot.height / 2;
  const uint32_t panel = MaskStateColor("STATUSBAR", "STATUSPANELMASK", 0), divider = MaskStateColor("DIVIDER", "BORDERSMASK", 0);
  const uint32_t text = uint32_t(SectionOf(manager.get(), adapter->CommonData->FSectionIndex)->TextColor);
  if (c.Simple) {
    // One frame over the whole bar, the text in it.
    if (c.PanelMask) {
      EXPECT_EQ(At(shot, 1, midY), panel);
      EXPECT_EQ(At(shot, shot.width - 2, midY), panel);
    }
    EXPECT_FALSE(ColorBox(shot, text, gui::Rect(0, 0, shot.width / 2, shot.height)).Empty());
  } else {
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const gui::TRect r = PartRect(bar, i);
      if (c.PanelMask) {
        EXPECT_EQ(At(shot, r.left + 2, midY), panel);
      }
      // Without a panel frame, every part but the last ends in a divider.
      const bool dividerShown = !c.PanelMask && c.Divider && i < 2;
      // Compares in both directions, so a divider must also be absent where none is expected:
      // after the last part, and in a skin that has panel frames as well.
      EXPECT_EQ(At(shot, r.right - 3, midY) == divider, dividerShown);
      const TBox ink = ColorBox(shot, text, r);
      ASSERT_FALSE(ink.Empty());
      // Part i was given i tabs, so i also picks the alignment. In a part from 100 to 200, ink 30
      // wide should start at 100, 135 or 170 according to its tabs; the tolerance of 4 allows for
      // text margins.
      const int middle = (r.left + r.right) / 2;
      // Left, centred after one tab, right-aligned after two.
      const int left[] = {r.left, middle - (ink.right - ink.left) / 2, r.right - (ink.right - ink.left)};
      EXPECT_NEAR(ink.left, left[i], 4);
    }
  }
  SaveHost(std::string("adapter_statusbar_") + c.Name + ".png");
  SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OwnProc));
}

// The skin of PartsWithPanels has both the mask and the divider, which shows that the panel frame
// wins. PartsBare has neither, so only its texts are checked.
INSTANTIATE_TEST_SUITE_P(Kinds, StatusBars,
                         ::testing::Values(TBarCase{"SimpleWithPanels", true, true, false},
                                           TBarCase{"SimpleWithoutPanels", true, false, true},
                                           TBarCase{"PartsWithPanels", false, true, true},
                                           TBarCase{"PartsWithDividers", false, false, true},
                                           TBarCase{"PartsBare", false, false, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Also serves the status bar text test, through the alias below. As in the other fixture, the
// adapters are deleted here and the list emptied.
class ToolBarLib : public AdapterPixelTest {
protected:
  ~ToolBarLib() override {
    for (TacMainWnd* adapter : adapters) delete adapter;
    adapters.clear();
  }
};

// The length a status bar answers may be short of what its text copy writes: a procedure
// beneath the adapter that answers the length itself, or a text longer than the answer's one
// word can say. The adapter's buffer must take the whole copy (the sanitizers watch it), and
// the part's text still shows.
LRESULT ShortLengthProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Claims a length of one character, while the text request still goes to the real bar and copies
  // everything: "Ready and waiting" takes 18 bytes with its terminator.
  if (Msg == SB_GETTEXTLENGTHA) return MAKELONG(1, 0);
  return CallWindowProcA(OwnProc, Wnd, Msg, WParam, LParam);
}

using StatusBarText = ToolBarLib;

TEST_F(StatusBarText, TheLengthAnswerNeverSizesTheTextCopy) {
  struct {
    const char* Name;
    std::string Text;
    bool ShortAnswer;
  } cases[] = {{"short answer", "Ready and waiting", true}, {"text over a word", std::string(70000, 'W'), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    HWND bar = RawChild(STATUSCLASSNAMEA, "", 0, gui::Bounds(0, 0, 300, 22));
    SendMessageA(bar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(c.Text.c_str()));
    // Checks the bar's own answer before any procedure is put beneath the adapter. The length
    // fills one 16-bit word, so 70000 characters are reported as 65535, and the short text as its
    // true 17.
    EXPECT_EQ(LOWORD(SendMessageA(bar, SB_GETTEXTLENGTHA, 0, 0)), std::min<size_t>(c.Text.size(), 0xFFFF));
    if (c.ShortAnswer)
      OwnProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ShortLengthProc)));
    auto* adapter = TacMainWnd::CreateAdapter<TacStatusBarWnd>(bar, nullptr, manager.get(), "");
    adapters.push_back(adapter);
    RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    Surface shot = Shot(bar);
    const uint32_t text = uint32_t(SectionOf(manager.get(), adapter->CommonData->FSectionIndex)->TextColor);
    EXPECT_FALSE(ColorBox(shot, text, gui::Rect(0, 0, shot.width, shot.height)).Empty());
    // Taken off the list before the delete, since the fixture's destructor deletes whatever is
    // still on it.
    std::erase(adapters, adapter);
    delete adapter;
    DestroyWindow(bar);
  }
}

TEST_F(ToolBarLib, ChildrenAreAnsweredWithOffsetsMovedByTheClientOrigin) {
  // The bar is tried without and with a sunken edge, because the edge is what sets its client
  // origin apart from its window origin.
  for (DWORD ex : {DWORD(0), DWORD(WS_EX_CLIENTEDGE)}) {
    SCOPED_TRACE(ex);
    HWND bar = RawChild(TOOLBARCLASSNAMEA, "", 0, gui::Bounds(20, 40, 300, 40), ex);
    auto* adapter = TacMainWnd::CreateAdapter<TacToolBarLibWnd>(bar, nullptr, manager.get(), "TOOLBAR");
    adapters.push_back(adapter);
    TacBgInfo plain;
    // Asked of the data directly, this gives the offset of the bar itself, the base for the
    // comparison.
    adapter->CommonData->FillBgInfo(plain, 0, bar);
    TacBgInfo asked;
    // This is the way a child asks. Children are placed in client coordinates, so the answer must
    // be moved by the client origin: with the two-pixel client edge, a child at (5, 5) sits at (7,
    // 7) in the window.
    SendSkinCmd(bar, SMC_GETBGINFO, reinterpret_cast<LPARAM>(&asked));
    const int origin = ex ? 2 : 0;
    EXPECT_EQ(asked.Offset.x, plain.Offset.x + origin);
    EXPECT_EQ(asked.Offset.y, plain.Offset.y + origin);
  }
}

}  // namespace
}  // namespace skin::testing
