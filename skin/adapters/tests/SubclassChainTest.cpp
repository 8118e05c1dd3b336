// Adapters attached to raw windows and to class-library controls amid foreign subclasses
// installed before and after them, removed in every order: each message must still pass
// every procedure left, once, in order, down to the window's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/controls/Controls.h"
#include "platform/win/user/Messages.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowClass.h"
#include "platform/win/user/Window.h"
#include "skin/adapters/MainWnd.h"
#include "skin/adapters/Subclassing.h"
#include "skin/adapters/tests/AdapterFixture.h"
#include "platform/win/user/RecordedCalls.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/messages/SkinCommand.h"

namespace skin::testing {
namespace {

using namespace win;

// The message that Probe sends down a window's chain. Each procedure still counted as part of the
// chain appends its name to trail on the way in, and the lowest one answers 42 without passing it
// on, so one send yields both the order of the calls and proof that the result came back
// unchanged.
constexpr UINT kProbe = WM_USER + 5;
std::vector<std::string> trail;
// What the window's own procedure saw besides probes.
int setTexts = 0;
// The DC that the last WM_PAINT with a nonzero wParam carried; 0 means none came.
WPARAM paintDC = 0;

// An adapter that notes each probe passing through it.
class TRecordingWnd : public TacMainWnd {
public:
  using TacMainWnd::TacMainWnd;
  void SkinWndProc(gui::TMessage& Message) override {
    // Noted before the inherited call, because that call hands the message further down; noting
    // afterwards would list the adapter behind the procedures below it.
    if (Message.Msg == kProbe) trail.push_back("adapter");
    TacMainWnd::SkinWndProc(Message);
  }
};

// The bottom of a raw window's chain, registered as the class procedure, so it stays whatever is
// removed above it.
LRESULT BaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kProbe) {
    trail.push_back("base");
    return 42;
  }
  if (msg == WM_SETTEXT) ++setTexts;
  // A paint with a DC in wParam is only recorded, never drawn, so a test may pass a number that is
  // no real DC. A normal paint has wParam 0 and goes to DefWindowProcA, which also validates the
  // window.
  if (msg == WM_PAINT && wParam) {
    paintDC = wParam;
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A well-behaved foreign subclass: it takes itself out of the chain when it is on top, and
// only stops noting probes when something sits above it.
class TForeign {
public:
  explicit TForeign(std::string Name) : FName(std::move(Name)) {}
  virtual ~TForeign() = default;
  virtual void Install() = 0;
  virtual void Remove() = 0;
  const std::string& Name() const { return FName; }
  bool Removed() const { return FRemoved; }

protected:
  void Note() {
    // A foreign procedure that was removed while something sat above it is still called and still
    // forwards, but keeps silent, which lets Expected leave it out.
    if (!FRemoved) trail.push_back(FName);
  }
  std::string FName;
  bool FRemoved = false;
};

// Raw windows: the foreign procedure is a thunk over this object.
class TRawForeign : public TForeign {
public:
  TRawForeign(std::string Name, HWND Wnd) : TForeign(std::move(Name)), FWnd(Wnd) {}
  // The window must no longer call the thunk by now, which is why TearDownChain destroys the
  // window before it clears foreigns.
  ~TRawForeign() override { FreeWndProcThunk(FThunk); }
  void Install() override {
    FThunk = CreateWndProcThunk(&Proc, this);
    // FSaved is whatever was on top at this moment: the window's own procedure for "before" in a
    // fresh chain, the adapter's for "after".
    FSaved = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(FWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FThunk)));
  }
  void Remove() override {
    FRemoved = true;
    // Only the top procedure may put its predecessor back. With the adapter installed above
    // "before", writing FSaved here would cut the adapter out as well, so "before" then merely
    // falls silent and goes on forwarding.
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(FWnd, GWLP_WNDPROC)) == FThunk)
      SetWindowLongPtrA(FWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FSaved));
  }

private:
  static LRESULT Proc(void* Self, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<TRawForeign*>(Self);
    if (msg == kProbe) self->Note();
    // Forwards whether removed or not, since a procedure above may still hold this thunk as its
    // predecessor.
    return CallWindowProcA(self->FSaved, hwnd, msg, wParam, lParam);
  }
  HWND FWnd;
  WNDPROC FThunk = nullptr;
  WNDPROC FSaved = nullptr;
};

// Class-library controls: the foreign procedure is a WindowProc method.
class TMethodForeign : public TForeign {
public:
  TMethodForeign(std::string Name, gui::TControl* Control) : TForeign(std::move(Name)), FControl(Control) {}
  void Install() override {
    // Same scheme as TRawForeign, but the chain link is the control's WindowProc property and not
    // the window's procedure pointer.
    FSaved = FControl->WindowProc;
    FMine = gui::TWndMethod::Bind(this, &TMethodForeign::Proc);
    FControl->WindowProc = FMine;
  }
  void Remove() override {
    FRemoved = true;
    // FMine is kept from Install so that the current top can be compared with it; a different
    // value means that something was installed later and still refers to this method.
    if (FControl->WindowProc == FMine) FControl->WindowProc = FSaved;
  }

private:
  void Proc(gui::TMessage& Message) {
    if (Message.Msg == kProbe) Note();
    FSaved(Message);
  }
  gui::TControl* FControl;
  gui::TWndMethod FSaved, FMine;
};

class TProbeControl : public gui::TWinControl {
public:
  using gui::TWinControl::TWinControl;
  // The control's counterpart of BaseProc: it ends the probe with the same name and the same 42,
  // so both kinds of chain share one expectation.
  void WndProc(gui::TMessage& Message) override {
    if (Message.Msg == kProbe) {
      trail.push_back("base");
      Message.Result = 42;
      return;
    }
    gui::TWinControl::WndProc(Message);
  }
};

enum class TKind { Raw, Control };

struct TChainCase {
  TKind Kind;
  bool ForeignBefore, ForeignAfter;
};
void PrintTo(const TChainCase& c, std::ostream* os) {
  *os << (c.Kind == TKind::Raw ? "raw" : "control") << (c.ForeignBefore ? " before" : "")
      << (c.ForeignAfter ? " after" : "");
}

// Holds one window with its chain at a time. Tests written with TEST_F run without a parameter, so
// they must give Build a case of their own and not call GetParam.
class SubclassChain : public AdapterTest, public ::testing::WithParamInterface<TChainCase> {
protected:
  SubclassChain() {
    // The records are globals that outlive a test, so each test starts by emptying them.
    trail.clear();
    setTexts = 0;
    paintDC = 0;
  }
  ~SubclassChain() override { TearDownChain(); }

  // The foreign procedures go last: the window still calls them while it is destroyed.
  void TearDownChain() {
    // The adapter leaves while its window still exists. The pointer is null when no chain was
    // built or a test has already let the adapter go, so this function can run before the first
    // Build and again after a partial teardown.
    if (adapter) UnsubclassAdapter(wnd, true, false, adapter);
    delete control;
    control = nullptr;
    delete data;
    data = nullptr;
    parentForm.reset();
    if (raw) DestroyWindow(raw);
    raw = nullptr;
    foreigns.clear();
  }

  // Makes the window and its chain: foreign "before", the adapter, foreign "after".
  void Build(const TChainCase& c) {
    if (c.Kind == TKind::Raw) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &BaseProc;
      wc.lpszClassName = "AdapterChainProbe";
      // From the second Build in a process on, this fails because the class name is already
      // registered; the result is ignored since the earlier registration serves just as well.
      RegisterClassA(&wc);
      raw = CreateWindowExA(0, "AdapterChainProbe", "probe", WS_POPUP | WS_VISIBLE, 10, 10, 100, 50, nullptr,
                            nullptr, nullptr, nullptr);
      wnd = raw;
    } else {
      parentForm = std::make_unique<gui::TForm>(gui::Application);
      parentForm->SetBounds(10, 10, 200, 100);
      control = new TProbeControl(nullptr);
      control->SetBounds(5, 5, 100, 50);
      control->SetParent(parentForm.get());
      parentForm->Show();
      wnd = control->Handle();
      data = new TsCommonData(control, true);
    }
    // Foreign procedures are stored in order of installation: with both present "before" has index
    // 0 and "after" index 1, while a lone "after" has index 0.
    const auto addForeign = [&](const char* name) {
      if (c.Kind == TKind::Raw) foreigns.push_back(std::make_unique<TRawForeign>(name, wnd));
      else foreigns.push_back(std::make_unique<TMethodForeign>(name, control));
      foreigns.back()->Install();
    };
    if (c.ForeignBefore) addForeign("before");
    // Installed between the two foreign procedures, which is what gives them their names. For a
    // raw window data is still null here.
    adapter = TacMainWnd::CreateAdapter<TRecordingWnd>(wnd, data, manager.get(), "PANEL");
    if (c.ForeignAfter) addForeign("after");
  }

  // What a probe sent now must pass, top of the chain first: "after", the adapter, "before",
  // the window's own procedure.
  std::vector<std::string> Expected(bool AdapterIn) const {
    std::vector<std::string> expected;
    const auto foreign = [&](const char* name) {
      for (const auto& f : foreigns)
        if (f->Name() == name && !f->Removed()) expected.push_back(name);
    };
    foreign("after");
    if (AdapterIn) expected.push_back("adapter");
    foreign("before");
    expected.push_back("base");
    return expected;
  }

  std::vector<std::string> Probe() {
    trail.clear();
    // SendMessageA returns only after the whole chain has run, so trail is complete on the next
    // line.
    EXPECT_EQ(SendMessageA(wnd, kProbe, 0, 0), 42);
    return trail;
  }

  // wnd is the window under test in both kinds. raw is set only for a raw window, which the
  // fixture must destroy itself; a control's window goes with the control.
  HWND raw = nullptr, wnd = nullptr;
  std::unique_ptr<gui::TForm> parentForm;
  TProbeControl* control = nullptr;
  TsCommonData* data = nullptr;
  TacMainWnd* adapter = nullptr;
  std::vector<std::unique_ptr<TForeign>> foreigns;
};

TEST_P(SubclassChain, EveryRemainingProcedureSeesEachMessageInEveryRemovalOrder) {
  const TChainCase c = GetParam();
  // Removal orders: permutations of the adapter (-1) and the foreign procedures (their index).
  std::vector<int> parts{-1};
  for (int i = 0; i < int(c.ForeignBefore) + int(c.ForeignAfter); ++i) parts.push_back(i);
  // next_permutation reaches every order only when it starts from the sorted one. Three parts give
  // 6 orders, two give 2, and the adapter alone gives 1.
  std::sort(parts.begin(), parts.end());
  do {
    SCOPED_TRACE(::testing::Message() << "order starting with " << parts.front());
    // The previous order took its chain apart, so each order gets a new window.
    TearDownChain();
    Build(c);
    bool adapterIn = true;
    EXPECT_EQ(Probe(), Expected(adapterIn));
    // For the order 0, -1, 1 with both foreign procedures, the trails after each step are: after,
    // adapter, base; then after, base; then base.
    for (int part : parts) {
      if (part < 0) {
        UnsubclassAdapter(wnd, true, false, adapter);
        adapterIn = false;
        // Must hold even when "after" still sits above the adapter and the window's top procedure
        // is not the adapter's.
        EXPECT_EQ(GetWndAdapter(wnd), nullptr);
      } else {
        foreigns[size_t(part)]->Remove();
      }
      EXPECT_EQ(Probe(), Expected(adapterIn));
    }
  } while (std::next_permutation(parts.begin(), parts.end()));
}

TEST_F(SubclassChain, ADetachUnderAForeignProcedureLeavesItInPlaceAndReportsNotDetached) {
  for (TKind kind : {TKind::Raw, TKind::Control}) {
    SCOPED_TRACE(kind == TKind::Raw ? "raw window" : "control");
    TearDownChain();
    Build({kind, false, true});
    ASSERT_EQ(GetWndAdapter(wnd), adapter);
    // With false as the second argument the adapter object outlives the call, unlike in the other
    // removals. It cannot leave the chain because "after" holds it as predecessor, so Detached
    // stays false and it still sees the next probe, although the window no longer reports it.
    UnsubclassAdapter(wnd, false, false, adapter);
    ASSERT_NE(adapter, nullptr);
    EXPECT_FALSE(adapter->Detached);
    EXPECT_EQ(GetWndAdapter(wnd), nullptr);
    EXPECT_EQ(Probe(), (std::vector<std::string>{"after", "adapter", "base"}));
    // Freed under the foreign procedure: the chain forwards past it.
    delete adapter;
    // Cleared by hand, or the next TearDownChain would use the freed adapter.
    adapter = nullptr;
    EXPECT_EQ(Probe(), (std::vector<std::string>{"after", "base"}));
    foreigns.front()->Remove();
    EXPECT_EQ(Probe(), (std::vector<std::string>{"base"}));
  }
}

TEST_F(SubclassChain, PassesTextOnOnceAndPaintsPrintThroughPaintWithTheGivenDC) {
  for (TKind kind : {TKind::Raw, TKind::Control}) {
    SCOPED_TRACE(kind == TKind::Raw ? "raw window" : "control");
    TearDownChain();
    Build({kind, false, false});
    if (kind == TKind::Control) {
      SetWindowTextA(wnd, "new text");
      EXPECT_EQ(adapter->WindowText, "new text");
      continue;  // the control keeps its text and paints itself; the raw window shows the counts
    }
    // Texts set while the window was being built must not count.
    setTexts = 0;
    SetWindowTextA(wnd, "new text");
    EXPECT_EQ(setTexts, 1);
    EXPECT_EQ(adapter->WindowText, "new text");
    // 0x1234 is only a marker. The adapter has to turn the print into a WM_PAINT carrying it in
    // wParam, where BaseProc stores it and answers 0.
    EXPECT_EQ(SendMessageA(wnd, WM_PRINT, 0x1234, PRF_CLIENT), 0);
    EXPECT_EQ(paintDC, WPARAM(0x1234));
  }
}

TEST_F(SubclassChain, AnswersThatTheWindowIsSkinnedWhileAttached) {
  Build({TKind::Raw, false, false});
  const WPARAM isSkinned = MakeSkinCmdWParam(SMC_ISSKINNED);
  EXPECT_EQ(SendMessageA(wnd, SM_ALPHACMD, isSkinned, 0), 1);
  UnsubclassAdapter(wnd, true, false, adapter);
  // With the adapter gone the question falls through BaseProc to DefWindowProcA, which answers 0
  // to a message it does not know.
  EXPECT_EQ(SendMessageA(wnd, SM_ALPHACMD, isSkinned, 0), 0);
}

TEST_F(SubclassChain, SwitchesVisualStylesOffUnlessADialogAndBackOnWhenItGoes) {
  for (const char* section : {"PANEL", "DIALOG"}) {
    SCOPED_TRACE(section);
    TearDownChain();
    Build({TKind::Raw, false, false});
    // Only the bare window is wanted from Build. Its first adapter leaves before the recorder
    // starts, so the theme calls of that pair stay out of the list.
    UnsubclassAdapter(wnd, true, false, adapter);
    CallRecorder recorder;
    adapter = TacMainWnd::CreateAdapter<TRecordingWnd>(wnd, nullptr, manager.get(), section);
    UnsubclassAdapter(wnd, true, false, adapter);
    std::vector<RecordedCall> expected;
    // For "DIALOG" the list stays empty. Otherwise attaching sets both theme names to a blank,
    // which matches no theme and so turns styles off, and detaching passes two nulls, which
    // restores them.
    if (std::string_view(section) != "DIALOG")
      expected = {{"SetWindowTheme", wnd, u" ", u" ", {}}, {"SetWindowTheme", wnd, std::nullopt, std::nullopt, {}}};
    EXPECT_EQ(recorder.Calls(), expected);
  }
}

TEST_F(SubclassChain, ADestroyedWindowDetachesItsAdapterEvenWithNoPreviousProcedure) {
  Build({TKind::Raw, false, false});
  DestroyWindow(wnd);
  EXPECT_TRUE(adapter->Detached);
  // The window is gone already, so the fixture must not destroy it again; the adapter object still
  // exists and is released by the next call.
  raw = nullptr;
  UnsubclassAdapter(wnd, true, false, adapter);

  // With nothing saved to pass the message to, the window must still go (and not send the
  // message back to itself without end).
  Build({TKind::Raw, false, false});
  adapter->SavedProcAddress = nullptr;
  EXPECT_TRUE(DestroyWindow(wnd));
  EXPECT_FALSE(IsWindow(wnd));
  raw = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Chains, SubclassChain,
                         ::testing::Values(TChainCase{TKind::Raw, false, false}, TChainCase{TKind::Raw, true, false},
                                           TChainCase{TKind::Raw, false, true}, TChainCase{TKind::Raw, true, true},
                                           TChainCase{TKind::Control, false, false},
                                           TChainCase{TKind::Control, true, false},
                                           TChainCase{TKind::Control, false, true},
                                           TChainCase{TKind::Control, true, true}),
                         [](const auto& info) {
                           const TChainCase& c = info.param;
                           // Test names have to be unique and free of spaces, so the words are run
                           // together: a control with both foreign procedures becomes
                           // ControlBeforeAfter.
                           return std::string(c.Kind == TKind::Raw ? "Raw" : "Control") +
                                  (c.ForeignBefore ? "Before" : "") + (c.ForeignAfter ? "After" : "");
                         });

}  // namespace
}  // namespace skin::testing
