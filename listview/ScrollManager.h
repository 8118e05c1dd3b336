#pragma once
// The control's scrolling: content coordinates start at (0, 0); the window shows them
// shifted by the offsets and, in the views with a header, below the header strip. The
// manager keeps the offsets within the content, snaps them to whole cells in the
// horizontally flowing views, and shows the window's scroll bars as the content needs them.
#include "listview/ModelPersistent.h"
#include "platform/gui/graphics/Rect.h"

namespace lv {

class TBriskScrollManager : public TBriskOwnedPersistent {
  QUORVEX_CLASS(TBriskScrollManager, TBriskOwnedPersistent)

public:
  using TBriskOwnedPersistent::TBriskOwnedPersistent;

  int OffsetX() const { return FOffsetX; }
  int OffsetY() const { return FOffsetY; }
  // A change scrolls by the difference.
  void SetOffsetX(int Value);
  void SetOffsetY(int Value);
  // Moves the offsets, clamped; when they moved the bars follow, the control hears
  // DoScroll(old - new) and repaints.
  void ScrollBy(int DeltaX, int DeltaY);

  // Whether each bar may be shown at all.
  bool HorzEnabled = true;
  bool VertEnabled = true;
  // Horizontal offsets snap to whole cells in the list and film-strip views.
  bool HorzSnap = false;

  // The content's extent in content coordinates.
  const gui::TRect& ViewRect() const { return FViewRect; }
  int ViewWidth() const { return FViewRect.right - FViewRect.left; }
  int ViewHeight() const { return FViewRect.bottom - FViewRect.top; }
  // A new extent updates the bars; the control repaints when forced or when a bar went.
  // The same extent only repaints when forced.
  void SetViewRect(const gui::TRect& Value, bool Force);

  // Whether the control's window has the bar.
  bool HorzBarVisible() const;
  bool VertBarVisible() const;
  // The largest offsets the content allows (0 when it fits). With a horizontal bar in a
  // horizontally flowing view the largest horizontal offset is rounded up past the next
  // whole list cell, so that the last column can be scrolled fully into view.
  int MaxOffsetX() const;
  int MaxOffsetY() const;
  // Snaps X to a whole cell when snapping applies (rounding at half a cell, and up near the
  // end), then keeps both within 0 .. the largest offset. Both 0 without a control.
  void ClampOffsets(int& X, int& Y) const;
  // Shows or hides the bars as the content needs them and sets their range, page and
  // position. Nothing without a window, while updating the bars already, or inside the
  // control's update unless forced.
  void UpdateScrollBars(bool Redraw, bool Force);

  gui::TPoint MapContentToWindow(gui::TPoint P, bool IncludeHeader) const;
  gui::TPoint MapWindowToContent(gui::TPoint P, bool IncludeHeader) const;
  gui::TRect MapContentToWindow(const gui::TRect& R, bool IncludeHeader) const;
  gui::TRect MapWindowToContent(const gui::TRect& R, bool IncludeHeader) const;

private:
  int HeaderHeight(bool IncludeHeader) const;
  // The width of the cells the horizontal snapping uses in the current view.
  int SnapCellWidth() const;
  void SetBar(int Bar, int Maximum, int Position, int Page, bool Redraw);

  int FOffsetX = 0;
  int FOffsetY = 0;
  bool FBusy = false;
  gui::TRect FViewRect{};
};

}  // namespace lv
