#pragma once
// The folders of the namespace: the desktop and file-system folders, one class for both
// (what differs is where their first items lead, ShellItems.h). Internal to the shell.
#include <optional>
#include <vector>

#include "platform/win/com/ComObject.h"
#include "platform/win/shell/ShellFolder.h"
#include "platform/win/shell/ShellItems.h"

namespace win {

class NamespaceFolder : public ComObject<IShellFolder> {
public:
  explicit NamespaceFolder(FolderPlace place) : place_(std::move(place)) {}

  const FolderPlace& Place() const { return place_; }
  // The items of a list below this folder; nothing when it is not a list of this layout that
  // this folder may hold.
  std::optional<std::vector<ItemView>> Items(PCUIDLIST_RELATIVE pidl) const;

  HRESULT ParseDisplayName(HWND owner, IBindCtx* context, const WCHAR* name, ULONG* eaten, PIDLIST_RELATIVE* pidl,
                           ULONG* attributes) override;
  HRESULT EnumObjects(HWND owner, SHCONTF flags, IEnumIDList** items) override;
  HRESULT BindToObject(PCUIDLIST_RELATIVE pidl, IBindCtx* context, REFIID riid, void** object) override;
  HRESULT BindToStorage(PCUIDLIST_RELATIVE pidl, IBindCtx* context, REFIID riid, void** object) override;
  HRESULT CompareIDs(LPARAM column, PCUIDLIST_RELATIVE first, PCUIDLIST_RELATIVE second) override;
  HRESULT CreateViewObject(HWND owner, REFIID riid, void** object) override;
  HRESULT GetAttributesOf(UINT count, PCUITEMID_CHILD_ARRAY items, SFGAOF* attributes) override;
  HRESULT GetUIObjectOf(HWND owner, UINT count, PCUITEMID_CHILD_ARRAY items, REFIID riid, UINT* reserved,
                        void** object) override;
  HRESULT GetDisplayNameOf(PCUITEMID_CHILD pidl, SHGDNF flags, STRRET* name) override;
  HRESULT SetNameOf(HWND owner, PCUITEMID_CHILD pidl, const WCHAR* name, SHGDNF flags, PITEMID_CHILD* renamed) override;

private:
  // The items `text` names below this folder, as bytes without terminator.
  HRESULT Parse(const std::u16string& text, std::string& items) const;
  // The folder's own absolute list, terminator included; nothing when its folder is gone.
  std::optional<std::string> OwnList() const;
  // The attributes of the folder itself, as its own parent reports them.
  HRESULT OwnAttributes(SFGAOF asked, SFGAOF& attributes) const;

  FolderPlace place_;
};

// Our folder behind an interface pointer; null for any other object.
NamespaceFolder* AsNamespaceFolder(IShellFolder* folder);

// A new enumerator over these items (each bytes without terminator).
ComPtr<IEnumIDList> MakeItemEnumerator(std::vector<std::string> items);

}  // namespace win
