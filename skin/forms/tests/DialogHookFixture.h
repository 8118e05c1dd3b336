#pragma once
// A skinned application whose skin manager's window hook is at work, with the window adapters
// started: standard dialogs ("#32770") made here are skinned by the hook as a program's would be.
#include <string>

#include "platform/gui/rtl/ModuleInit.h"
#include "platform/win/user/DialogManager.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/CommCtrl.h"
#include "platform/win/user/controls/StdControls.h"
#include "skin/adapters/AdapterModule.h"
#include "skin/adapters/MainWnd.h"
#include "skin/adapters/Subclassing.h"
#include "skin/engine/data/CommonData.h"
#include "skin/engine/messages/SkinCmdSenders.h"
#include "skin/forms/AcProvider.h"
#include "skin/forms/WindowHook.h"
#include "skin/forms/tests/FormFixture.h"

namespace skin::testing {

class DialogHookTest : public FormTest {
protected:
  explicit DialogHookTest(kit::TSkin Skin = kit::FullSkin()) : FormTest(std::move(Skin)) {
    const gui::TModule adapters[] = {AdapterModule};
    gui::InitializeModules(adapters);
    win::RegisterDialogClass();
    win::RegisterSystemControlClasses();
    win::RegisterCommonControlClasses();
    manager->SetSkinningRules({srStdForms, srStdDialogs});
  }
  ~DialogHookTest() override {
    for (win::HWND wnd : made)
      if (win::IsWindow(wnd)) win::DestroyWindow(wnd);
  }

  static bool Skinned(win::HWND Wnd) { return WindowAnswersCmd(Wnd, SMC_ISSKINNED); }

  // A top-level dialog window, made by the class atom (ByAtom) or by the class's name.
  win::HWND Dialog(win::DWORD Style, win::DWORD ExStyle = 0, bool ByAtom = true, win::HWND Parent = nullptr,
                   win::RECT R = {200, 150, 560, 450}) {
    const char* cls = ByAtom ? reinterpret_cast<const char*>(uintptr_t(win::WC_DIALOG_ATOM)) : "#32770";
    const win::HWND wnd = win::CreateWindowExA(ExStyle, cls, "Dialog", Style, R.left, R.top, R.right - R.left,
                                               R.bottom - R.top, Parent, nullptr, nullptr, nullptr);
    made.push_back(wnd);
    return wnd;
  }
  // A child window of any class in a dialog.
  static win::HWND Child(win::HWND Parent, const char* Class, win::DWORD Style, win::RECT R, int Id = 0,
                         win::DWORD ExStyle = 0, const char* Text = "") {
    return win::CreateWindowExA(ExStyle, Class, Text, win::WS_CHILD | Style, R.left, R.top, R.right - R.left,
                                R.bottom - R.top, Parent, reinterpret_cast<win::HMENU>(intptr_t(Id)), nullptr,
                                nullptr);
  }
  // The adapter that took the window over, and the section it paints from ("" without one).
  static std::string SectionOf(win::HWND Wnd) {
    TacMainWnd* adapter = GetWndAdapter(Wnd);
    return adapter && adapter->CommonData ? adapter->CommonData->SkinSection() : "";
  }

  std::vector<win::HWND> made;
  static constexpr win::DWORD kDialogStyle = win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::DS_MODALFRAME;
};

}  // namespace skin::testing
