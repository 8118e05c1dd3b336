#pragma once
// How the explorer controls order shell items: folders before everything else whatever the
// key, then by size, time, text or type, ties broken by the folder's own order; and in-place
// sorts of item lists by a folder's order.
#include <cstdint>
#include <string>

#include "platform/gui/rtl/Lists.h"
#include "platform/win/kernel/FileTimes.h"
#include "shell/Namespace.h"

namespace shell {

enum TFileSort : uint8_t { fsFileType, fsFileExtension };

// Every comparison answers negative when NS1 sorts before NS2, 0 when they tie, positive
// after.
class TShellSortHelper : public gui::TObject {
  QUORVEX_CLASS(TShellSortHelper, gui::TObject)

public:
  // Read by CompareByType only.
  TFileSort FileSort = fsFileType;

  // The parent folder's order in Column; above column 0 a tie goes by the in-folder names,
  // ignoring case. 0 when NS1 has no parent folder.
  virtual int CompareByShell(int Column, TNamespace* NS1, TNamespace* NS2);
  // -1 when only NS1 is a folder, 1 when only NS2 is, else 0.
  virtual int CompareFoldersFirst(TNamespace* NS1, TNamespace* NS2);
  virtual int CompareBySize(TNamespace* NS1, TNamespace* NS2);
  // The two items' times of one kind, given by the caller.
  virtual int CompareByFileTime(const win::FILETIME& FileTime1, const win::FILETIME& FileTime2, TNamespace* NS1,
                                TNamespace* NS2);
  virtual int CompareByText(const std::u16string& Text1, const std::u16string& Text2, TNamespace* NS1,
                            TNamespace* NS2);
  // By type name, or by extension (dot included; none sorts first), where items outside the
  // file system tie.
  virtual int CompareByType(TNamespace* NS1, TNamespace* NS2);
};

// Sort entries L..R in place by the folder's CompareIDs (column 0 for the array). A failed
// comparison counts as a tie; equal entries may change places. An index outside the entries
// raises EListError; a range of one entry or none, or no folder, changes nothing.
void SortPIDLArray(TPIDLArray& PIDLs, win::IShellFolder* Folder, int L, int R);
void SortPIDLList(gui::TList* PIDLs, win::IShellFolder* Folder, int L, int R, int Column);

}  // namespace shell
