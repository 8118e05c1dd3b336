/*
 * Turns rectangles, borders and counts into the mask value texts of a skin's options, and adds
 * masks so that picture, text and record agree. For a mask cut from a shared image, an Add
 * function first lets TSkin::Place fix the strip's position, then builds the value from the placed
 * strip, and Record stores both. The order matters: a rectangle taken before placing would name
 * the wrong pixels.
 */
#include "skin/engine/tests/kit/KitMaskValues.h"

#include <stdexcept>

namespace skin::kit {

namespace {

std::string Field(int value, size_t width, TFieldStyle style) {
  std::string digits = std::to_string(value);
  // A minus sign would upset the fixed columns, so negatives raise just as overlong numbers do:
  // width 4 holds 0 to 9999, width 1 holds 0 to 9.
  if (value < 0 || digits.size() > width)
    throw std::invalid_argument("mask field " + digits + " does not fit " + std::to_string(width) + " columns");
  return std::string(width - digits.size(), style.Pad) + digits;
}

std::string RectFields(const gui::TRect& r, TFieldStyle style) {
  return Field(r.left, 4, style) + "," + Field(r.top, 4, style) + "," + Field(r.right, 4, style) + "," +
         Field(r.bottom, 4, style);
}

// Use a section and key once per skin: a second call replaces the value but appends another
// TMaskArt, and FindMask gives the first.
void Record(TSkin& skin, std::string_view section, std::string_view key, std::string_view image, const TStrip& strip,
            const std::string& value) {
  skin.Section(section).Set(key, value);
  skin.Masks.push_back(TMaskArt{std::string(section), std::string(key), std::string(image), strip});
}

}  // namespace

std::string CaretValue(const gui::TRect& r, TBorders b, int states, int maskMode, int options, int commonBorder,
                       TFieldStyle style) {
  // Rectangle (0,0,96,24), borders of 4, 4 states, mask mode 0, options 4 and common border 0 give
  // "^0000,0000,0096,0024,0004,0004,0004,0004,4,0,4,0".
  return "^" + RectFields(r, style) + "," + Field(b.Left, 4, style) + "," + Field(b.Top, 4, style) + "," +
         Field(b.Right, 4, style) + "," + Field(b.Bottom, 4, style) + "," + Field(states, 1, style) + "," +
         Field(maskMode, 1, style) + "," + Field(options, 1, style) + "," + Field(commonBorder, 1, style);
}

std::string TildeValue(const gui::TRect& r, int options, std::optional<int> maskMode, TFieldStyle style) {
  std::string value = "~" + RectFields(r, style) + "," + Field(options, 2, style);
  if (maskMode) value += "," + Field(*maskMode, 1, style);
  return value;
}

std::string AtValue(const gui::TRect& r, int states, int maskMode, TFieldStyle style) {
  return "@" + RectFields(r, style) + "," + Field(states, 1, style) + "," + Field(maskMode, 1, style);
}

std::string BangValue(std::string_view file, int states, int maskMode, int paintMode, std::optional<TBorders> b,
                      std::optional<int> options) {
  std::string value = "!" + std::string(file) + "!" + std::to_string(states) + "!" + std::to_string(maskMode) + "!" +
                      std::to_string(paintMode);
  if (b) {
    for (int side : {b->Left, b->Top, b->Right, b->Bottom}) value += "!" + std::to_string(side);
    // Options are written only behind borders, since the fields carry no names and their position
    // tells them apart; without borders the argument is left out.
    if (options) value += "!" + std::to_string(*options);
  }
  return value;
}

std::string HashValue(std::string_view name, const gui::TRect& r, int states, int maskMode, int commonBorder,
                      int options) {
  auto list = [](std::initializer_list<int> values) {
    std::string text;
    for (int v : values) text += (text.empty() ? "" : ",") + std::to_string(v);
    return "(" + text + ")";
  };
  // The common border stands before the options here, the reverse of CaretValue.
  return std::string(name) + " " + list({int(r.left), int(r.top), int(r.right), int(r.bottom)}) + " " +
         list({states, maskMode, commonBorder, options});
}

TStrip AddCaretMask(TSkin& skin, std::string_view section, std::string_view key, std::string_view image, TStrip strip,
                    TBorders borders, int options, int commonBorder, TFieldStyle style) {
  strip = skin.Place(image, strip);
  Record(skin, section, key, image, strip,
         CaretValue(strip.Rect(), borders, strip.StateCount(), strip.MaskMode(), options, commonBorder, style));
  return strip;
}

// The mask mode comes from the caller, not from strip.MaskMode(), so a strip with a layer row
// needs a matching argument if the text is to mention it.
TStrip AddTildeMask(TSkin& skin, std::string_view section, std::string_view key, std::string_view image, TStrip strip,
                    int options, std::optional<int> maskMode) {
  strip = skin.Place(image, strip);
  Record(skin, section, key, image, strip, TildeValue(strip.Rect(), options, maskMode));
  return strip;
}

TStrip AddAtMask(TSkin& skin, std::string_view section, std::string_view key, std::string_view image, TStrip strip) {
  strip = skin.Place(image, strip);
  Record(skin, section, key, image, strip, AtValue(strip.Rect(), strip.StateCount(), strip.MaskMode()));
  return strip;
}

TStrip AddHashMask(TSkin& skin, std::string_view section, std::string_view key, std::string_view image, TStrip strip,
                   int commonBorder, int options) {
  strip = skin.Place(image, strip);
  Record(skin, section, key, image, strip,
         HashValue("#" + std::string(key), strip.Rect(), strip.StateCount(), strip.MaskMode(), commonBorder, options));
  return strip;
}

void AddFileMask(TSkin& skin, std::string_view section, std::string_view key, TImage image, TStrip strip,
                 std::string_view value) {
  // Place is bypassed: the file takes exactly the strip's size, whatever size the image came with.
  // The value is not compared with the strip, so the caller keeps their counts in step.
  strip.X = strip.Y = 0;
  image.Width = strip.Width();
  image.Height = strip.Height();
  image.Strips = {strip};
  // Must come before the push_back below, which moves image and its Name away.
  Record(skin, section, key, image.Name, strip, std::string(value));
  skin.Images.push_back(std::move(image));
}

}  // namespace skin::kit
