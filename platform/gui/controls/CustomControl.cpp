// The controls that paint on a canvas, and the canvas that draws on a control.
#include <algorithm>

#include "platform/gui/controls/Controls.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Paint.h"
#include "platform/win/user/Windows.h"

namespace gui {
using namespace win;

namespace {

// The canvases holding a device context they got for themselves.
std::vector<TControlCanvas*>& CanvasList() {
  // A static local is built on first use, so a canvas can enter itself no matter how early it asks
  // for a context.
  static std::vector<TControlCanvas*> list;
  return list;
}

}  // namespace

void TControlCanvas::SetControl(TControl* Value) {
  if (FControl == Value) return;
  // The context was obtained for the old control's window and clip, so it has to go before
  // FControl changes; the next CreateHandle gets one for the new control.
  FreeHandle();
  FControl = Value;
}

void TControlCanvas::CreateHandle() {
  if (!FControl) return;
  // A graphic control draws on its parent's window, moved to its place and clipped to it.
  auto* window = dynamic_cast<TWinControl*>(FControl);
  TWinControl* owner = window ? window : FControl->Parent();
  if (!owner) throw EInvalidOperation("Control '%s' has no parent window", {FControl->Name()});
  FWindowHandle = owner->Handle();
  FDeviceContext = GetDCEx(FWindowHandle, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
  if (!FDeviceContext) throw EOutOfResources("Error creating window device context");
  if (!window) {
    SetViewportOrgEx(FDeviceContext, FControl->Left(), FControl->Top(), nullptr);
    IntersectClipRect(FDeviceContext, 0, 0, FControl->Width(), FControl->Height());
  }
  // Both throws come before this line, so the list holds no canvas whose context could not be
  // obtained.
  CanvasList().push_back(this);
  SetHandle(FDeviceContext);
}

void TControlCanvas::FreeHandle() {
  if (!FDeviceContext) return;
  // Emptying the field first makes a repeated or nested FreeHandle return at once, so the context
  // is released a single time.
  const HDC dc = std::exchange(FDeviceContext, nullptr);
  SetHandle(nullptr);
  ReleaseDC(FWindowHandle, dc);
  std::erase(CanvasList(), this);
}

void TControlCanvas::FreeDeviceContexts() {
  // Works on a copy because FreeHandle erases the canvas from CanvasList, which would invalidate a
  // loop over the list itself. Locked canvases keep their context.
  auto list = CanvasList();
  for (TControlCanvas* canvas : list)
    if (canvas->LockCount() == 0) canvas->FreeHandle();
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() { FCanvas->FreeHandle(); }

void TGraphicControl::Dispatch(TMessage& Message) {
  // Paints only when the message carries a device context in WParam; without one it goes to the
  // inherited handling.
  if (Message.Msg == WM_PAINT && Message.WParam) {
    FCanvas->PaintOn(reinterpret_cast<HDC>(Message.WParam), [this] { Paint(); });
    return;
  }
  inherited::Dispatch(Message);
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl() { FCanvas->FreeHandle(); }

void TCustomControl::Dispatch(TMessage& Message) {
  if (Message.Msg != WM_PAINT) return inherited::Dispatch(Message);
  // The flag marks the whole inherited paint, and it is cleared on both the normal and the
  // throwing way out so that it can't outlast this message.
  FControlState.Include(csCustomPaint);
  try {
    inherited::Dispatch(Message);
  } catch (...) {
    FControlState.Exclude(csCustomPaint);
    throw;
  }
  FControlState.Exclude(csCustomPaint);
}

void TCustomControl::PaintWindow(HDC DC) {
  FCanvas->PaintOn(DC, [this] { Paint(); });
}

}  // namespace gui
