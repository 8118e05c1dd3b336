// What the kit's skins hold: the names the library asks for, every value format, one colour
// per state frame, and values that point at the pictures drawn for them.
#include <gtest/gtest.h>

#include <set>

#include "skin/engine/tests/kit/KitSkins.h"

namespace skin::kit {
namespace {

TEST(KitSkins, FullHoldsEverySectionAndMaskTheLibraryAsksFor) {
  const TSkin skin = FullSkin();
  for (const char* section :
       {"GLOBALINFO", "FORM", "FORMTITLE", "CAPTION", "MENULINE", "MAINMENU", "MENUITEM", "ICOLINE", "EXTRALINE",
        "DIVIDERV", "SELECTION", "EDIT", "BUTTON", "WEBBUTTON", "CHECKBOX", "RADIOBUTTON", "GROUPBOX", "PANEL",
        "PANEL_LOW", "BAR", "BARTITLE", "TOOLBAR", "TOOLBUTTON", "DIVIDER", "DRAGBAR", "SPLITTER", "SPEEDBUTTON",
        "SPEEDBUTTON_SMALL", "STATUSBAR", "GAUGE", "TRACKBAR", "TABSHEET", "PAGECONTROL", "PAGECONTROLBOTTOM",
        "PAGECONTROLLEFT", "PAGECONTROLRIGHT", "TABTOP", "TABBOTTOM", "TABLEFT", "TABRIGHT", "COMBOBOX", "COMBOBTN",
        "UPDOWNBTN", "COLHEADER", "SCROLLBTNLEFT", "SCROLLBTNRIGHT", "SCROLLBTNTOP", "SCROLLBTNBOTTOM",
        "SCROLLSLIDERH", "SCROLLSLIDERV", "SCROLLBAR1H", "SCROLLBAR1V", "SCROLLBAR2H", "SCROLLBAR2V", "DIALOG",
        "MDIAREA"})
    EXPECT_NE(skin.FindSection(section), nullptr) << section;
  // The keys are gathered over all sections, so a mask passes wherever it occurs; which section
  // holds it is not checked here.
  std::set<std::string> keys;
  for (const TMaskArt& mask : skin.Masks) keys.insert(mask.Key);
  for (const char* key :
       {"BORDERSMASK", "GLYPHMASK", "PATTERN", "HOTPATTERN", "IMGTOPLEFT", "IMGTOPRIGHT", "IMGBTMLEFT", "IMGBTMRIGHT",
        "TITLEBAR", "GLOW0", "STATUSPANELMASK", "SLIDERCHANNEL", "SLIDERMASK", "SLIDERVMASK", "TICKHORZ", "TICKVERT",
        "EXBORDER", "BOXCHECKED", "BOXUNCHECKED", "BOXGRAYED", "RADIOCHECKED", "RADIOUNCHECKED", "RADIOGRAYED",
        "SMALLCHECKED", "SMALLUNCHECKED", "SMALLGRAYED", "CHECK", "GRIPIMAGE", "TITLEBUTTON", "BICONCLOSE",
        "BICLOSEALONE", "BICONMAX", "BICONMIN", "BICONNORM", "BICONHELP", "SICONCLOSE", "SICONMAX", "SICONMIN",
        "SICONNORM", "SICONHELP"})
    EXPECT_TRUE(keys.count(key)) << key;
}

TEST(KitSkins, FullUsesEveryValueFormat) {
  const TSkin skin = FullSkin();
  // Values are joined with line feeds so that the searches below can tell a whole value from a
  // part of one.
  std::string all;
  std::set<char> firsts;
  std::set<std::string> gradientModes, transparencies;
  for (const TSection& section : skin.Sections) {
    for (const auto& [key, value] : section.Keys) {
      all += value + "\n";
      firsts.insert(value[0]);
      // The mode is the one character after the second-last semicolon: in a value ending with
      // ";2;0" the inner rfind finds the last semicolon, the outer one the semicolon before it,
      // and the result is "2".
      if (key == "GRADIENTDATA") gradientModes.insert(value.substr(value.rfind(';', value.rfind(';') - 1) + 1, 1));
      if (key == "TRANSPARENCY") transparencies.insert(value);
    }
  }
  for (char first : {'^', '~', '@', '!', '#'}) EXPECT_TRUE(firsts.count(first)) << first;
  // "\n1\n" matches only a complete value, "\n0x" only the start of one, and ".PNG!" any place.
  // The line feed put in front of the text lets the first value match too.
  for (const char* text : {".PNG!", ".BMP!", "\nBOXGRAYED.BMP\n", "\n0x", "\n0X", "\n$", "\n-1\n", "\nTRUE\n",
                           "\ntrue\n", "\n1\n", "\n0\n", "\n7.3\n"})
    EXPECT_NE(("\n" + all).find(text), std::string::npos) << text;
  // The sets are compared as a whole, so an additional mode or transparency fails the test just as
  // a missing one does.
  EXPECT_EQ(gradientModes, (std::set<std::string>{"0", "1", "2"}));
  EXPECT_EQ(transparencies, (std::set<std::string>{"0", "40", "100"}));
  for (const char* key : {"TCLEFT", "TCTOP", "TCRIGHT", "TCBOTTOM", "GCOL", "GSIZE"})
    EXPECT_NE(skin.Value("CAPTION", key), nullptr) << key;
  for (const char* key : {"HOTTCLEFT", "HGCOL", "HGSIZE", "HOTGRADIENTDATA"})
    EXPECT_NE(skin.Value("BUTTON", key), nullptr) << key;
  // One mask has to combine both cases, a mask mode of 1 and frames with holes.
  const TMaskArt* layered = skin.FindMask("BUTTON", "BORDERSMASK");
  EXPECT_EQ(layered->Strip.MaskMode(), 1);
  EXPECT_GT(layered->Strip.Holes, 0);
}

TEST(KitSkins, EveryStateFrameHasItsOwnColour) {
  for (const TSkin& skin : KitSkins()) {
    SCOPED_TRACE(skin.Name);
    // The set lives for one skin, so a colour must be unique across all of that skin's images and
    // strips, but two skins may use the same one.
    std::set<uint32_t> seen;
    for (const TImage& image : skin.Images) {
      for (const TStrip& strip : image.Strips) {
        for (const TRgba& c : strip.Frames) {
          EXPECT_NE(c, KeyColor);
          // Only red, green and blue enter the number, so (255, 0, 0) becomes FF0000. insert
          // reports false when the colour has been seen before.
          EXPECT_TRUE(seen.insert(uint32_t(c.R) << 16 | c.G << 8 | c.B).second);
        }
      }
    }
  }
}

// The rectangle a master-bitmap value gives: the four numbers after the first character.
gui::TRect ValueRect(const std::string& value) {
  // The "#" form has a name of free length, so its rectangle is found by the first parenthesis.
  // sscanf returns the number of fields read, which must be 4.
  if (value[0] == '#') {
    int l, t, r, b;
    EXPECT_EQ(std::sscanf(value.c_str() + value.find('('), "(%d,%d,%d,%d)", &l, &t, &r, &b), 4) << value;
    return gui::Rect(l, t, r, b);
  }
  // The other forms have fixed places: four digits each from index 1, 6, 11 and 16, with
  // separators at 5, 10 and 15. Thus "^0000,0000,0048,0024" gives 0, 0, 48, 24.
  return gui::Rect(std::stoi(value.substr(1, 4)), std::stoi(value.substr(6, 4)), std::stoi(value.substr(11, 4)),
                   std::stoi(value.substr(16, 4)));
}

// Ties three things together for every mask: the value in the options, the recorded strip, and the
// image that holds it. A strip moved without its value, or the reverse, fails here.
TEST(KitSkins, ValuesPointAtThePicturesDrawnForThem) {
  for (const TSkin& skin : KitSkins()) {
    const std::string master = *skin.Value("GLOBALINFO", "MASTERBITMAP");
    for (const TMaskArt& mask : skin.Masks) {
      SCOPED_TRACE(skin.Name + " " + mask.Section + "." + mask.Key);
      const std::string value = *skin.Value(mask.Section, mask.Key);
      const TImage* image = skin.FindImage(mask.Image);
      ASSERT_NE(image, nullptr);
      // Art in the master bitmap shares it with other masks, so its value must give the strip's
      // rectangle, and that must lie inside the bitmap.
      if (mask.Image == master) {
        const gui::TRect r = ValueRect(value);
        const gui::TRect expected = mask.Strip.Rect();
        EXPECT_TRUE(r.left == expected.left && r.top == expected.top && r.right == expected.right &&
                    r.bottom == expected.bottom);
        // Right and bottom may equal the image's size, as a strip can reach up to its edge.
        EXPECT_LE(r.right, image->Width);
        EXPECT_LE(r.bottom, image->Height);
      } else {
        EXPECT_NE(value.find(image->Name), std::string::npos) << "an own image is named by its value";
        // An own image holds nothing but this strip, so its size must be exactly the strip's and
        // the value names the file.
        EXPECT_EQ(image->Width, mask.Strip.Width());
        EXPECT_EQ(image->Height, mask.Strip.Height());
      }
    }
  }
}

TEST(KitSkins, ExtendedSkinsDifferInBorderModeAndMaxHeight) {
  // Both skins come from the same function and differ in its argument, which must reach
  // BORDERMODE; for 0 it also has to set MAXHEIGHT to 0.
  const TSkin one = ExtendedSkin(1), zero = ExtendedSkin(0);
  EXPECT_EQ(*one.Value("GLOBALINFO", "BORDERMODE"), "1");
  EXPECT_EQ(*zero.Value("GLOBALINFO", "BORDERMODE"), "0");
  EXPECT_EQ(*zero.Value("GLOBALINFO", "MAXHEIGHT"), "0");
  // A leading "!" marks the value form that starts with the name of an image file, so the border
  // and the glows do not come from a master bitmap rectangle.
  EXPECT_TRUE(one.Value("GLOBALINFO", "EXBORDER")->starts_with("!EXBORDER.PNG!"));
  for (const char* glow : {"BICONCLOSEGLOW0", "BICONMAXGLOW0", "BICONMINGLOW0"})
    EXPECT_EQ(one.Value("GLOBALINFO", glow)->front(), '!') << glow << " has its own bitmap";
}

}  // namespace
}  // namespace skin::kit
