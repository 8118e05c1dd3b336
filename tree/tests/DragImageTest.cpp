// The drag image: its alpha channel, showing, moving and hiding it on the headless screen,
// the shell's drag-image object, the rendering of the dragged rows and repainting under it.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/com/ClassTable.h"
#include "platform/win/com/ComObject.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/shell/DragImageHelper.h"
#include "platform/win/shell/ShellDataObject.h"
#include "tree/TreeColumns.h"
#include "tree/VTDragImage.h"
#include "tree/core/AlphaBlend.h"
#include "tree/tests/NodeTestTree.h"
#include "tree/tests/TreePaintKit.h"

namespace vt::testing {
namespace {
using namespace gui;
using namespace win;

// Returns a reference into the bitmap's own memory, so callers read and write through it. The
// bitmap must be 32-bit and hold (X, Y). As a number the pixel is 0xAARRGGBB, with blue in the
// lowest byte.
uint32_t& PixelOf(TBitmap* Bitmap, int X, int Y) { return static_cast<uint32_t*>(Bitmap->ScanLine(Y))[X]; }
// The cast only satisfies PixelOf's parameter; the pixel is read, not changed.
uint8_t AlphaOf(const TBitmap* Bitmap, int X, int Y) {
  return uint8_t(PixelOf(const_cast<TBitmap*>(Bitmap), X, Y) >> 24);
}

// A 32-bit image in which no two neighbouring pixels agree, so a strip in the wrong place shows.
std::unique_ptr<TBitmap> PatternImage(int Width, int Height, int Seed) {
  auto image = std::make_unique<TBitmap>();
  image->SetPixelFormat(pf32bit);
  image->SetSize(Width, Height);
  // Blue steps by 37 along a row and green by 53 down a column, both modulo 256, so direct
  // neighbours differ. With Seed 0, pixels (1, 0) and (2, 0) have blue 37 and 74. The top byte
  // stays 0, so any alpha found later was put there by the code under test.
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      PixelOf(image.get(), x, y) = uint32_t((x * 37 + Seed) & 0xFF) | uint32_t((y * 53 + Seed) & 0xFF) << 8 |
                                   uint32_t((x * y + 3 * Seed) & 0xFF) << 16;
  return image;
}

// Stands in for the shell's drag-image object: takes the image it is handed (the test frees
// it), or refuses it.
struct THelperLog {
  // Set by the test before the image is prepared; the fake helper reads it at the moment of the
  // call.
  bool Accept = true;
  int Calls = 0;
  SHDRAGIMAGE Image{};
};

// The log is shared with the test, which can therefore read what was handed over after the helper
// itself is gone.
class TFakeDragSourceHelper : public ComObject<IDragSourceHelper> {
public:
  explicit TFakeDragSourceHelper(std::shared_ptr<THelperLog> Log) : FLog(std::move(Log)) {}
  HRESULT InitializeFromBitmap(SHDRAGIMAGE* Image, IDataObject*) override {
    // Counted before the answer is chosen, so a refused call counts as well.
    ++FLog->Calls;
    // This copies the structure with its bitmap handle, not the bitmap. After S_OK the handle is
    // the receiver's to free; after E_FAIL it remains with the code that offered it.
    FLog->Image = *Image;
    return FLog->Accept ? S_OK : E_FAIL;
  }

private:
  std::shared_ptr<THelperLog> FLog;
};

// Registers the fake helper for the shell's class while it lives.
class TRegisteredHelper {
public:
  explicit TRegisteredHelper(std::shared_ptr<THelperLog> Log) {
    // Each request makes a new helper writing to the same log. The lambda holds its own reference
    // to the log, and QueryInterface takes one on the helper for the caller before the local
    // pointer lets go.
    ComPtr<IClassFactory> factory = MakeClassFactory([Log](REFIID riid, void** out) {
      ComPtr<IDragSourceHelper> helper = Make<TFakeDragSourceHelper>(Log);
      return helper->QueryInterface(riid, out);
    });
    // The class stays registered until it is revoked with this cookie, so one registration answers
    // any number of requests in between.
    EXPECT_EQ(CoRegisterClassObject(CLSID_DragDropHelper, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                    &FCookie),
              S_OK);
  }
  // Without this, the next case would still find the fake instead of the platform's own object.
  ~TRegisteredHelper() { CoRevokeClassObject(FCookie); }

private:
  DWORD FCookie = 0;
};

class DragImage : public TreePaintTest {
protected:
  // Runs even when an ASSERT ends a test early, so a test may force the processor check and leave
  // it to the fixture to clear it.
  ~DragImage() override { SetProcessorHasMMXOverride(std::nullopt); }

  // The form shows a pattern in its client area; the image is dragged over it.
  TPaintTestTree* PatternedForm() {
    // Kept in the fixture because the paint handler reads it whenever the form repaints, long
    // after this method has returned.
    FPattern = PatternImage(420, 340, 11);
    Form()->OnPaint = [this](TObject*) {
      BitBlt(Form()->Canvas()->Handle(), 0, 0, FPattern->GetWidth(), FPattern->GetHeight(),
             FPattern->Canvas()->Handle(), 0, 0, SRCCOPY);
    };
    Form()->Invalidate();
    TPaintTestTree* tree = MakePaintTree();
    // The form and the tree must have finished painting here: the tests take the screen as it is
    // next as the background to be restored.
    session.PumpUntilIdle();
    return tree;
  }
  // TVTDragImage takes its positions in screen coordinates, while the tests choose points in the
  // form's client area.
  TPoint FormPoint(int X, int Y) { return Form()->ClientToScreen({X, Y}); }
  // Returns a copy, so a capture keeps its pixels while the screen goes on changing.
  std::vector<uint32_t> Screen() { return session.Display().Screen().pixels; }
  // The screen Before with the image blended in at Position (constant times per-pixel alpha
  // when Mode is 2): what the screen must show wherever the image got there from.
  std::vector<uint32_t> ComposedAt(std::vector<uint32_t> Before, const TVTDragImage& Drag, TPoint Position, int Mode) {
    // Before is the method's own copy: the part under the image is cut out, blended and written
    // back, then the whole screen returned. Drag must still hold its alpha image, so this works
    // between PrepareImage and ReleaseImage.
    const int width = session.Display().Screen().width;
    auto* image = const_cast<TBitmap*>(Drag.AlphaImage());
    const int w = image->GetWidth(), h = image->GetHeight();
    TBitmap under;
    under.SetPixelFormat(pf32bit);
    under.SetSize(w, h);
    // Maps an image pixel to its index in the screen, row by row. Nothing is clipped, so the image
    // must lie wholly on the screen at Position.
    const auto at = [&](int X, int Y) -> uint32_t& { return Before[size_t(Position.y + Y) * size_t(width) + size_t(Position.x + X)]; };
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) PixelOf(&under, x, y) = at(x, y);
    // Opacity and bias come from the drag image itself, so the expected picture follows whatever
    // the test has set there.
    BlendBitmapRect(image->Canvas()->Handle(), under.Canvas()->Handle(), {0, 0, w, h}, Drag.BiasAfter(),
                    Drag.Opacity(), Mode, {0, 0});
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) at(x, y) = PixelOf(&under, x, y);
    return Before;
  }
  // Pixels of the screen that differ between two captures, as "x,y" (the first few).
  // Mask: the bytes compared (a screen shows no alpha).
  std::string Differences(const std::vector<uint32_t>& A, const std::vector<uint32_t>& B, uint32_t Mask = ~0u) {
    // An empty result means that the captures agree over their common length, which is why the
    // tests compare it with "". The index is turned back into a point: on a screen 100 wide, 205
    // prints as 5,2.
    const int width = session.Display().Screen().width;
    std::string text;
    int count = 0;
    // The count rises at each difference because the mask test comes first in the condition; only
    // the first five are written out, which keeps a failure readable.
    for (size_t i = 0; i < A.size() && i < B.size(); ++i)
      if (((A[i] ^ B[i]) & Mask) && count++ < 5) text += std::to_string(int(i) % width) + "," + std::to_string(int(i) / width) + " ";
    return count ? std::to_string(count) + " differ: " + text : "";
  }

  // The screen over a form's window, as a PNG (the drag image lies on the screen, not in a window).
  void SaveScreen(TForm* Over, const std::string& Name) {
    const win::Surface& screen = session.Display().Screen();
    const TRect r = Over->BoundsRect();
    win::Surface part;
    part.Resize(r.right - r.left, r.bottom - r.top);
    // The form's bounds are screen coordinates and must lie on the screen. The top byte is set
    // because the screen carries no alpha, and a PNG with 0 there would come out transparent.
    for (int y = 0; y < part.height; ++y)
      for (int x = 0; x < part.width; ++x) part.Row(y)[x] = screen.pixels[size_t(r.top + y) * size_t(screen.width) + size_t(r.left + x)] | 0xFF000000u;
    EXPECT_TRUE(display::SavePng(part, Name));
  }

  std::unique_ptr<TBitmap> FPattern;
};

TEST_F(DragImage, AlphaIsOpaqueInTheCentreFadesOutwardsAndKeysOutTheKeyColour) {
  TPaintTestTree* tree = MakePaintTree();
  auto image = PatternImage(101, 61, 0);
  // The same colour in two byte orders: RGB() keeps red in the lowest byte, the bitmap's pixel
  // keeps it in bits 16 to 23.
  const TColor key = TColor(RGB(1, 2, 3));
  PixelOf(image.get(), 75, 30) = 0x00010203;  // the key colour, B G R = 3 2 1
  struct Case {
    TColor Key;
    int X, Y;
    // The centre of 101 x 61 is (50, 30). For (51, 30), d = 1 / 101 and 255 e^(-0.079) = 235.6,
    // rounded to 236. For (0, 30), d = 50 / 101 gives 4.9, so 5. Pixel (75, 30) would get 35, as
    // the row without a key shows, but becomes 0 when its colour is the key.
    int Alpha;  // 255 e^(-8d), d the distance from the centre over the longer side
  } cases[] = {
      {key, 50, 30, 255}, {key, 51, 30, 236}, {key, 0, 30, 5},   {key, 50, 0, 24},
      {key, 60, 40, 83},  {key, 100, 60, 3},  {key, 75, 30, 0},  {clNone, 75, 30, 35},
  };
  for (const Case& c : cases) {
    TVTDragImage drag(tree);
    // The key has to be known before PrepareImage, since the alpha channel is checked straight
    // after it, with the image never shown.
    drag.SetKeyColor(c.Key);
    drag.PrepareImage(image.get(), {100, 100}, nullptr, {150, 130});
    ASSERT_NE(drag.AlphaImage(), nullptr);
    EXPECT_EQ(AlphaOf(drag.AlphaImage(), c.X, c.Y), c.Alpha) << c.X << "," << c.Y << " key " << c.Key;
  }
}

TEST_F(DragImage, BiasBeforeBrightensOrDarkensTheKeptImage) {
  TPaintTestTree* tree = MakePaintTree();
  TBitmap image;
  image.SetPixelFormat(pf32bit);
  image.SetSize(4, 4);
  image.Canvas()->Brush()->SetColor(TColor(RGB(100, 10, 250)));
  image.Canvas()->FillRect({0, 0, 4, 4});
  struct Case {
    int8_t Bias;
    // Written as 0xRRGGBB. The bias is added to each channel and clamped: -50 turns (100, 10, 250)
    // into (50, 0, 200), and 5 turns it into (105, 15, 255).
    uint32_t Rgb;
  } cases[] = {{0, 0x640AFA}, {-50, 0x3200C8}, {5, 0x690FFF}};
  for (const Case& c : cases) {
    TVTDragImage drag(tree);
    drag.SetBiasBefore(c.Bias);
    drag.PrepareImage(&image, {0, 0}, nullptr, {0, 0});
    // The image has one colour, so one pixel speaks for all. The mask drops the alpha byte, and
    // the bias is printed as an int because an int8_t would print as a character.
    EXPECT_EQ(PixelOf(const_cast<TBitmap*>(drag.AlphaImage()), 1, 1) & 0xFFFFFF, c.Rgb) << int(c.Bias);
  }
}

// Every position the image passes through shows exactly what a fresh image shown there
// shows, and hiding it leaves the screen as it was, whatever the moves.
TEST_F(DragImage, MovesShowTheImageWhereAFreshOneWouldAndHidingRestoresTheScreen) {
  TPaintTestTree* tree = PatternedForm();
  auto image = PatternImage(60, 40, 99);
  // This pixel has the key colour of two of the settings. All its channels are equal, so the byte
  // order makes no difference.
  PixelOf(image.get(), 5, 5) = 0x00808080;
  // The moves add up. The image's left edge runs between x 191 and 341 and its top between y 71
  // and 152 of the form, so its 60 x 40 pixels stay over the 420 x 340 pattern. Moving by 59
  // leaves one column shared between the old and new places, by 60 none.
  struct Move {
    const char* Name;
    int DX, DY;
  } moves[] = {
      {"right, overlapping", 7, 0},      {"left, overlapping", -13, 0}, {"down", 0, 9},
      {"up", 0, -4},                     {"diagonal", 11, -6},          {"diagonal back", -3, 17},
      {"one short of its width", 59, 0}, {"its width", 60, 0},          {"beyond its height", 0, -45},
      {"far", -150, 80},                 {"one pixel", 1, 1},           {"back over the start", 40, -30},
  };
  struct Setting {
    bool FadeOut;
    TColor Key;
    // Mode 2 is expected as soon as fading or a key colour makes the alpha differ from pixel to
    // pixel; with neither, the constant alpha of mode 0 does.
    int Mode;
  } settings[] = {{true, TColor(RGB(128, 128, 128)), 2}, {false, clNone, 0}, {false, TColor(RGB(128, 128, 128)), 2}};
  for (const Setting& setting : settings) {
    const std::string name = "fade " + std::to_string(setting.FadeOut) + " mode " + std::to_string(setting.Mode);
    TVTDragImage drag(tree);
    drag.SetOpacity(200);
    drag.SetFadeOut(setting.FadeOut);
    drag.SetKeyColor(setting.Key);
    const std::vector<uint32_t> before = Screen();
    // The mouse starts 30 to the right of and 20 below the image's corner, and this distance must
    // hold through all the moves.
    TPoint mouse = FormPoint(250, 120), position = FormPoint(220, 100);
    drag.PrepareImage(image.get(), position, nullptr, mouse);
    EXPECT_FALSE(drag.Visible());
    EXPECT_EQ(Differences(Screen(), before), "") << name << ": prepared only";
    drag.ShowImage();
    ASSERT_TRUE(drag.Visible());
    EXPECT_EQ(drag.ImageScreenRect(), (TRect{position.x, position.y, position.x + 60, position.y + 40}));
    EXPECT_EQ(Differences(Screen(), ComposedAt(before, drag, position, setting.Mode)), "") << name << ": shown";
    drag.ShowImage();  // a second show changes nothing
    EXPECT_EQ(Differences(Screen(), ComposedAt(before, drag, position, setting.Mode)), "") << name;
    for (const Move& m : moves) {
      mouse = {mouse.x + m.DX, mouse.y + m.DY};
      position = {position.x + m.DX, position.y + m.DY};
      EXPECT_TRUE(drag.MoveImageTo(mouse, false)) << m.Name;
      EXPECT_EQ(drag.ScreenPos(), position) << m.Name;
      // The expected picture is built from the screen before the drag, not from the previous step,
      // so a strip left behind by any earlier move shows up as a difference.
      EXPECT_EQ(Differences(Screen(), ComposedAt(before, drag, position, setting.Mode)), "") << name << ", " << m.Name;
    }
    drag.HideImage();
    EXPECT_FALSE(drag.Visible());
    EXPECT_EQ(Differences(Screen(), before), "") << name << ": hidden";
    // Hiding keeps the image and its place: it comes back at the last position, not where it was
    // prepared.
    drag.ShowImage();
    EXPECT_EQ(Differences(Screen(), ComposedAt(before, drag, position, setting.Mode)), "") << name << ": shown again";
    // Releasing an image that is still shown must also put the screen back, not just drop the
    // bitmap.
    drag.ReleaseImage();
    EXPECT_FALSE(drag.Visible());
    EXPECT_EQ(drag.AlphaImage(), nullptr);
    EXPECT_EQ(Differences(Screen(), before), "") << name << ": released";
  }
}

TEST_F(DragImage, AxisLockKeepsTheImageOnOneAxis) {
  TPaintTestTree* tree = PatternedForm();
  auto image = PatternImage(40, 30, 5);
  struct Case {
    TVTDragImageAxisLock Lock;
    TPoint Mouse;  // relative to the start
    // False where the mouse moved only along the axis that is locked out, or not at all, such as
    // (0, 9) under alHorizontal.
    bool Moves;
    TPoint Shift;  // of the image
  } cases[] = {
      {alFree, {6, 4}, true, {6, 4}},         {alHorizontal, {6, 4}, true, {6, 0}},
      {alVertical, {6, 4}, true, {0, 4}},     {alHorizontal, {0, 9}, false, {0, 0}},
      {alVertical, {-9, 0}, false, {0, 0}},   {alFree, {0, 0}, false, {0, 0}},
      {alHorizontal, {-50, 70}, true, {-50, 0}},
  };
  for (const Case& c : cases) {
    const std::vector<uint32_t> before = Screen();
    TVTDragImage drag(tree);
    drag.SetAxisLock(c.Lock);
    const TPoint start = FormPoint(250, 150), position = FormPoint(230, 135);
    drag.PrepareImage(image.get(), position, nullptr, start);
    drag.ShowImage();
    const TPoint to{start.x + c.Mouse.x, start.y + c.Mouse.y};
    const std::string name = std::to_string(int(c.Lock)) + " " + std::to_string(c.Mouse.x) + "," + std::to_string(c.Mouse.y);
    // Asked before MoveImageTo, because a move that happens records the new mouse position and the
    // same question would then be about a distance of zero.
    EXPECT_EQ(drag.WouldMove(to), c.Moves) << name;
    EXPECT_EQ(drag.MoveImageTo(to, false), c.Moves) << name;
    EXPECT_EQ(drag.ScreenPos(), (TPoint{position.x + c.Shift.x, position.y + c.Shift.y})) << name;
    // A move records the whole mouse position, including the part the lock ignores: (6, 4) under
    // alHorizontal shifts the image by (6, 0) but is remembered as (6, 4). A move that does not
    // happen leaves the old position.
    EXPECT_EQ(drag.LastMousePos(), c.Moves ? to : start) << name;
    drag.HideImage();
    EXPECT_EQ(Differences(Screen(), before), "") << name;
  }
}

TEST_F(DragImage, AZeroMoveDoesNothingUnlessForcedAndAForcedOneTakesTheWindowsNewLook) {
  TPaintTestTree* tree = PatternedForm();
  tree->SetRootNodeCount(3);
  session.PumpUntilIdle();
  auto image = PatternImage(50, 30, 7);
  const std::vector<uint32_t> before = Screen();
  TVTDragImage drag(tree);
  const TPoint mouse = tree->ClientToScreen({60, 20});
  drag.PrepareImage(image.get(), tree->ClientToScreen({35, 5}), nullptr, mouse);
  // The image is prepared but not shown yet, so there is nothing to move.
  EXPECT_FALSE(drag.MoveImageTo(mouse, false)) << "hidden";
  drag.ShowImage();
  const std::vector<uint32_t> shown = Screen();
  EXPECT_FALSE(drag.WouldMove(mouse));
  EXPECT_FALSE(drag.MoveImageTo(mouse, false));
  EXPECT_EQ(Differences(Screen(), shown), "");

  // The tree changes under the image without painting yet; a forced move paints it first.
  tree->SetNodeSelected(tree->GetFirstNode(), true);
  // No messages have been pumped since the selection changed, so the forced move itself has to
  // bring the tree's painting up to date, though the mouse has not moved.
  EXPECT_TRUE(drag.MoveImageTo(mouse, true));
  drag.HideImage();
  const std::vector<uint32_t> hidden = Screen();
  EXPECT_NE(Differences(hidden, before), "") << "the selection shows";
  // Repainting the whole tree must change nothing now. Had the hidden image put back the old
  // background, the selected row would differ here.
  tree->Invalidate();
  session.PumpUntilIdle();
  EXPECT_EQ(Differences(Screen(), hidden), "") << "the saved background was the tree's new look";
}

TEST_F(DragImage, WithoutBlendingNoImageShows) {
  TPaintTestTree* tree = PatternedForm();
  auto image = PatternImage(30, 30, 1);
  // Must come before PrepareImage, which then keeps no alpha image. Showing and moving, forced or
  // not, are expected to leave the screen alone; the fixture's destructor clears the override.
  SetProcessorHasMMXOverride(false);
  const std::vector<uint32_t> before = Screen();
  TVTDragImage drag(tree);
  drag.PrepareImage(image.get(), FormPoint(200, 100), nullptr, FormPoint(215, 115));
  drag.ShowImage();
  EXPECT_FALSE(drag.Visible());
  EXPECT_EQ(drag.AlphaImage(), nullptr);
  drag.MoveImageTo(FormPoint(230, 120), false);
  drag.MoveImageTo(FormPoint(230, 120), true);
  EXPECT_EQ(Differences(Screen(), before), "");
}

// The shell's drag-image object draws the image when there is one that accepts it; the
// image object falls back to drawing the image itself otherwise.
TEST_F(DragImage, TheShellsDragImageObjectDrawsTheImageWhenItTakesIt) {
  TPaintTestTree* tree = PatternedForm();
  ComPtr<IDataObject> data = Make<ShellDataObject>(std::string(), std::vector<std::string>{}, std::vector<std::string>{});
  struct Case {
    const char* Name;
    // The helper is called only when one is registered and a data object is given, so "refused"
    // expects one call and "no data object" none.
    bool Registered, Accepts, WithData;
    bool System;
  } cases[] = {
      {"the platform's own object", false, false, true, true},  // it keeps the image in the data object
      {"accepted", true, true, true, true},
      {"refused", true, false, true, false},
      {"no data object", true, true, false, false},
  };
  for (const Case& c : cases) {
    auto log = std::make_shared<THelperLog>();
    log->Accept = c.Accepts;
    // Declared before the drag image and so destroyed after it, at the end of each round; the next
    // case starts with the fake class revoked.
    std::optional<TRegisteredHelper> registration;
    if (c.Registered) registration.emplace(log);
    auto image = std::make_unique<TBitmap>();
    image->Assign(PatternImage(40, 20, 3).get());
    // Remembered for comparison: the helper must get a bitmap with another handle, since the
    // caller's image is freed right after PrepareImage.
    const HBITMAP callersHandle = image->Handle();
    TVTDragImage drag(tree);
    drag.SetKeyColor(TColor(RGB(10, 20, 30)));
    drag.PrepareImage(image.get(), FormPoint(100, 100), c.WithData ? data.Get() : nullptr, FormPoint(120, 110));
    image.reset();  // the caller frees its image at once
    EXPECT_EQ(drag.SystemDrawsImage(), c.System) << c.Name;
    // Exactly one side draws. When the system does, no alpha image is kept and ShowImage leaves
    // Visible false; otherwise the image object has its own picture and shows it.
    EXPECT_EQ(drag.AlphaImage() != nullptr, !c.System) << c.Name;
    drag.ShowImage();
    EXPECT_EQ(drag.Visible(), !c.System) << c.Name;
    EXPECT_EQ(log->Calls, c.Registered && c.WithData ? 1 : 0) << c.Name;
    // Without a call the logged structure is still all zero, and there is no handed-over bitmap to
    // look at.
    if (log->Calls == 0) continue;
    const SHDRAGIMAGE& given = log->Image;
    EXPECT_EQ(given.sizeDragImage.cx, 40) << c.Name;
    EXPECT_EQ(given.sizeDragImage.cy, 20) << c.Name;
    // The offset is the mouse less the image's corner: (120 - 100, 110 - 100).
    EXPECT_EQ(given.ptOffset, (POINT{20, 10})) << c.Name;
    EXPECT_EQ(given.crColorKey, RGB(10, 20, 30)) << c.Name;
    EXPECT_NE(given.hbmpDragImage, callersHandle) << c.Name;
    // Accepted: the helper's copy outlives the caller's image. Refused: the copy is freed.
    BITMAP info{};
    // GetObjectA returns 0 for a handle that is no longer valid, which tells a freed bitmap from a
    // living one.
    EXPECT_EQ(GetObjectA(given.hbmpDragImage, sizeof info, &info) != 0, c.Accepts) << c.Name;
    if (c.Accepts) {
      EXPECT_EQ(info.bmWidth, 40) << c.Name;
      // Having accepted the image, the fake owns it, and the test frees it on the fake's behalf.
      DeleteObject(given.hbmpDragImage);
    }
    drag.ReleaseImage();
  }
}

class TDragTree : public TPaintTestTree {
  QUORVEX_CLASS(TDragTree, TPaintTestTree)

public:
  using TPaintTestTree::TPaintTestTree;
  using TBaseVirtualTree::PrepareDragImage;
  using TBaseVirtualTree::RepaintWithDragImage;
};

class DragTreeImage : public DragImage {
protected:
  // Two columns of 60 whose cells show red content, six rows of 18 (rows 1 and 3 selected).
  TDragTree* MakeDragTree() {
    auto* tree = MakeTree<TDragTree>();
    tree->SetBounds(10, 10, 200, 160);
    tree->SetDefaultNodeHeight(18);
    for (int i = 0; i < 2; ++i) tree->Header()->Columns()->AddColumn()->SetWidth(60);
    tree->Header()->SetOptions(tree->Header()->Options() + TVTHeaderOptions{hoVisible});
    // Multi-selection is switched on before the two selections below, as both rows must stay
    // selected.
    tree->TreeOptionsObject()->SetSelectionOptions({toMultiSelect});
    // The handler holds the shared colour, not its present value, so a later change to *FContent
    // shows at the next paint and not before.
    tree->OnDrawNode = [content = FContent](TBaseVirtualTree*, const TVTPaintInfo& Info) {
      SolidBrush(Info.TargetCanvas, *content);
      Info.TargetCanvas->FillRect(Info.ContentRect);
    };
    tree->SetRootNodeCount(6);
    tree->SetNodeSelected(NodeAt(tree, {1}), true);
    tree->SetNodeSelected(NodeAt(tree, {3}), true);
    // The drag size is wider than both columns together, 160 against 120, which leaves a strip
    // without cells for the tests to check.
    tree->SetDragWidth(160);
    tree->SetDragHeight(80);
    session.PumpUntilIdle();
    return tree;
  }
  // The colour of the cells' content; the tree's look changes with it without repainting.
  std::shared_ptr<TColor> FContent = std::make_shared<TColor>(clRed);
};

TEST_F(DragTreeImage, TheImageShowsTheSelectedRowsOfTheChosenColumns) {
  TDragTree* tree = MakeDragTree();
  const COLORREF color = ColorToRGB(tree->Color());
  struct Case {
    TVTDragImageKind Kind;
    bool Image, SecondColumn;
  } cases[] = {{diComplete, true, true}, {diMainColumnOnly, true, false}, {diNoImage, false, false}};
  // Hot spot at client (80, 40): the image covers client x 0..160, y 0..80 (rows 0 to 4).
  for (const Case& c : cases) {
    tree->SetDragImageKind(c.Kind);
    TVTDragImage* drag = tree->DragImage();
    tree->PrepareDragImage({80, 40}, nullptr);
    ASSERT_EQ(drag->AlphaImage() != nullptr, c.Image) << int(c.Kind);
    if (!c.Image) continue;
    // The tree's background is the key colour, so whatever the selected rows leave unpainted
    // becomes transparent.
    EXPECT_EQ(drag->KeyColor(), tree->Color());
    EXPECT_EQ(drag->ScreenPos(), tree->ClientToScreen({0, 0}));
    EXPECT_EQ(drag->LastMousePos(), tree->ClientToScreen({80, 40}));
    const TBitmap* image = drag->AlphaImage();
    EXPECT_EQ(image->GetWidth(), 160);
    EXPECT_EQ(image->GetHeight(), 80);
    // The points lie in the middle of the rows: row 1 spans y 18 to 36, middle 27, and row 3 spans
    // 54 to 72, middle 63. The alpha fades outwards, so the check is for anything but 0 rather
    // than for 255.
    const auto opaque = [&](int X, int Y) { return AlphaOf(image, X, Y) != 0; };
    EXPECT_TRUE(opaque(40, 27)) << "row 1, main column";
    EXPECT_TRUE(opaque(40, 63)) << "row 3, main column";
    EXPECT_EQ(opaque(85, 27), c.SecondColumn) << "row 1, second column";
    EXPECT_FALSE(opaque(40, 9)) << "row 0 is not selected";
    EXPECT_FALSE(opaque(40, 45)) << "row 2 is not selected";
    EXPECT_FALSE(opaque(140, 27)) << "right of the columns";
    // The transparent pixel still carries the tree's colour. The COLORREF has red lowest, so its
    // channels are reordered into 0xRRGGBB before comparing.
    EXPECT_EQ(PixelOf(const_cast<TBitmap*>(image), 40, 45) & 0xFFFFFF,
              uint32_t(GetRValue(color)) << 16 | GetGValue(color) << 8 | GetBValue(color));
    drag->ShowImage();
    if (c.Kind == diComplete) {
      const TPoint mouse = drag->LastMousePos();
      drag->MoveImageTo({mouse.x + 90, mouse.y + 75}, false);
      SaveScreen(Form(), "drag_image_complete.png");
    }
    // The drag image belongs to the tree and serves the next round too, so it is taken off the
    // screen first.
    drag->ReleaseImage();
  }
}

TEST_F(DragTreeImage, AHotSpotNearTheTopLeftLeavesWhatLiesOutsideTransparent) {
  TDragTree* tree = MakeDragTree();
  // The hot spot is the centre of the 160 x 80 image, so its corner falls at (10 - 80, 20 - 40) =
  // (-70, -20).
  tree->PrepareDragImage({10, 20}, nullptr);
  const TBitmap* image = tree->DragImage()->AlphaImage();
  ASSERT_NE(image, nullptr);
  // The image spans client x -70..90, y -20..60.
  EXPECT_EQ(tree->DragImage()->ScreenPos(), tree->ClientToScreen({-70, -20}));
  for (int y : {0, 19}) EXPECT_EQ(AlphaOf(image, 75, y), 0) << "above the tree, " << y;
  // Image y 47 is client y 27, the middle of selected row 1, so only the position left of the tree
  // can make these pixels transparent. Column 69 is client x -1, the last one outside.
  for (int x : {0, 69}) EXPECT_EQ(AlphaOf(image, x, 27 + 20), 0) << "left of the tree, " << x;
  EXPECT_NE(AlphaOf(image, 100, 27 + 20), 0) << "row 1 at client x 30";
  tree->DragImage()->ReleaseImage();
}

TEST_F(DragTreeImage, ADragSizeWithoutAreaGivesNoImage) {
  TDragTree* tree = MakeDragTree();
  // A width of 1 counts as no area here, just like a zero height and a negative width. The tree
  // must cope with all three by keeping no image.
  for (TSize size : {TSize{1, 80}, TSize{160, 0}, TSize{-20, 80}}) {
    tree->SetDragWidth(size.cx);
    tree->SetDragHeight(size.cy);
    tree->PrepareDragImage({80, 40}, nullptr);
    EXPECT_EQ(tree->DragImage()->AlphaImage(), nullptr) << size.cx << " x " << size.cy;
  }
}

TEST_F(DragTreeImage, RepaintingUnderTheImagePaintsItsSavedBackground) {
  TDragTree* tree = MakeDragTree();
  tree->PrepareDragImage({80, 40}, nullptr);  // over client x 0..160, y 0..80
  TVTDragImage* drag = tree->DragImage();
  drag->ShowImage();
  // The content changes colour under the image and beside it; the tree repaints all of itself
  // while the image stays, without painting the window under the image.
  *FContent = clBlue;
  // Taken after the colour has changed but before any repaint, so it holds the window in its old
  // look.
  const win::Surface painted = session.Capture(tree->Handle());
  tree->RepaintWithDragImage(tree, tree->ClientRect(), true, false);
  EXPECT_TRUE(drag->Visible());
  const win::Surface repainted = session.Capture(tree->Handle());
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 160; ++x)
      ASSERT_EQ(repainted.pixels[size_t(y * repainted.width + x)], painted.pixels[size_t(y * painted.width + x)])
          << "painted under the image at " << x << "," << y;
  // Hiding writes the saved background to the screen. The full repaint that follows must find it
  // equal, which holds only if the blue cells had been painted into that background while the
  // image stayed visible.
  drag->HideImage();
  const std::vector<uint32_t> hidden = Screen();
  tree->Invalidate();
  session.PumpUntilIdle();
  EXPECT_EQ(Differences(Screen(), hidden, 0xFFFFFF), "") << "the saved background holds the tree's new look";
  drag->ReleaseImage();
}

}  // namespace
}  // namespace vt::testing
