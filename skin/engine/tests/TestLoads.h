#pragma once
// Loads made piece by piece by the tests: options texts read outside any load, and arrays
// loaded with a budget of their own as the manager's loads are.
#include <memory>
#include <string_view>

#include "skin/engine/data/LoadBudget.h"
#include "skin/engine/data/OptionsReader.h"
#include "skin/engine/data/SkinLoad.h"

namespace skin::testing {

// An options text charged to a budget that no test text comes near.
inline std::unique_ptr<TsOptionsText> TestIni(std::string_view Text) {
  static TsLoadBudget budget(INT64_MAX / 2);
  return MakeOptionsIni(Text, budget);
}

inline void LoadArrays(TsSkinArrays& Skin, const TsOptionsText* Options, const TsSkinImageSource* Images,
                       const TsOptionsText* Common = nullptr, int64_t MaxPixels = MaxSkinPixels) {
  TsLoadBudget budget(MaxSkinLoadBytes, MaxPixels);
  LoadSkinArrays({budget, Options, Images, nullptr, Common}, Skin);
}

}  // namespace skin::testing
