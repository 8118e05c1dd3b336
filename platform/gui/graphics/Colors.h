#pragma once
// Colours of the class library: a plain RGB value (red in the low byte), a system colour
// (the high byte set, the low byte a COLOR_xxx index) or one of the two markers clNone and
// clDefault. Both spellings of system colours, 0x800000xx and 0xFF0000xx, are negative as
// TColor and resolve through the system colour table.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win/Types.h"

namespace gui {

struct TTypeInfo;

using TColor = int32_t;

inline constexpr TColor clSystemColor = TColor(0xFF000000);
constexpr TColor SystemColor(int index) { return TColor(uint32_t(clSystemColor) | uint32_t(index)); }

inline constexpr TColor clScrollBar = SystemColor(0), clBackground = SystemColor(1),
                        clActiveCaption = SystemColor(2), clInactiveCaption = SystemColor(3),
                        clMenu = SystemColor(4), clWindow = SystemColor(5), clWindowFrame = SystemColor(6),
                        clMenuText = SystemColor(7), clWindowText = SystemColor(8), clCaptionText = SystemColor(9),
                        clActiveBorder = SystemColor(10), clInactiveBorder = SystemColor(11),
                        clAppWorkSpace = SystemColor(12), clHighlight = SystemColor(13),
                        clHighlightText = SystemColor(14), clBtnFace = SystemColor(15),
                        clBtnShadow = SystemColor(16), clGrayText = SystemColor(17), clBtnText = SystemColor(18),
                        clInactiveCaptionText = SystemColor(19), clBtnHighlight = SystemColor(20),
                        cl3DDkShadow = SystemColor(21), cl3DLight = SystemColor(22), clInfoText = SystemColor(23),
                        clInfoBk = SystemColor(24), clHotLight = SystemColor(26),
                        clGradientActiveCaption = SystemColor(27), clGradientInactiveCaption = SystemColor(28),
                        clMenuHighlight = SystemColor(29), clMenuBar = SystemColor(30);

inline constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                        clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                        clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                        clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clLtGray = 0xC0C0C0,
                        clDkGray = 0x808080, clWhite = 0xFFFFFF, clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6,
                        clCream = 0xF0FBFF, clMedGray = 0xA4A0A0;

inline constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;

// The RGB value a colour stands for: system colours through the system colour table, every
// other value unchanged (clNone and clDefault included).
win::COLORREF ColorToRGB(TColor color);
// A colour as a 32-bit DIB pixel: blue in the low byte, then green and red, alpha 0.
constexpr uint32_t ColorRefToPixel(win::COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

// The colour names of form descriptions ("clBtnFace"), matched without regard to case. Of
// two names for one value (clSilver, clLtGray) the first is given back.
bool ColorToIdent(int32_t Color, std::string& Ident);
bool IdentToColor(std::string_view Ident, int32_t& Color);
// The name, or "$00BBGGRR" for a colour without one.
std::string ColorToString(TColor Color);
// A name or an integer ("$FF0000", "255"); EConvertError "'%s' is not a valid integer value"
// otherwise.
TColor StringToColor(std::string_view S);
// The type of colour properties: stored descriptions read and write them by name. A class
// declares one as QUORVEX_PROPERTY(Color).Type(ColorTypeInfo()).
const TTypeInfo* ColorTypeInfo();

}  // namespace gui
