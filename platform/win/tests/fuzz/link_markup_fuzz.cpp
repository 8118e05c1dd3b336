// libFuzzer target of the link control's markup reader: any text reads into runs whose
// anchors exist and whose texts come from the input.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/win/user/controls/LinkMarkup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const win::detail::LinkMarkup m = win::detail::ParseLinkMarkup(text);
  size_t total = 0;
  for (const win::detail::LinkRun& run : m.runs) {
    if (run.link >= int(m.anchors.size()) || run.link < -1) std::abort();
    total += run.text.size();
  }
  if (total > size) std::abort();
  return 0;
}
