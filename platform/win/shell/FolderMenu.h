#pragma once
// The context menu object behind ContextMenu.h: the verbs of MenuVerbs.h laid out for the
// items and flags at hand, the default folder menu's callback protocol around them, and
// the invoking of a command by offset or by verb text. Internal to the shell.
#include <vector>

#include "platform/win/com/ComObject.h"
#include "platform/win/shell/MenuVerbs.h"

namespace win {

class FolderMenu : public ComObject<IContextMenu3> {
public:
  FolderMenu(MenuItems items, LPFNDFMCALLBACK callback) : items_(std::move(items)), callback_(callback) {}
  ~FolderMenu() override;

  HRESULT QueryContextMenu(HMENU menu, UINT indexMenu, UINT idCmdFirst, UINT idCmdLast, UINT flags) override;
  HRESULT InvokeCommand(CMINVOKECOMMANDINFO* info) override;
  HRESULT GetCommandString(UINT_PTR command, UINT type, UINT* reserved, char* name, UINT size) override;
  HRESULT HandleMenuMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
  HRESULT HandleMenuMsg2(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  // One line of the menu: a verb, a separator, or the "New" submenu (holding "newfolder").
  enum class LineKind { Verb, Separator, NewSubmenu };
  struct Line {
    LineKind Kind;
    MenuVerb Verb = MenuVerb::Count;
    bool Enabled = true;
  };
  std::vector<Line> Layout(UINT flags) const;
  // The merge callback `message`, offered the ids from `next` on (offsets from idCmdFirst).
  void Merge(UINT message, HMENU menu, UINT index, UINT& next, UINT idCmdFirst, UINT idCmdLast, UINT flags);
  HRESULT Callback(UINT message, WPARAM wParam, LPARAM lParam) const;

  MenuItems items_;
  LPFNDFMCALLBACK callback_;
  UINT flags_ = CMF_NORMAL;  // of the last QueryContextMenu
  UINT idCmdFirst_ = 0, idCount_ = 0;
  // The offsets each merge callback was given, and where its own ended.
  struct MergedRange {
    UINT First, End;
  };
  std::vector<MergedRange> merged_;
};

// A menu of `items` answering `riid` (IContextMenu, 2 or 3).
HRESULT MakeFolderMenu(MenuItems items, LPFNDFMCALLBACK callback, REFIID riid, void** object);

}  // namespace win
