/*
 * Draws a size grip and turns mouse drags on it into new bounds for the drop-down. Dispatch drives
 * it: a press records the start point, moves go to DragTo and a release ends the drag. The
 * drop-down's dsAbove and dsScrollBarLeft flags, read afresh each time, pick the edges, the cursor
 * and the image. The theme handle is opened on WM_THEMECHANGED, which CreateWnd sends to its own
 * window so that a new one starts with the right look.
 */
#include "explorer/SizeGrabber.h"

#include "explorer/DropDownWnd.h"
#include "platform/gui/forms/Forms.h"
#include "platform/gui/graphics/Bitmap.h"
#include "platform/win/gdi/EdgeDrawing.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/user/Windows.h"
#include "platform/win/user/controls/ImageList.h"

namespace vet {

using namespace gui;
using namespace win;

namespace {

constexpr int SBP_SIZEBOX = 10, SZB_RIGHTALIGN = 1, SZB_LEFTALIGN = 2;
constexpr DWORD GrabberPauseMs = 10;

}  // namespace

TSizeGrabber::TSizeGrabber(TDropDownWnd* ADropDown) : TCustomControl(ADropDown), FDropDown(ADropDown) {
  SetTabStop(false);
  // Every press starts a drag, however soon after the last one.
  SetControlStyle(ControlStyle().Exclude(csDoubleClicks));
}

TSizeGrabber::~TSizeGrabber() {
  if (FTheme) CloseThemeData(FTheme);
}

void TSizeGrabber::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // Replaces the inherited style outright, so a style bit set by the base class does not survive.
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS | (Visible() ? WS_VISIBLE : 0);
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TSizeGrabber::CreateWnd() {
  inherited::CreateWnd();
  SendMessageW(WindowHandle(), WM_THEMECHANGED, 0, 0);
}

void TSizeGrabber::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Invalidate();
}

bool TSizeGrabber::NWSE() const {
  const uint16_t state = FDropDown->DropDownState();
  // Equal flags mean the bottom-right corner (neither set) or the top-left one (both set); a
  // single flag gives one of the other two.
  return bool(state & dsScrollBarLeft) == bool(state & dsAbove);
}

void TSizeGrabber::ThemeChanged() {
  if (FTheme) CloseThemeData(FTheme);
  FTheme = nullptr;
  // Without the option or an active theme the handle stays null, and DrawGrip falls back to the
  // classic frame control.
  if (FDropDown->PopupOptions().Contains(poThemeAware) && IsThemeActive())
    FTheme = OpenThemeData(WindowHandle(), u"scrollbar");
  FThemed = FTheme != nullptr;
  if (FThemed) Invalidate();
}

void TSizeGrabber::DrawGrip(HDC DC) {
  const int w = Width(), h = Height();
  if (w < 1 || h < 1) return;
  const uint16_t state = FDropDown->DropDownState();
  const bool left = state & dsScrollBarLeft;
  TBitmap image;
  image.SetSize(w, h);
  const HDC dc = image.Canvas()->Handle();
  RECT r{0, 0, w, h};
  if (FThemed) {
    image.Canvas()->Brush()->SetColor(clBtnFace);
    image.Canvas()->FillRect(r);
    DrawThemeBackground(FTheme, dc, SBP_SIZEBOX, left ? SZB_LEFTALIGN : SZB_RIGHTALIGN, &r, nullptr);
  } else {
    // Despite its name, DFCS_SCROLLSIZEGRIPRIGHT is the grip for a lower-left corner, which suits
    // a scroll bar on the left.
    DrawFrameControl(dc, &r, DFC_SCROLL, left ? DFCS_SCROLLSIZEGRIPRIGHT : DFCS_SCROLLSIZEGRIP);
  }
  // Above its control the grip's corner is at the top: the image upside down.
  TBitmap flipped;
  TBitmap* grip = &image;
  if (state & dsAbove) {
    flipped.SetSize(w, h);
    // Copies row by row in reverse: with a height of 17, row 0 lands on row 16.
    for (int y = 0; y < h; ++y) BitBlt(flipped.Canvas()->Handle(), 0, h - 1 - y, w, 1, dc, 0, y, SRCCOPY);
    grip = &flipped;
  }
  const HDC gripDc = grip->Canvas()->Handle();
  if (!FTransparent) {
    StretchBlt(DC, 0, 0, w, h, gripDc, 0, 0, w, h, SRCCOPY);
    return;
  }
  const HIMAGELIST list = ImageList_Create(w, h, ILC_COLOR32 | ILC_MASK, 1, 0);
  // The colour of the finished image's top-left pixel becomes the mask, so pixels of that colour
  // let the content below show through.
  ImageList_AddMasked(list, grip->Handle(), GetPixel(gripDc, 0, 0));
  ImageList_Draw(list, 0, DC, 0, 0, ILD_TRANSPARENT);
  ImageList_Destroy(list);
}

void TSizeGrabber::Paint() {
  if (!FTransparent) DrawGrip(Canvas()->Handle());
}

// Each move resizes the drop-down by the cursor's offset from where the drag started; the
// grabber moves with the edges it drags, so the offsets do not add up.
void TSizeGrabber::DragTo(TPoint Point) {
  // Points are relative to the grabber: pressed at 5 and now at 15, the right edge moves by 10;
  // once the grabber has followed, the cursor reads 5 again and the next difference is 0.
  const int dx = Point.x - FDragStart.x, dy = Point.y - FDragStart.y;
  if (!dx && !dy) return;
  const uint16_t state = FDropDown->DropDownState();
  int left = FDropDown->Left(), top = FDropDown->Top(), right = left + FDropDown->Width(),
      bottom = top + FDropDown->Height();
  // Only the edges at the grip move and the opposite ones stay put: above the control, a dy of -10
  // raises the top and adds 10 to the height.
  if (state & dsAbove) top += dy;
  else bottom += dy;
  if (state & dsScrollBarLeft) left += dx;
  else right += dx;
  FDropDown->SetBounds(left, top, right - left, bottom - top);
  // Pending painting of the drop-down and of the form it uncovers is done before the next move, so
  // a fast drag leaves no stale areas.
  FDropDown->Update();
  if (TControl* owner = FDropDown->OwnerControl())
    if (TCustomForm* form = GetParentForm(owner)) form->Update();
  Sleep(GrabberPauseMs);
}

void TSizeGrabber::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // The press still arrives, but clicking the grip does not activate the window.
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; return;
    // Claims the background is erased, which avoids a fill before the grip is painted.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_PRINTCLIENT: DrawGrip(HDC(Message.WParam)); return;
    case WM_SETCURSOR:
      win::SetCursor(LoadCursor(nullptr, NWSE() ? IDC_SIZENWSE : IDC_SIZENESW));
      Message.Result = 1;
      return;
    case WM_THEMECHANGED: ThemeChanged(); return;
    case WM_LBUTTONDOWN:
      inherited::Dispatch(Message);
      FDragging = true;
      FDragStart = Message.Pos();
      return;
    case WM_MOUSEMOVE:
      inherited::Dispatch(Message);
      if (FDragging) DragTo(Message.Pos());
      return;
    case WM_LBUTTONUP:
      inherited::Dispatch(Message);
      FDragging = false;
      return;
  }
  inherited::Dispatch(Message);
}

}  // namespace vet
