#pragma once
// Containers whose client area scrolls (forms, frames): the two scroll bars of the window,
// their range taken from the controls held (AutoScroll) or set, and the position moving the
// children.
#include <algorithm>
#include <memory>

#include "platform/gui/controls/Controls.h"

namespace gui {

class TScrollingWinControl;

// One of the window's own scroll bars. Range is the extent of the content in pixels; the bar
// shows while Visible and the range exceeds the client area. Position is the content's
// offset, kept within what the client area leaves.
class TControlScrollBar : public TPersistent {
  QUORVEX_CLASS(TControlScrollBar, TPersistent)

public:
  TControlScrollBar(TScrollingWinControl* Control, TScrollBarKind Kind) : FControl(Control), FKind(Kind) {}

  TScrollBarKind Kind() const { return FKind; }
  // Pixels moved by a click on an arrow.
  int Increment() const { return FIncrement; }
  void SetIncrement(int Value) { FIncrement = std::max(Value, 1); }
  int Range() const { return FRange; }
  void SetRange(int Value);
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Whether the bar shows now.
  bool IsScrollBarVisible() const;
  void Assign(const TPersistent* Source) override;

  // With AutoScroll the range is worked out, so it is not stored.
  bool IsRangeStored() const;

  QUORVEX_PUBLISHED_DECL

protected:
  const TPersistent* GetOwner() const override;

private:
  friend class TScrollingWinControl;
  int Bar() const;
  // The client extent along the bar: what one page shows.
  int PageSize() const;
  void ScrollMessage(TMessage& Message);

  TScrollingWinControl* FControl;
  TScrollBarKind FKind;
  int FIncrement = 8;
  int FRange = 0;
  int FPosition = 0;
  bool FVisible = true;
};

class TScrollingWinControl : public TWinControl {
  QUORVEX_CLASS(TScrollingWinControl, TWinControl)

public:
  explicit TScrollingWinControl(TComponent* AOwner = nullptr);
  ~TScrollingWinControl() override;

  // The range follows the controls held: the right and bottom edges of those not aligned to
  // or anchored at the far side.
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value);
  TControlScrollBar* HorzScrollBar() const { return FHorzScrollBar.get(); }
  void SetHorzScrollBar(const TControlScrollBar* Value) { FHorzScrollBar->Assign(Value); }
  TControlScrollBar* VertScrollBar() const { return FVertScrollBar.get(); }
  void SetVertScrollBar(const TControlScrollBar* Value) { FVertScrollBar->Assign(Value); }
  void Dispatch(TMessage& Message) override;

protected:
  void CreateWnd() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  // Aligned controls take the whole scrolled extent, offset by the positions.
  void AdjustClientRect(TRect& Rect) override;

private:
  friend class TControlScrollBar;
  void CalcAutoRange();
  // Shows, hides and sets both bars for the ranges and the client area, and brings the
  // positions back within what is left.
  void UpdateScrollBars();

  std::unique_ptr<TControlScrollBar> FHorzScrollBar;
  std::unique_ptr<TControlScrollBar> FVertScrollBar;
  bool FAutoScroll = true;
  bool FUpdatingScrollBars = false;
};

}  // namespace gui
