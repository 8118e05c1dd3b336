#pragma once
// The kit's skins, each drawn in code so every pixel is known:
//   Flat           GLOBALINFO, FORM, EDIT and BUTTON in solid colours, one "^" border mask.
//   Full           every section and mask the library asks for, every value format,
//                  rounded corners with holes, one colour per state frame, a mask with a
//                  transparency layer, textures, gradients of modes 0, 1 and 2, transparency
//                  0, 40 and 100, inheritance, text contour and glow colours.
//   Extended       an extended border with its own bitmap, the border and title metrics,
//                  BORDERMODE 1, title-button glow images and placement keys.
//   ExtendedMode0  the same with BORDERMODE 0 and MAXHEIGHT 0 (the title height then).
//   Textures       JPEG backgrounds of exactly 1000 x 900 (a pattern) and 999 x 900 (a
//                  texture).
// Where Full keeps its particular cases:
//   BUTTON         four frames with round holes above a transparency layer of 128;
//                  gradients of mode 2, hot contour and glow text colours, GLOW0 as a
//                  32-bit PNG with its own borders and options
//   FORMTITLE, TOOLBAR   gradients of modes 0 and 1;  CAPTION   contour and glow colours
//   PANEL, BAR, GROUPBOX  transparency 0, 40 and 100;  GAUGE   COLOR -1 (inherited)
//   DIALOG         a system colour;  EDIT   a "^" value padded with spaces
//   PANEL, STATUSBAR  "^" borders of 0, completed from the common border 2 or the frame size
//   GROUPBOX       corner images, IMGTOPLEFT in the "#" rectangle form
//   SCROLLBTNTOP, SCROLLSLIDERH, SCROLLBAR1H, COMBOBTN  "~" textures: PATTERN tiled
//                  (options 0, no mask-mode column), HOTPATTERN options 10 with a layer
//   GLOBALINFO     "!" images: RADIOGRAYED (24-bit PNG), BOXCHECKED (BMP, paint mode 2,
//                  borders completed); BOXGRAYED in the older ".BMP" form
// Children without their own COLOR (MAINMENU, EXTRALINE, WEBBUTTON, PANEL_LOW,
// SPEEDBUTTON_SMALL, the PAGECONTROL sides) take it from their PARENTCLASS.
#include <string_view>
#include <vector>

#include "skin/engine/tests/kit/KitSkin.h"

namespace skin::kit {

TSkin FlatSkin();
TSkin FullSkin();
TSkin ExtendedSkin(int borderMode = 1);
TSkin TexturesSkin();

// Every kit skin, in the order above.
std::vector<TSkin> KitSkins();

// The section colours are written in the options text's colour format (red in the low byte).
constexpr long long ColorValue(TRgba c) { return c.R | c.G << 8 | c.B << 16; }

}  // namespace skin::kit
