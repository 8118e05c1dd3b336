/*
 * Builds the test skins, from a small flat one to a full one, two extended ones and one with large
 * JPEG textures. Each builder names the skin, adds the master canvas, writes GLOBALINFO and then
 * fills in sections and masks. That order is needed: the description uses the name, and strips can
 * be placed only in an image the skin already holds. Frame colours come from the skin's running
 * counter, so moving, adding or removing a Frames or NextColor call changes the colours drawn
 * after it. The sections keep the order of their first mention.
 */
#include "skin/engine/tests/kit/KitSkins.h"

#include <cstdio>

#include "skin/engine/tests/kit/KitMaskValues.h"

namespace skin::kit {

namespace {

// The limit for one strip on a master bitmap, as Place raises for a wider one. A strip of four
// 24-pixel frames takes 96 columns, so two share a shelf and leave 64.
constexpr int kMasterWidth = 256;

// Takes a fresh colour from the skin for each state, so a painted pixel tells which mask and which
// state it came from. The number of layer values becomes the mask mode: {128} gives mode 1 and
// doubles the strip's height. The position stays (0, 0) until the strip is placed.
TStrip Frames(TSkin& skin, int states, int width, int height, int holes = 0, std::vector<uint8_t> layers = {}) {
  TStrip strip;
  strip.FrameWidth = width;
  strip.FrameHeight = height;
  strip.Holes = holes;
  strip.Layers = std::move(layers);
  for (int i = 0; i < states; ++i) strip.Frames.push_back(skin.NextColor());
  return strip;
}

// Height stays 0 here: Place grows a master bitmap as strips arrive, and AddFileMask sets both
// sizes itself, which is why its callers pass width 0.
TImage Canvas(std::string name, TFileKind kind, int bits, int width = kMasterWidth) {
  TImage image;
  image.Name = std::move(name);
  image.Kind = kind;
  image.Bits = bits;
  image.Width = width;
  return image;
}

// The integer formats the options text accepts, taken in turn: decimal, "0x", "0X", "$".
std::string IntegerText(long long value, int style) {
  char text[32];
  static const char* const kFormats[] = {"%lld", "0x%06llX", "0X%06llx", "$%06llX"};
  // The style wraps after four, so callers can pass a running count from 0 up. The value 255
  // becomes "255", "0x0000FF", "0X0000ff" or "$0000FF" for styles 0 to 3, and style 4 is decimal
  // again.
  std::snprintf(text, sizeof text, kFormats[style % 4], value);
  return text;
}

// Called before other sections are touched, so GLOBALINFO comes first in the text. The master
// argument must be spelled like the canvas's Name, because image lookups are case-sensitive.
void GlobalInfo(TSkin& skin, std::string_view version, std::string_view master) {
  skin.Section("GLOBALINFO")
      .Set("VERSION", version)
      .Set("AUTHOR", "Quorvex tests")
      .Set("DESCRIPTION", skin.Name + " test skin")
      .Set("MASTERBITMAP", master);
}

}  // namespace

TSkin FlatSkin() {
  TSkin skin;
  skin.Name = "Flat";
  skin.Images.push_back(Canvas("MASTER.BMP", TFileKind::Bmp, 24));
  GlobalInfo(skin, "7", "MASTER.BMP");
  skin.Section("FORM").Set("COLOR", ColorValue({0xE0, 0xE4, 0xE8})).Set("FONTCOLOR", ColorValue({0x10, 0x20, 0x30}));
  skin.Section("EDIT").Set("COLOR", ColorValue({0xFF, 0xFF, 0xF0})).Set("FONTCOLOR", ColorValue({0x00, 0x00, 0x80}));
  skin.Section("BUTTON")
      .Set("COLOR", ColorValue({0xC0, 0xD0, 0xE0}))
      .Set("FONTCOLOR", ColorValue({0x20, 0x20, 0x20}))
      .Set("STATES", 4)
      .Set("HOTCOLOR", ColorValue({0xD0, 0xE0, 0xF0}))
      .Set("HOTFONTCOLOR", ColorValue({0x00, 0x40, 0x80}));
  // Four frames to match STATES 4 above. As the first strip in an empty canvas it lies at (0, 0),
  // is 96x24 and sets the image height to 24.
  AddCaretMask(skin, "BUTTON", "BORDERSMASK", "MASTER.BMP", Frames(skin, 4, 24, 24), {4, 4, 4, 4}, 4);
  return skin;
}

namespace {

// One row of the section table below. A row with OwnColor false needs a Parent, or its COLOR would
// have no source. In the table a parent stands before its children.
struct TFullSection {
  const char* Name;
  const char* Parent;  // nullptr: none
  int States;
  bool OwnColor;       // false: COLOR comes from the parent
};

// The sections controls ask for, in text order; children name their parents by PARENTCLASS.
constexpr TFullSection kFullSections[] = {
    {"FORM", nullptr, 2, true},           {"FORMTITLE", "FORM", 2, true},
    {"CAPTION", "FORMTITLE", 2, true},    {"MENULINE", "FORM", 1, true},
    {"MAINMENU", "MENULINE", 1, false},   {"MENUITEM", nullptr, 2, true},
    {"ICOLINE", "MENUITEM", 1, true},     {"EXTRALINE", "MENUITEM", 1, false},
    {"DIVIDERV", nullptr, 1, true},       {"SELECTION", nullptr, 2, true},
    {"EDIT", nullptr, 4, true},           {"BUTTON", nullptr, 4, true},
    {"WEBBUTTON", "BUTTON", 4, false},    {"CHECKBOX", nullptr, 4, true},
    {"RADIOBUTTON", "CHECKBOX", 4, true}, {"PANEL", nullptr, 1, true},
    {"GROUPBOX", "PANEL", 1, true},       {"PANEL_LOW", "PANEL", 1, false},
    {"BAR", "PANEL", 1, true},            {"BARTITLE", "BAR", 2, true},
    {"TOOLBAR", "PANEL", 1, true},        {"TOOLBUTTON", "BUTTON", 4, true},
    {"DIVIDER", "DIVIDERV", 1, true},     {"DRAGBAR", "BAR", 2, true},
    {"SPLITTER", "DIVIDER", 2, true},     {"SPEEDBUTTON", "TOOLBUTTON", 4, true},
    {"SPEEDBUTTON_SMALL", "SPEEDBUTTON", 4, false},
    {"STATUSBAR", "PANEL", 1, true},      {"GAUGE", "PANEL_LOW", 1, false},
    {"TRACKBAR", "PANEL", 2, true},       {"TABSHEET", "PANEL", 1, true},
    {"PAGECONTROL", "TABSHEET", 1, true}, {"PAGECONTROLBOTTOM", "PAGECONTROL", 1, false},
    {"PAGECONTROLLEFT", "PAGECONTROL", 1, false}, {"PAGECONTROLRIGHT", "PAGECONTROL", 1, false},
    {"TABTOP", nullptr, 4, true},         {"TABBOTTOM", "TABTOP", 4, true},
    {"TABLEFT", "TABTOP", 4, true},       {"TABRIGHT", "TABTOP", 4, true},
    {"COMBOBOX", "EDIT", 4, true},        {"COMBOBTN", "BUTTON", 4, true},
    {"UPDOWNBTN", "BUTTON", 4, true},     {"COLHEADER", "BUTTON", 4, true},
    {"SCROLLBTNLEFT", nullptr, 4, true},  {"SCROLLBTNRIGHT", "SCROLLBTNLEFT", 4, true},
    {"SCROLLBTNTOP", "SCROLLBTNLEFT", 4, true}, {"SCROLLBTNBOTTOM", "SCROLLBTNLEFT", 4, true},
    {"SCROLLSLIDERH", nullptr, 4, true},  {"SCROLLSLIDERV", "SCROLLSLIDERH", 4, true},
    {"SCROLLBAR1H", nullptr, 2, true},    {"SCROLLBAR1V", "SCROLLBAR1H", 2, true},
    {"SCROLLBAR2H", "SCROLLBAR1H", 2, true}, {"SCROLLBAR2V", "SCROLLBAR1H", 2, true},
    {"DIALOG", "FORM", 2, true},          {"MDIAREA", "PANEL", 1, true},
};

// Gradient steps "colour 1;colour 2;percent;mode;unused" of one mode, in two steps.
std::string Gradient(int mode, TRgba a, TRgba b, TRgba c) {
  auto step = [&](TRgba from, TRgba to, int percent) {
    return std::to_string(ColorValue(from)) + ";" + std::to_string(ColorValue(to)) + ";" + std::to_string(percent) +
           ";" + std::to_string(mode) + ";0";
  };
  // The two steps share colour b, so the second starts where the first ended, and their percents
  // add up to 100. Mode 2 gives "a;b;40;2;0;b;c;60;2;0", with the colours as numbers.
  return step(a, b, 40) + ";" + step(b, c, 60);
}

// Writes the plain keys from the table first, then adds special keys to some of the sections. The
// later calls find their section already there, so they leave the section order alone, and a
// repeated key such as DIALOG's COLOR is replaced in place.
void FullSections(TSkin& skin) {
  int style = 0;
  for (const TFullSection& wanted : kFullSections) {
    TSection& section = skin.Section(wanted.Name);
    if (wanted.Parent) section.Set("PARENTCLASS", wanted.Parent);
    // The style count moves on only when a colour is written and carries over between sections.
    // FORM uses styles 0 to 3 for its four colours; MAINMENU, without COLOR, writes its FONTCOLOR
    // with count 14, which is the "0X" form.
    if (wanted.OwnColor) section.Set("COLOR", IntegerText(ColorValue(skin.NextColor()), style++));
    section.Set("FONTCOLOR", IntegerText(ColorValue(skin.NextColor()), style++));
    section.Set("STATES", wanted.States);
    // A section with one state gets no hot colours.
    if (wanted.States >= 2) {
      section.Set("HOTCOLOR", IntegerText(ColorValue(skin.NextColor()), style++));
      section.Set("HOTFONTCOLOR", IntegerText(ColorValue(skin.NextColor()), style++));
    }
  }
  // Inherits explicitly: -1 counts as missing.
  skin.Section("GAUGE").Set("COLOR", "-1");
  // A system colour (the button face), converted when read.
  skin.Section("DIALOG").Set("COLOR", "$FF00000F");
  // BAR and GROUPBOX are children of PANEL and write their own TRANSPARENCY over its 0; TOOLBAR,
  // another child, leaves the key out.
  skin.Section("PANEL").Set("TRANSPARENCY", 0).Set("GIVEOWNFONT", "true");
  skin.Section("BAR").Set("TRANSPARENCY", 40);
  skin.Section("GROUPBOX").Set("TRANSPARENCY", 100);
  skin.Section("BUTTON")
      .Set("HOTTRANSPARENCY", 40)
      .Set("GLOW", 6)
      .Set("GLOWMARGIN", 2)
      .Set("FADINGENABLED", "TRUE")
      .Set("FADINGITERATIONS", 7)
      .Set("GRADIENTPERCENT", 100)
      .Set("GRADIENTDATA", Gradient(2, {0xF0, 0xF0, 0xF0}, {0xC0, 0xC8, 0xD0}, {0xA0, 0xA8, 0xB0}))
      .Set("HOTGRADIENTPERCENT", 100)
      .Set("HOTGRADIENTDATA", Gradient(2, {0xFF, 0xF8, 0xE0}, {0xF0, 0xD0, 0x80}, {0xE0, 0xB0, 0x40}))
      .Set("IMAGEPERCENT", 0)
      .Set("HOTIMAGEPERCENT", 50)
      .Set("HOTTCLEFT", ColorValue({0x40, 0x00, 0x00}))
      .Set("HOTTCTOP", ColorValue({0x00, 0x40, 0x00}))
      .Set("HOTTCRIGHT", ColorValue({0x00, 0x00, 0x40}))
      .Set("HOTTCBOTTOM", ColorValue({0x40, 0x40, 0x00}))
      .Set("HGCOL", ColorValue({0xFF, 0xFF, 0x80}))
      .Set("HGSIZE", 3);
  skin.Section("FORMTITLE")
      .Set("GRADIENTPERCENT", 100)
      .Set("GRADIENTDATA", Gradient(0, {0x20, 0x40, 0x80}, {0x40, 0x80, 0xC0}, {0x80, 0xC0, 0xFF}));
  // Gradient and image both have a part here, 60 and 40, where BUTTON has 100 and 0. With
  // FORMTITLE and BUTTON, gradient modes 0, 1 and 2 are in use.
  skin.Section("TOOLBAR")
      .Set("GRADIENTPERCENT", 60)
      .Set("IMAGEPERCENT", 40)
      .Set("GRADIENTDATA", Gradient(1, {0xE8, 0xE8, 0xE8}, {0xD0, 0xD0, 0xD0}, {0xB8, 0xB8, 0xB8}));
  skin.Section("CAPTION")
      .Set("TCLEFT", ColorValue({0x10, 0x10, 0x10}))
      .Set("TCTOP", ColorValue({0x20, 0x20, 0x20}))
      .Set("TCRIGHT", ColorValue({0x30, 0x30, 0x30}))
      .Set("TCBOTTOM", ColorValue({0x40, 0x40, 0x40}))
      .Set("GCOL", ColorValue({0xFF, 0xFF, 0xFF}))
      .Set("GSIZE", 4);
  // With "true" in PANEL and "TRUE" in BUTTON, the text holds four spellings of a boolean.
  skin.Section("EDIT").Set("SHOWFOCUS", "1").Set("RESERVEDBOOLEAN", "0");
}

// Run after FullSections: Record appends a missing section, so running first would put the
// sections in mask order and hand out different colours. FULLMASTER.BMP must already be among the
// images.
void FullMasks(TSkin& skin) {
  const std::string master = "FULLMASTER.BMP";
  const TBorders four{4, 4, 4, 4}, none{};
  // Rounded corners, and the button with a transparency layer below its frames.
  AddCaretMask(skin, "FORM", "BORDERSMASK", master, Frames(skin, 2, 32, 32, 3), four, 4);
  AddCaretMask(skin, "FORM", "TITLEBAR", master, Frames(skin, 2, 32, 24, 2), {6, 4, 6, 4}, 5);
  AddCaretMask(skin, "BUTTON", "BORDERSMASK", master, Frames(skin, 4, 24, 24, 3, {128}), four, 4);
  // Padded with blanks instead of zeros; the common border 0 is spelled out just to reach the
  // style argument. The three strips before it fill 224 columns, so this one starts the second
  // shelf at (0, 48), and its fields read "   0,  48" and so on.
  AddCaretMask(skin, "EDIT", "BORDERSMASK", master, Frames(skin, 4, 16, 16), {3, 3, 3, 3}, 4, 0, {' '});
  AddCaretMask(skin, "CHECKBOX", "BORDERSMASK", master, Frames(skin, 4, 16, 16, 1), {2, 2, 2, 2}, 4);
  // Zero borders: completed from the common border, and from the frame size.
  AddCaretMask(skin, "PANEL", "BORDERSMASK", master, Frames(skin, 1, 18, 18), none, 4, 2);
  AddCaretMask(skin, "STATUSBAR", "BORDERSMASK", master, Frames(skin, 1, 27, 18), none, 4);
  AddCaretMask(skin, "SELECTION", "BORDERSMASK", master, Frames(skin, 2, 16, 16, 2), {2, 2, 2, 2}, 5);
  AddCaretMask(skin, "MENUITEM", "BORDERSMASK", master, Frames(skin, 2, 16, 16), {2, 2, 2, 2}, 4);
  AddCaretMask(skin, "DIALOG", "BORDERSMASK", master, Frames(skin, 2, 24, 24, 3), four, 4);
  AddCaretMask(skin, "STATUSBAR", "STATUSPANELMASK", master, Frames(skin, 1, 16, 16), {2, 2, 2, 2}, 4);
  // Frames is called inside the loop, so the tabs share their geometry but not their colours, and
  // a test can tell whose mask was painted.
  for (const char* tab : {"TABTOP", "TABBOTTOM", "TABLEFT", "TABRIGHT"})
    AddCaretMask(skin, tab, "BORDERSMASK", master, Frames(skin, 4, 20, 20, 2), four, 4);
  for (const char* button : {"COMBOBTN", "UPDOWNBTN", "COLHEADER", "TOOLBUTTON"})
    AddCaretMask(skin, button, "BORDERSMASK", master, Frames(skin, 4, 16, 16, 1), {3, 3, 3, 3}, 4);
  for (const char* scroll : {"SCROLLBTNLEFT", "SCROLLBTNRIGHT", "SCROLLBTNTOP", "SCROLLBTNBOTTOM", "SCROLLSLIDERH",
                             "SCROLLSLIDERV"}) {
    AddCaretMask(skin, scroll, "BORDERSMASK", master, Frames(skin, 4, 16, 16, 1), {3, 3, 3, 3}, 4);
    // Three glyph frames in sections with STATES 4: the glyph's value carries its own state count.
    AddAtMask(skin, scroll, "GLYPHMASK", master, Frames(skin, 3, 8, 8));
  }
  for (const char* bar : {"SCROLLBAR1H", "SCROLLBAR1V", "SCROLLBAR2H", "SCROLLBAR2V"})
    AddCaretMask(skin, bar, "BORDERSMASK", master, Frames(skin, 2, 16, 16), {2, 2, 2, 2}, 4);
  // Textures: tiled (options 0) and tiled with the remainder left to the background (10);
  // one with its mask-mode column, one without.
  for (const char* textured : {"SCROLLBTNTOP", "SCROLLSLIDERH", "SCROLLBAR1H", "COMBOBTN"}) {
    AddTildeMask(skin, textured, "PATTERN", master, Frames(skin, 1, 12, 12), 0);
    // The strip has one layer row and the last argument says so; change them together, as the
    // helper does not derive one from the other.
    AddTildeMask(skin, textured, "HOTPATTERN", master, Frames(skin, 1, 12, 12, 0, {64}), 10, 1);
  }
  AddAtMask(skin, "COMBOBOX", "GLYPHMASK", master, Frames(skin, 4, 10, 10));
  // Corner images: one in the rectangle form, the others as "@" images.
  AddHashMask(skin, "GROUPBOX", "IMGTOPLEFT", master, Frames(skin, 1, 8, 8, 2), 0, 1);
  AddAtMask(skin, "GROUPBOX", "IMGTOPRIGHT", master, Frames(skin, 1, 8, 8, 2));
  AddAtMask(skin, "GROUPBOX", "IMGBTMLEFT", master, Frames(skin, 1, 8, 8, 2));
  AddAtMask(skin, "GROUPBOX", "IMGBTMRIGHT", master, Frames(skin, 1, 8, 8, 2));
  AddCaretMask(skin, "TRACKBAR", "SLIDERCHANNEL", master, Frames(skin, 1, 24, 8), {3, 3, 3, 3}, 4);
  AddAtMask(skin, "TRACKBAR", "SLIDERMASK", master, Frames(skin, 4, 12, 20, 0, {96}));
  // The vertical slider swaps width and height: its strip is 80x24, where the horizontal one is
  // 48x40, layer rows included.
  AddAtMask(skin, "TRACKBAR", "SLIDERVMASK", master, Frames(skin, 4, 20, 12, 0, {96}));
  AddAtMask(skin, "TRACKBAR", "TICKHORZ", master, Frames(skin, 1, 1, 4));
  AddAtMask(skin, "TRACKBAR", "TICKVERT", master, Frames(skin, 1, 4, 1));

  // GLOBALINFO images cut from the master bitmap.
  AddCaretMask(skin, "GLOBALINFO", "EXBORDER", master, Frames(skin, 1, 48, 48, 6, {0}), {12, 12, 12, 12}, 4);
  // BOXCHECKED, BOXGRAYED and RADIOGRAYED are left out because they get their own files further
  // down.
  for (const char* box : {"BOXUNCHECKED", "RADIOCHECKED", "RADIOUNCHECKED"})
    AddAtMask(skin, "GLOBALINFO", box, master, Frames(skin, 4, 13, 13, 0, {0}));
  for (const char* box : {"SMALLCHECKED", "SMALLUNCHECKED", "SMALLGRAYED"})
    AddAtMask(skin, "GLOBALINFO", box, master, Frames(skin, 4, 10, 10));
  AddAtMask(skin, "GLOBALINFO", "CHECK", master, Frames(skin, 1, 9, 9));
  AddAtMask(skin, "GLOBALINFO", "GRIPIMAGE", master, Frames(skin, 1, 12, 12));
  AddCaretMask(skin, "GLOBALINFO", "TITLEBUTTON", master, Frames(skin, 3, 20, 18, 2), {3, 3, 3, 3}, 4);
  for (const char* icon : {"BICONCLOSE", "BICLOSEALONE", "BICONMAX", "BICONMIN", "BICONNORM", "BICONHELP"})
    AddAtMask(skin, "GLOBALINFO", icon, master, Frames(skin, 3, 20, 18));
  for (const char* icon : {"SICONCLOSE", "SICONMAX", "SICONMIN", "SICONNORM", "SICONHELP"})
    AddAtMask(skin, "GLOBALINFO", icon, master, Frames(skin, 3, 12, 12));

  // Images with their own files: "!" values naming 32- and 24-bit PNGs and a BMP, and the older form
  // whose value is only a ".BMP" name (three frames above one transparency layer).
  AddFileMask(skin, "BUTTON", "GLOW0", Canvas("BUTTONGLOW.PNG", TFileKind::Png, 32, 0), Frames(skin, 1, 24, 24, 4),
              BangValue("BUTTONGLOW.PNG", 1, 0, 0, TBorders{6, 6, 6, 6}, 4));
  // The 4 and 1 in the value repeat the strip's four frames and one layer row by hand. The file
  // becomes 52x26.
  AddFileMask(skin, "GLOBALINFO", "RADIOGRAYED", Canvas("RADIOGRAYED.PNG", TFileKind::Png, 24, 0),
              Frames(skin, 4, 13, 13, 2, {0}), BangValue("RADIOGRAYED.PNG", 4, 1, 0));
  AddFileMask(skin, "GLOBALINFO", "BOXCHECKED", Canvas("BOXCHECKED.BMP", TFileKind::Bmp, 24, 0),
              Frames(skin, 4, 13, 13, 0, {0}), BangValue("BOXCHECKED.BMP", 4, 1, 2));
  // The bare name carries no counts, so the three frames and one layer are known here only from
  // the strip. The file is 54x24.
  AddFileMask(skin, "GLOBALINFO", "BOXGRAYED", Canvas("BOXGRAYED.BMP", TFileKind::Bmp, 24, 0),
              Frames(skin, 3, 18, 12, 0, {32}), "BOXGRAYED.BMP");
}

}  // namespace

TSkin FullSkin() {
  TSkin skin;
  skin.Name = "Full";
  skin.Images.push_back(Canvas("FULLMASTER.BMP", TFileKind::Bmp, 32));
  GlobalInfo(skin, "7.3", "FULLMASTER.BMP");
  skin.Section("GLOBALINFO")
      .Set("SHADOW1COLOR", ColorValue({0x20, 0x20, 0x20}))
      .Set("SHADOW1OFFSET", "2")
      .Set("SHADOW1BLUR", "6")
      .Set("SHADOW1TRANSPARENCY", "50")
      .Set("BORDERCOLOR", "0x404040");
  FullSections(skin);
  FullMasks(skin);
  return skin;
}

// Only borderMode 1 gives the name "Extended" and MAXHEIGHT 24; other values give "ExtendedMode0"
// and 0, while BORDERMODE is written as passed. The two variants are otherwise the same, colours
// included.
TSkin ExtendedSkin(int borderMode) {
  TSkin skin;
  skin.Name = borderMode == 1 ? "Extended" : "ExtendedMode0";
  const std::string master = "EXTMASTER.BMP";
  skin.Images.push_back(Canvas(master, TFileKind::Bmp, 32));
  GlobalInfo(skin, "7", master);
  skin.Section("GLOBALINFO")
      .Set("BORDERWIDTH", 6)
      .Set("TITLEHEIGHT", 28)
      .Set("MAXHEIGHT", borderMode == 1 ? 24 : 0)
      .Set("FORMOFFSET", 10)
      .Set("ALIGNOFFSET", 1)
      .Set("CENTEROFFSET", 3)
      .Set("BORDERMODE", borderMode)
      .Set("BISPACE", 3)
      .Set("BIVALIGN", 1)
      .Set("BIRIGHT", 5)
      .Set("BILEFT", 4)
      .Set("BITOP", 2)
      .Set("BIKEEPHUE", 1);
  // Two 64x64 frames above one layer row make a 128x128 file. The borders 16, 40, 16, 16 leave a
  // middle of 32x8 in a frame.
  AddFileMask(skin, "GLOBALINFO", "EXBORDER", Canvas("EXBORDER.PNG", TFileKind::Png, 32, 0),
              Frames(skin, 2, 64, 64, 8, {0}), BangValue("EXBORDER.PNG", 2, 1, 0, TBorders{16, 40, 16, 16}, 4));
  struct TTitleButton {
    const char* Key;
    int GlowSize, GlowGap;  // 0: no glow image
  };
  for (const TTitleButton& button : {TTitleButton{"BICONCLOSE", 6, 2}, {"BICONMAX", 5, 1}, {"BICONMIN", 4, 0},
                                     {"BICONNORM", 0, 0}, {"BICONHELP", 0, 0}}) {
    AddAtMask(skin, "GLOBALINFO", button.Key, master, Frames(skin, 3, 22, 20, 2));
    // Buttons without a glow keep just their icon mask, so the skin holds both cases.
    if (!button.GlowSize) continue;
    const std::string key = button.Key;
    skin.Section("GLOBALINFO").Set(key + "GLOW", std::to_string(button.GlowSize)).Set(key + "GLOWMARGIN",
                                                                                     std::to_string(button.GlowGap));
    const std::string file = key + "GLOW.PNG";
    // BICONCLOSE gets the keys BICONCLOSEGLOW=6, BICONCLOSEGLOWMARGIN=2 and BICONCLOSEGLOW0 with
    // "!BICONCLOSEGLOW.PNG!1!0!0". The 34x32 picture is the 22x20 icon frame plus 6 pixels on each
    // side; the other two glows use the same picture size.
    AddFileMask(skin, "GLOBALINFO", key + "GLOW0", Canvas(file, TFileKind::Png, 32, 0), Frames(skin, 1, 34, 32, 6),
                BangValue(file, 1, 0, 0));
  }
  skin.Section("FORM").Set("COLOR", ColorValue({0xEC, 0xEC, 0xF0})).Set("STATES", 2);
  AddCaretMask(skin, "FORM", "BORDERSMASK", master, Frames(skin, 2, 32, 32, 3), {4, 4, 4, 4}, 4);
  // The frame height 28 equals TITLEHEIGHT above, and the unequal top and bottom borders, 6 and 2,
  // would show a mix-up of the two.
  AddCaretMask(skin, "FORM", "TITLEBAR", master, Frames(skin, 2, 40, 28, 3), {8, 6, 8, 2}, 5);
  skin.Section("CAPTION").Set("FONTCOLOR", ColorValue({0xFF, 0xFF, 0xFF})).Set("GCOL", ColorValue({0, 0, 0})).Set(
      "GSIZE", 2);
  // DIALOG has no other key, so its look has to come from FORM.
  skin.Section("DIALOG").Set("PARENTCLASS", "FORM");
  return skin;
}

TSkin TexturesSkin() {
  TSkin skin;
  skin.Name = "Textures";
  skin.Images.push_back(Canvas("TEXMASTER.BMP", TFileKind::Bmp, 24));
  GlobalInfo(skin, "7", "TEXMASTER.BMP");
  skin.Section("FORM").Set("COLOR", ColorValue({0xF0, 0xF0, 0xF0}));
  AddCaretMask(skin, "FORM", "BORDERSMASK", "TEXMASTER.BMP", Frames(skin, 2, 24, 24, 2), {4, 4, 4, 4}, 4);
  // 900,000 pixels stay a pattern, one column fewer becomes a texture. Two and three
  // blocks of colour show the orientation; the blocks meet on 16-pixel JPEG block edges
  // where they can, so each block's inside decodes to its colour.
  TImage big = Canvas("BIG.JPG", TFileKind::Jpeg, 24, 1000);
  // Two frames of 496 (31 blocks of 16) cover 992 of the 1000 columns; the background shows in the
  // last 8.
  TStrip halves = Frames(skin, 2, 496, 900);
  big.Height = 900;
  // A colour of its own replaces the default key colour, so the uncovered columns are not holes.
  // Counting from 0, the master strip took colours 0 and 1, the halves 2 and 3, and this is 4.
  big.Background = skin.NextColor();
  // Added directly, without Place or Record: the canvas size is fixed, and FindMask knows nothing
  // of these pictures, so tests reach them through FindImage.
  big.Strips.push_back(halves);
  TImage small = Canvas("Small.jpg", TFileKind::Jpeg, 24, 999);
  // Three frames of 320 (20 blocks) cover 960 of the 999 columns and leave 39 for the background.
  TStrip thirds = Frames(skin, 3, 320, 900);
  small.Height = 900;
  small.Background = skin.NextColor();
  small.Strips.push_back(thirds);
  skin.Images.push_back(big);
  skin.Images.push_back(small);
  skin.Section("FORM").Set("PATTERN", "BIG.JPG");
  skin.Section("PANEL").Set("COLOR", ColorValue({0xE0, 0xE0, 0xE0})).Set("PATTERN", "Small.jpg");
  return skin;
}

// The skins are built anew on each call, and their colour counters start at 0, so repeated calls
// give equal skins. Their names differ, which lets a test tell them apart.
std::vector<TSkin> KitSkins() { return {FlatSkin(), FullSkin(), ExtendedSkin(1), ExtendedSkin(0), TexturesSkin()}; }

}  // namespace skin::kit
