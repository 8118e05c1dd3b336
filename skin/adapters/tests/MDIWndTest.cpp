// The MDI client's adapter on a real MDI form of the headless display, with a stand-in for the
// form's skin provider that holds a known form image: the client shows the image under it (or
// the form colour), its edge comes from the image, a maximised child leaves both unpainted,
// arranging the children and changing the MDI menu reach the provider, and a thumb drag
// scrolls the children once, on release.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/PNGDraw.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Mdi.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/ScrollBars.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowPos.h"
#include "skin/adapters/AdapterModule.h"
#include "skin/adapters/MDIWnd.h"
#include "skin/adapters/ScrollTracking.h"
#include "skin/adapters/Subclassing.h"
#include "skin/adapters/tests/AdapterPixels.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/messages/SkinCmdSenders.h"

namespace skin::testing {
namespace {

using namespace win;

// The provider's side as the adapter sees it: a form image with a different colour in every
// pixel, and counts of what the adapter asked for.
struct TFormLinkProbe : TacMDIFormLink {
  // Borrowed handles, filled in by the fixture together with Data once the form is shown.
  // ClientImageRect needs both, and UpdateFormImage writes through Data.
  HWND Form = nullptr, Client = nullptr;
  gui::TColor Color = 0x336699;
  TsCommonData* Data = nullptr;
  bool Animating = false, ExtBorder = false;
  int Updates = 0, Arranged = 0, SysMenus = 0, MenuChanges = 0, BgChanges = 0, FrameRepaints = 0;

  // Both window rectangles are in screen coordinates, so subtracting the form's corner gives the
  // client's place in the form image. With the form at 40,30 and the client window at 44,56 the
  // result starts at 4,26. It covers the whole client window, edge included.
  gui::TRect ClientImageRect() const override {
    RECT c{}, f{};
    GetWindowRect(Client, &c);
    GetWindowRect(Form, &f);
    return gui::Rect(c.left - f.left, c.top - f.top, c.right - f.left, c.bottom - f.top);
  }
  gui::TColor FormColor() const override { return Color; }
  // Only the count and the flag change; the pixels stay as the fixture made them, so ImageAt still
  // gives the expected colours after an update.
  void UpdateFormImage() override {
    ++Updates;
    Data->FBgDirty = false;
  }
  bool ShowAnimating() const override { return Animating; }
  bool HasExtBorder() const override { return ExtBorder; }
  void ChildrenArranged() override { ++Arranged; }
  void RefreshSysMenu() override { ++SysMenus; }
  void MenuChanged() override { ++MenuChanges; }
  void ParentBgChanged() override { ++BgChanges; }
  void RepaintFrameNow() override { ++FrameRepaints; }
};

// Every other section stays, so tests on this skin differ from the full one only by the absence of
// MDIAREA.
kit::TSkin WithoutMDIArea() {
  kit::TSkin skin = kit::FullSkin();
  std::erase_if(skin.Sections, [](const kit::TSection& s) { return s.Name == "MDIAREA"; });
  return skin;
}

// Cannot occur in the form image. There the blue part is the sum of red and green modulo 64, while
// the marker has red 0x34, green 0xAB and blue 0x12: 52 + 171 = 223, which leaves 31, not 18. A
// marker pixel therefore means that nothing was painted there.
constexpr COLORREF kMarker = 0x12AB34;

class MDIWnd : public AdapterTest {
protected:
  explicit MDIWnd(kit::TSkin Skin = kit::FullSkin()) : AdapterTest(std::move(Skin)) {
    const gui::TModule adapters[] = {AdapterModule};
    gui::InitializeModules(adapters);
    // The tracking state is global, so a drag in an earlier test could otherwise show through in
    // LastTrackPos.
    ScrollTrack = {};
    form = new gui::TForm(gui::Application);
    form->SetFormStyle(gui::fsMDIForm);
    form->SetBounds(40, 30, 420, 320);
    form->Show();
    // The form has to be shown and its messages handled before the client handle and the window
    // size are read below.
    session.PumpUntilIdle();
    client = form->ClientHandle();
    formData = std::make_unique<TsCommonData>(nullptr, true);
    formData->SetSkinSection("FORM");
    RECT f{};
    GetWindowRect(form->Handle(), &f);
    // The image has the size of the whole form window, not of its client area, so form window
    // coordinates index it directly.
    formData->FCache = graphics::MakeBitmap32(f.right - f.left, f.bottom - f.top);
    for (int y = 0; y < formData->Cache()->Height(); ++y) {
      // Red holds x, green y and blue their sum, cut to 8, 8 and 6 bits. Pixel 300,70 gives 44, 70
      // and 370 & 63 = 50, that is 0xFF2C4632. The pattern repeats every 256 pixels, so a copy
      // shifted by less than that shows up as a wrong colour.
      auto* row = static_cast<uint32_t*>(formData->Cache()->ScanLine(y));
      for (int x = 0; x < formData->Cache()->Width(); ++x)
        row[x] = 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t((x + y) & 0x3F);
    }
    // Starts clean, so the adapter has no reason to ask for an update unless a test sets the flag.
    formData->FBgDirty = false;
    link.Form = form->Handle();
    link.Client = client;
    link.Data = formData.get();
  }
  // The adapter keeps raw pointers to formData and link, so it goes first, while both still exist.
  ~MDIWnd() override {
    adapter.reset();
    formData.reset();
  }

  // Stands in for the wiring of a real form: the adapter gets no skin data of its own, only a
  // section name, and then the form, its data and the provider as raw pointers. Nothing may be
  // painted through it before all three are set, so callers send messages only after this returns.
  void Connect() {
    adapter.reset(TacMainWnd::CreateAdapter<TacMDIWnd>(client, nullptr, manager.get(), "CHECKBOX", true));
    adapter->Form = form;
    adapter->FormSkinData = formData.get();
    adapter->Provider = &link;
  }
  // The form image's colour at a point of the form window.
  uint32_t ImageAt(int X, int Y) { return BitmapRgb(formData->Cache(), X, Y); }
  // The application object owns the child, so tests keep a plain pointer and do not delete it.
  // Messages are pumped before returning, so callers find the window created and the client's
  // scroll bars up to date.
  gui::TForm* AddChild(const char* Caption, int Left, int Top, gui::TWindowState State = gui::wsNormal) {
    auto* child = new gui::TForm(gui::Application);
    child->SetFormStyle(gui::fsMDIChild);
    child->SetCaption(Caption);
    child->SetBounds(Left, Top, 160, 120);
    child->SetWindowState(State);
    child->Show();
    session.PumpUntilIdle();
    return child;
  }
  // A memory DC over a bitmap filled with the marker colour.
  struct TMarkedDC {
    std::unique_ptr<gui::TBitmap> Bmp;
    HDC DC() const { return Bmp->Canvas()->Handle(); }
    uint32_t At(int X, int Y) const { return BitmapRgb(Bmp.get(), X, Y); }
  };
  static TMarkedDC Marked(int Width, int Height) {
    TMarkedDC m{graphics::MakeBitmap32(Width, Height)};
    const HBRUSH brush = CreateSolidBrush(kMarker);
    const RECT all{0, 0, Width, Height};
    FillRect(m.DC(), &all, brush);
    DeleteObject(brush);
    return m;
  }
  // Fills the client window's edge with the marker through its window DC.
  void MarkEdge() {
    // A window DC starts at the window's corner and covers the edge as well, which a client DC
    // would clip away. The fill runs over the client area too; the tests then look only at edge
    // pixels.
    const HDC dc = GetWindowDC(client);
    const HBRUSH brush = CreateSolidBrush(kMarker);
    RECT w{};
    GetWindowRect(client, &w);
    const RECT all{0, 0, w.right - w.left, w.bottom - w.top};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ReleaseDC(client, dc);
  }
  static bool HasClientEdge(HWND Wnd) { return GetWindowLongA(Wnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE; }

  gui::TForm* form = nullptr;
  HWND client = nullptr;
  std::unique_ptr<TsCommonData> formData;
  TFormLinkProbe link;
  std::unique_ptr<TacMDIWnd> adapter;
};

TEST_F(MDIWnd, TheClientShowsTheFormImageUnderIt) {
  for (const bool edge : {true, false}) {
    SCOPED_TRACE(edge ? "client edge" : "no edge");
    // Connect creates the new adapter before reset would delete the old one, so the old one is
    // removed here first and the two never share the window.
    adapter.reset();
    const LONG ex = GetWindowLongA(client, GWL_EXSTYLE);
    SetWindowLongA(client, GWL_EXSTYLE, edge ? ex | WS_EX_CLIENTEDGE : ex & ~LONG(WS_EX_CLIENTEDGE));
    // Changing the style bit alone does not recalculate the frame; SWP_FRAMECHANGED makes the
    // client area shrink or grow by the edge.
    SetWindowPos(client, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    Connect();
    InvalidateRect(client, nullptr, true);
    session.PumpUntilIdle();
    if (edge) SaveScreenshot(form->Handle(), "mdi_client_image.png");
    // The client's top-left is 2 pixels inside the window with the edge; the image is read there.
    const gui::TRect src = link.ClientImageRect();
    const int b = edge ? 2 : 0;
    RECT c{};
    GetClientRect(client, &c);
    // With the edge, client point 17,9 must show the image at 19,11 from the corner of
    // ClientImageRect; without it, at 17,9. The last client pixel is included to catch a copy that
    // stops short.
    for (const auto& [x, y] : {std::pair{0, 0}, {17, 9}, {int(c.right) - 1, int(c.bottom) - 1}, {120, 200}})
      EXPECT_EQ(session.PixelAt(client, x, y), ImageAt(src.left + b + x, src.top + b + y)) << x << "," << y;
    if (edge) {
      // The edge itself: the image's strips around the same place.
      for (const auto& [x, y] : {std::pair{0, 0}, {1, 40}, {60, 1}})
        EXPECT_EQ(session.PixelAt(client, x, y, false), ImageAt(src.left + x, src.top + y)) << x << "," << y;
    }
  }
}

// The client has its edge here, yet printing starts at the corner of the window's image: print
// pixel 30,5 is image pixel 30,5 from that corner, where erasing would read 32,7.
TEST_F(MDIWnd, PrintingCopiesTheImageUnshifted) {
  Connect();
  ASSERT_TRUE(HasClientEdge(client));
  const gui::TRect src = link.ClientImageRect();
  TMarkedDC print = Marked(src.right - src.left, src.bottom - src.top);
  EXPECT_EQ(SendMessageA(client, WM_PRINT, WPARAM(print.DC()), PRF_CLIENT), 0);
  for (const auto& [x, y] : {std::pair{0, 0}, {30, 5}, {200, 100}})
    EXPECT_EQ(print.At(x, y), ImageAt(src.left + x, src.top + y)) << x << "," << y;
}

TEST_F(MDIWnd, AStaleFormImageIsRebuiltBeforeItIsCopied) {
  Connect();
  // The probe clears the flag again when asked, so exactly one update is expected for one erase.
  formData->FBgDirty = true;
  TMarkedDC dc = Marked(50, 50);
  EXPECT_EQ(SendMessageA(client, WM_ERASEBKGND, WPARAM(dc.DC()), 0), 1);
  EXPECT_EQ(link.Updates, 1);
  EXPECT_NE(dc.At(10, 10), uint32_t(kMarker));
  // While the form shows or hides animated the client paints nothing.
  link.Animating = true;
  TMarkedDC quiet = Marked(50, 50);
  SendMessageA(client, WM_ERASEBKGND, WPARAM(quiet.DC()), 0);
  EXPECT_EQ(quiet.At(10, 10), uint32_t(kMarker));
}

TEST_F(MDIWnd, AMaximisedChildLeavesClientAndEdgeUnpainted) {
  Connect();
  for (const bool maximised : {false, true}) {
    SCOPED_TRACE(maximised ? "maximised child" : "no maximised child");
    if (maximised) {
      // Its frame lies over the client's edge; moved aside it lets the edge be seen.
      gui::TForm* child = AddChild("Doc", 10, 10, gui::wsMaximized);
      // Only the position changes; the window stays maximised, which the next line makes sure of,
      // since the adapter's choice depends on that state.
      SetWindowPos(child->Handle(), nullptr, 2000, 2000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      ASSERT_EQ(child->WindowState(), gui::wsMaximized);
    }
    // Confirms that the first pass really runs without a child and the second with one; all the
    // comparisons with maximised below rest on it.
    ASSERT_EQ(form->ActiveMDIChild() != nullptr, maximised);
    TMarkedDC erase = Marked(60, 60);
    // The message is answered with 1 in both passes, so the answer cannot tell whether anything
    // was painted; only the marker can.
    EXPECT_EQ(SendMessageA(client, WM_ERASEBKGND, WPARAM(erase.DC()), 0), 1);
    EXPECT_EQ(erase.At(5, 5) == kMarker, maximised);
    MarkEdge();
    ASSERT_EQ(session.PixelAt(client, 0, 0, false), kMarker);
    // A wParam of 1 asks for the whole frame instead of a region.
    EXPECT_EQ(SendMessageA(client, WM_NCPAINT, 1, 0), 1);
    EXPECT_EQ(session.PixelAt(client, 0, 0, false) == kMarker, maximised);
    TMarkedDC print = Marked(60, 60);
    EXPECT_EQ(SendMessageA(client, WM_PRINT, WPARAM(print.DC()), PRF_CLIENT), 0);
    EXPECT_EQ(print.At(5, 5) == kMarker, maximised);
  }
}

TEST_F(MDIWnd, WithAnExtendedBorderPrintingPaintsNothing) {
  Connect();
  link.ExtBorder = true;
  TMarkedDC print = Marked(60, 60);
  EXPECT_EQ(SendMessageA(client, WM_PRINT, WPARAM(print.DC()), PRF_CLIENT), 0);
  EXPECT_EQ(print.At(5, 5), uint32_t(kMarker));
}

TEST_F(MDIWnd, AnUnskinnedFormLeavesTheClientItsOwnPainting) {
  Connect();
  formData->SetSkinSection("NO SUCH SECTION");
  ASSERT_FALSE(formData->Skinned());
  TMarkedDC erase = Marked(40, 40);
  SendMessageA(client, WM_ERASEBKGND, WPARAM(erase.DC()), 0);
  // The client's own background, not the image.
  EXPECT_NE(erase.At(5, 5), uint32_t(kMarker));
  const gui::TRect src = link.ClientImageRect();
  // Client point 5,5 lies 7 pixels inside the window because of the 2-pixel edge, so this is the
  // pixel the adapter would have copied.
  EXPECT_NE(erase.At(5, 5), ImageAt(src.left + 7, src.top + 7));
}

TEST_F(MDIWnd, ArrangingTheChildrenTakesTheSystemMenuStyleOffAndTellsTheProvider) {
  Connect();
  gui::TForm* first = AddChild("One", 0, 0);
  gui::TForm* second = AddChild("Two", 30, 30);
  ASSERT_EQ(form->ActiveMDIChild(), second);
  for (const UINT msg : {WM_MDITILE, WM_MDICASCADE}) {
    SCOPED_TRACE(msg);
    // The first pass takes the style off one child, so both get it back before each message.
    for (gui::TForm* child : {first, second})
      SetWindowLongA(child->Handle(), GWL_STYLE, GetWindowLongA(child->Handle(), GWL_STYLE) | WS_SYSMENU);
    const int arranged = link.Arranged, menus = link.SysMenus;
    // Puts the first child well away from where tiling or cascading places it, so that the check
    // at the end can see the arranging.
    SetWindowPos(first->Handle(), nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageA(client, msg, 0, 0);
    session.PumpUntilIdle();
    // Only the active child, the second one, loses the style; the other keeps it.
    EXPECT_FALSE(GetWindowLongA(second->Handle(), GWL_STYLE) & WS_SYSMENU);
    EXPECT_TRUE(GetWindowLongA(first->Handle(), GWL_STYLE) & WS_SYSMENU);
    EXPECT_EQ(link.Arranged, arranged + 1);
    EXPECT_EQ(link.SysMenus, menus + 1);
    // The client's own arranging ran: the moved child is back inside.
    RECT r{}, c{};
    GetWindowRect(first->Handle(), &r);
    GetWindowRect(client, &c);
    EXPECT_LT(r.left - c.left, 300);
  }
}

TEST_F(MDIWnd, TheMDIMenuAndMovesReachTheProvider) {
  Connect();
  const HMENU menu = CreatePopupMenu();
  SendMessageA(client, WM_MDISETMENU, 0, LPARAM(menu));
  EXPECT_EQ(link.MenuChanges, 1);
  const int before = link.BgChanges;
  // One resize may report more than one background change, so the check asks for an increase and
  // not for an exact count.
  SetWindowPos(client, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_GT(link.BgChanges, before);
  SendMessageA(client, WM_MDIREFRESHMENU, 0, 0);
  EXPECT_EQ(link.FrameRepaints, 1);
  DestroyMenu(menu);
}

TEST_F(MDIWnd, TheSkinCommandsOfScrollingAreAnswered) {
  Connect();
  struct TCase {
    int Code;
    LRESULT Answer;
  };
  // The low word carries the scroll code and the high word the message. Both thumb codes are
  // answered with 1, line and page steps with 0.
  for (const TCase& c : {TCase{SB_THUMBTRACK, 1}, {SB_THUMBPOSITION, 1}, {SB_LINEDOWN, 0}, {SB_PAGEUP, 0}})
    EXPECT_EQ(SendSkinCmd(client, SMC_BEFORESCROLL, MAKELONG(WORD(c.Code), WORD(WM_VSCROLL))), c.Answer) << c.Code;
}

TEST_F(MDIWnd, ADraggedThumbScrollsTheChildrenOnceOnRelease) {
  Connect();
  // A top of 600 lies below a form only 320 high, which makes the client show its vertical scroll
  // bar.
  gui::TForm* child = AddChild("Far", 20, 600);
  session.PumpUntilIdle();
  ASSERT_TRUE(GetWindowLongA(client, GWL_STYLE) & WS_VSCROLL);
  ASSERT_TRUE(adapter->VertBar && adapter->VertBar->Visible);
  gui::TRect bar{};
  adapter->GetVertBarRect(bar);
  // The thumb geometry is worked out from the bar's stored values, so they are refreshed first.
  adapter->VertBar->ReadScrollInfo();
  int length = 0, start = 0;
  GetThumbGeometry(*adapter->VertBar, bar, length, start);
  // The middle of the thumb: a start of 50 and a length of 30 give y = 65.
  const POINT grip{(bar.left + bar.right) / 2, start + length / 2};
  RECT before{};
  GetWindowRect(child->Handle(), &before);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(client, SB_VERT, &si);
  session.MoveMouse(grip);
  session.Press();
  session.MoveMouse({grip.x, grip.y + 60});
  RECT during{};
  GetWindowRect(child->Handle(), &during);
  EXPECT_EQ(during.top, before.top) << "the drag leaves the children in place";
  // Taken while the button is still down, as the position the release must apply.
  const int track = ScrollTrack.LastTrackPos;
  EXPECT_GT(track, si.nPos);
  session.Release();
  RECT after{};
  GetWindowRect(child->Handle(), &after);
  // Scrolling down moves the children up by the distance tracked: from position 0 to 90, the
  // child's top ends 90 pixels higher.
  EXPECT_EQ(after.top, before.top - (track - si.nPos));
  SaveScreenshot(form->Handle(), "mdi_client_scrolled.png");
}

class MDIWndWithoutArea : public MDIWnd {
protected:
  MDIWndWithoutArea() : MDIWnd(WithoutMDIArea()) {}
};

TEST_F(MDIWndWithoutArea, AnOpaqueFormFillsTheClientWithItsColourAndFramesItsEdge) {
  // The flag makes DependsOnParent false, and that is what selects the plain colour; the last test
  // leaves it off and gets the image.
  formData->FStateFlags |= sfOpaque;
  ASSERT_FALSE(formData->DependsOnParent());
  Connect();
  InvalidateRect(client, nullptr, true);
  // InvalidateRect covers the client area only; RDW_FRAME is needed to have the edge painted again
  // as well.
  RedrawWindow(client, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  session.PumpUntilIdle();
  SaveScreenshot(form->Handle(), "mdi_client_form_colour.png");
  RECT c{};
  GetClientRect(client, &c);
  for (const auto& [x, y] : {std::pair{0, 0}, {50, 70}, {int(c.right) - 1, int(c.bottom) - 1}})
    EXPECT_EQ(session.PixelAt(client, x, y), link.Color) << x << "," << y;
  // A 2-pixel frame of the same colour where the client edge is.
  for (const auto& [x, y] : {std::pair{0, 0}, {1, 1}, {0, 50}, {80, 1}})
    EXPECT_EQ(session.PixelAt(client, x, y, false), link.Color) << x << "," << y;
  // Without a client edge no frame is drawn.
  SetWindowLongA(client, GWL_EXSTYLE, GetWindowLongA(client, GWL_EXSTYLE) & ~LONG(WS_EX_CLIENTEDGE));
  TMarkedDC frame = Marked(100, 100);
  // Called directly, so the style bit is all that matters and the frame need not be recalculated
  // first.
  adapter->PaintMDIFrame(frame.DC());
  EXPECT_EQ(frame.At(0, 0), uint32_t(kMarker));
  EXPECT_EQ(frame.At(1, 50), uint32_t(kMarker));
}

TEST_F(MDIWndWithoutArea, AFormThatDependsOnItsParentStillShowsItsImage) {
  ASSERT_TRUE(formData->DependsOnParent());
  Connect();
  TMarkedDC dc = Marked(50, 50);
  SendMessageA(client, WM_ERASEBKGND, WPARAM(dc.DC()), 0);
  const gui::TRect src = link.ClientImageRect();
  // The erase keeps its 2-pixel shift for the edge: client point 4,6 is image point 6,8 from the
  // client window's corner.
  EXPECT_EQ(dc.At(4, 6), ImageAt(src.left + 2 + 4, src.top + 2 + 6));
}

}  // namespace
}  // namespace skin::testing
