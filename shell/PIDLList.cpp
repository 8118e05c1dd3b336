/*
 * Keeps item identifier lists as plain pointers and does their copying, freeing, loading and
 * saving through one private manager. Streaming works record by record and reports stream errors
 * as false.
 */
#include "shell/PIDLList.h"

#include <new>

#include "platform/gui/rtl/Exceptions.h"
#include "shell/MemoryStreamHelper.h"

namespace shell {

TCommonPIDLList::TCommonPIDLList() : FPIDLManager(std::make_unique<TCommonPIDLManager>()) {}

// Clear needs FPIDLManager, which still exists while this body runs.
TCommonPIDLList::~TCommonPIDLList() { Clear(); }

void TCommonPIDLList::AddPIDLCopy(PItemIDList PIDL) { Add(FPIDLManager->DuplicatePIDL(PIDL)); }

void TCommonPIDLList::Clear() {
  if (!FBorrowedPIDLs)
    for (int i = 0; i < Count(); ++i) FPIDLManager->FreePIDL(Items(i));
  TList::Clear();
}

bool TCommonPIDLList::LoadFromStream(gui::TStream* Stream) {
  try {
    // A negative count is a damaged record, not an empty list.
    const int32_t count = TCommonMemoryStreamHelper().ReadLongValue(*Stream);
    if (count < 0) return false;
    // A record of size 0 adds a nil entry, so positions and count survive a save and a load.
    for (int32_t i = 0; i < count; ++i) Add(FPIDLManager->LoadPIDLFromStream(Stream));
    return true;
  } catch (const gui::Exception&) {
  } catch (const std::bad_alloc&) {
  }
  return false;
}

bool TCommonPIDLList::SaveToStream(gui::TStream* Stream) {
  try {
    TCommonMemoryStreamHelper().WriteLongValue(*Stream, Count());
    for (int i = 0; i < Count(); ++i) FPIDLManager->SavePIDLToStream(Stream, Items(i));
    return true;
  } catch (const gui::Exception&) {
    return false;
  }
}

}  // namespace shell
