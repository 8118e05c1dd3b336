/*
 * Converts colours between TColor values, RGB values and the names used in form descriptions. One
 * table backs both name lookups, ColorToIdent by value and IdentToColor by name; the string
 * functions try it first and fall back to integers. ColorTypeInfo registers the same two lookups
 * for the property type, so stored properties and string conversion share one set of names.
 */
#include "platform/gui/graphics/Colors.h"

#include "platform/gui/rtl/Conversions.h"
#include "platform/gui/rtl/StrUtils.h"
#include "platform/gui/rtl/TypInfo.h"
#include "platform/win/gdi/Gdi.h"

namespace gui {

namespace {

struct ColorIdent {
  TColor Value;
  const char* Name;
};
// Order matters where two names share a value, because ColorToIdent stops at the first match:
// 0x808080 is written as clGray, while clDkGray still reads back.
constexpr ColorIdent kColorIdents[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clLtGray, "clLtGray"},
    {clDkGray, "clDkGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

}  // namespace

win::COLORREF ColorToRGB(TColor color) {
  // clBtnFace, 0xFF00000F, is negative and gives index 15; clNone, 0x1FFFFFFF, is positive and
  // passes through.
  if (color < 0) return win::GetSysColor(color & 0xFF);
  return win::COLORREF(color);
}

// Compares the whole value, so 0x8000000F finds no name although ColorToRGB resolves it like
// clBtnFace. Ident stays unchanged on failure.
bool ColorToIdent(int32_t Color, std::string& Ident) {
  for (const ColorIdent& c : kColorIdents)
    if (c.Value == Color) return Ident = c.Name, true;
  return false;
}

bool IdentToColor(std::string_view Ident, int32_t& Color) {
  for (const ColorIdent& c : kColorIdents)
    if (SameText(Ident, c.Name)) return Color = c.Value, true;
  return false;
}

std::string ColorToString(TColor Color) {
  std::string ident;
  return ColorToIdent(Color, ident) ? ident : "$" + IntToHex(Color, 8);
}

TColor StringToColor(std::string_view S) {
  // Read only when IdentToColor succeeds, since a failed lookup does not write it.
  int32_t color;
  return IdentToColor(S, color) ? color : StrToInt(S);
}

const TTypeInfo* ColorTypeInfo() {
  static const TTypeInfo* info = [] {
    static const TTypeInfo type = typinfo_detail::MakeType(tkInteger, "TColor", INT32_MIN, INT32_MAX);
    // Runs once, on the first call; the registered type is static, so its address stays valid.
    RegisterIntegerConsts(&type, IdentToColor, ColorToIdent);
    return &type;
  }();
  return info;
}

}  // namespace gui
