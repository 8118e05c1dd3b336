/*
 * Implements the title buttons a user adds to a skinned form: their glyphs, hints, mouse events
 * and copying, and the glyph storage of the custom title icon. A button reaches its skin provider
 * through the collection that holds it, and uses it to repaint the frame and to find the work area
 * for its hint. A button outside such a collection gets a null provider and skips the repaint.
 * Mouse events are passed on only if a handler is assigned.
 */
#include "skin/forms/TitleButtons.h"

#include <algorithm>

#include "graphics/Blending.h"
#include "platform/gui/rtl/Exceptions.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/RectArithmetic.h"
#include "platform/win/user/Input.h"
#include "skin/forms/FormMetrics.h"
#include "skin/forms/SBAnimation.h"
#include "skin/forms/SkinProvider.h"

namespace skin {

TsTitleButton::TsTitleButton(gui::TCollection* Collection)
    : gui::TCollectionItem(Collection), FGlyph(std::make_unique<gui::TBitmap>()) {}

// The hint window is owned by the application, so without this it would outlive the button and
// stay on screen.
TsTitleButton::~TsTitleButton() { HideHint(); }

// The fade shows the old glyph's picture: it goes with the glyph.
void TsTitleButton::SetGlyph(gui::TBitmap* Value) {
  FreeBtnAnimation(BtnData);
  FGlyph->Assign(Value);
}

void DrawTitleGlyph(gui::TBitmap* Target, gui::TBitmap* Glyph, int X, int Y) {
  if (Glyph->PixelFormat() == gui::pf32bit)
    graphics::CopyTransparentRect({X, Y, X + Glyph->Width(), Y + Glyph->Height()}, {0, 0, Glyph->Width(), Glyph->Height()},
                                  Target, Glyph, graphics::EmptyCacheInfo, false);
  else
    graphics::PasteSkippingKey(Target, Glyph, X, Y, Glyph->Canvas()->Pixels(0, Glyph->Height() - 1));
}

void TsTitleButton::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  // FVisible is set before this because the repaint runs at once and has to see the new value.
  if (TsSkinProvider* provider = Provider()) provider->RepaintFrameNow();
}

void TsTitleButton::AssignTo(gui::TPersistent* Dest) const {
  auto* other = dynamic_cast<TsTitleButton*>(Dest);
  if (!other) return inherited::AssignTo(Dest);
  other->FEnabled = FEnabled;
  other->FGlyph->Assign(FGlyph.get());
  other->FHint = FHint;
  other->FName = FName;
  other->FUseSkinData = FUseSkinData;
  other->OnMouseDown = OnMouseDown;
  other->OnMouseUp = OnMouseUp;
}

TsSkinProvider* TsTitleButton::Provider() const {
  auto* buttons = dynamic_cast<TsTitleButtons*>(Collection());
  return buttons ? buttons->Provider() : nullptr;
}

void TsTitleButton::ShowHint() {
  // Without this a second call would overwrite FHintWindow and lose the window still shown.
  HideHint();
  if (FHint.empty() || !gui::Application) return;
  FHintWindow = new gui::THintWindow(gui::Application);
  FHintWindow->SetColor(gui::clInfoBk);
  gui::TRect r = FHintWindow->CalcHintRect(800, FHint, nullptr);
  win::POINT cursor{};
  win::GetCursorPos(&cursor);
  int dx = cursor.x + 8, dy = cursor.y + 16;
  gui::TRect area{};
  TsSkinProvider* provider = Provider();
  FormWorkArea(provider ? provider->Form() : nullptr, area);
  // Moves the hint back by as much as it would pass the work area: a cursor at x = 1900 gives dx =
  // 1908, a hint 100 wide would end at 2008, and with area.right = 1920 dx becomes 1820.
  dx -= std::max(0, r.right + dx - area.right);
  dy -= std::max(0, r.bottom + dy - area.bottom);
  win::OffsetRect(&r, dx, dy);
  FHintWindow->ActivateHint(r, FHint);
}

void TsTitleButton::HideHint() {
  // Deleting null does nothing, so this may be called with no hint shown. Clearing the pointer
  // prevents a second delete and makes HintShown false.
  delete FHintWindow;
  FHintWindow = nullptr;
}

void TsTitleButton::DoMouseDown(gui::TMouseButton Button, gui::TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TsTitleButton::DoMouseUp(gui::TMouseButton Button, gui::TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

TsTitleButtons::TsTitleButtons(TsSkinProvider* Owner)
    : gui::TOwnedCollection(Owner, TsTitleButton::StaticClass()), FProvider(Owner) {}

TsTitleIcon::TsTitleIcon() : FGlyph(std::make_unique<gui::TBitmap>()) {}
TsTitleIcon::~TsTitleIcon() = default;

QUORVEX_PUBLISHED_DEF(TsTitleButton,
    QUORVEX_PROPERTY(Enabled).Default(true), QUORVEX_PROPERTY(Glyph), QUORVEX_PROPERTY(Hint),
    QUORVEX_PROPERTY(Name), QUORVEX_PROPERTY(UseSkinData).Default(true),
    QUORVEX_PROPERTY(Visible).Default(true), QUORVEX_EVENT(OnMouseDown), QUORVEX_EVENT(OnMouseUp))

QUORVEX_PUBLISHED_DEF(TsTitleIcon, QUORVEX_PROPERTY(Glyph), QUORVEX_PROPERTY(Height).Default(0), QUORVEX_PROPERTY(Width).Default(0))

}  // namespace skin
