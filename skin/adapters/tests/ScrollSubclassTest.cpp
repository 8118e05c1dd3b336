// Scroll adapters attached to and detached from raw windows and class-library controls with
// foreign subclasses about, the adapter library's start-up and shutdown, and the frame
// repaint that only the base of the edit family adds to a refresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gui/controls/Controls.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Paint.h"
#include "skin/adapters/Subclassing.h"
#include "skin/adapters/tests/ScrollFixture.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/messages/SkinCommand.h"

namespace skin::testing {
namespace {

using namespace win;

// Sends messages through windows whose procedure chain is changed under an adapter, and reads from
// the answers which links still run. A window, raw or a class-library control, gets an adapter,
// sometimes a foreign procedure above it, and is then unhooked by UnsubclassScrollWnd or
// destroyed. The probe message is counted at the foreign link and, for controls, answered at the
// bottom of the chain. Counters and the message log outlive a send, so they are cleared just
// before the one being measured. The last test works on whole modules instead of a window.
constexpr UINT kProbe = WM_USER + 7;
int baseProbes = 0, foreignProbes = 0;

class TProbeControl : public gui::TWinControl {
public:
  using gui::TWinControl::TWinControl;
  // Ends the probe here with 42 instead of calling the inherited procedure. An unhandled message
  // would give 0, so 42 proves that the probe came all the way down the chain.
  void WndProc(gui::TMessage& Message) override {
    if (Message.Msg == kProbe) {
      ++baseProbes;
      Message.Result = 42;
      return;
    }
    gui::TWinControl::WndProc(Message);
  }
};

class ScrollSubclass : public ScrollTest {
protected:
  // Tests on raw windows leave control null and skip this. The control must go here, in the body,
  // because form is a member and is destroyed only afterwards, so the child is gone before its
  // parent.
  ~ScrollSubclass() override {
    if (control) {
      delete data;
      delete control;
    }
  }
  void MakeControl() {
    form = std::make_unique<gui::TForm>(gui::Application);
    form->SetBounds(10, 10, 300, 200);
    // A null owner means that no component frees the control; the form is only its parent. The
    // destructor above therefore deletes it, along with data.
    control = new TProbeControl(nullptr);
    control->SetBounds(5, 5, 150, 100);
    control->SetParent(form.get());
    form->Show();
    data = new TsCommonData(control, true);
    data->SetSkinSection("EDIT");
    adapter = TacMainWnd::CreateAdapter<TacScrollWnd>(control->Handle(), data, manager.get(), "EDIT");
  }
  std::unique_ptr<gui::TForm> form;
  TProbeControl* control = nullptr;
  TsCommonData* data = nullptr;
};

// A foreign subclass on top of the adapter's procedure: a raw one, or a WindowProc.
WNDPROC rawNext = nullptr;
// Counts the probe and passes everything on to rawNext, which must hold the procedure this one
// replaced. There is one such slot, so only one window at a time can carry this subclass.
LRESULT ForeignRaw(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kProbe) ++foreignProbes;
  return CallWindowProcA(rawNext, hwnd, msg, wParam, lParam);
}

TEST_F(ScrollSubclass, ADetachUnderAForeignProcedureKeepsItAndDropsTheProperty) {
  for (const bool raw : {true, false}) {
    if (raw) {
      Make(gui::Bounds(100, 100, 220, 160));
      // A fatal assertion inside Make returns only from Make, so the test has to stop itself
      // before it uses the window.
      if (HasFatalFailure()) return;
    } else {
      MakeControl();
    }
    const HWND target = raw ? wnd : control->Handle();
    gui::TWndMethod savedMethod;
    if (raw) {
      rawNext = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForeignRaw)));
    } else {
      savedMethod = control->WindowProc;
      // The lambda holds its own copy of savedMethod, since it stays installed on the control
      // after this pass's local variable has gone.
      control->WindowProc = gui::TWndMethod([savedMethod](gui::TMessage& Message) {
        if (Message.Msg == kProbe) ++foreignProbes;
        savedMethod(Message);
      });
    }
    // The call gets a separate pointer, so adapter still names the object for the checks below,
    // whatever happens to a.
    TacScrollWnd* a = adapter;
    UnsubclassScrollWnd(target, false, false, a);
    // With a foreign procedure on top the adapter cannot take itself out of the chain, so it does
    // not count as detached, although the window no longer reports it.
    EXPECT_FALSE(adapter->Detached) << raw;
    EXPECT_EQ(GetWndAdapter(target), nullptr) << raw;
    if (raw) {
      EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(target, GWLP_WNDPROC)), &ForeignRaw);
    }
    // Freed below the foreign procedure, the chain still reaches the window's own.
    UnsubclassScrollWnd(target, true, false, a);
    adapter = nullptr;
    baseProbes = foreignProbes = 0;
    const LRESULT answer = SendMessageA(target, kProbe, 0, 0);
    EXPECT_EQ(foreignProbes, 1) << raw;
    if (raw) {
      EXPECT_EQ(answer, 0);
      // The foreign procedure is taken off before the window is destroyed, so it sees none of the
      // closing messages. The control keeps its foreign WindowProc until the fixture deletes it.
      SetWindowLongPtrA(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(rawNext));
      DestroyWindow(wnd);
      wnd = nullptr;
    } else {
      EXPECT_EQ(answer, 42);
      EXPECT_EQ(baseProbes, 1);
    }
  }
}

TEST_F(ScrollSubclass, ADetachOnTopGivesTheWindowItsOwnBarsBack) {
  Make(gui::Bounds(100, 100, 220, 160));
  // Read while the adapter is still attached: this is the procedure the window must have again
  // after the detach.
  const WNDPROC own = adapter->SavedProcAddress;
  RECT skinned{};
  GetClientRect(wnd, &skinned);
  TacScrollWnd* a = adapter;
  UnsubclassScrollWnd(wnd, false, true, a);
  // Nothing lies above the adapter here, so it can restore the old procedure and is marked
  // detached, unlike in the test before.
  EXPECT_TRUE(adapter->Detached);
  EXPECT_EQ(adapter->HorzBar, nullptr);
  EXPECT_EQ(GetWndAdapter(wnd), nullptr);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(wnd, GWLP_WNDPROC)), own);
  // The standard layout keeps the same room for the bars; messages no longer pass the adapter.
  RECT standard{};
  GetClientRect(wnd, &standard);
  EXPECT_EQ(standard.right, skinned.right);
  EXPECT_EQ(SendMessageA(wnd, SM_ALPHACMD, MAKEWPARAM(0, SMC_ISSKINNED), 0), 0);
  // The first call only detached; the object stayed alive for the checks. This one frees it.
  UnsubclassScrollWnd(wnd, true, false, a);
  adapter = nullptr;
}

TEST_F(ScrollSubclass, ADetachedAdapterStillCalledThroughASavedProcedurePassesEverythingOn) {
  MakeControl();
  // A subclass that kept the adapter's procedure as the one to call next.
  const gui::TWndMethod kept = control->WindowProc;
  TacScrollWnd* a = adapter;
  UnsubclassScrollWnd(control->Handle(), false, false, a);
  // Fatal on failure, because the calls through kept prove nothing if the adapter is still
  // attached.
  ASSERT_TRUE(adapter->Detached);
  baseProbes = 0;
  gui::TMessage probe{kProbe, 0, 0, 0};
  // Called directly, not sent to the window, so that the message enters at the adapter's old
  // procedure whatever the control's WindowProc is now.
  kept(probe);
  EXPECT_EQ(baseProbes, 1);
  EXPECT_EQ(probe.Result, 42);
  gui::TMessage skinned{SM_ALPHACMD, MAKEWPARAM(0, SMC_ISSKINNED), 0, 0};
  kept(skinned);
  EXPECT_EQ(skinned.Result, 0);
}

TEST_F(ScrollSubclass, ADestroyedWindowDetachesItsScrollAdapter) {
  Make(gui::Bounds(100, 100, 220, 160));
  // No unsubclass call comes first: the adapter has to detach and drop its bars in response to the
  // destruction alone.
  DestroyWindow(wnd);
  EXPECT_TRUE(adapter->Detached);
  EXPECT_EQ(adapter->VertBar, nullptr);
  wnd = nullptr;
  TacScrollWnd* a = adapter;
  // The window is gone, so the adapter is freed through its pointer with a null handle.
  UnsubclassScrollWnd(nullptr, true, false, a);
  adapter = nullptr;
}

TEST_F(ScrollSubclass, OnlyTheEditFamilysBaseRepaintsTheFrameAfterARefresh) {
  for (const bool base : {false, true}) {
    const HWND w = CreateWindowExA(0, "ScrollingProbe", "refresh", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 100, 100, 200,
                                   150, nullptr, nullptr, nullptr, nullptr);
    // No common data is passed in, yet a->CommonData is read below, so the adapter has to come by
    // its own.
    TacScrollWnd* a = base ? TacMainWnd::CreateAdapter<TacBaseWnd>(w, nullptr, manager.get(), "EDIT")
                           : TacMainWnd::CreateAdapter<TacScrollWnd>(w, nullptr, manager.get(), "EDIT");
    // Painting left over from creation and attaching is drained first; otherwise its WM_NCPAINT
    // would be counted as the refresh's.
    session.PumpUntilIdle();
    seenMessages.clear();
    SendMessageA(w, SM_ALPHACMD, MAKEWPARAM(0, SMC_REFRESH), LPARAM(manager.get()));
    EXPECT_EQ(std::count(seenMessages.begin(), seenMessages.end(), WM_NCPAINT), base ? 1 : 0) << base;
    EXPECT_TRUE(a->CommonData->FBgDirty) << base;
    UnsubclassScrollWnd(w, true, false, a);
    DestroyWindow(w);
  }
}

TEST(AdapterModule, BindsTheScrollFunctionsAndFreesWhatLivesForTheProcess) {
  const gui::TModule adapters[] = {AdapterModule};
  gui::InitializeModules(adapters);
  EXPECT_NE(GetScrollBarInfoProc, nullptr);
  EXPECT_NE(InitializeFlatSBProc, nullptr);
  EXPECT_NE(UninitializeFlatSBProc, nullptr);
  // Static, so the lambdas below can reach it without a capture. It also survives a repeated run,
  // hence the clear.
  static std::vector<const char*> order;
  order.clear();
  AdapterShutdownSlots.FreeMenuAdapters = [] { order.push_back("menus"); };
  AdapterShutdownSlots.FreeProviderList = [] {
    // The text records whether the page adapters were already gone when the providers' turn came,
    // so one comparison checks the order of all three steps.
    order.push_back(PageAdapterList().empty() ? "providers after pages" : "providers before pages");
  };
  PageAdapterList().emplace_back(new TacMainWnd(nullptr, nullptr, nullptr, "PANEL", false));
  gui::FinalizeModules();
  EXPECT_EQ(order, (std::vector<const char*>{"menus", "providers after pages"}));
  EXPECT_TRUE(PageAdapterList().empty());
  EXPECT_EQ(GetScrollBarInfoProc, nullptr);
  // Empties the slots so that a later shutdown does not run these lambdas again.
  AdapterShutdownSlots = {};
  // FinalizeModules takes no list of what to shut down, so the forms module is started again for
  // tests that follow in the same process.
  const gui::TModule forms[] = {gui::FormsModule};
  gui::InitializeModules(forms);
}

}  // namespace
}  // namespace skin::testing
