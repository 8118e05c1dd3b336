#pragma once
// A list of shell items that frees them when it is cleared or destroyed.
#include "platform/gui/rtl/Lists.h"
#include "shell/Namespace.h"

namespace shell {

class TVirtualNameSpaceList : public gui::TObjectList {
  QUORVEX_CLASS(TVirtualNameSpaceList, gui::TObjectList)

public:
  TVirtualNameSpaceList() : TObjectList(true) {}

  int AddNamespace(TNamespace* NS) { return Add(NS); }
  // EListError for an index outside the list.
  TNamespace* GetNamespace(int Index) const { return static_cast<TNamespace*>(Items(Index)); }
};

}  // namespace shell
