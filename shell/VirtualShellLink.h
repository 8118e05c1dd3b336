#pragma once
// A reader of shortcut files: loads a shortcut through the shell's link object (wide first,
// then 8-bit) and keeps what it says. Shortcuts are opened read-only and never written back.
#include <cstdint>
#include <string>

#include "platform/gui/rtl/Component.h"
#include "platform/gui/rtl/Set.h"
#include "platform/win/com/ComPtr.h"
#include "platform/win/shell/ShellLink.h"
#include "shell/PIDLManager.h"

namespace shell {

// How the target's window is shown; each stands for one window-show value.
enum TShellLinkShowCmd : uint8_t {
  swHide,
  swMaximize,
  swMinimize,
  swRestore,
  swShow,
  swShowDefault,
  swShowMinimized,
  swShowMinNoActive,
  swShowNA,
  swShowNoActivate,
  swShowNormal
};

enum TShellLinkHotKeyModifier : uint8_t { hkmAlt, hkmControl, hkmExtendedKey, hkmShift };
using TShellLinkHotKeyModifiers = gui::TSet<TShellLinkHotKeyModifier, 8>;

class TVirtualShellLink : public gui::TComponent {
  QUORVEX_CLASS(TVirtualShellLink, gui::TComponent)

public:
  explicit TVirtualShellLink(gui::TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  ~TVirtualShellLink() override;

  // Made on first use; nil when the shell cannot make one (asked again next time).
  win::ComPtr<win::IShellLinkA> ShellLinkA();
  win::ComPtr<win::IShellLinkW> ShellLinkW();

  // True when the shortcut loaded; fills the fields its calls answer (a failing call leaves
  // its field as it was). A file that is not a shortcut: false, FileName empty.
  bool ReadLink(const std::u16string& LinkFile);
  // Frees TargetIDList (the shell's allocation) and sets it to nil.
  void FreeTargetIDList();

  std::u16string FileName;
  int LinkIconIndex = 0;
  PItemIDList TargetIDList = nullptr;  // owned
  TShellLinkShowCmd ShowCmd = swHide;
  TShellLinkHotKeyModifiers HotKeyModifiers;
  std::u16string TargetPath, Arguments, Description, WorkingDirectory, IconLocation;
  uint16_t HotKey = 0;

private:
  // One road: loads with the link object and reads every field; true when the load and the
  // show command succeeded.
  template <class I>
  bool ReadWith(const win::ComPtr<I>& Link, const std::u16string& LinkFile, bool& Loaded);

  win::ComPtr<win::IShellLinkA> FShellLinkA;
  win::ComPtr<win::IShellLinkW> FShellLinkW;
};

// The set of modifiers the high byte of a shell hot-key word names.
TShellLinkHotKeyModifiers HotKeyModifiersOf(uint8_t Flags);
// The show command of a window-show value; false for a value above 10.
bool ShowCmdOf(int WindowShow, TShellLinkShowCmd& ShowCmd);

}  // namespace shell
