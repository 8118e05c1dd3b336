/*
 * Turns font, pen and brush settings into GDI objects. Setters do nothing when the value is
 * unchanged; a setting the GDI object carries goes through DataChanged, which drops the handle,
 * while one that belongs to the device context only calls Changed. The next request for the handle
 * has the class's CreateHandle build a new object from the current fields. Character set names are
 * looked up in one table, searched in both directions.
 */
#include "platform/gui/graphics/GraphicsObjects.h"

#include <algorithm>
#include <cstring>

#include "platform/gui/graphics/Bitmap.h"
#include "platform/gui/rtl/StrUtils.h"
#include "platform/win/Kernel.h"
#include "platform/win/gdi/Gdi.h"

namespace gui {
using namespace win;

namespace {

struct CharsetIdent {
  int32_t Value;
  const char* Name;
};
// A value without an entry has no name: 2 gives SYMBOL_CHARSET, but for 3 CharsetToIdent returns
// false and leaves Ident untouched.
constexpr CharsetIdent kCharsetIdents[] = {
    {0, "ANSI_CHARSET"},       {1, "DEFAULT_CHARSET"},     {2, "SYMBOL_CHARSET"},    {77, "MAC_CHARSET"},
    {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"},   {130, "JOHAB_CHARSET"},   {134, "GB2312_CHARSET"},
    {136, "CHINESEBIG5_CHARSET"}, {161, "GREEK_CHARSET"},  {162, "TURKISH_CHARSET"}, {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},   {178, "ARABIC_CHARSET"},    {186, "BALTIC_CHARSET"},  {204, "RUSSIAN_CHARSET"},
    {222, "THAI_CHARSET"},     {238, "EASTEUROPE_CHARSET"}, {255, "OEM_CHARSET"},
};

// Stores a new setting; true when it differed.
template <class T>
bool Store(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

bool CharsetToIdent(int32_t Charset, std::string& Ident) {
  for (const CharsetIdent& c : kCharsetIdents)
    if (c.Value == Charset) return Ident = c.Name, true;
  return false;
}

bool IdentToCharset(std::string_view Ident, int32_t& Charset) {
  for (const CharsetIdent& c : kCharsetIdents)
    if (SameText(Ident, c.Name)) return Charset = c.Value, true;
  return false;
}

const TTypeInfo* FontCharsetTypeInfo() {
  // Both statics are built on the first call, so the converters are registered once and the
  // pointer handed out stays valid afterwards.
  static const TTypeInfo* info = [] {
    static const TTypeInfo type = typinfo_detail::MakeType(tkInteger, "TFontCharset", 0, 255);
    RegisterIntegerConsts(&type, IdentToCharset, CharsetToIdent);
    return &type;
  }();
  return info;
}

// Frees the handle without calling Changed, so listeners hear nothing of the destruction.
TGraphicsObject::~TGraphicsObject() { DestroyHandle(); }

void TGraphicsObject::Changed() { OnChange(this); }

HGDIOBJ TGraphicsObject::ObjectHandle() {
  // If creation fails the handle stays null, and the next call tries again.
  if (!FHandle) FHandle = CreateHandle();
  return FHandle;
}

void TGraphicsObject::DataChanged() {
  // A listener that asks for the handle here still gets the old object, although the fields
  // already hold the new settings.
  Changed();
  DestroyHandle();
}

void TGraphicsObject::DestroyHandle() {
  if (FHandle) DeleteObject(FHandle);
  // Null keeps the object from being deleted twice and makes ObjectHandle build a new one.
  FHandle = nullptr;
}

// ---- TFont ----------------------------------------------------------------------

void TFont::Assign(const TPersistent* Source) {
  const auto* font = dynamic_cast<const TFont*>(Source);
  if (!font) return inherited::Assign(Source);
  // The settings are copied but not the handle, so each font owns its own GDI object. The single
  // DataChanged at the end covers all the fields.
  FName = font->FName;
  FHeight = font->FHeight;
  FColor = font->FColor;
  FStyle = font->FStyle;
  FCharset = font->FCharset;
  FPitch = font->FPitch;
  DataChanged();
}

void TFont::SetHandle(HFONT Value) {
  Changed();
  DestroyHandle();
  LOGFONTA log;
  // With a null or unreadable handle the settings stay as they were and FHandle stays null, so the
  // next use builds a font from them.
  if (!Value || GetObjectA(Value, sizeof log, &log) != int(sizeof log)) return;
  FName.assign(log.lfFaceName, strnlen(log.lfFaceName, LF_FACESIZE));
  FHeight = log.lfHeight;
  FStyle = {};
  // Weight is reduced to bold or not: 600 lies below FW_BOLD (700), so a font rebuilt from these
  // settings gets FW_NORMAL.
  if (log.lfWeight >= FW_BOLD) FStyle.Include(fsBold);
  if (log.lfItalic) FStyle.Include(fsItalic);
  if (log.lfUnderline) FStyle.Include(fsUnderline);
  if (log.lfStrikeOut) FStyle.Include(fsStrikeOut);
  FCharset = log.lfCharSet;
  // The low two bits hold the pitch and the rest the family: 0x31 & 3 is 1, FIXED_PITCH.
  const int pitch = log.lfPitchAndFamily & 3;
  FPitch = pitch == FIXED_PITCH ? fpFixed : pitch == VARIABLE_PITCH ? fpVariable : fpDefault;
  // Adopted last, once the fields describe it; it serves as the handle until a setting it carries
  // changes.
  FHandle = Value;
}

void TFont::SetColor(TColor Value) {
  if (Store(FColor, Value)) Changed();  // the colour is the DC's text colour, not the font's
}
void TFont::SetHeight(int Value) {
  if (Store(FHeight, Value)) DataChanged();
}
// MulDiv rounds to nearest: height -11 at 96 pixels per inch is 8.25, so 8 points, and SetSize(8)
// gives 10.67, back to -11. A positive height yields a negative size.
int TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }
void TFont::SetSize(int Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }
void TFont::SetName(const std::string& Value) {
  if (!Value.empty() && Store(FName, Value)) DataChanged();
}
void TFont::SetStyle(TFontStyles Value) {
  if (Store(FStyle, Value)) DataChanged();
}
void TFont::SetCharset(TFontCharset Value) {
  if (Store(FCharset, Value)) DataChanged();
}
void TFont::SetPitch(TFontPitch Value) {
  if (Store(FPitch, Value)) DataChanged();
}

HGDIOBJ TFont::CreateHandle() {
  LOGFONTA log;
  log.lfHeight = FHeight;
  log.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  log.lfItalic = FStyle.Contains(fsItalic);
  log.lfUnderline = FStyle.Contains(fsUnderline);
  log.lfStrikeOut = FStyle.Contains(fsStrikeOut);
  log.lfCharSet = FCharset;
  // Indexed by TFontPitch, whose numbering differs from GDI's: fpFixed is 2 but FIXED_PITCH is 1.
  static constexpr BYTE kPitch[] = {DEFAULT_PITCH, VARIABLE_PITCH, FIXED_PITCH};
  log.lfPitchAndFamily = kPitch[FPitch];
  std::memcpy(log.lfFaceName, FName.data(), std::min<size_t>(FName.size(), LF_FACESIZE - 1));
  return CreateFontIndirectA(&log);
}

// ---- TPen -----------------------------------------------------------------------

void TPen::Assign(const TPersistent* Source) {
  const auto* pen = dynamic_cast<const TPen*>(Source);
  if (!pen) return inherited::Assign(Source);
  FColor = pen->FColor;
  FWidth = pen->FWidth;
  FStyle = pen->FStyle;
  FMode = pen->FMode;
  DataChanged();
}

void TPen::SetColor(TColor Value) {
  if (Store(FColor, Value)) DataChanged();
}
void TPen::SetWidth(int Value) {
  // A negative width is ignored and listeners are not told.
  if (Value >= 0 && Store(FWidth, Value)) DataChanged();
}
void TPen::SetStyle(TPenStyle Value) {
  if (Store(FStyle, Value)) DataChanged();
}
void TPen::SetMode(TPenMode Value) {
  if (Store(FMode, Value)) Changed();  // the mode is the DC's ROP2, not the pen's
}

int TPen::Rop2() const {
  // Entries must follow the order of TPenMode, as the mode is the index: pmCopy is 4 and picks
  // R2_COPYPEN.
  static constexpr int kRop2[] = {R2_BLACK,       R2_WHITE,       R2_NOP,        R2_NOT,         R2_COPYPEN,   R2_NOTCOPYPEN,
                                  R2_MERGEPENNOT, R2_MASKPENNOT,  R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,  R2_NOTMERGEPEN,
                                  R2_MASKPEN,     R2_NOTMASKPEN,  R2_XORPEN,     R2_NOTXORPEN};
  return kRop2[FMode];
}

HGDIOBJ TPen::CreateHandle() {
  // Indexed by TPenStyle; psClear, at 5, becomes PS_NULL, a pen that draws nothing.
  static constexpr int kStyle[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
  return CreatePen(kStyle[FStyle], FWidth, ColorToRGB(FColor));
}

// ---- TBrush ---------------------------------------------------------------------

void TBrush::Assign(const TPersistent* Source) {
  const auto* brush = dynamic_cast<const TBrush*>(Source);
  if (!brush) return inherited::Assign(Source);
  FColor = brush->FColor;
  FStyle = brush->FStyle;
  FBitmap = brush->FBitmap;
  DataChanged();
}

void TBrush::SetColor(TColor Value) {
  // Setting the colour a clear brush already has returns here, so the brush stays clear.
  if (!Store(FColor, Value)) return;
  if (FStyle == bsClear) FStyle = bsSolid;  // a colour is asked for: make it visible
  DataChanged();
}
void TBrush::SetStyle(TBrushStyle Value) {
  if (Store(FStyle, Value)) DataChanged();
}
void TBrush::SetBitmap(TBitmap* Value) {
  // Only the pointer is compared, so assigning the same bitmap again after drawing into it keeps
  // the brush already made.
  if (Store(FBitmap, Value)) DataChanged();
}

HGDIOBJ TBrush::CreateHandle() {
  // An empty bitmap is passed over, and colour and style apply.
  if (FBitmap && !FBitmap->Empty()) return CreatePatternBrush(FBitmap->Handle());
  // The two leading zeros fill the places of bsSolid and bsClear, which have no hatch, so that
  // bsHorizontal (2) lands on HS_HORIZONTAL.
  static constexpr int kHatch[] = {0, 0, HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS};
  LOGBRUSH log;
  log.lbColor = ColorToRGB(FColor);
  log.lbStyle = FStyle == bsSolid ? BS_SOLID : FStyle == bsClear ? BS_NULL : BS_HATCHED;
  log.lbHatch = uintptr_t(kHatch[FStyle]);
  return CreateBrushIndirect(&log);
}

// The defaults given in these three tables match the fields' initial values in the header, so
// change both together.
QUORVEX_PUBLISHED_DEF(TFont,
    QUORVEX_PROPERTY(Charset).Type(FontCharsetTypeInfo()), QUORVEX_PROPERTY(Color).Type(ColorTypeInfo()),
    QUORVEX_PROPERTY(Height), QUORVEX_PROPERTY(Name), QUORVEX_PROPERTY(Pitch).Default(fpDefault),
    QUORVEX_PROPERTY(Size).Stored(false), QUORVEX_PROPERTY(Style))

QUORVEX_PUBLISHED_DEF(TPen,
    QUORVEX_PROPERTY(Color).Type(ColorTypeInfo()).Default(clBlack), QUORVEX_PROPERTY(Mode).Default(pmCopy),
    QUORVEX_PROPERTY(Style).Default(psSolid), QUORVEX_PROPERTY(Width).Default(1))

QUORVEX_PUBLISHED_DEF(TBrush, QUORVEX_PROPERTY(Color).Type(ColorTypeInfo()).Default(clWhite), QUORVEX_PROPERTY(Style).Default(bsSolid))

}  // namespace gui
