// The drag objects of the class library's drag and drop, and the image list of drag images.
#include "platform/gui/controls/DragObjects.h"

#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/ImageList.h"

namespace gui {
using namespace win;

TCursor TDragObject::GetDragCursor(bool Accepted, int, int) { return Accepted ? crDrag : crNoDrop; }

void TDragObject::Finished(TObject*, int, int, bool) {}

void TBaseDragControlObject::Finished(TObject* Target, int X, int Y, bool Accepted) {
  // The cancel notice comes before the end notice, and AfterDragEnd follows in both cases, so a
  // control can do its final work there.
  if (!Accepted) FControl->DragCanceled();
  FControl->AfterDragEnd(Target, X, Y);
}

TCursor TDragControlObject::GetDragCursor(bool Accepted, int, int) {
  return Accepted ? Control()->DragCursor() : crNoDrop;
}

TDragImageList* TDragControlObject::GetDragImages() { return Control()->GetDragImages(); }

TDragImageList::~TDragImageList() {
  // The running drag drops its pointer to this list first, so it no longer calls it; EndDrag then
  // takes a showing image off the screen.
  detail::DragImagesDestroyed(this);
  EndDrag();
}

bool TDragImageList::SetDragImage(int Index, int HotSpotX, int HotSpotY) {
  // A bad index leaves the earlier image and hotspot as they were.
  if (Index < 0 || Index >= Count()) return false;
  FDragIndex = Index;
  FDragHotspot = {HotSpotX, HotSpotY};
  return true;
}

bool TDragImageList::BeginDrag(int X, int Y) {
  if (FDragging || !ImageList_BeginDrag(Handle(), FDragIndex, FDragHotspot.x, FDragHotspot.y)) return false;
  FDragging = true;
  // Entering on the desktop window makes X and Y screen coordinates, which is what the tracker
  // passes to DragMove.
  ImageList_DragEnter(GetDesktopWindow(), X, Y);
  return true;
}

bool TDragImageList::DragMove(int X, int Y) { return FDragging && ImageList_DragMove(X, Y); }

void TDragImageList::HideDragImage() {
  if (FDragging) ImageList_DragShowNolock(FALSE);
}

void TDragImageList::ShowDragImage() {
  if (FDragging) ImageList_DragShowNolock(TRUE);
}

void TDragImageList::EndDrag() {
  if (!FDragging) return;
  // With the flag down, a second EndDrag does nothing, so the destructor may call it after a
  // normal end.
  FDragging = false;
  ImageList_DragLeave(GetDesktopWindow());
  ImageList_EndDrag();
}

}  // namespace gui
