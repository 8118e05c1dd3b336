/*
 * Draws through a GDI device context that is obtained, and given its font, pen and brush, only
 * when an operation needs them. FState records what is currently valid: RequiredState supplies
 * what is lacking, while DeselectHandles and ToolChanged clear tool flags so that the next use
 * selects afresh. Drawing methods go through Paint, which puts Changing and Changed around the GDI
 * call; queries and MoveTo call RequiredState alone and notify nobody.
 */
#include "platform/gui/graphics/Canvas.h"
#include "platform/win/gdi/ScopedGdi.h"

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/graphics/Graphic.h"
#include "platform/win/gdi/Gdi.h"

namespace gui {
using namespace win;

namespace {

// Leaves out csHandleValid, so clearing these flags keeps the context.
constexpr TCanvasState kTools{csFontValid, csPenValid, csBrushValid};
constexpr DWORD kBrushWhereSourceSet = 0x00E20746;  // (D & ~S) | (P & S)

}  // namespace

// A changed tool reports to ToolChanged, which makes the next drawing call select it again.
TCanvas::TCanvas() : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
  FFont->OnChange = Bind(this, &TCanvas::ToolChanged);
  FPen->OnChange = Bind(this, &TCanvas::ToolChanged);
  FBrush->OnChange = Bind(this, &TCanvas::ToolChanged);
}

// Runs before the font, pen and brush members are destroyed, so none of them is still selected in
// the context when it goes.
TCanvas::~TCanvas() { SetHandle(nullptr); }

// Callers name only the tools they need; the handle is added here. Changing comes first, so a tool
// altered by its handler is reselected before op draws. If op throws, Changed is not raised.
template <class Op>
void TCanvas::Paint(TCanvasState state, Op&& op) {
  Changing();
  RequiredState(state + TCanvasState{csHandleValid});
  op(FHandle);
  Changed();
}

void TCanvas::Changed() { OnChange(this); }
void TCanvas::Changing() { OnChanging(this); }

// The caller may draw with the context, so Changing is raised and all three tools are selected,
// but no Changed follows.
HDC TCanvas::Handle() {
  Changing();
  RequiredState(TCanvasState{csHandleValid} + kTools);
  return FHandle;
}

// The old context gets stock objects back before it is let go. That also clears the tool flags, so
// the tools are selected into the new context on next use.
void TCanvas::SetHandle(HDC Value) {
  if (FHandle == Value) return;
  if (FHandle) DeselectHandles();
  FHandle = Value;
  if (Value) FState.Include(csHandleValid);
  else FState.Exclude(csHandleValid);
}

// With handle and font valid, a request for handle, pen and brush creates just pen and brush. The
// handle comes first because the tools are selected into it, and the flags are set last, so an
// exception leaves them unset.
void TCanvas::RequiredState(TCanvasState ReqState) {
  const TCanvasState needed = ReqState - FState;
  if (needed.Empty()) return;
  if (needed.Contains(csHandleValid)) {
    CreateHandle();
    if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
  }
  if (needed.Contains(csFontValid)) CreateFont();
  if (needed.Contains(csPenValid)) CreatePen();
  if (needed.Contains(csBrushValid)) CreateBrush();
  FState += needed;
}

// Text colour belongs to the context, not to the GDI font, so it is set along with the selection.
void TCanvas::CreateFont() {
  SelectObject(FHandle, FFont->Handle());
  SetTextColor(FHandle, ColorToRGB(FFont->Color()));
}

void TCanvas::CreatePen() {
  SelectObject(FHandle, FPen->Handle());
  SetROP2(FHandle, FPen->Rop2());
}

// Background colour and mode follow the brush, which is why text and line drawing ask for a valid
// brush too: a non-solid brush leaves the gaps behind letters and dashes unpainted.
void TCanvas::CreateBrush() {
  SelectObject(FHandle, FBrush->Handle());
  SetBkColor(FHandle, ColorToRGB(FBrush->Color()));
  SetBkMode(FHandle, FBrush->Style() == bsSolid ? OPAQUE : TRANSPARENT);
}

// GDI objects must not be deleted while selected, so stock ones take their place. All three are
// swapped even if just one was valid.
void TCanvas::DeselectHandles() {
  if (!FHandle || (FState * kTools).Empty()) return;
  SelectObject(FHandle, GetStockObject(BLACK_PEN));
  SelectObject(FHandle, GetStockObject(HOLLOW_BRUSH));
  SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
  FState -= kTools;
}

// Affects the sender's tool alone: a pen change turns handle, font and pen into handle and font. A
// tool that is not selected needs nothing done.
void TCanvas::ToolChanged(TObject* Sender) {
  struct Tool {
    const TGraphicsObject* object;
    TCanvasStates state;
    int stock;
  };
  const Tool tools[] = {{FFont.get(), csFontValid, SYSTEM_FONT},
                        {FPen.get(), csPenValid, BLACK_PEN},
                        {FBrush.get(), csBrushValid, HOLLOW_BRUSH}};
  for (const Tool& tool : tools) {
    if (tool.object != Sender || !FState.Contains(tool.state)) continue;
    SelectObject(FHandle, GetStockObject(tool.stock));
    FState.Exclude(tool.state);
  }
}

// Makes the next drawing reselect every tool it needs, for instance after code using Handle() has
// selected objects of its own.
void TCanvas::Refresh() { DeselectHandles(); }

void TCanvas::Lock() {
  FLock.lock();
  ++FLockCount;
}

void TCanvas::Unlock() {
  // Counted down while the lock is still held, as the count is guarded by it.
  --FLockCount;
  FLock.unlock();
}

// Does not wait; after true the caller owes an Unlock.
bool TCanvas::TryLock() {
  if (!FLock.try_lock()) return false;
  ++FLockCount;
  return true;
}

TRect TCanvas::ClipRect() {
  RequiredState({csHandleValid});
  TRect r;
  GetClipBox(FHandle, &r);
  return r;
}

// Outside the clipping region GetPixel returns CLR_INVALID, which is passed on as the colour.
TColor TCanvas::Pixels(int X, int Y) {
  RequiredState({csHandleValid});
  return TColor(GetPixel(FHandle, X, Y));
}

void TCanvas::SetPixels(int X, int Y, TColor Value) {
  Paint({csPenValid}, [&](HDC dc) { SetPixel(dc, X, Y, ColorToRGB(Value)); });
}

TPoint TCanvas::PenPos() {
  RequiredState({csHandleValid});
  TPoint p;
  GetCurrentPositionEx(FHandle, &p);
  return p;
}

void TCanvas::MoveTo(int X, int Y) {
  RequiredState({csHandleValid});
  MoveToEx(FHandle, X, Y, nullptr);
}

void TCanvas::LineTo(int X, int Y) {
  // The win:: prefix is needed here and below, as the plain name would find the member function.
  Paint({csPenValid, csBrushValid}, [&](HDC dc) { win::LineTo(dc, X, Y); });
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  Paint({csPenValid, csBrushValid}, [&](HDC dc) { win::Rectangle(dc, X1, Y1, X2, Y2); });
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  Paint({csPenValid, csBrushValid}, [&](HDC dc) { win::RoundRect(dc, X1, Y1, X2, Y2, X3, Y3); });
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  Paint({csPenValid, csBrushValid}, [&](HDC dc) { win::Ellipse(dc, X1, Y1, X2, Y2); });
}

void TCanvas::Polygon(std::span<const TPoint> Points) {
  Paint({csPenValid, csBrushValid}, [&](HDC dc) { win::Polygon(dc, Points.data(), int(Points.size())); });
}

void TCanvas::Polyline(std::span<const TPoint> Points) {
  Paint({csPenValid, csBrushValid}, [&](HDC dc) { win::Polyline(dc, Points.data(), int(Points.size())); });
}

void TCanvas::FillRect(const TRect& Rect) {
  Paint({csBrushValid}, [&](HDC dc) { win::FillRect(dc, &Rect, FBrush->Handle()); });
}

void TCanvas::FrameRect(const TRect& Rect) {
  Paint({csBrushValid}, [&](HDC dc) { win::FrameRect(dc, &Rect, FBrush->Handle()); });
}

// GDI draws this by XOR, so a second call with the same rectangle removes it.
void TCanvas::DrawFocusRect(const TRect& Rect) {
  Paint({csBrushValid}, [&](HDC dc) { win::DrawFocusRect(dc, &Rect); });
}

TSize TCanvas::TextExtent(std::string_view Text) {
  RequiredState({csHandleValid, csFontValid});
  TSize size;
  GetTextExtentPoint32A(FHandle, Text.data(), int(Text.size()), &size);
  return size;
}

void TCanvas::TextOut(int X, int Y, std::string_view Text) {
  Paint({csFontValid, csBrushValid},
        [&](HDC dc) { ExtTextOutA(dc, X, Y, 0, nullptr, Text.data(), UINT(Text.size()), nullptr); });
  // Leaves the pen position at the text's right edge: X 10 and a width of 35 give 45.
  MoveTo(X + TextWidth(Text), Y);
}

void TCanvas::TextRect(const TRect& Rect, int X, int Y, std::string_view Text) {
  // ETO_OPAQUE fills Rect with the background colour, so a hatched brush yields its plain colour
  // here, not its pattern.
  const UINT options = ETO_CLIPPED | (FBrush->Style() != bsClear ? ETO_OPAQUE : 0);
  Paint({csFontValid, csBrushValid},
        [&](HDC dc) { ExtTextOutA(dc, X, Y, options, &Rect, Text.data(), UINT(Text.size()), nullptr); });
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  StretchDraw(Bounds(X, Y, Graphic->Width(), Graphic->Height()), Graphic);
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Paint({}, [&](HDC dc) {
    // No brush is requested, so the background colour is set directly; GDI uses it when a
    // monochrome bitmap is drawn on a colour context.
    SetBkColor(dc, ColorToRGB(FBrush->Color()));
    Graphic->Draw(this, Rect);
  });
}

// Font and brush are requested for the text and background colours they set, which GDI applies
// when a source is monochrome.
void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  Paint({csFontValid, csBrushValid}, [&](HDC dc) {
    StretchBlt(dc, Dest.left, Dest.top, RectWidth(Dest), RectHeight(Dest), Canvas->Handle(), Source.left, Source.top,
               RectWidth(Source), RectHeight(Source), DWORD(FCopyMode));
  });
}

// Source pixels of Color are replaced by the brush: a mask marks them, the brush is painted
// through the mask onto a copy of the source, and the copy goes to Dest with CopyMode.
void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
  if (!Bitmap || Bitmap->Empty()) return;
  const int w = RectWidth(Source), h = RectHeight(Source);
  if (w <= 0 || h <= 0) return;
  HDC source = Bitmap->Canvas()->Handle();
  Paint({csBrushValid}, [&](HDC dc) {
    const MemoryDc maskDc(nullptr), workDc(nullptr);
    const GdiObject<HBITMAP> mask(CreateBitmap(w, h, 1, 1, nullptr)), work(CreateBitmap(w, h, 1, 32, nullptr));
    const SelectedObject maskSelected(maskDc, mask), workSelected(workDc, work);
    // Copying colour to monochrome sets a bit to 1 where the pixel equals the source's background
    // colour and to 0 elsewhere, so Color is made the background for this one copy.
    const COLORREF oldBk = SetBkColor(source, ColorToRGB(Color));
    BitBlt(maskDc, 0, 0, w, h, source, Source.left, Source.top, SRCCOPY);
    SetBkColor(source, oldBk);
    BitBlt(workDc, 0, 0, w, h, source, Source.left, Source.top, SRCCOPY);
    const SelectedObject brush(workDc, FBrush->Handle());
    // Going back to colour, 0 bits take the text colour and 1 bits the background. Black and white
    // make S all zeros or all ones: a marked pixel becomes P, the brush, and an unmarked one keeps
    // D, the copied source.
    SetTextColor(workDc, 0);
    SetBkColor(workDc, 0xFFFFFF);
    BitBlt(workDc, 0, 0, w, h, maskDc, 0, 0, kBrushWhereSourceSet);
    StretchBlt(dc, Dest.left, Dest.top, RectWidth(Dest), RectHeight(Dest), workDc, 0, 0, w, h, DWORD(FCopyMode));
  });
}

}  // namespace gui
