/*
 * Draws a button straight onto its parent's surface and tracks the mouse to decide whether it is
 * up, pressed or held down. FDown is the lasting value and FState the look derived from it, from
 * Enabled and from the drag in progress, so code that changes FDown has to bring FState along. A
 * left press starts the drag, moves update the look, and the release settles FDown through SetDown
 * before Click runs. Buttons of a group find each other by walking the parent's controls and write
 * each other's fields directly. Paint reads FState and takes its positions from FaceLayout.
 */
#include "platform/gui/controls/SpeedButton.h"
#include "platform/win/gdi/ScopedGdi.h"

#include <algorithm>
#include <string>

#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/controls/StdCtrls.h"
#include "platform/win/user/Windows.h"

namespace gui {

using namespace win;

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  FGlyph->OnChange = TNotifyEvent::Bind(this, &TSpeedButton::GlyphChanged);
  // Clicks come from MouseUp, after the button has gone up or stayed down.
  FControlStyle.Exclude(csClickEvents);
  // With the mouse captured, moves and the release still arrive after the pointer leaves the
  // button, which the drag handling relies on.
  FControlStyle.Include(csCaptureMouse);
  SetBounds(0, 0, 23, 22);
  FColor = clBtnFace;
}

// Members are destroyed after this body, so the glyph is unhooked first and can't call back into a
// button that is going away.
TSpeedButton::~TSpeedButton() { FGlyph->OnChange = nullptr; }

void TSpeedButton::GlyphChanged(TObject*) {
  // A new picture resets the image count when one can be told from its size; a count of 0 keeps
  // the old one. A NumGlyphs of one's own must therefore be set after the glyph.
  if (const int count = GlyphCountOf(FGlyph->Width(), FGlyph->Height())) FNumGlyphs = count;
  Invalidate();
}

void TSpeedButton::SetNumGlyphs(int Value) {
  // Never below 1, as FaceLayout divides the glyph's width by it.
  FNumGlyphs = std::clamp(Value, 1, 4);
  Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout Value) {
  FLayout = Value;
  Invalidate();
}

void TSpeedButton::SetMargin(int Value) {
  FMargin = std::max(Value, -1);
  Invalidate();
}

void TSpeedButton::SetSpacing(int Value) {
  FSpacing = std::max(Value, -1);
  Invalidate();
}

void TSpeedButton::SetFlat(bool Value) {
  FFlat = Value;
  Invalidate();
}

void TSpeedButton::SetGroupIndex(int Value) {
  FGroupIndex = Value;
  if (FGroupIndex == 0 && FDown) {
    // Cleared directly, since SetDown would refuse to raise a held button while AllowAllUp is
    // false.
    FDown = false;
    FState = bsUp;
    Invalidate();
  }
}

void TSpeedButton::SetAllowAllUp(bool Value) {
  FAllowAllUp = Value;
  // The whole group follows, as the rule is the group's.
  if (!FParent || FGroupIndex == 0) return;
  // Writes the field rather than calling the setter, which would walk the group again for each
  // button.
  for (int i = 0; i < FParent->ControlCount(); ++i)
    if (auto* other = dynamic_cast<TSpeedButton*>(FParent->Controls(i)); other && other->FGroupIndex == FGroupIndex)
      other->FAllowAllUp = Value;
}

void TSpeedButton::SetDown(bool Value) {
  // A description may set Down before GroupIndex: Loaded applies the group's rules.
  if (ComponentState().Contains(csLoading)) {
    FDown = Value;
    return;
  }
  // Outside a group a button can't be held, so a request to go down becomes one to go up.
  if (FGroupIndex == 0) Value = false;
  // With AllowAllUp false a held button ignores a request to go up. It is raised when another of
  // the group goes down, as UpdateExclusive writes FDown itself.
  if (Value == FDown || (FDown && !FAllowAllUp)) return;
  FDown = Value;
  // A disabled button keeps its disabled look; CM_ENABLEDCHANGED works out the state from FDown
  // when it is enabled again.
  if (Enabled()) FState = Value ? bsExclusive : bsUp;
  Invalidate();
  if (Value) UpdateExclusive();
}

void TSpeedButton::Loaded() {
  inherited::Loaded();
  if (FGroupIndex == 0) FDown = false;
  FState = !Enabled() ? bsDisabled : FDown ? bsExclusive : bsUp;
  // If two buttons of a group were both read as down, the one whose Loaded runs first clears the
  // other's FDown and stays down.
  if (FDown) UpdateExclusive();
}

void TSpeedButton::UpdateExclusive() {
  if (!FParent || FGroupIndex == 0) return;
  for (int i = 0; i < FParent->ControlCount(); ++i) {
    auto* other = dynamic_cast<TSpeedButton*>(FParent->Controls(i));
    // Skips controls of other kinds, this button, other groups and buttons already up, so just
    // those that change are redrawn.
    if (!other || other == this || other->FGroupIndex != FGroupIndex || !other->FDown) continue;
    other->FDown = false;
    other->FState = bsUp;
    other->Invalidate();
  }
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  // A held button keeps its look while pressed, but the drag still starts so that the release can
  // raise it and click.
  if (!FDown) {
    FState = bsDown;
    Invalidate();
  }
  FDragging = true;
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  inherited::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  // Dragged off, the button shows what a release there would leave.
  const TButtonState state = Inside(X, Y) ? (FDown ? bsExclusive : bsDown) : (FDown ? bsExclusive : bsUp);
  if (state != FState) {
    FState = state;
    Invalidate();
  }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  // FDragging is set only by a left press on an enabled button, so a release without one does
  // nothing.
  if (Button != mbLeft || !FDragging) return;
  FDragging = false;
  const bool inside = Inside(X, Y);
  // SetDown may refuse: with AllowAllUp false, clicking the held button leaves it down, and Click
  // still runs.
  if (inside && FGroupIndex != 0) SetDown(!FDown);
  // Follows FDown as SetDown left it; an ungrouped button goes back up here.
  FState = FDown ? bsExclusive : bsUp;
  Invalidate();
  // Comes last, so an OnClick handler sees the settled Down and State.
  if (inside) Click();
}

void TSpeedButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // A disabled button never counts as hovered, even when the mouse enters it.
      FMouseInControl = Message.Msg == CM_MOUSEENTER && Enabled();
      if (FFlat) Invalidate();
      break;
    case CM_ENABLEDCHANGED:
      FState = !Enabled() ? bsDisabled : FDown ? bsExclusive : bsUp;
      if (!Enabled()) FMouseInControl = false;
      break;
    case CM_TEXTCHANGED:
      Invalidate();
      break;
    default:
      break;
  }
  inherited::Dispatch(Message);
}

TButtonFace TSpeedButton::FaceLayout() {
  // Pressed and stuck-down faces move one pixel down and to the right.
  const int shift = FState == bsDown || FState == bsExclusive ? 1 : 0;
  // Leaves 2 pixels on each side for the edge: at 23 by 22 the face is 2,2 to 21,20, and 3,3 to
  // 22,21 when pressed.
  const TRect face{2 + shift, 2 + shift, Width() - 2 + shift, Height() - 2 + shift};
  const std::string text = Caption();
  TPoint textSize{0, 0};
  if (!text.empty()) {
    // Measuring uses a memory DC, so the layout can be asked for outside painting.
    const MemoryDc dc(nullptr);
    const SelectedObject font(dc, Font()->Handle());
    RECT measured{0, 0, face.right - face.left, face.bottom - face.top};
    // DT_CALCRECT draws nothing and only resizes the rectangle; as that starts at 0,0, its right
    // and bottom are the text's width and height.
    DrawTextA(dc, text.c_str(), int(text.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
    textSize = {measured.right, measured.bottom};
  }
  // The images lie side by side, so a 64 pixel wide bitmap with 4 of them gives a glyph 16 wide.
  const TPoint glyphSize = FGlyph->Empty() ? TPoint{0, 0} : TPoint{FGlyph->Width() / FNumGlyphs, FGlyph->Height()};
  return LayoutButtonFace(face, glyphSize, textSize, FLayout, FMargin, FSpacing);
}

void TSpeedButton::Paint() {
  HDC dc = Canvas()->Handle();
  RECT r{0, 0, Width(), Height()};
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  const bool pressed = FState == bsDown || FState == bsExclusive;
  if (FFlat) {
    if (pressed) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    else if (FMouseInControl && FState != bsDisabled) DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
  } else {
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
  }
  if (FState == bsExclusive && !FMouseInControl) {
    // A stuck-down button's face is hatched in the highlight colour, so it reads as held.
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    for (int y = 2; y < Height() - 2; ++y)
      for (int x = 2 + (y & 1); x < Width() - 2; x += 2) SetPixel(dc, x, y, light);
  }
  const TButtonFace face = FaceLayout();
  if (!FGlyph->Empty()) {
    // Images: up, disabled, down, stuck down; missing ones fall back as the header says.
    int index = 0;
    // With a single image there is no disabled one, and -1 is passed in place of an image number.
    if (FState == bsDisabled) index = FNumGlyphs > 1 ? 1 : -1;
    else if (FState == bsDown) index = FNumGlyphs > 2 ? 2 : 0;
    else if (FState == bsExclusive) index = FNumGlyphs > 3 ? 3 : FNumGlyphs > 2 ? 2 : 0;
    DrawButtonGlyph(dc, FGlyph.get(), FNumGlyphs, index, {face.Glyph.left, face.Glyph.top});
  }
  const std::string text = Caption();
  if (!text.empty()) {
    HGDIOBJ oldFont = SelectObject(dc, Font()->Handle());
    DrawButtonCaption(dc, text, face.Caption, DT_SINGLELINE, FState != bsDisabled, ColorToRGB(Font()->Color()));
    SelectObject(dc, oldFont);
  }
}

// The defaults match the field initializers and must change with them. Down is listed before
// GroupIndex, the order SetDown allows for while loading.
QUORVEX_PUBLISHED_DEF(TSpeedButton,
    QUORVEX_PROPERTY(AllowAllUp).Default(false), QUORVEX_PROPERTY(Caption),
    QUORVEX_PROPERTY(Down).Default(false), QUORVEX_PROPERTY(Enabled).Default(true),
    QUORVEX_PROPERTY(Flat).Default(false), QUORVEX_PROPERTY(Glyph),
    QUORVEX_PROPERTY(GroupIndex).Default(0), QUORVEX_PROPERTY(Layout).Default(blGlyphLeft),
    QUORVEX_PROPERTY(Margin).Default(-1), QUORVEX_PROPERTY(NumGlyphs).Default(1),
    QUORVEX_PROPERTY(Spacing).Default(4), QUORVEX_PROPERTY(Visible).Default(true),
    QUORVEX_EVENT(OnClick))

}  // namespace gui
