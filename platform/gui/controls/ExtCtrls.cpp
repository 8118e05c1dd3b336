/*
 * Draws and lays out three self-painting controls: a bevelled panel with a caption, a text label
 * that can size itself to its text, and an image that can be centred, stretched or scaled. Setters
 * store the new value, redo whatever layout depends on it and call Invalidate, and the drawing
 * happens later in Paint. Message handlers run the inherited handling first and then react to text
 * or font changes. The image sends both picture and option changes through one method, which also
 * decides whether the control counts as opaque. The published property lists at the end name what
 * can be stored, with the starting values.
 */
#include "platform/gui/controls/ExtCtrls.h"
#include "platform/win/gdi/ScopedGdi.h"

#include <algorithm>
#include <cstdint>

#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/Icon.h"
#include "platform/gui/graphics/Metafile.h"
#include "platform/win/gdi/Gdi.h"

namespace gui {

using namespace win;

namespace {

// Indexed by TAlignment, so the order has to stay left, right, centre as in that enumeration.
constexpr UINT kAlignmentFlags[] = {DT_LEFT, DT_RIGHT, DT_CENTER};

}  // namespace

// TPanel ---------------------------------------------------------------------------------

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle.Include(csAcceptsControls).Include(csOpaque);
  SetBounds(0, 0, 185, 41);
  FColor = clBtnFace;
  // With this false the panel keeps clBtnFace instead of following its parent's colour.
  FParentColor = false;
}

void TPanel::SetBevelInner(TPanelBevel Value) {
  FBevelInner = Value;
  // The bevels take room from the client area, so aligned children have to be placed again as well
  // as the frame redrawn.
  Realign();
  Invalidate();
}

void TPanel::SetBevelOuter(TPanelBevel Value) {
  FBevelOuter = Value;
  Realign();
  Invalidate();
}

void TPanel::SetBevelWidth(int Value) {
  // Zero and negative widths become 1; a bevel is removed by setting it to bvNone, not through its
  // width.
  FBevelWidth = std::max(1, Value);
  Realign();
  Invalidate();
}

void TPanel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  // Only the caption moves, so the children need no new layout.
  Invalidate();
}

int TPanel::BorderInset() const {
  // A bevel counts unless it is bvNone, and bvSpace takes room too. With width 2 and both bevels
  // on the inset is 4; a new panel has only the outer one and gets 1. Paint must shrink its
  // rectangle by the same amount, or children would cover the frame.
  return (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
}

void TPanel::AdjustClientRect(TRect& Rect) {
  inherited::AdjustClientRect(Rect);
  const int inset = BorderInset();
  // With the default inset of 1, a rectangle of {0, 0, 185, 41} becomes {1, 1, 184, 40}.
  Rect = {Rect.left + inset, Rect.top + inset, Rect.right - inset, Rect.bottom - inset};
}

void TPanel::Paint() {
  TCanvas* canvas = Canvas();
  HDC dc = canvas->Handle();
  RECT r{0, 0, Width(), Height()};
  HBRUSH face = CreateSolidBrush(ColorToRGB(Color()));
  FillRect(dc, &r, face);
  DeleteObject(face);
  // Each bevel is BevelWidth one-pixel rings, lowered or raised.
  for (TPanelBevel bevel : {FBevelOuter, FBevelInner}) {
    if (bevel == bvNone) continue;
    for (int i = 0; i < FBevelWidth; ++i) {
      // BF_ADJUST shrinks r by the edge just drawn, so the next ring lands inside it and r ends up
      // as the area left for the caption.
      if (bevel == bvLowered) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
      else if (bevel == bvRaised) DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
      else r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
  }
  const std::string text = Caption();
  if (text.empty()) return;
  // The text is drawn through the raw device context, so the font is copied to the canvas and its
  // handle selected by hand; the previous font is put back at the end.
  canvas->Font()->Assign(Font());
  HGDIOBJ old = SelectObject(dc, canvas->Font()->Handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(Font()->Color()));
  // DT_NOPREFIX is not given, so an ampersand in the caption underlines the character after it.
  DrawTextA(dc, text.c_str(), int(text.size()), &r,
            DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | kAlignmentFlags[FAlignment]);
  SelectObject(dc, old);
}

void TPanel::Dispatch(TMessage& Message) {
  inherited::Dispatch(Message);
  if (Message.Msg == CM_TEXTCHANGED) Invalidate();
}

// TLabel ---------------------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csOpaque).Exclude(csCaptureMouse);
  // The base setter is named outright to skip TLabel::SetAutoSize, which would measure the text
  // during construction.
  TGraphicControl::SetAutoSize(true);
  SetBounds(0, 0, 65, 17);
}

void TLabel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Invalidate();
}

void TLabel::SetWordWrap(bool Value) {
  FWordWrap = Value;
  // Wrapping decides whether the text is measured against the present width or on a single line,
  // so the size is worked out again.
  AdjustBounds();
  Invalidate();
}

void TLabel::SetAutoSize(bool Value) {
  TGraphicControl::SetAutoSize(Value);
  AdjustBounds();
}

UINT TLabel::TextFlags() const {
  static constexpr UINT kLayout[] = {DT_TOP, DT_VCENTER, DT_BOTTOM};
  UINT flags = DT_EXPANDTABS | kAlignmentFlags[FAlignment];
  // DrawText honours DT_VCENTER and DT_BOTTOM only together with DT_SINGLELINE, so the layout flag
  // is left out for wrapped text and Paint positions that itself.
  flags |= FWordWrap ? DT_WORDBREAK : DT_SINGLELINE | kLayout[FLayout];
  return flags;
}

void TLabel::Paint() {
  HDC dc = Canvas()->Handle();
  RECT r{0, 0, Width(), Height()};
  if (!FTransparent) {
    HBRUSH back = CreateSolidBrush(ColorToRGB(Color()));
    FillRect(dc, &r, back);
    DeleteObject(back);
  }
  const std::string text = Caption();
  Canvas()->Font()->Assign(Font());
  HGDIOBJ old = SelectObject(dc, Canvas()->Font()->Handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, Enabled() ? ColorToRGB(Font()->Color()) : GetSysColor(COLOR_GRAYTEXT));
  if (FWordWrap && FLayout != tlTop) {
    RECT measure = r;
    DrawTextA(dc, text.c_str(), int(text.size()), &measure, TextFlags() | DT_CALCRECT);
    // With a height of 60 and text 26 high, free is 34: centred text starts at 17 and bottom text
    // at 34. Text higher than the label makes free negative and starts above the top edge, so a
    // centred label loses lines at both ends.
    const int free = r.bottom - measure.bottom;
    r.top += FLayout == tlCenter ? free / 2 : free;
  }
  DrawTextA(dc, text.c_str(), int(text.size()), &r, TextFlags());
  SelectObject(dc, old);
}

void TLabel::AdjustBounds() {
  // While the form is loading, position, font and caption may still be incomplete; Loaded does the
  // measuring afterwards.
  if (!AutoSize() || ComponentState().Contains(csLoading)) return;
  // Measured with the label's own font handle, kept until the font changes: a caption that
  // changes after every file must not make and realise a new font each time.
  RECT r{0, 0, FWordWrap ? Width() : 0, 0};
  {
    const MemoryDc dc(nullptr);
    const SelectedObject font(dc, Font()->Handle());
    // An empty caption is measured as one space, so the label keeps a line's height instead of
    // collapsing to nothing.
    const std::string text = Caption().empty() ? std::string(" ") : Caption();
    // The vertical flags are masked out so that the text is measured from the top and r.bottom is
    // its height.
    DrawTextA(dc, text.c_str(), int(text.size()), &r, (TextFlags() & ~UINT(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT);
  }
  // A label at 100 that shrinks from 50 to 30 wide moves to 120, so its right edge stays at 150.
  // Wrapped labels keep their left edge.
  const int left = FAlignment == taRightJustify && !FWordWrap ? Left() + Width() - r.right : Left();
  SetBounds(left, Top(), r.right, r.bottom);
}

void TLabel::Loaded() {
  inherited::Loaded();
  // AdjustBounds returns at once while csLoading is set, so the size is settled here, after the
  // inherited call.
  AdjustBounds();
}

void TLabel::Dispatch(TMessage& Message) {
  inherited::Dispatch(Message);
  if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED) {
    // Both the caption and the font affect the measured size, so the bounds come first and the
    // repaint after.
    AdjustBounds();
    Invalidate();
  }
}

// TImage ---------------------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  FPicture->OnChange = Bind(this, &TImage::PictureChanged);
  SetBounds(0, 0, 105, 105);
}

// The picture outlives this body as a member, so its handler is cleared to keep a late change from
// calling into a control that is half destroyed.
TImage::~TImage() { FPicture->OnChange = {}; }

void TImage::SetOption(bool& option, bool value) {
  if (option == value) return;
  option = value;
  // Options go through PictureChanged rather than a plain Invalidate because they can change
  // whether the picture covers the whole control.
  PictureChanged(this);
}

void TImage::SetAutoSize(bool Value) {
  TGraphicControl::SetAutoSize(Value);
  // Switching it off leaves the control at the size it has.
  if (Value) PictureChanged(this);
}

TRect TImage::DestRect() {
  int w = FPicture->Width(), h = FPicture->Height();
  const int cw = ClientWidth(), ch = ClientHeight();
  // Proportional alone acts only on a picture too big in some direction; a smaller one keeps its
  // size unless Stretch is set too.
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    if (FProportional && w > 0 && h > 0) {
      // The longer side fills the client area; the other follows the picture's ratio, rounded
      // down in whole numbers (a picture of that size keeps it).
      const int64_t pw = w, ph = h;
      const auto across = [&](int width) { return int(width * ph / pw); };
      const auto down = [&](int height) { return int(height * pw / ph); };
      if (w > h) {
        // A 200 x 100 picture in a 105 x 105 area gets w = 105 and h = 105 * 100 / 200 = 52.
        w = cw;
        h = across(cw);
        // Filling the longer side can overshoot the other one. For 200 x 150 in 105 x 50 the
        // height would be 78, so it is set to 50 and the width becomes 50 * 200 / 150 = 66.
        if (h > ch) h = ch, w = down(ch);
      } else {
        h = ch;
        w = down(ch);
        if (w > cw) w = cw, h = across(cw);
      }
    } else {
      // Plain stretching ignores the ratio; a picture with a zero side also ends here, which keeps
      // the divisions above from dividing by zero.
      w = cw;
      h = ch;
    }
  }
  TRect r{0, 0, w, h};
  if (FCenter) {
    // A picture larger than the area gets negative offsets and is cropped on both sides: width 200
    // in 105 gives dx = -47.
    const int dx = (cw - w) / 2, dy = (ch - h) / 2;
    r = {dx, dy, dx + w, dy + h};
  }
  return r;
}

void TImage::Paint() {
  // While FDrawing is set, a change reported by the picture during drawing does not invalidate the
  // control, which would otherwise ask for another paint from inside this one. The old value is
  // kept so that a nested call does not clear the flag early.
  const bool saved = std::exchange(FDrawing, true);
  try {
    Canvas()->StretchDraw(DestRect(), FPicture->Graphic());
  } catch (...) {
    // Left set after an exception, the flag would suppress the repaint for later picture changes.
    FDrawing = saved;
    throw;
  }
  FDrawing = saved;
}

void TImage::PictureChanged(TObject*) {
  // An empty picture leaves the bounds alone, so the control does not shrink to nothing. The
  // resize comes before DestRect below, which depends on the client size.
  if (AutoSize() && FPicture->Width() > 0 && FPicture->Height() > 0)
    SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
  if (TGraphic* graphic = FPicture->Graphic()) {
    if (!graphic->InheritsFrom(TMetafile::StaticClass()) && !graphic->InheritsFrom(TIcon::StaticClass()))
      graphic->SetTransparent(FTransparent);
    // A picture that covers the whole control lets the parent skip painting underneath.
    const TRect d = DestRect();
    if (!graphic->Transparent() && d.left <= 0 && d.top <= 0 && d.right >= Width() && d.bottom >= Height())
      FControlStyle.Include(csOpaque);
    else
      FControlStyle.Exclude(csOpaque);
  } else {
    // With no graphic nothing covers the control, so the parent has to paint its area.
    FControlStyle.Exclude(csOpaque);
  }
  if (!FDrawing) Invalidate();
}

// The defaults repeat the controls' starting values, such as BevelWidth 1 here and AutoSize true
// for the label, which its constructor sets. Change both places together.
QUORVEX_PUBLISHED_DEF(TPanel,
    QUORVEX_PROPERTY(Align).Default(alNone), QUORVEX_PROPERTY(Alignment).Default(taCenter),
    QUORVEX_PROPERTY(BevelInner).Default(bvNone), QUORVEX_PROPERTY(BevelOuter).Default(bvRaised),
    QUORVEX_PROPERTY(BevelWidth).Default(1), QUORVEX_PROPERTY(BorderWidth).Default(0),
    QUORVEX_PROPERTY(Caption),
    QUORVEX_PROPERTY(Color).Type(ColorTypeInfo()).Stored(QUORVEX_STORED(IsColorStored)),
    QUORVEX_PROPERTY(ParentColor).Default(false), QUORVEX_PROPERTY(Font).Stored(QUORVEX_STORED(IsFontStored)),
    QUORVEX_PROPERTY(ParentFont).Default(true),
    QUORVEX_PROPERTY(TabOrder), QUORVEX_PROPERTY(Visible).Default(true),
    QUORVEX_PROPERTY(Enabled).Default(true))

QUORVEX_PUBLISHED_DEF(TLabel,
    QUORVEX_PROPERTY(Align).Default(alNone), QUORVEX_PROPERTY(Alignment).Default(taLeftJustify),
    QUORVEX_PROPERTY(Anchors).Default(TAnchors{akLeft, akTop}), QUORVEX_PROPERTY(AutoSize).Default(true),
    QUORVEX_PROPERTY(Caption),
    QUORVEX_PROPERTY(Color).Type(ColorTypeInfo()).Stored(QUORVEX_STORED(IsColorStored)),
    QUORVEX_PROPERTY(ParentColor).Default(true), QUORVEX_PROPERTY(Font).Stored(QUORVEX_STORED(IsFontStored)),
    QUORVEX_PROPERTY(ParentFont).Default(true), QUORVEX_PROPERTY(Layout).Default(tlTop),
    QUORVEX_PROPERTY(Transparent).Default(false), QUORVEX_PROPERTY(WordWrap).Default(false),
    QUORVEX_PROPERTY(Visible).Default(true), QUORVEX_PROPERTY(Enabled).Default(true),
    QUORVEX_EVENT(OnClick))

QUORVEX_PUBLISHED_DEF(TImage,
    QUORVEX_PROPERTY(Align).Default(alNone), QUORVEX_PROPERTY(Anchors).Default(TAnchors{akLeft, akTop}),
    QUORVEX_PROPERTY(AutoSize).Default(false), QUORVEX_PROPERTY(Center).Default(false),
    QUORVEX_PROPERTY(IncrementalDisplay).Default(false), QUORVEX_PROPERTY(Picture),
    QUORVEX_PROPERTY(Proportional).Default(false), QUORVEX_PROPERTY(Stretch).Default(false),
    QUORVEX_PROPERTY(Transparent).Default(false), QUORVEX_PROPERTY(Visible).Default(true),
    QUORVEX_PROPERTY(Enabled).Default(true), QUORVEX_EVENT(OnClick))

}  // namespace gui
