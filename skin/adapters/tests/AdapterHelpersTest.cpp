// The routines adapters share: the background cache of a control in its states and disabled
// looks, border-image corners filled from what lies behind, the scroll adapter kept in step
// with the skin, and the search and property helpers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/PNGDraw.h"
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/gui/controls/StdCtrls.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/RecordedCalls.h"
#include "skin/adapters/AdapterHelpers.h"
#include "skin/adapters/Subclassing.h"
#include "skin/adapters/WndGeometry.h"
#include "skin/adapters/tests/ScrollFixture.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/messages/SkinCommand.h"
#include "skin/engine/paint/BgQueries.h"

namespace skin::testing {
namespace {

using namespace win;

// A control that answers the disabled-look question with its own kind (0: leaves it).
class TKindControl : public gui::TWinControl {
public:
  using gui::TWinControl::TWinControl;
  uint8_t Kind = 0;
  // Counts the questions, so a test can tell that an enabled control is not asked.
  int Asked = 0;
  // The value the asker had stored before the control answered, which is its default look.
  uint8_t Preset = 0;
  void WndProc(gui::TMessage& Message) override {
    if (Message.Msg == SM_ALPHACMD && SkinCmdOf(Message.WParam) == SMC_GETDISABLEDKIND) {
      ++Asked;
      auto* kind = reinterpret_cast<uint8_t*>(Message.LParam);
      Preset = *kind;
      if (Kind) *kind = Kind;
      // The question ends here, so inherited handling cannot change the answer.
      return;
    }
    gui::TWinControl::WndProc(Message);
  }
};

// Gives each test a shown form and, through MakeControl, one control on it with skin data.
class AdapterHelpers : public ScrollTest {
protected:
  AdapterHelpers() {
    form = std::make_unique<gui::TForm>(gui::Application);
    form->SetBounds(10, 10, 300, 200);
    form->Show();
  }
  // The skin data goes before the form, because the form owns the control that the data was made
  // for.
  ~AdapterHelpers() override {
    delete data;
    form.reset();
  }
  // Call it once per test: data holds a single object, and the destructor deletes only that one.
  TKindControl* MakeControl(const char* Section) {
    auto* control = new TKindControl(form.get());
    control->SetBounds(20, 20, 80, 40);
    control->SetParent(form.get());
    data = new TsCommonData(control, true);
    data->SetSkinSection(Section);
    return control;
  }
  // Compares the three colour bytes with each other and ignores the top byte.
  static bool Grey(uint32_t P) {
    return (P & 0xFF) == ((P >> 8) & 0xFF) && ((P >> 8) & 0xFF) == ((P >> 16) & 0xFF);
  }
  // A cache pixel as a COLORREF.
  COLORREF CachePixel(int X, int Y) {
    // Pixels have blue in the low byte and a COLORREF has red there, so the two are swapped:
    // 0xFF996633 becomes 0x336699.
    const uint32_t p = static_cast<const uint32_t*>(data->FCache->ScanLine(Y))[X];
    return COLORREF(((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16));
  }
  std::unique_ptr<gui::TForm> form;
  TsCommonData* data = nullptr;
};

// Follows one pixel of the cache through the normal, hovered and two disabled looks. The pixel at
// (1, 20) lies on the left border, half way down the 40 rows, away from the corners.
TEST_F(AdapterHelpers, TheBackgroundCacheShowsTheSectionInItsStateAndTheDisabledLookAsked) {
  TKindControl* control = MakeControl("EDIT");
  // The mask index is read only after MakeControl has set the section. The -1 stops the test at
  // the assertion when the skin has no global section.
  const int border = Indexes().GlobalInfoSection >= 0 ? data->FBorderMask : -1;
  ASSERT_GE(border, 0);
  // The flag is set by hand before each rebuild, since the state changes below are plain field
  // writes. It must be clear again afterwards.
  const auto rebuild = [&] {
    data->FBgDirty = true;
    UpdateBGCache(data, control->Handle(), false);
    EXPECT_FALSE(data->FBgDirty);
    return CachePixel(1, 20);
  };
  EXPECT_EQ(rebuild(), MaskColor(border, 0, 1, 6));
  EXPECT_EQ(data->FCache->Width(), 80);
  EXPECT_EQ(data->FCache->Height(), 40);
  data->FMouseOver = true;
  EXPECT_EQ(rebuild(), MaskColor(border, 1, 1, 6));
  data->FMouseOver = false;
  EXPECT_EQ(control->Asked, 0);

  control->SetEnabled(false);
  const COLORREF enabled = MaskColor(border, 0, 1, 6);
  // With Kind 0 the control leaves the preset 1 in place, which gives a look that differs from the
  // enabled one but keeps some colour. Kind 2 below must give pure grey.
  control->Kind = 0;
  const COLORREF blended = rebuild();
  EXPECT_EQ(control->Asked, 1);
  EXPECT_EQ(control->Preset, 1);
  EXPECT_NE(blended, enabled);
  EXPECT_FALSE(Grey(blended));
  control->Kind = 2;
  const COLORREF grey = rebuild();
  EXPECT_TRUE(Grey(grey));
  EXPECT_NE(grey, enabled);

  // Through the skin command to a raw-window adapter as well; without a parent nothing is
  // painted and the flag stays set.
  data->FBgDirty = true;
  const HWND orphan = CreateWindowExA(0, "ScrollingProbe", "orphan", WS_POPUP, 0, 0, 30, 30, nullptr, nullptr,
                                      nullptr, nullptr);
  // The parent that counts is that of the window passed in: the control behind data does have one.
  UpdateBGCache(data, orphan, false);
  EXPECT_TRUE(data->FBgDirty);
  DestroyWindow(orphan);
}

// Runs once for each of two adapter classes, as both have to answer the command by rebuilding the
// cache at the window's full width.
TEST_F(AdapterHelpers, TheSkinCommandRebuildsARawWindowsCache) {
  for (const bool base : {false, true}) {
    const HWND w = CreateWindowExA(0, "ScrollingProbe", "raw", WS_CHILD | WS_VISIBLE, 20, 20, 120, 80, form->Handle(),
                                   nullptr, nullptr, nullptr);
    // No skin data is passed in, yet CommonData is used straight away: the adapter has to come
    // with its own.
    TacMainWnd* a = base ? TacMainWnd::CreateAdapter<TacBaseWnd>(w, nullptr, manager.get(), "EDIT")
                         : TacMainWnd::CreateAdapter<TacMainWnd>(w, nullptr, manager.get(), "EDIT");
    a->CommonData->FBgDirty = true;
    SendMessageA(w, SM_ALPHACMD, MAKEWPARAM(0, SMC_UPDATEBGCACHE), 0);
    EXPECT_FALSE(a->CommonData->FBgDirty) << base;
    EXPECT_EQ(a->CommonData->FCache->Width(), 120) << base;
    delete a;
    DestroyWindow(w);
  }
}

// A parent that answers the background question with a colour or a bitmap.
struct TBackdrop {
  // The answers are static because a window procedure is a plain function with no object behind
  // it. A bitmap takes precedence over the colour.
  static inline gui::TBitmap* Bitmap = nullptr;
  static inline int32_t Color = 0;
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == SM_ALPHACMD && SkinCmdOf(wParam) == SMC_GETBGINFO) {
      auto* info = reinterpret_cast<TacBgInfo*>(lParam);
      if (Bitmap) {
        info->BgType = btCache;
        info->Bmp = Bitmap;
        info->Offset = {0, 0};
      } else {
        info->BgType = btFill;
        info->Color = Color;
      }
      return 1;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
};

// Fills the cache with one colour, has the corners filled, and checks that the holes show what
// lies behind the window while their neighbours keep the fill colour.
TEST_F(AdapterHelpers, CornerHolesShowTheParentsColourOrItsBitmap) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &TBackdrop::Proc;
  wc.lpszClassName = "Backdrop";
  RegisterClassA(&wc);
  const HWND parent = CreateWindowExA(0, "Backdrop", "backdrop", WS_POPUP | WS_VISIBLE, 50, 50, 300, 200, nullptr,
                                      nullptr, nullptr, nullptr);
  // Bitmap parents: every pixel tells where it lies.
  auto texture = graphics::MakeBitmap32(300, 200);
  // The pixel at (30, 40) is 0xFF001E28. A column above 255 runs into the next byte, but y stays
  // below 200 and so within its own byte, which keeps every value unique.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) static_cast<uint32_t*>(texture->ScanLine(y))[x] = 0xFF000000u | uint32_t(x << 8 | y);
  // The window lies at (30, 40) in its parent, so its own pixel (0, 0) must show the texture's
  // pixel (30, 40).
  Make(gui::Bounds(30, 40, 100, 60), 0, 0, 0, 99, 10, parent);
  // The form's border image has corner holes of 3 (pixels with dx + dy < 3).
  adapter->CommonData->SetSkinSection("FORM");
  // FillMaskCorners is handed the adapter, so the window's place in the parent is read into it
  // beforehand.
  GetWndGeometry(*adapter);
  gui::TBitmap* cache = adapter->CommonData->FCache.get();
  cache->SetSize(100, 60);
  const uint32_t painted = 0xFF102030u;
  struct TCase {
    const char* Name;
    gui::TBitmap* Bitmap;
    int State;
  };
  // State 7 must give the same holes as state 0, so a state beyond those in the image is no error.
  for (const TCase c : {TCase{"colour", nullptr, 0}, TCase{"bitmap", texture.get(), 0},
                        TCase{"state past the last", texture.get(), 7}}) {
    // Painted afresh for each case, or holes filled in the case before could pass for new ones.
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 100; ++x) static_cast<uint32_t*>(cache->ScanLine(y))[x] = painted;
    TBackdrop::Bitmap = c.Bitmap;
    TBackdrop::Color = 0x336699;
    FillMaskCorners(adapter->CommonData, c.State, *adapter);
    const auto at = [&](int x, int y) { return static_cast<const uint32_t*>(cache->ScanLine(y))[x]; };
    const auto behind = [&](int x, int y) {
      // The answered colour has red in its low byte; pixels have blue there.
      return c.Bitmap ? 0xFF000000u | uint32_t((x + 30) << 8 | (y + 40)) : 0xFF996633u;
    };
    // Each hole is checked in all four corners by mirroring at the last column, 99, and the last
    // row, 59: (2, 0) also stands for (97, 0), (2, 59) and (97, 59).
    for (const POINT hole : {POINT{0, 0}, POINT{2, 0}, POINT{1, 1}, POINT{0, 2}}) {
      EXPECT_EQ(at(hole.x, hole.y), behind(hole.x, hole.y)) << c.Name;
      EXPECT_EQ(at(99 - hole.x, hole.y), behind(99 - hole.x, hole.y)) << c.Name;
      EXPECT_EQ(at(hole.x, 59 - hole.y), behind(hole.x, 59 - hole.y)) << c.Name;
      EXPECT_EQ(at(99 - hole.x, 59 - hole.y), behind(99 - hole.x, 59 - hole.y)) << c.Name;
    }
    // The points (3, 0) and (1, 2) both have a sum of 3, the first that is no longer a hole. The
    // point (50, 0) lies on the edge far from any corner.
    EXPECT_EQ(at(3, 0), painted) << c.Name;
    EXPECT_EQ(at(50, 0), painted) << c.Name;
    EXPECT_EQ(at(1, 2), painted) << c.Name;
  }
  // The static pointer would otherwise outlive the texture, which is freed at the end of this
  // test.
  TBackdrop::Bitmap = nullptr;
  TacScrollWnd* a = adapter;
  UnsubclassScrollWnd(wnd, true, false, a);
  // The fixture's pointers are cleared because the adapter has been let go and the window is
  // destroyed along with its parent.
  adapter = nullptr;
  wnd = nullptr;
  DestroyWindow(parent);
}

// Takes the adapter through its whole life by calling the same routine again and again: none while
// designing, one made when skinned, that same one kept, and none once the section is unknown.
TEST_F(AdapterHelpers, TheScrollAdapterFollowsTheSkinStateOfItsControl) {
  TKindControl* control = MakeControl("EDIT");
  TacScrollWnd* kept = nullptr;
  // Recording starts before the first call, so the list compared at the end covers attaching as
  // well as detaching.
  CallRecorder calls;
  control->SetDesigning(true);
  UpdateScrollAdapter(data, kept);
  EXPECT_EQ(kept, nullptr);
  control->SetDesigning(false);
  UpdateScrollAdapter(data, kept);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(GetWndAdapter(control->Handle()), kept);
  TacScrollWnd* first = kept;
  // A repeated call with nothing changed must not replace the adapter.
  UpdateScrollAdapter(data, kept);
  EXPECT_EQ(kept, first);
  // Unskinned: the adapter goes and the flat scroll bars come back.
  data->SetSkinSection("NO SUCH SECTION");
  UpdateScrollAdapter(data, kept);
  EXPECT_EQ(kept, nullptr);
  EXPECT_EQ(GetWndAdapter(control->Handle()), nullptr);
  std::vector<std::string> flat;
  for (const RecordedCall& call : calls.Calls())
    if (call.function.find("FlatSB") != std::string::npos) flat.push_back(call.function);
  // The exact order is compared: the one InitializeFlatSB has to come last, or the window would
  // end without its flat scroll bars.
  EXPECT_EQ(flat, (std::vector<std::string>{"UninitializeFlatSB", "UninitializeFlatSB", "InitializeFlatSB"}));
}

TEST_F(AdapterHelpers, ControlsAreFoundDepthFirstAndPropertiesSetByName) {
  auto* frame = new gui::TPanel(form.get());
  frame->SetParent(form.get());
  auto* inner = new gui::TPanel(frame);
  inner->SetParent(frame);
  // Comes after frame among the form's children, so finding it shows that the search goes on once
  // the subtree of frame has yielded nothing.
  auto* later = new gui::TPanel(form.get());
  later->SetParent(form.get());
  EXPECT_EQ(FindControlByHandle(inner->Handle(), form.get()), inner);
  EXPECT_EQ(FindControlByHandle(later->Handle(), form.get()), later);
  // A handle that belongs to no control under the form gives null.
  EXPECT_EQ(FindControlByHandle(reinterpret_cast<HWND>(0x7777), form.get()), nullptr);

  SetControlOrdProp(inner, "Color", 0x123456);
  EXPECT_EQ(inner->Color(), gui::TColor(0x123456));
  EXPECT_EQ(GetControlColorProp(inner, "Color"), COLORREF(0x123456));
  // An unknown property and a null control are both ignored when setting, and read as 0 below.
  SetControlOrdProp(inner, "NoSuchProperty", 1);
  SetControlOrdProp(nullptr, "Color", 1);
  EXPECT_EQ(GetControlColorProp(inner, "NoSuchProperty"), 0u);
  // The next call has no result to compare: the test passes if it returns without raising.
  EXPECT_EQ(GetControlColorProp(nullptr, "Color"), 0u);
  // A published property that is no number is left alone.
  SetControlOrdProp(inner, "Caption", 1);
}

// Puts a counting handler over the form's own and sends the notice from a control two levels down.
// The form must hear it exactly once.
TEST_F(AdapterHelpers, TheRootWindowHearsOfASectionChange) {
  static int heard = 0;
  // A static is initialised only once per process, so a repeated run of the test needs this reset.
  heard = 0;
  const gui::TWndMethod saved = form->WindowProc;
  form->WindowProc = gui::TWndMethod([saved](gui::TMessage& Message) {
    if (Message.Msg == SM_ALPHACMD && SkinCmdOf(Message.WParam) == SMC_SECTIONCHANGED && Message.LParam == 0) ++heard;
    // Every message still goes on to the form's own handler, so the form works as usual while it
    // is being watched.
    saved(Message);
  });
  auto* outer = new gui::TPanel(form.get());
  outer->SetParent(form.get());
  auto* inner = new gui::TPanel(form.get());
  inner->SetParent(outer);
  NotifyRootWindow(inner->Handle());
  // Put back before the check, so the form is later taken down with its own handler.
  form->WindowProc = saved;
  EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace skin::testing
