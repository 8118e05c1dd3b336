#pragma once
// TCanvas: drawing on a device context with a font, a pen and a brush. The tools' GDI
// objects are selected into the context only when a drawing call needs them, and taken out
// again when a tool changes. A canvas without a context of its own asks CreateHandle for one
// (a bitmap's canvas makes a memory context that holds the bitmap).
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>

#include "platform/gui/graphics/Colors.h"
#include "platform/gui/graphics/GraphicsObjects.h"
#include "platform/gui/graphics/Rect.h"
#include "platform/gui/rtl/Set.h"
#include "platform/win/Types.h"

namespace gui {

class TGraphic;
class TBitmap;

using TCopyMode = int32_t;
inline constexpr TCopyMode cmBlackness = 0x00000042, cmDstInvert = 0x00550009, cmMergeCopy = 0x00C000CA,
                           cmMergePaint = 0x00BB0226, cmNotSrcCopy = 0x00330008, cmNotSrcErase = 0x001100A6,
                           cmPatCopy = 0x00F00021, cmPatInvert = 0x005A0049, cmPatPaint = 0x00FB0A09,
                           cmSrcAnd = 0x008800C6, cmSrcCopy = 0x00CC0020, cmSrcErase = 0x00440328,
                           cmSrcInvert = 0x00660046, cmSrcPaint = 0x00EE0086, cmWhiteness = 0x00FF0062;

enum TCanvasStates : uint8_t { csHandleValid, csFontValid, csPenValid, csBrushValid };
using TCanvasState = TSet<TCanvasStates, 8>;

class TCanvas : public TPersistent {
  QUORVEX_CLASS(TCanvas, TPersistent)

public:
  TCanvas();
  ~TCanvas() override;

  void BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color);
  void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
  void Draw(int X, int Y, TGraphic* Graphic);
  void DrawFocusRect(const TRect& Rect);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void Ellipse(const TRect& Rect) { Ellipse(Rect.left, Rect.top, Rect.right, Rect.bottom); }
  void FillRect(const TRect& Rect);
  void FrameRect(const TRect& Rect);
  void LineTo(int X, int Y);
  void MoveTo(int X, int Y);
  void Polygon(std::span<const TPoint> Points);
  void Polyline(std::span<const TPoint> Points);
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& Rect) { Rectangle(Rect.left, Rect.top, Rect.right, Rect.bottom); }
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
  void StretchDraw(const TRect& Rect, TGraphic* Graphic);
  TSize TextExtent(std::string_view Text);
  int TextWidth(std::string_view Text) { return TextExtent(Text).cx; }
  int TextHeight(std::string_view Text) { return TextExtent(Text).cy; }
  // Draws with the brush behind the text (none for bsClear); the pen moves to the text's end.
  void TextOut(int X, int Y, std::string_view Text);
  // TextOut clipped to Rect; a brush that is not bsClear fills Rect first.
  void TextRect(const TRect& Rect, int X, int Y, std::string_view Text);
  // Deselects the tools, so that changing them cannot touch the context.
  void Refresh();

  // Serialises drawing from several threads; recursive for one thread.
  void Lock();
  void Unlock();
  bool TryLock();
  int LockCount() const { return FLockCount; }

  // The context with font, pen and brush selected.
  win::HDC Handle();
  // Uses an outside context (not owned); nullptr detaches.
  void SetHandle(win::HDC Value);
  bool HandleAllocated() const { return FHandle != nullptr; }
  TRect ClipRect();
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* Value) { FFont->Assign(Value); }
  TPen* Pen() const { return FPen.get(); }
  void SetPen(const TPen* Value) { FPen->Assign(Value); }
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(const TBrush* Value) { FBrush->Assign(Value); }
  // CLR_INVALID outside the surface or the clip.
  TColor Pixels(int X, int Y);
  void SetPixels(int X, int Y, TColor Value);
  TPoint PenPos();
  void SetPenPos(const TPoint& Value) { MoveTo(Value.x, Value.y); }

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

protected:
  virtual void Changed();
  virtual void Changing();
  // Called when a drawing call needs a context and none is set; the base class has none to give.
  virtual void CreateHandle() {}
  // Raises EInvalidOperation "Canvas does not allow drawing" when no context can be had.
  void RequiredState(TCanvasState ReqState);
  win::HDC CurrentHandle() const { return FHandle; }

private:
  void DeselectHandles();
  void ToolChanged(TObject* Sender);
  void CreateFont();
  void CreatePen();
  void CreateBrush();
  template <class Op>
  void Paint(TCanvasState state, Op&& op);

  win::HDC FHandle = nullptr;
  TCanvasState FState;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  TCopyMode FCopyMode = cmSrcCopy;
  std::recursive_mutex FLock;
  int FLockCount = 0;
};

}  // namespace gui
