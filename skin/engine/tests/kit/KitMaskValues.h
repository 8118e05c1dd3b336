#pragma once
// The mask value formats of the options text, written from their fields, and helpers that
// draw a mask's strip and write its value in one step.
#include <optional>
#include <string>
#include <string_view>

#include "skin/engine/tests/kit/KitSkin.h"

namespace skin::kit {

struct TBorders {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Number fields are right-aligned in their columns, padded with Pad ('0' or ' '); a value
// that does not fit its column raises std::invalid_argument.
struct TFieldStyle {
  char Pad = '0';
};

// "^": rectangle, borders, state count, mask mode, options, common border in fixed columns.
std::string CaretValue(const gui::TRect& r, TBorders borders, int states, int maskMode, int options, int commonBorder,
                       TFieldStyle style = {});
// "~": rectangle and two-digit options; the mask mode column only when given.
std::string TildeValue(const gui::TRect& r, int options, std::optional<int> maskMode = {}, TFieldStyle style = {});
// "@": rectangle, state count, mask mode.
std::string AtValue(const gui::TRect& r, int states, int maskMode, TFieldStyle style = {});
// "!": file, state count, mask mode, paint mode, then the borders and options when given.
std::string BangValue(std::string_view file, int states, int maskMode, int paintMode,
                      std::optional<TBorders> borders = {}, std::optional<int> options = {});
// The rectangle form: "<name> (l,t,r,b) (states,maskmode,commonborder,options)".
std::string HashValue(std::string_view name, const gui::TRect& r, int states, int maskMode, int commonBorder,
                      int options);

// Masks cut from an image of the skin (its master bitmap): the strip is placed in the image,
// recorded in Masks and its value written under the key. Each gives the placed strip.
TStrip AddCaretMask(TSkin& skin, std::string_view section, std::string_view key, std::string_view image, TStrip strip,
                    TBorders borders, int options, int commonBorder = 0, TFieldStyle style = {});
TStrip AddTildeMask(TSkin& skin, std::string_view section, std::string_view key, std::string_view image, TStrip strip,
                    int options, std::optional<int> maskMode = {});
TStrip AddAtMask(TSkin& skin, std::string_view section, std::string_view key, std::string_view image, TStrip strip);
TStrip AddHashMask(TSkin& skin, std::string_view section, std::string_view key, std::string_view image, TStrip strip,
                   int commonBorder, int options);
// A mask with its own image file holding one strip at (0, 0); the value is written as given.
void AddFileMask(TSkin& skin, std::string_view section, std::string_view key, TImage image, TStrip strip,
                 std::string_view value);

}  // namespace skin::kit
