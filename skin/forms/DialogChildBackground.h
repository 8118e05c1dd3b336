#pragma once
// The background a skinned dialog gives its children (TacDialogWnd::AnswerBgInfo and
// AnswerChildColors are defined with this): brushes cut from the dialog's image for the
// children that paint their own look, so that a child asking for its background
// (WM_CTLCOLORSTATIC, WM_CTLCOLORBTN) draws over the pixels it lies on.
#include <vector>

#include "platform/gui/graphics/Rect.h"
#include "platform/win/Types.h"

namespace gui {
class TBitmap;
}

namespace skin {

class TChildBrushes {
public:
  TChildBrushes() = default;
  TChildBrushes(const TChildBrushes&) = delete;
  TChildBrushes& operator=(const TChildBrushes&) = delete;
  ~TChildBrushes() { Clear(); }
  // A brush of Image's pixels in Place (the child's client area in the image), cut from the
  // part of Place over Image; Origin is where that part begins in the child (the brush origin to
  // set). Kept for the child while it stays there, until Clear. Null when Place holds no pixel of
  // Image, or when the brush cannot be made (the child keeps its own face).
  win::HBRUSH For(win::HWND Child, const gui::TRect& Place, gui::TBitmap* Image, win::POINT& Origin);
  // The child's brush freed: the child is being destroyed.
  void Forget(win::HWND Child);
  // Every brush freed: the image changed.
  void Clear();

private:
  struct TEntry {
    win::HWND Child;
    gui::TRect Place;
    win::POINT Origin;
    win::HBRUSH Brush;
  };
  std::vector<TEntry> FEntries;
};

}  // namespace skin
