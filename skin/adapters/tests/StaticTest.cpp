// Text, icon, bitmap and link statics skinned by their adapters, read back as pixels.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/PNGDraw.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Styles.h"
#include "platform/win/user/controls/StdControls.h"
#include "skin/adapters/StaticWnd.h"
#include "skin/adapters/tests/AdapterPixels.h"
#include "skin/engine/data/SkinLookups.h"

namespace skin::testing {
namespace {

using namespace win;

// Adapters are collected in the order they are made, and the link test relies on that when it
// picks them by index.
class StaticAdapter : public AdapterPixelTest {
protected:
  // A raw "Static" child adapted as the dialog factory adapts it: section "CHECKBOX".
  template <class T = TacStaticWnd>
  T* Static(const char* Text, DWORD Style, const gui::TRect& R, DWORD ExStyle = 0) {
    // The window comes first because the adapter attaches to its handle. It is settled before
    // returning, so a test can take its shot at once.
    HWND wnd = RawChild("Static", Text, Style, R, ExStyle);
    T* adapter = TacMainWnd::CreateAdapter<T>(wnd, nullptr, manager.get(), "CHECKBOX");
    adapters.push_back(adapter);
    Settle(wnd);
    return adapter;
  }
  // The box of the shown pixels that are not the section image: the text.
  TBox TextBox(TacMainWnd* Adapter) {
    // The box is in the static's own coordinates, so statics at different places on the form can
    // be compared directly. It is empty when nothing but the section was painted.
    Surface shot = Shot(Adapter->Handle);
    return Differences(shot, SectionImage(*Adapter->CommonData, Adapter->Handle, 0).get());
  }
  // Takes the text colour of the resting state, cut to 24 bits to match the colours in a shot. The
  // skin must contain the section, as its index is used directly.
  uint32_t FontColor() {
    const TsSkinArrays& skin = manager->Skin();
    return uint32_t(skin.Sections[size_t(SectionIndexOf(&skin, "CHECKBOX"))].Props[0].TextColor) & 0xFFFFFF;
  }

};

TEST_F(StaticAdapter, TextIsWrittenInTheSkinsColoursOverTheSection) {
  TacStaticWnd* label = Static("Hello", SS_LEFT, gui::Bounds(20, 20, 160, 24));
  Surface shot = Shot(label->Handle);
  const TBox text = TextBox(label);
  ASSERT_FALSE(text.Empty());
  // Together the two limits rule out centring: in a static 160 wide, a centred word narrower than
  // 60 would start beyond 50.
  EXPECT_LT(text.left, 6);
  EXPECT_LT(text.right, 60);
  // The strokes of the letters are in the section's font colour.
  EXPECT_FALSE(ColorBox(shot, FontColor()).Empty());
}

TEST_F(StaticAdapter, WsExRightAlignsTheTextRightOtherAlignmentStylesAreNotLookedAt) {
  const TBox left = TextBox(Static("Hi", SS_LEFT, gui::Bounds(20, 20, 200, 24)));
  const TBox right = TextBox(Static("Hi", SS_LEFT, gui::Bounds(20, 60, 200, 24), WS_EX_RIGHT));
  const TBox centred = TextBox(Static("Hi", SS_CENTER, gui::Bounds(20, 100, 200, 24)));
  ASSERT_FALSE(left.Empty());
  ASSERT_FALSE(right.Empty());
  EXPECT_GT(right.left, 150);
  EXPECT_GE(right.right, 195);
  // An equal width shows that the whole word was moved to the right and that none of it was cut
  // off.
  EXPECT_EQ(right.right - right.left, left.right - left.left);
  // SS_CENTER gives exactly the box of SS_LEFT, because the adapter goes by the extended style
  // alone.
  EXPECT_EQ(centred, left);
  SaveHost("adapter_statics_alignment.png");
}

TEST_F(StaticAdapter, AnEmptyStaticIsPaintedWithItsSection) {
  TacStaticWnd* empty = Static("", SS_LEFT, gui::Bounds(20, 20, 80, 30));
  Surface shot = Shot(empty->Handle);
  EXPECT_TRUE(Differences(shot, SectionImage(*empty->CommonData, empty->Handle, 0).get()).Empty());
}

TEST_F(StaticAdapter, AnIconStaticWithoutIconIsNotPaintedABitmapStaticShowsItsBitmap) {
  HWND bare = RawChild("Static", "", SS_ICON, gui::Bounds(20, 20, 40, 40));
  // The control's own pixels are kept as the reference before the adapter exists, since the
  // adapter is expected to leave them as they are.
  Surface before = Shot(bare);
  adapters.push_back(TacMainWnd::CreateAdapter<TacIconWnd>(bare, nullptr, manager.get(), "CHECKBOX"));
  Settle(bare);
  Surface after = Shot(bare);
  EXPECT_EQ(after.pixels, before.pixels);

  HWND picture = RawChild("Static", "", SS_BITMAP, gui::Bounds(80, 20, 40, 40));
  auto bitmap = graphics::MakeBitmap32(12, 9);
  // Right and bottom of a RECT are exclusive, so this covers all twelve columns and nine rows.
  const RECT all{0, 0, 12, 9};
  const HBRUSH brush = CreateSolidBrush(0x3070D0);
  FillRect(bitmap->Canvas()->Handle(), &all, brush);
  DeleteObject(brush);
  SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, LPARAM(bitmap->Handle()));
  auto* icon = TacMainWnd::CreateAdapter<TacIconWnd>(picture, nullptr, manager.get(), "CHECKBOX");
  adapters.push_back(icon);
  EXPECT_TRUE(icon->IsBitmapStatic);
  Settle(picture);
  // The bitmap appears at its own size in the top left corner of the 40 by 40 client area, neither
  // stretched nor centred.
  Surface shown = Shot(picture);
  EXPECT_EQ(ColorBox(shown, 0x3070D0), (TBox{0, 0, 12, 9}));
  // The adapter goes before its window, and its entry is taken out so that the teardown does not
  // meet a dead pointer. The window in turn goes while the bitmap whose handle it was given is
  // still alive.
  delete icon;
  adapters.pop_back();
  DestroyWindow(picture);
}

// The text shows as on the bare link control: the markup read in any letter case and with its
// attributes, plain words as they are, the links underlined.
TEST_F(StaticAdapter, LinkMarkupIsReadAndOnlyTheLinksAreUnderlined) {
  // These four become adapters 0 to 3, and the checks below use the first three by index.
  const TBox plain = TextBox(Static<TacLinkWnd>("Go", SS_LEFT, gui::Bounds(20, 20, 120, 24)));
  const TBox upper = TextBox(Static<TacLinkWnd>("<A>Go</A>", SS_LEFT, gui::Bounds(20, 60, 120, 24)));
  const TBox lower = TextBox(Static<TacLinkWnd>("<a href=\"help\">Go</a>", SS_LEFT, gui::Bounds(20, 100, 120, 24)));
  TacLinkWnd* mixed = Static<TacLinkWnd>("Go <a id=\"x\">Go</a>", SS_LEFT, gui::Bounds(20, 140, 120, 24));
  ASSERT_FALSE(plain.Empty());
  // No tag is drawn: the linked word is as wide as the plain one.
  EXPECT_EQ(upper.right - upper.left, plain.right - plain.left);
  EXPECT_EQ(lower.right - lower.left, plain.right - plain.left);
  // The underline: a row under the whole linked word, below the plain word's letters.
  const auto underlined = [&](TacMainWnd* Adapter, const TBox& Box) {
    // Counts the pixels in the lowest row of the box that differ from the section; the bottom edge
    // is exclusive, hence the - 1. An underline fills that row, so a word 18 wide gives at least
    // 17, while the feet of plain letters leave gaps.
    Surface shot = Shot(Adapter->Handle);
    auto section = SectionImage(*Adapter->CommonData, Adapter->Handle, 0);
    int run = 0;
    for (int x = Box.left; x < Box.right; ++x) run += At(shot, x, Box.bottom - 1) != BitmapRgb(section.get(), x, Box.bottom - 1);
    return run;
  };
  EXPECT_GE(underlined(adapters[1], upper), upper.right - upper.left - 1);
  EXPECT_GE(underlined(adapters[2], lower), lower.right - lower.left - 1);
  EXPECT_LT(underlined(adapters[0], plain), plain.right - plain.left - 1);
  const TBox both = TextBox(mixed);
  // Two words and the space between them must be wider than twice the single word.
  EXPECT_GT(both.right - both.left, 2 * (plain.right - plain.left));
  EXPECT_GT(both.bottom, plain.bottom);  // the underline reaches below the letters
  Surface shot = Shot(mixed->Handle);
  auto section = SectionImage(*mixed->CommonData, mixed->Handle, 0);
  // The underline row starts at the second word.
  int first = -1;
  // Finds the leftmost drawn pixel in the underline's row. If the plain word is 18 wide, it must
  // lie more than 18 to the right of the text's start, so the first word has no line under it.
  for (int x = both.left; x < both.right && first < 0; ++x)
    if (At(shot, x, both.bottom - 1) != BitmapRgb(section.get(), x, both.bottom - 1)) first = x;
  EXPECT_GT(first, both.left + (plain.right - plain.left));
  SaveHost("adapter_statics_links.png");
}

TEST_F(StaticAdapter, PrintingIntoAMemoryDCPaintsWhatTheScreenShows) {
  // Both statics exist before the first pass through the loop, because the braced list is built in
  // full first.
  for (TacMainWnd* adapter : {static_cast<TacMainWnd*>(Static("Print me", SS_LEFT, gui::Bounds(20, 20, 120, 30))),
                              static_cast<TacMainWnd*>(Static<TacLinkWnd>("<A>Link</A>", SS_LEFT,
                                                                            gui::Bounds(20, 70, 120, 30)))}) {
    Surface shot = Shot(adapter->Handle);
    auto memory = graphics::MakeBitmap32(shot.width, shot.height);
    SendMessageA(adapter->Handle, WM_PRINT, WPARAM(memory->Canvas()->Handle()), PRF_CLIENT);
    // Matching pixels are counted so that a mismatch gives one failure with the text of the
    // static, not one for each pixel.
    int same = 0;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) same += At(shot, x, y) == BitmapRgb(memory.get(), x, y);
    EXPECT_EQ(same, shot.width * shot.height) << adapter->WindowText;
  }
}

TEST_F(StaticAdapter, ANewTextIsPaintedAtOnce) {
  TacStaticWnd* label = Static("One", SS_LEFT, gui::Bounds(20, 20, 160, 24));
  const TBox one = TextBox(label);
  // The adapter must update its own copy of the text during this call, as the next line reads it
  // without pumping. The window is not invalidated by hand either, so the new text has to show by
  // itself.
  SetWindowTextA(label->Handle, "One two three");
  EXPECT_EQ(label->WindowText, "One two three");
  const TBox three = TextBox(label);
  EXPECT_GT(three.right, one.right + 20);
}

}  // namespace
}  // namespace skin::testing
