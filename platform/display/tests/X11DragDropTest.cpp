// OLE drag and drop on an X server: the real pointer and keyboard (played through XTest)
// drive the drag loop between two registered windows.
#include "platform/display/Headless.h"
#include "platform/display/tests/X11TestSupport.h"
#include "platform/win/com/ComInit.h"
#include "platform/win/tests/DragDropTestSupport.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/DragImage.h"
#include "platform/win/user/Timers.h"

namespace display::testing {
namespace {

using namespace win;
using win::test::DragLog;

class X11DragDropTest : public X11Test {
protected:
  void SetUp() override {
    X11Test::SetUp();
    if (IsSkipped()) return;
    OleInitialize(nullptr);
    left = MakeWindow(WS_POPUP, {100, 100, 300, 300});
    right = MakeWindow(WS_POPUP, {400, 100, 600, 300});
    RegisterDragDrop(left, Make<win::test::LoggingTarget>("left", &log).Get());
    RegisterDragDrop(right, Make<win::test::LoggingTarget>("right", &log).Get());
    win::test::CurrentHandler() = [this](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (hwnd == left && message == WM_TIMER) log.push_back("timer");
      return std::nullopt;
    };
    SetFocus(left);
    Settle();
  }
  void TearDown() override {
    if (!IsSkipped()) {
      SetDialogResponder(nullptr);
      RevokeDragDrop(left);
      RevokeDragDrop(right);
      OleUninitialize();
    }
    X11Test::TearDown();
  }

  bool Logged(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }
  // Pumps until the log has an entry that starts with `prefix`.
  bool PumpUntilLogged(const std::string& prefix) {
    return PumpUntil([&] {
      return std::any_of(log.begin(), log.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    });
  }

  // Presses the button at `at`, then drags with `user` acting once the loop waits.
  HRESULT Drag(POINT at, std::function<void()> user, DWORD* effect, std::map<UINT, std::string> formats = {{1, "x"}}) {
    driver->MovePointer(at.x, at.y);
    driver->Button(1, true);
    Settle();
    EXPECT_TRUE(PumpUntil([&] { return !Messages(left, WM_LBUTTONDOWN).empty(); }));
    log.clear();
    SetDialogResponder([user](HWND, const DialogInfo& info) -> std::optional<intptr_t> {
      if (info.Kind == "DragDrop") user();
      return std::nullopt;
    });
    win::test::BytesDataObject::Counts counts;
    ComPtr<IDataObject> data = Make<win::test::BytesDataObject>(std::move(formats), &counts);
    return DoDragDrop(data.Get(), Make<win::test::TreeLikeSource>(&log).Get(), DROPEFFECT_COPY | DROPEFFECT_MOVE,
                      effect);
  }

  DragLog log;
  HWND left = nullptr, right = nullptr;
};

TEST_F(X11DragDropTest, RealPointerAndKeysDragBetweenWindows) {
  SetTimer(left, 7, 20, nullptr);
  DWORD effect = 99;
  const HRESULT hr = Drag({150, 150}, [&] {
    driver->MovePointer(160, 170);
    Settle();
    ASSERT_TRUE(PumpUntilLogged("left over 160,170"));
    ASSERT_TRUE(PumpUntilLogged("timer"));
    driver->MovePointer(450, 150);
    Settle();
    ASSERT_TRUE(PumpUntilLogged("right enter 450,150"));
    driver->Key("Control_L", true);
    Settle();
    ASSERT_TRUE(PumpUntilLogged("right over 450,150 keys=9 effect=1"));
    driver->Button(1, false);
    Settle();
    PumpUntilLogged("right drop");
  }, &effect);
  // Stop the timer before anything pumps again: on a slow run it would log past the drop.
  KillTimer(left, 7);
  driver->Key("Control_L", false);
  Settle();

  EXPECT_EQ(hr, DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_TRUE(Logged("left leave"));
  ASSERT_FALSE(log.empty());
  // The timer keeps ticking through the loop; the drop is the last thing the drag itself did.
  const auto lastDragEntry = std::find_if(log.rbegin(), log.rend(), [](const std::string& e) { return e != "timer"; });
  ASSERT_NE(lastDragEntry, log.rend());
  EXPECT_EQ(*lastDragEntry, "right drop 450,150 keys=8 effect=1");
  EXPECT_EQ(log.front(), "query esc=0 keys=1");
}

TEST_F(X11DragDropTest, EscapeOnTheKeyboardCancels) {
  DWORD effect = 99;
  const HRESULT hr = Drag({150, 150}, [&] {
    driver->MovePointer(450, 150);
    Settle();
    ASSERT_TRUE(PumpUntilLogged("right enter"));
    driver->Key("Escape", true);
    Settle();
    PumpUntilLogged("right leave");
  }, &effect);
  driver->Key("Escape", false);
  driver->Button(1, false);
  Settle();
  EXPECT_EQ(hr, DRAGDROP_S_CANCEL);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(DragLog(log.end() - 2, log.end()), (DragLog{"query esc=1 keys=1", "right leave"}));
}

// The image the data object carries shows on the X screen beside the real pointer, and goes
// with the drop.
TEST_F(X11DragDropTest, TheCarriedImageShowsBesideThePointer) {
  DragImageBits image;
  image.width = 20;
  image.height = 14;
  image.offset = {-6, -6};
  for (int i = 0; i < image.width * image.height; ++i) image.pixels.push_back(0x2080C0u);
  const auto shows = [&](POINT At) {
    const Surface shot = driver->Screenshot();
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if ((shot.pixels[size_t(At.y - image.offset.y + y) * size_t(shot.width) + size_t(At.x - image.offset.x + x)] &
             0xFFFFFF) != 0x2080C0u)
          return false;
    return true;
  };
  bool shown = false;
  DWORD effect = 99;
  Drag({150, 150}, [&] {
    driver->MovePointer(450, 150);
    Settle();
    ASSERT_TRUE(PumpUntilLogged("right enter 450,150"));
    shown = PumpUntil([&] { return shows({450, 150}); });
    if (shown) {
      EXPECT_TRUE(SavePng(driver->Screenshot(), "x11-drag-image.png"));
    }
    driver->Button(1, false);
    Settle();
    PumpUntilLogged("right drop");
  }, &effect, {{1, "x"}, {DragImageFormat(), EncodeDragImage(image)}});
  EXPECT_TRUE(shown);
  EXPECT_TRUE(PumpUntil([&] { return !shows({450, 150}); }));
}

}  // namespace
}  // namespace display::testing
