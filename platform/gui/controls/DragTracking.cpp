// The running class-library drag. A hidden tracker window holds the capture, so every mouse
// message of the drag reaches its procedure however the application pumps; a keyboard hook
// takes Escape (which cancels) and re-asks the target when Shift or Ctrl change. The drag
// does not block: BeginDrag returns at once and the drag ends on a button release, Escape,
// EndDrag, CancelDrag or the loss of the capture.
#include <cstdlib>

#include "platform/gui/controls/DragObjects.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/Hooks.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Windows.h"

namespace gui {
using namespace win;

class TDragTracker {
public:
  static TDragTracker* Current() { return current; }
  static void Begin(TControl* Source, bool Immediate, int Threshold);

  TControl* Source() const { return FSource; }
  TDragObject* Object() const { return FObject; }
  // Ends the drag: dropped on the target that accepted it, or cancelled. Asked while a
  // control is being told something, the drag ends once that returns.
  void Finish(bool Drop);
  // A control is going away: a dying source ends the drag without being told.
  void Forget(TControl* Control);
  // Compares first, because the list being destroyed may not be the one this drag shows.
  void ImagesDestroyed(TDragImageList* Images) {
    if (FImages == Images) FImages = nullptr;
  }

private:
  enum TEnd : uint8_t { Running, Cancel, Drop };
  TDragTracker(TControl* Source, TDragObject* Object, bool Owned, int Threshold);
  ~TDragTracker();
  static LRESULT TrackerProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
  static LRESULT KeyboardHook(int Code, WPARAM Vk, LPARAM Flags);
  static HWND TrackerWindow();

  void Move(TPoint P);
  void Track(TPoint P);
  void Activate(TPoint P);
  TControl* FindTarget(TPoint P);
  bool Send(TDragMessage Message, TControl* Target);
  void ShowImage(bool Show);
  void End(TEnd How);

  static thread_local TDragTracker* current;
  static thread_local HHOOK hook;

  TControl* FSource;  // null once it is gone
  TDragObject* FObject;
  // True when Begin made the object itself; the destructor then deletes it, while an object given
  // by the start handler is left alone.
  bool FOwned;
  int FThreshold;
  TPoint FStart{};
  bool FPending = true;
  bool FAccepted = false;
  TDragImageList* FImages = nullptr;  // showing the image
  int FBusy = 0;                       // controls being told something
  TEnd FEnd = Running;                 // how the drag ends once they are done
};

thread_local TDragTracker* TDragTracker::current = nullptr;
thread_local HHOOK TDragTracker::hook = nullptr;

namespace {

// Posted to the tracker for a key the hook saw: wParam the virtual key, lParam 1 when down.
constexpr UINT kKeyInput = WM_USER + 0x0D0E;

TPoint CursorNow() {
  POINT p{};
  GetCursorPos(&p);
  return {p.x, p.y};
}

// The mouse position is packed as signed 16-bit client coordinates, and under capture it can lie
// outside the window: a low word of 0xFFF6 is x = -10. An unsigned reading would give 65526.
TPoint ScreenPointOf(HWND Window, LPARAM LParam) {
  POINT p{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
  ClientToScreen(Window, &p);
  return {p.x, p.y};
}

}  // namespace

TDragTracker::TDragTracker(TControl* Source, TDragObject* Object, bool Owned, int Threshold)
    : FSource(Source), FObject(Object), FOwned(Owned), FThreshold(Threshold), FStart(CursorNow()) {
  // Starting at the cursor lets a button release at the same point skip Move, so a plain click
  // stays pending and ends as not accepted.
  FObject->FDragPos = FStart;
}

TDragTracker::~TDragTracker() {
  if (FOwned) delete FObject;
}

HWND TDragTracker::TrackerWindow() {
  static thread_local HWND window = nullptr;
  // The window is kept for later drags of the same thread and made again if it has been destroyed;
  // the class is registered once for the process.
  if (window && IsWindow(window)) return window;
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = TrackerProc;
    wc.lpszClassName = u"TDragTracker";
    return RegisterClassW(&wc) != 0;
  }();
  (void)registered;
  window = CreateWindowExW(0, u"TDragTracker", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  return window;
}

void TDragTracker::Begin(TControl* Source, bool Immediate, int Threshold) {
  // One drag per thread: a second BeginDrag is ignored while one runs, before its source hears
  // anything.
  if (current) return;
  TDragObject* object = nullptr;
  Source->DoStartDrag(object);
  const bool owned = object == nullptr;
  if (owned) object = new TDragControlObject(Source);
  // A negative threshold asks for the default: the mouse object's setting, or 5 when there is no
  // such object.
  if (Threshold < 0) Threshold = Mouse ? Mouse->DragThreshold() : 5;
  current = new TDragTracker(Source, object, owned, Threshold);
  hook = SetWindowsHookExW(WH_KEYBOARD, KeyboardHook, nullptr, GetCurrentThreadId());
  SetCapture(TrackerWindow());
  // Taking the capture notifies the window that had it, and that code may cancel the drag, so
  // current is tested again.
  if (Immediate && current) current->Activate(current->FStart);
}

LRESULT TDragTracker::TrackerProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (!current) return DefWindowProcW(Window, Message, WParam, LParam);
  switch (Message) {
    case kKeyInput:
      // Only Escape going down cancels. Other keys sent here repeat the move at the present cursor
      // position, so the target can answer anew for the changed Shift or Ctrl; a pending drag has
      // no target to ask.
      if (WParam == VK_ESCAPE && LParam) current->Finish(false);
      else if (!current->FPending) current->Move(CursorNow());
      return 0;
    case WM_MOUSEMOVE: current->Move(ScreenPointOf(Window, LParam)); return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      // The drop happens where the button went up; the target there is asked once more first.
      const TPoint at = ScreenPointOf(Window, LParam);
      if (at != current->FObject->FDragPos) current->Move(at);
      // Move may have ended the drag and cleared current, so it is read again instead of being
      // kept from before.
      if (current) current->Finish(true);
      return 0;
    }
    case WM_CAPTURECHANGED: current->Finish(false); return 0;
  }
  return DefWindowProcW(Window, Message, WParam, LParam);
}

LRESULT TDragTracker::KeyboardHook(int Code, WPARAM Vk, LPARAM Flags) {
  if (Code == HC_ACTION && current && (Vk == VK_ESCAPE || Vk == VK_SHIFT || Vk == VK_CONTROL)) {
    // Bit 31 of the flags is set when a key is released, so the negation posts 1 for down and 0
    // for up. Posting leaves the work to TrackerProc, outside the hook.
    PostMessageW(TrackerWindow(), kKeyInput, Vk, !(Flags & LPARAM(1u << 31)));
    if (Vk == VK_ESCAPE) return 1;  // Escape belongs to the drag
  }
  return CallNextHookEx(hook, Code, Vk, Flags);
}

void TDragTracker::Activate(TPoint P) {
  FPending = false;
  // The image is kept in FImages only if BeginDrag succeeded; a null FImages makes the later image
  // steps do nothing.
  if (TDragImageList* images = FObject->GetDragImages(); images && images->BeginDrag(P.x, P.y)) FImages = images;
  Move(P);
}

void TDragTracker::Move(TPoint P) {
  ++FBusy;
  Track(P);
  --FBusy;
  if (FEnd != Running) End(FEnd);
}

void TDragTracker::Track(TPoint P) {
  FObject->FDragPos = P;
  if (FPending) {
    // The distance must exceed the threshold on one axis: with 5 and a start at x = 100, x = 105
    // still waits and x = 106 activates the drag. Until then no control is asked.
    if (std::abs(P.x - FStart.x) > FThreshold || std::abs(P.y - FStart.y) > FThreshold) Activate(P);
    return;
  }
  // The image is taken off before controls are told anything, since their handlers may repaint
  // beneath it.
  ShowImage(false);
  TControl* target = FindTarget(P);
  // The search sends a message to a control, whose code may ask for the drag to end; no new target
  // is entered after that.
  if (FEnd != Running) return;
  if (target != FObject->FDragTarget) {
    if (TControl* old = FObject->FDragTarget) {
      // The old target's answer must not count for the new one, so acceptance is reset before the
      // leave and set again only by the enter.
      FAccepted = false;
      Send(dmDragLeave, old);
    }
    FObject->FDragTarget = target;
    FAccepted = target && Send(dmDragEnter, target);
  } else if (target) {
    FAccepted = Send(dmDragMove, target);
  }
  if (FEnd != Running) return;
  const TPoint at = FObject->FDragTargetPos;
  if (Screen) SetCursor(Screen->Cursors(FObject->GetDragCursor(FAccepted, at.x, at.y)));
  if (FImages) FImages->DragMove(P.x, P.y);
  // The image returns where there is no target or where the target's style allows drag images;
  // over other controls it stays hidden.
  ShowImage(!FObject->FDragTarget || FObject->FDragTarget->ControlStyle().Contains(csDisplayDragImage));
}

TControl* TDragTracker::FindTarget(TPoint P) {
  // Climbs from the window under the mouse through its parents until one belongs to a control, so
  // a foreign child window counts as part of the control around it.
  HWND window = WindowFromPoint({P.x, P.y});
  TWinControl* control = nullptr;
  while (window && !(control = FindControl(window))) window = GetParent(window);
  if (!control) return nullptr;
  TDragRec rec{P, FObject, nullptr, false};
  // The answer travels as a pointer in the message result: CMDrag returns the control itself or
  // the child at that point.
  return reinterpret_cast<TControl*>(control->Perform(CM_DRAG, dmFindTarget, reinterpret_cast<LPARAM>(&rec)));
}

bool TDragTracker::Send(TDragMessage Message, TControl* Target) {
  // The client point is stored before the message goes out, so DragTargetPos already matches the
  // target while its handler runs.
  FObject->FDragTargetPos = Target->ScreenToClient(FObject->FDragPos);
  TDragRec rec{FObject->FDragPos, FObject, Target, false};
  return Target->Perform(CM_DRAG, Message, reinterpret_cast<LPARAM>(&rec)) != 0;
}

void TDragTracker::ShowImage(bool Show) {
  if (!FImages) return;
  if (Show) FImages->ShowDragImage();
  else FImages->HideDragImage();
}

void TDragTracker::Finish(bool Drop) {
  if (current != this) return;
  // While a control is being told something, only the wish is recorded in FEnd; Move reads it when
  // the count has been lowered. Otherwise the drag ends here and this object is deleted.
  if (FBusy) FEnd = Drop ? TEnd::Drop : Cancel;
  else End(Drop ? TEnd::Drop : Cancel);
}

void TDragTracker::Forget(TControl* Control) {
  // A dying target is dropped without a leave message, as it can no longer receive one.
  if (FObject->FDragTarget == Control) FObject->FDragTarget = nullptr;
  if (Control != FSource) return;
  // Cleared before Finish, so that End skips the Finished call, which would reach the dying
  // control through the drag object.
  FSource = nullptr;
  Finish(false);
}

void TDragTracker::End(TEnd How) {
  // Must precede ReleaseCapture: the resulting WM_CAPTURECHANGED then finds no running drag in
  // TrackerProc and doesn't end this one twice.
  current = nullptr;
  UnhookWindowsHookEx(hook);
  hook = nullptr;
  if (GetCapture() == TrackerWindow()) ReleaseCapture();
  if (FImages) FImages->EndDrag();
  TControl* target = FObject->FDragTarget;
  // A drop counts only for an activated drag over a target whose last answer was yes. In other
  // cases a remaining target gets dmDragLeave, which closes its earlier enter.
  const bool accepted = How == TEnd::Drop && !FPending && target && FAccepted;
  FObject->FCancelling = How == Cancel;
  if (target) Send(accepted ? dmDragDrop : dmDragLeave, target);
  FObject->FDropped = accepted;
  if (FSource) {
    // The reported point is in the target's client area after an accepted drop, and in the
    // source's own otherwise.
    const TPoint at = accepted ? FObject->FDragTargetPos : FSource->ScreenToClient(FObject->FDragPos);
    FObject->Finished(accepted ? target : nullptr, at.x, at.y, accepted);
  }
  // The tracker lives on the heap and ends itself here, so a caller must not touch its members
  // after End.
  delete this;
}

TDragObject* DragObject() { return TDragTracker::Current() ? TDragTracker::Current()->Object() : nullptr; }

void CancelDrag() {
  if (TDragTracker* drag = TDragTracker::Current()) drag->Finish(false);
}

void TControl::BeginDrag(bool Immediate, int Threshold) { TDragTracker::Begin(this, Immediate, Threshold); }

void TControl::EndDrag(bool Drop) {
  if (Dragging()) TDragTracker::Current()->Finish(Drop);
}

bool TControl::Dragging() const { return TDragTracker::Current() && TDragTracker::Current()->Source() == this; }

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  // An assigned handler starts from acceptance and needs to act only to refuse; a control without
  // one refuses.
  Accept = bool(OnDragOver);
  if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, int X, int Y) { OnDragDrop(this, Source, X, Y); }

void TControl::AfterDragEnd(TObject* Target, int X, int Y) { OnEndDrag(this, Target, X, Y); }

void TControl::CMDrag(TMessage& Message) {
  const auto* rec = reinterpret_cast<const TDragRec*>(Message.LParam);
  if (!rec) return;
  // What a handler sees as the source: the dragged control when the library made the object.
  TObject* source = rec->Source;
  // Any other drag object reaches the handlers as itself.
  if (auto* control = dynamic_cast<TDragControlObject*>(rec->Source)) source = control->Control();
  const TPoint p = ScreenToClient(rec->Pos);
  switch (Message.WParam) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: {
      bool accept = false;
      const TDragState state = Message.WParam == dmDragEnter ? dsDragEnter
                               : Message.WParam == dmDragLeave ? dsDragLeave
                                                               : dsDragMove;
      DragOver(source, p.x, p.y, state, accept);
      // The tracker uses this answer for enter and move; for a leave it ignores it.
      Message.Result = accept;
      return;
    }
    case dmDragDrop: DragDrop(source, p.x, p.y); return;
    case dmFindTarget: {
      TControl* found = this;
      // Only a windowed control can have children to search; if none lies at the point, the
      // control names itself.
      if (auto* window = dynamic_cast<TWinControl*>(this))
        if (TControl* child = window->ControlAtPos(p, false)) found = child;
      Message.Result = reinterpret_cast<LRESULT>(found);
      return;
    }
  }
}

namespace detail {
void DragControlDestroyed(TControl* Control) {
  if (TDragTracker* drag = TDragTracker::Current()) drag->Forget(Control);
}
void DragImagesDestroyed(TDragImageList* Images) {
  if (TDragTracker* drag = TDragTracker::Current()) drag->ImagesDestroyed(Images);
}
}  // namespace detail

}  // namespace gui
