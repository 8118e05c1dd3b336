/*
 * Draws push buttons that carry a glyph beside their caption, and fills in caption, result and
 * flags from a table of kinds. CreateParams makes the window owner-drawn, so painting arrives as
 * CN_DRAWITEM in Dispatch, which passes it to DrawItem. That measures glyph and caption, lets
 * Place position them along the layout axis and centres them on the other one. The glyph and
 * layout setters only store a value and invalidate; the next draw reads it.
 */
#include "platform/gui/Buttons.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gui/ControlMessages.h"
#include "platform/gui/Forms.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/StdControls.h"
#include "platform/win/user/Windows.h"

namespace gui {

using namespace win;

namespace {

struct KindInfo {
  const char* caption;
  TModalResult result;
  bool isDefault, isCancel;
};

// SetKind indexes this table with the kind itself, so the rows must stay in the order of
// TBitBtnKind.
constexpr KindInfo kKinds[] = {
    {"", mrNone, false, false},         {"OK", mrOk, true, false},           {"Cancel", mrCancel, false, true},
    {"&Help", mrNone, false, false},    {"&Yes", mrYes, true, false},        {"&No", mrNo, false, true},
    {"&Close", mrNone, false, false},   {"Abort", mrAbort, false, false},    {"&Retry", mrRetry, false, false},
    {"&Ignore", mrIgnore, false, false}, {"&All", mrAll, false, false},
};

// True for a caption that a kind supplied, and for an empty one through the first row. The
// comparison is exact: "OK" counts, "Ok" is taken as the caller's own text.
bool IsKindCaption(const std::string& caption) {
  return std::any_of(std::begin(kKinds), std::end(kKinds), [&](const KindInfo& k) { return caption == k.caption; });
}

// Where glyph and caption go along one axis of the button.
struct Placement {
  int glyph, text;
};

// A margin or spacing of -1 means automatic. With room 100, glyph 16, text 40, margin -1 and
// spacing 4, the margin is (100-16-4-40)/2 = 20: glyph at 20 and text at 40, or glyph at 64 and
// text at 20 when the glyph comes last.
Placement Place(int room, int glyph, int text, int margin, int spacing, bool glyphFirst) {
  // A lone glyph or caption has nothing to be spaced from; zero here lets it be centred exactly.
  if (glyph == 0 || text == 0) spacing = 0;
  if (margin == -1) {
    if (spacing == -1) {
      const int parts = glyph && text ? 3 : 2;
      // Equal gaps before, between and after: (100-16-40)/3 = 14 puts the glyph at 14 and the text
      // at 44.
      margin = spacing = (room - glyph - text) / parts;
      if (!glyph || !text) spacing = 0;
    } else {
      margin = (room - glyph - spacing - text) / 2;
    }
  } else if (spacing == -1) {
    // The margin is fixed, so the text is centred in what the glyph leaves free.
    spacing = (room - margin - glyph - text) / 2;
  }
  if (glyphFirst) return {margin, margin + glyph + spacing};
  const int glyphAt = room - margin - glyph;
  return {glyphAt, glyphAt - spacing - text};
}

// The glyph cell drawn as a silhouette: its dark pixels in `color`, everything else left out.
void DrawSilhouette(HDC dc, int x, int y, HDC glyph, int sx, int w, int h, COLORREF transparent, COLORREF color) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  // A negative height stores the rows top-down, matching the order BitBlt draws them in.
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP image = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!image || !bits) return;
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, image);
  BitBlt(mem, 0, 0, w, h, glyph, sx, 0, SRCCOPY);
  // The key marks pixels to leave out, so it must differ from the drawing colour.
  const COLORREF key = color == RGB(255, 0, 255) ? RGB(0, 255, 0) : RGB(255, 0, 255);
  auto* px = static_cast<uint32_t*>(bits);
  // A COLORREF keeps red in its low byte, the bitmap's pixels keep blue there: RGB(255, 0, 0)
  // packs to 0xFF0000.
  const auto pack = [](COLORREF c) { return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c); };
  const uint32_t clear = pack(transparent);
  for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
    const uint32_t p = px[i] & 0xFFFFFF;
    // The channel sum is compared with 576, so 0xC0C0C0 drops out and 0x808080 (sum 384) is drawn.
    const int light = int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF);
    px[i] = (p == clear || light >= 3 * 0xC0) ? pack(key) : pack(color);
  }
  TransparentBlt(dc, x, y, w, h, mem, 0, 0, w, h, key);
  // The bitmap has to leave the device context before either is deleted.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(image);
}

}  // namespace

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  FGlyph->OnChange = TNotifyEvent::Bind(this, &TBitBtn::GlyphChanged);
}

// Unhooked first, so a change notice cannot reach the button while its members are being
// destroyed.
TBitBtn::~TBitBtn() { FGlyph->OnChange = nullptr; }

void TBitBtn::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // The button type is a number in the low bits, not a flag, so the old one is cleared before the
  // new one goes in.
  Params.Style = (Params.Style & ~BS_TYPEMASK) | BS_OWNERDRAW;
}

void TBitBtn::SetButtonStyle(bool ADefault) {
  if (ADefault == FActive) return;
  FActive = ADefault;
  Invalidate();
}

void TBitBtn::GlyphChanged(TObject*) {
  const int w = FGlyph->Width(), h = FGlyph->Height();
  // A strip of square images sets the count itself: 32x16 gives 2. Other shapes, such as 40x16,
  // keep the previous count, and an empty glyph never reaches the division.
  if (h > 0 && w % h == 0 && w / h >= 1 && w / h <= 4) FNumGlyphs = w / h;
  Invalidate();
}

void TBitBtn::SetNumGlyphs(int Value) {
  // The lower bound also protects DrawItem, which divides by this count.
  FNumGlyphs = std::clamp(Value, 1, 4);
  Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout Value) {
  FLayout = Value;
  Invalidate();
}

void TBitBtn::SetMargin(int Value) {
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
  // Replaces only an empty caption or one from the table; text the caller wrote stays.
  if (IsKindCaption(Caption())) SetCaption(kind.caption);
  if (ModalResult() == mrNone) SetModalResult(kind.result);
  if (kind.isDefault) SetDefault(true);
  if (kind.isCancel) SetCancel(true);
}

void TBitBtn::Click() {
  // With a parent form, closing it and firing OnClick replace the inherited click; without one the
  // button clicks normally.
  if (FKind == bkClose)
    if (TCustomForm* form = GetParentForm(this)) {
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
  if (FActive || focused) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    // The frame is one pixel wide; everything after it is drawn inside.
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
  // All four sides shift together, so the content moves without changing size. An unframed button
  // 75 wide has its face at 2 to 73, pressed at 3 to 74.
  const RECT face{r.left + 2 + shift, r.top + 2 + shift, r.right - 2 + shift, r.bottom - 2 + shift};
  const int roomW = face.right - face.left, roomH = face.bottom - face.top;
  const std::string text = Caption();
  // Selected before measuring, since DT_CALCRECT measures with the current font.
  HGDIOBJ oldFont = SelectObject(dc, Font()->Handle());
  RECT measured{0, 0, roomW, roomH};
  if (!text.empty()) DrawTextA(dc, text.c_str(), int(text.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
  const int tw = text.empty() ? 0 : measured.right, th = text.empty() ? 0 : measured.bottom;
  const int gw = FGlyph->Empty() ? 0 : FGlyph->Width() / FNumGlyphs, gh = FGlyph->Empty() ? 0 : FGlyph->Height();
  const bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
  const bool glyphFirst = FLayout == blGlyphLeft || FLayout == blGlyphTop;
  const Placement along = horizontal ? Place(roomW, gw, tw, FMargin, FSpacing, glyphFirst)
                                     : Place(roomH, gh, th, FMargin, FSpacing, glyphFirst);
  const POINT glyphAt = horizontal ? POINT{face.left + along.glyph, face.top + (roomH - gh) / 2}
                                   : POINT{face.left + (roomW - gw) / 2, face.top + along.glyph};
  const POINT textAt = horizontal ? POINT{face.left + along.text, face.top + (roomH - th) / 2}
                                  : POINT{face.left + (roomW - tw) / 2, face.top + along.text};
  if (gw > 0 && gh > 0) {
    // The image for the state: up, disabled, down; a missing one falls back to up.
    const int index = !enabled ? (FNumGlyphs > 1 ? 1 : -1) : pressed && FNumGlyphs > 2 ? 2 : 0;
    HDC glyph = FGlyph->Canvas()->Handle();
    const COLORREF transparent = ColorToRGB(FGlyph->TransparentColor());
    if (index >= 0) {
      TransparentBlt(dc, glyphAt.x, glyphAt.y, gw, gh, glyph, index * gw, 0, gw, gh, transparent);
    } else {
      // Disabled without an image of its own: the highlight goes first, one pixel down and right,
      // and the shadow over it gives the engraved look.
      DrawSilhouette(dc, glyphAt.x + 1, glyphAt.y + 1, glyph, 0, gw, gh, transparent, GetSysColor(COLOR_BTNHIGHLIGHT));
      DrawSilhouette(dc, glyphAt.x, glyphAt.y, glyph, 0, gw, gh, transparent, GetSysColor(COLOR_BTNSHADOW));
    }
  }
  if (!text.empty()) {
    const RECT place{textAt.x, textAt.y, textAt.x + tw, textAt.y + th};
    DrawButtonCaption(dc, text, place, DT_SINGLELINE, enabled, ColorToRGB(Font()->Color()));
  }
  SelectObject(dc, oldFont);
  if (focused) {
    // Taken from r and not from face, so the focus rectangle stays put while the button is
    // pressed.
    const RECT focus{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
    DrawFocusRect(dc, &focus);
  }
}

}  // namespace gui
