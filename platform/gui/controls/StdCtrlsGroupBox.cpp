// The group box: its children sit inside an etched frame whose top edge carries the caption.
#include <algorithm>

#include "platform/gui/controls/ControlMessages.h"
#include "platform/gui/controls/StdCtrls.h"
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/Gdi.h"

namespace gui {

using namespace win;

TGroupBox::TGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle.Include(csAcceptsControls).Include(csOpaque);
  SetBounds(0, 0, 185, 105);
}

// Measures "0" and not the caption, so the height is the same for an empty text. It also leaves
// the control's font in the canvas, which Paint then selects for drawing.
int TGroupBox::CaptionHeight() {
  Canvas()->Font()->Assign(Font());
  return Canvas()->TextHeight("0");
}

void TGroupBox::AdjustClientRect(TRect& Rect) {
  inherited::AdjustClientRect(Rect);
  // Without a window there is nothing to measure on, so 13 is used: {0, 0, 185, 105} becomes {2,
  // 13, 183, 103}.
  const int top = HandleAllocated() ? CaptionHeight() : 13;
  Rect = {Rect.left + 2, Rect.top + top, Rect.right - 2, Rect.bottom - 2};
}

void TGroupBox::Paint() {
  TCanvas* canvas = Canvas();
  HDC dc = canvas->Handle();
  RECT r{0, 0, Width(), Height()};
  HBRUSH face = CreateSolidBrush(ColorToRGB(Color()));
  FillRect(dc, &r, face);
  const int height = CaptionHeight();
  // The top edge runs through the middle of the caption; a height of 13 puts it at 6.
  RECT frame{0, height / 2, r.right, r.bottom};
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  const std::string text = Caption();
  if (!text.empty()) {
    HGDIOBJ old = SelectObject(dc, canvas->Font()->Handle());
    RECT place{8, 0, std::max(8, r.right - 8), height};
    DrawTextA(dc, text.c_str(), int(text.size()), &place, DT_SINGLELINE | DT_CALCRECT);
    // DT_CALCRECT only measured. In a box 185 wide, a text ending at 308 is cut at 177.
    place.right = std::min<int>(place.right, r.right - 8);
    // Wipes the frame line behind the caption, with two pixels to spare on both sides.
    const RECT back{place.left - 2, 0, place.right + 2, height};
    FillRect(dc, &back, face);
    DrawButtonCaption(dc, text, place, DT_SINGLELINE, Enabled(), ColorToRGB(Font()->Color()));
    SelectObject(dc, old);
  }
  DeleteObject(face);
}

void TGroupBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
    case CM_ENABLEDCHANGED:
      inherited::Dispatch(Message);
      // A new font can change CaptionHeight(), and with it the area left for the children.
      Realign();
      Invalidate();
      return;
  }
  inherited::Dispatch(Message);
}

}  // namespace gui
