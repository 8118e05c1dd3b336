// TCustomFrame: a container read from its own description, placed on forms.
#include <memory>

#include "platform/gui/forms/Frames.h"
#include "platform/gui/streams/Filer.h"

namespace gui {

TCustomFrame::TCustomFrame(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 320;
  FHeight = 240;
}

TCustomFrame::~TCustomFrame() {
  // The frame's components reach back into it (their parent) while they go.
  Destroying();
  DestroyComponents();
}

void TCustomFrame::AfterConstruction() {
  if (std::exchange(FDescribed, true)) return;
  InitInheritedComponent(this, TFrame::StaticClass());
}

void TCustomFrame::ReadState(TReader* Reader) {
  // Placed on a form: first what the frame's class describes, then what the form changes.
  if (ComponentState().Contains(csInline)) AfterConstruction();
  inherited::ReadState(Reader);
}

void TCustomFrame::WriteState(TWriter* Writer) {
  if (!ComponentState().Contains(csInline) || Writer->Root() == this) return inherited::WriteState(Writer);
  // Placed on a form: only what differs from a frame of the class as described.
  std::unique_ptr<TCustomFrame> ancestor(ClassType()->CreateWith<TCustomFrame>(nullptr));
  ancestor->AfterConstruction();
  Writer->WriteInlineData(this, ancestor.get());
}

void TCustomFrame::GetChildren(TGetChildProc Proc, TComponent* Root) {
  inherited::GetChildren(Proc, Root);
  if (Root != this) return;
  for (int i = 0; i < ComponentCount(); ++i)
    if (!Components(i)->HasParent()) Proc(Components(i));
}

QUORVEX_PUBLISHED_DEF(TFrame,
    QUORVEX_PROPERTY(Align).Default(alNone), QUORVEX_PROPERTY(Anchors).Default(TAnchors{akLeft, akTop}),
    QUORVEX_PROPERTY(AutoScroll).Default(true),
    QUORVEX_PROPERTY(Color).Type(ColorTypeInfo()).Stored(QUORVEX_STORED(IsColorStored)),
    QUORVEX_PROPERTY(Constraints), QUORVEX_PROPERTY(Enabled).Default(true), QUORVEX_PROPERTY(Font),
    QUORVEX_PROPERTY(HorzScrollBar),
    QUORVEX_PROPERTY(ParentColor).Default(true), QUORVEX_PROPERTY(ParentFont).Default(true),
    QUORVEX_PROPERTY(PopupMenu), QUORVEX_PROPERTY(ShowHint).Default(false), QUORVEX_PROPERTY(TabOrder),
    QUORVEX_PROPERTY(TabStop).Default(false), QUORVEX_PROPERTY(VertScrollBar),
    QUORVEX_PROPERTY(Visible).Default(true),
    QUORVEX_EVENT(OnClick), QUORVEX_EVENT(OnMouseDown), QUORVEX_EVENT(OnMouseMove),
    QUORVEX_EVENT(OnMouseUp), QUORVEX_EVENT(OnResize))

}  // namespace gui
