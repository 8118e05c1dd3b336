#pragma once
// Frames: a container of controls read from its own stored description, placed on forms (or
// other containers) as often as wanted, each copy owning its components.
//
// A frame's description is read once the frame is a finished C++ object: AfterConstruction
// does it for a frame made in code (NewFrame<T> calls it), and a frame read from a form's
// description ("inline" header) reads its own first, then the form's overrides.
#include <memory>
#include <type_traits>

#include "platform/gui/forms/Forms.h"

namespace gui {

class TCustomFrame : public TScrollingWinControl {
  QUORVEX_CLASS(TCustomFrame, TScrollingWinControl)

public:
  explicit TCustomFrame(TComponent* AOwner = nullptr);
  ~TCustomFrame() override;

  // Reads the stored descriptions of the frame's class and its ancestors below TFrame, once.
  void AfterConstruction();

  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  // Components read inside the frame, also from a form's description, belong to the frame.
  TComponent* GetChildOwner() override { return this; }
  void ReadState(TReader* Reader) override;
  void WriteState(TWriter* Writer) override;

private:
  bool FDescribed = false;
};

class TFrame : public TCustomFrame {
  QUORVEX_CLASS(TFrame, TCustomFrame)

public:
  using TCustomFrame::TCustomFrame;

  QUORVEX_PUBLISHED_DECL
};

// A frame of class T owned by AOwner, read from its description.
template <class T>
T* NewFrame(TComponent* AOwner) {
  static_assert(std::is_base_of_v<TCustomFrame, T>);
  auto frame = std::make_unique<T>(AOwner);
  frame->AfterConstruction();
  return frame.release();
}

}  // namespace gui
