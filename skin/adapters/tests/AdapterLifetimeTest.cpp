// Adapters that cannot attach, and adapters freed while they handle a message, on real
// windows: a control is either skinned or wholly its own, and nothing is touched after it
// is freed (run under the address sanitizer).
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/win/user/Messaging.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/ListBoxControl.h"
#include "platform/win/user/controls/StdControls.h"
#include "skin/adapters/ButtonWnd.h"
#include "skin/adapters/ListViewWnd.h"
#include "skin/adapters/ScrollWnd.h"
#include "skin/adapters/Subclassing.h"
#include "skin/adapters/tests/AdapterPixels.h"

namespace skin::testing {
namespace {

using namespace win;

LRESULT Unused(void*, HWND, UINT, WPARAM, LPARAM) { return 0; }

// Takes every window procedure the platform has left to hand out, and gives them back.
class TEmptyThunkPool {
public:
  TEmptyThunkPool() {
    while (WNDPROC thunk = CreateWndProcThunk(&Unused, nullptr)) Taken.push_back(thunk);
  }
  ~TEmptyThunkPool() {
    for (WNDPROC thunk : Taken) FreeWndProcThunk(thunk);
  }
  void GiveOneBack() {
    FreeWndProcThunk(Taken.back());
    Taken.pop_back();
  }
  std::vector<WNDPROC> Taken;
};

using AdapterLifetime = AdapterPixelTest;

TEST_F(AdapterLifetime, WithoutAProcedureLeftNoAdapterIsMadeAndTheControlKeepsItsOwnLook) {
  const HWND button = RawChild("Button", "Push", BS_PUSHBUTTON, gui::Bounds(20, 20, 90, 26));
  const HWND list = RawChild("ListBox", "", WS_BORDER | WS_VSCROLL, gui::Bounds(20, 60, 120, 80));
  for (int i = 0; i < 20; ++i) SendMessageA(list, LB_ADDSTRING, 0, LPARAM("item"));
  Settle(button);
  Settle(list);
  Surface ownButton = Shot(button), ownList = Shot(list);
  const LONG_PTR buttonProc = GetWindowLongPtrA(button, GWLP_WNDPROC), listProc = GetWindowLongPtrA(list, GWLP_WNDPROC);
  {
    TEmptyThunkPool pool;
    ASSERT_FALSE(pool.Taken.empty());
    EXPECT_EQ(TacMainWnd::CreateAdapter<TacBtnWnd>(button, nullptr, manager.get(), "BUTTON"), nullptr);
    EXPECT_EQ(TacMainWnd::CreateAdapter<TacScrollWnd>(list, nullptr, manager.get(), "EDIT"), nullptr);
    for (const auto& [wnd, proc] : {std::pair{button, buttonProc}, std::pair{list, listProc}}) {
      EXPECT_EQ(GetWndAdapter(wnd), nullptr);
      EXPECT_EQ(GetWindowLongPtrA(wnd, GWLP_WNDPROC), proc);
      EXPECT_EQ(SendMessageA(wnd, SM_ALPHACMD, MakeSkinCmdWParam(SMC_ISSKINNED), 0), 0);
    }
    EXPECT_EQ(GetWndScrollBar(list, sbkVert), nullptr);
    Settle(button);
    Settle(list);
    EXPECT_EQ(Shot(button).pixels, ownButton.pixels);
    EXPECT_EQ(Shot(list).pixels, ownList.pixels);

    // One procedure free again: the next adapter attaches and skins.
    pool.GiveOneBack();
    auto* adapter = TacMainWnd::CreateAdapter<TacBtnWnd>(button, nullptr, manager.get(), "BUTTON");
    ASSERT_NE(adapter, nullptr);
    adapters.push_back(adapter);
    EXPECT_EQ(GetWndAdapter(button), adapter);
    Settle(button);
    EXPECT_NE(Shot(button).pixels, ownButton.pixels);
  }
  SaveHost("adapter_lifetime_no_procedure.png");
}

// A procedure the program sets over an adapter's, calling the one it replaced.
WNDPROC below = nullptr;
LRESULT ProgramsOwn(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  return CallWindowProcA(below, Wnd, Msg, WParam, LParam);
}

// An adapter freed while the program's own procedure sits over its own cannot take its
// procedure out of the chain: that one forwards to what it replaced until the window goes,
// then returns to the pool. Thousands of windows so skinned, subclassed and freed (more than
// the pool holds) leave it whole, for a list view's header as for a window itself.
TEST_F(AdapterLifetime, AProcedureLeftUnderTheProgramsOwnGoesBackToThePoolWithItsWindow) {
  const auto freeThunks = [] { return TEmptyThunkPool().Taken.size(); };
  const size_t whole = freeThunks();
  const struct {
    const char* Name;
    const char* Class;
    DWORD Style;
    bool Header;  // the program subclasses the list view's header, else the window itself
  } cases[] = {{"list view's header", "SysListView32", LVS_REPORT, true}, {"button", "Button", BS_PUSHBUTTON, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    for (int i = 0; i < 5000; ++i) {
      const HWND wnd = RawChild(c.Class, "text", c.Style, gui::Bounds(20, 20, 200, 100));
      TacMainWnd* adapter = c.Header ? static_cast<TacMainWnd*>(TacMainWnd::CreateAdapter<TacListViewWnd>(
                                           wnd, nullptr, manager.get(), "EDIT"))
                                     : TacMainWnd::CreateAdapter<TacBtnWnd>(wnd, nullptr, manager.get(), "BUTTON");
      ASSERT_NE(adapter, nullptr) << "after " << i << " windows";
      const HWND subclassed = c.Header ? FindWindowExA(wnd, nullptr, "SysHeader32", nullptr) : wnd;
      ASSERT_NE(subclassed, nullptr);
      below = WNDPROC(SetWindowLongPtrA(subclassed, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ProgramsOwn)));
      if (c.Header) {
        ASSERT_EQ(below, static_cast<TacListViewWnd*>(adapter)->HeaderProcInstance) << "hooked";
      }
      delete adapter;
      // The chain still leads to the window's own procedure.
      ASSERT_EQ(SendMessageA(subclassed, WM_GETTEXTLENGTH, 0, 0), c.Header ? 0 : 4) << i;
      DestroyWindow(wnd);
    }
    EXPECT_EQ(freeThunks(), whole);
  }
}

// A scroll adapter that tells when it goes.
class TWatchedScrollWnd : public TacScrollWnd {
public:
  using TacScrollWnd::TacScrollWnd;
  ~TWatchedScrollWnd() override {
    if (Gone) *Gone = true;
  }
  bool* Gone = nullptr;
};

// The window's own procedure, below the adapter, replaces the adapter while the adapter is
// handling the frame's paint (as a skin change does through the control's UpdateScrollAdapter).
struct TReplacing {
  TacScrollWnd* Adapter = nullptr;
  TsSkinManager* Manager = nullptr;
  bool Gone = false, GoneInside = false, Done = false;
};
TReplacing* Replacing = nullptr;
WNDPROC ListProc = nullptr;

LRESULT ReplacingProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_NCPAINT && Replacing && !Replacing->Done) {
    Replacing->Done = true;
    UnsubclassScrollWnd(Wnd, true, false, Replacing->Adapter);
    Replacing->GoneInside = Replacing->Gone;
    Replacing->Adapter = TacMainWnd::CreateAdapter<TacScrollWnd>(Wnd, nullptr, Replacing->Manager, "EDIT");
  }
  return CallWindowProcA(ListProc, Wnd, Msg, WParam, LParam);
}

TEST_F(AdapterLifetime, AScrollAdapterReplacedWhileItHandlesAMessageIsFreedWhenTheMessageReturns) {
  const HWND list = RawChild("ListBox", "", WS_BORDER | WS_VSCROLL, gui::Bounds(20, 20, 120, 80));
  for (int i = 0; i < 20; ++i) SendMessageA(list, LB_ADDSTRING, 0, LPARAM("item"));
  ListProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(list, GWLP_WNDPROC, LONG_PTR(&ReplacingProc)));
  TReplacing replacing;
  replacing.Manager = manager.get();
  auto* first = TacMainWnd::CreateAdapter<TWatchedScrollWnd>(list, nullptr, manager.get(), "EDIT");
  ASSERT_NE(first, nullptr);
  first->Gone = &replacing.Gone;
  replacing.Adapter = first;
  Replacing = &replacing;
  SendMessageA(list, WM_NCPAINT, 1, 0);
  Replacing = nullptr;
  EXPECT_TRUE(replacing.Done);
  EXPECT_FALSE(replacing.GoneInside) << "freed while its own procedure was still running";
  EXPECT_TRUE(replacing.Gone);
  ASSERT_NE(replacing.Adapter, nullptr);
  EXPECT_EQ(GetWndAdapter(list), replacing.Adapter);
  // The new adapter paints the bars and answers for the window.
  Settle(list);
  EXPECT_EQ(SendMessageA(list, SM_ALPHACMD, MakeSkinCmdWParam(SMC_ISSKINNED), 0), 1);
  adapters.push_back(replacing.Adapter);
}

// An adapter whose procedure raises on kRaise, after freeing itself when wParam says so, and
// that counts its deletions.
constexpr UINT kRaise = WM_APP + 17;
int RaisingDeleted = 0;

class TRaisingAdapter : public TacMainWnd {
public:
  using TacMainWnd::TacMainWnd;
  ~TRaisingAdapter() override { ++RaisingDeleted; }
  void SkinWndProc(gui::TMessage& Message) override {
    if (Message.Msg == kRaise) {
      if (Message.WParam) FreeAdapter(this);
      throw std::runtime_error("raised by the adapter");
    }
    TacMainWnd::SkinWndProc(Message);
  }
};

// The raise passes the adapter on its way to the sender of the message.
class RaisingAdapter : public AdapterPixelTest {
protected:
  RaisingAdapter() { RaisingDeleted = 0; }
  const HWND button = RawChild("Button", "Push", BS_PUSHBUTTON, gui::Bounds(20, 20, 90, 26));
};

TEST_F(RaisingAdapter, AnAdapterFreedInsideAMessageThatRaisesIsDeletedAsTheMessageEnds) {
  auto* adapter = TacMainWnd::CreateAdapter<TRaisingAdapter>(button, nullptr, manager.get(), "BUTTON");
  ASSERT_NE(adapter, nullptr);
  EXPECT_THROW(SendMessageA(button, kRaise, 1, 0), std::runtime_error);
  EXPECT_EQ(RaisingDeleted, 1);
  EXPECT_EQ(GetWndAdapter(button), nullptr);
  // The control handles its messages on its own again.
  SendMessageA(button, WM_SETTEXT, 0, LPARAM("Again"));
  char text[16] = {};
  GetWindowTextA(button, text, int(sizeof text));
  EXPECT_STREQ(text, "Again");
}

TEST_F(RaisingAdapter, AfterARaiseTheAdapterIsFreedAtOnce) {
  auto* adapter = TacMainWnd::CreateAdapter<TRaisingAdapter>(button, nullptr, manager.get(), "BUTTON");
  ASSERT_NE(adapter, nullptr);
  EXPECT_THROW(SendMessageA(button, kRaise, 0, 0), std::runtime_error);
  EXPECT_THROW(SendMessageA(button, kRaise, 0, 0), std::runtime_error);
  EXPECT_EQ(RaisingDeleted, 0);
  FreeAdapter(adapter);
  EXPECT_EQ(RaisingDeleted, 1);
  EXPECT_EQ(GetWndAdapter(button), nullptr);
}

}  // namespace
}  // namespace skin::testing
