// libFuzzer target of the tests' independent packed-skin reader: any input is walked to its
// end or to a clear error, and what was read lies within the input.
#include <cstdlib>
#include <string_view>

#include "skin/engine/tests/kit/tests/PackWalk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto walk = skin::kit::testing::WalkPack(bytes, size_t(1) << 20);
  size_t end = 8;
  for (const auto& e : walk.Entries) {
    if (e.Start != end || e.End > size || e.Data.size() != size_t(e.DeclaredSize)) std::abort();
    end = e.End;
  }
  if (walk.Error.empty() && end != size) std::abort();
  return 0;
}
