// libFuzzer target of the packed-skin reader and the options loader: the input is parsed as a
// pack and, when it parses, its options text and images are loaded into skin arrays, which
// are then recoloured as a hue and a saturation change recolour them. Refusals are the class
// library's exceptions; anything else is a finding.
#include <string_view>

#include "skin/engine/data/OptionsReader.h"
#include "skin/engine/data/SkinConvertor.h"
#include "skin/engine/data/SkinLoad.h"
#include "skin/engine/paint/SkinRecolor.h"
#include "platform/gui/rtl/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    skin::TsLoadBudget budget;
    skin::TacSkinConvertor reader;
    reader.ParsePack(std::string_view(reinterpret_cast<const char*>(data), size), budget);
    auto ini = skin::MakeOptionsIni(reader.OptionsStream, budget);
    skin::TsSkinArrays arrays;
    skin::LoadSkinArrays({budget, ini.get(), &reader, nullptr}, arrays);
    skin::ShiftSkinHue(arrays, 120, budget);
    skin::ChangeSkinSaturation(arrays, 30, budget);
  } catch (const gui::Exception&) {
  }
  return 0;
}
