// The modal loop of OLE drag and drop. A hidden tracker window holds the capture, so every
// mouse message of the drag reaches its procedure; a keyboard hook takes the keys (they do
// not reach the program meanwhile) and posts them to the tracker. Whoever pumps messages,
// this loop or a dialog responder acting as the user, each input therefore ends in Step,
// which asks the source whether to go on and tells the target under the cursor. All other
// messages, timers and paints are dispatched as usual. An image the data object carries
// follows the cursor until the drop.
#include <memory>
#include <optional>
#include <utility>

#include "platform/win/com/DragDrop.h"
#include "platform/win/com/DropTargetRegistry.h"
#include "platform/win/kernel/Thread.h"
#include "platform/win/user/Cursor.h"
#include "platform/win/user/DialogResponder.h"
#include "platform/win/user/DragImage.h"
#include "platform/win/user/Hooks.h"
#include "platform/win/user/Input.h"
#include "platform/win/user/Messaging.h"
#include "platform/win/user/Window.h"
#include "platform/win/user/WindowClass.h"
#include "platform/win/user/WindowPos.h"

namespace win {
namespace {

// Posted to the tracker for a key the hook took: wParam the virtual key, lParam 1 when down.
constexpr UINT kKeyInput = 0x0400 + 0x0D0D;

bool Down(int vk) { return GetAsyncKeyState(vk) & 0x8000; }

// The drag's key state right now: buttons, Shift, Ctrl and Alt.
DWORD KeyStateNow() {
  DWORD keys = 0;
  const struct {
    int vk;
    DWORD bit;
  } map[] = {{VK_LBUTTON, MK_LBUTTON}, {VK_RBUTTON, MK_RBUTTON}, {VK_MBUTTON, MK_MBUTTON},
             {VK_SHIFT, MK_SHIFT},     {VK_CONTROL, MK_CONTROL}, {VK_MENU, MK_ALT}};
  for (const auto& m : map)
    if (Down(m.vk)) keys |= m.bit;
  return keys;
}

// The cursor that shows an effect when the source leaves it to the loop.
HCURSOR CursorFor(DWORD effect) {
  if (effect & DROPEFFECT_MOVE) return LoadCursorA(nullptr, IDC_ARROW);
  if (effect & DROPEFFECT_COPY) return LoadCursorA(nullptr, IDC_CROSS);
  if (effect & DROPEFFECT_LINK) return LoadCursorA(nullptr, IDC_HAND);
  return LoadCursorA(nullptr, IDC_NO);
}

class DragLoop {
public:
  DragLoop(IDataObject* data, IDropSource* source, DWORD okEffects)
      : data_(data), source_(source), okEffects_(okEffects) {}
  DragLoop(const DragLoop&) = delete;
  DragLoop& operator=(const DragLoop&) = delete;

  HRESULT Run(DWORD* effect);
  void Step(POINT at, DWORD keys, bool escape);
  void OnKey(UINT vk, bool down) {
    if (!done_) PostMessageW(tracker_, kKeyInput, vk, down);
  }
  void Cancel() { Finish(DRAGDROP_S_CANCEL); }

private:
  void Loop();
  bool AskResponder();
  void Track(POINT at, DWORD keys);
  void Drop(POINT at, DWORD keys);
  void Finish(HRESULT result);

  ComPtr<IDataObject> data_;
  ComPtr<IDropSource> source_;
  DWORD okEffects_;
  HWND tracker_ = nullptr;
  POINT at_{};
  HWND over_ = nullptr;  // the registered window the drag is over
  ComPtr<IDropTarget> target_;
  DWORD effect_ = DROPEFFECT_NONE;
  bool done_ = false;
  bool asked_ = false;
  HRESULT result_ = DRAGDROP_S_CANCEL;
  std::unique_ptr<DragImageWindow> image_;
};

thread_local DragLoop* current = nullptr;
thread_local HHOOK keyboardHook = nullptr;

LRESULT KeyboardHook(int code, WPARAM vk, LPARAM flags) {
  if (code != HC_ACTION || !current) return CallNextHookEx(keyboardHook, code, vk, flags);
  current->OnKey(UINT(vk), !(flags & LPARAM(1u << 31)));
  return 1;
}

LRESULT TrackerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (current) {
    if (message == kKeyInput) {
      POINT at;
      GetCursorPos(&at);
      current->Step(at, KeyStateNow(), wParam == VK_ESCAPE && lParam);
      return 0;
    }
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &at);
      current->Step(at, KeyStateNow(), false);
      return 0;
    }
    if (message == WM_CAPTURECHANGED) current->Cancel();
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND MakeTracker() {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = TrackerProc;
    wc.lpszClassName = u"TrackerWindow";
    return RegisterClassW(&wc) != 0;
  }();
  (void)registered;
  return CreateWindowExW(0, u"TrackerWindow", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

HRESULT DragLoop::Run(DWORD* effect) {
  tracker_ = MakeTracker();
  if (!tracker_) return E_OUTOFMEMORY;
  struct Scope {
    DragLoop* self;
    DragLoop* outer;
    HHOOK outerHook;
    ~Scope() {
      UnhookWindowsHookEx(keyboardHook);
      keyboardHook = outerHook;
      current = outer;
      DestroyWindow(self->tracker_);
    }
  } scope{this, std::exchange(current, this), keyboardHook};
  keyboardHook = SetWindowsHookExW(WH_KEYBOARD, KeyboardHook, nullptr, GetCurrentThreadId());
  SetCapture(tracker_);
  if (std::optional<DragImageBits> image = DragImageOf(data_.Get()))
    image_ = std::make_unique<DragImageWindow>(std::move(*image));
  GetCursorPos(&at_);
  Step(at_, KeyStateNow(), false);
  Loop();
  if (GetCapture() == tracker_) {
    done_ = true;  // its WM_CAPTURECHANGED is no cancel now
    ReleaseCapture();
  }
  *effect = effect_;
  return result_;
}

void DragLoop::Loop() {
  while (!done_) {
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!AskResponder()) WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(int(msg.wParam));
      Cancel();
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Once the loop first waits, a responder may end the drag: DRAGDROP_S_DROP drops where the
// cursor is, any other answer cancels. Or it acts as the user and answers nothing.
bool DragLoop::AskResponder() {
  const bool first = !asked_;
  DialogInfo info;
  info.Kind = "DragDrop";
  info.Name = "TrackerWindow";
  info.Choices = {{DRAGDROP_S_DROP, "Drop"}, {DRAGDROP_S_CANCEL, "Cancel"}};
  info.Default = DRAGDROP_S_CANCEL;
  const std::optional<intptr_t> answer = AnswerIdleDialog(tracker_, info, asked_);
  if (answer && !done_) {
    if (*answer == DRAGDROP_S_DROP)
      Drop(at_, KeyStateNow());
    else
      Cancel();
  }
  return first || answer.has_value();
}

void DragLoop::Step(POINT at, DWORD keys, bool escape) {
  if (done_) return;
  const HRESULT go = source_->QueryContinueDrag(escape, keys);
  if (go == DRAGDROP_S_DROP) return Drop(at, keys);
  if (go != S_OK) return Cancel();
  Track(at, keys);
  at_ = at;
  if (image_) image_->MoveTo(at);
  if (source_->GiveFeedback(effect_) == DRAGDROP_S_USEDEFAULTCURSORS) SetCursor(CursorFor(effect_));
}

void DragLoop::Track(POINT at, DWORD keys) {
  HWND over = nullptr;
  ComPtr<IDropTarget> target = detail::DropTargetOf(WindowFromPoint(at), &over);
  const POINTL point{at.x, at.y};
  if (over != over_ || target != target_) {
    if (target_) target_->DragLeave();
    target_ = nullptr;
    over_ = nullptr;
    effect_ = DROPEFFECT_NONE;
    if (target) {
      DWORD effect = okEffects_;
      if (FAILED(target->DragEnter(data_.Get(), keys, point, &effect))) return;
      target_ = std::move(target);
      over_ = over;
      effect_ = effect & (okEffects_ | DROPEFFECT_SCROLL);
    }
    return;
  }
  if (!target_) return;
  DWORD effect = okEffects_;
  effect_ = SUCCEEDED(target_->DragOver(keys, point, &effect)) ? effect & (okEffects_ | DROPEFFECT_SCROLL)
                                                               : DROPEFFECT_NONE;
}

void DragLoop::Drop(POINT at, DWORD keys) {
  image_.reset();
  // The drop happens where the button went up; the target there is asked once more first.
  if (at.x != at_.x || at.y != at_.y) Track(at, keys);
  at_ = at;
  DWORD effect = DROPEFFECT_NONE;
  if (target_ && (effect_ & ~DROPEFFECT_SCROLL) != DROPEFFECT_NONE) {
    effect = effect_ & ~DROPEFFECT_SCROLL;
    if (FAILED(target_->Drop(data_.Get(), keys, {at.x, at.y}, &effect))) effect = DROPEFFECT_NONE;
    effect &= okEffects_;
  } else if (target_) {
    target_->DragLeave();
  }
  target_ = nullptr;
  effect_ = effect;
  done_ = true;
  result_ = DRAGDROP_S_DROP;
}

void DragLoop::Finish(HRESULT result) {
  if (done_) return;
  image_.reset();
  if (target_) target_->DragLeave();
  target_ = nullptr;
  effect_ = DROPEFFECT_NONE;
  done_ = true;
  result_ = result;
}

}  // namespace

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect) {
  if (!data || !source || !effect) return E_INVALIDARG;
  *effect = DROPEFFECT_NONE;
  DragLoop loop(data, source, okEffects);
  return loop.Run(effect);
}

}  // namespace win
