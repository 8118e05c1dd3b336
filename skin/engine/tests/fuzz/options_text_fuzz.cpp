// libFuzzer target of the options text read in place: any text gives the sections, keys and
// values a case-sensitive in-memory INI file gives for it; a difference aborts.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "skin/engine/tests/OptionsTextCompare.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string difference = skin::OptionsTextDifference(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!difference.empty()) {
    std::fprintf(stderr, "options text differs: %s\n", difference.c_str());
    std::abort();
  }
  return 0;
}
