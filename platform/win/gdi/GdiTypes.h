/*
 * Gives GDI functions and their callers a shared vocabulary of plain records, flags and indexes.
 * Apart from three small constexpr packers and two defaulted comparisons, nothing here computes.
 * Most fields have initialisers, so a declared record starts from usable defaults, but one
 * allocated as raw bytes does not. Records followed by variable data declare a one-element array,
 * and the real length comes from a header. Records holding text are templates on the character
 * type, so the narrow and wide forms cannot drift apart.
 */
#pragma once
// GDI records and constants with Windows' names, numeric values and byte layouts
// (records that reach bytes: DIB headers, colour tables, LOGFONT, NONCLIENTMETRICS).
#include <cstdint>

#include "platform/win/Types.h"

namespace win {

// ---- objects -------------------------------------------------------------------
inline constexpr int OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_PAL = 5, OBJ_FONT = 6, OBJ_BITMAP = 7,
                     OBJ_REGION = 8, OBJ_MEMDC = 10, OBJ_EXTPEN = 11;

// These values index the table behind GetStockObject directly, and its length is DC_PEN + 1. A new
// constant past DC_PEN would need that table extended; 9 is unassigned.
inline constexpr int WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
                     NULL_BRUSH = 5, HOLLOW_BRUSH = NULL_BRUSH, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8,
                     OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11, ANSI_VAR_FONT = 12, SYSTEM_FONT = 13,
                     DEVICE_DEFAULT_FONT = 14, DEFAULT_PALETTE = 15, SYSTEM_FIXED_FONT = 16,
                     DEFAULT_GUI_FONT = 17, DC_BRUSH = 18, DC_PEN = 19;

// Cannot clash with a colour made by RGB, whose top byte is 0. GetNearestPaletteIndex also returns
// it, for a bad handle.
inline constexpr DWORD CLR_INVALID = 0xFFFFFFFF;
inline constexpr int GDI_ERROR = -1;  // SelectObject on a region that fails: HGDI_ERROR

// ---- bitmaps -------------------------------------------------------------------
inline constexpr DWORD BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;
// Tells how to read a colour table: RGBQUAD entries, or 16-bit indexes into the DC's palette.
inline constexpr UINT DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1;

#pragma pack(push, 1)
// The first field lets a reader tell header versions apart. The fields add up to 40 bytes, and the
// assertion below guards this, since the record is laid over raw DIB bytes.
struct BITMAPINFOHEADER {
  DWORD biSize = sizeof(BITMAPINFOHEADER);
  LONG biWidth = 0;
  LONG biHeight = 0;  // positive: bottom-up rows; negative: top-down
  WORD biPlanes = 1;
  WORD biBitCount = 0;
  DWORD biCompression = BI_RGB;
  DWORD biSizeImage = 0;
  LONG biXPelsPerMeter = 0;
  LONG biYPelsPerMeter = 0;
  // 0 means the full table for the bit depth in a DIB of 8 bits or fewer: 256 entries at 8 bits.
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;
};
// Blue comes first, the reverse of COLORREF, whose lowest byte is red. Converting between them
// means swapping red and blue.
struct RGBQUAD {
  BYTE rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;
  friend bool operator==(const RGBQUAD&, const RGBQUAD&) = default;
};
// Depends on the 1-byte packing and the lack of a fourth field: entries lie exactly 3 bytes apart.
struct RGBTRIPLE {
  BYTE rgbtBlue = 0, rgbtGreen = 0, rgbtRed = 0;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 40 && sizeof(RGBQUAD) == 4);

// The colour table (or the three BI_BITFIELDS masks) follows the header at biSize
// bytes; callers allocate room for as many entries as they pass.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // sizeof(BITMAPINFO) counts one entry and gives 44. An 8-bit image with a full table needs 40 +
  // 256 * 4 = 1064 bytes.
  RGBQUAD bmiColors[1];
};

// Holds a pointer, so its size varies by platform: 24 bytes with 32-bit pointers, 32 with 64-bit
// ones, where 4 bytes of padding come before bmBits. It is for use in memory, not for file bytes.
struct BITMAP {
  LONG bmType = 0;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
  // Distance in bytes from one row to the next, padding included, so it can exceed width times
  // pixel size.
  LONG bmWidthBytes = 0;
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 0;
  void* bmBits = nullptr;
};
// Starts with a BITMAP, so GetObject can give a caller just that part. Its larger size is how a
// caller of GetObject with a null buffer recognises a DIB section.
struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  // The red, green and blue channel masks, in that order.
  DWORD dsBitfields[3] = {0, 0, 0};
  HANDLE dshSection = nullptr;
  DWORD dsOffset = 0;
};

// ---- palettes ------------------------------------------------------------------
struct PALETTEENTRY {
  // Red first, unlike RGBQUAD; the two have the same size, so a mistaken byte copy compiles but
  // swaps colours.
  BYTE peRed = 0, peGreen = 0, peBlue = 0, peFlags = 0;
  friend bool operator==(const PALETTEENTRY&, const PALETTEENTRY&) = default;
};
struct LOGPALETTE {
  // CreatePalette refuses any other version, and counts outside 1 to 1024.
  WORD palVersion = 0x300;
  WORD palNumEntries = 0;
  PALETTEENTRY palPalEntry[1];  // palNumEntries entries follow
};
// The top byte of a COLORREF says how to read the rest: 0 a plain colour, 1 a palette index, 2 a
// colour to match in the palette. PALETTEINDEX(5) is 0x01000005.
constexpr COLORREF PALETTEINDEX(WORD i) { return 0x01000000u | i; }
// RGB puts red in the low byte, so PALETTERGB(255, 0, 0) is 0x020000FF.
constexpr COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) { return 0x02000000u | RGB(r, g, b); }

// ---- pens and brushes ----------------------------------------------------------
inline constexpr UINT PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
                      PS_INSIDEFRAME = 6, PS_STYLE_MASK = 0xF, PS_ENDCAP_ROUND = 0, PS_ENDCAP_SQUARE = 0x100,
                      PS_ENDCAP_FLAT = 0x200, PS_JOIN_ROUND = 0, PS_JOIN_BEVEL = 0x1000, PS_JOIN_MITER = 0x2000,
                      PS_COSMETIC = 0, PS_GEOMETRIC = 0x10000;
struct LOGPEN {
  UINT lopnStyle = PS_SOLID;
  // A POINT by Windows' layout; only x is the width, and GetObject fills y with 0.
  POINT lopnWidth;
  COLORREF lopnColor = 0;
};

inline constexpr UINT BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = BS_NULL, BS_HATCHED = 2, BS_PATTERN = 3,
                      BS_DIBPATTERN = 5, BS_DIBPATTERNPT = 6;
// Contiguous on purpose of the range test: CreateHatchBrush accepts anything from HS_HORIZONTAL to
// HS_DIAGCROSS.
inline constexpr int HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4,
                     HS_DIAGCROSS = 5;
struct LOGBRUSH {
  UINT lbStyle = BS_SOLID;
  COLORREF lbColor = 0;
  // Pointer-sized because it may carry a handle, so the record grows with the platform's pointers.
  uintptr_t lbHatch = 0;  // hatch style, or the pattern bitmap's handle value
};

// ---- DC state ------------------------------------------------------------------
inline constexpr int R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4, R2_MASKPENNOT = 5,
                     R2_NOT = 6, R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9, R2_NOTXORPEN = 10,
                     R2_NOP = 11, R2_MERGENOTPEN = 12, R2_COPYPEN = 13, R2_MERGEPENNOT = 14, R2_MERGEPEN = 15,
                     R2_WHITE = 16;
inline constexpr int TRANSPARENT = 1, OPAQUE = 2;
inline constexpr int BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4,
                     STRETCH_ANDSCANS = BLACKONWHITE, STRETCH_ORSCANS = WHITEONBLACK,
                     STRETCH_DELETESCANS = COLORONCOLOR, STRETCH_HALFTONE = HALFTONE;
// ALTERNATE fills points enclosed an odd number of times, WINDING those with a nonzero winding
// count. A square inside another, both drawn clockwise, is a hole under ALTERNATE and filled under
// WINDING.
inline constexpr int ALTERNATE = 1, WINDING = 2;
// MM_TEXT maps one unit to one pixel. The other two scale by the window and viewport extents, with
// MM_ISOTROPIC keeping both axes at the same scale.
inline constexpr int MM_TEXT = 1, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8;
inline constexpr int BITSPIXEL = 12, PLANES = 14, HORZRES = 8, VERTRES = 10, LOGPIXELSX = 88, LOGPIXELSY = 90,
                     NUMCOLORS = 24, RASTERCAPS = 38, SIZEPALETTE = 104;

// ---- raster operations ---------------------------------------------------------
inline constexpr DWORD SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6,
                       SRCINVERT = 0x00660046, SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008,
                       NOTSRCERASE = 0x001100A6, MERGECOPY = 0x00C000CA, MERGEPAINT = 0x00BB0226,
                       PATCOPY = 0x00F00021, PATPAINT = 0x00FB0A09, PATINVERT = 0x005A0049,
                       DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062,
                       NOMIRRORBITMAP = 0x80000000, CAPTUREBLT = 0x40000000;
// Bits 16 to 23 of a raster operation select its function. The shift lifts back's selector into
// the top byte and the mask drops the rest, while fore stays whole: MAKEROP4(SRCCOPY, PATCOPY) is
// 0xF0CC0020. A flag such as CAPTUREBLT in fore would mix into back's selector.
constexpr DWORD MAKEROP4(DWORD fore, DWORD back) { return ((back << 8) & 0xFF000000u) | fore; }

inline constexpr BYTE AC_SRC_OVER = 0, AC_SRC_ALPHA = 1;
// The defaults amount to a plain copy: constant alpha 255 and no per-pixel alpha. AC_SRC_ALPHA
// belongs in AlphaFormat, not BlendFlags, and expects source colours already multiplied by their
// alpha, since the blend adds them unscaled.
struct BLENDFUNCTION {
  BYTE BlendOp = AC_SRC_OVER;
  BYTE BlendFlags = 0;
  BYTE SourceConstantAlpha = 255;
  BYTE AlphaFormat = 0;
};

using COLOR16 = uint16_t;
struct TRIVERTEX {
  LONG x = 0, y = 0;
  // Channels use the full 16 bits, so an 8-bit value goes in the high byte: 255 becomes 0xFF00.
  // Passing 255 itself would give almost black.
  COLOR16 Red = 0, Green = 0, Blue = 0, Alpha = 0;
};
// Both fields are indexes into the vertex array given to GradientFill, not coordinates. The
// corners' colours come from those vertices too.
struct GRADIENT_RECT {
  ULONG UpperLeft = 0, LowerRight = 0;
};
// Three vertex indexes; triangles that share an edge can name the same vertices.
struct GRADIENT_TRIANGLE {
  ULONG Vertex1 = 0, Vertex2 = 0, Vertex3 = 0;
};
// The mode also fixes the mesh's element type: GRADIENT_RECT for the first two, GRADIENT_TRIANGLE
// for the last. The mesh is a void pointer, so the compiler cannot catch a mismatch.
inline constexpr ULONG GRADIENT_FILL_RECT_H = 0, GRADIENT_FILL_RECT_V = 1, GRADIENT_FILL_TRIANGLE = 2;

// ---- regions -------------------------------------------------------------------
inline constexpr int ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3, RGN_ERROR = ERROR;
// Operand order matters for RGN_DIFF, which is a minus b; RGN_COPY uses only a.
inline constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;
inline constexpr DWORD RDH_RECTANGLES = 1;
struct RGNDATAHEADER {
  DWORD dwSize = sizeof(RGNDATAHEADER);
  DWORD iType = RDH_RECTANGLES;
  DWORD nCount = 0;
  // Bytes taken by the rectangles alone, without this header.
  DWORD nRgnSize = 0;
  RECT rcBound;
};
struct RGNDATA {
  RGNDATAHEADER rdh;
  // The rectangles start at offset 32, yet sizeof(RGNDATA) is 36 after padding, so sizes must be
  // worked out from the header: three 16-byte rectangles need 32 + 3 * 16 = 80 bytes.
  char Buffer[1];  // nCount RECTs follow the header
};

// ---- fonts and text ------------------------------------------------------------
inline constexpr int LF_FACESIZE = 32;
inline constexpr LONG FW_DONTCARE = 0, FW_THIN = 100, FW_LIGHT = 300, FW_NORMAL = 400, FW_MEDIUM = 500,
                      FW_SEMIBOLD = 600, FW_BOLD = 700, FW_HEAVY = 900;
// A zero-filled LOGFONT asks for ANSI_CHARSET, whereas a default-initialised one asks for
// DEFAULT_CHARSET.
inline constexpr BYTE ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, OEM_CHARSET = 255;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0, CLIP_DEFAULT_PRECIS = 0, DEFAULT_QUALITY = 0,
                      NONANTIALIASED_QUALITY = 3, ANTIALIASED_QUALITY = 4, CLEARTYPE_QUALITY = 5;
// Pitch sits in the low two bits and family in the high four, so one of each is combined with OR:
// FIXED_PITCH | FF_MODERN is 0x31.
inline constexpr BYTE DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2, FF_DONTCARE = 0, FF_ROMAN = 0x10,
                      FF_SWISS = 0x20, FF_MODERN = 0x30;
// By Windows' convention the first bit is inverted in tmPitchAndFamily: set means variable pitch,
// despite the name.
inline constexpr BYTE TMPF_FIXED_PITCH = 1, TMPF_VECTOR = 2, TMPF_TRUETYPE = 4;

// Only the last member depends on Char, so the first 28 bytes match in both forms; GetObjectA
// relies on that. Adding or moving a field would break it and the size assertion.
template <typename Char>
struct LOGFONTT {
  LONG lfHeight = 0;  // < 0: character height in pixels; > 0: cell height; 0: default size
  // 0 lets the width follow from the height and the face's own proportions.
  LONG lfWidth = 0;
  LONG lfEscapement = 0;  // tenths of a degree, counter-clockwise
  LONG lfOrientation = 0;
  LONG lfWeight = FW_NORMAL;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = DEFAULT_CHARSET;
  BYTE lfOutPrecision = OUT_DEFAULT_PRECIS;
  BYTE lfClipPrecision = CLIP_DEFAULT_PRECIS;
  BYTE lfQuality = DEFAULT_QUALITY;
  BYTE lfPitchAndFamily = DEFAULT_PITCH;
  // The 32 units include the terminator, leaving 31 for the name.
  Char lfFaceName[LF_FACESIZE] = {};
};
using LOGFONTA = LOGFONTT<char>;
using LOGFONTW = LOGFONTT<char16_t>;
using LOGFONT = LOGFONTA;
static_assert(sizeof(LOGFONTA) == 60 && sizeof(LOGFONTW) == 92);

template <typename Char>
struct TEXTMETRICT {
  // Height is ascent plus descent. Internal leading lies inside the height, while external leading
  // is extra space between lines and is not counted in it.
  LONG tmHeight = 0, tmAscent = 0, tmDescent = 0, tmInternalLeading = 0, tmExternalLeading = 0,
       tmAveCharWidth = 0, tmMaxCharWidth = 0, tmWeight = 0, tmOverhang = 0, tmDigitizedAspectX = 96,
       tmDigitizedAspectY = 96;
  Char tmFirstChar = 0, tmLastChar = 0, tmDefaultChar = 0, tmBreakChar = 0;
  BYTE tmItalic = 0, tmUnderlined = 0, tmStruckOut = 0, tmPitchAndFamily = 0, tmCharSet = 0;
};
using TEXTMETRICA = TEXTMETRICT<char>;
using TEXTMETRICW = TEXTMETRICT<char16_t>;
using TEXTMETRIC = TEXTMETRICA;

// These are fields, not independent bits: TA_CENTER (6) contains TA_RIGHT (2), and TA_BASELINE
// (24) contains TA_BOTTOM (8). Mask first and compare, as in (align & 6) == TA_CENTER; a bare test
// for TA_RIGHT is also true for centred text.
inline constexpr UINT TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0,
                      TA_BOTTOM = 8, TA_BASELINE = 24, TA_RTLREADING = 256;
// ETO_PDY changes the spacing array to pairs, x then y for each character, so it must be twice as
// long.
inline constexpr UINT ETO_OPAQUE = 2, ETO_CLIPPED = 4, ETO_GLYPH_INDEX = 0x10, ETO_RTLREADING = 0x80, ETO_PDY = 0x2000;

// DT_TOP and DT_LEFT are 0 and cannot be tested for; they hold when the other alignments are
// absent. With DT_TABSTOP, bits 8 to 15 carry the tab width, so flags from DT_NOCLIP to
// DT_END_ELLIPSIS cannot be combined with it.
inline constexpr UINT DT_TOP = 0, DT_LEFT = 0, DT_CENTER = 1, DT_RIGHT = 2, DT_VCENTER = 4, DT_BOTTOM = 8,
                      DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_TABSTOP = 0x80,
                      DT_NOCLIP = 0x100, DT_EXTERNALLEADING = 0x200, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800,
                      DT_INTERNAL = 0x1000, DT_EDITCONTROL = 0x2000, DT_PATH_ELLIPSIS = 0x4000,
                      DT_END_ELLIPSIS = 0x8000, DT_MODIFYSTRING = 0x10000, DT_RTLREADING = 0x20000,
                      DT_WORD_ELLIPSIS = 0x40000, DT_NOFULLWIDTHCHARBREAK = 0x80000,
                      DT_HIDEPREFIX = 0x100000, DT_PREFIXONLY = 0x200000;

// ---- frames --------------------------------------------------------------------
inline constexpr UINT BDR_RAISEDOUTER = 1, BDR_SUNKENOUTER = 2, BDR_RAISEDINNER = 4, BDR_SUNKENINNER = 8,
                      BDR_OUTER = 3, BDR_INNER = 0xC, EDGE_RAISED = 5, EDGE_SUNKEN = 10, EDGE_ETCHED = 6,
                      EDGE_BUMP = 9;
// The low four bits are one per side, and the corner names are their sums: BF_LEFT | BF_TOP is 3,
// and all four sides make 15.
inline constexpr UINT BF_LEFT = 1, BF_TOP = 2, BF_RIGHT = 4, BF_BOTTOM = 8, BF_TOPLEFT = 3, BF_TOPRIGHT = 6,
                      BF_BOTTOMLEFT = 9, BF_BOTTOMRIGHT = 12, BF_RECT = 15, BF_DIAGONAL = 16,
                      BF_MIDDLE = 0x800, BF_SOFT = 0x1000, BF_ADJUST = 0x2000, BF_FLAT = 0x4000,
                      BF_MONO = 0x8000;

inline constexpr UINT DFC_CAPTION = 1, DFC_MENU = 2, DFC_SCROLL = 3, DFC_BUTTON = 4, DFC_POPUPMENU = 5;
// The low values have meaning only together with a DFC_ type: 0 is a close button, a menu arrow, a
// scroll-up arrow or a check box. The states from 0x100 up are separate bits to be added to them.
inline constexpr UINT DFCS_CAPTIONCLOSE = 0, DFCS_CAPTIONMIN = 1, DFCS_CAPTIONMAX = 2, DFCS_CAPTIONRESTORE = 3,
                      DFCS_CAPTIONHELP = 4, DFCS_MENUARROW = 0, DFCS_MENUCHECK = 1, DFCS_MENUBULLET = 2,
                      DFCS_MENUARROWRIGHT = 4, DFCS_SCROLLUP = 0, DFCS_SCROLLDOWN = 1, DFCS_SCROLLLEFT = 2,
                      DFCS_SCROLLRIGHT = 3, DFCS_SCROLLCOMBOBOX = 5, DFCS_SCROLLSIZEGRIP = 8,
                      DFCS_SCROLLSIZEGRIPRIGHT = 0x10, DFCS_BUTTONCHECK = 0, DFCS_BUTTONRADIOIMAGE = 1,
                      DFCS_BUTTONRADIOMASK = 2, DFCS_BUTTONRADIO = 4, DFCS_BUTTON3STATE = 8,
                      DFCS_BUTTONPUSH = 0x10, DFCS_INACTIVE = 0x100, DFCS_PUSHED = 0x200, DFCS_CHECKED = 0x400,
                      DFCS_TRANSPARENT = 0x800, DFCS_HOT = 0x1000, DFCS_ADJUSTRECT = 0x2000,
                      DFCS_FLAT = 0x4000, DFCS_MONO = 0x8000;

// ---- system colours, metrics and parameters ------------------------------------
inline constexpr int COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_DESKTOP = 1, COLOR_ACTIVECAPTION = 2,
                     COLOR_INACTIVECAPTION = 3, COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6,
                     COLOR_MENUTEXT = 7, COLOR_WINDOWTEXT = 8, COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10,
                     COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12, COLOR_HIGHLIGHT = 13,
                     COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15, COLOR_3DFACE = 15, COLOR_BTNSHADOW = 16,
                     COLOR_3DSHADOW = 16, COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18,
                     COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20, COLOR_3DHILIGHT = 20,
                     COLOR_3DHIGHLIGHT = 20, COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23,
                     COLOR_INFOBK = 24, COLOR_HOTLIGHT = 26, COLOR_GRADIENTACTIVECAPTION = 27,
                     COLOR_GRADIENTINACTIVECAPTION = 28, COLOR_MENUHILIGHT = 29, COLOR_MENUBAR = 30;

// Some names share an index, such as SM_CXDLGFRAME and SM_CXFIXEDFRAME (7) or SM_CXFRAME and
// SM_CXSIZEFRAME (32), so a switch may list only one of each pair.
inline constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4,
                     SM_CXBORDER = 5, SM_CYBORDER = 6, SM_CXDLGFRAME = 7, SM_CYDLGFRAME = 8,
                     SM_CYVTHUMB = 9, SM_CXHTHUMB = 10, SM_CXICON = 11, SM_CYICON = 12, SM_CXCURSOR = 13,
                     SM_CYCURSOR = 14, SM_CYMENU = 15, SM_CXFULLSCREEN = 16, SM_CYFULLSCREEN = 17,
                     SM_CYVSCROLL = 20, SM_CXHSCROLL = 21, SM_CXMIN = 28, SM_CYMIN = 29, SM_CXSIZE = 30,
                     SM_CYSIZE = 31, SM_CXFRAME = 32, SM_CYFRAME = 33, SM_CXMINTRACK = 34, SM_CYMINTRACK = 35,
                     SM_CXDOUBLECLK = 36, SM_CYDOUBLECLK = 37, SM_CXICONSPACING = 38, SM_CYICONSPACING = 39,
                     SM_CXFIXEDFRAME = 7, SM_CYFIXEDFRAME = 8, SM_CXSIZEFRAME = 32, SM_CYSIZEFRAME = 33,
                     SM_CXEDGE = 45, SM_CYEDGE = 46, SM_CXSMICON = 49, SM_CYSMICON = 50, SM_CYSMCAPTION = 51,
                     SM_CXSMSIZE = 52, SM_CYSMSIZE = 53, SM_CXMENUSIZE = 54, SM_CYMENUSIZE = 55,
                     SM_CXMENUCHECK = 71, SM_CYMENUCHECK = 72, SM_CXDRAG = 68, SM_CYDRAG = 69,
                     SM_CMOUSEBUTTONS = 43, SM_SWAPBUTTON = 23, SM_MOUSEWHEELPRESENT = 75,
                     SM_XVIRTUALSCREEN = 76, SM_YVIRTUALSCREEN = 77, SM_CXVIRTUALSCREEN = 78,
                     SM_CYVIRTUALSCREEN = 79, SM_CMONITORS = 80, SM_CXFOCUSBORDER = 83,
                     SM_CYFOCUSBORDER = 84, SM_CXPADDEDBORDER = 92;

// Get and set codes have no fixed order: the work area's set code is one below its get code, the
// animation's one above.
inline constexpr UINT SPI_GETKEYBOARDSPEED = 0x000A, SPI_GETKEYBOARDDELAY = 0x0016,
                      SPI_GETWORKAREA = 0x0030, SPI_SETWORKAREA = 0x002F, SPI_GETNONCLIENTMETRICS = 0x0029,
                      SPI_GETDRAGFULLWINDOWS = 0x0026, SPI_GETFONTSMOOTHING = 0x004A,
                      SPI_GETWHEELSCROLLLINES = 0x0068, SPI_GETANIMATION = 0x0048,
                      SPI_SETANIMATION = 0x0049, SPI_GETTOOLTIPANIMATION = 0x1016,
                      SPI_GETTOOLTIPFADE = 0x1018;

template <typename Char>
struct NONCLIENTMETRICST {
  // Tells the callee which record the caller has. The default is the full size; a caller with the
  // older record must pass that smaller size.
  UINT cbSize = sizeof(NONCLIENTMETRICST);
  int iBorderWidth = 0, iScrollWidth = 0, iScrollHeight = 0, iCaptionWidth = 0, iCaptionHeight = 0;
  LOGFONTT<Char> lfCaptionFont;
  int iSmCaptionWidth = 0, iSmCaptionHeight = 0;
  LOGFONTT<Char> lfSmCaptionFont;
  int iMenuWidth = 0, iMenuHeight = 0;
  LOGFONTT<Char> lfMenuFont, lfStatusFont, lfMessageFont;
  // May be touched only when cbSize covers it; writing it into a 340-byte record would run 4 bytes
  // past the caller's buffer.
  int iPaddedBorderWidth = 0;  // absent from the older 340-byte (wide: 500-byte) record
};
using NONCLIENTMETRICSA = NONCLIENTMETRICST<char>;
using NONCLIENTMETRICSW = NONCLIENTMETRICST<char16_t>;
// Narrow: 24 bytes of leading integers, five 60-byte fonts, two pairs of integers and the last
// field, 24 + 300 + 16 + 4 = 344. The wide fonts take 92 bytes each, giving 504.
static_assert(sizeof(NONCLIENTMETRICSA) == 344 && sizeof(NONCLIENTMETRICSW) == 504);

struct ANIMATIONINFO {
  UINT cbSize = sizeof(ANIMATIONINFO);
  // Nonzero means that minimising and restoring windows is animated.
  int iMinAnimate = 0;
};

}  // namespace win
