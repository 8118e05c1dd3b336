#pragma once
// A list of PIDLs that owns them (unless BorrowedPIDLs), with its own stream form: a signed
// 32-bit count, then that many PIDL records.
#include <memory>

#include "platform/gui/rtl/Lists.h"
#include "shell/PIDLManager.h"

namespace shell {

class TCommonPIDLList : public gui::TList {
  QUORVEX_CLASS(TCommonPIDLList, gui::TList)

public:
  TCommonPIDLList();
  ~TCommonPIDLList() override;

  TCommonPIDLManager* PIDLManager() const { return FPIDLManager.get(); }
  bool BorrowedPIDLs() const { return FBorrowedPIDLs; }
  void SetBorrowedPIDLs(bool Value) { FBorrowedPIDLs = Value; }
  PItemIDList Items(int Index) const { return static_cast<PItemIDList>(TList::Items(Index)); }

  void AddPIDLCopy(PItemIDList PIDL);
  // Frees every entry unless borrowed, then empties the list.
  void Clear();
  // Appends the stored entries to those present; false when the stream ends, holds a
  // malformed record or a negative count, or memory runs out, the entries read until then
  // staying.
  virtual bool LoadFromStream(gui::TStream* Stream);
  virtual bool SaveToStream(gui::TStream* Stream);

private:
  std::unique_ptr<TCommonPIDLManager> FPIDLManager;
  bool FBorrowedPIDLs = false;
};

}  // namespace shell
