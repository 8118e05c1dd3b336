#pragma once
// The size of the check-box glyph per font size, measured once per size.
#include <memory>
#include <vector>

#include "platform/gui/rtl/Object.h"
#include "platform/win/Types.h"

namespace shell {

class TCommonCheckBound : public gui::TObject {
  QUORVEX_CLASS(TCommonCheckBound, gui::TObject)

public:
  int Size = 0;  // font size in points
  win::RECT Bounds{};
};

class TCommonCheckBoundManager : public gui::TObject {
  QUORVEX_CLASS(TCommonCheckBoundManager, gui::TObject)

public:
  ~TCommonCheckBoundManager() override { Clear(); }

  // The cached bounds of the box face glyph at Size, measured on first request.
  win::RECT GetCheckBounds(int Size);
  // The first entry of Size, or nullptr.
  TCommonCheckBound* FindBound(int Size) const;
  void Clear() { FBounds.clear(); }
  int Count() const { return int(FBounds.size()); }

private:
  std::vector<std::unique_ptr<TCommonCheckBound>> FBounds;
};

extern TCommonCheckBoundManager* CheckBoundManager;

}  // namespace shell
