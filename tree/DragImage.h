#pragma once
// TVTDragImage: the image of dragged rows (or a dragged header column) that follows the mouse.
// Here: its settings; rendering and moving it build on them.
#include <cstdint>

#include "platform/gui/Object.h"

namespace vt {

class TBaseVirtualTree;

class TVTDragImage : public gui::TObject {
  QUORVEX_CLASS(TVTDragImage, gui::TObject)

public:
  explicit TVTDragImage(TBaseVirtualTree* AOwner) : FOwner(AOwner) {}
  TBaseVirtualTree* Owner() const { return FOwner; }
  bool Fade() const { return FFade; }
  void SetFade(bool Value) { FFade = Value; }
  int PreBlendBias() const { return FPreBlendBias; }
  void SetPreBlendBias(int Value) { FPreBlendBias = Value; }
  int PostBlendBias() const { return FPostBlendBias; }
  void SetPostBlendBias(int Value) { FPostBlendBias = Value; }
  uint8_t Transparency() const { return FTransparency; }
  void SetTransparency(uint8_t Value) { FTransparency = Value; }

private:
  TBaseVirtualTree* FOwner;
  bool FFade = false;
  int FPreBlendBias = 0, FPostBlendBias = 0;
  uint8_t FTransparency = 128;
};

}  // namespace vt
