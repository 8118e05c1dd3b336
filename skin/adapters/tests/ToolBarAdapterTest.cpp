// Native tool bars skinned by their adapter, driven with the injected mouse: rest, hot,
// pressed and disabled buttons, drop-down arrows, frames and captions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/PNGDraw.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/controls/ImageList.h"
#include "platform/win/user/controls/ToolBar.h"
#include "skin/adapters/AdapterPaint.h"
#include "skin/adapters/ToolBarWnd.h"
#include "skin/adapters/tests/AdapterPixels.h"
#include "skin/engine/data/SkinLookups.h"
#include "skin/engine/paint/MaskPaint.h"
#include "skin/engine/paint/SectionPaint.h"

namespace skin::testing {
namespace {

using namespace win;

// Drives real tool bar windows through the skin adapter and compares the pixels read back with
// colours taken from the skin's masks and the adapter's cached background. The fixture owns the
// image list and deletes the adapters it made. A painting test builds a bar, adapts it, which
// forces a repaint, and then takes a shot, with the mouse placed beforehand where the button state
// matters. The derived fixtures repeat this over tables of skins and window edges, while the
// caption splitting cases need only a canvas.
constexpr COLORREF kBlue = 0xFF0000, kGreen = 0x00FF00;  // as COLORREF: red in the low byte

// State 0 leaves out TBSTATE_ENABLED and so gives a disabled button. Text is stored as a bare
// pointer, so it must still be alive when the button is added to a bar.
TBBUTTON Button(int Image, int Command, BYTE Style = BTNS_BUTTON, const char* Text = nullptr,
                BYTE State = TBSTATE_ENABLED) {
  TBBUTTON b{};
  b.iBitmap = Image;
  b.idCommand = Command;
  b.fsState = State;
  b.fsStyle = Style;
  // A 0 here would mean the first string of the bar's own string pool, so a button without text
  // needs -1.
  b.iString = Text ? reinterpret_cast<intptr_t>(Text) : -1;
  return b;
}

class ToolBarAdapter : public AdapterPixelTest {
protected:
  // The skin is a parameter because the base builds everything from it: a derived fixture has to
  // choose before any window or adapter exists.
  explicit ToolBarAdapter(kit::TSkin Skin = kit::FullSkin()) : AdapterPixelTest(std::move(Skin)) {
    // Two solid 16 x 16 images: blue, then green.
    auto strip = graphics::MakeBitmap32(32, 16);
    // Pixels are 0xAARRGGBB, so 0xFF0000FF is opaque blue and reads back as the COLORREF kBlue.
    // Columns 0 to 15 are blue, 16 to 31 green.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 32; ++x) static_cast<uint32_t*>(strip->ScanLine(y))[x] = x < 16 ? 0xFF0000FFu : 0xFF00FF00u;
    images = ImageList_Create(16, 16, ILC_COLOR32, 2, 1);
    // The number of images follows from the bitmap's width: 32 / 16 = 2, giving index 0 for blue
    // and 1 for green.
    ImageList_Add(images, strip->Handle(), nullptr);
  }
  ~ToolBarAdapter() override {
    // The adapters go while the image list their bars draw from still exists.
    for (TacMainWnd* adapter : adapters) delete adapter;
    adapters.clear();
    ImageList_Destroy(images);
  }
  HWND MakeBar(DWORD Style, DWORD ExStyle, std::vector<TBBUTTON> Buttons) {
    HWND bar = RawChild(TOOLBARCLASSNAMEA, "", Style, gui::Bounds(20, 40, 300, 40),
                        ExStyle);
    // The control tells the version of TBBUTTON by its size, so this has to precede TB_ADDBUTTONS.
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    SendMessageA(bar, TB_ADDBUTTONS, Buttons.size(), reinterpret_cast<LPARAM>(Buttons.data()));
    return bar;
  }
  // The redraw covers the frame as well and is carried out before the call returns, so a caller
  // can take a shot at once.
  TacToolBarWnd* Adapt(HWND Bar, const char* Section = "CHECKBOX") {
    auto* adapter = TacMainWnd::CreateAdapter<TacToolBarWnd>(Bar, nullptr, manager.get(), Section);
    adapters.push_back(adapter);
    RedrawWindow(Bar, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    return adapter;
  }
  // A button's rectangle in window coordinates.
  static gui::TRect ButtonRect(TacToolBarWnd* Bar, int Index) {
    // Shots include the window's frame while button rectangles start at the client area. With a
    // 2-pixel client edge, client (0, 0) is pixel (2, 2) of the shot.
    return win::RectOffset(Bar->GetButtonRect(Index), Bar->FrameWidth, Bar->FrameWidth);
  }

  // Owned by the fixture, since a tool bar does not free a list it was given.
  HIMAGELIST images = nullptr;
};

TEST_F(ToolBarAdapter, ButtonsAreHotUnderTheMouseAndAPressedOnesContentMovesOnePixel) {
  HWND wnd = MakeBar(TBSTYLE_FLAT, 0, {Button(0, 101), Button(1, 102)});
  auto* bar = Adapt(wnd);
  // Each state is read one pixel inside the left edge at half height, where the border mask shows
  // and the centred image does not reach.
  const gui::TRect r = ButtonRect(bar, 0);
  const int midY = (r.top + r.bottom) / 2;
  session.MoveMouse(ScreenOf(host->Handle(), 300, 220));
  Surface rest = Shot(wnd);
  EXPECT_EQ(At(rest, r.left + 1, midY), MaskStateColor("TOOLBUTTON", "BORDERSMASK", 0));
  const TBox image = ColorBox(rest, kBlue, r);
  ASSERT_EQ(image.right - image.left, 16);
  // Centred across the width: a 24-pixel button would put the image 4 pixels in.
  EXPECT_EQ(image.left, r.left + (r.right - r.left - 16) / 2);
  EXPECT_EQ(image.top, r.top + 4);

  session.MoveMouse(ScreenOf(wnd, r.left + 5, midY));
  Surface hot = Shot(wnd);
  EXPECT_EQ(At(hot, r.left + 1, midY), MaskStateColor("TOOLBUTTON", "BORDERSMASK", 1));
  EXPECT_EQ(ColorBox(hot, kBlue, r), image);
  const gui::TRect other = ButtonRect(bar, 1);
  // Being hot belongs to a single button, so the neighbour must still show state 0.
  EXPECT_EQ(At(hot, other.left + 1, midY), MaskStateColor("TOOLBUTTON", "BORDERSMASK", 0));

  session.Press();
  Surface pressed = Shot(wnd);
  EXPECT_EQ(At(pressed, r.left + 1, midY), MaskStateColor("TOOLBUTTON", "BORDERSMASK", 2));
  // Both corners move by one, so the image is shifted and not resized: a box 4, 4, 20, 20 becomes
  // 5, 5, 21, 21.
  EXPECT_EQ(ColorBox(pressed, kBlue, r), (TBox{image.left + 1, image.top + 1, image.right + 1, image.bottom + 1}));
  SaveHost("adapter_toolbar_pressed.png");
  session.Release();
  Surface released = Shot(wnd);
  // The mouse has not left the button, so releasing leads back to hot, not to rest.
  EXPECT_EQ(At(released, r.left + 1, midY), MaskStateColor("TOOLBUTTON", "BORDERSMASK", 1));
}

TEST_F(ToolBarAdapter, ADisabledButtonIsFadedTowardTheBackgroundAndNeverHot) {
  HWND wnd = MakeBar(TBSTYLE_FLAT, 0, {Button(0, 101), Button(1, 102, BTNS_BUTTON, nullptr, 0)});
  auto* bar = Adapt(wnd);
  const gui::TRect r = ButtonRect(bar, 1);
  const int midY = (r.top + r.bottom) / 2;
  // The mouse is put on the disabled button on purpose: the colours expected below are still those
  // of state 0.
  session.MoveMouse(ScreenOf(wnd, r.left + 5, midY));
  Surface shot = Shot(wnd);
  gui::TBitmap* cache = bar->CommonData->Cache();
  // Painted at rest, then 40 % of the way back to the tool bar's own background.
  EXPECT_EQ(At(shot, r.left + 1, midY), Blend40(BitmapRgb(cache, r.left + 1, midY), MaskStateColor("TOOLBUTTON", "BORDERSMASK", 0)));
  // The image starts 4 rows below the button's top, so this point lies 4 columns and 4 rows inside
  // the green square.
  const int ix = r.left + (r.right - r.left - 16) / 2 + 4, iy = r.top + 8;
  EXPECT_EQ(At(shot, ix, iy), Blend40(BitmapRgb(cache, ix, iy), kGreen));
  SaveHost("adapter_toolbar_disabled.png");
}

struct TDropDownCase {
  const char* Name;
  bool Full;
};
class ToolBarDropDowns : public ToolBarAdapter, public ::testing::WithParamInterface<TDropDownCase> {
protected:
  // GetParam is static, so it can be read here although the parameter base is constructed after
  // ToolBarAdapter.
  ToolBarDropDowns() : ToolBarAdapter(GetParam().Full ? kit::FullSkin() : kit::FlatSkin()) {}
};

TEST_P(ToolBarDropDowns, AWholeDropDownButtonMakesRoomForTheSkinsArrowOnlyWhenItHasOne) {
  // The mouse is parked before the bar exists, so the button is painted at rest.
  session.MoveMouse(ScreenOf(host->Handle(), 300, 220));
  HWND wnd = MakeBar(TBSTYLE_FLAT, 0, {Button(0, 101, BTNS_WHOLEDROPDOWN)});
  // A section both skins have: without one the bar draws itself.
  auto* bar = Adapt(wnd, "BUTTON");
  const gui::TRect r = ButtonRect(bar, 0);
  const int w = r.right - r.left;
  Surface shot = Shot(wnd);
  const TBox image = ColorBox(shot, kBlue, r);
  const TsSkinArrays& skin = manager->Skin();
  // The drop-down arrow is borrowed from the glyph of the skin's bottom scroll button. A skin
  // without that mask gives an invalid index, which must not be used to reach into Masks.
  const int arrow = MaskIndexOf(&skin, skin.CommonIndexes.ScrollBottomSection, "SCROLLBTNBOTTOM", "GLYPHMASK");
  EXPECT_EQ(MaskIndexValid(&skin, arrow), GetParam().Full);
  if (GetParam().Full) {
    const TsMaskData& m = skin.Masks[size_t(arrow)];
    // The states lie side by side in the source: 36 pixels with 3 states make an arrow 12 wide.
    const int aw = gui::RectWidth(m.SourceRect) / m.StateCount;
    // Image and arrow are centred as a pair. With w = 40 and aw = 8 the image starts at 8, without
    // an arrow at 12.
    EXPECT_EQ(image.left, r.left + (w - 16 - aw) / 2);
    // The arrow's image sits 2 pixels from the right edge.
    const uint32_t arrowColor = GetPixel(MaskSourceBitmap(m)->Canvas()->Handle(), m.SourceRect.left + aw / 2,
                                         m.SourceRect.top + gui::RectHeight(m.SourceRect) / (m.MaskMode + 1) / 2);
    EXPECT_FALSE(ColorBox(shot, arrowColor, gui::Rect(r.right - 2 - aw, r.top, r.right - 2, r.bottom)).Empty());
  } else {
    EXPECT_EQ(image.left, r.left + (w - 16) / 2);
  }
  SaveHost(std::string("adapter_toolbar_dropdown_") + GetParam().Name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Skins, ToolBarDropDowns,
                         ::testing::Values(TDropDownCase{"WithArrow", true}, TDropDownCase{"WithoutArrow", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TFrameCase {
  const char* Name;
  DWORD ExStyle;
};
class ToolBarFrames : public ToolBarAdapter, public ::testing::WithParamInterface<TFrameCase> {};

TEST_P(ToolBarFrames, OnlyAClientEdgeGetsAFrameFromTheCacheAndNoFrameMessageGoesOn) {
  HWND wnd = MakeBar(0, GetParam().ExStyle, {Button(0, 101), Button(1, 102)});
  // Installed before the adapter, so the counting procedure sits beneath it and sees just the
  // messages the adapter passes on.
  OwnProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc)));
  auto* bar = Adapt(wnd);
  // Adapting repaints the frame too, so the count starts afresh for the one message sent below.
  OwnNcPaints = 0;
  SendMessageA(wnd, WM_NCPAINT, 1, 0);
  EXPECT_EQ(OwnNcPaints, 0);
  Surface shot = Shot(wnd);
  const int edge = bar->FrameWidth;
  EXPECT_EQ(edge, GetParam().ExStyle ? 2 : 0);
  gui::TBitmap* cache = bar->CommonData->Cache();
  int same = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (x < edge || y < edge || x >= shot.width - edge || y >= shot.height - edge)
        same += At(shot, x, y) == BitmapRgb(cache, x, y);
  // The area of a ring: a 300 x 40 window with an edge of 2 has 2 * 2 * (340 - 4) = 1344 frame
  // pixels. Without an edge both sides are 0.
  EXPECT_EQ(same, 2 * edge * (shot.width + shot.height - 2 * edge));
  SaveHost(std::string("adapter_toolbar_frame_") + GetParam().Name + ".png");
  SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OwnProc));
}

INSTANTIATE_TEST_SUITE_P(Edges, ToolBarFrames,
                         ::testing::Values(TFrameCase{"ClientEdge", WS_EX_CLIENTEDGE}, TFrameCase{"None", 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TSplitCase {
  const char* Text;
  const char* Fits;  // the button is as wide as this text
  const char* First;
  const char* Second;
};
class CaptionSplits : public ToolBarAdapter, public ::testing::WithParamInterface<TSplitCase> {};

TEST_P(CaptionSplits, LeadingWordsThatFitGoOnTheFirstLine) {
  auto bmp = graphics::MakeBitmap32(10, 10);
  gui::TCanvas* canvas = bmp->Canvas();
  // The width is measured on the same canvas that does the splitting, so the cases hold for
  // whatever font it has.
  const int w = canvas->TextWidth(GetParam().Fits);
  const auto [first, second] = SplitButtonCaption(canvas, GetParam().Text, w);
  EXPECT_EQ(first, GetParam().First);
  EXPECT_EQ(second, GetParam().Second);
}

// "Open file" in the width of "Open fil" breaks at the space. A first word wider than the button
// still goes whole on the first line, as "Save" does in the width of "S", and trailing spaces are
// dropped.
INSTANTIATE_TEST_SUITE_P(Captions, CaptionSplits,
                         ::testing::Values(TSplitCase{"Open", "O", "Open", ""}, TSplitCase{"Open file", "Open file", "Open file", ""},
                                           TSplitCase{"Open file", "Open fil", "Open", "file"},
                                           TSplitCase{"Save all files", "Save all", "Save all", "files"},
                                           TSplitCase{"Save all files", "S", "Save", "all files"},
                                           TSplitCase{"Open  ", "O", "Open", ""}, TSplitCase{"", "", "", ""}));

TEST_F(ToolBarAdapter, CaptionsAreReadWholeHoweverLong) {
  const std::string longText(5000, 'x');
  auto* bar = Adapt(MakeBar(0, 0, {Button(0, 101, BTNS_BUTTON, "Open"), Button(1, 102, BTNS_BUTTON, longText.c_str())}));
  EXPECT_EQ(bar->ButtonText(101), "Open");
  EXPECT_EQ(bar->ButtonText(102), longText);
  // No button has command 999: an unknown command yields an empty string.
  EXPECT_EQ(bar->ButtonText(999), "");
}

TEST_F(ToolBarAdapter, ACaptionIsWrittenBelowTheImageInTheSectionsTextColour) {
  session.MoveMouse(ScreenOf(host->Handle(), 300, 220));
  HWND wnd = MakeBar(TBSTYLE_FLAT, 0, {Button(0, 101, BTNS_BUTTON, "Open"), Button(1, 102, BTNS_BUTTON, "Save all")});
  auto* bar = Adapt(wnd);
  Surface shot = Shot(wnd);
  // Taken from the section the adapter resolved for itself, so the test follows whatever section
  // name Adapt was given.
  const int textColor = SectionOf(manager.get(), bar->CommonData->FSectionIndex)->TextColor;
  for (int i : {0, 1}) {
    const gui::TRect r = ButtonRect(bar, i);
    const TBox image = ColorBox(shot, i ? kGreen : kBlue, r);
    // The search begins under the image and stays within the button, so neither the image nor the
    // neighbour's caption can count as text.
    const TBox text = ColorBox(shot, uint32_t(textColor), gui::Rect(r.left, image.bottom, r.right, r.bottom));
    ASSERT_FALSE(text.Empty()) << i;
    EXPECT_GE(text.top, image.bottom + 2);
    // One line: no taller than the font.
    EXPECT_LE(text.bottom - text.top, 16);
  }
  SaveHost("adapter_toolbar_captions.png");
}

}  // namespace
}  // namespace skin::testing
