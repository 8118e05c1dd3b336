#pragma once
// The class library's own drag and drop. A control starts a drag with BeginDrag; from then on
// the mouse belongs to the drag: each move finds the control under it (CM_DRAG dmFindTarget
// to the window there), tells it that the drag entered, moves or left (dmDragEnter,
// dmDragMove, dmDragLeave; a non-zero result accepts), shows the drag object's cursor and
// image, and releasing the button drops on the control that accepted last (dmDragDrop).
// Escape cancels. The drag object hears how it ended (Finished).
// Not built: docking drags (a TDragRec's Docking is always false).
#include "platform/gui/controls/Controls.h"
#include "platform/gui/controls/ImgList.h"

namespace gui {

// What a class-library drag carries. One given by OnStartDrag stays its giver's; the one the
// library makes when none is given is freed when the drag ends.
class TDragObject : public TObject {
  QUORVEX_CLASS(TDragObject, TObject)

public:
  // The mouse (screen), the control it is over and the point in that control's client area.
  TPoint DragPos() const { return FDragPos; }
  TControl* DragTarget() const { return FDragTarget; }
  TPoint DragTargetPos() const { return FDragTargetPos; }
  // The drag is being cancelled, or was dropped on a control that accepted it.
  bool Cancelling() const { return FCancelling; }
  bool Dropped() const { return FDropped; }

  // The cursor over a control that accepts the drag or refuses it at its point (X, Y).
  virtual TCursor GetDragCursor(bool Accepted, int X, int Y);
  // The images whose drag image follows the mouse; none by default.
  virtual TDragImageList* GetDragImages() { return nullptr; }
  // The drag ended: dropped on Target at its client point (X, Y) when Accepted; otherwise
  // refused, dropped nowhere or cancelled, and Target is null.
  virtual void Finished(TObject* Target, int X, int Y, bool Accepted);

private:
  friend class TDragTracker;
  TPoint FDragPos{}, FDragTargetPos{};
  TControl* FDragTarget = nullptr;
  bool FCancelling = false, FDropped = false;
};

// A drag of a control.
class TBaseDragControlObject : public TDragObject {
  QUORVEX_CLASS(TBaseDragControlObject, TDragObject)

public:
  explicit TBaseDragControlObject(TControl* AControl) : FControl(AControl) {}
  TControl* Control() const { return FControl; }
  // Tells the control: DragCanceled unless accepted, then AfterDragEnd.
  void Finished(TObject* Target, int X, int Y, bool Accepted) override;

private:
  TControl* FControl;
};

// The drag object the library makes for a control whose OnStartDrag gives none: the
// control's drag cursor and drag images.
class TDragControlObject : public TBaseDragControlObject {
  QUORVEX_CLASS(TDragControlObject, TBaseDragControlObject)

public:
  using TBaseDragControlObject::TBaseDragControlObject;
  TCursor GetDragCursor(bool Accepted, int X, int Y) override;
  TDragImageList* GetDragImages() override;
};

// An image list that shows one of its images under the mouse during a drag, drawn on the
// screen over everything (the platform's one drag image at a time).
class TDragImageList : public TCustomImageList {
  QUORVEX_CLASS(TDragImageList, TCustomImageList)

public:
  using TCustomImageList::TCustomImageList;
  ~TDragImageList() override;

  // The image a drag shows and where in it the mouse holds it; false for a bad index.
  bool SetDragImage(int Index, int HotSpotX, int HotSpotY);
  int DragIndex() const { return FDragIndex; }
  TPoint DragHotspot() const { return FDragHotspot; }
  // Shows the image with the mouse at screen point (X, Y); false when another drag image is
  // showing or the list has no such image.
  bool BeginDrag(int X, int Y);
  bool DragMove(int X, int Y);
  // Takes the image off the screen (while the window under it repaints) and puts it back.
  void HideDragImage();
  void ShowDragImage();
  void EndDrag();
  bool Dragging() const { return FDragging; }

private:
  int FDragIndex = 0;
  TPoint FDragHotspot{};
  bool FDragging = false;
};

namespace detail {
// A control or an image list going away while a drag may use it.
void DragControlDestroyed(TControl* Control);
void DragImagesDestroyed(TDragImageList* Images);
}  // namespace detail

// The object of the class-library drag running now, or null.
TDragObject* DragObject();
// Cancels the running class-library drag, if any.
void CancelDrag();

}  // namespace gui
