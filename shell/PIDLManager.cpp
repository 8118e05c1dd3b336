/*
 * Walks, cuts, joins and stores item identifier lists, which are runs of items that each begin
 * with their own 2-byte length, closed by a zero length. Most methods step from item to item by
 * that length and trust the list to be well formed; only loading from a stream checks the
 * structure first. New lists come from the shell's allocator and must go back to it through
 * FreePIDL. The comparison functions answer false until BindShellPIDLFunctions has run, and
 * StartsWithPIDL depends on them.
 */
#include "shell/PIDLManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/streams/Streams.h"
#include "platform/win/kernel/Modules.h"
#include "platform/win/user/Cursor.h"
#include "shell/MemoryStreamHelper.h"

namespace shell {
using namespace win;

TCommonPIDLManager* PIDLMgr = nullptr;

namespace {

// Items start at any byte: cb is read and written without assuming alignment.
uint16_t CbAt(const void* at) {
  uint16_t cb;
  std::memcpy(&cb, at, 2);
  return cb;
}
void SetCbAt(void* at, uint16_t cb) { std::memcpy(at, &cb, 2); }

BYTE* Bytes(PItemIDList pidl) { return reinterpret_cast<BYTE*>(pidl); }

// Whether `size` bytes hold items of cb >= 2 ending in a terminator exactly at the end.
bool IsWholeList(const BYTE* bytes, int64_t size) {
  // For the bytes 04 00 xx xx 00 00, size is 6: the first item takes 4 bytes, at becomes 4, and
  // the zero found there is at size - 2, so the list is whole.
  int64_t at = 0;
  while (at + 2 <= size) {
    const uint16_t cb = CbAt(bytes + at);
    if (cb == 0) return at == size - 2;
    // An item must leave room for the 2-byte terminator, and a cb of 1 could not even cover its
    // own length field.
    if (cb < 2 || at + cb > size - 2) return false;
    at += cb;
  }
  return false;
}

[[noreturn]] void ReadError() { throw gui::EReadError("Stream read error"); }

using TILIsEqual = BOOL (*)(LPCITEMIDLIST, LPCITEMIDLIST);
using TILIsParent = BOOL (*)(LPCITEMIDLIST, LPCITEMIDLIST, BOOL);
TILIsEqual BoundILIsEqual = nullptr;
TILIsParent BoundILIsParent = nullptr;
HMODULE LoadedShell32 = nullptr;  // only when the binding had to load it

}  // namespace

TCommonPIDLManager::TCommonPIDLManager() {
  if (SHGetMalloc(FShellMalloc.ReleaseAndGetAddressOf()) == E_FAIL)
    throw gui::EOutOfMemory("Can not allocate the IMalloc memory interface");
}

PItemIDList TCommonPIDLManager::AppendPIDL(PItemIDList First, PItemIDList Second) {
  if (!Second) return DuplicatePIDL(First);
  // First loses its terminator so that the items run on: sizes 12 and 8 give 10 + 8 = 18 bytes,
  // closed by Second's terminator.
  const int first = IsDesktopPIDL(First) ? 0 : std::max(0, PIDLSize(First) - 2), second = PIDLSize(Second);
  auto* result = static_cast<BYTE*>(FShellMalloc->Alloc(SIZE_T(first + second)));
  if (!result) return nullptr;
  if (first) std::memcpy(result, First, size_t(first));
  std::memcpy(result + first, Second, size_t(second));
  return reinterpret_cast<PItemIDList>(result);
}

PItemIDList TCommonPIDLManager::DuplicatePIDL(PItemIDList PIDL) {
  if (!PIDL) return nullptr;
  const int size = PIDLSize(PIDL);
  void* copy = FShellMalloc->Alloc(SIZE_T(size));
  if (copy) std::memcpy(copy, PIDL, size_t(size));
  return static_cast<PItemIDList>(copy);
}

void TCommonPIDLManager::FreePIDL(PItemIDList PIDL) {
  if (PIDL) FShellMalloc->Free(PIDL);
}

void TCommonPIDLManager::FreeAndNilPIDL(PItemIDList& PIDL) {
  // The caller's variable is cleared before the block is freed, so it never points at freed
  // memory.
  PItemIDList old = PIDL;
  PIDL = nullptr;
  FreePIDL(old);
}

void TCommonPIDLManager::FreeShellMemory(void* Block) { FShellMalloc->Free(Block); }

bool TCommonPIDLManager::IsDesktopPIDL(PItemIDList PIDL) { return PIDL && CbAt(PIDL) == 0; }

int TCommonPIDLManager::ItemIDCount(PItemIDList PIDL) {
  int count = 0;
  for (BYTE* at = Bytes(PIDL); at && CbAt(at) != 0; at += CbAt(at)) ++count;
  return count;
}

PItemIDList TCommonPIDLManager::NextItemID(PItemIDList ItemID) {
  return reinterpret_cast<PItemIDList>(Bytes(ItemID) + CbAt(ItemID));
}

PItemIDList TCommonPIDLManager::LastItemID(PItemIDList PIDL) {
  if (!PIDL) return nullptr;
  const int count = ItemIDCount(PIDL);
  PItemIDList last = PIDL;
  for (int i = 1; i < count; ++i) last = NextItemID(last);
  return last;
}

int TCommonPIDLManager::PIDLSize(PItemIDList PIDL) {
  if (!PIDL) return 0;
  // The 2 is the terminator: items of 4 and 6 bytes give 12.
  int size = 2;
  for (BYTE* at = Bytes(PIDL); CbAt(at) != 0; at += CbAt(at)) size += CbAt(at);
  return size;
}

PItemIDList TCommonPIDLManager::StripLastItemID(PItemIDList PIDL) {
  // A list of one item becomes the desktop's empty list; on the desktop itself a zero is written
  // over a zero.
  if (PItemIDList last = LastItemID(PIDL)) SetCbAt(last, 0);
  return PIDL;
}

PItemIDList TCommonPIDLManager::SplitLastItemID(PItemIDList PIDL, uint16_t& SavedCB, PItemIDList& CutAt) {
  SavedCB = 0;
  CutAt = nullptr;
  if (!PIDL) return PIDL;
  CutAt = LastItemID(PIDL);
  SavedCB = CbAt(CutAt);
  SetCbAt(CutAt, 0);
  return PIDL;
}

bool TCommonPIDLManager::StartsWithPIDL(PItemIDList PIDL, PItemIDList Prefix) {
  if (!PIDL || !Prefix) return false;
  const int n = ItemIDCount(Prefix);
  // A shorter list cannot match, and this test also keeps the walk below from running past PIDL's
  // terminator.
  if (ItemIDCount(PIDL) < n) return false;
  BYTE* cut = Bytes(PIDL);
  for (int i = 0; i < n; ++i) cut += CbAt(cut);
  // PIDL holds only its first n items while it is compared; the word goes back however the
  // comparison ends.
  struct Restore {
    BYTE* at;
    uint16_t word;
    ~Restore() { SetCbAt(at, word); }
  } restore{cut, CbAt(cut)};
  // The caller's list is changed for a moment, so it must be writable and no other thread may use
  // it during the call.
  SetCbAt(cut, 0);
  return ILIsEqualSafe(PIDL, Prefix);
}

PItemIDList TCommonPIDLManager::LoadPIDLFromStream(gui::TStream* Stream) {
  if (!Stream) return nullptr;
  TCommonMemoryStreamHelper helper;
  const int32_t size = helper.ReadLongValue(*Stream);
  if (size <= 0) return nullptr;
  const int64_t position = Stream->Position(), end = Stream->Size();
  // The size is compared with what the stream still holds before allocating, so a damaged record
  // cannot ask for a huge block.
  if (size < 2 || position < 0 || end < 0 || size > end - position) ReadError();
  auto* bytes = static_cast<BYTE*>(FShellMalloc->Alloc(SIZE_T(size)));
  if (!bytes) throw gui::EOutOfMemory("Out of memory");
  try {
    Stream->ReadBuffer(bytes, size);
    if (!IsWholeList(bytes, size)) ReadError();
  } catch (...) {
    FShellMalloc->Free(bytes);
    throw;
  }
  return reinterpret_cast<PItemIDList>(bytes);
}

void TCommonPIDLManager::SavePIDLToStream(gui::TStream* Stream, PItemIDList PIDL) {
  const int size = PIDLSize(PIDL);
  // A nil list is stored as size 0 with no bytes, which LoadPIDLFromStream reads back as nil.
  TCommonMemoryStreamHelper().WriteLongValue(*Stream, size);
  if (size > 0) Stream->WriteBuffer(PIDL, size);
}

void BindShellPIDLFunctions() {
  HMODULE shell32 = GetModuleHandleA("shell32.dll");
  // GetModuleHandleA adds no reference, so only a library loaded here is remembered for
  // UnbindShellPIDLFunctions to free.
  if (!shell32) shell32 = LoadedShell32 = LoadLibraryA("shell32.dll");
  BoundILIsEqual = shell32 ? reinterpret_cast<TILIsEqual>(GetProcAddress(shell32, MAKEINTRESOURCEA(21))) : nullptr;
  BoundILIsParent = shell32 ? reinterpret_cast<TILIsParent>(GetProcAddress(shell32, MAKEINTRESOURCEA(23))) : nullptr;
}

void UnbindShellPIDLFunctions() {
  // The pointers go first, so later comparisons answer false instead of calling into an unloaded
  // library.
  BoundILIsEqual = nullptr;
  BoundILIsParent = nullptr;
  if (LoadedShell32) FreeLibrary(LoadedShell32);
  LoadedShell32 = nullptr;
}

bool ILIsEqualSafe(PItemIDList A, PItemIDList B) { return BoundILIsEqual && A && B && BoundILIsEqual(A, B); }

bool ILIsParentSafe(PItemIDList Parent, PItemIDList Child, bool Immediate) {
  return BoundILIsParent && Parent && Child && BoundILIsParent(Parent, Child, Immediate);
}

}  // namespace shell
