#pragma once
// The canvas's drawing tools: TFont, TPen and TBrush. Each keeps its settings and makes the
// GDI object for them on first use; a change of settings tells the listeners (OnChange) first,
// so a canvas can take the old object out of its device context, and then frees it.
#include <cstdint>
#include <string>

#include "platform/gui/graphics/Colors.h"
#include "platform/gui/rtl/Events.h"
#include "platform/gui/rtl/Persistent.h"
#include "platform/gui/rtl/Published.h"
#include "platform/gui/rtl/Set.h"
#include "platform/win/Types.h"

namespace gui {

class TBitmap;

class TGraphicsObject : public TPersistent {
  QUORVEX_CLASS(TGraphicsObject, TPersistent)

public:
  ~TGraphicsObject() override;

  TNotifyEvent OnChange;

protected:
  virtual void Changed();
  // The GDI object for the current settings, made when first asked for.
  win::HGDIOBJ ObjectHandle();
  virtual win::HGDIOBJ CreateHandle() = 0;
  // Settings that the GDI object carries changed: listeners first, then the old object goes.
  void DataChanged();
  void DestroyHandle();

  win::HGDIOBJ FHandle = nullptr;
};

enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
QUORVEX_ENUM_NAMES(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
using TFontStyles = TSet<TFontStyle, 8>;
enum TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };
QUORVEX_ENUM_NAMES(TFontPitch, fpDefault, fpVariable, fpFixed)
using TFontCharset = uint8_t;

// Character sets by their names in form descriptions (DEFAULT_CHARSET, ANSI_CHARSET ...).
bool CharsetToIdent(int32_t Charset, std::string& Ident);
bool IdentToCharset(std::string_view Ident, int32_t& Charset);
const TTypeInfo* FontCharsetTypeInfo();

class TFont : public TGraphicsObject {
  QUORVEX_CLASS(TFont, TGraphicsObject)

public:
  TFont() = default;
  void Assign(const TPersistent* Source) override;

  win::HFONT Handle() { return static_cast<win::HFONT>(ObjectHandle()); }
  // Takes over the font: its description becomes this font's settings, and this font frees it.
  void SetHandle(win::HFONT Value);

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // Negative: character height in pixels; positive: cell height.
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  // Points at PixelsPerInch: Height = -MulDiv(Size, PixelsPerInch, 72).
  int Size() const;
  void SetSize(int Value);
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset Value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);
  int PixelsPerInch() const { return FPixelsPerInch; }

  // Size follows from Height, so only Height is stored.
  QUORVEX_PUBLISHED_DECL

protected:
  win::HGDIOBJ CreateHandle() override;

private:
  std::string FName = "MS Sans Serif";
  int FHeight = -11;
  TColor FColor = clWindowText;
  TFontStyles FStyle;
  TFontCharset FCharset = 1;  // DEFAULT_CHARSET
  TFontPitch FPitch = fpDefault;
  int FPixelsPerInch = 96;
};

enum TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
QUORVEX_ENUM_NAMES(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame)
enum TPenMode : uint8_t {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
  pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
QUORVEX_ENUM_NAMES(TPenMode, pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
                   pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor)

class TPen : public TGraphicsObject {
  QUORVEX_CLASS(TPen, TGraphicsObject)

public:
  TPen() = default;
  void Assign(const TPersistent* Source) override;

  win::HPEN Handle() { return static_cast<win::HPEN>(ObjectHandle()); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode Value);
  // The SetROP2 code of Mode.
  int Rop2() const;

  QUORVEX_PUBLISHED_DECL

protected:
  win::HGDIOBJ CreateHandle() override;

private:
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
};

enum TBrushStyle : uint8_t { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
QUORVEX_ENUM_NAMES(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross)

class TBrush : public TGraphicsObject {
  QUORVEX_CLASS(TBrush, TGraphicsObject)

public:
  TBrush() = default;
  void Assign(const TPersistent* Source) override;

  win::HBRUSH Handle() { return static_cast<win::HBRUSH>(ObjectHandle()); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);
  // A pattern bitmap (not owned) paints instead of Color and Style while assigned.
  TBitmap* Bitmap() const { return FBitmap; }
  void SetBitmap(TBitmap* Value);

  QUORVEX_PUBLISHED_DECL

protected:
  win::HGDIOBJ CreateHandle() override;

private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  TBitmap* FBitmap = nullptr;
};

}  // namespace gui
