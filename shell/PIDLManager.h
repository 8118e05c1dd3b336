#pragma once
// Item identifier lists (PIDLs) as the whole library handles them: copied, joined, counted,
// split and compared, allocated and freed through the shell's task allocator, and stored in
// streams as records (a signed 32-bit size including the 2-byte terminator, then the bytes;
// size 0 for no list).
#include <cstdint>

#include "platform/gui/rtl/Object.h"
#include "platform/win/com/ComPtr.h"
#include "platform/win/com/TaskMemory.h"
#include "platform/win/shell/ItemIdList.h"

namespace gui {
class TStream;
}

namespace shell {

using PItemIDList = win::LPITEMIDLIST;

// Holds the shell's allocator and nothing else, so one manager serves any number of threads.
class TCommonPIDLManager : public gui::TObject {
  QUORVEX_CLASS(TCommonPIDLManager, gui::TObject)

public:
  // Raises EOutOfMemory "Can not allocate the IMalloc memory interface" when the shell has
  // no allocator to give.
  TCommonPIDLManager();

  win::IMalloc* ShellMalloc() const { return FShellMalloc.Get(); }

  // First's items followed by Second (with its terminator); a nil or desktop First gives a
  // copy of Second, a nil Second a copy of First. Nil when out of memory.
  PItemIDList AppendPIDL(PItemIDList First, PItemIDList Second);
  // A copy; nil for nil or when out of memory.
  PItemIDList DuplicatePIDL(PItemIDList PIDL);
  void FreePIDL(PItemIDList PIDL);
  void FreeAndNilPIDL(PItemIDList& PIDL);
  // Any block the shell's allocator handed out.
  void FreeShellMemory(void* Block);

  bool IsDesktopPIDL(PItemIDList PIDL);
  int ItemIDCount(PItemIDList PIDL);
  // The address cb bytes further; no test of any kind.
  PItemIDList NextItemID(PItemIDList ItemID);
  // The last item of two or more; the PIDL itself for one item or the desktop; nil for nil.
  PItemIDList LastItemID(PItemIDList PIDL);
  // Bytes with the terminator; 0 for nil.
  int PIDLSize(PItemIDList PIDL);
  // Cuts the last item off in place (the block keeps its size) and answers PIDL.
  PItemIDList StripLastItemID(PItemIDList PIDL);
  // As StripLastItemID, remembering the cut-off cb and where it was: writing SavedCB back at
  // CutAt restores the list.
  PItemIDList SplitLastItemID(PItemIDList PIDL, uint16_t& SavedCB, PItemIDList& CutAt);
  // Whether PIDL equals Prefix or names an item below it; PIDL is unchanged afterwards.
  bool StartsWithPIDL(PItemIDList PIDL, PItemIDList Prefix);

  // Nil for a nil stream or a record of size 0 or less. A record that is not one whole list
  // (a size below 2 or past the stream's end, an item's cb below 2 or past the size, no
  // terminator exactly at its end) raises EReadError before anything is allocated for it.
  PItemIDList LoadPIDLFromStream(gui::TStream* Stream);
  void SavePIDLToStream(gui::TStream* Stream, PItemIDList PIDL);

private:
  win::ComPtr<win::IMalloc> FShellMalloc;
};

// The shell's comparison functions, bound by ordinal (21, 23) from shell32 at start-up.
void BindShellPIDLFunctions();
void UnbindShellPIDLFunctions();
// False when unbound or either list is nil; otherwise the shell's answer.
bool ILIsEqualSafe(PItemIDList A, PItemIDList B);
bool ILIsParentSafe(PItemIDList Parent, PItemIDList Child, bool Immediate);

// The common objects' manager, used by the operations above and the utilities.
extern TCommonPIDLManager* PIDLMgr;

}  // namespace shell
