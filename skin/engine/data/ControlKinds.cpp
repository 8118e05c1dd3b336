/*
 * Sorts control-kind codes into sets and gives a kind its default section name. The ranges and the
 * table of sections are constants and nothing is kept between calls, so the functions can be
 * called in any order. The set questions are independent of each other: one kind may belong to
 * several, as 141 is both a no-hover and a no-glow kind.
 */
#include "skin/engine/data/ControlKinds.h"

#include <initializer_list>
#include <utility>

namespace skin {
namespace {

using TKindRange = std::pair<int, int>;  // first and last kind, inclusive

bool InRanges(int Kind, std::initializer_list<TKindRange> Ranges) {
  // Codes outside 0 to 255 are refused before any range is read, whatever ranges are listed.
  if (Kind < 0 || Kind > 255) return false;
  for (const auto& [first, last] : Ranges)
    if (Kind >= first && Kind <= last) return true;
  return false;
}

struct TKindSection {
  TKindRange Kinds;
  std::string_view Section;
};

constexpr TKindSection DefaultSections[] = {
    {{2, 8}, "EDIT"},         {{10, 10}, "EDIT"},        {{41, 41}, "EDIT"},         {{76, 76}, "EDIT"},
    {{78, 78}, "EDIT"},       {{83, 85}, "EDIT"},        {{96, 96}, "EDIT"},         {{131, 131}, "EDIT"},
    {{140, 140}, "EDIT"},     {{227, 227}, "EDIT"},      {{11, 18}, "COMBOBOX"},     {{81, 82}, "COMBOBOX"},
    {{19, 19}, "BAR"},        {{20, 20}, "BARTITLE"},    {{32, 32}, "CHECKBOX"},     {{152, 152}, "CHECKBOX"},
    {{33, 33}, "RADIOBUTTON"}, {{51, 51}, "PANEL"},      {{59, 59}, "PANEL"},        {{68, 68}, "PANEL"},
    {{73, 73}, "PANEL"},      {{52, 52}, "PANEL_LOW"},   {{58, 58}, "PANEL_LOW"},    {{53, 54}, "TOOLBAR"},
    {{60, 60}, "TOOLBAR"},    {{56, 56}, "DRAGBAR"},     {{57, 57}, "TABSHEET"},     {{74, 74}, "GROUPBOX"},
    {{226, 226}, "GROUPBOX"}, {{75, 75}, "SPLITTER"},    {{92, 92}, "SPEEDBUTTON"},  {{95, 95}, "SPEEDBUTTON"},
    {{93, 94}, "BUTTON"},     {{98, 98}, "TOOLBUTTON"},  {{141, 141}, "PAGECONTROL"}, {{143, 143}, "PAGECONTROL"},
    {{151, 151}, "STATUSBAR"}, {{161, 161}, "GAUGE"},    {{165, 165}, "TRACKBAR"},
};

}  // namespace

bool IsNoHoverKind(int Kind) { return InRanges(Kind, {{19, 19}, {51, 74}, {110, 110}, {141, 161}}); }

bool IsNoGlowKind(int Kind) {
  return InRanges(Kind, {{51, 52}, {54, 54}, {56, 60}, {68, 68}, {73, 74}, {110, 110}, {141, 141}, {143, 143},
                         {151, 151}, {161, 161}, {226, 226}});
}

bool IsButtonGlowKind(int Kind) { return Kind >= 92 && Kind <= 94; }

bool IsEditKind(int Kind) { return InRanges(Kind, {{2, 18}, {41, 41}, {76, 84}, {96, 96}, {131, 140}}); }

std::string_view DefaultSectionOf(int Kind) {
  // The ranges are inclusive and do not overlap, so the order of the table does not matter. Kind
  // 84 falls in 83 to 85 and gives EDIT; 9 lies between two entries and gives an empty name.
  for (const TKindSection& entry : DefaultSections)
    if (Kind >= entry.Kinds.first && Kind <= entry.Kinds.second) return entry.Section;
  return {};
}

}  // namespace skin
