#pragma once
// Controls destroyed inside a message they send: for N from 1 until the control sends no
// more during a scripted use (create, fill, paint, focus, click, type, drop down, drag,
// resize, and what the control's case adds), a killer destroys something at the Nth
// message: the parent destroys the control, the parent destroys itself, the control's
// top-level window destroys itself, or a subclass above or beneath the skin adapter
// destroys the control; or a subclass destroys the control there and then its parent
// (a top-level window) from inside the control's WM_DESTROY or WM_NCDESTROY. Every control
// with and without its skin adapter; each window hears WM_DESTROY and WM_NCDESTROY once,
// and the sanitizer build reports any freed state read or state freed twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/user/Input.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/TreeViewControl.h"
#include "skin/adapters/MainWnd.h"
#include "skin/adapters/tests/AdapterPixels.h"

namespace skin::testing::destroyed {

enum class TKiller {
  Control,
  ParentItself,
  TopLevelItself,
  Subclass,
  SubclassBeneath,
  AncestorInDestroy,
  AncestorInNcDestroy
};

// What a case does beyond the common script.
enum class TUse { Common, Buttons, HeaderDrag, ListViewHeaderDrag, TreeEdits };

using TMaker = TacMainWnd* (*)(win::HWND Wnd, TsSkinManager* Manager, const char* Section);
template <class T>
TacMainWnd* Make(win::HWND Wnd, TsSkinManager* Manager, const char* Section) {
  return TacMainWnd::CreateAdapter<T>(Wnd, nullptr, Manager, Section);
}

struct TControlCase {
  const char* Name;
  const char16_t* Class;
  win::DWORD Style;
  win::RECT Bounds;  // in the parent's client area
  void (*Fill)(win::HWND Wnd);
  TMaker Adapter;
  const char* Section;
  TUse Use = TUse::Common;
};

struct TParam {
  const TControlCase* Control;
  bool Skinned;
  TKiller Killer;
};

// Fillings the tables share.
void AddListItems(win::HWND Wnd);  // 20 lines
void AddPages(win::HWND Wnd, int Count);
void AddTabs(win::HWND Wnd);  // 8 pages
void AddRows(win::HWND Wnd);       // 3 columns, 12 rows

std::string NameOf(const ::testing::TestParamInfo<TParam>& Info);
// Every killer for every case, plain and (where the case has an adapter) skinned; beneath the
// adapter only when skinned.
std::vector<TParam> AllCases(const TControlCase* First, size_t Count);
template <size_t N>
std::vector<TParam> AllCases(const TControlCase (&Cases)[N]) {
  return AllCases(Cases, N);
}

// One run: the message at which the killer strikes, and what was seen.
struct TRun {
  TKiller Killer = TKiller::Control;
  int Target = 0;
  int Count = 0;
  int Inside = 0;  // >0 while the control (or its making) is running
  bool Fired = false;
  // WM_DESTROY and WM_NCDESTROY heard by the control (through the subclass) and the made parent.
  int ControlDestroys = 0, ControlNcDestroys = 0, ParentDestroys = 0, ParentNcDestroys = 0;
  win::HWND Control = nullptr;
  win::HWND Parent = nullptr;  // the host, or the window made to be the killing parent
  win::WNDPROC ControlProc = nullptr;
  win::WNDPROC HostProc = nullptr;
  const char16_t* Class = nullptr;
};

class TDestroyedInside : public AdapterPixelTest, public ::testing::WithParamInterface<TParam> {
protected:
  ~TDestroyedInside() override;
  // Runs the script with the killer at message N until it no longer fires, then checks the
  // host is whole.
  void RunEveryN();

private:
  bool RunOnce(int Target);
  void MakeParent();
  void Script();
  void UseButtons();
  void UseHeader(win::HWND Header);
  void UseTree();

  template <class Action>
  void Step(Action&& A) {
    if (!win::IsWindow(run.Control)) return;
    A();
    session.PumpUntilIdle();
  }
  win::POINT At(int X, int Y) const;
  win::POINT Screen(win::HWND Wnd, const win::RECT& R) const;  // the middle of R of Wnd
  void ClickAt(win::POINT Pt);
  void DragBetween(win::POINT From, win::POINT To);
  void Key(win::UINT Vk);

  TRun run;
};

}  // namespace skin::testing::destroyed
