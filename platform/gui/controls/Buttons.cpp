/*
 * Draws a push button itself, with a glyph beside the caption, and gives it ready-made roles such
 * as OK or Cancel. The window is created owner-drawn, so painting arrives in Dispatch as
 * CN_DRAWITEM and goes to DrawItem, which lays out the face with LayoutButtonFace and draws from
 * the current fields. Setters therefore only store a value and invalidate. SetKind fills in
 * caption, result and default or cancel role from a table, and Click treats the close kind
 * separately.
 */
#include "platform/gui/controls/Buttons.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/forms/Forms.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/StdControls.h"

namespace gui {

using namespace win;

namespace {

struct KindInfo {
  const char* caption;
  TModalResult result;
  bool isDefault, isCancel;
};

// Indexed by TBitBtnKind, so the rows must stay in the order of that enum. The first row's empty
// caption also makes a blank caption count as a standard one in IsKindCaption.
constexpr KindInfo kKinds[] = {
    {"", mrNone, false, false},         {"OK", mrOk, true, false},           {"Cancel", mrCancel, false, true},
    {"&Help", mrNone, false, false},    {"&Yes", mrYes, true, false},        {"&No", mrNo, false, true},
    {"&Close", mrNone, false, false},   {"Abort", mrAbort, false, false},    {"&Retry", mrRetry, false, false},
    {"&Ignore", mrIgnore, false, false}, {"&All", mrAll, false, false},
};

bool IsKindCaption(const std::string& caption) {
  return std::any_of(std::begin(kKinds), std::end(kKinds), [&](const KindInfo& k) { return caption == k.caption; });
}

}  // namespace

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  FGlyph->OnChange = TNotifyEvent::Bind(this, &TBitBtn::GlyphChanged);
}

// Unhooked first, so the glyph cannot call back into a button that is being destroyed.
TBitBtn::~TBitBtn() { FGlyph->OnChange = nullptr; }

void TBitBtn::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // Owner drawing is itself a value of the type bits, so the old type has to be masked out before
  // it is set.
  Params.Style = (Params.Style & ~BS_TYPEMASK) | BS_OWNERDRAW;
}

// The owner-draw type takes the place of the window's default-button type, so the default state is
// kept in FActive and DrawItem shows it as a frame.
void TBitBtn::SetButtonStyle(bool ADefault) {
  if (ADefault == FActive) return;
  FActive = ADefault;
  Invalidate();
}

void TBitBtn::GlyphChanged(TObject*) {
  // A count of 0 means the size does not tell, and the present number stays.
  if (const int count = GlyphCountOf(FGlyph->Width(), FGlyph->Height())) FNumGlyphs = count;
  Invalidate();
}

void TBitBtn::SetNumGlyphs(int Value) {
  FNumGlyphs = std::clamp(Value, 1, 4);
  Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout Value) {
  FLayout = Value;
  Invalidate();
}

void TBitBtn::SetMargin(int Value) {
  // Any negative value becomes -1, the one that Place reads as "centre".
  FMargin = std::max(Value, -1);
  Invalidate();
}

void TBitBtn::SetSpacing(int Value) {
  FSpacing = std::max(Value, -1);
  Invalidate();
}

void TBitBtn::SetKind(TBitBtnKind Value) {
  FKind = Value;
  if (Value == bkCustom) return;
  const KindInfo& kind = kKinds[Value];
  // Only a blank or standard caption is replaced, so text the user of the class has chosen
  // survives a change of kind.
  if (IsKindCaption(Caption())) SetCaption(kind.caption);
  if (ModalResult() == mrNone) SetModalResult(kind.result);
  if (kind.isDefault) SetDefault(true);
  if (kind.isCancel) SetCancel(true);
}

void TBitBtn::Click() {
  if (FKind == bkClose)
    if (TCustomForm* form = GetParentForm(this)) {
      // The form is closed before OnClick runs. Without a parent form the button falls through to
      // the ordinary click.
      form->Close();
      OnClick(this);
      return;
    }
  inherited::Click();
}

void TBitBtn::Dispatch(TMessage& Message) {
  // An owner-drawn button's window reports a double click instead of a press: a quick
  // second click is a press like any other.
  if (Message.Msg == WM_LBUTTONDBLCLK) Message.Msg = WM_LBUTTONDOWN;
  if (Message.Msg == CN_DRAWITEM) {
    DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam));
    Message.Result = TRUE;
    return;
  }
  inherited::Dispatch(Message);
}

void TBitBtn::DrawItem(const DRAWITEMSTRUCT& Item) {
  HDC dc = Item.hDC;
  RECT r = Item.rcItem;
  const bool pressed = Item.itemState & ODS_SELECTED, focused = Item.itemState & ODS_FOCUS;
  const bool enabled = !(Item.itemState & ODS_DISABLED);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  // The frame takes one pixel on each side, and everything after it is laid out in the smaller
  // rectangle.
  if (FActive || focused) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  if (pressed) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    RECT frame = r;
    DrawFrameControl(dc, &frame, DFC_BUTTON, DFCS_BUTTONPUSH);
  }
  // Glyph and caption laid out in the face, one pixel down and right while pressed.
  const int shift = pressed ? 1 : 0;
  const RECT face{r.left + 2 + shift, r.top + 2 + shift, r.right - 2 + shift, r.bottom - 2 + shift};
  const int roomW = face.right - face.left, roomH = face.bottom - face.top;
  const std::string text = Caption();
  HGDIOBJ oldFont = SelectObject(dc, Font()->Handle());
  RECT measured{0, 0, roomW, roomH};
  if (!text.empty()) DrawTextA(dc, text.c_str(), int(text.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
  const int tw = text.empty() ? 0 : measured.right, th = text.empty() ? 0 : measured.bottom;
  // FNumGlyphs stays within 1 to 4, through the clamp in SetNumGlyphs and the range of
  // GlyphCountOf, so the division is sound.
  const TPoint glyphSize = FGlyph->Empty() ? TPoint{0, 0} : TPoint{FGlyph->Width() / FNumGlyphs, FGlyph->Height()};
  const TButtonFace placed = LayoutButtonFace(face, glyphSize, {tw, th}, FLayout, FMargin, FSpacing);
  if (glyphSize.x > 0 && glyphSize.y > 0) {
    // The image for the state: up, disabled, down; a missing one falls back to up.
    const int index = !enabled ? (FNumGlyphs > 1 ? 1 : -1) : pressed && FNumGlyphs > 2 ? 2 : 0;
    DrawButtonGlyph(dc, FGlyph.get(), FNumGlyphs, index, {placed.Glyph.left, placed.Glyph.top});
  }
  if (!text.empty()) {
    DrawButtonCaption(dc, text, placed.Caption, DT_SINGLELINE, enabled, ColorToRGB(Font()->Color()));
  }
  // The DC is the caller's, so its own font goes back in before returning.
  SelectObject(dc, oldFont);
  if (focused) {
    const RECT focus{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
    DrawFocusRect(dc, &focus);
  }
}

// These defaults repeat the field initialisers in the class; change both together.
QUORVEX_PUBLISHED_DEF(TBitBtn, QUORVEX_PROPERTY(Glyph), QUORVEX_PROPERTY(Kind).Default(bkCustom),
                               QUORVEX_PROPERTY(Layout).Default(blGlyphLeft), QUORVEX_PROPERTY(Margin).Default(-1),
                               QUORVEX_PROPERTY(NumGlyphs).Default(1), QUORVEX_PROPERTY(Spacing).Default(4))

}  // namespace gui
