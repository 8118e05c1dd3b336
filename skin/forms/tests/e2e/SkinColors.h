#pragma once
// The colours a skinned window shows, as the manager's loaded (and recoloured) skin holds
// them: the kit's images are solid per state frame, so one pixel of a mask's frame stands
// for the whole frame.
#include <cstdint>
#include <string_view>

#include "platform/win/Surface.h"

namespace skin {
class TsSkinManager;
struct TsGeneralData;
}

namespace skin::e2e {

// A 32-bit pixel (blue in the low byte) as a colour (red in the low byte).
inline uint32_t Rgb(uint32_t Pixel) {
  return ((Pixel >> 16) & 0xFF) | (Pixel & 0xFF00) | ((Pixel & 0xFF) << 16);
}

class TSkinColors {
public:
  explicit TSkinColors(const TsSkinManager& Manager) : FManager(Manager) {}

  const TsGeneralData* Section(std::string_view Name) const;
  // The middle of the left edge of a mask's state frame (the last one for a state beyond its
  // count); 0xFF00FF for no mask.
  uint32_t MaskColor(int Mask, int State) const;
  // The border of a section in the active (hot) or normal state: its border mask's frame,
  // or the section's colour when it has none.
  uint32_t Frame(std::string_view Name, bool Active) const;
  // The mask of a section's key (through its parents), -1 when none.
  int Mask(std::string_view Section, std::string_view Key) const;
  // The section's colour in the state.
  uint32_t Color(std::string_view Name, bool Active) const;

private:
  const TsSkinManager& FManager;
};

}  // namespace skin::e2e
