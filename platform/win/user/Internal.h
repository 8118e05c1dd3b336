#pragma once
// Internal entry points the window manager's modules call on each other. "Lock held"
// functions expect the system lock; all others must be called without it.
#include "platform/win/Types.h"
#include "platform/win/user/UserState.h"

namespace display {
class Backend;
}

namespace win::detail {

// Classes (lock held).
struct AtomName;
WindowClass* FindClass(const AtomName& name);

// Windows (lock held): removes a window and its descendants without any messages, for
// a thread that ended, a creation that was cancelled or the end of DestroyWindow. They
// are dead at once; a record no running call holds is handed back to be released.
struct FreedWindows {
  std::vector<HWND> topLevels;  // for the backend to forget
  std::vector<std::unique_ptr<Window>> records;
};
void FreeWindowSilently(HWND hwnd, FreedWindows& freed);
// Lock not held: the backend forgets the top-level windows, the records are released.
void ForgetFreed(FreedWindows& freed);
void ForgetTopLevels(const std::vector<HWND>& freedTopLevels);  // lock not held
void ReleaseWindowResources(Window& w);                          // lock held
// Gives back the thunks left forwarding to the window (ForwardWndProcThunk) as it is freed.
void ReleaseForwardingThunks(HWND hwnd);  // lock held
void DestroyThreadWindows(ThreadQueue& queue);                   // lock not held
// Runs the release functions of the calling thread's posted messages whose windows are gone.
void DropPostedForGoneWindows();  // lock not held

// Window tree (lock held): z-order insertion honouring the topmost band, and removal.
void LinkChild(Window& parent, Window& child, HWND insertAfter);
void UnlinkChild(Window& parent, HWND child);

// A rectangle's extent.
inline int RectWidth(const RECT& r) { return r.right - r.left; }
inline int RectHeight(const RECT& r) { return r.bottom - r.top; }

// SetWindowPos marks WM_WINDOWPOSCHANGED with these when the client area kept its size
// or its place, so the default handling sends WM_SIZE/WM_MOVE only for real changes.
inline constexpr UINT kNoClientSize = 0x0800;
inline constexpr UINT kNoClientMove = 0x1000;

// Placement (lock not held).
MINMAXINFO DefaultMinMaxInfo(HWND hwnd);
// Sends WM_NCCALCSIZE (FALSE form) and stores the client rectangle it returns.
void RecalcClient(HWND hwnd);
// Sends the WM_SIZE and WM_MOVE a window still owes from its creation.
void SendSizeMoveIfOwed(HWND hwnd);
// Switches the minimised/maximised state for a ShowWindow command (HCBT_MINMAX first);
// fills the window's new rectangle and returns whether the state changed.
bool MinMaximize(HWND hwnd, int command, RECT* newRect);

// Activation and focus (lock not held).
bool ActivateWindow(HWND topLevel, WORD how);
// Moves activation away from a window that is being hidden or destroyed.
void ActivateOtherWindow(HWND leaving);
HWND SetFocusInternal(HWND hwnd, bool runHook);

// Lock held: forget a window that is going away (focus, capture, tracking, timers).
void ForgetWindow(Window& w);

void ForgetCaret(HWND hwnd);     // lock held
void ForgetTracking(HWND hwnd);  // lock held

// Timers (lock held).
void KillWindowTimers(HWND hwnd);
uint64_t NextTimerDue(const ThreadQueue& queue, HWND filter);
void SetSystemTimer(HWND hwnd, uintptr_t id, UINT intervalMs, std::function<void()> action);
void KillSystemTimer(HWND hwnd, uintptr_t id);

// Hit testing. RegionContains (lock held) tests a window region in window coordinates;
// ClickThrough (lock held) says whether a layered window lets the mouse pass at a point.
bool RegionContains(HRGN region, POINT windowPoint);
bool ClickThrough(const Window& w, POINT screen);
Window* TopLevelAt(POINT screen);  // lock held; geometry only
struct InputTarget {
  HWND hwnd = nullptr;
  LRESULT hit = HTNOWHERE;
};
InputTarget FindInputTarget(POINT screen);  // lock not held; sends WM_NCHITTEST

// Mouse tracking (lock not held): the pointer is now over `target` with hit code `hit`.
void TrackPointer(HWND target, LRESULT hit);
UINT DoubleClickTimeLocked();  // lock held

// Input (lock not held): turns one raw device event into window messages.
void RouteRawInput(const RawInput& event);
// Lock held: keeps the thread's key state in step with an input message being removed.
void NoteInputMessage(ThreadQueue& queue, const MSG& msg);
// The last press that may begin a double click (hwnd null when none): its window, the client
// message of its button, whether it was on the non-client area, its time and place.
struct LastPress {
  HWND hwnd = nullptr;
  UINT message = 0;
  bool nonClient = false;
  DWORD time = 0;
  POINT pt{};
};
LastPress LastPressed();  // lock not held
// Lock not held: whether a press at `time` and `pt` makes a double click with `first`.
bool MakesDoubleClick(const LastPress& first, DWORD time, POINT pt);

// Backend (lock not held, except BackendLocked).
display::Backend* BackendLocked();
void SyncWindow(HWND topLevel);
void SyncStacking();
void SyncCursor();

// Thread end (lock held).
void RemoveThreadHooks(ThreadQueue& queue);

// Painting after a window moved, resized, appeared or vanished (lock held): invalidates
// what the change uncovered or changed, restacked children where they overlap siblings.
// `oldRect` is in the parent's client coordinates.
void InvalidateForPlacement(Window& w, const RECT& oldRect, bool wasShowing, UINT swpFlags, bool sized,
                            bool restacked);

// Default handling that draws (lock not held).
LRESULT DefaultPaint(HWND hwnd);
LRESULT DefaultEraseBackground(HWND hwnd, HDC dc);
void DefaultNcPaint(HWND hwnd, HRGN region);
void DefaultNcActivate(HWND hwnd, bool active);
void DefaultPrint(HWND hwnd, HDC dc, LPARAM flags);
LRESULT DefaultCtlColor(HWND hwnd, UINT message, HDC dc);
LRESULT DefaultNcHitTest(HWND hwnd, POINT screen);
// Fills r with a system colour (a COLOR_ index), as the frame and the menus paint.
void FillSysColor(HDC dc, const RECT& r, int color);

// The caption's parts in window coordinates (empty rectangles for absent parts).
struct CaptionLayout {
  RECT caption, icon, minimize, maximize, close;
};
CaptionLayout LayoutCaption(DWORD style, DWORD exStyle, int windowWidth);
// The modal loops behind SC_MOVE/SC_SIZE and caption-button presses.
void MoveSizeLoop(HWND hwnd, WPARAM command, POINT start);
bool TrackCaptionButton(HWND hwnd, LRESULT hit);
void SetTitle(HWND hwnd);
// Inverts a rectangle of a window's client area (the caret's blink).
void InvertCaretRect(HWND hwnd, const RECT& rect);  // tells the backend a top-level window's text

// Painting (lock held): which window of the thread to paint next, or null.
// Windows painted after heldAfterUs are passed over (noted in queue.paintsHeld); 0 holds none.
HWND NextWindowToPaint(ThreadQueue& queue, HWND filter, uint64_t heldAfterUs = 0);
// Lock held: drops all pending painting of a window (its WM_PAINT went unanswered).
void ValidateWholeWindow(Window& w);

}  // namespace win::detail
