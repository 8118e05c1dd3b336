#pragma once
// What a manager holds, as the lines of `skin_probe info`: counts, then every section, mask
// and pattern in array order.
#include <string>

#include "skin/engine/SkinManager.h"

namespace skin::probe {

std::string SkinInfoText(const TsSkinManager& Manager, const std::string& Source);

}  // namespace skin::probe
