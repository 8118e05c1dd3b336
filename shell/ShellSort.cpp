/*
 * Orders shell items in two ways. TShellSortHelper compares two namespaces by size, time, text or
 * type: folders come first, then the key decides, and ties mostly go to the shell's own order for
 * column 0. SortPIDLArray and SortPIDLList sort bare item lists of one folder through a shared
 * quicksort that asks that folder's CompareIDs.
 */
#include "shell/ShellSort.h"

#include <algorithm>

#include "platform/gui/rtl/FileNames.h"
#include "shell/WideStrings.h"

namespace shell {
using namespace win;

int TShellSortHelper::CompareByShell(int Column, TNamespace* NS1, TNamespace* NS2) {
  if (!NS1->ParentShellFolderIntf()) return 0;
  int result = NS2->ComparePIDL(NS1->RelativePIDL(), false, Column);
  // Columns other than the first often tie, so the display names decide.
  if (Column > 0 && result == 0) result = CompareTextW(NS1->DisplayNameInFolder(), NS2->DisplayNameInFolder());
  return result;
}

int TShellSortHelper::CompareFoldersFirst(TNamespace* NS1, TNamespace* NS2) {
  const bool folder1 = NS1->IsFolder(), folder2 = NS2->IsFolder();
  return folder1 == folder2 ? 0 : folder1 ? -1 : 1;
}

int TShellSortHelper::CompareBySize(TNamespace* NS1, TNamespace* NS2) {
  if (int result = CompareFoldersFirst(NS1, NS2)) return result;
  const int64_t size1 = NS1->FileSize(), size2 = NS2->FileSize();
  // Compared rather than subtracted, since the difference may not fit an int: 5 GiB less 1 GiB is
  // 2^32, which would be cut to 0.
  if (size1 != size2) return size1 < size2 ? -1 : 1;
  return CompareByShell(0, NS1, NS2);
}

int TShellSortHelper::CompareByFileTime(const FILETIME& FileTime1, const FILETIME& FileTime2, TNamespace* NS1,
                                        TNamespace* NS2) {
  if (int result = CompareFoldersFirst(NS1, NS2)) return result;
  if (int result = CompareFileTime(&FileTime1, &FileTime2)) return result;
  return CompareByShell(0, NS1, NS2);
}

int TShellSortHelper::CompareByText(const std::u16string& Text1, const std::u16string& Text2, TNamespace* NS1,
                                    TNamespace* NS2) {
  if (int result = CompareFoldersFirst(NS1, NS2)) return result;
  if (int result = CompareTextW(Text1, Text2)) return result;
  return CompareByShell(0, NS1, NS2);
}

int TShellSortHelper::CompareByType(TNamespace* NS1, TNamespace* NS2) {
  if (FileSort == fsFileType) return CompareByText(NS1->FileTypeText(), NS2->FileTypeText(), NS1, NS2);
  // Must come before the file-system test, so that a folder still precedes a file when either lies
  // outside the file system.
  if (int result = CompareFoldersFirst(NS1, NS2)) return result;
  if (!NS1->IsFileSystem() || !NS2->IsFileSystem()) return 0;
  // The extension comes from the parsing name, because a display name may hide it. It passes
  // through 8-bit text for ExtractFileExt.
  auto extension = [](TNamespace* ns) {
    return AnsiToWide(gui::ExtractFileExt(WideToAnsi(ns->DisplayNameForParsingAddress())));
  };
  return CompareByText(extension(NS1), extension(NS2), NS1, NS2);
}

namespace {

// The quicksort both sorts share. Entries are read and written through Entries, which checks
// the index. The scans stop at the range's ends even when the folder's order is inconsistent;
// the smaller part is sorted first so the recursion stays shallow.
template <class TEntries>
void QuickSortPIDLs(TEntries& Entries, IShellFolder* Folder, int Column, int L, int R) {
  auto compare = [&](PItemIDList a, PItemIDList b) {
    const HRESULT hr = Folder->CompareIDs(Column, a, b);
    // CompareIDs returns its order as a signed 16-bit number in the low word: code 0xFFFF has to
    // become -1, not 65535. A failed comparison counts as equal.
    return SUCCEEDED(hr) ? int(int16_t(HRESULT_CODE(hr))) : 0;
  };
  while (L < R) {
    int I = L, J = R;
    // Holds the pointer itself, not its index, so swaps cannot change the pivot during a pass.
    const PItemIDList pivot = Entries.Get((L + R) / 2);
    do {
      while (I < R && compare(Entries.Get(I), pivot) < 0) ++I;
      while (J > L && compare(Entries.Get(J), pivot) > 0) --J;
      // Entries equal to the pivot are swapped too, so both scans keep moving; equal items may
      // therefore change their relative order.
      if (I <= J) {
        Entries.Swap(I, J);
        ++I;
        --J;
      }
    } while (I <= J);
    // If 0..9 splits into 0..2 and 3..9, the call recurses into 0..2 and the loop goes on with
    // 3..9. Each recursion thus gets less than half the range.
    if (J - L < R - I) {
      if (L < J) QuickSortPIDLs(Entries, Folder, Column, L, J);
      L = I;
    } else {
      if (I < R) QuickSortPIDLs(Entries, Folder, Column, I, R);
      R = J;
    }
  }
}

struct TArrayEntries {
  TPIDLArray& PIDLs;
  PItemIDList Get(int Index) const { return PIDLs[Check(Index)]; }
  void Swap(int A, int B) { std::swap(PIDLs[Check(A)], PIDLs[Check(B)]); }
  size_t Check(int Index) const {
    if (Index < 0 || size_t(Index) >= PIDLs.size()) throw gui::EListError("List index out of bounds (%d)", {Index});
    return size_t(Index);
  }
};

struct TListEntries {
  gui::TList& PIDLs;
  PItemIDList Get(int Index) const { return static_cast<PItemIDList>(PIDLs.Items(Index)); }
  void Swap(int A, int B) { PIDLs.Exchange(A, B); }
};

}  // namespace

// L and R are both inclusive: pass 0 and the count less one. An empty array gives 0 and -1, which
// sorts nothing. Only the pointers move, not the lists they point to.
void SortPIDLArray(TPIDLArray& PIDLs, IShellFolder* Folder, int L, int R) {
  if (!Folder) return;
  TArrayEntries entries{PIDLs};
  QuickSortPIDLs(entries, Folder, 0, L, R);
}

void SortPIDLList(gui::TList* PIDLs, IShellFolder* Folder, int L, int R, int Column) {
  if (!PIDLs || !Folder) return;
  TListEntries entries{*PIDLs};
  QuickSortPIDLs(entries, Folder, Column, L, R);
}

}  // namespace shell
