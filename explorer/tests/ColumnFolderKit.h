#pragma once
// A folder that describes its own detail columns (a title and a state each) over a real
// folder, put in place of the folder a tree's root item keeps, so that a test chooses the
// shell columns a tree is built from: many, hidden, for the secondary interface, duplicated.
#include <string>
#include <vector>

#include "explorer/tests/ExplorerFoldersKit.h"
#include "platform/win/kernel/Unicode.h"

namespace vet::testing {

struct TDescribedColumn {
  std::u16string Title;
  win::SHCOLSTATEF State = win::SHCOLSTATE_TYPE_STR | win::SHCOLSTATE_ONBYDEFAULT;
};

class TColumnFolder : public shell::testing::ForwardingFolder<win::IShellFolder2> {
public:
  TColumnFolder(win::ComPtr<win::IShellFolder> Inner, std::vector<TDescribedColumn> Columns)
      : ForwardingFolder(std::move(Inner)), FColumns(std::move(Columns)) {}

  win::HRESULT GetDefaultColumnState(win::UINT Column, win::SHCOLSTATEF* Flags) override {
    if (Column >= FColumns.size()) return win::E_INVALIDARG;
    *Flags = FColumns[Column].State;
    return win::S_OK;
  }
  win::HRESULT MapColumnToSCID(win::UINT, win::SHCOLUMNID*) override { return win::E_NOTIMPL; }
  win::HRESULT GetDetailsEx(win::PCUITEMID_CHILD, const win::SHCOLUMNID*, win::VARIANT*) override {
    return win::E_NOTIMPL;
  }
  // Titles only; items have no details here.
  win::HRESULT GetDetailsOf(win::PCUITEMID_CHILD PIDL, win::UINT Column, win::SHELLDETAILS* Details) override {
    if (PIDL || Column >= FColumns.size()) return win::E_INVALIDARG;
    const std::u16string& title = FColumns[Column].Title;
    auto* copy = static_cast<win::WCHAR*>(win::CoTaskMemAlloc((title.size() + 1) * sizeof(win::WCHAR)));
    std::copy(title.begin(), title.end(), copy);
    copy[title.size()] = 0;
    Details->fmt = 0;
    Details->str.uType = win::STRRET_WSTR;
    Details->str.pOleStr = copy;
    return win::S_OK;
  }

private:
  std::vector<TDescribedColumn> FColumns;
};

// Describes Columns for an item that has not been asked about its columns yet; the folder
// lives as long as the item.
inline void DescribeColumns(shell::TNamespace* Item, std::vector<TDescribedColumn> Columns) {
  win::ComPtr<TColumnFolder> folder(new TColumnFolder(Item->ShellFolderIntf(), std::move(Columns)));
  shell::TNamespaceAccess::SetShellFolder(Item, folder.Get());
}

// A tree whose next root describes Columns (set before the root is).
inline void DescribeNextRoot(TCustomVirtualExplorerTree* Tree, std::vector<TDescribedColumn> Columns) {
  Tree->OnRootChanging = [Columns](TCustomVirtualExplorerTree*, TRootFolder, shell::TNamespace*,
                                   shell::TNamespace* NewRoot, bool&) {
    if (NewRoot) DescribeColumns(NewRoot, Columns);
  };
}

// Columns "C0".."C<n-1>", on by default.
inline std::vector<TDescribedColumn> NumberedColumns(int Count) {
  std::vector<TDescribedColumn> columns;
  for (int i = 0; i < Count; ++i) columns.push_back(TDescribedColumn{u"C" + win::Utf8ToUtf16(std::to_string(i))});
  return columns;
}

}  // namespace vet::testing
