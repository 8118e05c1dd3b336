// Edits, memos and list boxes under the edit adapter on the headless display: the skin's
// colours written into the control and taken back, the frame painted from the cache, and
// the bars kept in step while the user types or items come in.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "graphics/PNGDraw.h"
#include "platform/gui/controls/Edit.h"
#include "platform/gui/controls/ListBox.h"
#include "platform/win/user/controls/EditControl.h"
#include "platform/win/user/controls/ListBoxControl.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/WindowClass.h"
#include "skin/adapters/AdapterHelpers.h"
#include "skin/adapters/EditWnd.h"
#include "skin/adapters/tests/EditFixture.h"
#include "skin/engine/tests/kit/BrokenSkins.h"
#include "platform/gui/rtl/SystemVersion.h"
#include "skin/engine/messages/SkinCmdSenders.h"

namespace skin::testing {
namespace {

using namespace win;

// An edit of another vendor that colours itself while focused: the adapter reaches the
// colour only by the property's name.
class TFocusEdit : public gui::TEdit {
  QUORVEX_CLASS(TFocusEdit, gui::TEdit)

public:
  using gui::TEdit::TEdit;
  gui::TColor FocusColor() const { return FFocusColor; }
  void SetFocusColor(gui::TColor Value) { FFocusColor = Value; }

  // Publishing is what lets the colour be found by name. The two accessors alone would not do, as
  // the adapter knows nothing of this class.
  QUORVEX_PUBLISHED(QUORVEX_PROPERTY(FocusColor))

private:
  gui::TColor FFocusColor = 0x00FFFF;
};

// An edit that makes its window anew when its font first changes, as some controls do.
class TRecreatingEdit : public gui::TEdit {
  QUORVEX_CLASS(TRecreatingEdit, gui::TEdit)

public:
  using gui::TEdit::TEdit;
  // Counts the remakes for the test and also serves as the guard that stops a second one.
  int Recreated = 0;

protected:
  void WndProc(gui::TMessage& Message) override {
    gui::TEdit::WndProc(Message);
    // The base class has already dealt with the message, so the font change is complete before the
    // window goes. Without a window there is nothing to remake.
    if (Message.Msg == gui::CM_FONTCHANGED && HandleAllocated() && Recreated == 0) {
      // Raised before the call, not after it: a font message that arrives during the remake then
      // finds 1 and does not start another.
      ++Recreated;
      RecreateWnd();
    }
  }
};

class EditAdapter : public EditFamilyTest {};

// Holds a function and not a control, because the parameters are made when the tests are
// registered, before there is a fixture or a host form to put a control on.
struct TColorCase {
  const char* Name;
  std::function<gui::TWinControl*(EditAdapter&)> Make;
};
// Lets the test library print the case by name. It is found through the type's namespace, so it
// has to stay beside TColorCase.
void PrintTo(const TColorCase& c, std::ostream* os) { *os << c.Name; }

class EditColors : public EditAdapter, public ::testing::WithParamInterface<TColorCase> {};

TEST_P(EditColors, TheSkinsColoursGoInAndTheControlsOwnComeBackWhenTheSkinGoes) {
  gui::TWinControl* control = GetParam().Make(*this);
  // The colours are set before the adapter exists, so that it meets them as the control's own and
  // has them to give back. The three values differ, so a mix-up between them would show.
  control->SetColor(0x3080C0);
  control->Font()->SetColor(0x00A000);
  // Null for the plain edit and the list box, for which the focus colour checks are skipped.
  auto* focusEdit = dynamic_cast<TFocusEdit*>(control);
  if (focusEdit) focusEdit->SetFocusColor(0x123456);
  auto* adapter = Adapt<TacEditWnd>(control->Handle(), control);
  const TsGeneralData& section = SectionOf(adapter);
  // Adapt passed an empty section name, so the adapter itself settled on this one.
  ASSERT_EQ(adapter->CommonData->SkinSection(), "EDIT");
  EXPECT_TRUE(adapter->ParamsApplied);
  EXPECT_EQ(uint32_t(control->Color()), uint32_t(section.Color));
  EXPECT_EQ(uint32_t(control->Font()->Color()), uint32_t(section.Props[0].TextColor));
  if (focusEdit) {
    // The focus colour follows the background; otherwise the edit would drop out of the skin as
    // soon as it had the focus.
    EXPECT_EQ(focusEdit->FocusColor(), control->Color());
  }
  // The control paints its client area in the colour it was given.
  Surface shot = Shot(control->Handle());
  // Eight pixels in from the right at half height, clear of the frame and of text that starts at
  // the left. In an edit of 160 by 24 that is the point (152, 12).
  EXPECT_EQ(At(shot, shot.width - 8, shot.height / 2), uint32_t(section.Color));

  SendSkinCmd(control->Handle(), SMC_REMOVESKIN, LPARAM(manager.get()));
  EXPECT_EQ(uint32_t(control->Color()), 0x3080C0u);
  EXPECT_EQ(uint32_t(control->Font()->Color()), 0x00A000u);
  if (focusEdit) {
    EXPECT_EQ(uint32_t(focusEdit->FocusColor()), 0x123456u);
  }
}

TEST_P(EditColors, ANewSkinWithoutTheSectionGivesTheControlsOwnColoursBack) {
  gui::TWinControl* control = GetParam().Make(*this);
  control->SetColor(0x3080C0);
  control->Font()->SetColor(0x00A000);
  auto* adapter = Adapt<TacEditWnd>(control->Handle(), control);
  // Kept as a number, because the section belongs to the skin that is about to be replaced, and
  // the value is needed again once the first skin is back.
  const uint32_t skinColor = uint32_t(SectionOf(adapter).Color);
  // Were the two colours equal, the checks below could not tell the skin's colour from the
  // control's own.
  ASSERT_NE(skinColor, 0x3080C0u);
  ASSERT_EQ(uint32_t(control->Color()), skinColor);

  // The control is left as it draws itself.
  LoadTexturesSkin();
  EXPECT_FALSE(adapter->CommonData->Skinned());
  EXPECT_EQ(uint32_t(control->Color()), 0x3080C0u);
  EXPECT_EQ(uint32_t(control->Font()->Color()), 0x00A000u);
  Surface own = Shot(control->Handle());
  EXPECT_EQ(At(own, own.width - 8, own.height / 2), 0x3080C0u);

  // The adapter now answers as unskinned, so the manager's broadcast passes it by; a form's
  // control adapter hands every new skin to its items. A skin with the section puts its
  // colours in again.
  EXPECT_EQ(QueryControlCmd(control, SMC_ISSKINNED), 0);
  manager->SetSkinName("Adapters");
  SendSkinCmd(control->Handle(), SMC_NEWSKIN, LPARAM(manager.get()));
  Settle(control->Handle());
  Surface skinned = Shot(control->Handle());
  ASSERT_TRUE(adapter->CommonData->Skinned());
  EXPECT_EQ(uint32_t(control->Color()), skinColor);
  EXPECT_EQ(At(skinned, skinned.width - 8, skinned.height / 2), skinColor);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, EditColors,
    ::testing::Values(TColorCase{"Edit", [](EditAdapter& t) { return t.Control<gui::TEdit>(gui::Bounds(20, 20, 160, 24)); }},
                      TColorCase{"FocusEdit",
                                 [](EditAdapter& t) { return t.Control<TFocusEdit>(gui::Bounds(20, 20, 160, 24)); }},
                      TColorCase{"ListBox",
                                 [](EditAdapter& t) { return t.Control<gui::TListBox>(gui::Bounds(20, 20, 160, 80)); }}),
    [](const auto& info) { return std::string(info.param.Name); });

// A hostile skin's "!" border image with a negative state count paints as the same image with
// one state: its cut corners are filled from the form behind, like any other.
class HostileEditBorder : public EditFamilyTest {
protected:
  // The skin goes to the base constructor because the fixture is set up with it before a test body
  // runs.
  HostileEditBorder() : EditFamilyTest(kit::BangNegativeStates().Skin) {}
};

// Shoots the edit under the skin with the negative count, gives the same window a skin whose image
// has one state, shoots it again and compares the two pixel by pixel.
TEST_F(HostileEditBorder, ANegativeStateCountPaintsAsOneState) {
  auto* edit = Control<gui::TEdit>(gui::Bounds(20, 20, 160, 24));
  auto* adapter = Adapt<TacEditWnd>(edit->Handle(), edit);
  ASSERT_TRUE(adapter->CommonData->Skinned());
  // Confirms that the loaded skin still holds the count of -3, so the painting is what has to cope
  // with it.
  ASSERT_EQ(manager->Skin().Masks[size_t(adapter->CommonData->FBorderMask)].StateCount, -3);
  Surface hostile = Shot(edit->Handle());

  kit::TSkin single = kit::BangStates(1).Skin;
  single.Name = "Single";
  // The folder's name has to match the name given to SetSkinName below, which is how the manager
  // is told which skin to load.
  kit::WriteFolder(single, (dir / "Single").string());
  manager->SetSkinName("Single");
  SendSkinCmd(edit->Handle(), SMC_NEWSKIN, LPARAM(manager.get()));
  Settle(edit->Handle());
  // The mask index is read again from the adapter, since an index taken under the former skin
  // means nothing in the new one.
  ASSERT_EQ(manager->Skin().Masks[size_t(adapter->CommonData->FBorderMask)].StateCount, 1);
  Surface one = Shot(edit->Handle());
  // The loop reads both shots by the size of one of them, so the sizes must agree first.
  ASSERT_EQ(hostile.width, one.width);
  ASSERT_EQ(hostile.height, one.height);
  // Differences are counted and checked once, which gives one failure with a number instead of up
  // to 3840 for a window of 160 by 24.
  int differing = 0;
  for (int y = 0; y < one.height; ++y)
    for (int x = 0; x < one.width; ++x) differing += At(hostile, x, y) != At(one, x, y);
  EXPECT_EQ(differing, 0);
  // The corner the image cuts out shows the form, not the key colour.
  EXPECT_NE(At(hostile, 0, 0), 0xFF00FFu);
  EXPECT_EQ(At(hostile, 0, 0), At(one, 0, 0));
}

TEST_F(EditAdapter, ACustomColourAndACustomFontAreKept) {
  auto* edit = Control<TFocusEdit>(gui::Bounds(20, 20, 160, 24));
  edit->SetColor(0x3080C0);
  edit->SetFocusColor(0x123456);
  edit->Font()->SetColor(0x00A000);
  // Done by hand and not through Adapt, which makes the data and the adapter in one go: the custom
  // colour mark has to be set between the two.
  datas.push_back(std::make_unique<TsCommonData>(edit, true));
  datas.back()->SetCustomColor(true);
  // A global, raised just for the making of this adapter and lowered at once so that later
  // adapters do not start with it.
  DefaultCustomFont = true;
  auto* adapter = TacMainWnd::CreateAdapter<TacEditWnd>(edit->Handle(), datas.back().get(), manager.get(), "");
  DefaultCustomFont = false;
  // Hands the adapter to the fixture, which deletes it before the data it borrows.
  adapters.push_back(adapter);
  Settle(edit->Handle());
  session.PumpUntilIdle();
  // The parameters count as applied even though both colours were left alone.
  EXPECT_TRUE(adapter->ParamsApplied);
  EXPECT_EQ(uint32_t(edit->Color()), 0x3080C0u);
  EXPECT_EQ(uint32_t(edit->FocusColor()), 0x123456u);
  EXPECT_EQ(uint32_t(edit->Font()->Color()), 0x00A000u);
  // The frame is the skin's all the same.
  Surface shot = Shot(edit->Handle());
  EXPECT_EQ(At(shot, 0, 10), BitmapRgb(adapter->CommonData->Cache(), 0, 10));
  EXPECT_EQ(At(shot, shot.width / 2, shot.height / 2), 0x3080C0u);
}

TEST_F(EditAdapter, TheFrameShowsTheFocusedStateWhileTheEditHasTheFocus) {
  auto* edit = Control<gui::TEdit>(gui::Bounds(20, 20, 160, 24));
  auto* other = Control<gui::TEdit>(gui::Bounds(20, 60, 160, 24));
  auto* adapter = Adapt<TacEditWnd>(edit->Handle(), edit);
  // With a single state the focused and the unfocused frame would be the same picture, and the
  // test could not tell them apart.
  ASSERT_TRUE(HasMultipleStates(adapter->CommonData));
  // Draws the section's image afresh in the given state and compares the window's top and bottom
  // rows with it, 320 pixels for an edit 160 wide. One differing pixel makes it false.
  auto frameMatches = [&](int State) {
    Surface shot = Shot(edit->Handle());
    auto image = SectionImage(*adapter->CommonData, edit->Handle(), State);
    int same = 0, all = 0;
    for (int x = 0; x < shot.width; ++x)
      for (int y : {0, shot.height - 1}) {
        ++all;
        same += At(shot, x, y) == BitmapRgb(image.get(), x, y);
      }
    return same == all;
  };
  EXPECT_TRUE(frameMatches(0));
  edit->SetFocus();
  session.PumpUntilIdle();
  EXPECT_TRUE(adapter->CommonData->FHasFocus);
  EXPECT_TRUE(frameMatches(1)) << "the focused frame";
  // Shows that the two frames really differ, so the match with state 1 means something.
  EXPECT_FALSE(frameMatches(0));
  other->SetFocus();
  session.PumpUntilIdle();
  EXPECT_FALSE(adapter->CommonData->FHasFocus);
  EXPECT_TRUE(frameMatches(0));
}

TEST_F(EditAdapter, APrintedListBoxShowsWhatTheScreenShows) {
  auto* box = Control<gui::TListBox>(gui::Bounds(20, 20, 160, 80));
  // Twelve lines in a box 80 pixels high would leave under seven pixels a line, so the list
  // overflows.
  for (int i = 0; i < 12; ++i) box->Items()->Add("line " + std::to_string(i));
  Adapt<TacEditWnd>(box->Handle(), box);
  Surface shot = Shot(box->Handle());
  // As large as the window and not just its client area, so that a point has the same coordinates
  // in the print and in the shot.
  auto printed = graphics::MakeBitmap32(shot.width, shot.height);
  // Both flags are needed: with the client part alone the frame and the bars would be missing from
  // the print.
  SendMessageA(box->Handle(), WM_PRINT, WPARAM(printed->Canvas()->Handle()), PRF_CLIENT | PRF_NONCLIENT);
  int differing = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) differing += At(shot, x, y) != BitmapRgb(printed.get(), x, y);
  EXPECT_EQ(differing, 0) << "frame, bars and items as on screen";
}

// What reaches the edit's own procedure beneath the adapter.
std::vector<UINT> ownMessages;
// Where NotingEditProc passes messages on to. It is a global, like the list, because a window
// procedure has no object of its own.
WNDPROC editProc = nullptr;
// Notes erase and frame messages and passes everything on, so the edit behaves as it would without
// it.
LRESULT NotingEditProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_ERASEBKGND || Msg == WM_NCPAINT) ownMessages.push_back(Msg);
  return CallWindowProcA(editProc, Wnd, Msg, WParam, LParam);
}

TEST_F(EditAdapter, DuringAShowOrHideAnimationTheEditPaintsNeitherBackgroundNorFrame) {
  const HWND edit = RawChild("EDIT", "text", WS_BORDER, gui::Bounds(20, 20, 160, 24));
  // Installed before the adapter, so that it sits beneath it and hears just what the adapter lets
  // through.
  editProc = WNDPROC(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NotingEditProc)));
  auto* adapter = Adapt<TacEditWnd>(edit);
  ASSERT_GE(gui::Win32MajorVersion(), 6);
  // A window DC reaches the frame, which a client DC would leave out.
  const HDC dc = GetWindowDC(edit);
  // Something else where the frame lies: only a frame paint brings the skin's back.
  const RECT all{0, 0, adapter->WindowWidth, adapter->WindowHeight};
  const HBRUSH red = CreateSolidBrush(0x0000FF);
  FrameRect(dc, &all, red);
  DeleteObject(red);
  // The animated pass must come first, while the red frame is still there; the second pass paints
  // the skin's frame over it.
  for (bool animating : {true, false}) {
    SCOPED_TRACE(animating);
    ownMessages.clear();
    AnimationRunning = animating;
    const LRESULT erased = SendMessageA(edit, WM_ERASEBKGND, WPARAM(dc), 0);
    // A wParam of 1 asks for the whole frame and not for a region of it.
    SendMessageA(edit, WM_NCPAINT, 1, 0);
    // Lowered before the shot, so the flag covers the two messages alone and does not carry over
    // into later tests.
    AnimationRunning = false;
    Surface shot = Shot(edit);
    if (animating) {
      // The answer 1 says the background is done, so the sender has no reason to erase it again.
      EXPECT_EQ(erased, 1);
      EXPECT_TRUE(ownMessages.empty());
      EXPECT_EQ(At(shot, 0, 10), 0xFFu) << "the frame is left as it was";
    } else {
      // WM_NCPAINT is absent from the list because the adapter paints the frame itself and does
      // not pass the message down.
      EXPECT_EQ(ownMessages, std::vector<UINT>{WM_ERASEBKGND}) << "erased by the edit, framed by the adapter";
      EXPECT_EQ(At(shot, 0, 10), BitmapRgb(adapter->CommonData->Cache(), 0, 10));
    }
  }
  ReleaseDC(edit, dc);
}

// Adapting writes the skin's font colour, the font message makes the edit remake its window, and
// the old window dies while the adapter is still writing. The flags that guard such a write must
// be down again afterwards, although the adapter has been detached in the middle of it.
TEST_F(EditAdapter, AWindowMadeAnewWhileTheFontColourIsWrittenLeavesNoFlagRaised) {
  auto* edit = Control<TRecreatingEdit>(gui::Bounds(20, 20, 160, 24));
  // Kept because Handle() returns the new window later. Asking for it also creates the window,
  // without which the font change would cause no remake.
  const HWND first = edit->Handle();
  const gui::TColor own = edit->Font()->Color();
  auto* adapter = Adapt<TacEditWnd>(first, edit);
  ASSERT_EQ(edit->Recreated, 1);
  ASSERT_TRUE(adapter->Detached) << "the old window took the adapter with it";
  EXPECT_NE(edit->Handle(), first);
  EXPECT_FALSE(adapter->InternalChange);
  EXPECT_FALSE(adapter->CommonData->FInUpdate);
  EXPECT_EQ(edit->Font()->Color(), own) << "the detach gave the control its own colour back";
}

TEST_F(EditAdapter, ARawEditInASkinnedDialogGetsAWindowColouredFrameInTheSkinsBorderColour) {
  const HWND edit = RawChild("EDIT", "dialog", WS_BORDER, gui::Bounds(20, 20, 160, 24), WS_EX_CLIENTEDGE);
  // The adapter takes this global over into InDialog as it is made. It is lowered again at once,
  // so that the second edit below counts as standing outside a dialog.
  CreatingDialogChildren = true;
  auto* adapter = Adapt<TacEditWnd>(edit);
  CreatingDialogChildren = false;
  ASSERT_TRUE(adapter->InDialog);
  EXPECT_EQ(adapter->PlainColor, gui::clWindow);
  // The checks look at the outermost pixel and at the one inside it, so the edge must be at least
  // two wide.
  ASSERT_GE(adapter->EdgeLeft, 2);
  const int32_t border = manager->Skin().Data.BorderColor;
  ASSERT_NE(border, 0xFF00FF);
  Surface shot = Shot(edit);
  // clWindow names a system colour and is no RGB value, so it is resolved before being compared
  // with pixels.
  const uint32_t window = gui::ColorToRGB(gui::clWindow);
  for (auto [x, y] : {std::pair{0, 0}, {shot.width - 1, 5}, {7, shot.height - 1}, {0, shot.height - 1}})
    EXPECT_EQ(At(shot, x, y), uint32_t(border)) << x << ", " << y;
  for (auto [x, y] : {std::pair{1, 1}, {shot.width - 2, 5}, {7, shot.height - 2}}) EXPECT_EQ(At(shot, x, y), window);
  SaveHost("adapter_edit_dialog.png");

  // Outside a dialog the same raw edit takes the section's colour for its list.
  const HWND plain = RawChild("EDIT", "plain", WS_BORDER, gui::Bounds(20, 60, 160, 24));
  auto* outside = Adapt<TacEditWnd>(plain);
  EXPECT_EQ(uint32_t(outside->PlainColor), uint32_t(SectionOf(outside).Color));
}

// A window whose client area is cut in unevenly from every side.
LRESULT UnevenFrameProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_NCCALCSIZE) {
    // With a nonzero wParam the rectangle is the first of three inside a larger structure;
    // otherwise lParam points to it directly.
    RECT* r = WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(LParam)->rgrc[0] : reinterpret_cast<RECT*>(LParam);
    // The four insets all differ, so an edge taken from the wrong side shows. A window of 120 by
    // 60 keeps a client area of 112 by 51.
    r->left += 2;
    r->top += 5;
    r->right -= 6;
    r->bottom -= 4;
    return 0;
  }
  // The class is registered without a background brush, so without this nothing would fill the
  // client area.
  if (Msg == WM_ERASEBKGND) {
    RECT c{};
    GetClientRect(Wnd, &c);
    const HBRUSH brush = CreateSolidBrush(0x0000FF);
    FillRect(HDC(WParam), &c, brush);
    DeleteObject(brush);
    return 1;
  }
  return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

TEST_F(EditAdapter, TheFrameIsCopiedWithTheLeftEdgesThicknessOnAllSides) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &UnevenFrameProc;
  wc.lpszClassName = "UnevenFrame";
  RegisterClassA(&wc);
  const HWND wnd = RawChild("UnevenFrame", "", 0, gui::Bounds(20, 20, 120, 60));
  auto* adapter = Adapt<TacEditWnd>(wnd);
  // The left inset, which the adapter uses as the frame's thickness on the other sides too,
  // although they are 5, 6 and 4 wide.
  ASSERT_EQ(adapter->EdgeLeft, 2);
  gui::TBitmap* cache = adapter->CommonData->Cache();
  ASSERT_NE(cache, nullptr);
  Surface shot = Shot(wnd);
  const int w = shot.width, h = shot.height;
  // Two pixels of the cache on every side; the rest of the wider edges is not the cache's.
  for (auto [x, y] : {std::pair{0, 20}, {1, 20}, {60, 0}, {60, 1}, {w - 1, 20}, {w - 2, 20}, {60, h - 1}, {60, h - 2}})
    EXPECT_EQ(At(shot, x, y), BitmapRgb(cache, x, y)) << x << ", " << y;
  // These points still lie inside the wider edges but past the first two pixels. For instance, the
  // top edge is 5 high, so rows 2 to 4 belong to it and not to the copied frame.
  int cacheBeyond = 0;
  for (auto [x, y] : {std::pair{60, 2}, {60, 3}, {60, 4}, {w - 3, 20}, {w - 6, 20}, {60, h - 3}, {60, h - 4}})
    cacheBeyond += At(shot, x, y) == BitmapRgb(cache, x, y);
  EXPECT_EQ(cacheBeyond, 0);
  SaveHost("adapter_edit_uneven_frame.png");
}

TEST_F(EditAdapter, TypingRefreshesTheBarsAtOnce) {
  const HWND memo = RawChild("EDIT", "", WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                             gui::Bounds(20, 20, 160, 60));
  auto* adapter = Adapt<TacEditWnd>(memo);
  // Typed input goes to the window with the focus.
  SetFocus(memo);
  session.PumpUntilIdle();
  gui::TRect bar{};
  adapter->GetVertBarRect(bar);
  Surface before = Shot(memo);
  for (int line = 0; line < 12; ++line) {
    session.Type(u"x");
    session.Key(VK_RETURN);
    SCOPED_TRACE(line);
    // Checked after each line and not just at the end, so a bar that lags one line behind is
    // noticed.
    ExpectBarInStep(adapter, SB_VERT);
  }
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(memo, SB_VERT, &si);
  // A range no larger than the page would leave nothing to scroll, and the pixel check below would
  // have no moved thumb to find.
  ASSERT_GT(si.nMax, int(si.nPage)) << "the memo scrolls";
  // The thumb shows it: the bar's pixels changed.
  Surface after = Shot(memo);
  // The bar's rectangle is in screen coordinates while the shot starts at the window's corner, so
  // the window's origin is taken off below.
  RECT w{};
  GetWindowRect(memo, &w);
  // Compares one column, five pixels into the bar, along the bar's whole height.
  int changed = 0;
  for (int y = bar.top - w.top; y < bar.bottom - w.top; ++y)
    changed += At(after, bar.left - w.left + 5, y) != At(before, bar.left - w.left + 5, y);
  EXPECT_GT(changed, 0);
  SaveHost("adapter_edit_memo.png");
}

// Control chooses between a class-library list box with skin data of its own and a raw child
// window without any.
struct TListCase {
  const char* Name;
  bool Control;
};
void PrintTo(const TListCase& c, std::ostream* os) { *os << c.Name; }

class ListBoxBars : public EditAdapter, public ::testing::WithParamInterface<TListCase> {};

TEST_P(ListBoxBars, AddedItemsRefreshTheBarsAtOnce) {
  HWND box = nullptr;
  gui::TListBox* control = nullptr;
  if (GetParam().Control) {
    control = Control<gui::TListBox>(gui::Bounds(20, 20, 160, 80));
    box = control->Handle();
  } else {
    // Without LBS_NOINTEGRALHEIGHT the box would shrink to a whole number of lines and not keep
    // its height of 80.
    box = RawChild("LISTBOX", "", WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, gui::Bounds(20, 20, 160, 80));
  }
  auto* adapter = Adapt<TacEditWnd>(box, control);
  for (int i = 0; i < 20; ++i) {
    const std::string text = "item " + std::to_string(i);
    // The raw box gets its items by two messages in turn: even ones are inserted at -1, which
    // means the end, and odd ones are added. The box is not sorted, so both append and the order
    // stays 0 to 19.
    if (control) control->Items()->Add(text);
    else SendMessageA(box, i % 2 ? LB_ADDSTRING : LB_INSERTSTRING, i % 2 ? 0 : WPARAM(-1), LPARAM(text.c_str()));
    SCOPED_TRACE(i);
    ExpectBarInStep(adapter, SB_VERT);
  }
  // Moves the list without adding to it, so the bar has to follow a change of position as well as
  // one of range.
  SendMessageA(box, LB_SETTOPINDEX, 9, 0);
  ExpectBarInStep(adapter, SB_VERT);
  // Rules out that the bar and the window agree merely because both still stand at 0.
  EXPECT_GT(adapter->VertBar->ScrollInfo.nPos, 0);
  SaveHost(std::string("adapter_listbox_") + GetParam().Name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ListBoxBars, ::testing::Values(TListCase{"Raw", false}, TListCase{"Control", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace skin::testing
